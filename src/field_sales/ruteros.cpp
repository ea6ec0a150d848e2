/*
 * Captures a route sheet, its header and the invoices it carries, and offers a modal picker to
 * find those invoices. Tfruteros.inicie decides between a new sheet, a leftover one stored under
 * id 0 and a stored one; from then on field handlers do much of the work, so writing a prefix, a
 * vehicle or an invoice number fills in what depends on it. The picker answers with a result code
 * and with values left in fdm, which facturas_rutero reads. A line without an invoice id is
 * dropped instead of posted, and agregar decides whether lines may be added.
 */
#include "field_sales/ruteros.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/form_hold.h"
#include "sales/fdmfact.h"
#include "shell/consulta_documento.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>
#include <vector>

VELMORA_REGISTRE_VENTANA(Tfruteros)
VELMORA_REGISTRE_VENTANA_MODAL(Tffactrutero)

namespace {

// The document type of route sheets: it selects their prefixes, their register line and annulment
// reason, and marks the target type in the consolidation rows.
constexpr int kTipo = 37;
QString C(const char* s) { return QString::fromLatin1(s); }

const QString kPerdera = QStringLiteral("Perderá los items previamente digitados, Continuar?");

// Reads one setting of the route sheet section as text. The yes/no callers compare it with "SI",
// so a different or blank value counts as no; the picker parses its number of days from it.
QString ajuste_rutero(const char* propiedad) {
    return fdm->configuracion(C("FACTURACION"), C("RUTERO"), L(propiedad));
}

// What a lookup brings back for a line. An id of 0 means that no invoice was found, so callers
// test it before using the rest. The amount and the boxes stay database values and reach the
// line's fields without a conversion.
struct Factura {
    int id = 0;
    QString cliente, nombre, vendedor, zona, subzona, contacto;
    fb::Value monto, cajas;
};

// RUTERO_FACTURA: the live invoice of that prefix and number no live sheet holds.
Factura busque_factura(const QString& prefijo, const QString& numero) {
    Factura f;
    fb::Statement st(fdm->Velmora, C("SELECT ID, CLIENTE, SUCURSAL, NOMBRE, MONTO, CAJAS, VENDEDOR, ZONA, SUBZONA, "
                                     "CONTACTO FROM RUTERO_FACTURA(?, ?)"));
    st.bind(0, prefijo);
    st.bind(1, numero);
    st.execute();
    if (!st.next()) return f;
    f.id = int(st.value(0).toInt());
    // Values are read by their position in the select above. Position 2 is SUCURSAL, which is not
    // kept, so the numbering jumps from 1 to 3; a column added to the select shifts the ones after
    // it.
    f.cliente = st.value(1).toString();
    f.nombre = st.value(3).toString();
    f.monto = st.value(4);
    f.cajas = st.value(5);
    f.vendedor = st.value(6).toString();
    f.zona = st.value(7).toString();
    f.subzona = st.value(8).toString();
    f.contacto = st.value(9).toString();
    return f;
}

} // namespace

// ==================================================================== fields

namespace ruteros {

namespace {
using T = ds::FieldType;
} // namespace

// The meaning of tamano depends on the type: the length for Text, the number of decimals for
// Decimal, and 0 where neither applies. RUTD_CAJAS, a Decimal with 4, keeps four decimals, while
// PREF_PRE, a Text with 4, holds four characters.
void defina(ds::ClientDataset* d, std::initializer_list<Campo> campos) {
    for (const Campo& c : campos) {
        if (c.tipo == T::Decimal) d->addDecimalField(C(c.nombre), c.tamano);
        else d->addField(C(c.nombre), c.tipo, c.tamano);
    }
}

// Declares the header's fields before the dataset is opened. The form controls and the change
// handlers look fields up by name while the window is being built, when no row has been read yet,
// so this has to run ahead of them.
void campos_rutero(ds::ClientDataset* d) {
    defina(d, {{"RUTE_ID", T::Integer, 0},       {"PREF_PRE", T::Text, 4},        {"RUTE_NUMERO", T::Text, 6},
               {"RUTE_FECHA", T::Date, 0},       {"RUTE_RUTA", T::Integer, 0},    {"RUTE_VEHICULO", T::Text, 10},
               {"RUTE_CONDUCTOR", T::Text, 20},  {"RUTE_NOMCOND", T::Text, 60},   {"RUTE_ASEGURA", T::Text, 20},
               {"RUTE_HORA", T::Time, 0},        {"RUTE_AUXILIAR1", T::Text, 20}, {"RUTE_AUXILIAR2", T::Text, 20},
               {"RUTE_ANULADO", T::Text, 1},     {"RUTE_TRANSMIT", T::Text, 1},   {"RUTE_USUARIO", T::Text, 10},
               {"NUMOK", T::Text, 1},            {"RUTE_CONFIMADO", T::Text, 1},  {"RUTE_ZONA", T::Text, 3},
               {"RUTE_CANAL", T::Integer, 0},    {"RUTE_PREFRDC", T::Text, 4},    {"RUTE_CAJA", T::Integer, 0},
               {"RUTE_PREFDEV", T::Text, 4},     {"RUTE_BODEGA", T::Text, 2},     {"RUTE_GASTOS", T::Decimal, 2},
               {"RUTE_BASEG", T::Decimal, 2},    {"RUTE_BASEGR", T::Decimal, 2},  {"RUTE_COMIVND", T::Decimal, 4},
               {"RUTE_COMIENT", T::Decimal, 4},  {"RUTE_COMIVGR", T::Decimal, 4}, {"RUTE_COMIEGR", T::Decimal, 4},
               {"RUTE_NOMVEND", T::Text, 60},    {"RUTE_NOMENT", T::Text, 60},    {"RUTE_CERRADO", T::Text, 1},
               {"RUTE_HORALEG", T::Time, 0}});
}

// Declares the fields of the invoice lines. RUTD_FACTID is the one the rules turn on: 0 or empty
// means the line has no invoice yet, and such a line is not posted.
void campos_lineas(ds::ClientDataset* d) {
    defina(d, {{"RUTE_ID", T::Integer, 0},      {"RUTD_ITEM", T::Integer, 0},     {"RUTD_FACTID", T::Integer, 0},
               {"RUTD_PREF", T::Text, 4},       {"RUTD_NUMERO", T::Text, 8},      {"RUTD_NIT", T::Text, 20},
               {"RUTD_NOMCLI", T::Text, 60},    {"RUTD_VALOR", T::Decimal, 2},    {"RUTD_CAJAS", T::Decimal, 4},
               {"RUTD_FECENT", T::Date, 0},     {"RUTD_HORAENT", T::Time, 0},     {"RUTD_DEVCAJAS", T::Decimal, 4},
               {"RUTD_OBS", T::Memo, 0},        {"RUTD_ANULADO", T::Text, 1},     {"RUTD_TRANSMIT", T::Text, 1},
               {"RUTD_ENTREGADO", T::Text, 1},  {"RUTD_DEVID", T::Integer, 0},    {"RUTD_RECID", T::Integer, 0},
               {"RUTD_VEND", T::Integer, 0},    {"RUTF_PREFRDC", T::Text, 4},     {"RUTD_ZONA", T::Text, 3},
               {"RUTD_CONTACTO", T::Text, 60},  {"RUTD_VRRECIBO", T::Decimal, 2}, {"RUTD_VRDEV", T::Decimal, 2},
               {"RUTD_PREFDEV", T::Text, 4},    {"RUTD_DSCTO", T::Decimal, 2},    {"RUTD_EXEDENTE", T::Decimal, 2},
               {"RUTD_RTFTE", T::Decimal, 2},   {"RUTD_RTIVA", T::Decimal, 2},    {"RUTD_RTICA", T::Decimal, 2}});
}

// Builds the annulment banner hidden and hands its reason label back through razon. The caller
// places the panel in its own layout, and fills in the reason and shows it when the sheet turns
// out to be annulled. Qt's parent ownership deletes the widgets.
QWidget* panel_anulado(QWidget* ventana, QLabel*& razon) {
    auto* panel = new QWidget(ventana);
    panel->setObjectName(C("PAnulado"));
    auto* fila = new QHBoxLayout(panel);
    fila->addWidget(new QLabel(C("ANULADO"), ventana));
    razon = new QLabel(ventana);
    razon->setObjectName(C("LRazon"));
    razon->setWordWrap(true);   // a reason as long as the audit keeps takes lines, not width
    fila->addWidget(razon, 1);
    panel->hide();
    return panel;
}

// Fills in the driver's name after the code has changed. The name goes through the dataset, so the
// bound box shows it and it is saved with the sheet. When the lookup gives nothing, the user is
// told and the name is cleared to null instead of being kept as an empty text.
void conductor_cambiado(ds::ClientDataset& rutero, ds::Field& f, QWidget* ventana) {
    const QString codigo = f.asString().trimmed();
    if (codigo.isEmpty()) return;
    const QString nombre = fdmter->nombre_conductor(codigo);
    rutero.field(C("RUTE_NOMCOND")) = nombre;
    if (nombre.isEmpty()) {
        kit::dialogs::information(L("No se encontró el conductor."), ventana);
        rutero.field(C("RUTE_NOMCOND")).clear();
    }
}

// Makes each save lock the stored sheet first. The procedure runs in the transaction of the save
// itself, so the lock and the changes stand or fall together. The flag is passed on as 1 or 0; the
// capture window passes false, hence 0.
void bloquee_al_grabar(ds::ClientDataset& rutero, bool abierto) {
    rutero.beforeWrite = [&rutero, abierto](fb::Transaction& tr) {
        // A sheet never stored (its row is an insert) has nothing to lock yet.
        if (rutero.isEmpty() || rutero.rowStatus() == ds::RowStatus::Inserted) return;
        rutero.database()->exec(tr, C("execute procedure bloquee_rutero(?, ?)"),
                                {rutero.field(C("RUTE_ID")).value(), abierto ? 1 : 0});
    };
}

} // namespace ruteros

