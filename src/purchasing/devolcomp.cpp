#include "purchasing/devolcomp.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "purchasing/aplicacion_devolucion.h"
#include "purchasing/copia_existencias.h"
#include "purchasing/docxproveedor.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/montos_compra.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>

VELMORA_REGISTRE_VENTANA(Tfdevolcomp)

namespace {

constexpr int kTipo = 24;

QString C(const char* s) { return QString::fromLatin1(s); }

// A source document's reference: the prefix is all but the last 6 characters, the number
// those 6.
QString prefijo_de(const QString& ref) { return ref.left(std::max<qsizetype>(0, ref.size() - 6)); }
QString numero_de(const QString& ref) { return ref.right(6); }

// Quantity still returnable of a source line: quantity less the base units already
// returned (or taken by another document type) over the factor.
Decimal pendiente(Decimal cant, Decimal devuelto, Decimal factor) {
    return factor.isZero() ? cant : cant - devuelto / factor;
}

// The lines of a source invoice (factura) or delivery under one set of names, in item
// order; `filtro` narrows them (":ID" is the source). DEVUELTO is what no return may give
// back of the line any more (DEVUELTO_FUENTE): what returns gave back, naming the line's
// document or another one of the same goods, and a delivery's invoiced units (they go back
// through their invoice).
QString lineas_fuente(bool factura, const QString& filtro) {
    return (factura
                ? L("select fcde_codbar codbar, arti_cod, fcde_cant cant, fcde_unidad unidad, fcde_factor factor, "
                    "devuelto_fuente(21, fcde_id) devuelto, "
                    "fcde_prunit prunit, fcde_dtoporc dtoporc, fcde_lote lote, bode_cod, fcde_ivamonto ivamonto, "
                    "fcde_id linori from facturas_compras_detalle where faco_id = :ID %1 order by fcde_item, fcde_id")
                : L("select rpvd_codbar codbar, arti_cod, rpvd_cant cant, rpvd_unidad unidad, rpvd_factor factor, "
                    "devuelto_fuente(22, rpvd_id) devuelto, "
                    "rpvd_prunit prunit, rpvd_dtoporc dtoporc, rpvd_lote lote, bode_cod, rpvd_ivamonto ivamonto, "
                    "rpvd_id linori from remision_proveedor_det where repr_id = :ID %1 order by rpvd_item, rpvd_id"))
        .arg(filtro);
}

} // namespace

// ==================================================================== construction

Tfdevolcomp::Tfdevolcomp(QWidget* parent) : TMarcoCompra(parent, QStringLiteral("Fdevolcomp"), L("Devolución en compra")) {
    documento({kTipo, C("DVCO_ID"), C("DVCO_FECHA"), C("DVCO_NUMERO"), C("CAMBIE_ID_DEVOLPROV"), C("DVCD_CODBAR"),
               C("DVCO_NEGOCIO")});
    construya();
    abra_compra({}, {kRecuperar, C("DEVOLUCIONES_COMPRAS"), C("DEVOLUCIONES_COMPRAS_DET"), C("DVCD_ITEM"), ENombre,
                     DBLookupPrefijo, DBLookupBodega, {}, [this] { recupere(); }});
}

Tfdevolcomp::~Tfdevolcomp() = default;

void Tfdevolcomp::defina_datos() {
    datos_documento(fdmcmp->TDevolcomp->commandText(), fdmcmp->Tdevolcompdetalle->commandText());
    using T = ds::FieldType;
    defina_cabecera(CFactura, "DVCO",
                    {"ID", "TIDO_COD", "PREF_PRE", "NUMERO", "FECHA", "TERC_NIT", "BODE_COD", "CONC", "OBS", "DTOPORC",
                     "DTOMONTO", "ADICIONAL", "IVAMONTO", "EXTRA", "FOMENTO", "DEGUELLO", "RTFTEPORC", "RTFTEMONTO",
                     {"DVCO_RTIVAPORC", T::Decimal, 2}, "RTIVAMONTO", "RTICAPORC", "RTICAMONTO", "RTCREE", "RTCREEM",
                     "TOTAL", "IMPTOS", "SIMPLIFICADO", "DEC1818", {"DVCO_FACTURA", T::Text, 10},
                     {"DVCO_FACTID", T::Integer, 0}, {"DVCO_REMISION", T::Text, 10}, {"DVCO_REMID", T::Integer, 0},
                     "ANULADO", "TRANSMIT", "APROBADO", "NUMOK", "USUARIO", "NEGOCIO", "TRM", "NROCOPIA", "CONSOLIDA"});
    defina_lineas(CDetalle, "DVCD",
                  {"ID", "DVCO_ID", "ITEM", "ARTI_COD", "CODBAR", "BODE_COD", "CANT", "UNIDAD", "FACTOR", "LOTE",
                   "PRUNIT", "DTOPORC", "DTOMONTO", "DESC", "OBS", "IVAPORC", "IVAMONTO", "CONSUMO", "FOMP", "FOMM",
                   "TOTAL", "ANULADO", "TRANSMIT", {"DVCD_MOTIVO", T::Integer, 0}, "TIVA", "LINORI"});
    CDetalle->addInMemoryField(C("rtfte"), T::Decimal).setDecimals(4);
    formatos_lineas("DVCD", C("#,###.00"), false);
    sumas_lineas_documento("DVCD", true, true);
    CBorrar = datos(C("CBorrar"), {});
    CDocrelaitem = datos(C("CDocrelaitem"), {});
}

