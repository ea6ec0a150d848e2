/*
 * Settles a delivery route in one window: returns, payments, resales and other collections are
 * entered in four panels, and totals and commissions follow from them. Returns and payments hang
 * from the current invoice line, so their sums are copied onto that line before the totals read
 * them; resales and collections hang from the route and are summed directly. The member panel_
 * decides what F2 and Esc do. The flags en_numero_, en_linea_ and en_recibo_ keep field rules
 * quiet while code writes. Settings, layout and rules must be ready before abra() runs inicie(),
 * which loads the route.
 */
#include "field_sales/legruteros.h"

#include "field_sales/ruteros.h"
#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "sales/fdmcar.h"
#include "sales/fdmfact.h"
#include "shell/consulta_documento.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QLocale>
#include <QTimer>

VELMORA_REGISTRE_VENTANA(Tflegruteros)

namespace {

// The document type under which this window asks for the route's registration line and its
// annulment reason.
constexpr int kTipo = 37;
// Reads the bytes as Latin-1, so it suits plain ASCII texts only. In a UTF-8 literal each accented
// letter would become two characters, "Artículo" giving nine instead of eight; accented texts go
// through L() instead.
QString C(const char* s) { return QString::fromLatin1(s); }
// A date beyond any real movement, passed by saldo_factura() where a balance must not be cut off
// at a given day.
const QDate kSinFecha(9999, 12, 31);

using T = ds::FieldType;
using ruteros::defina;

// RUTE_ID and RUTD_ITEM tie a returned article to its invoice line and must match the master link
// set in the constructor. RTDV_ITEDV numbers the rows within that line.
void campos_devolucion(ds::ClientDataset* d) {
    defina(d, {{"RUTE_ID", T::Integer, 0},       {"RUTD_ITEM", T::Integer, 0},       {"RTDV_ITEDV", T::Integer, 0},
               {"RTDV_ARTIC", T::Text, 15},      {"RTDV_CODBAR", T::Text, 15},       {"RTDV_CANT", T::Decimal, 4},
               {"RTDV_UNIDAD", T::Text, 8},      {"RTDV_FACTOR", T::Decimal, 4},     {"RTDV_BODEGA", T::Text, 2},
               {"RTDV_LOTE", T::Text, 15},       {"RTDV_PRUNIT", T::Decimal, 2},     {"RTDV_DTOPORC", T::Decimal, 4},
               {"RTDV_DTOMONTO", T::Decimal, 2}, {"RTDV_IVAPORC", T::Decimal, 4},    {"RTDV_IVAMONTO", T::Decimal, 2},
               {"RTDV_CONSUMO", T::Decimal, 2},  {"RTDV_TOTAL", T::Decimal, 2},      {"RTDV_REFERENCIA", T::Text, 60},
               {"RTDV_DTO1", T::Decimal, 4},     {"RTDV_DTO2", T::Decimal, 4},       {"RTDV_DTO3", T::Decimal, 4},
               {"RTDV_MOTIVO", T::Integer, 0},   {"RTDV_DESC", T::Text, 60},         {"RTDV_ANULADO", T::Text, 1},
               {"RTDV_TRANSMIT", T::Text, 1}});
}
// Payments use the same two link fields as returns, RUTE_ID and RUTD_ITEM, with RTRC_ITERC as the
// number within the line.
void campos_recibo(ds::ClientDataset* d) {
    defina(d, {{"RUTE_ID", T::Integer, 0},      {"RUTD_ITEM", T::Integer, 0},       {"RTRC_ITERC", T::Integer, 0},
               {"RTRC_FORMAP", T::Integer, 0},  {"RTRC_BANCO", T::Text, 2},         {"RTRC_CUENTA", T::Text, 20},
               {"RTRC_NUMERO", T::Text, 20},    {"RTRC_FECHA", T::Date, 0},         {"RTRC_MONTO", T::Decimal, 2},
               {"RTRC_IVAMONTO", T::Decimal, 2}, {"RTRC_ANULADO", T::Text, 1},      {"RTRC_TRANSMIT", T::Text, 1}});
}
// A resale is linked to the route by RUTE_ID alone and not to an invoice line, which is why each
// row carries its own customer, branch, prefix, seller and point of sale.
void campos_refactura(ds::ClientDataset* d) {
    defina(d, {{"RUTE_ID", T::Integer, 0},       {"RUTE_ITEM", T::Integer, 0},     {"RUTF_ITEM", T::Integer, 0},
               {"RUTF_ARTIC", T::Text, 15},      {"RUTF_CODBAR", T::Text, 15},     {"RUTF_CANT", T::Decimal, 4},
               {"RUTF_UNIDAD", T::Text, 8},      {"RUTF_FACTOR", T::Decimal, 4},   {"RUTF_BODEGA", T::Text, 2},
               {"RUTF_LOTE", T::Text, 15},       {"RUTF_PRUNIT", T::Decimal, 2},   {"RUTF_DTOPORC", T::Decimal, 4},
               {"RUTF_DTOMONTO", T::Decimal, 2}, {"RUTF_IVAPORC", T::Decimal, 4},  {"RUTF_IVAMONTO", T::Decimal, 2},
               {"RUTF_CONSUMO", T::Decimal, 2},  {"RUTF_TOTAL", T::Decimal, 2},    {"RUTF_REFERENCIA", T::Text, 60},
               {"RUTF_DTO1", T::Decimal, 4},     {"RUTF_DTO2", T::Decimal, 4},     {"RUTF_DTO3", T::Decimal, 4},
               {"RUTF_DESC", T::Text, 60},       {"RUTF_ANULADO", T::Text, 1},     {"RUTF_TRANSMIT", T::Text, 1},
               {"RUTF_IDFACT", T::Integer, 0},   {"RUTF_NIT", T::Text, 20},        {"RUTF_VEND", T::Integer, 0},
               {"RUTF_PTVT", T::Integer, 0},     {"RUTF_PREF", T::Text, 4},        {"RUTF_SUCURSAL", T::Text, 10},
               {"RUTF_LIPR", T::Integer, 0},     {"RUTF_CANCELA", T::Text, 1}});
}
// Collections on invoices outside the route. They too hang from RUTE_ID alone, and RTOR_FACTID
// holds the invoice that factura_otros() found for the typed RTOR_NUMFAC.
void campos_otros(ds::ClientDataset* d) {
    defina(d, {{"RUTE_ID", T::Integer, 0},       {"RTOR_ITERC", T::Integer, 0},    {"RTOR_FACTID", T::Integer, 0},
               {"RTOR_FORMAP", T::Integer, 0},   {"RTOR_BANCO", T::Text, 2},       {"RTOR_CUENTA", T::Text, 20},
               {"RTOR_NUMERO", T::Text, 20},     {"RTOR_FECHA", T::Date, 0},       {"RTOR_MONTO", T::Decimal, 2},
               {"RTOR_IVAMONTO", T::Decimal, 2}, {"RTOR_ANULADO", T::Text, 1},     {"RTOR_TRANSMIT", T::Text, 1},
               {"RTOR_IDREC", T::Integer, 0},    {"RTOR_NUMFAC", T::Text, 12}});
}

// Null counts as zero here, so amounts can be added and compared without testing each field first.
Decimal dec(const ds::Field& f) { return f.isNull() ? Decimal() : f.asDecimal(); }

// The sum of a column over the rows of d (nullopt when no row holds a value; with
// `sin_ceros`, zeros count as no value).
std::optional<Decimal> suma(const ds::ClientDataset* d, const char* campo, bool sin_ceros = false) {
    // The result stays empty until a first value is found, which lets a caller tell "nothing
    // entered" from a sum of zero. Values 5, null and 7 give 12; a single 0 gives 0, or nothing
    // with `sin_ceros`. Rows are read by index, so the cursor of d does not move and no scroll
    // rule fires.
    std::optional<Decimal> s;
    const int c = d->field(C(campo)).index();
    for (int i = 0; i < d->rowCount(); ++i) {
        const fb::Value v = d->value(i, c);
        if (v.isNull()) continue;
        const Decimal x = v.toDecimal();
        if (sin_ceros && x == Decimal()) continue;
        s = s.value_or(Decimal()) + x;
    }
    return s;
}

// For display only: 1234567.5 becomes "1,234,567.50". The conversion to double happens here and
// never flows back into the Decimal totals.
QString dinero(Decimal d) { return QLocale(QLocale::English).toString(d.toDouble(), 'f', 2); }

} // namespace

// ==================================================================== construction

Tflegruteros::Tflegruteros(QWidget* parent) : TMarcoCaptura(parent, C("Flegruteros"), L("Legalización Rutero")) {
    tipo = kTipo;
    campo_id = C("RUTE_ID");
    campo_prefijo = C("PREF_PRE");
    campo_numero = C("RUTE_NUMERO");
    procedimiento_id = C("CAMBIE_ID_RUTERO");
    pregunta_captura = false;
    editar_tras_fallo = true;
    maestro = CRutero = datos(C("CRutero"), fdmfact->TRutero->commandText());
    lineas = CRuterodet = datos(C("CRuterodet"), fdmfact->TRuterodet->commandText());
    // The links decide how far each set reaches. CRuterodet, CRefactura and COtros show the rows
    // of the whole route, CDevolucion and CRecibo only those of the current invoice line. Code
    // that needs the returns of every line therefore has to walk CRuterodet, as BotCalClick()
    // does.
    CRuterodet->setMaster(CRutero, C("RUTE_ID"));
    CDevolucion = datos(C("CDevolucion"), fdmfact->TRuetrodev->commandText());
    CDevolucion->setMaster(CRuterodet, C("RUTE_ID;RUTD_ITEM"));
    CRecibo = datos(C("CRecibo"), fdmfact->TRuterordc->commandText());
    CRecibo->setMaster(CRuterodet, C("RUTE_ID;RUTD_ITEM"));
    CRefactura = datos(C("CRefactura"), fdmfact->TRuterorefact->commandText());
    CRefactura->setMaster(CRutero, C("RUTE_ID"));
    COtros = datos(C("COtros"), fdmfact->TRuteroOtrordc->commandText());
    COtros->setMaster(CRutero, C("RUTE_ID"));
    // The route owns its lines, resales and collections, and a line owns its returns and payments,
    // so deleting a parent has to take its children along.
    CRutero->setCascadeDeletes(true);
    CRuterodet->setCascadeDeletes(true);
    // The fields must be defined before reglas() and reglas_paneles(), which look them up by name
    // to attach their change rules.
    ruteros::campos_rutero(CRutero);
    ruteros::campos_lineas(CRuterodet);
    ruteros::bloquee_al_grabar(*CRutero, true);
    campos_devolucion(CDevolucion);
    campos_recibo(CRecibo);
    campos_refactura(CRefactura);
    campos_otros(COtros);

    // Sets created with an empty command get their SQL in abra_listas(), because it depends on the
    // branch, the user and some settings.
    CPrefFact = datos(C("CPrefFact"), {});
    CPrefRdc = datos(C("CPrefRdc"), {});
    CPrefDev = datos(C("CPrefDev"), {});
    CCajas = datos(C("CCajas"), {});
    CZonas = datos(C("CZonas"), {});
    CRutas = datos(C("CRutas"), C("SELECT RUTA_ID, RUTA_NOM FROM RUTAS_ENTREGA ORDER BY RUTA_ID"));
    CMotivos = datos(C("CMotivos"), C("SELECT * FROM MOTIVO_DEVOLUCION"));
    CFormas = datos(C("CFormas"), C("SELECT * FROM FORMAS_PAGO ORDER BY FOPA_ID"));
    CBodegas = datos(C("CBodegas"), C("SELECT * FROM BODEGA ORDER BY BODE_NOM"));
    CPuntos = datos(C("CPuntos"), {});
    CVendedores = datos(C("CVendedores"), {});
    // The settings come first because disene() already reads two of them while building:
    // por_distrito_ picks the district or route box and preguntar_comision_ shows or hides the
    // commission block.
    lea_ajustes();
    disene();
    disene_paneles();
    reglas();
    reglas_paneles();
    // Loading is left to the last step. inicie() writes header fields, and by then their rules,
    // labels and grids have to exist.
    abra({}, {}, [this] { inicie(); });
}

QString Tflegruteros::ajuste(const char* categoria, const char* propiedad) const {
    // Trimming matters because the callers compare the answer exactly, as with "SI" or "PROHIBIR";
    // a trailing blank would otherwise read as another value.
    return fdm->configuracion(C("FACTURACION"), C(categoria), L(propiedad)).trimmed();
}

void Tflegruteros::lea_ajustes() {
    // Yes/no settings are on only when they read exactly "SI"; a missing or different text means
    // off. The numeric ones go through toInt(), so a text that is not a number gives 0.
    // calcule_devolucion() calls this again before each calculation, while the parts of the layout
    // chosen in disene() stay as they were built.
    validar_hora_ = ajuste("RUTERO", "VALIDAR HORA DE LEGALIZACION DE LA ZONA") == QLatin1String("SI");
    maximo_minutos_ =
        ajuste("RUTERO", "MAXIMO NUMERO DE MINUTOS DE ESPERA PARA LEGALIZAR RUTERO SEGUN HORARIO ASIGNADO").toInt();
    preguntar_comision_ = ajuste("RUTERO", "PREGUNTAR PORCENTAJE DE COMISION EN RUTERO") == QLatin1String("SI");
    por_distrito_ = ajuste("RUTERO", "TRAER AUTOMATICAMENTE FACTURAS DEL DISTRITO ASIGNADO") == QLatin1String("SI");
    accion_vencida_ = ajuste("FACTURAS", "ACCION A TOMAR SI EL CLIENTE TIENE CARTERA VENCIDA");
    consumo_en_base_ = ajuste("ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA") ==
                       QLatin1String("SI");
    redondear_ = ajuste("DOCUMENTOS", "REDONDEAR SUBTOTAL E IVA POR ITEM") == QLatin1String("SI");
    potencia_ = ajuste("DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES").toInt();
}

