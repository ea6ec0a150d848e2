/*
 * Searches articles by text and lists the matches, either to pick one for the window that asked or
 * to look them up and work on them. The mode is taken once, at construction, from
 * fdm->modo_consulta. A new search has compone_query() write its arguments into criterios before
 * busque() runs; F2 and a deletion call busque() alone and reuse the last arguments. Commands
 * leave the current code in a shared field of fdm or fdmArt just before opening their window, and
 * volver_ keeps the row to return to on activation.
 */
#include "masterdata/buscarti.h"

#include "masterdata/fdmart.h"
#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(TFBuscarti)

namespace {

const char* const kNoPermitido = "Acceso no permitido. comuníquese con el administrador del sistema.";

// A colour as the settings write it: a name ("clNavy", or one the window system knows,
// "navy") or a number (decimal, "$hex" or "0xhex") whose bytes are blue, green and red
// from the highest down. Anything else, or an empty value, gives `defecto`.
QColor color_de_configuracion(const QString& valor, const QColor& defecto) {
    // QColor::fromString does not know names with the "cl" prefix, so they need this table, which
    // is tried before anything else.
    static const std::pair<const char*, unsigned> kNombres[] = {
        {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000},  {"clOlive", 0x008080},
        {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},   {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0}};
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return defecto;
    // Red is the lowest byte: 0xF0CAA6 gives red 166, green 202 and blue 240.
    auto de_numero = [](unsigned n) { return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF)); };
    for (const auto& [nombre, numero] : kNombres)
        if (v.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return de_numero(numero);
    bool ok = false;
    unsigned n = 0;
    // The prefix is cut off and the base given outright, so "0010" is decimal ten and not octal
    // eight.
    if (v.startsWith(u'$'))
        n = v.mid(1).toUInt(&ok, 16);
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toUInt(&ok, 16);
    else
        n = v.toUInt(&ok, 10);
    // A value that reads as a number is settled here and is not tried as a name. "$1000000" is one
    // above the highest colour and gives the default instead of losing its top byte.
    if (ok)
        return n <= 0xFFFFFF ? de_numero(n) : defecto;
    // "#RRGGBB" is also accepted here and has red first, the reverse of the numbers above:
    // "#800000" is a dark red, "$800000" a dark blue.
    const QColor nombrado = QColor::fromString(v);
    return nombrado.isValid() ? nombrado : defecto;
}

// campo must name a field added to CArticulos. It is plain ASCII and read as Latin-1, while titulo
// has accents and must be read as UTF-8 or they come out garbled.
struct Columna {
    const char* campo;
    const char* titulo;
    int ancho;
};

// The grid's columns, in their order.
const Columna kColumnas[] = {
    {"CODIGO", "Artículo", 90},  {"DES", "Descripción", 260}, {"REF", "Cód.Barras", 100}, {"FAMILIA", "Fami", 35},
    {"GRUPO", "Grupo", 40},      {"SUBG", "Subg", 35},        {"MARCA", "Marca", 40},     {"SUBMARCA", "Subm", 40},
    {"INVIMA", "Invima", 80},    {"UNIDAD", "Unidad", 55},    {"IVA", "IVA", 45},         {"EXISTEN", "Existencia", 75},
    {"PRECIO", "Precio", 80},    {"CLASE", "Clase", 35},
};

} // namespace