void Tfdevolcomp::disene() {
    formularios();
    auto* cab = new QGridLayout;

    // ---- header
    cabecera(cab, FFactura, L("Devolución:"), C("DVCO_FECHA"), "BBuscdevol", C("Tfbuscdevolucionc"),
             [this](QLineEdit*) { return boton_al_lado("BBuscprove", [this] { busque_proveedor(); }); },
             {&DBLookupPrefijo, &DBNumero, &BBuscdevol, &DBNit, &ENombre, &BBuscprove, &DBLookupBodega, &BBodega, &DBFecha});
    DBFacturaRef = FFactura->text(C("DVCO_FACTURA"), {}, C("DBFactura"));
    BFactura = boton_al_lado("BFactura", [this] { elija_fuente(21); });
    ENumprov = caja_lectura("ENumprov");
    cab->addWidget(etiqueta(L("Factura:")), 2, 0);
    cab->addWidget(DBFacturaRef, 2, 1, 1, 2);
    cab->addWidget(BFactura, 2, 3);
    cab->addWidget(etiqueta(L("N.Prov:")), 2, 4);
    cab->addWidget(ENumprov, 2, 5);
    LRemision = etiqueta(L("Remisión:"));
    DBRemision = FFactura->text(C("DVCO_REMISION"), {}, C("DBRemision"));
    BRemision = boton_al_lado("BRemision", [this] { elija_fuente(22); });
    cab->addWidget(LRemision, 2, 7);
    cab->addWidget(DBRemision, 2, 8);
    cab->addWidget(BRemision, 2, 9);
    EAbonos = caja_lectura("EAbonos");
    cab->addWidget(etiqueta(L("Abonos:")), 3, 0);
    cab->addWidget(EAbonos, 3, 1, 1, 9);
    CBImptos = FFactura->check(C("DVCO_IMPTOS"), L("Imptos incluídos"), C("S"), C("N"), C("CBImptos"), kit::Form::Detached);
    CBSimplificado = FFactura->check(C("DVCO_SIMPLIFICADO"), L("Simplificado"), C("S"), C("N"), C("CBSimplificado"), kit::Form::Detached);
    CBDec1818 = FFactura->check(C("DVCO_DEC1818"), L("Decreto 1818"), C("S"), C("N"), C("CBDec1818"), kit::Form::Detached);
    CBAplicar = new QCheckBox(L("Aplicar inmediatamente"), this);
    CBAplicar->setObjectName(C("CBAplicar"));
    LProyecto = etiqueta(L("Proyecto:"));
    DBNegocio = FFactura->text(C("DVCO_NEGOCIO"), {}, C("DBNegocio"));
    BNegocio = boton_al_lado("BNegocio", abre("Tfbuscnegocios"));
    for (QWidget* w : std::initializer_list<QWidget*>{LProyecto, DBNegocio, BNegocio}) w->setVisible(false);
    cab->addWidget(CBImptos, 4, 0, 1, 2);
    cab->addWidget(CBSimplificado, 4, 2, 1, 2);
    cab->addWidget(CBDec1818, 4, 4, 1, 2);
    cab->addWidget(CBAplicar, 4, 7, 1, 2);
    observaciones_documento(cab, 5, 9, "DVCO");
    for (QLineEdit* e : {DBNumero, DBNit, DBFecha, DBFacturaRef, DBRemision}) e->setMinimumWidth(80);
    ponga_cabecera(cab, {1, 5, 8});

    // ---- lines
    DBGridEh1 = rejilla_de_lineas();
    columnas_articulo(C("DVCD_CODBAR"), C("DVCD_CANT"), C("DVCD_UNIDAD"), L("Bodega"), false);
    DBGridEh1->addColumn(C("DVCD_LOTE"), L("Lote"), 80).setPickList({});
    DBGridEh1->addColumn(C("DVCD_PRUNIT"), L("Costo Unit."), 80).setDisplayFormat(C("#,###.00"));
    DBGridEh1->addColumn(C("DVCD_DTOPORC"), L("Dto%"), 45);
    columnas_sumas(C("DVCD_IVAMONTO"), C("DVCD_CONSUMO"), C("DVCD_TOTAL"), C("#,###.00"));
    menu_rejilla(DBGridEh1);
    DBNavigator1 = rejilla_y_navegador(DBGridEh1);
    descripcion_linea(C("DVCD_DESC"));

    // ---- totals
    auto* tot = new QGridLayout;
    auto par = [&](int f, int c, QLabel* l, QWidget* w) {
        tot->addWidget(l, f, c);
        tot->addWidget(w, f, c + 1);
    };
    auto numero = [this](const char* campo, const char* nombre) { return FFactura->number(C(campo), {}, C(nombre)); };
    ESubtotal = caja_lectura("ESubtotal");
    ENeto = caja_lectura("ENeto");
    cajas_pie("DVCO", false);
    DBDeguello = numero("DVCO_DEGUELLO", "DBDeguello");
    DBFomento = numero("DVCO_FOMENTO", "DBFomento");
    DBFomento->setReadOnly(true);
    DBTotal = numero("DVCO_TOTAL", "DBTotal");
    DBTotal->setReadOnly(true);
    cajas_retencion("DVCO", "RTIVAPORC", DBRtivaporc, "RTICAPORC", DBRticaporc);
    LDeguello = etiqueta(L("Impuesto deguello:"));
    pares_descuento(tot, ESubtotal);
    par(0, 6, etiqueta(L("Valor Adicional:")), DBAdicional);
    par(1, 0, etiqueta(L("I. V. A.")), DBIva);
    par(1, 2, etiqueta(L("Valor Extra:")), DBExtra);
    par(1, 4, LDeguello, DBDeguello);
    par(1, 6, etiqueta(L("Fomento:")), DBFomento);
    par(2, 0, etiqueta(L("Retefuente %:")), DBRtfteporc);
    par(2, 2, etiqueta(L("Retefuente:")), DBRtftemonto);
    par(2, 4, etiqueta(L("Rete IVA %:")), DBRtivaporc);
    par(2, 6, etiqueta(L("Rete IVA:")), DBRtivamonto);
    par(3, 0, etiqueta(L("Rete ICA x mil:")), DBRticaporc);
    par(3, 2, etiqueta(L("Rete ICA:")), DBRticamonto);
    par(3, 4, etiqueta(L("CREE %:")), DBRtcree);
    par(3, 6, etiqueta(L("CREE:")), DBRtcreem);
    par(4, 4, etiqueta(L("T O T A L :")), DBTotal);
    par(4, 6, etiqueta(L("Neto a pagar:")), ENeto);
    cuerpo()->addLayout(tot);

    // ---- the line panel
    QGridLayout* pd = panel_detalle("PDetalle", PDetalle);
    bodega_y_lote(FDetalle, pd, DBBodegaLinea, C("DVCD_LOTE"), DBLote);
    observaciones_linea(FDetalle, pd, 2, C("DVCD_OBS"));
    BContinuar = continuar_panel(PDetalle, pd, 3, DBBodegaLinea);

    // ---- buttons and keys
    botones_captura({});
    teclas_compra();
    tecla(Qt::Key_F5, [this] { alterne_panel(); });
    tecla(Qt::Key_F8, [this] {
        if (articulo_linea().isEmpty()) return;
        fdmArt->bodega_consulta = CDetalle->field(C("BODE_COD")).asString();
        existencias(CFactura->field(C("DVCO_FECHA")).asDate(), CFactura->field(C("DVCO_IMPTOS")).asString());
    });
    tecla(Qt::Key_F9, [this] {
        if (cfg_.restringido)
            articulos_facturados();
        else
            busque_articulo();
    });

    doble_clic(DBFacturaRef, [this] { elija_fuente(21); });
    doble_clic_lineas(C("DVCO_FECHA"), 1, 3, [this] { busque_articulo_linea(); });
}

void Tfdevolcomp::lea_configuracion() {
    Config& c = cfg_;
    c.descorta = descripcion_corta();
    c.deguello = deguello();
    c.bodega_grupo = bodegas_por_grupo();
    c.remisiones = si(kCompras, kDevoluciones, "HACER DEVOLUCIONES SOBRE REMISIONES");
    c.editar_retenciones = modificar_retenciones();
    c.ret_articulo = retenciones_por_articulo();
    c.replicar_existencias = replicar_existencias();
    c.bodega_item = bodega_por_item();
    c.dto_items = si(kCompras, kDevoluciones, "DESCUENTO PIE DEVOLUCION IGUAL A SUMA DE DESCUENTOS POR ITEM");
    c.k = redondeo_totales();
    c.factor_simplificado = factor_simplificado();
    c.restringido =
        fdm->configuracion(kCompras, kDevoluciones, L("PERMITIR DEVOLVER ARTICULOS NO FACTURADOS")) == QLatin1String("NO");
    c.fecha_fija = fecha_inhabilitada();

    muestre_ajustes({DBDesc, EDescorta, c.descorta, {}, false, nullptr, false, DBBodegaLinea, c.bodega_item, DBFecha,
                     c.fecha_fija, DBDtoporc, DBDtomonto, c.dto_items});
    LDeguello->setVisible(c.deguello);
    DBDeguello->setVisible(c.deguello);
    for (QWidget* w : std::initializer_list<QWidget*>{LRemision, DBRemision, BRemision}) w->setVisible(c.remisiones);
    for (QLineEdit* e : {DBRtfteporc, DBRtivaporc, DBRticaporc}) e->setReadOnly(!c.editar_retenciones);
    DBGridEh1->columnByField(C("DVCD_PRUNIT"))->setReadOnly(c.restringido);
    DBGridEh1->columnByField(C("DVCD_DTOPORC"))->setReadOnly(c.restringido);
}

