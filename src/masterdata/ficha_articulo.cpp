/*
 * Builds and runs the shared article form over one ARTICULO row chosen by :COD, for windows that
 * create an article and windows that consult one. The constructor creates the datasets, binds the
 * editors to the row and lays them out; abra_ficha then opens the general lists and the row. From
 * there the row's signals drive the form: groups, subgroups and sub-brands are reopened for the
 * codes the row holds, and the bonus box is set from the row's amount. Buttons open the windows
 * that maintain the lists and leave a flag behind, so that the lists can be reread afterwards.
 */
#include "masterdata/ficha_articulo.h"

#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "platform/kit/form.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// One fixed choice. The code is what the article row stores and must fit the one-character CODIGO
// column; the label is read as UTF-8, so it may carry accents, within 30 characters.
struct Opcion {
    const char* codigo;
    const char* nombre;
};

// A list of fixed choices, in memory, filled before any editor shows it.
ds::ClientDataset* lista_fija(QObject* dueno, const char* nombre, std::initializer_list<Opcion> opciones) {
    auto* d = new ds::ClientDataset(dueno, QString::fromLatin1(nombre));
    d->addField(QStringLiteral("CODIGO"), ds::FieldType::Text, 1);
    d->addField(QStringLiteral("NOMBRE"), ds::FieldType::Text, 30);
    d->createDataSet();
    for (const Opcion& o : opciones) {
        d->append();
        d->field(QStringLiteral("CODIGO")) = QString::fromLatin1(o.codigo);
        d->field(QStringLiteral("NOMBRE")) = QString::fromUtf8(o.nombre);
        d->post();
    }
    return d;
}

// A list and the button that opens its window, on one line.
QWidget* con_boton(QWidget* dueno, QWidget* lista, QPushButton*& boton, const char* nombre) {
    // The layout takes the list over into the new widget, and the button goes back through
    // `boton`, so the caller can connect it only after this has run.
    auto* w = new QWidget(dueno);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    boton = new QPushButton(QStringLiteral("..."), w);
    boton->setObjectName(QString::fromLatin1(nombre));
    // Otherwise Enter inside a dialog could click this button instead of acting on the current
    // box.
    boton->setAutoDefault(false);
    boton->setFocusPolicy(Qt::NoFocus);   // clicked: Tab and Enter go from box to box
    boton->setMaximumWidth(24);
    l->addWidget(lista, 1);
    l->addWidget(boton);
    return w;
}

} // namespace