liquidacion::ReglaLinea Tflegruteros::regla(bool iva_incluido) const {
    // Combines the rounding and consumption settings read by lea_ajustes() with the one choice
    // that varies by document, whether prices include tax. Returns and resales both build their
    // rule here, so they are liquidated alike.
    liquidacion::ReglaLinea r;
    r.iva_incluido = iva_incluido;
    r.redondear = redondear_;
    r.consumo_en_base = consumo_en_base_;
    r.potencia = potencia_;
    return r;
}

void Tflegruteros::disene() {
    kit::Form* fc = fc_ = formulario(CRutero);
    auto* cab = new QGridLayout;
    auto etiqueta = [this](const QString& t) { return new QLabel(t, this); };
    auto* numero = fc->text(C("RUTE_NUMERO"), {}, C("numero"));
    numero->setEnabled(false);
    cab->addWidget(etiqueta(C("Rutero:")), 0, 0);
    cab->addWidget(numero, 0, 1);
    cab->addWidget(etiqueta(C("Fecha:")), 0, 2);
    auto* fecha = fc->date(C("RUTE_FECHA"), {}, C("Fecha"));
    fecha->setEnabled(false);
    cab->addWidget(fecha, 0, 3);
    // With por_distrito_ the same place in the form shows the district, bound to RUTE_ZONA;
    // without it, the route, bound to RUTE_RUTA. Only one of the two boxes is created.
    auto* lruta = etiqueta(por_distrito_ ? C("Distrito:") : C("Ruta:"));
    lruta->setObjectName(C("LRuta"));
    cab->addWidget(lruta, 1, 0);
    cab->addWidget(por_distrito_ ? static_cast<QWidget*>(fc->lookup(C("RUTE_ZONA"), CZonas, C("ZONA_ID"),
                                                                    C("ZONA_NOM"), {}, C("LoZona")))
                                 : fc->lookup(C("RUTE_RUTA"), CRutas, C("RUTA_ID"), C("RUTA_NOM"), {}, C("LoRuta")),
                   1, 1);
    cab->addWidget(etiqueta(L("Vehículo:")), 1, 2);
    cab->addWidget(fc->text(C("RUTE_VEHICULO"), {}, C("Vehiculo")), 1, 3);
    cab->addWidget(etiqueta(C("Conductor:")), 2, 0);
    auto* conductor = fc->text(C("RUTE_CONDUCTOR"), {}, C("Conductor"));
    cab->addWidget(conductor, 2, 1);
    auto* nomcond = fc->text(C("RUTE_NOMCOND"), {}, C("NomCond"));
    nomcond->setReadOnly(true);
    cab->addWidget(nomcond, 2, 2, 1, 2);
    auto* aux1 = fc->text(C("RUTE_AUXILIAR1"), {}, C("Auxiliar1"));
    auto* aux2 = fc->text(C("RUTE_AUXILIAR2"), {}, C("Auxiliar2"));
    cab->addWidget(etiqueta(C("Auxiliares:")), 8, 0);
    cab->addWidget(aux1, 8, 1);
    cab->addWidget(aux2, 8, 2);
    // The search window knows nothing of the box that called it. parte_ remembers the target, and
    // activacion() reads it when the user comes back: 'A' and 'B' are the two helpers, 'C' the
    // driver, 'F' the customer of a resale.
    auto tercero = [this](char parte) {
        parte_ = parte;
        ventanas::abra(C("Tfterceros"));
    };
    bindKey(Qt::Key_F5, [this, aux1, tercero] { acciones([&] { tercero(aux1->hasFocus() ? 'A' : 'B'); }); });
    doble_clic(aux1, [tercero] { tercero('A'); });
    doble_clic(aux2, [tercero] { tercero('B'); });
    auto* vend = fc->text(C("RUTE_NOMVEND"), {}, C("NomVend"));
    vend->setReadOnly(true);
    auto* ent = fc->text(C("RUTE_NOMENT"), {}, C("NomEnt"));
    ent->setReadOnly(true);
    cab->addWidget(etiqueta(C("Vendedor:")), 3, 0);
    cab->addWidget(vend, 3, 1);
    cab->addWidget(etiqueta(C("Entregador:")), 3, 2);
    cab->addWidget(ent, 3, 3);
    cab->addWidget(etiqueta(C("Prefijo recibo:")), 4, 0);
    cab->addWidget(fc->lookup(C("RUTE_PREFRDC"), CPrefRdc, C("PREF_PRE"), C("PREF_PRE"), {}, C("LoPrefRdc")), 4, 1);
    cab->addWidget(etiqueta(C("Caja:")), 4, 2);
    cab->addWidget(fc->lookup(C("RUTE_CAJA"), CCajas, C("CAJA_ID"), C("CAJA_NOMBRE"), {}, C("LoCaja")), 4, 3);
    cab->addWidget(etiqueta(C("Prefijo dev.:")), 5, 0);
    cab->addWidget(fc->lookup(C("RUTE_PREFDEV"), CPrefDev, C("PREF_PRE"), C("PREF_PRE"), {}, C("LoPrefDev")), 5, 1);
    cab->addWidget(etiqueta(C("Bodega:")), 5, 2);
    cab->addWidget(fc->lookup(C("RUTE_BODEGA"), CBodegas, C("BODE_COD"), C("BODE_NOM"), {}, C("LoBodega")), 5, 3);
    cab->addWidget(etiqueta(C("Gastos:")), 6, 0);
    cab->addWidget(fc->number(C("RUTE_GASTOS"), {}, C("Gastos")), 6, 1);
    cab->addWidget(etiqueta(C("Hora legaliza:")), 6, 2);
    cab->addWidget(fc->text(C("RUTE_HORALEG"), {}, C("HoraLeg")), 6, 3);
    CBCerrado = fc->check(C("RUTE_CERRADO"), C("Cerrado"), C("S"), C("N"), C("CBCerrado"), kit::Form::Detached);
    cab->addWidget(CBCerrado, 7, 0);
    cuerpo()->addLayout(cab);

    PAnulado = ruteros::panel_anulado(this, LRazon);
    cuerpo()->addWidget(PAnulado);

    DBGridEh1 = rejilla(CRuterodet, C("DBGridEh1"), C("Rutero"));
    rejilla_lineas = DBGridEh1;
    DBGridEh1->addColumn(C("RUTD_PREF"), C("Pref."), 40).setReadOnly();
    DBGridEh1->addColumn(C("RUTD_NUMERO"), C("Factura"), 70).setReadOnly().setFooter(kit::FooterKind::Count);
    DBGridEh1->addColumn(C("RUTD_NOMCLI"), C("Nombre"), 160).setReadOnly();
    DBGridEh1->addColumn(C("RUTD_VALOR"), C("Valor"), 80).setReadOnly().setFooter(kit::FooterKind::Sum, C("#,###.00"));
    DBGridEh1->addColumn(C("RUTD_VRDEV"), L("Vr.Devolución"), 80).setReadOnly();
    DBGridEh1->addColumn(C("RUTD_VRRECIBO"), C("Vr.Recibido"), 80).setReadOnly();
    DBGridEh1->addColumn(C("RUTD_ENTREGADO"), C("Cred."), 40).setCheckBox();
    DBGridEh1->setFooterVisible(true);
    auto* fila_navegador = new QHBoxLayout;
    fila_navegador->addWidget(navegador(CRuterodet, C("DBNavigator1"), kit::NavMoves | kit::NavInsert | kit::NavDelete, false));
    fila_navegador->addStretch(1);
    cuerpo()->addLayout(fila_navegador);

    auto* pie = new QGridLayout;
    // The captions double as keys of totales_. muestre_totales() looks the labels up by the same
    // texts and uses the result at once, so a caption changed here and not there would give a null
    // label and a crash.
    const char* titulos[] = {"Venta:",    "Reventa:", "Dev.Total:",      "Venta neta:",
                             "Recibido:", "Cartera:", "Otros Recaudos:", "Neto a recibir:"};
    int i = 0;
    for (const char* t : titulos) {
        auto* valor = etiqueta(C("0.00"));
        // The object name is the caption without blanks, dots and colon: "Dev.Total:" gives
        // "LDevTotal".
        valor->setObjectName(C("L") + C(t).remove(u' ').remove(u'.').remove(u':'));
        totales_.insert(C(t), valor);
        // Four pairs of caption and value per row. "Recibido:" is the fifth, i = 4, so its caption
        // goes to row 1, column 0 and its value to column 1.
        pie->addWidget(etiqueta(C(t)), i / 4, (i % 4) * 2);
        pie->addWidget(valor, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    cuerpo()->addLayout(pie);

    BloqueComision = new QWidget(this);
    BloqueComision->setObjectName(C("BloqueComision"));
    auto* com = new QGridLayout(BloqueComision);
    com->addWidget(etiqueta(C("Base General:")), 0, 0);
    com->addWidget(fc->number(C("RUTE_BASEG"), {}, C("BaseG")), 0, 1);
    EComiVnd = fc->number(C("RUTE_COMIVND"), {}, C("ComiVnd"));
    EComiEnt = fc->number(C("RUTE_COMIENT"), {}, C("ComiEnt"));
    com->addWidget(EComiVnd, 0, 2);
    com->addWidget(EComiEnt, 0, 3);
    com->addWidget(etiqueta(C("Base Grupo:")), 1, 0);
    com->addWidget(fc->number(C("RUTE_BASEGR"), {}, C("BaseGr")), 1, 1);
    EComiVgr = fc->number(C("RUTE_COMIVGR"), {}, C("ComiVgr"));
    EComiEgr = fc->number(C("RUTE_COMIEGR"), {}, C("ComiEgr"));
    com->addWidget(EComiVgr, 1, 2);
    com->addWidget(EComiEgr, 1, 3);
    // The two percentages of the deliverer come from the zone and the legalization time and cannot
    // be typed, while those of the seller stay open for editing.
    EComiEnt->setReadOnly(true);
    EComiEgr->setReadOnly(true);
    // These captions are keys too, used again by muestre_comisiones(). Some carry accents, so both
    // places must build them with L(); C() would give a different key.
    const char* montos[] = {"Devoluciones:", "Comisión general vnd:", "Comisión grupo vnd:", "Comisión general Ent:",
                            "Comisión grupo Ent:", "Comisión total vendedor:", "Comisión entregador:"};
    i = 0;
    for (const char* t : montos) {
        auto* valor = etiqueta(C("0.00"));
        totales_.insert(L(t), valor);
        // Seven amounts, two to a row starting at row 2: the last, i = 6, falls on row 5. Row 6 is
        // thus free for the maximum hour and the button; an eighth amount would still fit, a ninth
        // would not.
        com->addWidget(etiqueta(L(t)), 2 + i / 2, (i % 2) * 2);
        com->addWidget(valor, 2 + i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    LHoraMax = etiqueta(L("Hora Máx:"));
    LHoraMax->setObjectName(C("LHoraMax"));
    com->addWidget(LHoraMax, 6, 0, 1, 2);
    BCalcular = new QPushButton(C("F5:Calcular"), BloqueComision);
    BCalcular->setObjectName(C("BCalcular"));
    connect(BCalcular, &QPushButton::clicked, this, [this] { acciones([this] { BotCalClick(); }); });
    com->addWidget(BCalcular, 6, 2);
    cuerpo()->addWidget(BloqueComision);
    // Hiding the block changes only what is seen. valide_liquidacion() still runs the calculation
    // on saving, so the bases and percentages are stored either way.
    BloqueComision->setVisible(preguntar_comision_);

    LRegistro = etiqueta({});
    LRegistro->setObjectName(C("LRegistro"));
    cuerpo()->addWidget(LRegistro, 0, Qt::AlignRight);

    // Button and F2 both go through acepte_panel(), which accepts the open panel and saves the
    // route only when none is open. Calling grabar() directly would save with a panel half
    // entered. Cancel and Esc go through cancele_panel() in the same way.
    BGrabar = boton(C("F2: Grabar"), C("BGrabar"), [this] { acciones([this] { acepte_panel(); }); });
    BReventa = boton(C("F7: Reventa"), C("BReventa"), [this] { acciones([this] { abra_reventa(); }); });
    BRecaudos = boton(C("F8: Recaudos"), C("BRecaudos"), [this] { acciones([this] { abra_otros(); }); });
    boton(C("Esc: Cancelar"), C("BCancelar"), [this] { acciones([this] { cancele_panel(); }); });
    auto tecla = [this](Qt::Key k, std::function<void()> accion) {
        bindKey(k, [this, accion] { acciones(accion); });
    };
    tecla(Qt::Key_F2, [this] { acepte_panel(); });
    tecla(Qt::Key_Escape, [this] { cancele_panel(); });
    tecla(Qt::Key_F6, [this] {
        parte_ = 'C';
        ventanas::abra(C("Tfbusconductor"));
    });
    setEnterAsTab(true);
    doble_clic(conductor, [this] {
        parte_ = 'C';
        ventanas::abra(C("Tfbusconductor"));
    });
    for (QWidget* w : {static_cast<QWidget*>(vend), static_cast<QWidget*>(ent)})
        doble_clic(w, [] { ventanas::abra(C("Tfvehiculos")); });
    // The two amounts of a line are entered through panels: the returned value opens the returns,
    // the received value the payments. Other columns answer false, meaning the double click was
    // not used.
    doble_clic(DBGridEh1, [this](int columna) {
        const QString campo = DBGridEh1->column(columna).fieldName();
        if (campo == QLatin1String("RUTD_VRDEV")) abra_devolucion();
        else if (campo == QLatin1String("RUTD_VRRECIBO")) abra_recibo();
        else return false;
        return true;
    });
    // With nothing changed the window closes without a question. Otherwise the user has to agree
    // to lose the entries.
    mayClose = [this] {
        return !cambios_pendientes() ||
               kit::dialogs::askDestructive(L("Perderá los items previamente digitados, Continuar?"), this);
    };
    // Search windows give no direct answer; they leave their choice in shared modules, and it is
    // collected each time this window becomes active again.
    al_activar = [this] { activacion(); };
    valide = [this] { return valide_liquidacion(); };
    // The id has to be handed over before the print window opens and before this window closes,
    // since it is read from the route still loaded here.
    despues_de_grabar = [this] {
        fdmfact->id_rutero_impr = CRutero->field(C("RUTE_ID")).asString();
        fdmfact->rutero_valorizado = true;
        ventanas::abra(C("Tfimprutero"));
        closeWindow();
    };
}

void Tflegruteros::disene_paneles() {
    // Builds one hidden panel with its grid, navigator and accept and cancel buttons. The grid is
    // returned through the reference g and the group box as the result. Names derive from the
    // panel's: "PRecibo" without its first letter gives "GRecibo" and "NavRecibo". The layout is
    // always a QVBoxLayout, which the casts further down rely on.
    auto panel = [this](const char* titulo, const char* nombre, ds::ClientDataset* d, kit::Grid*& g, int botones) {
        auto* p = new QGroupBox(L(titulo), this);
        p->setObjectName(C(nombre));
        auto* v = new QVBoxLayout(p);
        g = rejilla(d, C("G") + C(nombre).mid(1), {}, false);
        v->addWidget(g);
        auto* barra = new QHBoxLayout;
        barra->addWidget(navegador(d, C("Nav") + C(nombre).mid(1), botones, false));
        auto* aceptar = new QPushButton(C("F2:Aceptar"), p);
        auto* cancelar = new QPushButton(C("Esc:Cancelar"), p);
        connect(aceptar, &QPushButton::clicked, this, [this] { acciones([this] { acepte_panel(); }); });
        connect(cancelar, &QPushButton::clicked, this, [this] { acciones([this] { cancele_panel(); }); });
        barra->addWidget(aceptar);
        barra->addWidget(cancelar);
        v->addLayout(barra);
        p->hide();
        cuerpo()->addWidget(p);
        return p;
    };
    // Insert is left out of the common buttons and added for three panels only. Return rows come
    // from the invoice's own detail in abra_devolucion(), so the user may change or delete them
    // but not add articles that were not sold.
    const int mov = kit::NavMoves | kit::NavDelete | kit::NavCancel;
    PDevolucion = panel("Devolución", "PDevolucion", CDevolucion, GDevolucion, mov);
    LFactura = new QLabel(PDevolucion);
    LFactura->setObjectName(C("LFactura"));
    LCliente = new QLabel(PDevolucion);
    LCliente->setObjectName(C("LCliente"));
    static_cast<QVBoxLayout*>(PDevolucion->layout())->insertWidget(0, LFactura);
    static_cast<QVBoxLayout*>(PDevolucion->layout())->insertWidget(1, LCliente);
    GDevolucion->addColumn(C("RTDV_CODBAR"), L("Artículo"), 80).setReadOnly();
    GDevolucion->addColumn(C("RTDV_CANT"), C("Cant."), 50);
    GDevolucion->addColumn(C("RTDV_UNIDAD"), C("Unidad"), 50).setReadOnly();
    GDevolucion->addColumn(C("RTDV_BODEGA"), C("Bodega"), 40).setReadOnly();
    GDevolucion->addColumn(C("RTDV_LOTE"), C("Lote"), 60).setReadOnly();
    GDevolucion->addColumn(C("RTDV_PRUNIT"), C("Pr.Unit."), 70).setReadOnly();
    GDevolucion->addColumn(C("RTDV_DTOPORC"), C("%Dto."), 40).setReadOnly();
    GDevolucion->addColumn(C("RTDV_IVAMONTO"), C("IVA"), 60).setReadOnly().setFooter(kit::FooterKind::Sum, C("#,###.00"));
    GDevolucion->addColumn(C("RTDV_CONSUMO"), C("Consumo"), 60).setReadOnly().setFooter(kit::FooterKind::Sum, C("#,###.00"));
    GDevolucion->addColumn(C("RTDV_TOTAL"), C("Total"), 70).setReadOnly().setFooter(kit::FooterKind::Sum, C("#,###.00"));
    GDevolucion->addColumn(C("RTDV_MOTIVO"), C("Motivo"), 100).setLookupList(CMotivos, C("MODV_ID"), C("MODV_NOM"));
    GDevolucion->setFooterVisible(true);

    PRecibo = panel("Recibo de caja", "PRecibo", CRecibo, GRecibo, mov | kit::NavInsert);
    // This form is bound to the invoice line, not to the payment rows: discounts and withholdings
    // exist once per invoice, however many forms of payment it has.
    kit::Form* fr = formulario(CRuterodet);
    auto* campos = new QGridLayout;
    const std::pair<const char*, const char*> montos[] = {{"Abono factura:", "RUTD_VRRECIBO"}, {"Exedente:", "RUTD_EXEDENTE"},
                                                          {"Descuento:", "RUTD_DSCTO"},        {"Rte. ICA:", "RUTD_RTICA"},
                                                          {"Rte. IVA:", "RUTD_RTIVA"},         {"Rte.Fuente:", "RUTD_RTFTE"}};
    int i = 0;
    for (const auto& [t, campo] : montos) {
        campos->addWidget(new QLabel(C(t), PRecibo), i / 3, (i % 3) * 2);
        QLineEdit* e = fr->number(C(campo), {}, C("E") + C(campo));
        // The first box, the received value, is worked out from the balance and the other five
        // amounts, so it is shown but not typed.
        if (i == 0) e->setReadOnly(true);
        campos->addWidget(e, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    static_cast<QVBoxLayout*>(PRecibo->layout())->insertLayout(0, campos);
    GRecibo->addColumn(C("RTRC_FORMAP"), C("Forma pago"), 100).setLookupList(CFormas, C("FOPA_ID"), C("FOPA_NOM"));
    GRecibo->addColumn(C("RTRC_BANCO"), C("Bco"), 30);
    GRecibo->addColumn(C("RTRC_CUENTA"), C("Cuenta"), 80);
    GRecibo->addColumn(C("RTRC_NUMERO"), L("Número"), 80);
    GRecibo->addColumn(C("RTRC_FECHA"), C("Fecha"), 70);
    GRecibo->addColumn(C("RTRC_IVAMONTO"), C("IVA"), 60);
    GRecibo->addColumn(C("RTRC_MONTO"), C("Monto"), 70);

    PReventa = panel("Reventa", "PReventa", CRefactura, GRefactura, mov | kit::NavInsert);
    GRefactura->addColumn(C("RUTF_PREF"), C("Pref."), 40);
    GRefactura->addColumn(C("RUTF_VEND"), C("Vend."), 40);
    GRefactura->addColumn(C("RUTF_PTVT"), C("PtoVta"), 40);
    GRefactura->addColumn(C("RUTF_NIT"), C("NIT Cliente"), 80);
    GRefactura->addColumn(C("RUTF_SUCURSAL"), C("Suc."), 40);
    GRefactura->addColumn(C("RUTF_CODBAR"), L("Artículo"), 80);
    GRefactura->addColumn(C("RUTF_CANT"), C("Cant."), 50);
    GRefactura->addColumn(C("RUTF_UNIDAD"), C("Unidad"), 50);
    GRefactura->addColumn(C("RUTF_BODEGA"), C("Bod."), 30);
    GRefactura->addColumn(C("RUTF_LOTE"), C("Lote"), 60);
    GRefactura->addColumn(C("RUTF_PRUNIT"), C("Pr.Unit."), 70);
    GRefactura->addColumn(C("RUTF_DTOPORC"), C("Dto."), 40);
    GRefactura->addColumn(C("RUTF_IVAMONTO"), C("I.V.A."), 60).setReadOnly();
    GRefactura->addColumn(C("RUTF_CONSUMO"), C("Consumo"), 60).setReadOnly();
    GRefactura->addColumn(C("RUTF_TOTAL"), C("Total"), 70).setReadOnly();
    // A ticked row stores "S", and muestre_totales() then counts its total as money received on
    // the spot.
    GRefactura->addColumn(C("RUTF_CANCELA"), C("Recibo"), 40).setCheckBox();
    NomClienteRv = new QLineEdit(PReventa);
    NomClienteRv->setObjectName(C("NomClienteRv"));
    NomClienteRv->setReadOnly(true);
    auto* nombres = new QGridLayout;
    nombres->addWidget(new QLabel(C("Nombre Cliente:"), PReventa), 0, 0);
    nombres->addWidget(NomClienteRv, 0, 1);
    nombres->addWidget(new QLabel(L("Artículo:"), PReventa), 1, 0);
    QLineEdit* descripcion = formulario(CRefactura)->text(C("RUTF_DESC"), {}, C("DescArticulo"));
    descripcion->setReadOnly(true);
    nombres->addWidget(descripcion, 1, 1);
    static_cast<QVBoxLayout*>(PReventa->layout())->insertLayout(1, nombres);

    // The customer column opens the customer search and the code column the article search. Their
    // answers arrive later through activacion(), which writes the field and so fires the same
    // rules as typing.
    doble_clic(GRefactura, [this](int columna) {
        const QString campo = GRefactura->column(columna).fieldName();
        if (campo == QLatin1String("RUTF_NIT")) {
            parte_ = 'F';
            ventanas::abra(C("Tfbuscclie"));
        } else if (campo == QLatin1String("RUTF_CODBAR")) {
            fdmArt->abra_busqueda_articulo();
        } else {
            return false;
        }
        return true;
    });

    POtros = panel("Otros recaudos", "POtros", COtros, GOtros, mov | kit::NavInsert);
    GOtros->addColumn(C("RTOR_NUMFAC"), C("Factura"), 90);
    GOtros->addColumn(C("RTOR_FORMAP"), C("Forma pago"), 100).setLookupList(CFormas, C("FOPA_ID"), C("FOPA_NOM"));
    GOtros->addColumn(C("RTOR_BANCO"), C("Bco"), 30);
    GOtros->addColumn(C("RTOR_CUENTA"), C("Cuenta"), 80);
    GOtros->addColumn(C("RTOR_NUMERO"), C("Numero"), 80);
    GOtros->addColumn(C("RTOR_FECHA"), C("Fecha"), 70);
    GOtros->addColumn(C("RTOR_MONTO"), C("Monto"), 70);
    GOtros->addColumn(C("RTOR_IVAMONTO"), C("I.V.A."), 60);
    NomClienteOr = new QLineEdit(POtros);
    NomClienteOr->setObjectName(C("NomClienteOr"));
    NomClienteOr->setReadOnly(true);
    auto* nombre_otros = new QHBoxLayout;
    nombre_otros->addWidget(new QLabel(C("Nombre Cliente:"), POtros));
    nombre_otros->addWidget(NomClienteOr, 1);
    static_cast<QVBoxLayout*>(POtros->layout())->insertLayout(1, nombre_otros);
    doble_clic(GOtros, [this](int columna) {
        // No sales invoice search exists: the box is cleared and nothing opens.
        if (GOtros->column(columna).fieldName() != QLatin1String("RTOR_NUMFAC")) return false;
        if (!COtros->isEmpty() || COtros->isEditing()) {
            if (!COtros->isEditing()) COtros->edit();
            COtros->field(C("RTOR_NUMFAC")).clear();
        }
        return true;
    });
}

QLabel* Tflegruteros::total(const QString& titulo) const { return totales_.value(titulo); }

// ==================================================================== rules

int Tflegruteros::siguiente(ds::ClientDataset* d, const char* campo) {
    // The highest key of the set (rows of the current parent) plus 1: rows stored by an
    // earlier save and rows added since never share a number.
    int maximo = 0;
    // Keys 1, 2 and 5 give 6, and an empty set gives 1. Gaps are not refilled.
    const int c = d->field(C(campo)).index();
    const int actual = d->isEditing() ? d->recNo() : -1;
    for (int i = 0; i < d->rowCount(); ++i) {
        // The row being inserted is skipped because it is the one asking for a number; a row
        // merely being edited already owns its key and counts.
        if (i == actual && d->state() == ds::State::Insert) continue;
        maximo = std::max(maximo, int(d->value(i, c).toInt()));
    }
    return maximo + 1;
}

void Tflegruteros::reglas() {
    // Numbers the new line after the highest existing one, leaving out the new row itself, and
    // ties it to the route. The prefixes for returns and receipts are copied from the header at
    // this moment; a header prefix changed later does not reach lines that already have one.
    CRuterodet->onNewRecord = [this](ds::ClientDataset& d) {
        int maximo = 0;
        const int c = d.field(C("RUTD_ITEM")).index();
        for (int i = 0; i < d.rowCount(); ++i)
            if (i != d.recNo()) maximo = std::max(maximo, int(d.value(i, c).toInt()));
        d.field(C("RUTD_ITEM")) = maximo + 1;
        d.field(C("RUTE_ID")) = CRutero->field(C("RUTE_ID")).value();
        for (const char* c2 : {"RUTD_ANULADO", "RUTD_TRANSMIT", "RUTD_ENTREGADO"}) d.field(C(c2)) = C("N");
        for (const char* c2 : {"RUTD_DEVCAJAS", "RUTD_DEVID", "RUTD_RECID", "RUTD_RTFTE", "RUTD_RTIVA", "RUTD_RTICA"})
            d.field(C(c2)) = 0;
        d.field(C("RUTD_PREFDEV")) = CRutero->field(C("RUTE_PREFDEV")).value();
        d.field(C("RUTF_PREFRDC")) = CRutero->field(C("RUTE_PREFRDC")).value();
    };
    // A line has a meaning only with an invoice found by numero_cambiado(). Without one the row is
    // discarded and the abort stops the post, so empty lines never reach the totals or the save.
    CRuterodet->beforePost = [](ds::ClientDataset& d) {
        if (d.field(C("RUTD_FACTID")).asInt() != 0) return;
        d.cancel();
        throw ds::Abort();
    };
    CRuterodet->afterPost = [this](ds::ClientDataset&) { muestre_totales(); };
    // While a panel is open the totals wait, as accepting or cancelling a return or a payment
    // refreshes them anyway.
    CRuterodet->afterScroll = [this](ds::ClientDataset&) {
        if (panel_ == Panel::Ninguno) muestre_totales();
    };
    CRuterodet->field(C("RUTD_NUMERO")).onChange = [this](ds::Field& f) { numero_cambiado(f); };
    // Prefix and number identify the invoice together, so a change of either one repeats the same
    // search, always reported on the number field.
    CRuterodet->field(C("RUTD_PREF")).onChange = [this](ds::Field&) {
        numero_cambiado(CRuterodet->field(C("RUTD_NUMERO")));
    };
    // Choosing an existing return document takes its total as the returned value of the line. The
    // id normally arrives from activacion().
    CRuterodet->field(C("RUTD_DEVID")).onChange = [this](ds::Field& f) {
        if (f.isNull()) return;
        CRuterodet->field(C("RUTD_VRDEV")) =
            fdm->Velmora.scalar(C("select devt_total from devoluciones_ventas where devt_id = ?"), {f.value()});
    };
    // Each of these five amounts changes what remains to be collected, so they share one
    // recalculation.
    for (const char* c : {"RUTD_DSCTO", "RUTD_EXEDENTE", "RUTD_RTFTE", "RUTD_RTIVA", "RUTD_RTICA"})
        CRuterodet->field(C(c)).onChange = [this](ds::Field&) { recibo_recalculado(); };
    // A new zone brings its own warehouse, if it has one. Writing the warehouse fires the next
    // rule, which in turn filters the points of sale again; a zone without a warehouse leaves the
    // present one alone.
    CRutero->field(C("RUTE_ZONA")).onChange = [this](ds::Field& f) {
        if (f.asString().isEmpty()) return;
        const QString bodega =
            fdm->Velmora.scalar(C("select zona_bodega from zonas where zona_id = ?"), {f.value()}).toString();
        if (!bodega.isEmpty()) CRutero->field(C("RUTE_BODEGA")) = bodega;
    };
    CRutero->field(C("RUTE_BODEGA")).onChange = [this](ds::Field&) {
        if (CPuntos->isActive()) CPuntos->refilter();
    };
    CRutero->field(C("RUTE_GASTOS")).onChange = [this](ds::Field&) { muestre_totales(); };
    // Typed percentages only need the amounts worked out again from the bases already stored; the
    // bases themselves change in BotCalClick().
    for (const char* c : {"RUTE_COMIVND", "RUTE_COMIENT", "RUTE_COMIVGR", "RUTE_COMIEGR"})
        CRutero->field(C(c)).onChange = [this](ds::Field&) { muestre_comisiones(); };
    CRutero->field(C("RUTE_CONDUCTOR")).onChange = [this](ds::Field& f) {
        ruteros::conductor_cambiado(*CRutero, f, this);
    };
    // An unknown code is cleared with a message. Clearing fires this rule once more, and the test
    // for an empty code ends that second call. A known vehicle brings its driver, whose own rule
    // then runs; a vehicle without a driver leaves the current one in place.
    CRutero->field(C("RUTE_VEHICULO")).onChange = [this](ds::Field& f) {
        const QString codigo = f.asString().trimmed();
        if (codigo.isEmpty()) return;
        fb::Statement st(fdm->Velmora, C("select vehi_conductor from vehiculos where vehi_cod = ?"));
        st.bind(0, codigo);
        st.execute();
        if (!st.next()) {
            kit::dialogs::information(L("No se encontró el vehículo indicado."), this);
            f.clear();
            return;
        }
        if (!st.value(0).isNull() && !st.value(0).toString().isEmpty())
            CRutero->field(C("RUTE_CONDUCTOR")) = st.value(0).toString();
    };
}

void Tflegruteros::numero_cambiado(ds::Field& f) {
    // The method writes the number and may clear the prefix, and both fields lead back here. The
    // flag turns those inner calls away, and the rollback lowers it again on every return.
    if (en_numero_) return;
    QScopedValueRollback<bool> una_vez(en_numero_, true);
    const QString prefijo = CRuterodet->field(C("RUTD_PREF")).asString().trimmed();
    QString numero = f.asString().trimmed();
    if (prefijo.isEmpty() || numero.isEmpty()) return;
    // Short numbers are completed to eight characters before the search, and the field shows the
    // completed form, so the user sees the number that was looked for.
    if (numero.size() < 8) {
        numero = Tfdm::complete_numero_n(numero, 8);
        f = numero;
    }
    fb::Statement st(fdm->Velmora, C("SELECT ID, CLIENTE, NOMBRE, MONTO, CAJAS, VENDEDOR, ZONA FROM RUTERO_FACTURA(?, ?)"));
    st.bind(0, prefijo);
    st.bind(1, numero);
    st.execute();
    // No row and an id of 0 both mean not found. Clearing RUTD_FACTID matters most: a line that
    // held a valid invoice before would otherwise keep pointing to it, and beforePost would let it
    // through.
    if (!st.next() || st.value(0).toInt() == 0) {
        kit::dialogs::information(L("No se encontró la factura."), this);
        CRuterodet->field(C("RUTD_PREF")).clear();
        f.clear();
        CRuterodet->field(C("RUTD_FACTID")).clear();
        return;
    }
    CRuterodet->field(C("RUTD_FACTID")) = st.value(0);
    CRuterodet->field(C("RUTD_NIT")) = st.value(1);
    CRuterodet->field(C("RUTD_NOMCLI")) = st.value(2);
    CRuterodet->field(C("RUTD_VALOR")) = st.value(3);
    CRuterodet->field(C("RUTD_CAJAS")) = st.value(4);
    // The seller arrives as text and is stored as a number. Null or empty text becomes null and
    // not seller 0.
    CRuterodet->field(C("RUTD_VEND")) =
        st.value(5).isNull() || st.value(5).toString().isEmpty() ? fb::Value() : fb::Value(st.value(5).toString().toInt());
    CRuterodet->field(C("RUTD_ZONA")) = st.value(6);
}

// ==================================================================== lists and opening

void Tflegruteros::abra_listas() {
    // Branch 0 sees everything. Any other branch sees its own rows and those of branch 0, which
    // are shared.
    const bool agencia = fdm->sucursal != 0;
    const QString filtro_agencia = C(" (SUCU_ID = :SUCURSAL OR SUCU_ID = 0)");
    // The set is closed before its SQL is replaced. The parameter is bound only when the caller
    // says the text is filtered and a branch is active, that is, only when :SUCURSAL really stands
    // in the SQL; both conditions must be kept in step with the text.
    auto abra_lista = [&](ds::ClientDataset* d, const QString& sql, bool por_agencia) {
        d->close();
        d->setCommandText(sql);
        if (por_agencia && agencia) d->setParam(C("SUCURSAL"), fdm->sucursal);
        d->open();
    };
    // With this setting on, the query is joined with the prefixes granted to the user, and
    // :USUARIO has to be bound below under the same condition.
    const bool por_usuario = fdm->configuracion(C("FACTURACION"), C("DOCUMENTOS"), C("FILTRAR PREFIJOS POR USUARIO"))
                                 .trimmed() == QLatin1String("SI");
    QString fact = C("select p.pref_pre, pref_actual, p.SUCU_ID, auto_fecha, auto_vence, auto_inicial, auto_final, "
                     "pref_ivainc, pref_auto, auto_items, auto_contado, auto_prefrdc, auto_nitcontado "
                     "from autorizaciones a, prefijos p");
    fact += por_usuario ? C(", PREFIJOS_USUARIO U WHERE P.TIDO_COD = U.tido_cod AND P.pref_pre = U.pref_pre AND "
                            "U.user_cod = :USUARIO AND ")
                        : C(" WHERE ");
    // An invoice prefix is offered only while its current number lies within the authorised range.
    // With a range of 1 to 5000, a prefix standing at 5001 disappears from the list.
    fact += C(" a.pref_pre = p.pref_pre and p.tido_cod=31 and pref_activo = 'S' and a.auto_inicial <= p.pref_actual "
              "and a.auto_final >= p.pref_actual");
    if (agencia) fact += C(" and (p.SUCU_ID = :SUCURSAL OR p.SUCU_ID = 0)");
    fact += C(" order by p.pref_pre");
    CPrefFact->close();
    CPrefFact->setCommandText(fact);
    if (por_usuario) CPrefFact->setParam(C("USUARIO"), fdm->usuario);
    if (agencia) CPrefFact->setParam(C("SUCURSAL"), fdm->sucursal);
    CPrefFact->open();
    abra_lista(CPrefRdc,
               C("select pref_pre, pref_actual, pref_auto, SUCU_ID from prefijos where tido_cod=61 and pref_activo = 'S'") +
                   (agencia ? C(" and") + filtro_agencia : QString()) + C(" order by pref_pre"),
               true);
    // The missing prefix is only reported. The window still opens, and the user is told again on
    // adding a payment.
    if (CPrefRdc->isEmpty())
        kit::dialogs::information(L("Debe crear antes un prefijo válido para el recibo."), this);
    abra_lista(CPrefDev,
               C("select pref_pre, pref_actual, pref_auto, SUCU_ID, pref_ivainc from prefijos where tido_cod=33 and "
                 "pref_activo = 'S'") +
                   (agencia ? C(" and") + filtro_agencia : QString()) + C(" order by pref_pre"),
               true);
    if (CPrefDev->isEmpty())
        kit::dialogs::information(L("Debe crear antes un prefijo válido para la devolución."), this);
    abra_lista(CCajas, C("SELECT * FROM CAJAS") + (agencia ? C(" WHERE") + filtro_agencia : QString()) +
                           C(" ORDER BY CAJA_ID"),
               true);
    abra_lista(CZonas, C("SELECT * FROM ZONAS") + (agencia ? C(" WHERE") + filtro_agencia : QString()) +
                           C(" ORDER BY ZONA_ID"),
               true);
    abra_lista(CPuntos, C("SELECT * FROM PUNTO_VENTA WHERE PTVT_ACTIVO = 'S'") +
                            (agencia ? C(" AND") + filtro_agencia : QString()) + C(" ORDER BY PTVT_ID"),
               true);
    // Only the points of sale of the route's warehouse are shown; without a warehouse all pass.
    // The filter reads the header each time it is evaluated, so the rule of RUTE_BODEGA has to
    // call refilter() for a new warehouse to take effect.
    CPuntos->onFilterRecord = [this](ds::ClientDataset& d) {
        const QString bodega = CRutero->isActive() ? CRutero->field(C("RUTE_BODEGA")).asString() : QString();
        return bodega.isEmpty() || d.field(C("BODE_COD")).asString() == bodega;
    };
    CPuntos->setFiltered(true);
    // Sellers are split by branch only when there is a branch and the setting asks for it. The
    // same flag is passed to abra_lista(), so the parameter is bound exactly when the condition is
    // in the text.
    const bool vend_agencia =
        agencia && fdm->configuracion(C("FACTURACION"), C("DOCUMENTOS"), C("INDEPENDIZAR VENDEDORES POR AGENCIA"))
                           .trimmed() == QLatin1String("SI");
    abra_lista(CVendedores, C("SELECT * FROM VENDEDORES WHERE ") +
                                (vend_agencia ? C("((SUCU_ID = :SUCURSAL) or (SUCU_ID = 0)) AND ") : QString()) +
                                C("VEND_ESTADO = 'A' ORDER BY VEND_NOMBRE"),
               vend_agencia);
    // These four lists have fixed SQL from the constructor, so they are opened once and not
    // rebuilt.
    for (ds::ClientDataset* d : {CRutas, CMotivos, CFormas, CBodegas})
        if (!d->isActive()) d->open();
}

void Tflegruteros::inicie() {
    // The lists are opened before the route because the defaults further down take their first
    // rows.
    abra_listas();
    // The id is left in fdmfact by the window that opens this one. Text that is empty or not a
    // number gives 0, which is treated as not found.
    const int id = fdmfact->id_rutero.trimmed().toInt();
    CRutero->setParam(C("ID"), id);
    CRutero->open();
    if (id == 0 || CRutero->isEmpty()) {
        kit::dialogs::information(L("No se encontró el rutero a legalizar"), this);
        // The window is still being opened at this point, so closing is put off to the next turn
        // of the event loop, and the abort ends the opening without further steps.
        QTimer::singleShot(0, this, &kit::Window::closeWindow);
        throw ds::Abort();
    }
    LRegistro->setText(consulta::linea_registro(kTipo, id, true));
    // An annulled route is shown as stored. Returning before edit() keeps the defaults,
    // percentages and hour below from touching it.
    if (CRutero->field(C("RUTE_ANULADO")).asString() == QLatin1String("S")) {
        LRazon->setText(fdm->razon_anulacion(kTipo, id));
        PAnulado->show();
        hacer_solo_lectura();
        muestre_totales();
        return;
    }
    CRutero->edit();
    // The hour must be filled before porcentajes_y_horario(), which compares it with the zone's
    // limit. A stored hour is kept, so opening the route again later does not make it late.
    if (CRutero->field(C("RUTE_HORALEG")).isNull()) CRutero->field(C("RUTE_HORALEG")) = QTime::currentTime();
    porcentajes_y_horario();
    // Runs after the zone's percentages were read: what is still null becomes 0 and the fields can
    // be shown and edited as numbers.
    for (const char* c : {"RUTE_BASEG", "RUTE_BASEGR", "RUTE_COMIVND", "RUTE_COMIENT", "RUTE_COMIVGR", "RUTE_COMIEGR"})
        if (CRutero->field(C(c)).isNull()) CRutero->field(C(c)) = 0;
    // Stored choices are kept; only empty ones take the lists' first rows.
    auto primero = [this](const char* campo, ds::ClientDataset* lista, const char* clave) {
        if (!CRutero->field(C(campo)).asString().trimmed().isEmpty() || lista->isEmpty()) return;
        lista->first();
        CRutero->field(C(campo)) = lista->field(C(clave)).value();
    };
    primero("RUTE_PREFDEV", CPrefDev, "PREF_PRE");
    primero("RUTE_PREFRDC", CPrefRdc, "PREF_PRE");
    primero("RUTE_CAJA", CCajas, "CAJA_ID");
    // Here the zone wins over what is stored: if it names a warehouse, that one replaces the
    // route's. Without a zone or a zone warehouse the stored value stays.
    const QString zona = CRutero->field(C("RUTE_ZONA")).asString();
    if (!zona.isEmpty()) {
        const QString bodega =
            fdm->Velmora.scalar(C("select zona_bodega from zonas where zona_id = ?"), {zona}).toString();
        if (!bodega.isEmpty()) CRutero->field(C("RUTE_BODEGA")) = bodega;
    }
    muestre_comisiones();
    muestre_totales();
    // A closed route is locked last, once its labels are filled. Fields changed on the way are not
    // asked about on closing, because cambios_pendientes() answers false as soon as the window is
    // read-only.
    if (CRutero->field(C("RUTE_CERRADO")).asString() == QLatin1String("S")) hacer_solo_lectura();
}

void Tflegruteros::porcentajes_y_horario() {
    // Reads the zone's commission percentages on each opening, so the route follows the zone's
    // present values. The late penalty is applied afterwards, to the figure just read. When the
    // zone is not found the stored percentages remain.
    const QString zona = CRutero->field(C("RUTE_ZONA")).asString();
    fb::Statement st(fdm->Velmora, C("SELECT ZONA_COMV, ZONA_COMVG, ZONA_COME, ZONA_COMEG FROM ZONAS WHERE ZONA_ID = ?"));
    st.bind(0, zona);
    st.execute();
    if (st.next()) {
        CRutero->field(C("RUTE_COMIVND")) = st.value(0);
        CRutero->field(C("RUTE_COMIVGR")) = st.value(1);
        CRutero->field(C("RUTE_COMIENT")) = st.value(2);
        CRutero->field(C("RUTE_COMIEGR")) = st.value(3);
    }
    // Without the time check the percentages stand as read and no maximum hour is shown.
    if (!validar_hora_) return;
    const int dia = QDate::currentDate().dayOfWeek();   // 1 Monday .. 7 Sunday
    fb::Statement h(fdm->Velmora, C("SELECT ZOLE_HORA FROM ZONA_LEGALIZA WHERE ZONA_ID = ? AND ZOLE_DIA = ?"));
    h.bind(0, zona);
    h.bind(1, dia);
    h.execute();
    // One whole percentage point off the deliverer's general commission: 5 becomes 4. The group
    // percentage and those of the seller are not touched.
    auto rebaje = [this] {
        CRutero->field(C("RUTE_COMIENT")) = dec(CRutero->field(C("RUTE_COMIENT"))) - Decimal(1);
    };
    // A weekday without an hour for this zone is treated like a late settlement, so every working
    // day needs its row once the check is on.
    if (!h.next() || h.value(0).isNull()) {
        kit::dialogs::information(
            L("No se encontró hora de legalización para este día, se disminuirá la comisión al entregador."), this);
        rebaje();
        return;
    }
    const QTime maxima = h.value(0).toTime();
    const QTime legaliza = CRutero->field(C("RUTE_HORALEG")).asTime();
    const int minutos = liquidacion::minutos_diferencia(maxima, legaliza);
    // The limit and the difference in minutes are shown whether or not the route is late, so the
    // user can see what the decision rests on.
    LHoraMax->setText(L("Hora Máx:") + maxima.toString(C("HH:mm:ss")) + C(" Dif:") + QString::number(minutos));
    if (liquidacion::legalizacion_tardia(maxima, legaliza, maximo_minutos_)) {
        kit::dialogs::information(
            L("Se ha excedido el máximo tiempo para legalizar, se disminuirá la comisión al entregador."), this);
        rebaje();
    }
}

void Tflegruteros::hacer_solo_lectura() {
    // The flag does more than the widgets: the methods that open panels return at once,
    // acepte_panel() does not save, and cambios_pendientes() reports nothing to lose. Nothing sets
    // it back, so the lock lasts as long as the window.
    solo_lectura_ = true;
    fc_->setReadOnly(true);
    for (kit::Grid* g : {DBGridEh1, GDevolucion, GRecibo, GRefactura, GOtros}) g->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{BGrabar, BReventa, BRecaudos, BCalcular}) w->setEnabled(false);
    BGrabar->hide();
}

// ==================================================================== totals and commissions

void Tflegruteros::muestre_totales() {
    if (!CRutero->isActive()) return;
    liquidacion::Sumas s;
    // The line sums come from fields on the lines themselves. The detail of returns and payments
    // covers just the current line, so it could not give the route's figures; this is why
    // accepting a panel copies its sum to RUTD_VRDEV or RUTD_VRRECIBO.
    s.valor = suma(CRuterodet, "RUTD_VALOR");
    s.recibido = suma(CRuterodet, "RUTD_VRRECIBO", true);
    s.devuelto = suma(CRuterodet, "RUTD_VRDEV");
    s.descuento = suma(CRuterodet, "RUTD_DSCTO");
    s.excedente = suma(CRuterodet, "RUTD_EXEDENTE");
    s.reventa = suma(CRefactura, "RUTF_TOTAL");
    // Resales count in full under `reventa`, and those marked as paid are added up once more as
    // money received. With rows of 30,000 marked "S" and 20,000 marked "N", the resale is 50,000
    // and the payments 30,000. No marked row leaves the value empty instead of zero.
    std::optional<Decimal> abonos;
    const int t = CRefactura->field(C("RUTF_TOTAL")).index();
    const int c = CRefactura->field(C("RUTF_CANCELA")).index();
    for (int i = 0; i < CRefactura->rowCount(); ++i)
        if (CRefactura->value(i, c).toString() == QLatin1String("S") && !CRefactura->value(i, t).isNull())
            abonos = abonos.value_or(Decimal()) + CRefactura->value(i, t).toDecimal();
    s.abonos = abonos;
    s.otros = suma(COtros, "RTOR_MONTO");
    s.gastos = dec(CRutero->field(C("RUTE_GASTOS")));
    totales = liquidacion::calcule_totales(s);
    const std::pair<const char*, Decimal> filas[] = {
        {"Venta:", totales.venta},       {"Reventa:", totales.reventa}, {"Dev.Total:", totales.devolucion},
        {"Venta neta:", totales.venta_neta}, {"Recibido:", totales.recibido}, {"Cartera:", totales.cartera},
        {"Otros Recaudos:", totales.otros},  {"Neto a recibir:", totales.neto}};
    // Each caption must be one of those registered in disene(), since the label found is used
    // without a test.
    for (const auto& [titulo, valor] : filas) totales_.value(C(titulo))->setText(dinero(valor));
}

void Tflegruteros::muestre_comisiones() {
    // The percentage rules can fire while the route is closed or has no row, and then there is
    // nothing to read.
    if (!CRutero->isActive() || CRutero->isEmpty()) return;
    liquidacion::Porcentajes p;
    p.vendedor = dec(CRutero->field(C("RUTE_COMIVND")));
    p.entregador = dec(CRutero->field(C("RUTE_COMIENT")));
    p.vendedor_grupo = dec(CRutero->field(C("RUTE_COMIVGR")));
    p.entregador_grupo = dec(CRutero->field(C("RUTE_COMIEGR")));
    // Works from the bases stored in the header, so a route opened again shows its commissions
    // without going through the invoices.
    comisiones = liquidacion::calcule_comisiones(dec(CRutero->field(C("RUTE_BASEG"))),
                                                 dec(CRutero->field(C("RUTE_BASEGR"))), p);
    const std::pair<const char*, Decimal> filas[] = {
        {"Devoluciones:", devoluciones_general},
        {"Comisión general vnd:", comisiones.vendedor_general},
        {"Comisión grupo vnd:", comisiones.vendedor_grupo},
        {"Comisión general Ent:", comisiones.entregador_general},
        {"Comisión grupo Ent:", comisiones.entregador_grupo},
        {"Comisión total vendedor:", comisiones.total_vendedor},
        {"Comisión entregador:", comisiones.total_entregador}};
    // Amounts are shown with four decimals here, unlike the two of the totals. The accented
    // captions need L() to match the keys.
    for (const auto& [titulo, valor] : filas) totales_.value(L(titulo))->setText(valor.toString(4));
}

void Tflegruteros::BotCalClick() {
    // Builds two commission bases, one for the special group and one for the general goods, from
    // what was really collected: invoice lines and other collections by the fraction paid, resales
    // in full. It then stores the bases, compares them with the returns and, if these are high,
    // takes the zone's reduced percentages. It runs from the button and again before saving.
    const QString especial = ajuste("RUTERO", "GRUPO DE MERCANCIA CON PORCENTAJE DE COMISION ESPECIAL EN RUTERO");
    const QString excluido = ajuste("RUTERO", "GRUPO DE MERCANCIA A EXCLUIR DE LAS COMISIONES EN RUTERO");
    const QString zona = CRutero->field(C("RUTE_ZONA")).asString();
    Decimal base_general, base_grupo;
    devoluciones_general = devoluciones_grupo = Decimal();
    auto grupo = [](const QString& articulo) {
        return fdm->Velmora.scalar(C("SELECT FAIN_COD FROM ARTICULO WHERE ARTI_COD = ?"), {articulo}).toString();
    };
    // Sums an invoice without its tax, first for the special group and then for the rest, without
    // the excluded group. IS DISTINCT FROM keeps articles that have no group in the second sum;
    // with <> the null comparison would drop them. A sum over no rows is null, which the callers
    // test before adding.
    auto sumas = [&](const fb::Value& factura) {
        const fb::Value s = fdm->Velmora.scalar(
            C("SELECT SUM(FADE_TOTAL - FADE_IVAMONTO) FROM FACTURAS_DETALLE D, ARTICULO A WHERE D.ARTI_COD = A.ARTI_COD "
              "AND D.FACT_ID = ? AND A.FAIN_COD = ?"),
            {factura, especial});
        const fb::Value n = fdm->Velmora.scalar(
            C("SELECT SUM(FADE_TOTAL - FADE_IVAMONTO) FROM FACTURAS_DETALLE D, ARTICULO A WHERE D.ARTI_COD = A.ARTI_COD "
              "AND D.FACT_ID = ? AND A.FAIN_COD IS DISTINCT FROM ? AND A.FAIN_COD IS DISTINCT FROM ?"),
            {factura, especial, excluido});
        return std::pair{s, n};
    };
    // The walk below moves the cursor, so a line still being typed has to be posted first. If that
    // fails, nothing is calculated and the bases stay as they were.
    if (CRuterodet->isEditing() && !CRuterodet->tryPost()) return;
    const ds::ClientDataset::Bookmark donde = CRuterodet->bookmark();
    // Moving the cursor is needed and not just reading by index: each step makes CDevolucion show
    // the returns of that line. The bookmark puts the user back afterwards.
    for (CRuterodet->first(); !CRuterodet->eof(); CRuterodet->next()) {
        if (dec(CRuterodet->field(C("RUTD_VRDEV"))) != Decimal()) {
            const int art = CDevolucion->field(C("RTDV_ARTIC")).index();
            const int tot = CDevolucion->field(C("RTDV_TOTAL")).index();
            const int iva = CDevolucion->field(C("RTDV_IVAMONTO")).index();
            for (int i = 0; i < CDevolucion->rowCount(); ++i) {
                // Returns are taken without tax, as the bases are: a total of 119,000 with 19,000
                // of tax counts as 100,000.
                const Decimal neto = (CDevolucion->value(i, tot).isNull() ? Decimal() : CDevolucion->value(i, tot).toDecimal()) -
                                     (CDevolucion->value(i, iva).isNull() ? Decimal() : CDevolucion->value(i, iva).toDecimal());
                if (grupo(CDevolucion->value(i, art).toString()) == especial && !especial.isEmpty())
                    devoluciones_grupo += neto;
                else devoluciones_general += neto;
            }
        }
        const Decimal recibido = dec(CRuterodet->field(C("RUTD_VRRECIBO")));
        // A line on which nothing was collected adds nothing to the bases, so no commission arises
        // from invoices left on credit.
        if (recibido != Decimal()) {
            // The fraction spreads a partial payment evenly over the goods. With a fraction of
            // 0.5, an invoice with 200,000 of general goods and 40,000 of the special group adds
            // 100,000 and 20,000.
            const Decimal f = liquidacion::fraccion_cobrada(recibido, dec(CRuterodet->field(C("RUTD_VALOR"))));
            const auto [s, n] = sumas(CRuterodet->field(C("RUTD_FACTID")).value());
            if (!s.isNull()) base_grupo += s.toDecimal() * f;
            if (!n.isNull()) base_general += f * n.toDecimal();
        }
    }
    if (donde) CRuterodet->gotoBookmark(donde);
    const int art = CRefactura->field(C("RUTF_ARTIC")).index();
    const int tot = CRefactura->field(C("RUTF_TOTAL")).index();
    const int iva = CRefactura->field(C("RUTF_IVAMONTO")).index();
    for (int i = 0; i < CRefactura->rowCount(); ++i) {
        const Decimal total = CRefactura->value(i, tot).isNull() ? Decimal() : CRefactura->value(i, tot).toDecimal();
        // Rows without a total are skipped before the query for the article's group.
        if (total == Decimal()) continue;
        const Decimal neto = total - (CRefactura->value(i, iva).isNull() ? Decimal() : CRefactura->value(i, iva).toDecimal());
        const QString g = grupo(CRefactura->value(i, art).toString());
        // An empty setting names no group.
        if (!especial.isEmpty() && g == especial) base_grupo += neto;
        else if (excluido.isEmpty() || g != excluido) base_general += neto;
    }
    const int fac = COtros->field(C("RTOR_FACTID")).index();
    const int mon = COtros->field(C("RTOR_MONTO")).index();
    for (int i = 0; i < COtros->rowCount(); ++i) {
        const Decimal monto = COtros->value(i, mon).isNull() ? Decimal() : COtros->value(i, mon).toDecimal();
        if (monto == Decimal()) continue;
        // The fraction for an outside invoice needs its total from the database, because the
        // collection row holds only the amount paid. An invoice not found counts as a total of
        // zero.
        const fb::Value total = fdm->Velmora.scalar(C("SELECT FACT_TOTAL FROM FACTURAS WHERE FACT_ID = ?"),
                                                    {COtros->value(i, fac)});
        const Decimal f = liquidacion::fraccion_cobrada(monto, total.isNull() ? Decimal() : total.toDecimal());
        const auto [s, n] = sumas(COtros->value(i, fac));
        if (!s.isNull()) base_grupo += s.toDecimal() * f;
        if (!n.isNull()) base_general += f * n.toDecimal();
    }
    if (!CRutero->isEditing()) CRutero->edit();
    {
        ds::RulesSuspended sin_reglas(*CRutero);
        // Rounding is done once, on the finished sums, so that small differences of each line do
        // not pile up. Half a cent goes away from zero: 1250.125 becomes 1250.13.
        CRutero->field(C("RUTE_BASEG")) = base_general.round(2, Decimal::Rounding::HalfAwayFromZero);
        CRutero->field(C("RUTE_BASEGR")) = base_grupo.round(2, Decimal::Rounding::HalfAwayFromZero);
    }
    muestre_comisiones();
    muestre_totales();
    // The sum is empty when no line holds a returned value, and then there is no percentage of
    // returns to work out.
    if (suma(CRuterodet, "RUTD_VRDEV")) {
        porcentaje_dev_general = liquidacion::porcentaje_devolucion(devoluciones_general, base_general);
        porcentaje_dev_grupo = liquidacion::porcentaje_devolucion(devoluciones_grupo, base_grupo);
    }
    // Replaces one pair of percentages with the zone's values for high returns. Writing them fires
    // the rules that refresh the commission labels. After the post the header goes straight back
    // into edit, the state the rest of the window expects.
    auto reemplace = [&](const char* sql, const char* vnd, const char* ent) {
        fb::Statement st(fdm->Velmora, C(sql));
        st.bind(0, zona);
        st.execute();
        if (!st.next()) return;
        CRutero->field(C(vnd)) = st.value(0);
        CRutero->field(C(ent)) = st.value(1);
        CRutero->post();
        CRutero->edit();
    };
    // The general and the group percentages are judged apart, so high returns in the special group
    // do not lower the commission on the other goods.
    if (liquidacion::devolucion_alta(porcentaje_dev_general))
        reemplace("SELECT ZONA_COMVR, ZONA_COMER FROM ZONAS WHERE ZONA_ID = ?", "RUTE_COMIVND", "RUTE_COMIENT");
    if (liquidacion::devolucion_alta(porcentaje_dev_grupo))
        reemplace("SELECT ZONA_COMVRG, ZONA_COMERG FROM ZONAS WHERE ZONA_ID = ?", "RUTE_COMIVGR", "RUTE_COMIEGR");
    muestre_comisiones();
}

// ==================================================================== panels

void Tflegruteros::muestre_panel(Panel p) {
    // At most one panel is visible, and panel_ always names it. Visibility should change only
    // through this method, since the keys, the scroll rule and recibo_recalculado() trust panel_.
    panel_ = p;
    PDevolucion->setVisible(p == Panel::Devolucion);
    PRecibo->setVisible(p == Panel::Recibo);
    PReventa->setVisible(p == Panel::Reventa);
    POtros->setVisible(p == Panel::Otros);
}

Decimal Tflegruteros::saldo_factura() const {
    // Asks for the balance without a closing day, so payments dated after the route also count.
    // factura_otros() asks up to the route's own date instead.
    return fdmcar->saldo_doc_cartera(31, int(CRuterodet->field(C("RUTD_FACTID")).asInt()), kSinFecha);
}

void Tflegruteros::reglas_paneles() {
    // ---- returns
    CDevolucion->onNewRecord = [this](ds::ClientDataset& d) {
        // Number, route and line form the key of the row. The last two must equal the current
        // master values, or the row would not belong to the line on screen.
        d.field(C("RTDV_ITEDV")) = siguiente(&d, "RTDV_ITEDV");
        d.field(C("RUTE_ID")) = CRutero->field(C("RUTE_ID")).value();
        d.field(C("RUTD_ITEM")) = CRuterodet->field(C("RUTD_ITEM")).value();
        d.field(C("RTDV_ANULADO")) = C("N");
        d.field(C("RTDV_TRANSMIT")) = C("N");
    };
    // The message does not stop the insert; the row is added and the prefix can still be filled
    // in.
    CDevolucion->beforeInsert = [this](ds::ClientDataset&) {
        if (CRutero->field(C("RUTE_PREFDEV")).asString().trimmed().isEmpty())
            kit::dialogs::information(L("Debe indicar el prefijo de las devoluciones."), this);
    };
    // The quantity is the only value of a return that changes its amounts; the price, discount and
    // tax rate come from the invoice and are not editable.
    CDevolucion->field(C("RTDV_CANT")).onChange = [this](ds::Field&) { calcule_devolucion(); };

    // ---- payments
    CRecibo->beforeInsert = [this](ds::ClientDataset&) {
        if (CRutero->field(C("RUTE_PREFRDC")).asString().trimmed().isEmpty())
            kit::dialogs::information(L("Debe indicar el prefijo de los recibos."), this);
        if (CRutero->field(C("RUTE_CAJA")).isNull())
            kit::dialogs::information(L("Debe indicar la caja para los recibos."), this);
    };
    CRecibo->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(C("RTRC_ITERC")) = siguiente(&d, "RTRC_ITERC");
        d.field(C("RUTE_ID")) = CRutero->field(C("RUTE_ID")).value();
        d.field(C("RUTD_ITEM")) = CRuterodet->field(C("RUTD_ITEM")).value();
        d.field(C("RTRC_ANULADO")) = C("N");
        d.field(C("RTRC_TRANSMIT")) = C("N");
    };
    // A payment of zero or without an amount is discarded and not stored, so an empty row left by
    // the navigator does no harm.
    CRecibo->beforePost = [](ds::ClientDataset& d) {
        if (dec(d.field(C("RTRC_MONTO"))) != Decimal()) return;
        d.cancel();
        throw ds::Abort();
    };

    // ---- resales
    CRefactura->onNewRecord = [this](ds::ClientDataset& d) {
        const int n = siguiente(&d, "RUTF_ITEM");
        d.field(C("RUTE_ITEM")) = n;
        d.field(C("RUTF_ITEM")) = n;
        d.field(C("RUTE_ID")) = CRutero->field(C("RUTE_ID")).value();
        // The defaults come from the current row of each list. An empty list leaves the field null
        // for the user to fill.
        if (!CPrefFact->isEmpty()) d.field(C("RUTF_PREF")) = CPrefFact->field(C("PREF_PRE")).value();
        if (!CPuntos->isEmpty()) d.field(C("RUTF_PTVT")) = CPuntos->field(C("PTVT_ID")).value();
        if (!CVendedores->isEmpty()) d.field(C("RUTF_VEND")) = CVendedores->field(C("VEND_COD")).value();
        for (const char* c : {"RUTF_CANCELA", "RUTF_ANULADO", "RUTF_TRANSMIT"}) d.field(C(c)) = C("N");
        for (const char* c : {"RUTF_DTOPORC", "RUTF_DTO1", "RUTF_DTO2", "RUTF_DTO3"}) d.field(C(c)) = 0;
        // The name box is not bound to the row, so it has to be cleared by hand; it would
        // otherwise show the customer of the row before.
        NomClienteRv->clear();
    };
    // RUTF_ARTIC is filled by articulo_reventa() and not by the typed code, so this test drops
    // rows whose code was never resolved to an article.
    CRefactura->beforePost = [](ds::ClientDataset& d) {
        if (!d.field(C("RUTF_ARTIC")).asString().isEmpty()) return;
        d.cancel();
        throw ds::Abort();
    };
    CRefactura->field(C("RUTF_NIT")).onChange = [this](ds::Field& f) { cliente_reventa(f); };
    CRefactura->field(C("RUTF_CODBAR")).onChange = [this](ds::Field& f) { articulo_reventa(f); };
    CRefactura->field(C("RUTF_UNIDAD")).onChange = [this](ds::Field& f) {
        // While articulo_reventa() fills in the unit it sets the factor and the total itself, so
        // this rule stays out. It acts when the user changes the unit: new factor first, then the
        // total.
        if (en_linea_) return;
        const QString articulo = CRefactura->field(C("RUTF_ARTIC")).asString();
        if (!articulo.isEmpty() && !f.asString().isEmpty())
            CRefactura->field(C("RUTF_FACTOR")) = fdmArt->factor_unidad(articulo, f.asString());
        calcule_total_fac();
    };
    for (const char* c : {"RUTF_CANT", "RUTF_PRUNIT", "RUTF_DTOPORC"})
        CRefactura->field(C(c)).onChange = [this](ds::Field&) { calcule_total_fac(); };

    // ---- other collections
    COtros->onNewRecord = [this](ds::ClientDataset& d) {
        d.field(C("RTOR_ITERC")) = siguiente(&d, "RTOR_ITERC");
        d.field(C("RUTE_ID")) = CRutero->field(C("RUTE_ID")).value();
        d.field(C("RTOR_ANULADO")) = C("N");
        d.field(C("RTOR_TRANSMIT")) = C("N");
        // A collection starts with form of payment 1, amount zero and the date of the route; the
        // amount is replaced by the balance once the invoice is found.
        d.field(C("RTOR_FORMAP")) = 1;
        d.field(C("RTOR_MONTO")) = 0;
        d.field(C("RTOR_FECHA")) = CRutero->field(C("RUTE_FECHA")).value();
        NomClienteOr->clear();
    };
    // The invoice number decides whether a collection is kept. The rows refused by factura_otros()
    // have it cleared and so end here if they are posted.
    COtros->beforePost = [](ds::ClientDataset& d) {
        if (!d.field(C("RTOR_NUMFAC")).asString().trimmed().isEmpty()) return;
        d.cancel();
        throw ds::Abort();
    };
    COtros->field(C("RTOR_NUMFAC")).onChange = [this](ds::Field& f) { factura_otros(f); };
}

void Tflegruteros::abra_devolucion() {
    if (solo_lectura_ || CRuterodet->isEmpty()) return;
    // The line must be stored before its returns are edited, because they hang from its key. If
    // posting fails the panel does not open.
    if (CRuterodet->isEditing() && !CRuterodet->tryPost()) return;
    // Lines without a prefix for returns take the one of the header now, and an existing one is
    // respected.
    if (CRuterodet->field(C("RUTD_PREFDEV")).asString().trimmed().isEmpty()) {
        CRuterodet->edit();
        CRuterodet->field(C("RUTD_PREFDEV")) = CRutero->field(C("RUTE_PREFDEV")).value();
    }
    const fb::Value id = CRuterodet->field(C("RUTD_FACTID")).value();
    const QString factura = CRuterodet->field(C("RUTD_PREF")).asString() + CRuterodet->field(C("RUTD_NUMERO")).asString();
    fb::Statement st(fdm->Velmora, C("select fact_nomcliente, terc_contacto from facturas f, terceros t "
                                     "where f.terc_nit = t.terc_nit and fact_id = ?"));
    st.bind(0, id);
    st.execute();
    // The invoice is joined with its customer, so a missing customer also ends here. The panel is
    // shown only after this check.
    if (!st.next()) {
        kit::dialogs::information(L("No se encontró la factura ") + factura, this);
        return;
    }
    LFactura->setText(C("Factura: ") + factura);
    LCliente->setText(C("Cliente: ") + st.value(0).toString() + C("/") + st.value(1).toString());
    muestre_panel(Panel::Devolucion);
    // Rows already entered are shown again as they are. Loading the invoice a second time would
    // double them.
    if (!CDevolucion->isEmpty()) return;
    // Only what can still be returned is read: positive quantities whose amount in base units
    // exceeds what was returned before, leaving out article codes that begin with ".t".
    fb::Statement l(fdm->Velmora,
                    C("select fade_item, arti_cod, fade_cant, fade_unidad, fade_prunit, fade_dtoporc, fade_dtomonto, "
                      "fade_codbar, fade_factor, fade_devuelto, fade_consumo, fade_ivaporc, fade_referencia, fade_desc, "
                      "fade_lote, bode_cod, fade_ivamonto, fade_total, fade_dto1, fade_dto2, fade_dto3 "
                      "from facturas_detalle where fact_id = ? and fade_cant > 0 "
                      "and cant_base(fade_cant, fade_factor) > coalesce(fade_devuelto, 0) "
                      "and substring(arti_cod from 1 for 2) <> '.t' order by fade_item"));
    l.bind(0, id);
    l.execute();
    auto d = [&](int c) { return l.value(c).isNull() ? Decimal() : l.value(c).toDecimal(); };
    // Without the flag, writing each quantity would start calcule_devolucion() on a half-filled
    // row.
    QScopedValueRollback<bool> sin_recalculo(en_linea_, true);
    while (l.next()) {
        const Decimal cant = d(2), factor = d(8), devuelto = d(9);
        // The same test as in the query, repeated on the Decimal values: base units sold less
        // those returned must leave something.
        if (factor * cant - devuelto <= Decimal()) continue;
        CDevolucion->append();
        auto& r = *CDevolucion;
        r.field(C("RTDV_ARTIC")) = l.value(1);
        r.field(C("RTDV_CODBAR")) = l.value(7);
        // FADE_DEVUELTO is in base units, so it is divided by the factor to get back to the unit
        // of sale. For 10 boxes of 12 with 36 units returned, 120 - 36 = 84 units remain and the
        // row proposes 10 - 36 / 12 = 7 boxes. The test keeps a factor of zero from being a
        // divisor.
        if (factor != Decimal()) r.field(C("RTDV_CANT")) = cant - devuelto / factor;
        r.field(C("RTDV_UNIDAD")) = l.value(3);
        r.field(C("RTDV_IVAPORC")) = l.value(11);
        r.field(C("RTDV_CONSUMO")) = l.value(10);
        r.field(C("RTDV_PRUNIT")) = l.value(4);
        r.field(C("RTDV_DTOPORC")) = l.value(5);
        r.field(C("RTDV_DTOMONTO")) = l.value(6);
        r.field(C("RTDV_REFERENCIA")) = l.value(12);
        r.field(C("RTDV_DESC")) = l.value(13);
        r.field(C("RTDV_LOTE")) = l.value(14);
        // Goods come back to the warehouse of the route. acepte_panel() writes it again in case
        // the header changed meanwhile.
        r.field(C("RTDV_BODEGA")) = CRutero->field(C("RUTE_BODEGA")).value();
        r.field(C("RTDV_IVAMONTO")) = l.value(16);
        r.field(C("RTDV_TOTAL")) = l.value(17);
        r.field(C("RTDV_DTO1")) = l.value(18);
        r.field(C("RTDV_DTO2")) = l.value(19);
        r.field(C("RTDV_DTO3")) = l.value(20);
        r.post();
    }
    CDevolucion->first();
}

void Tflegruteros::calcule_devolucion() {
    if (en_linea_) return;
    auto& r = *CDevolucion;
    // Without a quantity or a price there is nothing to work out and the amounts shown stay.
    if (r.field(C("RTDV_CANT")).isNull() || r.field(C("RTDV_PRUNIT")).isNull()) return;
    // The line's prefix comes first and the header's is the fallback. It decides whether the unit
    // price already contains the tax.
    const QString prefijo = CRuterodet->field(C("RUTD_PREFDEV")).asString().isEmpty()
                                ? CRutero->field(C("RUTE_PREFDEV")).asString()
                                : CRuterodet->field(C("RUTD_PREFDEV")).asString();
    const QString incluido = CPrefDev->lookup(C("PREF_PRE"), {prefijo}, C("PREF_IVAINC")).toString();
    lea_ajustes();
    // Only "N" means that the tax is added on top. An unknown prefix gives an empty text and so
    // counts as tax included; resales follow the same rule.
    const auto linea = liquidacion::calcule_linea(dec(r.field(C("RTDV_CANT"))), dec(r.field(C("RTDV_PRUNIT"))),
                                                  dec(r.field(C("RTDV_DTOPORC"))), dec(r.field(C("RTDV_IVAPORC"))),
                                                  dec(r.field(C("RTDV_CONSUMO"))), regla(incluido != QLatin1String("N")));
    QScopedValueRollback<bool> una_vez(en_linea_, true);
    // The tax and the total are each rounded to two decimals when stored, whatever finer value the
    // calculation returns.
    r.field(C("RTDV_IVAMONTO")) = linea.iva.round(2, Decimal::Rounding::HalfAwayFromZero);
    r.field(C("RTDV_TOTAL")) = linea.total.round(2, Decimal::Rounding::HalfAwayFromZero);
}

void Tflegruteros::abra_recibo() {
    if (solo_lectura_ || CRuterodet->isEmpty()) return;
    // Payments hang from the line as returns do, so the line has to be posted first.
    if (CRuterodet->isEditing() && !CRuterodet->tryPost()) return;
    const Decimal saldo = saldo_factura();
    const Decimal devuelto = dec(CRuterodet->field(C("RUTD_VRDEV")));
    // A return that already exists as a document is told apart from one only entered here. Without
    // a document its value still has to be set against the balance: 80,000 owed and 80,000
    // returned leaves nothing to collect, and the panel is refused. With a document the same
    // figures let it open.
    const bool con_documento = CRuterodet->field(C("RUTD_DEVID")).asInt() != 0;
    if (saldo == Decimal() || (!con_documento && saldo <= devuelto)) {
        kit::dialogs::information(L("Documento previamente cancelado."), this);
        return;
    }
    const QString factura = CRuterodet->field(C("RUTD_PREF")).asString() + CRuterodet->field(C("RUTD_NUMERO")).asString();
    fb::Statement st(fdm->Velmora, C("select fact_nomcliente, terc_contacto, fact_ivamonto from facturas f, terceros t "
                                     "where f.terc_nit = t.terc_nit and fact_id = ?"));
    st.bind(0, CRuterodet->field(C("RUTD_FACTID")).value());
    st.execute();
    // As with returns, the panel opens only when the invoice and its customer were found.
    if (!st.next()) {
        kit::dialogs::information(L("No se encontró la factura ") + factura, this);
        return;
    }
    LFactura->setText(C("Factura: ") + factura);
    LCliente->setText(C("Cliente: ") + st.value(0).toString() + C("/") + st.value(1).toString());
    const fb::Value iva = st.value(2);
    muestre_panel(Panel::Recibo);
    // Payments entered before are kept; the proposal below is made only for a line that has none.
    if (!CRecibo->isEmpty()) return;
    // The proposal supposes that everything still owed is collected, with no discount, excess or
    // withholding.
    const Decimal recibido = liquidacion::valor_recibido(saldo, devuelto, con_documento, {}, {}, {});
    {
        // The panel is already open here, so writing the discount and the excess would start
        // recibo_recalculado() on a line only partly filled. The flag covers the whole edit and
        // drops at the end of the block.
        QScopedValueRollback<bool> sin_recalculo(en_recibo_, true);
        CRuterodet->edit();
        CRuterodet->field(C("RUTF_PREFRDC")) = CRutero->field(C("RUTE_PREFRDC")).value();
        CRuterodet->field(C("RUTD_DSCTO")) = 0;
        CRuterodet->field(C("RUTD_EXEDENTE")) = 0;
        CRuterodet->field(C("RUTD_VRRECIBO")) = recibido;
        CRuterodet->post();
    }
    // A first payment for the full amount spares the user the usual case. It is dated with the
    // route and posted at once, which also gets it past the test for zero amounts.
    CRecibo->append();
    CRecibo->field(C("RTRC_ITERC")) = 1;
    CRecibo->field(C("RTRC_FORMAP")) = 1;
    CRecibo->field(C("RTRC_FECHA")) = CRutero->field(C("RUTE_FECHA")).value();
    CRecibo->field(C("RTRC_MONTO")) = recibido;
    CRecibo->field(C("RTRC_IVAMONTO")) = iva;
    CRecibo->post();
}

void Tflegruteros::recibo_recalculado() {
    // Acts only on what the user types in the payments panel. Defaults written by onNewRecord, or
    // by abra_recibo() under the flag, pass without effect.
    if (en_recibo_ || panel_ != Panel::Recibo) return;
    QScopedValueRollback<bool> una_vez(en_recibo_, true);
    // The three withholdings reduce the cash together, so they are passed as one sum: 2,500 at
    // source, 1,000 on IVA and 500 on ICA give 4,000.
    const Decimal retenciones = dec(CRuterodet->field(C("RUTD_RTFTE"))) + dec(CRuterodet->field(C("RUTD_RTIVA"))) +
                                dec(CRuterodet->field(C("RUTD_RTICA")));
    const Decimal recibido = liquidacion::valor_recibido(
        saldo_factura(), dec(CRuterodet->field(C("RUTD_VRDEV"))), CRuterodet->field(C("RUTD_DEVID")).asInt() != 0,
        dec(CRuterodet->field(C("RUTD_DSCTO"))), dec(CRuterodet->field(C("RUTD_EXEDENTE"))), retenciones);
    CRuterodet->field(C("RUTD_VRRECIBO")) = recibido;
    // A single payment line follows the received value.
    if (CRecibo->rowCount() == 1 || (CRecibo->rowCount() == 1 && CRecibo->isEditing())) {
        // With one payment row its amount can simply be replaced. With several the split is the
        // user's choice, and acepte_panel() checks the sum later.
        CRecibo->first();
        if (!CRecibo->isEditing()) CRecibo->edit();
        CRecibo->field(C("RTRC_MONTO")) = recibido;
        CRecibo->post();
    }
}

void Tflegruteros::abra_reventa() {
    if (solo_lectura_) return;
    muestre_panel(Panel::Reventa);
    // A pending resale has to be stored before a new row is added. If it cannot be, the panel
    // stays open on that row so it can be corrected.
    if (CRefactura->isEditing() && !CRefactura->tryPost()) return;
    CRefactura->append();
}

void Tflegruteros::cliente_reventa(ds::Field& f) {
    const QString nit = f.asString().trimmed();
    NomClienteRv->clear();
    if (nit.isEmpty()) return;
    // A leading question mark turns the text into a search: "?GARCIA" looks for "GARCIA". The
    // field is emptied first, and the chosen customer comes back through activacion() because
    // parte_ is set to 'F'.
    if (nit.startsWith(u'?')) {
        fdmter->busqueda_tercero = nit.mid(1);
        f.clear();
        parte_ = 'F';
        ventanas::abra(C("Tfbuscclie"));
        return;
    }
    NomClienteRv->setText(fdmter->nombre_cliente(nit));
    // The first branch by code is proposed, and a customer without branches gets null.
    const QString sucursal =
        fdm->Velmora.scalar(C("select first 1 clcu_cod from cliente_sucursales where terc_nit = ? order by clcu_cod"), {nit})
            .toString();
    CRefactura->field(C("RUTF_SUCURSAL")) = sucursal.isEmpty() ? fb::Value() : fb::Value(sucursal);
    // A customer with a single branch leaves nothing to choose.
    const int sucursales =
        int(fdm->Velmora.scalar(C("select count(*) from cliente_sucursales where terc_nit = ?"), {nit}).toInt());
    // The lock belongs to the grid column and not to the row, so it is set again, on or off, each
    // time a customer is entered.
    for (int i = 0; i < GRefactura->columnCount(); ++i)
        if (GRefactura->column(i).fieldName() == QLatin1String("RUTF_SUCURSAL")) GRefactura->column(i).setReadOnly(sucursales == 1);
    // The price list is remembered for articulo_reventa(), which prices the article with it. The
    // customer should therefore be entered before the article.
    lista_cliente_ = fdm->Velmora.scalar(C("select lipr_cod from clientes where terc_nit = ?"), {nit}).toString();
    const QString prefijo = CRefactura->field(C("RUTF_PREF")).asString();
    const QString contado = CPrefFact->lookup(C("PREF_PRE"), {prefijo}, C("AUTO_CONTADO")).toString();
    // The check for overdue debt applies only to prefixes whose AUTO_CONTADO is exactly "N"; an
    // unknown prefix skips it as well.
    if (contado != QLatin1String("N")) return;
    if (fdmter->cartera_vencida_cliente(nit, CRutero->field(C("RUTE_FECHA")).asDate()) <= Decimal()) return;
    // "AVISAR" warns and keeps the customer, "PROHIBIR" removes it, and with any other setting the
    // debt passes without a word. Clearing the field runs this rule again, which stops at the
    // empty number.
    if (accion_vencida_ == QLatin1String("AVISAR")) {
        fdm->mostrar_advertencia(C("El cliente tiene documentos pendientes de pago"));
    } else if (accion_vencida_ == QLatin1String("PROHIBIR")) {
        kit::dialogs::information(C("El cliente tiene documentos pendientes de pago."), this);
        f.clear();
        NomClienteRv->clear();
    }
}

void Tflegruteros::articulo_reventa(ds::Field& f) {
    const QString codigo = f.asString().trimmed();
    if (codigo.isEmpty()) return;
    // When pida_articulo() takes the text over, it is no code to validate; the field is emptied
    // and the method ends.
    if (fdmArt->pida_articulo(codigo)) {
        f.clear();
        return;
    }
    // From here on the unit, quantity and price are written by code. The flag keeps their rules
    // from calculating a total before every part is in place.
    QScopedValueRollback<bool> una_vez(en_linea_, true);
    auto& r = *CRefactura;
    // The description is emptied first because it serves as the answer: if it is still empty after
    // valide_articulo(), the article was not found.
    r.field(C("RUTF_UNIDAD")).clear();
    r.field(C("RUTF_DESC")).clear();
    const bool por_lotes =
        fdmArt->valide_articulo(codigo, r.field(C("RUTF_ARTIC")), r.field(C("RUTF_DESC")), r.field(C("RUTF_UNIDAD")));
    if (r.field(C("RUTF_DESC")).asString().isEmpty()) {
        f.clear();
        return;
    }
    const QString articulo = r.field(C("RUTF_ARTIC")).asString();
    // Any state other than "A" refuses the article. RUTF_ARTIC is cleared too, since beforePost
    // would otherwise accept the row on its strength.
    if (fdmArt->estado_articulo(articulo) != QLatin1String("A")) {
        fdm->mostrar_advertencia(L("El artículo está inactivo."));
        f.clear();
        r.field(C("RUTF_ARTIC")).clear();
        return;
    }
    r.field(C("RUTF_FACTOR")) = 1;
    fdmArt->imptos_articulo(articulo, r.field(C("RUTF_IVAPORC")), r.field(C("RUTF_CONSUMO")));
    const Decimal cantidad = dec(r.field(C("RUTF_CANT")));
    if (cantidad != Decimal())
        r.field(C("RUTF_CONSUMO")) = cantidad * dec(r.field(C("RUTF_CONSUMO"))) * dec(r.field(C("RUTF_FACTOR")));
    // A customer without a price list stores null in the row, while the price lookup below
    // receives 0, which is what toInt() gives for empty text.
    r.field(C("RUTF_LIPR")) = lista_cliente_.isEmpty() ? fb::Value() : fb::Value(lista_cliente_.toInt());
    r.field(C("RUTF_BODEGA")) = CRutero->field(C("RUTE_BODEGA")).value();
    r.field(C("RUTF_PRUNIT")) =
        fdmArt->precio_articulo(articulo, r.field(C("RUTF_UNIDAD")).asString(), lista_cliente_.toInt(),
                                r.field(C("RUTF_CONSUMO")), cantidad, int(r.field(C("RUTF_PTVT")).asInt()), Decimal(1));
    // For articles kept in lots the user picks one, in the warehouse just copied from the route;
    // this is why the lot comes after the warehouse.
    if (por_lotes) {
        QString lote;
        fdmArt->seleccione_lote(articulo, r.field(C("RUTF_BODEGA")).asString(), r.field(C("RUTF_CANT")),
                                r.field(C("RUTF_UNIDAD")).asString(), lote);
        r.field(C("RUTF_LOTE")) = lote;
    }
    // The flag is lowered by hand, as calcule_total_fac() would return at once with it raised. The
    // rollback object still restores the earlier value at the end.
    en_linea_ = false;
    calcule_total_fac();
}

void Tflegruteros::calcule_total_fac() {
    // A total is written only into a row that is being edited, and not while another calculation
    // on the line is under way.
    if (en_linea_ || !CRefactura->isEditing()) return;
    QScopedValueRollback<bool> una_vez(en_linea_, true);
    auto& r = *CRefactura;
    const Decimal precio = dec(r.field(C("RUTF_PRUNIT")));
    const Decimal descuento = dec(r.field(C("RUTF_DTOPORC")));
    // The discount amount is per unit, as it is taken from the unit price: 15,000 at 10 percent
    // gives 1,500.00.
    r.field(C("RUTF_DTOMONTO")) = (precio * descuento / Decimal(100)).round(2, Decimal::Rounding::HalfAwayFromZero);
    // Resales look up the tax rule in the invoice prefixes, returns in their own prefixes.
    const QString incluido = CPrefFact->lookup(C("PREF_PRE"), {r.field(C("RUTF_PREF")).value()}, C("PREF_IVAINC")).toString();
    const auto linea = liquidacion::calcule_linea(dec(r.field(C("RUTF_CANT"))), precio, descuento,
                                                  dec(r.field(C("RUTF_IVAPORC"))), dec(r.field(C("RUTF_CONSUMO"))),
                                                  regla(incluido != QLatin1String("N")));
    r.field(C("RUTF_IVAMONTO")) = linea.iva.round(2, Decimal::Rounding::HalfAwayFromZero);
    r.field(C("RUTF_TOTAL")) = linea.total.round(2, Decimal::Rounding::HalfAwayFromZero);
}

void Tflegruteros::abra_otros() {
    if (solo_lectura_) return;
    muestre_panel(Panel::Otros);
    // As with resales, a pending collection that cannot be posted stays on screen and no new row
    // is started.
    if (COtros->isEditing() && !COtros->tryPost()) return;
    COtros->append();
}

void Tflegruteros::factura_otros(ds::Field& f) {
    QString texto = f.asString().trimmed();
    if (texto.isEmpty()) return;
    if (texto.startsWith(u'?')) {
        // No sales invoice search exists: the box is cleared and nothing opens.
        f.clear();
        return;
    }
    // The last eight characters are the number and what precedes them is the prefix: "FV00001234"
    // gives "00001234" and "FV". The number is not completed here as it is in numero_cambiado(),
    // so a shorter text such as "FV123" is taken whole as a number with an empty prefix.
    const QString numero = texto.right(8);
    const QString prefijo = texto.left(std::max<qsizetype>(0, texto.size() - 8));
    // Every refusal ends the same way: message, invoice id and number cleared, name emptied. The
    // rules are suspended so that clearing the number does not call this method again.
    auto falle = [&](const QString& mensaje) {
        kit::dialogs::information(mensaje, this);
        ds::RulesSuspended sin_reglas(*COtros);
        COtros->field(C("RTOR_FACTID")).clear();
        COtros->field(C("RTOR_NUMFAC")).clear();
        NomClienteOr->clear();
    };
    const int col = COtros->field(C("RTOR_NUMFAC")).index();
    for (int i = 0; i < COtros->rowCount(); ++i) {
        if (i == COtros->recNo() || COtros->rowStatus(i) == ds::RowStatus::Inserted && i == COtros->recNo()) continue;
        if (COtros->value(i, col).toString().trimmed() == texto) {
            falle(L("El documento a pagar ya existe en este rutero."));
            return;
        }
    }
    fb::Statement st(fdm->Velmora, C("select fact_id, fact_nomcliente from facturas where fact_anulado = 'N' and "
                                     "pref_pre = ? and fact_numero = ?"));
    st.bind(0, prefijo);
    st.bind(1, numero);
    st.execute();
    if (!st.next()) {
        falle(L("No se encontró la factura ") + texto);
        return;
    }
    const fb::Value id = st.value(0);
    // The id is stored before the last checks, so each refusal from here on has to go through
    // falle() to remove it.
    COtros->field(C("RTOR_FACTID")) = id;
    NomClienteOr->setText(st.value(1).toString());
    // Only a window working for a branch compares it with that of the invoice's prefix. A prefix
    // without a branch is let through.
    if (fdm->sucursal != 0) {
        const fb::Value sucursal =
            fdm->Velmora.scalar(C("select sucu_id from prefijos where tido_cod = 31 and pref_pre = ?"), {prefijo});
        if (!sucursal.isNull() && sucursal.toInt() != fdm->sucursal) {
            falle(L("La factura corresponde a otra agencia."));
            return;
        }
    }
    // An invoice of this route must be paid on its own line. Collected here as well, it would be
    // counted twice, once in the received value and once among the other collections.
    const int fac = CRuterodet->field(C("RUTD_FACTID")).index();
    for (int i = 0; i < CRuterodet->rowCount(); ++i) {
        if (CRuterodet->value(i, fac).toInt() == id.toInt()) {
            falle(L("Cancele la factura desde la columna recibo del rutero. Esta opción es para otros recuados "
                    "diferentes a facturas del rutero."));
            return;
        }
    }
    // The balance is taken up to the date of the route and proposed as the amount to collect,
    // which the user may lower.
    const Decimal saldo = fdmcar->saldo_doc_cartera(31, int(id.toInt()), CRutero->field(C("RUTE_FECHA")).asDate());
    if (saldo == Decimal()) {
        falle(L("La factura indicada ya esta totalmente cancelada."));
        return;
    }
    COtros->field(C("RTOR_MONTO")) = saldo;
}

void Tflegruteros::acepte_panel() {
    switch (panel_) {
    case Panel::Devolucion: {
        // If the row in edit cannot be posted the panel stays open, and nothing is copied to the
        // invoice line.
        if (CDevolucion->isEditing() && !CDevolucion->tryPost()) return;
        muestre_panel(Panel::Ninguno);
        // The rows were filled with the warehouse of that moment. All of them are set to the
        // header's present one, so that the goods of one route do not end up in two places.
        const fb::Value bodega = CRutero->field(C("RUTE_BODEGA")).value();
        for (CDevolucion->first(); !CDevolucion->eof(); CDevolucion->next()) {
            CDevolucion->edit();
            CDevolucion->field(C("RTDV_BODEGA")) = bodega;
            CDevolucion->post();
        }
        // The sum goes onto the invoice line, where the totals and the payments panel read it. The
        // line is posted at once, which also fires the refresh of the totals.
        if (const auto total = suma(CDevolucion, "RTDV_TOTAL"); !CDevolucion->isEmpty()) {
            CRuterodet->edit();
            CRuterodet->field(C("RUTD_VRDEV")) = total.value_or(Decimal());
            CRuterodet->post();
        }
        muestre_totales();
        return;
    }
    case Panel::Recibo: {
        if (CRecibo->isEditing() && !CRecibo->tryPost()) return;
        // The forms of payment may fall short of the received value but not exceed it. With 50,000
        // to receive, 30,000 plus 15,000 is accepted and the line keeps 45,000; 55,000 is refused
        // and the panel stays open.
        const Decimal pagado = suma(CRecibo, "RTRC_MONTO").value_or(Decimal());
        if (dec(CRuterodet->field(C("RUTD_VRRECIBO"))) < pagado) {
            kit::dialogs::information(L("La suma de las formas de pago debe ser menor o igual al monto recibido."), this);
            return;
        }
        muestre_panel(Panel::Ninguno);
        if (!CRuterodet->isEditing()) CRuterodet->edit();
        if (!CRecibo->isEmpty()) {
            QScopedValueRollback<bool> sin_recalculo(en_recibo_, true);
            CRuterodet->field(C("RUTD_VRRECIBO")) = pagado;
        }
        CRuterodet->post();
        muestre_totales();
        DBGridEh1->setFocus();
        return;
    }
    case Panel::Reventa: {
        muestre_panel(Panel::Ninguno);
        if (CRefactura->isEditing()) {
            CRefactura->field(C("RUTE_ITEM")) = CRuterodet->field(C("RUTD_ITEM")).value();
            CRefactura->tryPost();
        }
        muestre_totales();
        return;
    }
    case Panel::Otros:
        // The panel closes whether or not the row was stored: one without an invoice number is
        // dropped by beforePost.
        if (COtros->isEditing()) COtros->tryPost();
        muestre_panel(Panel::Ninguno);
        muestre_totales();
        return;
    case Panel::Ninguno:
        // With no panel open F2 saves the route. The two tests repeat the lock of the button,
        // because the key works even when the button is hidden.
        if (!solo_lectura_ && !BGrabar->isHidden()) grabar();
        return;
    }
}

void Tflegruteros::cancele_panel() {
    switch (panel_) {
    case Panel::Devolucion:
        if (CDevolucion->isEditing()) CDevolucion->cancel();
        muestre_panel(Panel::Ninguno);
        // Cancelling returns removes every row of the line, those accepted earlier included, and
        // sets the returned value to 0 so the line agrees with its empty detail. Opening the panel
        // again then loads the invoice anew.
        while (!CDevolucion->isEmpty()) {
            CDevolucion->last();
            CDevolucion->remove();
        }
        if (!CRuterodet->isEditing()) CRuterodet->edit();
        CRuterodet->field(C("RUTD_VRDEV")) = 0;
        CRuterodet->post();
        muestre_totales();
        return;
    case Panel::Recibo: {
        if (CRecibo->isEditing()) CRecibo->cancel();
        // Payments are treated like returns: the row in edit is dropped, all others are deleted
        // and the received value goes back to 0.
        while (!CRecibo->isEmpty()) {
            CRecibo->last();
            CRecibo->remove();
        }
        muestre_panel(Panel::Ninguno);
        QScopedValueRollback<bool> sin_recalculo(en_recibo_, true);
        if (!CRuterodet->isEditing()) CRuterodet->edit();
        CRuterodet->field(C("RUTD_VRRECIBO")) = 0;
        CRuterodet->post();
        muestre_totales();
        return;
    }
    case Panel::Reventa:
        // Unlike returns and payments, resales already posted stay. Only the row being typed is
        // lost, and other collections below behave the same.
        if (CRefactura->isEditing()) CRefactura->cancel();
        muestre_panel(Panel::Ninguno);
        return;
    case Panel::Otros:
        if (COtros->isEditing()) COtros->cancel();
        muestre_panel(Panel::Ninguno);
        muestre_totales();
        return;
    case Panel::Ninguno:
        // With no panel open Esc closes the window, which first goes through the question in
        // mayClose.
        closeWindow();
        return;
    }
}

// ==================================================================== saving

bool Tflegruteros::valide_liquidacion() {
    // A line left in edit is settled before anything is calculated: posted if it has an invoice,
    // discarded if not. A leftover empty line would otherwise count as an invoice in the test
    // below.
    if (CRuterodet->isEditing()) {
        if (CRuterodet->field(C("RUTD_FACTID")).asInt() != 0) CRuterodet->tryPost();
        else CRuterodet->cancel();
    }
    // The commissions are brought up to date before saving, so the stored bases match the lines
    // even if the button was never pressed. A route marked as closed keeps the figures it has.
    if (CRutero->field(C("RUTE_CERRADO")).asString() == QLatin1String("N")) BotCalClick();
    if (CRuterodet->isEmpty()) {
        kit::dialogs::information(L("Debe incluir al menos una factura en el rutero."), this);
        return false;
    }
    return true;
}

bool Tflegruteros::cambios_pendientes() const {
    // In a read-only window there is nothing to lose, whatever the sets report.
    if (!CRutero->isActive() || solo_lectura_) return false;
    // The header stays in edit while the window is open: its typing alone asks nothing.
    for (ds::ClientDataset* d : {CRutero, CRuterodet, CDevolucion, CRecibo, CRefactura, COtros})
        if (d->changeCount() > 0) return true;
    return false;
}

void Tflegruteros::activacion() {
    // Each choice is taken out of the shared module as it is read, so the next activation does not
    // apply it again. Writing the vehicle fires its rule, which may bring a driver along.
    if (!fdmter->vehiculo_elegido.isEmpty()) {
        const QString v = kit::take(fdmter->vehiculo_elegido);
        if (!CRutero->isEditing()) CRutero->edit();
        CRutero->field(C("RUTE_VEHICULO")) = v;
    }
    if (!fdmter->nit_elegido.isEmpty()) {
        const QString nit = kit::take(fdmter->nit_elegido);
        // A customer for a resale is written only if a row is still open for it; if not, the
        // choice is dropped.
        if (parte_ == 'F') {
            if (CRefactura->isEditing()) CRefactura->field(C("RUTF_NIT")) = nit;
        } else {
            if (!CRutero->isEditing()) CRutero->edit();
            // Any mark other than 'A' and 'B' means the driver at this point, as 'F' was handled
            // above.
            const char* campo = parte_ == 'A' ? "RUTE_AUXILIAR1" : parte_ == 'B' ? "RUTE_AUXILIAR2" : "RUTE_CONDUCTOR";
            CRutero->field(C(campo)) = nit;
        }
    }
    // An article is collected only while the resale panel is open. Otherwise it is left where it
    // is and not taken.
    if (!fdm->articulo_elegido.isEmpty() && panel_ == Panel::Reventa) {
        const QString codigo = kit::take(fdm->articulo_elegido);
        if (!CRefactura->isEditing()) CRefactura->append();
        CRefactura->field(C("RUTF_CODBAR")) = codigo;
    }
    if (!fdmfact->id_devolucion_venta.isEmpty()) {
        const QString dev = kit::take(fdmfact->id_devolucion_venta);
        if (!CRuterodet->isEmpty()) {
            if (!CRuterodet->isEditing()) CRuterodet->edit();
            // Writing the id fires the rule of RUTD_DEVID, which fetches the document's total. The
            // line stays in edit, to be posted by a later step.
            CRuterodet->field(C("RUTD_DEVID")) = dev.toInt();
        }
    }
}