// ==================================================================== rules, wired

void Tfdevolcomp::asigne_reglas() {
    reglas_cabecera(&Tfdevolcomp::nueva_devolucion, C("DVCO_FECHA"), &Tfdevolcomp::proveedor_cambiado);
    reglas_serie_numero(C("DVCO_IMPTOS"), nullptr, DBNumero, C("devcompra"), C("Tfdmfact.id_devolucion"),
                        C("Tfconsdevolcomp"), [](const QString& prefijo) { fdmcmp->abre_interfaz(kTipo, prefijo, false); });
    CFactura->field(C("DVCO_IMPTOS")).onChange = [this](ds::Field&) { imptos_cambiado(); };
    CFactura->field(C("BODE_COD")).onChange = [this](ds::Field&) { bodega_cambiada(); };
    CFactura->field(C("DVCO_FACTURA")).onChange = [this](ds::Field& f) { fuente_cambiada(f, true); };
    CFactura->field(C("DVCO_REMISION")).onChange = [this](ds::Field& f) { fuente_cambiada(f, false); };
    // Footer boxes: emptied they hold 0. The discount % derives the amount again; the
    // discount amount and the additional value drop the withholdings to be computed again;
    // the VAT-withholding and ICA percentages wait for the next computation.
    using P = PorcentajeRetencion;
    reglas_pie_retenciones(columnas_pie("DVCO", "PORC"), P::Totales, P::Nada, P::Nada, P::Totales, true,
                           [this] { calcule_totales(); });
    // A percentage typed over the source's discount replaces it.
    ds::Field& dtoporc = CFactura->field(C("DVCO_DTOPORC"));
    dtoporc.onChange = [this, regla = dtoporc.onChange](ds::Field& f) {
        if (!fijando_dto_) razon_dto_.reset();
        if (regla) regla(f);
    };

    columnas_linea("DVCD");
    reglas_linea({C("DVCD_CODBAR"), C("DVCD_UNIDAD"), C("DVCD_CANT"), C("DVCD_PRUNIT"), C("DVCD_DTOPORC")},
                 [this] { calcule_totales(); });
    CDetalle->afterPost = [this, totales = CDetalle->afterPost](ds::ClientDataset& d) {
        if (totales) totales(d);
        reparta_en_fuente();
    };
}

// ==================================================================== new return, new line

void Tfdevolcomp::nueva_devolucion(ds::ClientDataset& d) {
    asentada_ = false;
    item_ = 0;
    factid_ = remid_ = C("0");
    razon_dto_.reset();
    previas_.reset();
    exento_ = fomento_ = false;
    linea_con_iva_ = true;
    ENombre->clear();
    ENumprov->clear();
    EAbonos->clear();
    EDescorta->clear();
    CBAplicar->setChecked(false);
    d.field(C("TIDO_COD")) = kTipo;
    d.field(C("DVCO_ID")) = 0;
    if (CPrefijo->isActive()) {
        relea_listas();
        if (!CPrefijo->isEmpty()) {
            d.field(C("PREF_PRE")) = CPrefijo->field(C("PREF_PRE")).value();
            DBLookupPrefijo->setEnabled(CPrefijo->rowCount() > 1);
        }
    }
    if (CBodega->isActive() && !CBodega->isEmpty()) {
        d.field(C("BODE_COD")) = CBodega->field(C("BODE_COD")).value();
        DBLookupBodega->setEnabled(CBodega->rowCount() > 1);
    }
    d.field(C("DVCO_FECHA")) = QDate::currentDate();
    for (const char* c : {"DVCO_ANULADO", "DVCO_TRANSMIT", "DVCO_SIMPLIFICADO", "DVCO_DEC1818", "NUMOK", "DVCO_APROBADO"})
        d.field(C(c)) = C("N");
    for (const char* c : {"DVCO_DTOPORC", "DVCO_DTOMONTO", "DVCO_ADICIONAL", "DVCO_EXTRA", "DVCO_DEGUELLO",
                          "DVCO_RTFTEPORC", "DVCO_RTIVAPORC", "DVCO_RTICAPORC", "DVCO_RTCREE"})
        d.field(C(c)) = 0;
    d.field(C("DVCO_USUARIO")) = fdm->usuario;
    subtotal_ = neto_ = Decimal();
    ESubtotal->setText(cifra(subtotal_));
    ENeto->setText(cifra(neto_));
    DBGridEh1->clearFooters();
}

void Tfdevolcomp::nueva_linea(ds::ClientDataset& d) {
    valores_linea(d, "DVCD", ++item_, {"CANT", "PRUNIT", "IVAPORC", "CONSUMO", "DTOPORC"});
    EDescorta->clear();
    linea_con_iva_ = true;
}

// Retry on opening, once the frame has taken the lines' numbering and the supplier's name
// back: the invoice is linked again by its reference, the delivery by its id.
void Tfdevolcomp::recupere() {
    const QString ref = CFactura->field(C("DVCO_FACTURA")).asString();
    if (!ref.isEmpty()) {
        fb::Statement st(fdm->Velmora,
                         L("select faco_id, faco_numprov from facturas_compra where pref_pre = ? and faco_numero = ?"));
        st.bind(0, prefijo_de(ref));
        st.bind(1, numero_de(ref));
        st.execute();
        if (st.next()) {
            const auto f = st.row();
            factid_ = f[0].toString();
            ENumprov->setText(f[1].toString());
        }
    }
    // A delivery linked: its lines' source.
    if (const int remision = int(CFactura->field(C("DVCO_REMID")).asInt()); remision > 0) remid_ = QString::number(remision);
    calcule_totales();
}

// ==================================================================== header rules

void Tfdevolcomp::proveedor_cambiado(ds::Field& f) {
    const QString nit = f.asString();
    if (busqueda_proveedor(nit, false)) return;
    {
        ds::RulesSuspended sin_reglas(*CFactura);
        for (const char* c : {"DVCO_FACTID", "DVCO_FACTURA", "DVCO_REMID", "DVCO_REMISION"}) CFactura->field(C(c)).clear();
    }
    factid_ = remid_ = C("0");
    razon_dto_.reset();
    previas_.reset();
    EAbonos->clear();
    ENumprov->clear();
    borre_lineas();
    if (nit.isEmpty()) return;
    static const ColumnasRetencion retencion{C("DVCO_RTFTEPORC"), C("DVCO_RTIVAPORC"), C("DVCO_RTICAPORC"),
                                             C("DVCO_RTCREE"), C("DVCO_SIMPLIFICADO")};
    if (!nombre_proveedor(f, ENombre, DBNit, &retencion)) return;
    CBorrar->openSql(L("select prov_exento, prov_fomento from proveedores where terc_nit = :NIT"), {{C("NIT"), nit}});
    exento_ = !CBorrar->isEmpty() && CBorrar->field(C("PROV_EXENTO")).asString() == QLatin1String("S");
    fomento_ = !CBorrar->isEmpty() && CBorrar->field(C("PROV_FOMENTO")).asString() == QLatin1String("S");
    CBorrar->close();
    regimen_proveedor(C("DVCO_SIMPLIFICADO"), C("DVCO_IMPTOS"), cfg_.ret_articulo ? C("DVCO_RTFTEPORC") : QString());
}