// ==================================================================== capture

Tfruteros::Tfruteros(QWidget* parent) : TMarcoCaptura(parent, C("Fruteros"), C("Rutero")) {
    tipo = kTipo;
    campo_id = C("RUTE_ID");
    campo_prefijo = C("PREF_PRE");
    campo_numero = C("RUTE_NUMERO");
    procedimiento_id = C("CAMBIE_ID_RUTERO");
    pregunta_captura = false;   // the window's own question
    editar_tras_fallo = true;
    maestro = CRutero = datos(C("CRutero"), fdmfact->TRutero->commandText());
    lineas = CRuterodet = datos(C("CRuterodet"), fdmfact->TRuterodet->commandText());
    // Lines are tied to the header by RUTE_ID, and deleting the header takes its lines along.
    CRuterodet->setMaster(CRutero, C("RUTE_ID"));
    CRutero->setCascadeDeletes(true);
    ruteros::campos_rutero(CRutero);
    ruteros::campos_lineas(CRuterodet);
    ruteros::bloquee_al_grabar(*CRutero, false);
    // These two columns are not stored in the line: calcule works them out from the invoice id.
    CRuterodet->addCalcField(C("SUBZONA"), ds::FieldType::Text, 4);
    CRuterodet->addCalcField(C("PESO"), ds::FieldType::Decimal).setDecimals(2);
    CRutas = datos(C("CRutas"), C("SELECT RUTA_ID, RUTA_NOM FROM RUTAS_ENTREGA ORDER BY RUTA_ID"));
    // Created without a query because its text depends on the branch in use; abra_listas sets it
    // before opening.
    CZonas = datos(C("CZonas"), {});
    CCanal = datos(C("CCanal"), C("SELECT CANA_COD, CANA_NOM FROM CANAL ORDER BY CANA_COD"));
    CAsegura = datos(C("CAsegura"), C("SELECT ASEG_NIT, ASEG_NOMBRE FROM ASEGURADORA ORDER BY ASEG_NOMBRE"));
    listas_activacion.emplace_back(CAsegura, C("ASEG_NIT"));
    listas_activacion.emplace_back(CRutas, C("RUTA_ID"));
    // Read before disene, which shows either the route or the district box by it. It also decides
    // what "Traer facturas" does and which of the two codes valide_rutero demands.
    por_distrito = ajuste_rutero("TRAER AUTOMATICAMENTE FACTURAS DEL DISTRITO ASIGNADO") == QLatin1String("SI");
    // The order matters: disene creates the name boxes that the handlers of reglas write to, and
    // inicie relies on those handlers, since a new sheet gets its number from the change of
    // prefix.
    disene();
    reglas();
    abra({}, {}, [this] { inicie(); });
}