TMarcoArticulo::TMarcoArticulo(QWidget* parent, const QString& nombre, const QString& titulo, Ficha ficha)
    : TMarcoMaestro(parent, nombre, titulo), ficha_(ficha) {
    // Both names point at one dataset: what is done through `maestro` also happens to CArticulo
    // and raises the signals connected at the end of the constructor.
    maestro = CArticulo = datos("CArticulo", L("SELECT * FROM ARTICULO WHERE ARTI_COD = :COD"));
    editar_tras_fallo = true;
    despues_de_grabar = [] {};   // each window goes on by itself
    // Without COALESCE a family with a null name would lose its code too, since joining text with
    // NULL gives NULL.
    CFamilias = datos("CFamilias", L("SELECT FAIN_COD, FAIN_COD || ' ' || COALESCE(FAIN_NOM, '') AS NOMBRE "
                                     "FROM FAMILIA_INVENTARIO ORDER BY FAIN_COD"));
    // Groups, subgroups and sub-brands depend on codes of the article row, so abra_ficha does not
    // list them for opening; siga_listas opens them once the row is there.
    CGrupos = datos("CGrupos", L("SELECT GRIN_COD, GRIN_NOM FROM GRUPO_INVENTARIO WHERE FAIN_COD = :FAIN ORDER BY GRIN_COD"));
    CSubgrupos = datos("CSubgrupos", L("SELECT SGIN_COD, SGIN_NOM FROM SUBGRUPO_INVENTARIO "
                                       "WHERE FAIN_COD = :FAIN AND GRIN_COD = :GRIN ORDER BY SGIN_COD"));
    CMarcas = datos("CMarcas", L("SELECT MARC_COD, MARC_NOM FROM MARCAS ORDER BY MARC_NOM"));
    CSubmarcas = datos("CSubmarcas", L("SELECT SUBM_COD, SUBM_NOM FROM SUBMARCA WHERE MARC_COD = :MARC ORDER BY SUBM_COD"));
    CTarifas = datos("CTarifas", L("SELECT TAIV_COD, TAIV_COD || ' - ' || CAST(TAIV_PORC AS NUMERIC(15,2)) AS NOMBRE "
                                   "FROM TARIFA_IVA ORDER BY TAIV_COD"));
    CEstados = lista_fija(this, "CEstados", {{"A", "Activo"}, {"N", "No Vender"}, {"I", "Inactivo"}});
    CExistencias = lista_fija(this, "CExistencias", {{"N", "Ninguno"}, {"B", "Bodega"}, {"L", "Lotes"}});
    CTiposcompra = lista_fija(this, "CTiposcompra",
                              {{"C", "Contado (Directo)"}, {"R", "Orden previa (Centralizado)"}, {"E", "Exterior"}});
    // Read once per window: a change of the setting shows only in a window built later. Any answer
    // other than exactly "SI" hides the bonus controls.
    bono_ = fdm->configuracion(L("FACTURACION"), kCategoria,
                               L("PERMITIR GENERAR BONOS DE PAGO AL FACTURAR ARTICULOS SELECCIONADOS"))
         == QLatin1String("SI");

    // ---- the code and the description, above the data
    kit::Form* f = FArticulo = formulario(CArticulo);
    // For a new article the code is a bound field of the row. In the other modes it is a loose
    // box, so typing a code there does not alter the row on show; with no field behind it, its
    // length limit is set by hand.
    if (ficha == Ficha::Nueva) {
        ECodigo = f->text("ARTI_COD", {}, "ECodigo");
    } else {
        ECodigo = new QLineEdit(this);
        ECodigo->setObjectName("ECodigo");
        ECodigo->setMaxLength(15);
    }
    ECodigo->setMaximumWidth(130);
    EDescripcion = f->text("ARTI_DES", {}, "EDescripcion");
    auto* arriba = new QGridLayout;
    arriba->addWidget(new QLabel(L("Código:"), this), 0, 0);
    arriba->addWidget(ECodigo, 0, 1);
    arriba->addWidget(new QLabel(L("Descripción:"), this), 1, 0);
    arriba->addWidget(EDescripcion, 1, 1, 1, 3);
    arriba->setColumnStretch(2, 1);
    cuerpo()->addLayout(arriba);
    linea_codigo_ = arriba;

    // ---- the data, in two columns
    PDatos = new QWidget(this);
    PDatos->setObjectName("PDatos");
    QWidget* datos_w = PDatos;
    auto* g = new QGridLayout(datos_w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
    // Each column counts its own rows, so a line added on one side does not shift the other. After
    // the last line each counter holds the first free row.
    int izq = 0, der = 0;
    auto izquierda = [&](const QString& etiqueta, QWidget* w) {
        g->addWidget(new QLabel(etiqueta, datos_w), izq, 0);
        g->addWidget(w, izq++, 1);
    };
    auto derecha = [&](const QString& etiqueta, QWidget* w) {
        // Check boxes carry their own caption and come with an empty label, which leaves column 2
        // blank on that row.
        if (!etiqueta.isEmpty()) g->addWidget(new QLabel(etiqueta, datos_w), der, 2);
        g->addWidget(w, der++, 3);
    };

    EDescorta = f->text("ARTI_DESCORTA", {}, "EDescorta");
    EUnidad = f->text("ARTI_UNIDAD", {}, "EUnidad");
    CBFamilia = f->lookup("FAIN_COD", CFamilias, "FAIN_COD", "NOMBRE", {}, "CBFamilia");
    CBGrupo = f->lookup("GRIN_COD", CGrupos, "GRIN_COD", "GRIN_NOM", {}, "CBGrupo");
    CBSubgrupo = f->lookup("SGIN_COD", CSubgrupos, "SGIN_COD", "SGIN_NOM", {}, "CBSubgrupo");
    CBMarca = f->lookup("MARC_COD", CMarcas, "MARC_COD", "MARC_NOM", {}, "CBMarca");
    CBSubmarca = f->lookup("ARTI_SUBM", CSubmarcas, "SUBM_COD", "SUBM_NOM", {}, "CBSubmarca");
    CBEstado = f->lookup("ESAR_COD", CEstados, "CODIGO", "NOMBRE", {}, "CBEstado");
    CBIva = f->lookup("TAIV_COD", CTarifas, "TAIV_COD", "NOMBRE", {}, "CBIva");
    CBExistencias = f->lookup("ARTI_EXIST", CExistencias, "CODIGO", "NOMBRE", {}, "CBExistencias");
    CBTipocmp = f->lookup("ARTI_TIPOCMP", CTiposcompra, "CODIGO", "NOMBRE", {}, "CBTipocmp");
    EFecha = f->date("ARTI_FECHA", {}, "EFecha");
    if (ficha == Ficha::Consulta) EFecha->setReadOnly(true);
    izquierda(L("Desc.Corta:"), EDescorta);
    izquierda(L("Unidad ppal.:"), EUnidad);
    // con_boton fills BFamilias here, and BMarcas and BTarifas further down; the connections below
    // need all three to exist.
    izquierda(L("Familia:"), con_boton(datos_w, CBFamilia, BFamilias, "BFamilias"));
    izquierda(L("Grupo:"), CBGrupo);
    izquierda(L("Subgrupo:"), CBSubgrupo);
    izquierda(L("Fabricante:"), con_boton(datos_w, CBMarca, BMarcas, "BMarcas"));
    izquierda(L("Marca:"), CBSubmarca);
    izquierda(L("Estado del artículo:"), CBEstado);
    izquierda(L("I.V.A.:"), con_boton(datos_w, CBIva, BTarifas, "BTarifas"));
    izquierda(L("Existencias:"), CBExistencias);
    izquierda(L("Tipo compra:"), CBTipocmp);
    izquierda(L("Fecha actualización:"), EFecha);

    CBDesvar = f->check("ARTI_DESVAR", L("Descripción variable:"), "S", "N", "CBDesvar", kit::Form::Detached);
    EConsumo = f->number("ARTI_CONSUMO", {}, "EConsumo");
    EFomento = f->number("ARTI_FOMENTO", {}, "EFomento");
    EInalc = f->number("ARTI_INALC", {}, "EInalc");
    EArancel = f->number("ARTI_PORCARAN", {}, "EArancel");
    EInvima = f->text("ARTI_INVIMA", {}, "EInvima");
    EDias = f->number("ARTI_DIAS", {}, "EDias");
    EDianalis = f->number("ARTI_DIANALIS", {}, "EDianalis");
    EVidautil = f->number("ARTI_VIDAUTIL", {}, "EVidautil");
    CBCalidad = f->check("ARTI_CALIDAD", L("Control Calidad compra"), "S", "N", "CBCalidad", kit::Form::Detached);
    ECantmax = f->number("ARTI_CANTMAX", {}, "ECantmax");
    EValorbono = f->number("ARTI_VALORBONO", {}, "EValorbono");
    // Not bound to a field: its state is worked out from ARTI_VALORBONO by muestre_bono, and a
    // click is handled by bono_marcado.
    CBBono = new QCheckBox(L("Bono de pago"), datos_w);
    CBBono->setObjectName("CBBono");
    derecha({}, CBDesvar);
    derecha(L("Estampilla:"), EConsumo);
    derecha(L("Fomento(%):"), EFomento);
    derecha(L("I.Nal.Consumo:"), EInalc);
    derecha(L("Arancel (%):"), EArancel);
    derecha(L("Cod. Invima:"), EInvima);
    derecha(L("Días disponibilidad:"), EDias);
    derecha(L("Días para análisis:"), EDianalis);
    derecha(L("Vida util:"), EVidautil);
    derecha({}, CBCalidad);
    derecha(L("Cantidad máxima sin orden previa:"), ECantmax);
    derecha({}, CBBono);
    LValorbono = new QLabel(L("Valor bono:"), datos_w);
    g->addWidget(LValorbono, der, 2);
    g->addWidget(EValorbono, der++, 3);
    // The casts give the braced list a single element type; a check box, a label and an editor
    // pointer together would not compile.
    for (QWidget* w : {static_cast<QWidget*>(CBBono), static_cast<QWidget*>(LValorbono), static_cast<QWidget*>(EValorbono)})
        w->setVisible(bono_);
    EValorbono->setEnabled(false);

    GBNiveles = new QGroupBox(ficha == Ficha::Nueva ? L("Niveles de stock") : L("Nivel de stock"), datos_w);
    GBNiveles->setObjectName("GBNiveles");
    auto* niveles = new QHBoxLayout(GBNiveles);
    EMaximo = f->number("ARTI_MAX", {}, "EMaximo");
    EMinimo = f->number("ARTI_MIN", {}, "EMinimo");
    niveles->addWidget(new QLabel(L("Máximo:"), GBNiveles));
    niveles->addWidget(EMaximo);
    niveles->addWidget(new QLabel(L("Mínimo:"), GBNiveles));
    niveles->addWidget(EMinimo);
    // The first row below the longer column: 12 lines on the left and 13 on the right, counting
    // the hidden bonus lines, give row 13.
    const int abajo = std::max(izq, der);
    g->addWidget(GBNiveles, abajo, 0, 1, 3);
    BFranquicia = new QPushButton(L("Franquicia"), datos_w);
    BFranquicia->setObjectName("BFranquicia");
    BFranquicia->setAutoDefault(false);
    g->addWidget(BFranquicia, abajo, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    cuerpo()->addWidget(PDatos, 1);

    // ---- "Franquicia", in place of the data while it shows
    PFranquicia = new QGroupBox(L("Franquicia"), this);
    PFranquicia->setObjectName("PFranquicia");
    auto* pf = new QGridLayout(PFranquicia);
    CBCantsuc = f->check("ARTI_CANTSUC", L("Cant. x sucursal"), "S", "N", "CBCantsuc", kit::Form::Detached);
    CBConsumir = f->check("ARTI_CONSUMIR", L("Consumo total"), "S", "N", "CBConsumir", kit::Form::Detached);
    CBBasecons = f->check("ARTI_BASECONS", L("Producto base para consumibles:"), "S", "N", "CBBasecons", kit::Form::Detached);
    EMargdev = f->number("ARTI_MARGDEV", {}, "EMargdev");
    EFaccons = f->number("ARTI_FACCONS", {}, "EFaccons");
    pf->addWidget(CBCantsuc, 0, 0, 1, 2);
    pf->addWidget(CBConsumir, 1, 0, 1, 2);
    pf->addWidget(CBBasecons, 2, 0, 1, 2);
    pf->addWidget(new QLabel(L("Margen devolución:"), PFranquicia), 3, 0);
    pf->addWidget(EMargdev, 3, 1);
    pf->addWidget(new QLabel(L("Factor consumible:"), PFranquicia), 4, 0);
    pf->addWidget(EFaccons, 4, 1);
    BContinuar = new QPushButton(L("Continuar"), PFranquicia);
    BContinuar->setObjectName("BContinuar");
    BContinuar->setAutoDefault(false);
    pf->addWidget(BContinuar, 5, 1, Qt::AlignRight);
    PFranquicia->hide();
    cuerpo()->addWidget(PFranquicia, 1);

    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);

    connect(BFranquicia, &QPushButton::clicked, this, [this] { muestre_franquicia(true); });
    connect(BContinuar, &QPushButton::clicked, this, [this] { muestre_franquicia(false); });
    connect(BFamilias, &QPushButton::clicked, this, [this] {
        // Raised before the window opens, and kept until familias_abiertas() reads it. BMarcas
        // works the same way with its own flag.
        familias_abiertas_ = true;
        ventanas::abra(L("TFGrupinve"));
    });
    connect(BMarcas, &QPushButton::clicked, this, [this] {
        marcas_abiertas_ = true;
        ventanas::abra(L("TFMarcas"));
    });
    // No flag is needed here, because refresque_listas rereads the rates on every call.
    connect(BTarifas, &QPushButton::clicked, this, [] { ventanas::abra(L("Tftarifiva")); });
    // `clicked` comes from the user only. Setting the box from code does not emit it, so showing a
    // row cannot write a default amount into it.
    connect(CBBono, &QCheckBox::clicked, this, [this](bool marcado) { acciones([&] { bono_marcado(marcado); }); });

    // The groups, subgroups and sub-brands offered follow the row, however it changes.
    auto otra_fila = [this] {
        acciones([this] { siga_listas(); });
        muestre_bono();
    };
    connect(CArticulo, &ds::ClientDataset::dataReset, this, otra_fila);
    connect(CArticulo, &ds::ClientDataset::currentRowChanged, this, otra_fila);
    // Changes within the row and changes of state follow the lists but leave the bonus box alone:
    // muestre_bono would untick a box just ticked whose amount is still 0.
    connect(CArticulo, &ds::ClientDataset::rowChanged, this, [this] { acciones([this] { siga_listas(); }); });
    connect(CArticulo, &ds::ClientDataset::stateChanged, this, [this] { acciones([this] { siga_listas(); }); });
}

// `inicio` runs last, with CArticulo already open, so it can work on the row and its fields. The
// callback captures by reference and therefore counts on `abra` running it before returning.
bool TMarcoArticulo::abra_ficha(const std::function<void()>& inicio) {
    return abra({530, 386}, {CFamilias, CMarcas, CTarifas}, [&] {
        CArticulo->open();
        CArticulo->field("ARTI_CANTMAX").setDisplayFormat(L("#,###.00"));
        if (inicio) inicio();
    });
}

// Adds a rule to a field without losing the handler already there. Rules run in the order they
// were added: after adding A and then B, a change runs the earlier handler, A and B. Adding the
// same rule twice makes it run twice.
void TMarcoArticulo::regla(const char* campo, std::function<void(ds::Field&)> r) {
    ds::Field& f = CArticulo->field(QString::fromLatin1(campo));
    f.onChange = [antes = std::move(f.onChange), r = std::move(r)](ds::Field& x) {
        if (antes) antes(x);
        r(x);
    };
}

QString TMarcoArticulo::valor(const char* campo) const {
    // A row still being inserted may not count yet, so an empty dataset is refused only when it is
    // not being edited. The answer "" lets callers ask without checking for a row first.
    if (!CArticulo->isActive() || (CArticulo->isEmpty() && !CArticulo->isEditing())) return {};
    return CArticulo->field(QString::fromLatin1(campo)).asString();
}

// Reopens a dependent list only when it has to. With subgroups open on family 01 and group 02, the
// same pair returns at once, while family 03 closes the list, sets both parameters and opens it
// again. A closed list is always opened. `siempre` forces a reread with unchanged keys, for when
// the table's rows may have changed.
void TMarcoArticulo::reabra(ds::ClientDataset* d, std::initializer_list<std::pair<const char*, QString>> valores,
                            bool siempre) {
    bool igual = d->isActive();
    for (const auto& [nombre, v] : valores)
        igual = igual && d->param(QString::fromLatin1(nombre)).toString() == v;
    if (igual && !siempre) return;
    d->close();
    for (const auto& [nombre, v] : valores) d->setParam(QString::fromLatin1(nombre), v);
    d->open();
}

// Runs on every signal of the row, which stays cheap because reabra skips lists whose keys are the
// same. Without a row the keys are "". Only the lists are touched; the codes held by the row stay
// as they are.
void TMarcoArticulo::siga_listas() {
    if (!construida() || !CArticulo->isActive()) return;
    const QString familia = valor("FAIN_COD"), grupo = valor("GRIN_COD");
    reabra(CGrupos, {{"FAIN", familia}}, false);
    reabra(CSubgrupos, {{"FAIN", familia}, {"GRIN", grupo}}, false);
    reabra(CSubmarcas, {{"MARC", valor("MARC_COD")}}, false);
}

// Rereads lists whose tables may have been edited in another window. The dependent lists are
// forced, since their keys can be the same while their rows are not.
void TMarcoArticulo::refresque_listas(bool familias, bool marcas) {
    const QString familia = valor("FAIN_COD"), grupo = valor("GRIN_COD");
    if (familias) {
        CFamilias->close();
        CFamilias->open();
        reabra(CGrupos, {{"FAIN", familia}}, true);
        reabra(CSubgrupos, {{"FAIN", familia}, {"GRIN", grupo}}, true);
    }
    if (marcas) {
        CMarcas->close();
        CMarcas->open();
        reabra(CSubmarcas, {{"MARC", valor("MARC_COD")}}, true);
    }
    CTarifas->close();
    CTarifas->open();
}

// Reading clears the flag: after one click on the button the first call answers true and the next
// false, so a caller that needs the answer twice must keep it.
bool TMarcoArticulo::familias_abiertas() {
    return std::exchange(familias_abiertas_, false);
}

bool TMarcoArticulo::marcas_abiertas() {
    return std::exchange(marcas_abiertas_, false);
}

bool TMarcoArticulo::franquicia_visible() const {
    // isVisible() would also be false while the whole window is hidden; isHidden() tells only
    // whether the panel itself was put away.
    return !PFranquicia->isHidden();
}

// The two panels share one place in the body, so they must be switched together.
void TMarcoArticulo::muestre_franquicia(bool visible) {
    PFranquicia->setVisible(visible);
    PDatos->setVisible(!visible);
    if (visible) CBCantsuc->setFocus();
}

void TMarcoArticulo::muestre_bono() {
    const QString v = valor("ARTI_VALORBONO");
    // The empty-text test comes first because valor() also answers "" when there is no row, and
    // then the field must not be read. An amount of 5000 ticks the box and enables the editor; 0,
    // empty or no row does the opposite.
    const bool marcado = !v.isEmpty() && !CArticulo->field("ARTI_VALORBONO").asDecimal().isZero();
    // Keeps the box quiet while it is set to match the row, so that nobody takes it for a choice
    // of the user.
    const QSignalBlocker quieto(CBBono);
    CBBono->setChecked(marcado);
    EValorbono->setEnabled(marcado);
}

void TMarcoArticulo::bono_marcado(bool marcado) {
    EValorbono->setEnabled(marcado);
    if (!marcado || !CArticulo->isActive() || (CArticulo->isEmpty() && !CArticulo->isEditing())) return;
    ds::Field& bono = CArticulo->field("ARTI_VALORBONO");
    // When consulting, an amount already agreed on the row is kept: 5000 stays, while 0 or null
    // takes the default from the settings. In the other modes ticking the box writes the default
    // over whatever was there.
    if (ficha_ == Ficha::Consulta && !bono.isNull() && !bono.asDecimal().isZero()) return;
    const QString predeterminado =
        fdm->configuracion(L("FACTURACION"), kCategoria, L("VALOR PREDETERMINADO DEL BONO DE PAGO FACTURADO"));
    // The row must be in edit state before the field is assigned; a row being inserted already is.
    if (!CArticulo->isEditing()) CArticulo->edit();
    bono = bono.typed(predeterminado);
}

void TMarcoArticulo::replique(const QString& codigo, bool nuevo) {
    replicacion::Opciones opciones;
    // Panel1 is created in the constructor and handed over here for the progress of the
    // replication.
    opciones.panel = Panel1;
    replicacion::replique(u'A', codigo, replicacion::articulo(codigo, nuevo), opciones);
}

bool TMarcoArticulo::abra_detalle(const QString& clase, const QString& codigo) {
    // The code travels through a shared field, so the window has to read it while it is being
    // opened. It is cleared right after, whether or not a window opened, so that a later one does
    // not pick up this article. The answer is false when no window came back.
    fdm->codigo_detalle = codigo;
    const bool abierta = ventanas::abra(clase) != nullptr;
    fdm->codigo_detalle.clear();
    return abierta;
}