void Tfdevolcomp::bodega_cambiada() {
    if (!cargando_) bodega_a_lineas(cfg_.bodega_item);
}

void Tfdevolcomp::imptos_cambiado() {
    if (cargando_) return;
    recorra_lineas([this] { calcule_item(); });
    calcule_totales();
}

void Tfdevolcomp::borre_lineas() {
    QScopedValueRollback<bool> b(recorriendo, true);
    vacie_lineas();
    calcule_totales();
}

// The source invoice (or delivery) typed or picked: checked against the supplier, its
// values taken, and, when the user wants them, its lines as return lines.
void Tfdevolcomp::fuente_cambiada(ds::Field& f, bool factura) {
    QString& enlace = factura ? factid_ : remid_;
    enlace = C("0");
    razon_dto_.reset();
    previas_.reset();
    const QString ref = f.asString();
    if (ref.isEmpty()) return;
    const QString sql = factura
        ? L("select faco_id, bode_cod, faco_imptos, terc_nit from facturas_compra where pref_pre = ? and faco_numero = ?")
        : L("select repr_id, bode_cod, repr_imptos, terc_nit from remision_proveedor where pref_pre = ? and repr_numero = ?");
    fb::Statement st(fdm->Velmora, sql);
    st.bind(0, prefijo_de(ref));
    st.bind(1, numero_de(ref));
    st.execute();
    if (!st.next()) {
        if (cfg_.restringido) kit::dialogs::information(factura ? kFacturaNoEncontrada : kRemisionNoEncontrada, this);
        f.clear();
        return;
    }
    const auto fila = st.row();
    if (fila[3].toString() != CFactura->field(C("TERC_NIT")).asString()) {
        kit::dialogs::information(kOtroProveedor, this);
        f.clear();
        return;
    }
    const int id = int(fila[0].toInt());
    enlace = QString::number(id);
    {
        QScopedValueRollback<bool> sin_lineas(cargando_, true);
        CFactura->field(C("BODE_COD")) = fila[1];
        CFactura->field(C("DVCO_IMPTOS")) = fila[2];
    }
    // The invoice whose goods the return gives back: the one linked, or the one a delivery
    // was made from (the return is then that invoice's too, at its terms); the other link
    // goes.
    const int factura_id = factura ? id
                                   : int(fdm->Velmora.scalar(L("select factura_de_remision(?) from rdb$database"), {id})
                                             .toInt());
    {
        ds::RulesSuspended sin_reglas(*CFactura);
        if (factura) {
            remid_ = C("0");
            for (const char* c : {"DVCO_REMID", "DVCO_REMISION"}) CFactura->field(C(c)).clear();
        } else {
            factid_ = factura_id != 0 ? QString::number(factura_id) : C("0");
            if (factura_id != 0) {
                CFactura->field(C("DVCO_FACTID")) = factura_id;
                CFactura->field(C("DVCO_FACTURA")) =
                    fdm->Velmora.scalar(L("select pref_pre || faco_numero from facturas_compra where faco_id = ?"),
                                        {factura_id});
            } else {
                for (const char* c : {"DVCO_FACTID", "DVCO_FACTURA"}) CFactura->field(C(c)).clear();
            }
        }
    }
    tome_terminos_factura(factura_id);
    const char* campo_id = factura ? "DVCO_FACTID" : "DVCO_REMID";
    CFactura->field(C(campo_id)) = id;
    borre_lineas();
    descuento_de_fuente(factura_id != 0, factura_id != 0 ? factura_id : id);

    const QString que = factura ? C("factura") : L("remisión");
    const QString doc = factura ? C("orden") : L("remisión");
    if (!kit::dialogs::ask(L("Desea traer todos los items de la %1?").arg(que), this)) return;
    const QString bodega = CFactura->field(C("BODE_COD")).asString();
    const bool todos = kit::dialogs::ask(L("Puede traer solamente los items de la Bodega ") + bodega +
                                             L(" o todos los items de la %1. Traer todos los items?").arg(doc),
                                         this);
    QString filtro;
    std::vector<std::pair<QString, fb::Value>> valores;
    if (!todos) {
        filtro = C("and bode_cod = :BODEGA");
        valores.emplace_back(C("BODEGA"), bodega);
    }
    // A line refused (its message shown) stops the loading; the lines before it stay. Each
    // takes its own source line's values (not the typed article's first line left).
    QScopedValueRollback<bool> trayendo(trayendo_, true);
    for (const LineaFuente& l : lineas_de_fuente(factura, id, filtro, valores)) {
        CDetalle->append();
        if (!traiga_linea([&] { tome_linea_fuente(l, pendiente(l.cant, l.tomado, l.factor.toDecimal())); })) break;
    }
    // The lines posted the header on the way; a refused line left it so.
    edite_cabecera();
    CFactura->field(C(campo_id)) = id;
}

// The withholding percentages, the supplier's number and the payments of invoice `id`, the
// terms the return takes; without an invoice (0) no withholding and no payments.
void Tfdevolcomp::tome_terminos_factura(int id) {
    static const char* const porcentajes[] = {"DVCO_RTFTEPORC", "DVCO_RTIVAPORC", "DVCO_RTICAPORC", "DVCO_RTCREE"};
    fb::Statement st(fdm->Velmora, L("select faco_rtfteporc, faco_rtivapor, faco_rticapor, faco_rtcree, faco_numprov "
                                     "from facturas_compra where faco_id = ?"));
    st.bind(0, id);
    st.execute();
    const bool hay = id != 0 && st.next();
    const std::vector<fb::Value> f = hay ? st.row() : std::vector<fb::Value>{};
    for (int i = 0; i < 4; ++i) CFactura->field(C(porcentajes[i])) = hay ? f[size_t(i)] : fb::Value(0);
    ENumprov->setText(hay ? f[4].toString() : QString());
    QString texto;
    if (hay) {
        fb::Statement ab(fdm->Velmora, L("select tipodoc, prefijo, numero from abonos_documento_cxpagar(21, ?)"));
        ab.bind(0, id);
        ab.execute();
        while (ab.next()) {
            const auto a = ab.row();
            texto += a[0].toString() + u' ' + a[1].toString() + a[2].toString() + L(", ");
        }
    }
    EAbonos->setText(texto);
}