void Tfruteros::disene() {
    kit::Form* fc = fc_ = formulario(CRutero);
    auto* cab = new QGridLayout;
    auto etiqueta = [this](const QString& t) { return new QLabel(t, this); };
    auto nombre = [this](const char* n) {
        auto* e = new QLineEdit(this);
        e->setObjectName(C(n));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    LoPre = fc->lookup(C("PREF_PRE"), CPrefijo, C("PREF_PRE"), C("PREF_PRE"), {}, C("LoPre"));
    numero = fc->text(C("RUTE_NUMERO"), {}, C("numero"));
    Fecha = fc->date(C("RUTE_FECHA"), {}, C("Fecha"));
    // The search window is shared, so the flag is reset before it opens; a value left by an
    // earlier use would otherwise carry over.
    SBBuscar = tres_puntos(C("SBBuscar"), [] {
        fdmfact->legalizar_rutero = false;
        ventanas::abra(C("Tfbuscrutero"));
    });
    cab->addWidget(etiqueta(C("Rutero:")), 0, 0);
    cab->addWidget(LoPre, 0, 1);
    cab->addWidget(numero, 0, 2);
    cab->addWidget(SBBuscar, 0, 3);
    cab->addWidget(etiqueta(C("Fecha:")), 0, 4);
    cab->addWidget(Fecha, 0, 5);

    LRuta = etiqueta(por_distrito ? C("Distrito:") : C("Ruta:"));
    LRuta->setObjectName(C("LRuta"));
    // The route and district boxes are both created and share one cell of the header. Later code
    // can therefore refer to either without asking which mode is on, and visibility alone tells
    // them apart.
    LoRuta = fc->lookup(C("RUTE_RUTA"), CRutas, C("RUTA_ID"), C("RUTA_NOM"), {}, C("LoRuta"));
    SBRuta = tres_puntos(C("SBRuta"), [] { ventanas::abra(C("Tfrutas")); });
    LoZona = fc->lookup(C("RUTE_ZONA"), CZonas, C("ZONA_ID"), C("ZONA_NOM"), {}, C("LoZona"));
    LoRuta->setVisible(!por_distrito);
    SBRuta->setVisible(!por_distrito);
    LoZona->setVisible(por_distrito);
    LoCanal = fc->lookup(C("RUTE_CANAL"), CCanal, C("CANA_COD"), C("CANA_NOM"), {}, C("LoCanal"));
    cab->addWidget(LRuta, 1, 0);
    cab->addWidget(en_fila({LoRuta, LoZona, SBRuta}), 1, 1, 1, 3);
    cab->addWidget(etiqueta(C("Canal:")), 1, 4);
    cab->addWidget(LoCanal, 1, 5);

    Vehiculo = fc->text(C("RUTE_VEHICULO"), {}, C("Vehiculo"));
    SBVehiculo = tres_puntos(C("SBVehiculo"), [] { ventanas::abra(C("Tfvehiculos")); });
    LCapacidad = etiqueta({});
    LCapacidad->setObjectName(C("LCapacidad"));
    cab->addWidget(etiqueta(L("Vehículo:")), 2, 0);
    {
        // The capacity follows the vehicle, a blank apart from the hour's label beside it.
        auto* fila = new QHBoxLayout;
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(3);
        fila->addWidget(Vehiculo);
        fila->addWidget(SBVehiculo);
        fila->addSpacing(fontMetrics().averageCharWidth());
        fila->addWidget(LCapacidad);
        fila->addStretch(1);
        fila->addSpacing(2 * fontMetrics().averageCharWidth());
        cab->addLayout(fila, 2, 1, 1, 3);
    }
    Hora = fc->text(C("RUTE_HORA"), {}, C("Hora"));
    cab->addWidget(etiqueta(C("Hora de salida:")), 2, 4);
    cab->addWidget(Hora, 2, 5);

    Conductor = fc->text(C("RUTE_CONDUCTOR"), {}, C("Conductor"));
    NomCond = fc->text(C("RUTE_NOMCOND"), {}, C("NomCond"));
    NomCond->setReadOnly(true);
    NomCond->setFocusPolicy(Qt::NoFocus);
    cab->addWidget(etiqueta(C("Conductor:")), 3, 0);
    cab->addWidget(Conductor, 3, 1);
    cab->addWidget(NomCond, 3, 2, 1, 4);
    Auxiliar1 = fc->text(C("RUTE_AUXILIAR1"), {}, C("Auxiliar1"));
    NomAux1 = nombre("NomAux1");
    cab->addWidget(etiqueta(C("Auxiliar 1:")), 4, 0);
    cab->addWidget(Auxiliar1, 4, 1);
    cab->addWidget(NomAux1, 4, 2, 1, 4);
    Auxiliar2 = fc->text(C("RUTE_AUXILIAR2"), {}, C("Auxiliar2"));
    NomAux2 = nombre("NomAux2");
    cab->addWidget(etiqueta(C("Auxiliar 2:")), 5, 0);
    cab->addWidget(Auxiliar2, 5, 1);
    cab->addWidget(NomAux2, 5, 2, 1, 4);
    LoAsegura = fc->lookup(C("RUTE_ASEGURA"), CAsegura, C("ASEG_NIT"), C("ASEG_NOMBRE"), {}, C("LoAsegura"));
    cab->addWidget(etiqueta(C("Aseguradora:")), 6, 0);
    cab->addWidget(LoAsegura, 6, 1, 1, 2);
    CBConfirmado = fc->check(C("RUTE_CONFIMADO"), C("Confirmado"), C("S"), C("N"), C("CBConfirmado"), kit::Form::Detached);
    CBCerrado = fc->check(C("RUTE_CERRADO"), C("Cerrado"), C("S"), C("N"), C("CBCerrado"), kit::Form::Detached);
    BTraer = new QPushButton(C("Traer facturas"), this);
    BTraer->setObjectName(C("BTraer"));
    connect(BTraer, &QPushButton::clicked, this, [this] { acciones([this] { traer_facturas(); }); });
    cab->addWidget(en_fila({CBConfirmado, CBCerrado, BTraer}), 6, 3, 1, 3);
    cuerpo()->addLayout(cab);

    PAnulado = ruteros::panel_anulado(this, LRazon);
    cuerpo()->addWidget(PAnulado);

    DBGridEh1 = rejilla(CRuterodet, C("DBGridEh1"), C("Rutero"));
    rejilla_lineas = DBGridEh1;
    // The user types the prefix and the number and ticks the delivery; the read-only columns are
    // filled by numero_cambiado and calcule.
    DBGridEh1->addColumn(C("RUTD_PREF"), C("Pref."), 40);
    DBGridEh1->addColumn(C("RUTD_NUMERO"), C("Factura"), 70).setFooter(kit::FooterKind::Count);
    DBGridEh1->addColumn(C("RUTD_NIT"), C("Cliente"), 80).setReadOnly();
    DBGridEh1->addColumn(C("RUTD_NOMCLI"), C("Nombre"), 160).setReadOnly();
    DBGridEh1->addColumn(C("RUTD_CONTACTO"), L("Contacto/Razón social"), 140).setReadOnly();
    DBGridEh1->addColumn(C("RUTD_ZONA"), C("Distrito"), 45).setReadOnly();
    DBGridEh1->addColumn(C("SUBZONA"), C("Zona"), 40).setReadOnly();
    DBGridEh1->addColumn(C("RUTD_VEND"), C("Vend"), 40).setReadOnly();
    DBGridEh1->addColumn(C("RUTD_VALOR"), C("Valor"), 80).setReadOnly().setFooter(kit::FooterKind::Sum, C("#,###.00"));
    DBGridEh1->addColumn(C("RUTD_CAJAS"), C("Cajas"), 60).setReadOnly().setFooter(kit::FooterKind::Sum, C("#,###.00"));
    DBGridEh1->addColumn(C("PESO"), C("Peso"), 60).setReadOnly().setFooter(kit::FooterKind::Sum, C("#,###.00"));
    DBGridEh1->addColumn(C("RUTD_ENTREGADO"), C("Entrega"), 45).setCheckBox();
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setPopupEntries(kit::PopupCut | kit::PopupCopy | kit::PopupPaste | kit::PopupDelete |
                               kit::PopupSelectAll | kit::PopupSave);
    // Settles the line in hand before a paste begins: posted if it already has its invoice,
    // dropped if not, so pasted rows do not mix with a half-typed one.
    DBGridEh1->beforePaste = [this] { asiente_o_descarte(); };

    LRegistro = etiqueta({});
    LRegistro->setObjectName(C("LRegistro"));
    cuerpo()->addWidget(LRegistro, 0, Qt::AlignRight);

    // The text still in the focused editor has to reach its field first, or the save would miss
    // the last thing typed. When it cannot be committed, nothing is saved.
    BGrabar = boton(C("F2: Grabar"), C("BGrabar"), [this] {
        if (kit::commitTyping(this)) grabar();
    });
    BImprimir = boton(C("F2: Imprimir"), C("BImprimir"), [this] { acciones([this] { imprima(false); }); });
    BAseguradora = boton(C("F4: Aseguradora"), C("BAseguradora"), [this] { acciones([this] { imprima(true); }); });
    // Hidden until existente finds a confirmed sheet, where printing takes the place of saving.
    BImprimir->hide();
    BAseguradora->hide();
    boton(C("Esc: Cancelar"), C("BCancelar"), [this] { closeWindow(); });

    auto tecla = [this](Qt::Key k, std::function<void()> accion) {
        bindKey(k, [this, accion] { acciones(accion); });
    };
    // F2 follows whichever button is on offer: save, else print, else nothing. The test is
    // isHidden and not isVisible because in Qt a button is also not visible while its window is
    // not shown, whereas isHidden tells whether the button itself was hidden.
    tecla(Qt::Key_F2, [this] {
        if (!BGrabar->isHidden()) {
            if (kit::commitTyping(this)) grabar();
        } else if (!BImprimir->isHidden()) {
            imprima(false);
        }
    });
    // F5 serves both helpers: with the focus in the first box it searches for that one, and from
    // anywhere else for the second.
    tecla(Qt::Key_F5, [this] { busque_tercero(Auxiliar1->hasFocus() ? 'A' : 'B'); });
    tecla(Qt::Key_F6, [this] { busque_tercero('C'); });
    tecla(Qt::Key_F7, [this] {
        if (!SBVehiculo->isHidden()) ventanas::abra(C("Tfvehiculos"));
    });
    tecla(Qt::Key_F8, [this] { facturas_rutero(); });
    tecla(Qt::Key_Escape, [this] { closeWindow(); });
    setEnterAsTab(true);
    // The hidden search button doubles as the sign that the vehicle is fixed: existente hides it
    // for a stored sheet, and this double click and F7 then do nothing.
    doble_clic(Vehiculo, [this] {
        if (!SBVehiculo->isHidden()) ventanas::abra(C("Tfvehiculos"));
    });
    doble_clic(Conductor, [this] { busque_tercero('C'); });
    doble_clic(Auxiliar1, [this] { busque_tercero('A'); });
    doble_clic(Auxiliar2, [this] { busque_tercero('B'); });
    doble_clic(DBGridEh1, [this](int) {
        if (CRutero->field(C("RUTE_CONFIMADO")).asString() != QLatin1String("S")) facturas_rutero();
        return true;
    });
    // Closing asks only when invoice lines would be lost, as cambios_pendientes defines it. Esc
    // and the cancel button go through closeWindow as well.
    mayClose = [this] { return !cambios_pendientes() || kit::dialogs::askDestructive(kPerdera, this); };
    al_activar = [this] { activacion_rutero(); };
    valide = [this] { return valide_rutero(); };
    despues_de_grabar = [this] { tras_grabar_rutero(); };
    // Clears the way for a new capture: the row under id 0 moves to an id obtained from
    // SCambieidrut, so id 0 is free again. inicie calls this itself when the user gives up a
    // leftover sheet.
    al_abortar = [this] {
        // The abandoned sheet is kept, annulled, under an id of its own (its lines follow).
        fdmfact->SCambieidrut->execProc();
        const int id = int(fdmfact->SCambieidrut->param(C("ID")).toInt());
        fdm->Velmora.exec(C("update rutero set rute_id = ?, rute_anulado = 'S' where rute_id = 0"), {id});
    };
}

// Attaches the rules that keep the sheet consistent. Handlers can set off one another: a vehicle
// change writes the driver's code, and that change looks up the driver's name. A rule that also
// writes the field it watches needs a way to stop, as numero_cambiado has.
void Tfruteros::reglas() {
    CRutero->field(C("PREF_PRE")).onChange = [this](ds::Field& f) { prefijo_cambiado(f); };
    CRutero->field(C("RUTE_VEHICULO")).onChange = [this](ds::Field& f) { vehiculo_cambiado(f); };
    CRutero->field(C("RUTE_CONDUCTOR")).onChange = [this](ds::Field& f) {
        ruteros::conductor_cambiado(*CRutero, f, this);
    };
    CRutero->field(C("RUTE_AUXILIAR1")).onChange = [this](ds::Field& f) { auxiliar_cambiado(f, NomAux1); };
    CRutero->field(C("RUTE_AUXILIAR2")).onChange = [this](ds::Field& f) { auxiliar_cambiado(f, NomAux2); };
    CRuterodet->field(C("RUTD_NUMERO")).onChange = [this](ds::Field& f) { numero_cambiado(f); };
    CRuterodet->onCalcFields = [this](ds::ClientDataset& d) { calcule(d); };
    // The single gate for new lines, whichever way they are added. agregar is true for a new sheet
    // and follows a setting for a stored one; Abort stops the insertion after the user has been
    // told why.
    CRuterodet->beforeInsert = [this](ds::ClientDataset&) {
        if (agregar) return;
        kit::dialogs::information(L("No puede agregar nuevas facturas al rutero."), this);
        throw ds::Abort();
    };
    // Items are numbered from contador, which must hold the highest item in use when a line is
    // added. With a highest item of 7 the new line becomes 8.
    CRuterodet->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(C("RUTD_ITEM")) = ++contador;
        for (const char* c : {"RUTD_ANULADO", "RUTD_TRANSMIT", "RUTD_ENTREGADO"}) d.field(C(c)) = C("N");
        for (const char* c : {"RUTD_DEVCAJAS", "RUTD_RTFTE", "RUTD_RTIVA", "RUTD_RTICA", "RUTD_DEVID", "RUTD_RECID"})
            d.field(C(c)) = 0;
        d.field(C("RUTF_PREFRDC")) = QString();
    };
    // A line without an invoice is never posted.
    CRuterodet->beforePost = [](ds::ClientDataset& d) {
        // The cancel comes before the abort: the abort alone would stop the posting but leave the
        // unfinished line in edit.
        if (d.field(C("RUTD_FACTID")).asInt() != 0) return;
        d.cancel();
        throw ds::Abort();
    };
}

