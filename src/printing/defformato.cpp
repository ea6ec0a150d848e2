/*
 * Builds the windows that create and modify a document print format over three linked datasets:
 * the format row, its data items and its layout elements. The shared constructor makes the
 * datasets, header fields, grids and picture panel; a derived window then fills the document line,
 * places the grids with rejillas(), adds the cancel button with cancelar() and loads its data in
 * the callback given to abra(). The new-format window appends a blank row and checks each chosen
 * prefix, while the modify window opens an existing row by the key left in fdm. Both number new
 * rows from ultimo_dato and ultima_linea.
 */
#include "printing/defformato.h"

#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/page/printers.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/panel_imagen.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

VELMORA_REGISTRE_VENTANA(Tfnvoformato)
VELMORA_REGISTRE_VENTANA(Tfmodformato)

namespace {

// The format with its items and elements; the window binds TIPO and PREF.
const char* const kFormato = "SELECT * FROM FORMATOS WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREF";

const char* const kTitulo = "Definición de formatos documentos";

// font() gives the label's current font, so bold is set on a copy and handed back with setFont();
// size and family stay those of the window.
QLabel* titulo(QWidget* duenio, const char* texto) {
    auto* l = new QLabel(QString::fromUtf8(texto), duenio);
    QFont negrita = l->font();
    negrita.setBold(true);
    l->setFont(negrita);
    return l;
}

// The test print of each purchasing type: its newest document of the prefix (annulled
// ones included), the print window's hand-off field, the window and the message when the
// prefix has no document. Table and column names are fixed here; the prefix is bound.
struct Prueba {
    int tipo;
    const char* tabla;
    const char* id;
    // A pointer to member: it names which field of Tfdmcmp receives the id without needing the
    // object yet. vista_previa() applies it to fdmcmp.
    QString Tfdmcmp::*campo;
    const char* ventana;
    const char* sin_documento;
};

// tipo is compared with the TIDO_COD of the open format. A type without a row here gets no
// preview, as the search in vista_previa() ends without opening anything, so supporting another
// type starts with a row in this table.
const Prueba kPruebas[] = {
    {21, "FACTURAS_COMPRA", "FACO_ID", &Tfdmcmp::id_factura_impr, "Tfimprfacturac",
     "Debe registrar antes al menos una factura de compra."},
    {22, "REMISION_PROVEEDOR", "REPR_ID", &Tfdmcmp::id_remision_impr, "Tfimprremisionc",
     "Debe registrar antes al menos una remisión de proveedor."},
    {23, "ORDENES_COMPRA", "ORDC_ID", &Tfdmcmp::id_orden_impr, "Tfimprorden",
     "Debe registrar antes al menos una orden de compra."},
    {24, "DEVOLUCIONES_COMPRAS", "DVCO_ID", &Tfdmcmp::id_devolucion_impr, "Tfimprdevolucionc",
     "Debe registrar antes al menos una devolución de compra."},
    {25, "COTIZACION_PROVEEDOR", "COPR_ID", &Tfdmcmp::id_cotizacion_impr, "Tfimprcotizaci",
     "Debe registrar antes al menos una cotización de proveedor."},
};

} // namespace

// ---------------------------------------------------------------- TDefformato

QStringList TDefformato::impresoras() {
    QStringList r;
    for (const page::PrinterInfo& p : page::installedPrinters()) r << p.name;
    return r;
}

QStringList TDefformato::fuentes() {
    return QFontDatabase::families();
}