// The source's footer discount, so that the goods given back are valued at what they cost:
// its percentage, and the amount as a ratio of the merchandise it was taken from (the
// lines' totals less their VAT), which a discount typed as an amount makes exact where
// the percentage shows two places.
void Tfdevolcomp::descuento_de_fuente(bool factura, int id) {
    fb::Statement st(fdm->Velmora,
                     factura ? L("select h.faco_dtoporc, h.faco_dtomonto, (select coalesce(sum(l.fcde_total - "
                                 "coalesce(l.fcde_ivamonto, 0)), 0) from facturas_compras_detalle l where l.faco_id = "
                                 "h.faco_id) from facturas_compra h where h.faco_id = ?")
                             : L("select h.repr_dtoporc, h.repr_dtomonto, (select coalesce(sum(l.rpvd_total - "
                                 "coalesce(l.rpvd_ivamonto, 0)), 0) from remision_proveedor_det l where l.repr_id = "
                                 "h.repr_id) from remision_proveedor h where h.repr_id = ?"));
    st.bind(0, id);
    st.execute();
    Decimal porc, monto, base;
    if (st.next()) {
        const auto f = st.row();
        porc = f[0].toDecimal();
        monto = f[1].toDecimal();
        base = f[2].toDecimal();
    }
    razon_dto_.reset();
    if (!monto.isZero() && base > Decimal()) {
        razon_dto_ = montos_compra::RazonDescuento{monto, base};
        if (porc.isZero()) porc = Decimal::mulDiv(monto, Decimal(100), base, 2);
    }
    // The live returns already made against the source: this one's discount and VAT are
    // what all of them together come to less what those took.
    previas_.reset();
    fb::Statement pr(fdm->Velmora,
                     L("select count(*), coalesce(sum(dvco_dtomonto), 0), coalesce(sum(dvco_ivamonto), 0), "
                       "coalesce(sum((select sum(l.dvcd_total - coalesce(l.dvcd_ivamonto, 0)) from "
                       "devoluciones_compras_det l where l.dvco_id = d.dvco_id)), 0), "
                       "coalesce(sum((select sum(l.dvcd_ivamonto) from devoluciones_compras_det l where l.dvco_id = "
                       "d.dvco_id)), 0), coalesce(sum((select sum(l.dvcd_consumo) from devoluciones_compras_det l where "
                       "l.dvco_id = d.dvco_id)), 0) from devoluciones_compras d where d.%1 = ? and d.dvco_id > 0 and "
                       "coalesce(d.dvco_anulado, 'N') <> 'S'")
                         .arg(factura ? C("dvco_factid") : C("dvco_remid")));
    pr.bind(0, id);
    pr.execute();
    if (pr.next()) {
        const auto f = pr.row();
        if (f[0].toInt() > 0)
            previas_ = montos_compra::DevolucionesPrevias{f[3].toDecimal(), f[4].toDecimal(), f[5].toDecimal(),
                                                          f[1].toDecimal(), f[2].toDecimal()};
    }
    QScopedValueRollback<bool> fijando(fijando_dto_, true);
    CFactura->field(C("DVCO_DTOPORC")) = porc;
}

// ==================================================================== line rules

void Tfdevolcomp::codigo_cambiado(ds::Field& f) {
    const QString codigo = f.asString();
    if (codigo.isEmpty()) {
        CDetalle->field(C("DVCD_DESC")).clear();
        CDetalle->field(C("ARTI_COD")).clear();
        return;
    }
    if (codigo.startsWith(u'?')) {
        if (cfg_.restringido) {
            f.clear();
            articulos_facturados();
        } else {
            fdmArt->pida_articulo(codigo);
        }
        return;
    }
    CDetalle->field(C("DVCD_DESC")) = QString();
    CDetalle->field(C("DVCD_UNIDAD")) = QString();
    CDetalle->field(C("DVCD_LOTE")) = QString();
    CDetalle->field(C("DVCD_CANT")) = 0;
    CDetalle->field(C("DVCD_LINORI")).clear();
    marque_lote(fdmArt->valide_articulo(codigo, CDetalle->field(C("ARTI_COD")), CDetalle->field(C("DVCD_DESC")),
                                        CDetalle->field(C("DVCD_UNIDAD"))));
    if (!CDetalle->isEditing()) return;
    if (CDetalle->field(C("DVCD_DESC")).asString().isEmpty()) {
        CDetalle->field(C("ARTI_COD")).clear();
        f.clear();
        return;
    }
    const QString art = articulo_linea();
    if (fdmArt->estado_articulo(art) == QLatin1String("I")) {
        fdm->mostrar_advertencia(L("El artículo está inactivo."));
        CDetalle->field(C("ARTI_COD")).clear();
        f.clear();
        return;
    }
    impuestos_linea();
    consumo_linea();
    fdmArt->lista_unidades(art, unidades_);
    DBGridEh1->columnByField(C("DVCD_UNIDAD"))->setPickList(unidades_);
    DBDesc->setReadOnly(!fdmArt->descvar_articulo(art));
    if (lote_) {
        CDetalle->field(C("DVCD_FACTOR")) = fdmArt->factor_unidad(art, CDetalle->field(C("DVCD_UNIDAD")).asString());
        QStringList lotes;
        fdmArt->lista_lotes(art, CDetalle->field(C("BODE_COD")).asString(), Decimal(), lotes);
        DBGridEh1->columnByField(C("DVCD_LOTE"))->setPickList(lotes);
    }
    const auto [tipo, fuente] = fuente_enlazada();
    if (tipo == 0 || trayendo_) return;
    // The source's first line of the article with something left to return once this
    // return's other lines taken from it are counted (else its first line): its cost and
    // what it has left, and the line itself, which the return line gives back.
    const std::vector<LineaFuente> fuentes = lineas_de_fuente(tipo == 21, fuente, C("and arti_cod = :ART"), {{C("ART"), art}});
    if (fuentes.empty()) {
        if (cfg_.restringido) {
            kit::dialogs::information(kNoFacturado, this);
            CDetalle->field(C("ARTI_COD")).clear();
            f.clear();
        }
        return;
    }
    size_t elegida = 0;
    Decimal tomado_elegida;
    for (size_t i = 0; i < fuentes.size(); ++i) {
        const Decimal tomado = fuentes[i].tomado + devuelto_en_esta(C("DVCD_LINORI"), fuentes[i].linori);
        if (i == 0) tomado_elegida = tomado;
        if (fuentes[i].base() > tomado) {
            elegida = i;
            tomado_elegida = tomado;
            break;
        }
    }
    const LineaFuente& l = fuentes[elegida];
    fije_linea_fuente(l);
    CDetalle->field(C("DVCD_CANT")) = std::max(pendiente(l.cant, tomado_elegida, l.factor.toDecimal()), Decimal());
}

void Tfdevolcomp::marque_lote(bool lote) {
    lote_ = lote;
    marque_lote_linea(lote, C("DVCD_LOTE"), DBLote);
}

void Tfdevolcomp::articulo_cambiado(ds::Field& f) {
    const QString art = f.asString();
    if (art.isEmpty()) return;
    EDescorta->setText(fdmArt->descorta_articulo(art));
    Decimal fomp;
    if (fomento_)
        fomp = fdm->Velmora.scalar(L("select coalesce(arti_fomento, 0) from articulo where arti_cod = ?"), {art}).toDecimal();
    CDetalle->field(C("DVCD_FOMP")) = fomp;
    const QString bodega = CDetalle->field(C("BODE_COD")).asString();
    if (!bodega.isEmpty()) articulo_en_bodega(f, bodega, cfg_.bodega_grupo, C("DVCD_CODBAR"));
}