// Opens the lists behind the header's boxes. With no prefix defined the user is warned and the
// window still opens; the missing prefix is caught again by valide_rutero.
void Tfruteros::abra_listas() {
    abra_prefijos(false);
    if (CPrefijo->isEmpty())
        kit::dialogs::information(L("Debe crear antes un prefijo válido para el documento."), this);
    CZonas->close();
    // A branch sees its own zones and those of branch 0; with no branch set the condition is left
    // out and the zones are not filtered. For branch 3 the list holds zones with SUCU_ID 3 or 0.
    // The parameter is set only when the text contains it.
    CZonas->setCommandText(C("SELECT ZONA_ID, ZONA_NOM, SUCU_ID FROM ZONAS") +
                           (fdm->sucursal != 0 ? C(" WHERE SUCU_ID = :SUCURSAL OR SUCU_ID = 0") : QString()) +
                           C(" ORDER BY ZONA_ID"));
    if (fdm->sucursal != 0) CZonas->setParam(C("SUCURSAL"), fdm->sucursal);
    for (ds::ClientDataset* d : {CRutas, CZonas, CCanal, CAsegura}) {
        if (!d->isActive()) d->open();
    }
}

// Chooses how the window starts. An id_rutero that is blank or "0" means a new sheet; a different
// value opens that stored one. For a new sheet, id 0 is looked up first, because a row there is a
// capture that never got its own id.
void Tfruteros::inicie() {
    abra_listas();
    const QString id = fdmfact->id_rutero.trimmed();
    nuevo_ = id.isEmpty() || id == QLatin1String("0");
    if (!nuevo_) {
        existente(id.toInt());
        return;
    }
    CBConfirmado->hide();
    CBCerrado->hide();
    agregar = true;
    CRutero->setParam(C("ID"), 0);
    CRutero->open();
    if (CRutero->isEmpty()) {
        nuevo_rutero();
        return;
    }
    switch (kit::dialogs::abortRetry(
        L("Se encontró un rutero previo que no está correctamente registrado. Desea Eliminar o Recuperar?"), this)) {
    // The leftover moves away from id 0 first; reopening then finds no row, so the new sheet
    // starts on an empty dataset.
    case kit::dialogs::Answer::Abort:
        al_abortar();
        CRutero->close();
        CRutero->open();
        nuevo_rutero();
        break;
    default: {
        // Retry: the user completes it. It takes its id now (its rows follow in the
        // database), so the save writes only what the user changes.
        fdmfact->SCambieidrut->execProc();
        const int id = int(fdmfact->SCambieidrut->param(C("ID")).toInt());
        fdm->Velmora.exec(C("update rutero set rute_id = ? where rute_id = 0"), {id});
        CRutero->close();
        // The row is no longer under id 0, so the dataset has to be read again by its new id
        // before it is edited.
        CRutero->setParam(C("ID"), id);
        CRutero->open();
        // Numbering goes on from the highest stored item, so lines added to the recovered sheet do
        // not repeat one.
        contador = int(fdm->Velmora.scalar(C("select max(rutd_item) from rutero_detalle where rute_id = ?"), {id}).toInt());
        CRutero->edit();
        break;
    }
    }
}