// Runs before the derived constructor, which relies on campos, the grids and the navigators being
// made. The datasets made from SQL are only defined here; opening them is left to the derived
// window, since each one finds its format differently.
TDefformato::TDefformato(QWidget* parent, const QString& nombre, bool teclas)
    : TMarcoMaestro(parent, nombre, QString::fromUtf8(kTitulo)) {
    // Limited to the purchasing module. The new-format window offers these rows in a combo box and
    // the modify window looks up the long name of its type in them.
    CTipodoc = datos("CTipodoc", "SELECT TIDO_COD, TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_MODULO = 'COMPRAS' "
                                 "ORDER BY TIDO_NOMLARGO");
    maestro = CFormato = datos("CFormato", kFormato);
    // The parameters carry the names of the master's key columns, the same pair listed in
    // setMaster(), so the items follow the key of the format row. The elements below are tied in
    // the same way.
    CFormadatos = datos("CFormadatos", "SELECT * FROM FORMATO_DATOS WHERE TIDO_COD = :TIDO_COD AND PREF_PRE = :PREF_PRE");
    CFormadatos->setMaster(CFormato, "TIDO_COD;PREF_PRE");
    CFormalineas = datos("CFormalineas", "SELECT * FROM FORMATO_LINEAS WHERE TIDO_COD = :TIDO_COD AND PREF_PRE = :PREF_PRE");
    CFormalineas->setMaster(CFormato, "TIDO_COD;PREF_PRE");
    CFormadatos->onNewRecord = [this](ds::ClientDataset& d) { nuevo_dato(d); };
    CFormalineas->onNewRecord = [this](ds::ClientDataset& d) { nueva_linea(d); };
    // Filled before DBGridEh2 is built, because its type column uses this dataset as a lookup
    // list: the row stores "G" and the grid shows "Gráfico".
    CTiposlinea = new ds::ClientDataset(this, "CTiposlinea");
    CTiposlinea->addField("CODIGO", ds::FieldType::Text, 1);
    CTiposlinea->addField("NOMBRE", ds::FieldType::Text, 10);
    CTiposlinea->createDataSet();
    for (auto [codigo, nombre] : {std::pair{"T", "Texto"}, {"L", "Linea"}, {"C", "Cuadro"}, {"G", "Gráfico"}}) {
        CTiposlinea->append();
        CTiposlinea->field("CODIGO") = QString::fromLatin1(codigo);
        CTiposlinea->field("NOMBRE") = QString::fromUtf8(nombre);
        CTiposlinea->post();
    }

    // Added to the body while still empty, which reserves the top place. The derived constructor
    // fills it later and it still appears above the header fields.
    documento_ = new QHBoxLayout;
    cuerpo()->addLayout(documento_);

    // ---- header fields
    const QStringList letras = fuentes();
    campos = formulario(CFormato);
    auto* izquierda = new QFormLayout;
    CBImpresora = campos->choice("FORM_IMPRE", impresoras(), {}, "CBImpresora");
    izquierda->addRow("Impresora:", CBImpresora);
    izquierda->addRow("Número de repeticiones items:", campos->number("FORM_NROITEMS"));
    izquierda->addRow("Espacio entre líneas:", campos->number("FORM_ENTRELINEA"));
    CBPaginas = campos->check("FORM_PAGINAS", "Permitir varias páginas", "S", "N", "CBPaginas", kit::Form::Detached);
    izquierda->addRow(CBPaginas);
    auto* centro = new QFormLayout;
    CBFuente = campos->choice("FORM_FONT", letras, {}, "CBFuente");
    centro->addRow("Tipo de letra:", CBFuente);
    centro->addRow("Tamaño:", campos->number("FORM_FSIZE"));
    auto* papel = new QGroupBox("Tamaño papel (pulgadas)", this);
    auto* medidas = new QFormLayout(papel);
    medidas->addRow("Ancho:", campos->number("FORM_PAPELAN"));
    medidas->addRow("Alto:", campos->number("FORM_PAPELAL"));
    auto* encabezado = new QHBoxLayout;
    encabezado->addLayout(izquierda, 2);
    encabezado->addLayout(centro, 2);
    encabezado->addWidget(papel, 1);
    cuerpo()->addLayout(encabezado);

    // ---- grids
    DBGridEh1 = rejilla(CFormadatos, "DBGridEh1", {}, false);
    DBGridEh1->addColumn("DAFO_DATO", "Dato", 160);
    DBGridEh1->addColumn("DAFO_IMPRIME", "Imprimir", 60).setCheckBox();
    DBGridEh1->addColumn("DAFO_POSX", "Pos. X", 50);
    DBGridEh1->addColumn("DAFO_POSY", "Pos Y", 50);
    DBGridEh1->addColumn("DAFO_INI", "Inicio", 45);
    DBGridEh1->addColumn("DAFO_LONG", "Long.", 45);
    DBGridEh1->addColumn("DAFO_FORMATO", "Formato", 60);
    DBGridEh1->addColumn("DAFO_REPITE", "Rep.", 35).setCheckBox();
    DBGridEh1->addColumn("DAFO_FONT", "Font", 130).setPickList(letras);
    DBGridEh1->addColumn("DAFO_FSIZE", "Tamaño", 50);
    DBGridEh1->addColumn("DAFO_LIQUIDA", "Liq.", 35).setCheckBox();
    DBGridEh1->addColumn("DAFO_POSYVAR", "PYV", 35).setCheckBox();
    DBGridEh2 = rejilla(CFormalineas, "DBGridEh2", {}, false);
    DBGridEh2->addColumn("FOLI_TIPO", "Tipo", 70).setLookupList(CTiposlinea, "CODIGO", "NOMBRE").setLookupShowsName();
    DBGridEh2->addColumn("FOLI_POSX", "Pos. X", 50);
    DBGridEh2->addColumn("FOLI_POSY", "Pos. Y", 50);
    DBGridEh2->addColumn("FOLI_X", "Long. X", 50);
    DBGridEh2->addColumn("FOLI_Y", "Long. Y", 50);
    DBGridEh2->addColumn("FOLI_CADENA", "Texto", 180);
    DBGridEh2->addColumn("FOLI_FONT", "Font", 130).setPickList(letras);
    DBGridEh2->addColumn("FOLI_FSIZE", "Tamaño", 50);
    DBGridEh2->addColumn("FOLI_LIQUIDA", "Liq.", 35).setCheckBox();
    // Both navigators get the same buttons, and none of them saves: storing the changes is left to
    // BGrabar.
    const int botones = kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavCancel;
    DBNavigator1 = navegador(CFormadatos, "DBNavigator1", botones, false);
    DBNavigator2 = navegador(CFormalineas, "DBNavigator2", botones, false);

    // Bound to FOLI_IMAGEN of the elements dataset, so it works on the picture of the current
    // element. It is created here but placed by rejillas(), beside the elements grid.
    PGrafico = new TPanelImagen(this, "PGrafico", "Gráfico", CFormalineas, "FOLI_IMAGEN");
    PGrafico->filtro = QStringLiteral("Archivos de mapas de bits (*.bmp)");
    PGrafico->solo_imagenes = true;
    BContinuar = new QPushButton("Continuar", PGrafico);
    BContinuar->setObjectName("BContinuar");
    // In a Qt dialog, an auto-default button can be pressed by Enter; turning that off keeps Enter
    // from hiding the panel by accident.
    BContinuar->setAutoDefault(false);
    PGrafico->layout()->addWidget(BContinuar);
    connect(BContinuar, &QPushButton::clicked, PGrafico, &QWidget::hide);
    doble_clic(DBGridEh2, [this](int) { return DBGridEh2DblClick(); });

    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, teclas ? QKeyCombination(Qt::Key_F2) : QKeyCombination());
}