// VAT % and the consumption tax per unit, with "Decreto 1818" and the exempt supplier.
void Tfdevolcomp::impuestos_linea() {
    const QString art = articulo_linea();
    if (art.isEmpty()) return;
    fdmArt->imptos_articulo(art, CDetalle->field(C("DVCD_IVAPORC")), CDetalle->field(C("DVCD_CONSUMO")));
    consumo_base_ = CDetalle->field(C("DVCD_CONSUMO")).asDecimal();
    bool sin_iva = exento_;
    if (!sin_iva && CFactura->field(C("DVCO_DEC1818")).asString() == QLatin1String("S"))
        sin_iva = fdm->Velmora
                      .scalar(L("select f.fain_dec1818 from articulo a join familia_inventario f on f.fain_cod = a.fain_cod "
                                "where a.arti_cod = ?"),
                              {art})
                      .toString() == QLatin1String("S");
    if (sin_iva) CDetalle->field(C("DVCD_IVAPORC")) = 0;
}

void Tfdevolcomp::consumo_linea() {
    CDetalle->field(C("DVCD_CONSUMO")) = montos_compra::consumo_linea(
        consumo_base_, CDetalle->field(C("DVCD_CANT")).asDecimal(), CDetalle->field(C("DVCD_FACTOR")).asDecimal());
}

void Tfdevolcomp::unidad_cambiada(ds::Field& f) {
    if (cargando_) return;
    const std::optional<Decimal> factor = unidad_digitada(f, C("DVCD_FACTOR"));
    if (!factor || !cantidad_valida()) return;
    Decimal unitario = costo_proveedor(C("DVCO_FECHA")) * *factor;
    if (CFactura->field(C("DVCO_IMPTOS")).asString() == QLatin1String("S"))
        unitario = unitario * (Decimal(1) + CDetalle->field(C("DVCD_IVAPORC")).asDecimal() / Decimal(100));
    QScopedValueRollback<bool> sin_calculo(cargando_, true);
    CDetalle->field(C("DVCD_PRUNIT")) = unitario;
    cargando_ = false;
    calcule_item();
}

void Tfdevolcomp::cantidad_cambiada(ds::Field& f) {
    if (cargando_ || f.isNull() || f.asDecimal().isZero()) return;
    impuestos_linea();
    consumo_linea();
    if (cantidad_valida()) calcule_item();
}

// At the save, in either mode, the database checks the return as written against its
// source by article (REVISE_DEVOLUCION), beside the returns saved since its lines were typed.
void Tfdevolcomp::antes_de_confirmar(fb::Transaction& tr) {
    if (!CFactura->isEmpty())
        fdm->Velmora.exec(tr, L("execute procedure revise_devolucion(?)"), {CFactura->field(C("DVCO_ID")).value()});
    TMarcoCompra::antes_de_confirmar(tr);
}

// Restricted mode: what the source invoice or delivery still holds of the article, in base
// units (all its lines of the article together), less what this return's other lines of the
// article give back, must cover the quantity; otherwise the quantity goes back to 0. What
// the source's lines hold leaves out what was returned and what another document type took
// of them (a delivery's invoiced units go back through their invoice). A line beyond its
// own source line's room is spread over the article's other lines once it is posted
// (reparta_en_fuente).
bool Tfdevolcomp::cantidad_valida() {
    if (!cfg_.restringido) return true;
    const auto [tipo, fuente] = fuente_enlazada();
    if (tipo == 0) return true;
    const QString art = articulo_linea();
    if (art.isEmpty() || CDetalle->field(C("BODE_COD")).asString().isEmpty()) return true;
    Decimal disponible;
    for (const LineaFuente& l : lineas_de_fuente(tipo == 21, fuente, C("and arti_cod = :ART"), {{C("ART"), art}}))
        disponible += l.base() - l.tomado;
    const Decimal pedida = CDetalle->field(C("DVCD_CANT")).asDecimal() * CDetalle->field(C("DVCD_FACTOR")).asDecimal();
    if (disponible - devuelto_en_esta(C("ARTI_COD"), art) >= pedida) return true;
    kit::dialogs::information(kSuperaFacturado, this);
    CDetalle->field(C("DVCD_CANT")) = 0;
    calcule_item();   // the line's amounts follow the quantity it is left with
    return false;
}

// The base units this return's other lines give back where `campo` holds `valor` (an
// article, or the source line they came from).
Decimal Tfdevolcomp::devuelto_en_esta(const QString& campo, const fb::Value& valor) const {
    const int col = CDetalle->field(campo).index(), cant = CDetalle->field(C("DVCD_CANT")).index(),
              factor = CDetalle->field(C("DVCD_FACTOR")).index();
    const QString buscado = valor.toString();
    Decimal suma;
    if (buscado.isEmpty()) return suma;
    for (int i = 0; i < CDetalle->rowCount(); ++i)
        if (i != CDetalle->recNo() && CDetalle->value(i, col).toString() == buscado)
            suma += Decimal::product(CDetalle->value(i, cant).toDecimal(), CDetalle->value(i, factor).toDecimal(), Decimal(1));
    return suma;
}

// The source the lines come from: (22, delivery id) when a delivery is linked (its invoice,
// when it was made from one, is linked too), (21, invoice id), or (0, 0).
std::pair<int, int> Tfdevolcomp::fuente_enlazada() const {
    if (remid_ != QLatin1String("0")) return {22, remid_.toInt()};
    if (factid_ != QLatin1String("0")) return {21, factid_.toInt()};
    return {0, 0};
}

Decimal Tfdevolcomp::LineaFuente::base() const { return Decimal::product(cant, factor.toDecimal(), Decimal(1)); }

std::vector<Tfdevolcomp::LineaFuente> Tfdevolcomp::lineas_de_fuente(
    bool factura, int id, const QString& filtro, const std::vector<std::pair<QString, fb::Value>>& valores) {
    ds::ClientDataset& d = *CDocrelaitem;
    std::vector<std::pair<QString, fb::Value>> todos{{C("ID"), id}};
    todos.insert(todos.end(), valores.begin(), valores.end());
    d.close();
    d.openSql(lineas_fuente(factura, filtro), todos);
    d.fetchAll();
    std::vector<LineaFuente> lineas;
    for (d.first(); !d.isEmpty() && !d.eof(); d.next()) {
        const auto v = [&d](const char* c) { return d.field(C(c)).value(); };
        lineas.push_back({v("CODBAR"), v("BODE_COD"), v("UNIDAD"), v("FACTOR"), v("PRUNIT"), v("DTOPORC"), v("LOTE"),
                          v("LINORI"), v("IVAMONTO"), v("CANT").toDecimal(), v("DEVUELTO").toDecimal()});
    }
    d.close();
    return lineas;
}