// Opens a stored sheet and narrows the window to what its state allows. Prefix, number, date and
// vehicle are fixed once a sheet is stored. An open sheet can be edited and saved, a confirmed one
// gets the print buttons and a read-only grid, and an annulled one shows its reason and stays out
// of edit.
void Tfruteros::existente(int id) {
    agregar = ajuste_rutero("PERMITIR AGREGAR FACTURAS DESPUES DE GRABAR POR PRIMERA VEZ EL RUTERO") ==
              QLatin1String("SI");
    if (!agregar) DBGridEh1->setReadOnly(true);
    CRutero->setParam(C("ID"), id);
    CRutero->open();
    if (CRutero->isEmpty()) {
        kit::dialogs::information(L("No se encontró el rutero a consultar"), this);
        // Closing is put off to the next turn of the event loop because the window is still in the
        // middle of opening here. The abort then skips the remaining steps, which need a row.
        QTimer::singleShot(0, this, &kit::Window::closeWindow);
        throw ds::Abort();
    }
    LRegistro->setText(consulta::linea_registro(kTipo, id, true));
    contador = int(fdm->Velmora.scalar(C("select max(rutd_item) from rutero_detalle where rute_id = ?"), {id}).toInt());
    SBBuscar->hide();
    const bool confirmado = CRutero->field(C("RUTE_CONFIMADO")).asString() == QLatin1String("S");
    BGrabar->setVisible(!confirmado);
    BImprimir->setVisible(confirmado);
    BAseguradora->setVisible(confirmado);
    if (confirmado) DBGridEh1->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{LoPre, numero, Fecha, Vehiculo}) w->setEnabled(false);
    SBVehiculo->hide();
    // The helpers' names are not fields of the sheet, unlike the driver's, so they are looked up
    // again each time a stored sheet is opened.
    NomAux1->setText(fdmter->nom_tercero(CRutero->field(C("RUTE_AUXILIAR1")).asString()));
    NomAux2->setText(fdmter->nom_tercero(CRutero->field(C("RUTE_AUXILIAR2")).asString()));
    if (CRutero->field(C("RUTE_ANULADO")).asString() == QLatin1String("S")) {
        fc_->setReadOnly(true);
        for (QWidget* w : std::initializer_list<QWidget*>{LoRuta, LoZona, LoCanal, Conductor, Auxiliar1, Auxiliar2,
                                                         LoAsegura, Hora, CBConfirmado, CBCerrado, BTraer})
            w->setEnabled(false);
        DBGridEh1->setReadOnly(true);
        // Whatever the setting allowed above, an annulled sheet takes no more lines; beforeInsert
        // refuses them from here on.
        agregar = false;
        BGrabar->hide();
        LRazon->setText(fdm->razon_anulacion(kTipo, id));
        PAnulado->show();
        return;
    }
    CRutero->edit();
}

// Starts an empty sheet with its defaults. It carries id 0, the same one inicie looks for after an
// interrupted capture, and the item counter goes back to 0 so the first line becomes item 1.
void Tfruteros::nuevo_rutero() {
    if (CRutero->isEditing()) CRutero->cancel();
    kit::FormsHeld una_vez(*CRutero);
    CRutero->append();
    contador = 0;
    CRutero->field(C("RUTE_ID")) = 0;
    CRutero->field(C("RUTE_FECHA")) = QDate::currentDate();
    for (const char* c : {"RUTE_ANULADO", "RUTE_TRANSMIT", "NUMOK", "RUTE_CONFIMADO"}) CRutero->field(C(c)) = C("N");
    CRutero->field(C("RUTE_USUARIO")) = fdm->usuario;
    CRutero->field(C("RUTE_GASTOS")) = 0;
    // With a single prefix, or none, there is nothing to choose, so the box is disabled.
    LoPre->setEnabled(CPrefijo->recordCount() > 1);
    // Comes from the list's current row, which lets a caller choose the prefix by positioning
    // CPrefijo beforehand. Writing it sets off prefijo_cambiado, which proposes the number.
    if (!CPrefijo->isEmpty()) CRutero->field(C("PREF_PRE")) = CPrefijo->field(C("PREF_PRE")).asString();
    LCapacidad->clear();
    NomAux1->clear();
    NomAux2->clear();
}

// ---- header rules

void Tfruteros::prefijo_cambiado(ds::Field& f) {
    const QString prefijo = f.asString();
    if (prefijo.isEmpty()) return;
    fb::Statement st(fdm->Velmora, C("select pref_actual, pref_auto from prefijos where tido_cod = ? and pref_pre = ?"));
    st.bind(0, kTipo);
    st.bind(1, prefijo);
    st.execute();
    if (!st.next()) return;
    CRutero->field(C("RUTE_NUMERO")) = st.value(0).toString();
    numero->setReadOnly(st.value(1).toString() == QLatin1String("S"));
    DBGridEh1->setExportFileName(C("Rutero") + prefijo + st.value(0).toString());
}

// Brings in the vehicle's usual driver and shows its capacity. The old capacity is wiped first, so
// neither an empty nor an unknown code leaves the figure of the previous vehicle on view. An
// unknown code is cleared after the message; should that call this handler again, it ends at the
// empty code.
void Tfruteros::vehiculo_cambiado(ds::Field& f) {
    const QString codigo = f.asString().trimmed();
    LCapacidad->clear();
    if (codigo.isEmpty()) return;
    fb::Statement st(fdm->Velmora, C("select vehi_conductor, vehi_capacidad from vehiculos where vehi_cod = ?"));
    st.bind(0, codigo);
    st.execute();
    if (!st.next()) {
        kit::dialogs::information(L("No se encontró el vehículo indicado."), this);
        f.clear();
        return;
    }
    if (!st.value(0).isNull() && !st.value(0).toString().isEmpty()) {
        CRutero->field(C("RUTE_CONDUCTOR")) = st.value(0).toString();
        LCapacidad->setText(C("Capacidad: ") + st.value(1).toString());
    }
}

// Shows the helper's name beside the code. The name box is cleared before the lookup so that it
// cannot show the previous person, and a code without a name is reported and removed.
void Tfruteros::auxiliar_cambiado(ds::Field& f, QLineEdit* nombre) {
    const QString codigo = f.asString().trimmed();
    nombre->clear();
    if (codigo.isEmpty()) return;
    nombre->setText(fdmter->nom_tercero(codigo));
    if (nombre->text().isEmpty()) {
        kit::dialogs::information(L("No se encontró el tercero."), this);
        f.clear();
    }
}

// ---- lines

bool Tfruteros::hay_linea(const QString& prefijo, const QString& numero, int salvo_fila) const {
    const int p = CRuterodet->field(C("RUTD_PREF")).index();
    const int n = CRuterodet->field(C("RUTD_NUMERO")).index();
    for (int fila = 0; fila < CRuterodet->rowCount(); ++fila) {
        if (fila == salvo_fila) continue;
        if (CRuterodet->value(fila, p).toString() == prefijo && CRuterodet->value(fila, n).toString() == numero)
            return true;
    }
    return false;
}