// Stacks the two grids, each with its title above and its navigator below, sharing the height
// equally through the stretch of 1. Call it once from the derived constructor, since the base
// constructor leaves these widgets out of any layout.
void TDefformato::rejillas(QWidget* extra1, QWidget* extra2) {
    const std::tuple<const char*, kit::Grid*, kit::Navigator*, QWidget*> partes[] = {
        {"Datos a imprimir", DBGridEh1, DBNavigator1, extra1},
        {"Textos, Lineas y cuadros ", DBGridEh2, DBNavigator2, extra2}};
    for (auto [texto, grid, nav, extra] : partes) {
        auto* columna = new QVBoxLayout;
        columna->addWidget(titulo(this, texto));
        columna->addWidget(grid, 1);
        auto* pie = new QHBoxLayout;
        pie->addWidget(nav);
        if (extra) pie->addWidget(extra);
        pie->addStretch(1);
        columna->addLayout(pie);
        // The elements grid shares its row with the picture panel. Only the grid column has a
        // stretch, so it takes the spare width and gets the room back when the panel is hidden.
        if (grid == DBGridEh2) {
            auto* fila = new QHBoxLayout;
            fila->addLayout(columna, 1);
            fila->addWidget(PGrafico);
            cuerpo()->addLayout(fila, 1);
        } else {
            cuerpo()->addLayout(columna, 1);
        }
    }
}