void Tfdevolcomp::fije_linea_fuente(const LineaFuente& f) {
    {
        QScopedValueRollback<bool> fuente(cargando_, true);
        CDetalle->field(C("BODE_COD")) = f.bodega;
        CDetalle->field(C("DVCD_UNIDAD")) = f.unidad;
        CDetalle->field(C("DVCD_FACTOR")) = f.factor;
        CDetalle->field(C("DVCD_PRUNIT")) = f.costo;
        CDetalle->field(C("DVCD_DTOPORC")) = f.dto;
        CDetalle->field(C("DVCD_LOTE")) = f.lote;
        CDetalle->field(C("DVCD_LINORI")) = f.linori;
    }
    linea_con_iva_ = !f.iva.toDecimal().isZero();
}

void Tfdevolcomp::tome_linea_fuente(const LineaFuente& f, const Decimal& cantidad) {
    QScopedValueRollback<bool> trayendo(trayendo_, true);
    CDetalle->field(C("DVCD_CODBAR")) = f.codbar;
    if (CDetalle->field(C("ARTI_COD")).asString().isEmpty()) {
        CDetalle->cancel();
        return;
    }
    fije_linea_fuente(f);
    CDetalle->field(C("DVCD_CANT")) = cantidad;
    CDetalle->post();
}

// Each unit goes back at the cost it was bought at: a line posted with more base units than
// its source line has left (this return's other lines taken from it counted) keeps that
// room, and the rest goes, as lines of their own at their costs, units, discounts and lots,
// to the source's other lines of the article with something left: those of the line's cost
// first, then those of its warehouse, then in item order (REPARTA_DEVOLUCION's order). What
// no line has room for stays on the line (the save refuses it). A line whose own source line
// has nothing left takes the first of the others. The cursor ends on the line posted.
void Tfdevolcomp::reparta_en_fuente() {
    if (repartiendo_ || cargando_ || trayendo_ || recorriendo || CDetalle->isEmpty() || CDetalle->isEditing()) return;
    const auto [tipo, fuente] = fuente_enlazada();
    const fb::Value linea = CDetalle->field(C("DVCD_LINORI")).value();
    const QString art = articulo_linea();
    if (tipo == 0 || linea.isNull() || art.isEmpty()) return;
    const Decimal factor = CDetalle->field(C("DVCD_FACTOR")).asDecimal();
    if (factor <= Decimal()) return;
    const Decimal pedida = Decimal::product(CDetalle->field(C("DVCD_CANT")).asDecimal(), factor, Decimal(1));
    std::vector<LineaFuente> fuentes = lineas_de_fuente(tipo == 21, fuente, C("and arti_cod = :ART"), {{C("ART"), art}});
    const auto resto = [this](const LineaFuente& f) {
        return f.base() - f.tomado - devuelto_en_esta(C("DVCD_LINORI"), f.linori);
    };
    const auto propia = std::find_if(fuentes.begin(), fuentes.end(),
                                     [&](const LineaFuente& f) { return f.linori.toString() == linea.toString(); });
    if (propia == fuentes.end()) return;
    const Decimal cabe = std::max(resto(*propia), Decimal());
    if (pedida <= cabe) return;
    const LineaFuente suya = *propia;
    fuentes.erase(propia);
    const Decimal costo = CDetalle->field(C("DVCD_PRUNIT")).asDecimal();
    const QString bodega = CDetalle->field(C("BODE_COD")).asString();
    std::stable_sort(fuentes.begin(), fuentes.end(), [&](const LineaFuente& a, const LineaFuente& b) {
        const auto rango = [&](const LineaFuente& f) {
            return (f.costo.toDecimal() == costo ? 0 : 2) + (f.bodega.toString() == bodega ? 0 : 1);
        };
        return rango(a) < rango(b);
    });
    std::vector<std::pair<LineaFuente, Decimal>> partes;
    Decimal falta = pedida - cabe;
    for (const LineaFuente& f : fuentes) {
        if (falta <= Decimal()) break;
        const Decimal hay = resto(f);
        if (hay <= Decimal() || f.factor.toDecimal() <= Decimal()) continue;
        partes.emplace_back(f, std::min(hay, falta));
        falta -= partes.back().second;
    }
    if (partes.empty()) return;
    QScopedValueRollback<bool> repartiendo(repartiendo_, true);
    const ds::ClientDataset::Bookmark marca = CDetalle->bookmark();
    CDetalle->edit();
    if (cabe.isZero() && falta <= Decimal()) {
        // Nothing left on its own source line: the line becomes the first of the others'.
        fije_linea_fuente(partes.front().first);
        CDetalle->field(C("DVCD_CANT")) = partes.front().second / partes.front().first.factor.toDecimal();
        partes.erase(partes.begin());
    } else {
        linea_con_iva_ = !suya.iva.toDecimal().isZero();
        CDetalle->field(C("DVCD_CANT")) = (cabe + std::max(falta, Decimal())) / factor;
    }
    CDetalle->post();
    for (const auto& [f, parte] : partes) {
        CDetalle->append();
        if (!traiga_linea([&] { tome_linea_fuente(f, parte / f.factor.toDecimal()); })) break;
    }
    CDetalle->gotoBookmark(marca);
}

void Tfdevolcomp::bodega_linea_cambiada(ds::Field& f) {
    if (cargando_) return;
    valide_bodega_linea(f);
    cantidad_valida();
}

void Tfdevolcomp::antes_de_grabar_linea(ds::ClientDataset& d) {
    if (!linea_completa(d, C("DVCD_CANT"), true)) return;
    exija_lote(d, C("DVCD_LOTE"), false);
    ceros_linea(d, {"DVCD_DTOPORC", "DVCD_DTOMONTO", "DVCD_FOMM", "DVCD_FOMP"});
}

void Tfdevolcomp::revalide_linea() {
    if (cargando_ || !linea_a_revalidar()) return;
    QScopedValueRollback<bool> sin_reglas(cargando_, true);
    revalide_articulo(C("DVCD_CODBAR"), C("DVCD_DESC"), C("DVCD_UNIDAD"), DBDesc);
}

void Tfdevolcomp::muestre_descorta(const QString& art) {
    EDescorta->setText(fdmArt->descorta_articulo(art));
}

void Tfdevolcomp::impuestos_y_consumo() {
    impuestos_linea();
    consumo_linea();
}

// ==================================================================== amounts

void Tfdevolcomp::calcule_item() {
    if (!CDetalle->isEditing() || cargando_) return;
    montos_compra::Linea l = linea_montos(C("DVCO_IMPTOS"), C("DVCO_SIMPLIFICADO"));
    const Decimal fomento = CDetalle->field(C("DVCD_FOMP")).asDecimal();
    if (!fomento.isZero()) l.fomento_porc = fomento;
    l.factor_simplificado = cfg_.factor_simplificado;
    const montos_compra::MontosLinea m = montos_compra::calcule_item_devolucion(l, linea_con_iva_);
    CDetalle->field(C("DVCD_FOMM")) = m.fomento;
    escriba_montos(m);
}

void Tfdevolcomp::calcule_totales() {
    una_vez(calculando_, [this] {
        if (!CFactura->isEmpty()) sume_pie();
    });
}