// Turns a typed prefix and number into a complete invoice line. The number is completed, checked
// against the other lines, looked up, and checked again by invoice id before the customer's data
// are copied. The prefix must already be in the line, otherwise the method stops after completing
// the number.
void Tfruteros::numero_cambiado(ds::Field& f) {
    // Writing the completed number back into the field sets off this same handler. The flag ends
    // that inner call at once, and the rollback object restores it on each way out, exceptions
    // included.
    if (en_numero_) return;
    QScopedValueRollback<bool> una_vez(en_numero_, true);
    QString numero = f.asString().trimmed();
    if (numero.isEmpty()) return;
    // Numbers under six characters are completed first, so the duplicate check and the lookup both
    // see the full form: 123 is completed, 123456 is used as typed.
    if (numero.size() < 6) {
        numero = Tfdm::complete_numero(numero);
        f = numero;
    }
    const QString prefijo = CRuterodet->field(C("RUTD_PREF")).asString();
    if (prefijo.isEmpty()) return;
    // Another line than the one being typed.
    if (hay_linea(prefijo, numero, CRuterodet->recNo())) {
        kit::dialogs::information(L("La Factura ya existe en este rutero."), this);
        // The line being typed is dropped and the cursor goes to the one that already holds the
        // invoice.
        CRuterodet->cancel();
        CRuterodet->locate(C("RUTD_PREF;RUTD_NUMERO"), std::vector<fb::Value>{prefijo, numero});
        return;
    }
    const Factura fac = busque_factura(prefijo, numero);
    if (fac.id == 0) {
        kit::dialogs::information(L("No se encontró la factura."), this);
        // With prefix, number and id all cleared, the line has no invoice, so beforePost will not
        // let it through.
        CRuterodet->field(C("RUTD_PREF")).clear();
        f.clear();
        CRuterodet->field(C("RUTD_FACTID")).clear();
        return;
    }
    // The same invoice typed with other zeros is the same invoice.
    const int col_id = CRuterodet->field(C("RUTD_FACTID")).index();
    for (int fila = 0; fila < CRuterodet->rowCount(); ++fila) {
        if (fila == CRuterodet->recNo() || CRuterodet->value(fila, col_id).toInt() != fac.id) continue;
        kit::dialogs::information(L("La Factura ya existe en este rutero."), this);
        CRuterodet->cancel();
        CRuterodet->locate(C("RUTD_FACTID"), fb::Value(fac.id));
        return;
    }
    // Forgets the subzone and weight kept for this invoice so that calcule reads them afresh. This
    // comes before the id is written because that change can already cause a recalculation.
    calculados_.remove(fac.id);
    CRuterodet->field(C("RUTD_FACTID")) = fac.id;
    CRuterodet->field(C("RUTD_NIT")) = fac.cliente;
    CRuterodet->field(C("RUTD_NOMCLI")) = fac.nombre;
    CRuterodet->field(C("RUTD_VALOR")) = fac.monto;
    CRuterodet->field(C("RUTD_CAJAS")) = fac.cajas;
    // The seller arrives as text: an empty one has to become null, since converting it to a number
    // would store seller 0.
    CRuterodet->field(C("RUTD_VEND")) = fac.vendedor.isEmpty() ? fb::Value() : fb::Value(fac.vendedor.toInt());
    CRuterodet->field(C("RUTD_ZONA")) = fac.zona;
    CRuterodet->field(C("RUTD_CONTACTO")) = fac.contacto;
}

// Fills in the subzone and the weight of a line. The dataset may ask for them many times, so the
// answers are kept per invoice id: three recalculations of the same invoice cost two queries
// instead of six. A line without an invoice is left blank.
void Tfruteros::calcule(ds::ClientDataset& d) {
    const int id = int(d.field(C("RUTD_FACTID")).asInt());
    if (id == 0) return;
    auto it = calculados_.find(id);
    if (it == calculados_.end()) {
        // The subzone belongs to the customer's branch, not to the invoice, so it is reached
        // through the tax id and the branch code; the invoice's branch is cast to text to match
        // clcu_cod.
        const QString subzona =
            fdm->Velmora
                .scalar(C("select c.subz_cod from cliente_sucursales c, facturas f where f.terc_nit = c.terc_nit "
                          "and cast(f.fact_sucursal as varchar(10)) = c.clcu_cod and f.fact_id = ?"),
                        {id})
                .toString();
        const fb::Value peso = fdm->Velmora.scalar(C("select cast(peso as numeric(15,2)) from peso_factura(?)"), {id});
        it = calculados_.insert(id, {subzona, peso});
    }
    d.field(C("SUBZONA")) = it->first;
    d.field(C("PESO")) = it->second;
}

// Leaves no line in edit: one that has its invoice is posted, an unfinished one is dropped. It
// runs before lines are added, pasted or validated, so that those steps do not trip over a
// half-typed row.
void Tfruteros::asiente_o_descarte() {
    if (!CRuterodet->isEditing()) return;
    if (CRuterodet->field(C("RUTD_FACTID")).asInt() != 0) CRuterodet->tryPost();
    else CRuterodet->cancel();
}

// Adds one invoice by its id. Writing the number into the line sets off numero_cambiado, which
// completes it just as if it had been typed, checks included. The closing call posts the finished
// line, or drops it when no invoice came through.
void Tfruteros::agregue_factura(int id_factura) {
    asiente_o_descarte();
    CRuterodet->append();   // refused (a message) when lines may not be added
    // The duplicate rule may cancel the line (and tell the user).
    fdm->numero_documento(31, id_factura, CRuterodet->field(C("RUTD_NUMERO")), CRuterodet->field(C("RUTD_PREF")));
    asiente_o_descarte();
}

// Removes the lines from the last to the first, after cancelling the one in edit so it is not
// posted on the way. The counter starts over, so the next line is item 1 again.
void Tfruteros::borre_lineas() {
    if (CRuterodet->isEditing()) CRuterodet->cancel();
    while (!CRuterodet->isEmpty()) {
        CRuterodet->last();
        CRuterodet->remove();
    }
    contador = 0;
    DBGridEh1->clearFooters();
}

// Passes the sheet's date and route to the picker and acts on its result code: 1 brings a batch of
// invoices through a consolidation run, 2 a single one by prefix and number, and the picker's exit
// code 3 changes nothing. Without a route it passes "0".
void Tfruteros::facturas_rutero() {
    if (!CRutero->isActive()) return;
    fdm->fecha_documento = Tfdm::fecha_texto(CRutero->field(C("RUTE_FECHA")).asDate());
    const QString ruta = CRutero->field(C("RUTE_RUTA")).asString();
    fdmfact->ruta_elegida = ruta.isEmpty() ? C("0") : ruta;
    const int r = ventanas::abra_modal(C("Tffactrutero"), this);
    if (r == 1) {
        // Reads the run's id and resets it in one step, so a later use of the picker cannot find
        // an old run.
        const int run = std::exchange(fdm->id_consolidacion, 0);
        ds::ClientDataset* cons = fdm->CConsolide;
        cons->close();
        cons->setParam(C("ID"), run);
        cons->open();
        std::vector<int> ids;
        // The ids are copied out before anything else happens: the run's rows are deleted next,
        // and adding lines starts queries of its own.
        for (cons->first(); !cons->eof(); cons->next()) ids.push_back(int(cons->field(C("CEFA_IDORI")).asInt()));
        cons->close();
        // The run has been read: its rows go.
        fdm->Velmora.exec(C("delete from consolide_faltantes where cefa_id = ?"), {run});
        if (ids.empty()) return;
        asiente_o_descarte();
        if (!CRuterodet->isEmpty() &&
            kit::dialogs::askDestructive(L("Perderá las facturas previamente digitadas, Continuar?"), this))
            borre_lineas();
        for (int id : ids) agregue_factura(id);
        CRuterodet->last();
    } else if (r == 2) {
        const QString prefijo = kit::take(fdm->prefijo_doc);
        const QString numero = kit::take(fdm->numero_doc);
        if (hay_linea(prefijo, numero, -1)) {
            kit::dialogs::information(L("La factura ya existe en este rutero."), this);
            return;
        }
        // A line already being typed receives the chosen invoice; a new one is appended only when
        // there is none in edit.
        if (!CRuterodet->isEditing()) CRuterodet->append();
        // The prefix has to go in before the number, because the number's handler looks the
        // invoice up by both and stops when the prefix is empty.
        CRuterodet->field(C("RUTD_PREF")) = prefijo;
        CRuterodet->field(C("RUTD_NUMERO")) = numero;
    }
}