void TDefformato::ordene() {
    CFormadatos->setIndexFieldNames("DAFO_DATO");
    // FOLI_POSY settles the order among elements with equal text, such as lines and boxes that
    // carry none.
    CFormalineas->setIndexFieldNames("FOLI_CADENA;FOLI_POSY");
}

// Called after the window's other buttons are made, because buttons join the bar in the order of
// creation and this one goes last, behind a separation.
void TDefformato::cancelar() {
    separe();
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
}

void TDefformato::nuevo_dato(ds::ClientDataset& d) {
    // The counter goes up before it is used: from 0 the first item is 1, and from a highest stored
    // number of 12 the next is 13. It never goes back, so a row that is discarded leaves a gap
    // rather than a number to be reused.
    d["DAFO_ITEM"] = ++ultimo_dato;
    d["DAFO_INI"] = 1;
    // Font and size are copied from the header as it stands now; changing the header later leaves
    // the rows already added as they are.
    d["DAFO_FONT"] = CFormato->field("FORM_FONT").value();
    d["DAFO_FSIZE"] = CFormato->field("FORM_FSIZE").value();
    // With these three flags a new item satisfies DatoFormato::de_encabezado(): printed, not
    // repeated and not part of the final section.
    d["DAFO_REPITE"] = "N";
    d["DAFO_IMPRIME"] = "S";
    d["DAFO_LIQUIDA"] = "N";
}

void TDefformato::nueva_linea(ds::ClientDataset& d) {
    d["FOLI_ITEM"] = ++ultima_linea;
    d["FOLI_TIPO"] = "T";
    d["FOLI_FONT"] = CFormato->field("FORM_FONT").value();
    d["FOLI_FSIZE"] = CFormato->field("FORM_FSIZE").value();
    // Any value but "S" makes the element answer de_pagina() in LineaFormato, so a new one belongs
    // to the page and not to the final section.
    d["FOLI_LIQUIDA"] = "N";
}

bool TDefformato::DBGridEh2DblClick() {
    // The empty test comes first because without a current row there is no type to read. The
    // result is true just when the panel was shown.
    if (CFormalineas->isEmpty() || CFormalineas->field("FOLI_TIPO").asString() != QLatin1String("G")) return false;
    PGrafico->show();
    PGrafico->muestre();
    return true;
}

// ---------------------------------------------------------------- Tfnvoformato

Tfnvoformato::Tfnvoformato(QWidget* parent) : TDefformato(parent, "Fnvoformato", false) {
    // Left out of the list given to abra() because it depends on the chosen type; elija_tipo()
    // opens it.
    CPrefijos = datos("CPrefijos", "SELECT PREF_PRE FROM PREFIJOS WHERE TIDO_COD = :TIPO ORDER BY PREF_PRE");
    CBDocumento = campos->lookup("TIDO_COD", CTipodoc, "TIDO_COD", "TIDO_NOMLARGO", {}, "CBDocumento");
    CBPrefijo = campos->lookup("PREF_PRE", CPrefijos, "PREF_PRE", "PREF_PRE", {}, "CBPrefijo");
    documento()->addWidget(new QLabel("Documento:", this));
    documento()->addWidget(CBDocumento, 2);
    documento()->addWidget(new QLabel("Prefijo:", this));
    documento()->addWidget(CBPrefijo, 1);
    documento()->addStretch(1);
    rejillas();
    cancelar();
    abra({}, {CTipodoc, CFormato}, [this] {
        ordene();
        // The handlers are set before the append, so they are in place for the first choice made
        // on the blank row. Choosing a type sets a prefix, and setting the prefix leads to the
        // duplicate check.
        CFormato->field("TIDO_COD").onChange = [this](ds::Field&) { elija_tipo(); };
        CFormato->field("PREF_PRE").onChange = [this](ds::Field& f) { revise_prefijo(f); };
        CFormato->append();
    });
}