TFBuscarti::TFBuscarti(QWidget* parent) : TMarcoBusqueda(parent, "FBuscarti", QStringLiteral("Busqueda de artículos")) {
    // ---- criteria: the search's arguments, written by compone_query
    using T = ds::FieldType;
    criterios->addField("FECHA", T::Date);
    criterios->addField("INACTIVOS", T::Text, 1);
    criterios->addField("MODULO", T::Text, 20);
    criterios->addField("LISTA", T::Integer);
    criterios->addField("CUALQUIERA", T::Text, 1);
    criterios->addField("OPCION", T::Integer);
    // Five slots, as many as palabras() returns. One word can fill the box's 250 characters and
    // gets a % at each end, 252 in all, which fits in 254.
    for (int i = 1; i <= 5; ++i)
        criterios->addField(QStringLiteral("PALABRA%1").arg(i), T::Text, 254);

    // ---- top: choice, box, options
    auto* GBBuscar = new QGroupBox(QStringLiteral("Buscar por : "), this);
    GBBuscar->setObjectName("GBBuscar");
    auto* opciones = new QGridLayout(GBBuscar);
    RGBuscar = new QButtonGroup(this);
    RGBuscar->setObjectName("RGBuscar");
    RBCodigo = new QRadioButton(QStringLiteral("Códig&o"), GBBuscar);
    RBDescripcion = new QRadioButton(QStringLiteral("Descri&pción"), GBBuscar);
    RBAdicional = new QRadioButton(QStringLiteral("&Adicional"), GBBuscar);
    RBBarras = new QRadioButton(QStringLiteral("Cod. &Barras"), GBBuscar);
    // The ids follow this list's order and are what compone_query sends as OPCION: 0 code, 1
    // description, 2 additional, 3 barcode. Reordering the buttons changes the search as well as
    // the layout, where id 2 falls in row 1, column 0.
    int id = 0;
    for (auto [rb, nombre] : {std::pair{RBCodigo, "RBCodigo"}, std::pair{RBDescripcion, "RBDescripcion"},
                              std::pair{RBAdicional, "RBAdicional"}, std::pair{RBBarras, "RBBarras"}}) {
        rb->setObjectName(QString::fromLatin1(nombre));
        RGBuscar->addButton(rb, id);
        opciones->addWidget(rb, id / 2, id % 2);
        ++id;
    }
    RBDescripcion->setChecked(true);

    auto* etiqueta = new QLabel(QStringLiteral("Texto a buscar:"), this);
    TxBuscar = new QLineEdit(this);
    TxBuscar->setObjectName("TxBuscar");
    TxBuscar->setMaxLength(250);
    etiqueta->setBuddy(TxBuscar);
    BBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    BBuscar->setObjectName("BBuscar");
    BBuscar->setAutoDefault(false);
    auto* caja = new QVBoxLayout;
    caja->addWidget(etiqueta);
    auto* fila_caja = new QHBoxLayout;
    fila_caja->addWidget(TxBuscar, 1);
    fila_caja->addWidget(BBuscar);
    caja->addLayout(fila_caja);

    CBTodas = new QCheckBox(QStringLiteral("Traer sólo los artículos con TODAS las palabras"), this);
    CBTodas->setObjectName("CBTodas");
    CBInactivos = new QCheckBox(QStringLiteral("Mostrar inactivos"), this);
    CBInactivos->setObjectName("CBInactivos");
    CBFiltros = new QCheckBox(QStringLiteral("Habilitar filtros"), this);
    CBFiltros->setObjectName("CBFiltros");
    auto* marcas = new QVBoxLayout;
    for (QCheckBox* cb : {CBTodas, CBInactivos, CBFiltros})
        marcas->addWidget(cb);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(GBBuscar);
    arriba->addLayout(caja, 1);
    arriba->addLayout(marcas);
    cuerpo()->addLayout(arriba);

    // ---- middle: the list
    resultados(fdmArt->QBuscarti->commandText(), QStringLiteral("BusArti"), QStringLiteral("CArticulos"));
    CArticulos = resultado;
    CArticulos->addField("CODIGO", T::Text, 20);
    CArticulos->addField("DES", T::Text, 60);
    CArticulos->addField("REF", T::Text, 30);
    CArticulos->addField("FAMILIA", T::Text, 3);
    CArticulos->addField("GRUPO", T::Text, 3);
    CArticulos->addField("SUBG", T::Text, 3);
    CArticulos->addField("MARCA", T::Text, 3);
    CArticulos->addField("SUBMARCA", T::Text, 4);
    CArticulos->addField("INVIMA", T::Text, 15);
    CArticulos->addField("UNIDAD", T::Text, 8);
    CArticulos->addDecimalField("IVA", 2);
    CArticulos->addDecimalField("EXISTEN", 4).setDisplayFormat("#,###.00");
    CArticulos->addDecimalField("PRECIO", 2).setDisplayFormat("#,###.00");
    CArticulos->addField("CLASE", T::Text, 1);
    // Has no grid column, but must stay in the dataset because the row colours below depend on it.
    CArticulos->addField("ESTADO", T::Text, 30).setVisible(false);
    CArticulos->setSort({ds::SortKey{"DES", false, true}});
    for (const Columna& c : kColumnas)
        DBGridEh1->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.ancho);
    DBGridEh1->setTitleClick(kit::TitleClick::LocalSort);
    // The state is read by row number, so painting does not depend on the current record. "I" is
    // red, "N" takes color_no_vender_, read at painting time because it is loaded later, and other
    // states keep the normal colour.
    DBGridEh1->onRowStyle = [this](int fila, kit::CellStyle& estilo) {
        const QString estado = CArticulos->value(fila, CArticulos->field("ESTADO").index()).toString();
        if (estado == QLatin1String("I"))
            estilo.text = QColor(Qt::red);
        else if (estado == QLatin1String("N"))
            estilo.text = color_no_vender_;
    };
    DBNavigator1 = new kit::Navigator(this, "DBNavigator1");
    DBNavigator1->setDataset(CArticulos);
    DBNavigator1->setButtons(kit::NavMoves | kit::NavRefresh);
    auto* fila_nav = new QHBoxLayout;
    fila_nav->addWidget(DBNavigator1);
    fila_nav->addStretch(1);
    cuerpo()->addLayout(fila_nav);
    auto* ayuda = new QLabel(QStringLiteral("Para ubicar un artículo seleccione la columna por la que lo quiere ubicar y "
                                            "digite parte del dato del artículo a buscar."),
                             this);
    ayuda->setObjectName("LAyuda");
    cuerpo()->addWidget(ayuda);
    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);

    // ---- bottom: the commands
    BActualizar = boton(QStringLiteral("F2:Actualizar"), "BActualizar", [this] { actualice(); }, Qt::Key_F2);
    BBorrar = boton(QStringLiteral("F3: Borrar"), "BBorrar", [this] { borre(); }, Qt::Key_F3);
    BModificar = boton(QStringLiteral("F4: Modificar"), "BModificar", [this] { modifique(); }, Qt::Key_F4);
    BNuevo = boton(QStringLiteral("F5: Nuevo"), "BNuevo", [this] { nuevo_articulo(); }, Qt::Key_F5);
    BProveedor = boton(QStringLiteral("F6:Clientes"), "BProveedor", [this] { proveedor(); });
    BMovimiento = boton(QStringLiteral("F7: Movimto"), "BMovimiento", [this] { movimientos(); }, Qt::Key_F7);
    BExistencia = boton(QStringLiteral("F8:Existencia"), "BExistencia", [this] { existencias(); }, Qt::Key_F8);
    BPrecios = boton(QStringLiteral("F9: Precios"), "BPrecios", [this] { precios(); }, Qt::Key_F9);
    BRotulos = boton(QStringLiteral("F11: Rótulos"), "BRotulos", [this] { rotulos(); }, Qt::Key_F11);
    BVentas = boton(QStringLiteral("F12:Vta Año"), "BVentas", [this] { ventas_anio(); });
    separe();
    BSeleccionar = boton(QStringLiteral("Enter:Selecc."), "BSeleccionar", [this] { elija(); });
    BSalir = boton(QStringLiteral("Esc:Salir"), "BSalir", [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { acciones([this] { datos_adicionales(); }); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F10), [this] { TxBuscar->setFocus(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { acciones([this] { composicion(); }); });
    // F12 goes back and forth: from elsewhere it enters the box, and from the box it searches and
    // ends in the grid.
    bindKey(Qt::Key_F12, [this] {
        if (TxBuscar->hasFocus()) busque_desde_caja();
        else TxBuscar->setFocus();
    });

    // ---- what queries
    connect(TxBuscar, &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (!creando_ && texto.size() > 2) busque_articulos();
    });
    connect(BBuscar, &QPushButton::clicked, this, [this] { busque_desde_caja(); });
    // Changing this box searches at once; CBTodas is only read by the next search.
    connect(CBInactivos, &QCheckBox::clicked, this, [this] { busque_articulos(); });
    connect(CBFiltros, &QCheckBox::toggled, this, [this](bool on) { DBGridEh1->setFilterRowVisible(on); });
    connect(this, &kit::Window::activated, this, [this] { acciones([this] { FormActivate(); }); });

    // ---- creation
    consulta_ = std::exchange(fdm->modo_consulta, false);
    CBInactivos->setVisible(consulta_);
    BSeleccionar->setVisible(!consulta_);
    if (consulta_) {
        modo_consulta(QStringLiteral("TFEditararti"), &fdm->articulo_elegido, QStringLiteral("CODIGO"));
    } else {
        modo_eleccion(&fdm->articulo_elegido, QStringLiteral("CODIGO"));
        eleccion_vacia = true;
    }
    // A kept search text wins over the article to return to; it is read with the list.
    if (!fdmArt->busqueda_articulo.isEmpty())
        TxBuscar->setText(fdmArt->busqueda_articulo);
    else
        volver_ = fdm->articulo_elegido;
    lista_ = fdmArt->lista_precios;

    abra(QSize(), {}, [this] {
        const QString inventario = L("INVENTARIO"), facturacion = L("FACTURACION"), articulos = L("ARTICULOS");
        // 800000: blue 80, green 0, red 0 (navy).
        color_no_vender_ = color_de_configuracion(
            fdm->configuracion(inventario, articulos, L("COLOR PARA ARTICULOS EN ESTADO DE NO VENDER")),
            QColor(0, 0, 0x80));
        DBGridEh1->columnByField("INVIMA")->setVisible(
            fdm->configuracion(inventario, articulos, L("MOSTRAR CODIGO INVIMA EN CONSULTA DE ARTICULOS")) == L("SI"));
        DBGridEh1->columnByField("EXISTEN")->setVisible(
            fdm->configuracion(facturacion, articulos, L("VER EXISTENCIA EN CONSULTA ARTICULOS")) == L("SI"));
        cursor_busqueda_ = fdm->configuracion(inventario, articulos,
                                              L("UBICAR CURSOR INCIALMENTE EN LA CASILLA DE BUSQUEDA O EN LA GRILLA "
                                                "DE DATOS"))
                        == L("BUSQUEDA");
        // proveedor() tests the same module to choose its window, so the caption and that test
        // must change together.
        if (fdm->modulo == L("COMPRAS"))
            BProveedor->setText(L("F6:Proveedor"));
        busque_articulos();
    });
    creando_ = false;
}

// ---------------------------------------------------------------- the search

QStringList TFBuscarti::palabras(const QString& texto) {
    QStringList out;
    // "tor hex" gives "%tor%", "%hex%" and three null strings; words after the fifth are dropped.
    // Splitting an empty text would still return one piece and give "%%", so an empty box is kept
    // out and yields five nulls.
    if (!texto.isEmpty()) {
        for (const QString& pieza : texto.split(u' ')) {
            if (out.size() == 5)
                break;
            out << u'%' + pieza + u'%';
        }
    }
    while (out.size() < 5)
        out << QString();
    return out;
}

// Keeps criterios at a single row: the first search appends it and later ones edit it. The row
// must be posted before busque() is called.
void TFBuscarti::compone_query() {
    // checkedId() is -1 with no button checked; that counts as 1, the description, which is also
    // the choice at opening.
    const int opcion = RGBuscar->checkedId() < 0 ? 1 : RGBuscar->checkedId();
    const QStringList w = palabras(TxBuscar->text());
    if (!criterios->isActive())
        criterios->createDataSet();
    if (criterios->isEmpty())
        criterios->append();
    else if (!criterios->isEditing())
        criterios->edit();
    // Set on every new search, so a window left open past midnight moves on to the new day.
    criterios->field("FECHA") = QDate::currentDate();
    // "S" needs both lookup mode and the box checked. When picking, the box is hidden and "C" is
    // sent.
    criterios->field("INACTIVOS") = (consulta_ && CBInactivos->isChecked()) ? L("S") : L("C");
    criterios->field("MODULO") = fdm->modulo;
    criterios->field("LISTA") = lista_.toInt();   // "" (none handed) is list 0
    // The field asks the opposite of the box: requiring all the words means "N" to any of them.
    criterios->field("CUALQUIERA") = CBTodas->isChecked() ? L("N") : L("S");
    criterios->field("OPCION") = opcion;
    for (int i = 0; i < 5; ++i)
        criterios->field(QStringLiteral("PALABRA%1").arg(i + 1)) = w[i];
    criterios->post();
    // Code orders by CODIGO and barcode by REF; description and additional both order by DES.
    fdm->orden_articulos = opcion == 0 ? L("CODIGO") : opcion == 3 ? L("REF") : L("DES");
}

void TFBuscarti::busque_articulos() {
    compone_query();
    busque();
}

void TFBuscarti::busque_desde_caja() {
    busque_articulos();
    DBGridEh1->setFocus();
}

bool TFBuscarti::keyPreview(QKeyEvent* e) {
    // Only Shift, Ctrl and Alt are tested, because Enter on the numeric keypad carries a keypad
    // modifier of its own and must count as plain too. Returning true uses up the key, so Enter in
    // the box searches and does not also act on the current row.
    const bool plana = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plana && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && TxBuscar->hasFocus()) {
        busque_desde_caja();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- activation

QString TFBuscarti::actual() const {
    // With no list or no rows the code is empty. borre() and modifique() stop on that; the
    // commands that only open a window pass it on as it is.
    if (!CArticulos->isActive() || CArticulos->isEmpty())
        return {};
    return CArticulos->field("CODIGO").asString();
}

void TFBuscarti::recuerde() {
    // Must run before the list is read again or another window takes over, since both can lose the
    // current row.
    volver_ = actual();
}

void TFBuscarti::vuelva() {
    if (!volver_.isEmpty() && CArticulos->isActive())
        CArticulos->locate("CODIGO", volver_);
}

void TFBuscarti::FormActivate() {
    // Drops a code handed to this window or by it to another, so it is not mistaken for a pick.
    // The constructor has already copied the incoming one to volver_.
    fdm->articulo_elegido.clear();
    // A row to return to wins over the cursor setting, which decides only when volver_ is empty.
    // volver_ is not cleared, so later activations return to the same row until recuerde()
    // replaces it.
    if (!volver_.isEmpty()) {
        DBGridEh1->setFocus();
        vuelva();
    } else if (cursor_busqueda_) {
        TxBuscar->setFocus();
    } else {
        DBGridEh1->setFocus();
    }
}

// ---------------------------------------------------------------- commands

void TFBuscarti::actualice() {
    // Reading the list again can move the cursor, so the code is kept before and located after.
    // Changes to the options since the last search are not applied.
    recuerde();
    busque();   // the arguments of the last search, as they were
    vuelva();
}

void TFBuscarti::borre() {
    // Being refused here also closes the window, whereas nuevo_articulo() only shows the message
    // and stays.
    if (!fdm->valide_acceso(fdm->modulo, 2)) {
        kit::dialogs::information(L(kNoPermitido), this);
        closeWindow();
        return;
    }
    const QString codigo = actual();
    if (codigo.isEmpty())
        return;
    if (!kit::dialogs::askDestructive(L("Esta seguro de eliminar el artículo ") + CArticulos->field("DES").asString() + u'?', this))
        return;
    const QString borrado = L("delete from articulo where arti_cod = :ARTI");
    // A refusal (the article is in use) reaches the error sink and ends the command here.
    fdm->CBorrar->execSql(borrado, {{L("ARTI"), codigo}});
    // Reached only once the local delete went through, so a refused one is not replicated. The
    // replicated statement takes its value by position, with ?, not by the name :ARTI.
    if (replicacion::inmediata()) {
        replicacion::Opciones opciones;
        opciones.panel = Panel1;
        replicacion::replique(u'd', codigo,
                              replicacion::sentencias({{L("delete from articulo where arti_cod = ?"), {codigo}}}),
                              opciones);
    }
    // No return to the former row, since its article has just been deleted.
    busque();
}

void TFBuscarti::modifique() {
    const QString codigo = actual();
    if (codigo.isEmpty())
        return;
    // Coming back from the editor, FormActivate clears articulo_elegido and goes to this
    // remembered row. It does not query, so the list shows the edited data only after the next
    // search or F2.
    recuerde();
    fdm->articulo_elegido = codigo;
    ventanas::abra(L("TFEditararti"));
}

void TFBuscarti::nuevo_articulo() {
    if (!fdm->valide_acceso(fdm->modulo, 0)) {
        kit::dialogs::information(L(kNoPermitido), this);
        return;
    }
    recuerde();
    ventanas::abra(L("TFNuevoarti"));
}

void TFBuscarti::proveedor() {
    // The code travels in a different field for each window: articulo_consulta for suppliers,
    // articulo_elegido for customers.
    if (fdm->modulo == L("COMPRAS")) {
        fdm->articulo_consulta = actual();
        ventanas::abra(L("Tfprovxart"));
    } else {
        fdm->articulo_elegido = actual();
        ventanas::abra(L("Tfartxcli"));
    }
}

void TFBuscarti::movimientos() {
    recuerde();
    fdm->articulo_elegido = actual();
    ventanas::abra(L("Tfmovarti"));
}

void TFBuscarti::existencias() {
    recuerde();
    fdm->articulo_consulta = actual();
    ventanas::abra(L("TFExistencias"));
}

void TFBuscarti::precios() {
    // codigo_detalle also carries the code for the additional data and the composition, so each
    // command sets it right before opening its window.
    fdm->codigo_detalle = actual();
    ventanas::abra(L("Tfconsprecios"));
}

void TFBuscarti::rotulos() {
    fdm->articulo_elegido = actual();
    // Both values are shared and may still hold what an earlier use left there; they are reset so
    // that the labels start from the article chosen here.
    fdmArt->rotulos_documento = false;
    fdmfact->id_revision_precios.clear();
    ventanas::abra_modal(L("Tfimprarticulo"), this);
}

void TFBuscarti::ventas_anio() {
    // This window gets its code through fdmArt, not through fdm like the other commands.
    fdmArt->articulo_ventas = actual();
    ventanas::abra(L("Tfvtasanualesa"));
}

void TFBuscarti::datos_adicionales() {
    fdm->codigo_detalle = actual();
    ventanas::abra(L("Tfdatosadicart"));
}

void TFBuscarti::composicion() {
    fdm->codigo_detalle = actual();
    ventanas::abra(L("Tfconsartixprod"));
}

// The class's meta-object code goes into this object file (not the library's shared moc
// unit), so a program or test links it only with the window itself.
#include "moc_buscarti.cpp"