// In route mode this opens the picker, unless the sheet is confirmed. In district mode it asks
// before replacing existing lines and then loads the invoices of the zone, channel and date at
// once.
void Tfruteros::traer_facturas() {
    Hora->setFocus();
    if (CRuterodet->isEditing()) CRuterodet->cancel();
    if (!por_distrito) {
        if (CRutero->field(C("RUTE_CONFIMADO")).asString() != QLatin1String("S")) facturas_rutero();
        return;
    }
    if (!CRuterodet->isEmpty()) {
        if (!kit::dialogs::askDestructive(kPerdera, this)) return;
        borre_lineas();
    }
    DBGridEh1->clearFooters();
    const QString zona = CRutero->field(C("RUTE_ZONA")).asString();
    const ds::Field& canal = CRutero->field(C("RUTE_CANAL"));
    // The channel is tested for null and not for zero, so a channel 0 counts as given.
    if (zona.isEmpty() || canal.isNull()) {
        kit::dialogs::information(L("Debe indicar la ruta/zona y canal a traer."), this);
        return;
    }
    std::vector<int> ids;
    fb::Statement st(fdm->Velmora, C("select id from facturas_distrito(?, ?, ?)"));
    st.bind(0, zona);
    st.bind(1, canal.value());
    st.bind(2, CRutero->field(C("RUTE_FECHA")).value());
    st.execute();
    while (st.next()) ids.push_back(int(st.value(0).toInt()));
    // Starts once the whole result has been read, since each invoice added runs its own lookups.
    for (int id : ids) agregue_factura(id);
}

// ---- saving and printing

bool Tfruteros::valide_rutero() {
    asiente_o_descarte();
    if (CRuterodet->isEmpty()) {
        kit::dialogs::information(L("Debe incluir al menos una factura en el rutero."), this);
        return false;
    }
    if (!CRutero->isEditing()) CRutero->edit();
    bool bien = true;
    // Reports each missing field but moves the focus only for the first, while bien is still true.
    // With vehicle and driver both empty the user gets two messages and ends up in the vehicle
    // box.
    auto exija = [&](bool cumple, const char* mensaje, QWidget* foco) {
        if (cumple) return;
        kit::dialogs::information(L(mensaje), this);
        if (bien && foco) foco->setFocus();
        bien = false;
    };
    auto lleno = [this](const char* c) { return !CRutero->field(C(c)).asString().trimmed().isEmpty(); };
    exija(lleno("PREF_PRE"), "Debe indicar el prefijo del documento.", LoPre);
    exija(lleno("RUTE_NUMERO"), "Debe indicar el número del documento.", numero);
    exija(lleno("RUTE_VEHICULO"), "Debe indicar el Vehículo.", Vehiculo);
    exija(lleno("RUTE_CONDUCTOR"), "Debe indicar el conductor.", Conductor);
    exija(!CRutero->field(C("RUTE_FECHA")).isNull(), "Debe indicar la fecha del documento.", Fecha);
    if (!por_distrito) exija(lleno("RUTE_RUTA"), "Debe indicar la ruta del documento.", LoRuta);
    else exija(lleno("RUTE_ZONA"), "Debe indicar el distrito del rutero.", LoZona);
    return bien;
}

// Prints the saved sheet and then either closes, for a stored one, or makes the window ready for
// the next. Prefix and id are read at the start because the dataset is closed further down.
void Tfruteros::tras_grabar_rutero() {
    const QString prefijo = CRutero->field(C("PREF_PRE")).asString();
    fdmfact->id_rutero_impr = CRutero->field(C("RUTE_ID")).asString();
    fdmfact->rutero_valorizado = false;
    ventanas::abra(C("Tfimprutero"));
    if (!nuevo_) {
        closeWindow();
        return;
    }
    CRutero->close();
    CRutero->setParam(C("ID"), -1);   // a new sheet only: no stored row is read
    CRutero->open();
    // The prefixes are loaded again after the save and the list is put back on the prefix just
    // used, so nuevo_rutero picks that one and not the first of the list.
    abra_prefijos(false);
    CPrefijo->locate(C("PREF_PRE"), fb::Value(prefijo));
    nuevo_rutero();
    CRutero->field(C("PREF_PRE")) = prefijo;
    // Called outright because nuevo_rutero has normally set this same prefix already; the number
    // is proposed even if the assignment above changes nothing.
    prefijo_cambiado(CRutero->field(C("PREF_PRE")));
    numero->setFocus();
}

// Hands the sheet and the kind of print to the print window through fdmfact, so both values must
// be set before it opens. The insurer's button passes true, the plain print false.
void Tfruteros::imprima(bool valorizado) {
    fdmfact->id_rutero_impr = CRutero->field(C("RUTE_ID")).asString();
    fdmfact->rutero_valorizado = valorizado;
    ventanas::abra(C("Tfimprutero"));
    closeWindow();
}

// Tells whether closing would lose invoices: a line in edit that already has its invoice, or
// posted lines not yet saved. A line without an invoice does not count, since it would be dropped
// anyway.
bool Tfruteros::cambios_pendientes() const {
    if (!CRutero->isActive()) return false;
    if (CRuterodet->isEditing() && CRuterodet->field(C("RUTD_FACTID")).asInt() != 0) return true;
    // The header stays in edit while the window is open: its typing alone asks nothing.
    return CRuterodet->changeCount() > 0;
}

// ---- activation hand-offs

void Tfruteros::busque_tercero(char parte) {
    parte_ = parte;
    ventanas::abra(parte == 'C' ? C("Tfbusconductor") : C("Tfterceros"));
}

// Collects what the search windows left behind, each value being cleared as it is read so that the
// next activation does not apply it twice. Writing the codes sets off the same handlers as typing
// them.
void Tfruteros::activacion_rutero() {
    if (!fdmter->vehiculo_elegido.isEmpty()) {
        const QString v = kit::take(fdmter->vehiculo_elegido);
        // The vehicle search leaves a third-party code too. It has to go before the next block,
        // which would otherwise write it as a helper or driver.
        fdmter->nit_elegido.clear();
        if (!CRutero->isEditing()) CRutero->edit();
        CRutero->field(C("RUTE_VEHICULO")) = v;
    }
    if (!fdmter->nit_elegido.isEmpty()) {
        const QString nit = kit::take(fdmter->nit_elegido);
        fdmter->busqueda_tercero.clear();
        if (!CRutero->isEditing()) CRutero->edit();
        const char* campo = parte_ == 'A' ? "RUTE_AUXILIAR1" : parte_ == 'B' ? "RUTE_AUXILIAR2" : "RUTE_CONDUCTOR";
        CRutero->field(C(campo)) = nit;
    }
    if (!fdmfact->id_devolucion_venta.isEmpty()) {
        const QString dev = kit::take(fdmfact->id_devolucion_venta);
        // The credit note belongs to the current line, so it is recorded only when there is one,
        // posted or being typed.
        if (!CRuterodet->isEmpty() || CRuterodet->isEditing()) {
            if (!CRuterodet->isEditing()) CRuterodet->edit();
            CRuterodet->field(C("RUTD_DEVID")) = dev.toInt();
        }
    }
}