void Tfnvoformato::elija_tipo() {
    // The query is closed and reopened so that it runs again with the new type.
    CPrefijos->close();
    CPrefijos->setParam("TIPO", CFormato->field("TIDO_COD").value());
    CPrefijos->open();
    if (CPrefijos->isEmpty()) {
        CFormato->field("PREF_PRE").clear();
        kit::dialogs::information("Debe crear antes los prefijos para el tipo de documento.", this);
        // This runs inside a field's change handler, so the close waits for the event loop;
        // closing at once would act on the window while the assignment that called us is still in
        // progress.
        QTimer::singleShot(0, this, &kit::Window::closeWindow);
        return;
    }
    CPrefijos->first();
    // Proposes the first prefix, which also passes through revise_prefijo(). With prefixes A and
    // B, where A already has a format, the user gets the message, the field is left blank and B
    // can be chosen.
    CFormato->field("PREF_PRE") = CPrefijos->field("PREF_PRE").value();
}

void Tfnvoformato::revise_prefijo(ds::Field& prefijo) {
    // An empty prefix has nothing to look up. This also ends a nested call, should the clear()
    // below raise the change handler again.
    if (prefijo.asString().isEmpty()) return;
    if (formato_existe(this, CFormato->field("TIDO_COD").value(), prefijo.value())) prefijo.clear();
}

bool TDefformato::formato_existe(QWidget* dueno, const fb::Value& tipo, const fb::Value& prefijo) {
    const bool existe =
        fdm->Velmora.scalar("select count(*) from formatos where tido_cod = ? and pref_pre = ?", {tipo, prefijo})
            .toInt() > 0;
    if (existe)
        kit::dialogs::information("Ya existe un formato para ese documento. Use la opción de modificar.", dueno);
    return existe;
}

// ---------------------------------------------------------------- Tfmodformato