void Tfdevolcomp::sume_pie() {
    static const ColumnasPie columnas = columnas_pie("DVCO", "PORC");
    ds::ClientDataset& h = *CFactura;
    montos_compra::Pie p = pie_cabecera(columnas);
    const montos_compra::SumasLineas sumas = sumas_pie();
    montos_compra::ReglasDevolucion reglas;
    reglas.k = cfg_.k;
    reglas.dto_pie_igual_items = cfg_.dto_items;
    reglas.simplificado = h.field(C("DVCO_SIMPLIFICADO")).asString() == QLatin1String("S");
    reglas.razon_descuento = razon_dto_;
    reglas.previas = previas_;
    if (factid_ != QLatin1String("0")) {
        montos_compra::FacturaDevolucion fac;
        fb::Statement st(fdm->Velmora, L("select faco_rtftemonto, faco_rtcreem from facturas_compra where faco_id = ?"));
        st.bind(0, factid_.toInt());
        st.execute();
        if (st.next()) {
            const auto f = st.row();
            fac.encontrada = true;
            fac.rtfte = f[0].toDecimal();
            fac.rtcree = f[1].toDecimal();
        }
        reglas.factura = fac;
    }
    std::function<Decimal(Decimal)> por_articulo;
    // Per article it walks the lines: with a line still in edit the withholding stays as
    // it is until that line is posted.
    if (cfg_.ret_articulo && linea_en_curso())
        por_articulo = [actual = p.rtfte](Decimal) { return actual; };
    else if (cfg_.ret_articulo)
        por_articulo = [this](Decimal) { return retencion_articulos().value_or(Decimal()); };
    const montos_compra::ResultadoPie r = montos_compra::calcule_totales_devolucion(p, sumas, reglas, subtotal_, por_articulo);
    muestre_pie(columnas, p, r, ESubtotal, ENeto, true);
}

// Retefuente by article: the group of the current line's rate withholds when its lines'
// bases reach the article's minimum base.
std::optional<Decimal> Tfdevolcomp::retencion_articulos() {
    auto tasa_de = [](const QString& art) {
        return fdm->Velmora.scalar(L("select coar_rtfte from contabil_articulo where arti_cod = ?"), {art}).toDecimal();
    };
    const QString actual = articulo_linea();
    const Decimal tasa = tasa_de(actual);
    const Decimal base =
        fdm->Velmora.scalar(L("select coar_rtbase from contabil_articulo where arti_cod = ?"), {actual}).toDecimal();
    return retencion_por_articulo(tasa_de, tasa, base, C("DVCD_TOTAL"), C("DVCD_IVAMONTO"), C("DVCD_CONSUMO"));
}

// ==================================================================== pickers

void Tfdevolcomp::elija_fuente(int tipo) {
    fdm->tipo_documento = QString::number(tipo);
    fdm->tipo_destino = QString::number(kTipo);
    fdmter->nit_consulta = CFactura->field(C("TERC_NIT")).asString();
    fdm->fecha_documento = Tfdm::fecha_texto(CFactura->field(C("DVCO_FECHA")).asDate());
    QWidget* w = ventanas::cree(C("Tfdocxproveedor"));
    auto* picker = qobject_cast<Tfdocxproveedor*>(w);
    if (!picker) {
        delete w;
        return;
    }
    picker->BConsolidar->setEnabled(false);
    picker->BPendientes->setEnabled(false);
    const int r = picker->showModal(this);
    if (r != Tfdocxproveedor::kUno) return;
    const QString id = kit::take(fdmfact->id_factura);
    const QString ref = kit::take(fdm->documentos_elegidos);
    edite_cabecera();
    CFactura->field(C(tipo == 21 ? "DVCO_FACTID" : "DVCO_REMID")) = id.toInt();
    CFactura->field(C(tipo == 21 ? "DVCO_FACTURA" : "DVCO_REMISION")) = ref;
}

void Tfdevolcomp::articulos_facturados() {
    const QString ref = CFactura->field(C("DVCO_FACTURA")).asString();
    if (ref.isEmpty()) {
        kit::dialogs::information(kSinFactura, this);
        return;
    }
    if (ref.size() <= 9) {
        kit::dialogs::information(kFacturaIncompleta, this);
        return;
    }
    fdmfact->id_factura = factid_;
    ventanas::abra(C("Tfartifact"));
}

void Tfdevolcomp::busque_articulo_linea() {
    if (!cfg_.restringido) {
        busque_articulo();
        return;
    }
    if (CFactura->field(C("DVCO_FACTURA")).asString().isEmpty()) {
        kit::dialogs::information(kSinFactura, this);
        return;
    }
    fdmfact->id_factura = factid_;
    ventanas::abra(C("Tfartifact"));
}

// ==================================================================== the save

// Steps 1 to 4: the line being edited, the lines, the simplified regime, the accounting
// interface. The frame then gives the id (only while DVCO_ID is 0) and applies header and
// lines at once.
bool Tfdevolcomp::prepare_grabacion() {
    if (!lineas_listas(kSinLineas)) return false;
    if (CFactura->field(C("DVCO_SIMPLIFICADO")).asString() == QLatin1String("S")) {
        recorra_lineas([this] { CDetalle->field(C("DVCD_IVAMONTO")) = 0; });
        calcule_totales();
    }
    return abra_interfaz();
}

// After the write: the application, the copy, the posting and the print each run once,
// whatever the one before did (a failure is reported, the return is stored), and the
// window ends on a new return with the series last used.
void Tfdevolcomp::tras_grabar(const std::function<void()>& nuevo) {
    ds::ClientDataset& h = *CFactura;
    aplicacion_devolucion::Devolucion d;
    d.id = int(h.field(C("DVCO_ID")).asInt());
    d.prefijo = h.field(C("PREF_PRE")).asString();
    d.numero = h.field(C("DVCO_NUMERO")).asString();
    d.nit = h.field(C("TERC_NIT")).asString();
    d.fecha = h.field(C("DVCO_FECHA")).asDate();
    d.factura = h.field(C("DVCO_FACTURA")).asString();
    d.factid = int(h.field(C("DVCO_FACTID")).asInt());
    d.total = h.field(C("DVCO_TOTAL")).asDecimal();
    d.rtfte = h.field(C("DVCO_RTFTEMONTO")).asDecimal();
    d.rtiva = h.field(C("DVCO_RTIVAMONTO")).asDecimal();
    d.rtica = h.field(C("DVCO_RTICAMONTO")).asDecimal();
    d.rcree = h.field(C("DVCO_RTCREEM")).asDecimal();
    const QString bodega = h.field(C("BODE_COD")).asString();
    asentada_ = false;
    if (CBAplicar->isChecked()) acciones([&] { aplicacion_devolucion::aplique(d, this); });
    if (cfg_.replicar_existencias)
        acciones([&] {
            const copia_existencias::Destino destino = copia_existencias::destino(bodega, d.prefijo, true, true);
            if (!destino.objetivo.isEmpty())
                copia_existencias::copie(destino, copia_existencias::salida_devolucion(d.id, destino.prefijo));
        });
    acciones([&] { fdmcmp->contabilice_documento(kTipo, d.id, interfaz_, d.fecha, this); });
    acciones([&] {
        fdmcmp->id_devolucion_impr = QString::number(d.id);
        ventanas::abra_modal(C("Tfimprdevolucionc"), this);
    });
    nuevo();   // the stored number shown, a new return
    vuelva_a_serie(d.prefijo);
    DBNumero->setFocus();
}