// ==================================================================== invoice picker

Tffactrutero::Tffactrutero(QWidget* parent) : TMarco(parent, C("Ffactrutero"), C("Facturas por rutero")) {
    criterios = datos(C("criterios"), {});
    criterios->addField(C("DESDE"), ds::FieldType::Date);
    criterios->addField(C("HASTA"), ds::FieldType::Date);
    CFacturas = datos(C("CFacturas"), C("select * from facturas_rutero(:DESDE, :HASTA, :RUTA, :AGENCIA) order by id"));
    kit::Form* f = formulario(criterios);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(C("Desde:"), this));
    fila->addWidget(f->date(C("DESDE"), {}, C("Desde")));
    fila->addWidget(new QLabel(C("Hasta:"), this));
    fila->addWidget(f->date(C("HASTA"), {}, C("Hasta")));
    CBFiltros = new QCheckBox(C("Habilitar filtros"), this);
    CBFiltros->setObjectName(C("CBFiltros"));
    fila->addWidget(CBFiltros);
    fila->addStretch(1);
    cuerpo()->addLayout(fila);
    DBGridEh1 = rejilla(CFacturas, C("DBGridEh1"), C("Facturas"));
    DBGridEh1->addColumn(C("PREF"), C("Pref."), 40);
    DBGridEh1->addColumn(C("NUMERO"), L("Número"), 65);
    DBGridEh1->addColumn(C("FECHA"), C("Fecha"), 70);
    DBGridEh1->addColumn(C("NOMBRE"), C("Nombre"), 150);
    DBGridEh1->addColumn(C("SUCURSAL"), C("Sucursal"), 50);
    DBGridEh1->addColumn(C("DIR"), L("Dirección"), 120);
    DBGridEh1->addColumn(C("NOMVEND"), C("Vendedor"), 90);
    DBGridEh1->addColumn(C("NOMZONA"), C("Distrito"), 80);
    DBGridEh1->addColumn(C("NOMSUBZONA"), C("Zona"), 80);
    DBGridEh1->addColumn(C("MONTO"), C("Monto"), 70).setFooter(kit::FooterKind::Sum, C("#,###.00"));
    DBGridEh1->addColumn(C("CAJAS"), C("Cajas"), 50).setFooter(kit::FooterKind::Sum, C("#,###.00"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setMultiSelect(true);
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    boton(C("F4: Consolidar"), C("BConsolidar"), [this] { acciones([this] { consolide(); }); }, Qt::Key_F4);
    boton(C("Enter: Selecciona"), C("BSelecciona"), [this] { acciones([this] { seleccione(); }); });
    // 3 is neither of the codes the caller acts on, so leaving this way changes nothing in the
    // sheet.
    boton(C("Esc: Salir"), C("BSalir"), [this] { done(3); });
    bindKey(Qt::Key_Escape, [this] { done(3); });
    doble_clic(DBGridEh1, [this](int) {
        // While the filter row is open a double click does not choose an invoice; keyPreview keeps
        // the same rule for Enter.
        if (!DBGridEh1->filterRowVisible()) acciones([this] { seleccione(); });
        return true;
    });
    ruta = kit::take(fdmfact->ruta_elegida);
    if (ruta.isEmpty()) ruta = C("0");
    const QDate desde = Tfdm::texto_fecha(fdm->fecha_documento);
    bool ok = false;
    // A setting that is not a number leaves ok false, and the range then covers the sheet's date
    // alone.
    const int dias = ajuste_rutero("NUMERO DE DIAS PARA LLAMAR FACTURAS AL RUTERO").trimmed().toInt(&ok);
    abra({}, {}, [this, desde, dias, ok] {
        if (!criterios->isActive()) criterios->createDataSet();
        criterios->append();
        criterios->field(C("DESDE")) = desde;
        // The range runs forward from the sheet's date: with the 10th and a setting of 5 it ends
        // on the 15th. Without a valid date the upper end is left empty too.
        criterios->field(C("HASTA")) = desde.isValid() ? desde.addDays(ok ? dias : 0) : QDate();
        criterios->post();
        // Attached after the starting dates are in place, so filling them in does not run the
        // query for each; the call below runs it once for both.
        criterios->field(C("DESDE")).onChange = [this](ds::Field&) { liste(); };
        criterios->field(C("HASTA")).onChange = [this](ds::Field&) { liste(); };
        liste();
    });
    setFixedPlacement({750, 350});
    connect(this, &kit::Window::activated, this, [this] { DBGridEh1->setFocus(); });
}

// Runs the search again with the present dates, route and branch. The dataset is closed first
// because new parameter values take effect when it is reopened. A route of "0" goes in as 0.
void Tffactrutero::liste() {
    CFacturas->close();
    CFacturas->setParam(C("DESDE"), criterios->field(C("DESDE")).value());
    CFacturas->setParam(C("HASTA"), criterios->field(C("HASTA")).value());
    CFacturas->setParam(C("RUTA"), ruta.toInt());
    CFacturas->setParam(C("AGENCIA"), fdm->sucursal);
    CFacturas->open();
}

// Leaves the current invoice's prefix and number in fdm and ends with 2, the code on which
// facturas_rutero reads them. On an empty list the picker stays open.
void Tffactrutero::seleccione() {
    if (CFacturas->isEmpty()) return;
    fdm->prefijo_doc = CFacturas->field(C("PREF")).asString();
    fdm->numero_doc = CFacturas->field(C("NUMERO")).asString();
    done(2);
}

// Sends several invoices back as a run of rows in the database. The marked rows are used, or the
// current one when none is marked; with three marked, the items are numbered 0, 1 and 2. Each row
// carries the invoice's id as its origin, which is what facturas_rutero reads back.
void Tffactrutero::consolide() {
    std::vector<int> filas = DBGridEh1->markedRows();
    if (filas.empty() && !CFacturas->isEmpty()) filas.push_back(CFacturas->recNo());
    if (filas.empty()) return;
    fdm->IdConsolide->execProc();
    const int id = int(fdm->IdConsolide->param(C("ID")).toInt());
    ds::ClientDataset& cons = *fdm->CConsolide;
    cons.close();
    cons.setParam(C("ID"), id);
    cons.open();
    const int col_id = CFacturas->field(C("ID")).index();
    int item = 0;
    for (int fila : filas) {
        cons.append();
        cons.field(C("CEFA_ID")) = id;
        cons.field(C("CEFA_ITEM")) = item++;
        cons.field(C("CEFA_IDORI")) = CFacturas->value(fila, col_id);
        cons.field(C("CEFA_TIPODES")) = kTipo;
        cons.field(C("CEFA_TIPOORI")) = 31;
        cons.post();
    }
    // No failed row is tolerated: a refusal discards the pending rows and leaves the picker open,
    // with no run id handed over.
    if (cons.applyUpdates(0) != 0) {
        cons.cancelUpdates();
        return;
    }
    cons.close();
    // Set only once the rows are stored, since the caller reads the run from the database as soon
    // as it gets the code 1.
    fdm->id_consolidacion = id;
    done(1);
}

// Catches a plain Enter before the grid uses it, and makes it choose the current invoice. With the
// filter row open the key is passed on, so it can serve the filter being typed.
bool Tffactrutero::keyPreview(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier &&
        !DBGridEh1->filterRowVisible()) {
        acciones([this] { seleccione(); });
        return true;
    }
    return false;
}