Tfmodformato::Tfmodformato(QWidget* parent) : TDefformato(parent, "Fmodformato", true) {
    EDocumento = new QLineEdit(this);
    EDocumento->setObjectName("EDocumento");
    EPrefijo = new QLineEdit(this);
    EPrefijo->setObjectName("EPrefijo");
    for (QLineEdit* e : {EDocumento, EPrefijo}) {
        e->setReadOnly(true);
        // Besides being read-only they take no focus, so Tab goes past them to the fields that can
        // be edited.
        e->setFocusPolicy(Qt::NoFocus);
    }
    documento()->addWidget(new QLabel("Documento:", this));
    documento()->addWidget(EDocumento, 2);
    documento()->addWidget(new QLabel("Prefijo:", this));
    documento()->addWidget(EPrefijo, 1);
    documento()->addStretch(1);

    CBFiltrar1 = new QCheckBox("Filtrar", this);
    CBFiltrar1->setObjectName("CBFiltrar1");
    CBFiltrar2 = new QCheckBox("Filtrar", this);
    CBFiltrar2->setObjectName("CBFiltrar2");
    const std::pair<QCheckBox*, kit::Grid*> filtros[] = {{CBFiltrar1, DBGridEh1}, {CBFiltrar2, DBGridEh2}};
    for (auto [caja, grid] : filtros) {
        connect(caja, &QCheckBox::toggled, grid, &kit::Grid::setFilterRowVisible);
        grid->setTitleClick(kit::TitleClick::LocalSort);
        grid->horizontalHeader()->setSectionsMovable(true);
    }
    rejillas(CBFiltrar1, CBFiltrar2);
    BMover = boton("F5: Mover", "BMover", [this] { mueva(); });
    BVista = boton("F8: Vista previa", "BVista", [this] { vista_previa(); });
    cancelar();

    // Only CTipodoc is opened through the list; CFormato needs its two parameters first, so the
    // callback opens it.
    abra({}, {CTipodoc}, [this] {
        // A prefix longer than the column (6) names no format.
        if (fdm->formato_prefijo.size() <= 6) {
            CFormato->setParam("TIPO", fdm->formato_tipo);
            CFormato->setParam("PREF", fdm->formato_prefijo);
            CFormato->open();
        }
        // Covers both ways of having no format: a prefix of 7 characters leaves the dataset
        // closed, and an unknown key opens it empty. The exception stops the callback before it
        // reads a row that is not there.
        if (!CFormato->isActive() || CFormato->isEmpty()) {
            kit::dialogs::information("Formato no encontrado.", this);
            throw ds::Abort();
        }
        ordene();
        // The key is kept from the row itself, because the fields in fdm are shared and may name
        // another format by the time F5 or F8 is used.
        tipo_ = int(CFormato->field("TIDO_COD").asInt());
        prefijo_ = CFormato->field("PREF_PRE").asString();
        EDocumento->setText(CTipodoc->lookup("TIDO_COD", {tipo_}, "TIDO_NOMLARGO").toString());
        EPrefijo->setText(prefijo_);
        const std::vector<fb::Value> clave{tipo_, prefijo_};
        // The highest number is used rather than a count, since deletions leave gaps: with
        // elements 1 and 3 left, a count of 2 would give the next one number 3 again, while the
        // maximum gives 4.
        ultima_linea = int(fdm->Velmora.scalar("select max(foli_item) from formato_lineas where tido_cod = ? "
                                               "and pref_pre = ?", clave).toInt());
        ultimo_dato = int(fdm->Velmora.scalar("select max(dafo_item) from formato_datos where tido_cod = ? "
                                              "and pref_pre = ?", clave).toInt());
    });
}

// grabar() normally goes on to despues_de_grabar. An empty function takes its place during this
// save, so the window stays open for the next step, and the original is put back whether or not
// the save was accepted.
bool Tfmodformato::grabe_y_siga() {
    auto despues = std::exchange(despues_de_grabar, [] {});
    const bool grabado = grabar();
    despues_de_grabar = std::move(despues);
    return grabado;
}

void Tfmodformato::mueva() {
    if (!grabe_y_siga()) return;
    // Written again from the kept key just before opening, so the move tool finds this format in
    // fdm.
    fdm->formato_tipo = QString::number(tipo_);
    fdm->formato_prefijo = prefijo_;
    ventanas::abra("TFmoverforma");
}

void Tfmodformato::vista_previa() {
    if (!grabe_y_siga()) return;
    for (const Prueba& p : kPruebas) {
        if (p.tipo != tipo_) continue;
        // Identifiers cannot be bound as parameters, so they are put into the text. For type 23 it
        // reads "select max(ORDC_ID) from ORDENES_COMPRA where pref_pre = ?".
        const fb::Value id = fdm->Velmora.scalar(
            QStringLiteral("select max(%1) from %2 where pref_pre = ?").arg(QLatin1String(p.id), QLatin1String(p.tabla)),
            {prefijo_});
        // An aggregate without rows still returns one row, whose max() is null; that is how a
        // prefix without documents shows up.
        if (id.isNull()) {
            kit::dialogs::information(QString::fromUtf8(p.sin_documento), this);
            return;
        }
        // The id has to be in its field before the modal window opens, since the window is given
        // only its name and parent.
        fdmcmp->*p.campo = id.toString();
        ventanas::abra_modal(QString::fromLatin1(p.ventana), this);
        return;
    }
}
