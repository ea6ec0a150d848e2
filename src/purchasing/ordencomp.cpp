/*
 * Entry window for purchase orders, built on TMarcoCompra: the header lives in CFactura, the lines
 * in CDetalle, and edits to either run the field rules wired in asigne_reglas. Line rules end in
 * calcule_item and header rules in calcule_totales, which the calculando_ flag keeps from running
 * inside itself. Lines are typed, copied from supplier quotations through a consolidation run, or
 * taken from a customer order. Saving passes through prepare_grabacion before the write and
 * tras_grabar after it. An order for the related company's supplier is also copied there by
 * grabe_pedido, which needs conecte to have succeeded beforehand.
 */
#include "purchasing/ordencomp.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/barlayout.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/leave.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/montos_compra.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

VELMORA_REGISTRE_VENTANA(Tfordencomp)

namespace {

// This document's own type, given to the frame and to each consolidation run started here.
constexpr int kTipo = 23;
// Type written on the order copied to the related company. The query of CPrefrep spells the same
// 34 as a literal, so the two have to change together.
constexpr int kPedido = 34;
constexpr int kUnDocumento = 3;   // the pickers' result for one chosen document

} // namespace

// ==================================================================== construction

Tfordencomp::Tfordencomp(QWidget* parent) : TMarcoCompra(parent, QStringLiteral("Fordencomp"), L("Ordenes de compra")) {
    // The document's type and key columns are given before construya() builds the window on them.
    documento({kTipo, QStringLiteral("ORDC_ID"), {}, QStringLiteral("ORDC_NUMERO"), QStringLiteral("CAMBIE_ID_ORDENCOMP"),
               QStringLiteral("OCDE_CODBAR"), QStringLiteral("ORDC_NEGOCIO")});
    campos_sugerido = CamposSugerido{QStringLiteral("ARTI_COD"), QStringLiteral("OCDE_CODBAR"), QStringLiteral("BODE_COD"),
                                     QStringLiteral("OCDE_CANT"), QStringLiteral("OCDE_UNIDAD")};
    // Called from this constructor and not from the base one: while TMarcoCompra is still being
    // constructed, a virtual call would not reach this class.
    construya();
    // After the frame's steps (the suggested lines): the suggested-order window asked for.
    al_activar = [this, antes = al_activar] {
        if (antes) antes();
        if (fdmcmp->abrir_orden_sugerida) {
            // Lowered before the window opens: a further activation while it is up, or when it
            // closes, then finds the flag down and does not open it again.
            fdmcmp->abrir_orden_sugerida = false;
            orden_sugerida();
        }
    };
    abra_compra({CTermentr}, {kRecuperar, QStringLiteral("ORDENES_COMPRA"), QStringLiteral("ORDENES_COMPRA_DETALLE"),
                              QStringLiteral("OCDE_ITEM"), Edit1, LoPre, LoBod, {}, [this] {
                                  // imptos_previo_ has to match the header just loaded.
                                  // imptos_cambiado compares against it, so a stale value would
                                  // make it convert prices that need no conversion, or skip a real
                                  // change.
                                  imptos_previo_ = CFactura->field(QStringLiteral("ORDC_IMPTOS")).asString();
                                  calcule_totales();
                              }});
}

Tfordencomp::~Tfordencomp() = default;

// Declares the datasets and their columns. The braced entries spell a column's type with its text
// size or decimals, as 255 characters for ORDC_DESPACHO or 2 decimals for ORDC_DTOFPORC; the bare
// names leave that to the frame's helpers. Commands for the order itself come from fdmcmp, so a
// column added there has to be listed here too if the rules are to use it.
void Tfordencomp::defina_datos() {
    datos_documento(fdmcmp->TOrdencomp->commandText(), fdmcmp->TOrcdetalle->commandText());
    using T = ds::FieldType;
    defina_cabecera(CFactura, "ORDC",
                    {"ID", "TERC_NIT", "TIDO_COD", "PREF_PRE", "BODE_COD", "NUMERO", "FECHA",
                     {"ORDC_VALIDEZ", T::Integer, 0, true}, "CONC", "OBS", {"ORDC_DESPACHO", T::Text, 255}, "DTOPORC",
                     "DTOMONTO", "ADICIONAL", "EXTRA", {"ORDC_DTOFPORC", T::Decimal, 2}, "DTOFMONTO",
                     {"ORDC_DTOFECHA", T::Date, 0}, "TOTAL", {"ORDC_COTIZACION", T::Text, 10}, "IMPTOS", "IVAMONTO",
                     "ANULADO", "TRANSMIT", "NROCOPIA", {"ORDC_DIASPAGO", T::Integer, 0}, "CONSOLIDA", "NUMOK",
                     "USUARIO", "SIMPLIFICADO", {"ORDC_VENCE", T::Date, 0}, {"ORDC_FECLLEGA", T::Date, 0},
                     {"ORDC_FECPAGO", T::Date, 0}, {"ORDC_DIASLLEGA", T::Integer, 0}, "ACTCOSPROV",
                     {"ORDC_RTFTEPORC", T::Decimal, 4}, "RTFTEMONTO", {"ORDC_RTIVAPORC", T::Decimal, 4}, "RTIVAMONTO",
                     "RTICAPORC", "RTICAMONTO", "RTCREE", "RTCREEM", "CONDENTREGA", "APROBADO", "TERMPAGO",
                     {"ORDC_MONEDA", T::Integer, 0}, "TEEN_COD", {"ORDC_ESTADO", T::Integer, 0}, "NEGOCIO"});
    // Quantities and factors with 8 places.
    defina_lineas(CDetalle, "OCDE",
                  {"ID", "ORDC_ID", "ITEM", "ARTI_COD", "BODE_COD", {"OCDE_CANT", T::Decimal, 8}, "UNIDAD", "PRUNIT",
                   "DTOPORC", "DTOMONTO", {"OCDE_FACTOR", T::Decimal, 8}, {"OCDE_DESC", T::Text, 60}, "OBS", "IVAPORC",
                   "IVAMONTO", "CONSUMO", "CODBAR", {"OCDE_FACTURADO", T::Decimal, 8}, "REMISIONADO", "TOTAL",
                   "ANULADO", "TRANSMIT", {"OCDE_ORDENADO", T::Decimal, 8}, "CODPROV", "TIVA", "PEDIID", "TIPOORI",
                   "IDORI", "LINORI"});
    CDetalle->addInMemoryField(QStringLiteral("rtfte"), T::Decimal).setDecimals(4);
    formatos_lineas("OCDE");
    sumas_lineas_documento("OCDE", false);

    terminos_entrega();
    CBorrar = datos(QStringLiteral("CBorrar"), {});

    // These four datasets sit on ConReplica, which has no connection until conecte() attaches it.
    // Here they are only defined; opening them at this point would fail.
    CPedreplica = datos(QStringLiteral("CPedreplica"), L("SELECT * FROM PEDIDOS WHERE PEDI_ID = :ID"), &fdm->ConReplica);
    CPeddetrep = datos(QStringLiteral("CPeddetrep"), L("SELECT * FROM PEDIDOS_DETALLE WHERE PEDI_ID = :PEDI_ID"), &fdm->ConReplica);
    // Ties the copied lines to the copied header by PEDI_ID. grabe_pedido calls applyUpdates on
    // the header dataset alone.
    CPeddetrep->setMaster(CPedreplica, QStringLiteral("PEDI_ID"));
    CPrefrep = datos(QStringLiteral("CPrefrep"), L("select * from prefijos where tido_cod = 34"), &fdm->ConReplica);
    CBodrep = datos(QStringLiteral("CBodrep"), L("select * from punto_venta order by ptvt_nom"), &fdm->ConReplica);
}

// Builds the widgets from top to bottom: header, the related company's group, line grid, line
// panel, footer and buttons. The pointers stored here are used by lea_configuracion, which shows
// or hides by setting, and by the rules, so this has to run before both.
void Tfordencomp::disene() {
    formularios();
    auto* cab = new QGridLayout;
    int fila = 0;

    // ---- header
    LoPre = FFactura->lookup(QStringLiteral("PREF_PRE"), CPrefijo, QStringLiteral("PREF_PRE"), QStringLiteral("PREF_PRE"),
                             {}, QStringLiteral("LoPre"));
    numero = FFactura->text(QStringLiteral("ORDC_NUMERO"), {}, QStringLiteral("numero"));
    BBuscorden = boton_al_lado("BBuscorden", [] { ventanas::abra(QStringLiteral("Tfbuscpedido")); });
    Fecha = FFactura->date(QStringLiteral("ORDC_FECHA"), {}, QStringLiteral("Fecha"));
    cab->addWidget(etiqueta(L("Orden:")), fila, 0);
    cab->addWidget(LoPre, fila, 1);
    cab->addWidget(numero, fila, 2);
    cab->addWidget(BBuscorden, fila, 3);
    cab->addWidget(etiqueta(L("Fecha:")), fila, 4);
    cab->addWidget(Fecha, fila, 5);
    ++fila;
    Nit = FFactura->text(QStringLiteral("TERC_NIT"), {}, QStringLiteral("Nit"));
    Edit1 = caja_lectura("Edit1");
    // The box only displays the supplier's name, but foco_tras_nit sends the focus to it after the
    // NIT, so it must be able to take focus.
    Edit1->setFocusPolicy(Qt::StrongFocus);
    foco_tras_nit = Edit1;
    auto* bprov = boton_al_lado("BBuscprove", [this] { busque_proveedor(); });
    cab->addWidget(etiqueta(L("Proveedor:")), fila, 0);
    cab->addWidget(Nit, fila, 1, 1, 2);
    cab->addWidget(bprov, fila, 3);
    cab->addWidget(Edit1, fila, 4, 1, 4);
    ++fila;
    LoBod = FFactura->lookup(QStringLiteral("BODE_COD"), CBodega, QStringLiteral("BODE_COD"), QStringLiteral("BODE_NOM"), {},
                             QStringLiteral("LoBod"));
    BBodega = boton_al_lado("BBodega", [] { ventanas::abra(QStringLiteral("TFBodega")); });
    NroCot = FFactura->text(QStringLiteral("ORDC_COTIZACION"), {}, QStringLiteral("NroCot"));
    BCotizaciones = boton_al_lado("BCotizaciones", [this] { consolide_cotizaciones(); });
    cab->addWidget(etiqueta(L("Bodega:")), fila, 0);
    cab->addWidget(LoBod, fila, 1, 1, 2);
    cab->addWidget(BBodega, fila, 3);
    cab->addWidget(etiqueta(L("Cotización:")), fila, 4);
    cab->addWidget(NroCot, fila, 5);
    cab->addWidget(BCotizaciones, fila, 6);
    ++fila;
    CBImptos = FFactura->check(QStringLiteral("ORDC_IMPTOS"), L("Imptos incluídos"), QStringLiteral("S"), QStringLiteral("N"),
                               QStringLiteral("CBImptos"), kit::Form::Detached);
    CBSimplificado = FFactura->check(QStringLiteral("ORDC_SIMPLIFICADO"), L("Simplificado"), QStringLiteral("S"),
                                     QStringLiteral("N"), QStringLiteral("CBSimplificado"), kit::Form::Detached);
    auto* validez = FFactura->number(QStringLiteral("ORDC_VALIDEZ"), {}, QStringLiteral("DBValidez"));
    cab->addWidget(CBImptos, fila, 0, 1, 2);
    cab->addWidget(CBSimplificado, fila, 2, 1, 2);
    cab->addWidget(etiqueta(L("Validez:")), fila, 4);
    cab->addWidget(validez, fila, 5);
    ++fila;
    EDiasllega = FFactura->number(QStringLiteral("ORDC_DIASLLEGA"), {}, QStringLiteral("EDiasllega"));
    DBFecllega = FFactura->date(QStringLiteral("ORDC_FECLLEGA"), {}, QStringLiteral("DBFecllega"));
    EDiaspago = FFactura->number(QStringLiteral("ORDC_DIASPAGO"), {}, QStringLiteral("EDiaspago"));
    DBFecpago = FFactura->date(QStringLiteral("ORDC_FECPAGO"), {}, QStringLiteral("DBFecpago"));
    cab->addWidget(etiqueta(L("Llega en dias:")), fila, 0);
    cab->addWidget(EDiasllega, fila, 1);
    cab->addWidget(DBFecllega, fila, 2);
    cab->addWidget(etiqueta(L("Pago:")), fila, 4);
    cab->addWidget(EDiaspago, fila, 5);
    cab->addWidget(DBFecpago, fila, 6);
    ++fila;
    DBNegocio = FFactura->text(QStringLiteral("ORDC_NEGOCIO"), {}, QStringLiteral("DBNegocio"));
    BNegocio = boton_al_lado("BNegocio", [] { ventanas::abra(QStringLiteral("Tfbuscnegocios")); });
    auto* lproyecto = etiqueta(L("Proyecto:"));
    lproyecto->setObjectName(QStringLiteral("LProyecto"));
    cab->addWidget(lproyecto, fila, 0);
    cab->addWidget(DBNegocio, fila, 1);
    cab->addWidget(BNegocio, fila, 2);
    cuerpo()->addLayout(cab);

    // ---- "Replicar como pedido"
    GReplica = new QGroupBox(L("Replicar como pedido"), this);
    GReplica->setObjectName(QStringLiteral("GReplica"));
    auto* gr = new QGridLayout(GReplica);
    CBGenerar = new QCheckBox(L("Generar pedido en otra compañía"), GReplica);
    CBGenerar->setObjectName(QStringLiteral("CBGenerar"));
    Server = new QComboBox(GReplica);
    Server->setObjectName(QStringLiteral("Server"));
    BConectar = new QPushButton(L("Conectar"), GReplica);
    BConectar->setObjectName(QStringLiteral("BConectar"));
    // Ticking CBGenerar enables the button; connecting is then a separate, deliberate step.
    BConectar->setEnabled(false);
    PrefRep = new QComboBox(GReplica);
    PrefRep->setObjectName(QStringLiteral("PrefRep"));
    Numrep = new QLineEdit(GReplica);
    Numrep->setObjectName(QStringLiteral("Numrep"));
    BodRep = new QComboBox(GReplica);
    BodRep->setObjectName(QStringLiteral("BodRep"));
    // These three describe the copy in the other company and mean nothing without a connection:
    // conecte() enables them once attached, and grabe_pedido disables them again when it
    // disconnects.
    for (QWidget* w : std::initializer_list<QWidget*>{PrefRep, Numrep, BodRep}) w->setEnabled(false);
    gr->addWidget(CBGenerar, 0, 0, 1, 2);
    gr->addWidget(Server, 0, 2, 1, 3);
    gr->addWidget(BConectar, 0, 5);
    gr->addWidget(new QLabel(L("Prefijo:"), GReplica), 1, 0);
    gr->addWidget(PrefRep, 1, 1);
    gr->addWidget(new QLabel(L("Número:"), GReplica), 1, 2);
    gr->addWidget(Numrep, 1, 3);
    gr->addWidget(new QLabel(L("Punto venta:"), GReplica), 1, 4);
    gr->addWidget(BodRep, 1, 5);
    connect(CBGenerar, &QCheckBox::toggled, this, [this](bool si) {
        if (si) BConectar->setEnabled(true);   // clearing the box leaves it as it is
    });
    connect(BConectar, &QPushButton::clicked, this, [this] { acciones([this] { conecte(); }); });
    // Shows the current number of the chosen series. Clearing the box gives index -1, which is
    // ignored. Qt also selects the first item added to an empty box, so this runs inside
    // conecte()'s fill loop as well; locate then finds the very row the loop stands on.
    connect(PrefRep, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0 || !CPrefrep->isActive() || !CPrefrep->locate(QStringLiteral("PREF_PRE"), PrefRep->currentText())) return;
        Numrep->setText(CPrefrep->field(QStringLiteral("PREF_ACTUAL")).asString());
    });
    cuerpo()->addWidget(GReplica);
    // Hidden until proveedor_cambiado sees the supplier configured for the related company;
    // nueva_orden hides it again.
    GReplica->hide();

    // ---- lines
    DBGridEh1 = rejilla(CDetalle, QStringLiteral("DBGridEh1"), {}, true);
    rejilla_lineas = DBGridEh1;
    columnas_articulo(QStringLiteral("OCDE_CODBAR"), QStringLiteral("OCDE_CANT"), QStringLiteral("OCDE_UNIDAD"));
    DBGridEh1->addColumn(QStringLiteral("OCDE_PRUNIT"), L("Costo Unit."), 80);
    DBGridEh1->addColumn(QStringLiteral("OCDE_DTOPORC"), L("Dto%"), 45);
    DBGridEh1->addColumn(QStringLiteral("OCDE_IVAPORC"), L("Iva%"), 45);
    columnas_sumas(QStringLiteral("OCDE_IVAMONTO"), QStringLiteral("OCDE_CONSUMO"), QStringLiteral("OCDE_TOTAL"),
                   QStringLiteral("#,###.00"));
    menu_rejilla(DBGridEh1, false, [this] { salga_de_rejilla(); });

    // ---- the line panel (F5)
    QGridLayout* pd = panel_detalle("Panel5", Panel5);
    LBodega = FDetalle->lookup(QStringLiteral("BODE_COD"), CBodega, QStringLiteral("BODE_COD"), QStringLiteral("BODE_NOM"),
                               {}, QStringLiteral("LBodega"));
    campo_panel(pd, 0, 0, L("Bodega:"), LBodega);
    campo_panel(pd, 0, 2, L("Cod.Prov:"), FDetalle->text(QStringLiteral("OCDE_CODPROV"), {}, QStringLiteral("DBCodprov")));
    observaciones_linea(FDetalle, pd, 1, QStringLiteral("OCDE_OBS"));
    // F5 puts the focus on the warehouse even while it cannot be changed.
    continuar_panel(Panel5, pd, 2, LBodega, true);

    // ---- footer
    auto* pie = new QGridLayout;
    descripcion_en_pie(pie, QStringLiteral("OCDE_DESC"), L("Descripción:"), Desc, Descorta);
    observaciones_documento(pie, 1, 3, "ORDC", L("Observaciones:"));
    pie->addWidget(etiqueta(L("Cond. Entrega:")), 2, 0);
    pie->addWidget(FFactura->text(QStringLiteral("ORDC_CONDENTREGA"), {}, QStringLiteral("DBCondentrega")), 2, 1);
    LTermentr = FFactura->lookup(QStringLiteral("TEEN_COD"), CTermentr, QStringLiteral("TEEN_ID"), QStringLiteral("TEEN_NOM"),
                                 {}, QStringLiteral("LTermentr"));
    pie->addWidget(LTermentr, 2, 2, 1, 3);   // over the early payment's boxes: their column stays narrow
    auto* termpago = FFactura->memo(QStringLiteral("ORDC_TERMPAGO"), {}, QStringLiteral("DBTermpago"));
    kit::setLines(termpago, 2);
    BTermentr = boton_al_lado("BTermentr", [] { ventanas::abra(QStringLiteral("Tftermentrega")); });
    pie->addWidget(etiqueta(L("Términos pago:")), 3, 0);
    pie->addWidget(termpago, 3, 1, 1, 2);
    pie->addWidget(BTermentr, 3, 3);
    DBDtofecha = FFactura->date(QStringLiteral("ORDC_DTOFECHA"), {}, QStringLiteral("DBDtofecha"));
    pie->addWidget(etiqueta(L("Si paga antes de:")), 4, 0);
    pie->addWidget(DBDtofecha, 4, 1);
    pie->addWidget(etiqueta(L("descuente:")), 4, 2);
    pie->addWidget(FFactura->number(QStringLiteral("ORDC_DTOFPORC"), {}, QStringLiteral("DBDtofporc")), 4, 3);
    pie->addWidget(FFactura->number(QStringLiteral("ORDC_DTOFMONTO"), {}, QStringLiteral("DBDtofmonto")), 4, 4);
    // The totals and the withholdings beside the notes, under them where the window is
    // narrower.
    auto* totales = new QGridLayout;
    auto* retenciones = new QGridLayout;
    int f = 0;
    // Puts a label and its box on row f of the given grid. It captures f by reference, so the
    // caller moves the row on, and f goes back to 0 before the second grid is filled.
    auto total = [&](const QString& texto, QWidget* w, QGridLayout* g) {
        g->addWidget(etiqueta(texto), f, 0);
        g->addWidget(w, f, 1);
    };
    Subtotal = caja_lectura("Subtotal");
    Neto = caja_lectura("Neto");
    // The amount boxes placed below come from cajas_pie and from cajas_retencion further down, so
    // each call stands ahead of the rows that use its boxes.
    cajas_pie("ORDC", true);
    total(L("Suma Mercancía:"), Subtotal, totales);
    ++f;
    total(L("Descuento:"), DBDtoporc, totales);
    totales->addWidget(DBDtomonto, f, 2);
    ++f;
    total(L("Valor Adicional:"), DBAdicional, totales);
    ++f;
    total(L("I. V. A."), DBIva, totales);
    ++f;
    total(L("Valor Extra:"), DBExtra, totales);
    ++f;
    total(L("T O T A L :"), DBTotal, totales);
    f = 0;
    QLineEdit *rtiva_porc = nullptr, *rtica_porc = nullptr;
    cajas_retencion("ORDC", "RTIVAPORC", rtiva_porc, "RTICAPORC", rtica_porc);
    total(L("Ret. Fuente"), DBRtfteporc, retenciones);
    // total() has just used row f for the label and the percentage; the post-increment puts the
    // amount on that same row and only then moves on.
    retenciones->addWidget(DBRtftemonto, f++, 2);
    total(L("Ret. I.V.A."), rtiva_porc, retenciones);
    retenciones->addWidget(DBRtivamonto, f++, 2);
    total(L("Ret. ICA"), rtica_porc, retenciones);
    retenciones->addWidget(DBRticamonto, f++, 2);
    total(L("Ret. CREE"), DBRtcree, retenciones);
    retenciones->addWidget(DBRtcreem, f++, 2);
    // The net is an amount: its box takes the withholdings' percentage and amount columns.
    retenciones->addWidget(etiqueta(L("Neto a pagar:")), f, 0);
    retenciones->addWidget(Neto, f, 1, 1, 2);
    ++f;
    CBActcosprov = FFactura->check(QStringLiteral("ORDC_ACTCOSPROV"), L("Actualizar costos por proveedor"),
                                   QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("CBActcosprov"), kit::Form::Detached);
    retenciones->addWidget(CBActcosprov, f, 0, 1, 3);
    auto* partes = new kit::BarLayout;
    for (QGridLayout* g : {pie, totales, retenciones}) {
        // kit::BarLayout is given widgets here, so each grid gets a plain widget of its own, which
        // lets the three parts be placed beside or under one another.
        auto* parte = new QWidget(this);
        g->setContentsMargins(0, 0, 0, 0);
        g->setAlignment(Qt::AlignTop);
        parte->setLayout(g);
        partes->addWidget(parte);
    }
    cuerpo()->addLayout(partes);

    // ---- buttons and keys
    botones_captura({{"F7: Orden sug.", "BOrdensug", &BOrdensug, [this] { orden_sugerida(); }},
                     {"F11: Pedidos", "BPedidos", &BPedidos, [this] { pedidos(); }},
                     {"F12:Ult.Compras", "BUltcompras", &BUltcompras, [this] { ultimas_compras(); }}});
    teclas_compra(QStringLiteral("ORDC_FECHA"), QStringLiteral("ORDC_IMPTOS"));
    tecla(Qt::Key_F5, [this] { alterne_panel(); });
    // F7 and F11 act by their buttons only.

    doble_clic_proveedor(Nit);
    doble_clic_lineas(QStringLiteral("ORDC_FECHA"), 2, 3);
    al_salir_rejilla = [this] { salga_de_rejilla(); };
    // Leaving the quotation box loads the quotation typed in it, the same path that
    // consolide_cotizaciones takes when a single document is chosen.
    kit::onEditingFinished(NroCot, this, [this] { acciones([this] { traiga_cotizacion(); }); });
}

// Reads the settings once into cfg_, which the rules consult from then on, so a setting changed
// later does not reach a window already open. A few are read at the moment of use instead, such as
// the supplier's minimum rating and the choice to sum pending quantities.
void Tfordencomp::lea_configuracion() {
    Config& c = cfg_;
    c.cant_cero = lineas_en_cero();
    c.descorta = descripcion_corta();
    c.proyecto = por_proyecto();
    c.ret_articulo = retenciones_por_articulo();
    c.factor_simplificado = factor_simplificado();
    // Three outcomes from one text: "PREGUNTAR" shows the check box and starts it at S, "NO"
    // starts new orders at N, and any other value starts them at S with no box to change it.
    const QString actcos = actualizar_costos();
    c.actcosprov_preguntar = actcos == QLatin1String("PREGUNTAR");
    c.actcosprov_no = actcos == QLatin1String("NO");
    c.bodega_grupo = bodegas_por_grupo();
    c.dto_items = si(kCompras, kOrdenes, "DESCUENTO PIE ORDEN IGUAL A SUMA DE DESCUENTOS POR ITEM");
    // If either invoices or goods receipts check codes against the order, codigo_cambiado refuses
    // a second line with the same article and warehouse, since such a check could not tell the two
    // lines apart.
    c.unicos = verificar_codigos_orden(kFacturas) || verificar_codigos_orden(kRemisiones);
    c.validez = fdm->configuracion_entero(kCompras, kOrdenes, L("DIAS DE VALIDEZ PARA LAS ORDENES DE COMPRA"));
    c.aprobacion = si(kCompras, kOrdenes, "REQUERIR APROBACION PARA CONFIRMAR LAS ORDENES DE COMPRA");
    c.imprimir_sin_confirmar = si(kCompras, kOrdenes, "PERMITIR IMPRIMIR ORDENES DE COMPRA SIN CONFIRMAR");
    c.nit_replica =
        fdm->configuracion(kCompras, kOrdenes, L("TERCERO PARA REPLICAR ORDEN DE COMPRA COMO PEDIDO EN COMPAÑÍA RELACIONADA"));
    c.bodega_item = bodega_por_item();
    c.k = redondeo_totales();
    c.fecha_fija = fecha_inhabilitada();
    c.fomento_porcentaje = consumo_porcentaje();

    muestre_ajustes({Desc, Descorta, c.descorta, {findChild<QLabel*>(QStringLiteral("LProyecto")), DBNegocio, BNegocio},
                     c.proyecto, CBActcosprov, c.actcosprov_preguntar, LBodega, c.bodega_item, Fecha, c.fecha_fija,
                     DBDtoporc, DBDtomonto, c.dto_items});
    // Without a configured supplier the group stays hidden, so the list of companies is not even
    // read.
    if (!c.nit_replica.isEmpty()) {
        CBorrar->openSql(L("select rpco_servidor, rpco_cod from replica_compania"));
        const QString sep = QStringLiteral("/");
        // Each entry's text is the complete database path that conecte() passes to attach, and its
        // data is the company code. Server "srv" with code "02" gives "srv/datos/02/velmora.fdb"
        // and data "02". Changing the visible text therefore changes where the window connects.
        for (CBorrar->first(); !CBorrar->eof(); CBorrar->next())
            Server->addItem(CBorrar->field(QStringLiteral("RPCO_SERVIDOR")).asString() + sep + QStringLiteral("datos") + sep +
                                CBorrar->field(QStringLiteral("RPCO_COD")).asString() + sep + QStringLiteral("velmora.fdb"),
                            CBorrar->field(QStringLiteral("RPCO_COD")).asString());
        CBorrar->close();
        if (Server->count() > 0) Server->setCurrentIndex(0);
    }
}

// ==================================================================== rules, wired

void Tfordencomp::asigne_reglas() {
    reglas_cabecera(&Tfordencomp::nueva_orden, L("ORDC_FECHA"), &Tfordencomp::proveedor_cambiado);
    reglas_serie_numero(QStringLiteral("ORDC_IMPTOS"), &imptos_previo_, numero, QStringLiteral("ordcompra"),
                        QStringLiteral("Tfdmfact.id_orden"), QStringLiteral("Tfconsordencomp"));
    regla(CFactura, "ORDC_CONSOLIDA", &Tfordencomp::consolidacion_cambiada);
    regla(CFactura, "ORDC_IMPTOS", &Tfordencomp::imptos_cambiado);
    // The setting for a warehouse per line is read when the change happens, not when the rule is
    // wired, because the closure goes through this to cfg_.
    CFactura->field(QStringLiteral("BODE_COD")).onChange = [this](ds::Field&) { bodega_a_lineas(cfg_.bodega_item); };
    CFactura->field(QStringLiteral("ORDC_DIASPAGO")).onChange = [this](ds::Field&) {
        dias_cambiados("ORDC_DIASPAGO", "ORDC_FECPAGO");
    };
    CFactura->field(QStringLiteral("ORDC_DIASLLEGA")).onChange = [this](ds::Field&) {
        dias_cambiados("ORDC_DIASLLEGA", "ORDC_FECLLEGA");
    };
    CFactura->field(QStringLiteral("ORDC_FECPAGO")).onChange = [this](ds::Field& f) {
        fecha_dias_cambiada(f, pago_recordado_, EDiaspago);
    };
    CFactura->field(QStringLiteral("ORDC_FECLLEGA")).onChange = [this](ds::Field& f) {
        fecha_dias_cambiada(f, llegada_recordada_, EDiasllega);
    };

    // The footer: what each header amount resets before the totals are computed again.
    // CREE: nothing until the next recalculation.
    using P = PorcentajeRetencion;
    reglas_pie_retenciones(columnas_pie("ORDC", "PORC", false), P::VaciaMonto, P::VaciaMonto, P::VaciaMonto, P::SinRegla,
                           false, [this] { calcule_totales(); });
    // An emptied prompt-payment box stays empty.
    pronto_pago(L("ORDC_DTOFPORC"), L("ORDC_DTOFMONTO"), L("ORDC_TOTAL"), L("ORDC_IVAMONTO"), false);
    CFactura->field(QStringLiteral("ORDC_DTOFECHA")).onChange = [this](ds::Field& f) { pronto_pago_fecha(f); };

    // Lines.
    columnas_linea("OCDE");
    reglas_linea({QStringLiteral("OCDE_CODBAR"), QStringLiteral("OCDE_UNIDAD"), QStringLiteral("OCDE_CANT"), {}, {}},
                 [this] { calcule_totales(); });
    // An emptied discount % stays empty here.
    for (const char* c : {"OCDE_PRUNIT", "OCDE_DTOPORC", "OCDE_IVAPORC"})
        CDetalle->field(L(c)).onChange = [this](ds::Field&) { calcule_item(); };
}

// The item number is raised before use: nueva_orden leaves item_ at 0, so the first line of an
// order gets 1.
void Tfordencomp::nueva_linea(ds::ClientDataset& d) {
    valores_linea(d, "OCDE", ++item_, {"CANT", "PRUNIT", "IVAPORC", "CONSUMO", "REMISIONADO", "FACTURADO"});
    Descorta->clear();
}

// ==================================================================== new order

void Tfordencomp::nueva_orden(ds::ClientDataset& d) {
    asentada_ = false;
    item_ = 0;
    exento_ = false;
    consolidacion_ = 0;
    nit_previo_.clear();
    GReplica->hide();
    Edit1->clear();
    Descorta->clear();
    const QDate hoy = QDate::currentDate();
    {
        // The defaults each run the totals' rules: the totals are worked out once, after them.
        Bandera una_vez(calculando_);
        serie_y_bodega(d, LoPre, LoBod);
        d.field(QStringLiteral("ORDC_FECHA")) = hoy;
        d.field(QStringLiteral("ORDC_VALIDEZ")) = cfg_.validez;
        for (const char* c : {"ORDC_ANULADO", "ORDC_TRANSMIT", "ORDC_SIMPLIFICADO", "NUMOK"}) d.field(L(c)) = QStringLiteral("N");
        for (const char* c : {"ORDC_DTOPORC", "ORDC_DTOMONTO", "ORDC_ADICIONAL", "ORDC_EXTRA", "ORDC_DTOFPORC",
                              "ORDC_RTFTEPORC", "ORDC_RTIVAPORC", "ORDC_RTICAPORC", "ORDC_RTCREE"})
            d.field(L(c)) = 0;
        d.field(QStringLiteral("ORDC_USUARIO")) = fdm->usuario;
        d.field(QStringLiteral("ORDC_ACTCOSPROV")) = cfg_.actcosprov_no ? QStringLiteral("N") : QStringLiteral("S");
        // When approval is required the order starts unapproved, and tras_grabar then opens the
        // print window only if printing unconfirmed orders is allowed.
        d.field(QStringLiteral("ORDC_APROBADO")) = cfg_.aprobacion ? QStringLiteral("N") : QStringLiteral("S");
    }
    // Has to stay outside the block above: while its flag is up, calcule_totales does nothing.
    calcule_totales();
    // fecha_dias_cambiada ignores a date equal to the remembered one. With today remembered for
    // both, a date of today counts as no change.
    pago_recordado_ = llegada_recordada_ = hoy;
    // calcule_item compares subtotal_ with the withholding base, so the last order's figure must
    // not reach the first line of the new one.
    subtotal_ = neto_ = Decimal();
    Subtotal->setText(cifra(subtotal_));
    Neto->setText(cifra(neto_));
    DBGridEh1->clearFooters();
}

// ==================================================================== header rules

void Tfordencomp::proveedor_cambiado(ds::Field& f) {
    const QString nit = f.asString();
    // An empty NIT needs no work, and text that busqueda_proveedor takes over as a search is not a
    // NIT to validate.
    if (nit.isEmpty() || busqueda_proveedor(nit, true)) return;
    // The minimum rating: a value that is no number stops the change here, the supplier
    // left as it was.
    const QString minimo_texto = fdm->configuracion(
        kCompras, kOrdenes, L("CALIFICACION MINIMA DEL PROVEEDOR PARA PERMITIR ORDEN DE COMPRA"));
    const std::optional<Decimal> minimo = Decimal::parse(minimo_texto);
    if (!minimo) {
        {
            // Rules are off while the old NIT goes back; otherwise this rule would run again for a
            // supplier that was already accepted. With no earlier supplier the field becomes null,
            // not an empty string.
            ds::RulesSuspended sin_reglas(*CFactura);
            f = nit_previo_.isEmpty() ? fb::Value() : fb::Value(nit_previo_);
        }
        throw ErrorConversion(L("'%1' no es un valor de punto flotante válido").arg(minimo_texto));
    }
    // An order built from a consolidation run belongs to its supplier. If the user agrees to let
    // the run go, the quotation reference and the lines go with it; if not, the change is undone
    // below.
    const bool sigue = suelte_relacion(QStringLiteral("ORDC_CONSOLIDA"), [this] {
        CFactura->field(QStringLiteral("ORDC_COTIZACION")).clear();
        vacie_lineas();
    });
    if (!sigue) {
        ds::RulesSuspended sin_reglas(*CFactura);
        f = nit_previo_.isEmpty() ? fb::Value() : fb::Value(nit_previo_);
        return;
    }
    static const ColumnasRetencion retencion{QStringLiteral("ORDC_RTFTEPORC"), QStringLiteral("ORDC_RTIVAPORC"),
                                             QStringLiteral("ORDC_RTICAPORC"), QStringLiteral("ORDC_RTCREE"),
                                             QStringLiteral("ORDC_SIMPLIFICADO")};
    if (!nombre_proveedor(f, Edit1, Nit, &retencion)) return;
    const Decimal calificacion =
        fdm->Velmora.scalar(L("select CALIFICA from CALIFICACION_PROV(?)"), {nit}).toDecimal();
    // The rating is rounded to a whole number, halves to the even neighbour, while the minimum
    // keeps its decimals. With a minimum of 3, a rating of 2.5 becomes 2 and is refused; with a
    // minimum of 4, a rating of 3.5 becomes 4 and passes, as equal is enough.
    const Decimal entera = calificacion.round(0, Decimal::Rounding::HalfEven);
    if (*minimo > entera) {
        kit::dialogs::information(L("La calificación actual del proveedor ") + entera.toString(0) +
                                      L(" es inferior al mínimo exigido:") + minimo->toString(2),
                                  this);
        // Should the clearing run this rule again, the empty NIT ends it at its first test.
        f.clear();
        Edit1->clear();
        Nit->setFocus();
        return;
    }
    CBorrar->openSql(L("select prov_diaspago, prov_simplificado, prov_dto, prov_diase, prov_exento from proveedores "
                       "where terc_nit = :NIT"),
                     {{QStringLiteral("NIT"), nit}});
    if (!CBorrar->isEmpty()) {
        // Kept for the lines: impuestos_linea sets the VAT percentage to 0 while this is true.
        exento_ = CBorrar->field(QStringLiteral("PROV_EXENTO")).asString() == QLatin1String("S");
        // The values are copied out and CBorrar closed before anything is written: the assignments
        // below run field rules, and CBorrar is a scratch dataset shared by much of this class.
        const fb::Value diaspago = CBorrar->field(QStringLiteral("PROV_DIASPAGO")).value();
        const fb::Value diase = CBorrar->field(QStringLiteral("PROV_DIASE")).value();
        const fb::Value simpl = CBorrar->field(QStringLiteral("PROV_SIMPLIFICADO")).value();
        const fb::Value dto = CBorrar->field(QStringLiteral("PROV_DTO")).value();
        CBorrar->close();
        // Writing the days runs dias_cambiados, which works out the payment date; the next
        // assignment does the same for the arrival date.
        CFactura->field(QStringLiteral("ORDC_DIASPAGO")) = diaspago;
        CFactura->field(QStringLiteral("ORDC_DIASLLEGA")) = diase;
        CFactura->field(QStringLiteral("ORDC_SIMPLIFICADO")) = simpl;
        CFactura->field(QStringLiteral("ORDC_DTOPORC")) = dto;
        EDiaspago->setReadOnly(fdm->configuracion(kCompras, kCategoriaDocumentos, L("MODIFICAR DIAS DE VENCIMIENTO EN DOCUMENTOS")) ==
                               QLatin1String("NO"));
    }
    CBorrar->close();
    regimen_proveedor(QStringLiteral("ORDC_SIMPLIFICADO"), QStringLiteral("ORDC_IMPTOS"),
                      cfg_.ret_articulo ? QStringLiteral("ORDC_RTFTEPORC") : QString());
    compromisos_proveedor(nit, *CBorrar);
    GReplica->setVisible(!cfg_.nit_replica.isEmpty() && nit == cfg_.nit_replica);
    // Set last on purpose: until here nit_previo_ is still the last accepted supplier, the one the
    // early exits go back to.
    nit_previo_ = nit;
}

// Follows a change of consolidation run. The closure handed to cambie_corrida drops the quotation
// reference, which described the run being replaced.
void Tfordencomp::consolidacion_cambiada(ds::Field& f) {
    cambie_corrida(f, consolidacion_, [this](int) { CFactura->field(QStringLiteral("ORDC_COTIZACION")).clear(); });
}

// Keeps each line's price in step when the order switches between prices with and without tax.
// Every line's unit cost is converted using its own VAT percentage and then recalculated, and the
// footer is worked out at the end. Writing the value already in force returns at once, since
// converting twice would distort the prices.
void Tfordencomp::imptos_cambiado(ds::Field& f) {
    const QString valor = f.asString();
    if (valor == imptos_previo_) return;
    const bool incluidos = valor == QLatin1String("S");
    if (!CDetalle->isEmpty()) {
        recorra_lineas([&] {
            CDetalle->field(QStringLiteral("OCDE_PRUNIT")) = montos_compra::convierta_costo(
                CDetalle->field(QStringLiteral("OCDE_PRUNIT")).asDecimal(),
                CDetalle->field(QStringLiteral("OCDE_IVAPORC")).asDecimal(), incluidos);
            calcule_item();
        });
        // Recorded before the totals, so a rule fired while they are written already sees the new
        // state as the current one.
        imptos_previo_ = valor;
        calcule_totales();
    }
    imptos_previo_ = valor;
}

// Turns a number of days into a date counted from the order date: an order of 10 March with 30
// days gives 9 April. If either value is missing, the date stays as it is. Writing the date then
// runs fecha_dias_cambiada.
void Tfordencomp::dias_cambiados(const char* dias, const char* fecha) {
    const ds::Field& d = CFactura->field(L(dias));
    const QDate base = CFactura->field(QStringLiteral("ORDC_FECHA")).asDate();
    if (d.isNull() || base.isNull()) return;
    CFactura->field(L(fecha)) = base.addDays(d.asInt());
}

// The reverse of dias_cambiados: an order of 10 March with a date of 25 March gives 15 days, and a
// date before the order gives a negative count. `recordada` belongs to the caller's date field,
// payment or arrival, and stops a date that has not moved from being handled again.
void Tfordencomp::fecha_dias_cambiada(ds::Field& f, QDate& recordada, QLineEdit* caja_dias) {
    const QDate fecha = f.asDate();
    if (fecha.isNull() || fecha == recordada) return;
    // Remembered even when the order has no date yet and the days cannot be worked out.
    recordada = fecha;
    const QDate base = CFactura->field(QStringLiteral("ORDC_FECHA")).asDate();
    if (base.isNull()) return;
    // The days box follows; its field's own rule would set the same date again.
    const char* campo = caja_dias == EDiaspago ? "ORDC_DIASPAGO" : "ORDC_DIASLLEGA";
    ds::Field& dias = CFactura->field(L(campo));
    // The rule is lifted out for this one write and put back after it, which leaves every other
    // rule of the header working.
    auto regla = std::exchange(dias.onChange, {});
    dias = int(base.daysTo(fecha));
    dias.onChange = std::move(regla);
}

// ==================================================================== line rules

void Tfordencomp::codigo_cambiado(ds::Field& f) {
    if (!articulo_digitado(f, {QStringLiteral("OCDE_DESC"), QStringLiteral("OCDE_UNIDAD"), QStringLiteral("OCDE_CANT"),
                               QStringLiteral("OCDE_TOTAL"), QStringLiteral("OCDE_CODPROV")},
                           Desc))
        return;
    const QString art = articulo_linea();
    if (cfg_.unicos) {
        // Another line of the order with the same article in the same warehouse.
        const QString bodega = CDetalle->field(QStringLiteral("BODE_COD")).asString();
        // The column positions are looked up once, and the rows are read by index, which leaves
        // the cursor on the line being edited. Moving it with first() or next() would disturb that
        // line.
        const int ia = CDetalle->field(QStringLiteral("ARTI_COD")).index();
        const int ib = CDetalle->field(QStringLiteral("BODE_COD")).index();
        const int actual = CDetalle->recNo();   // the row being edited, also a new one
        for (int i = 0; i < CDetalle->rowCount(); ++i) {
            if (i == actual) continue;
            if (CDetalle->value(i, ia).toString() == art && CDetalle->value(i, ib).toString() == bodega) {
                kit::dialogs::information(kRepetido, this);
                CDetalle->cancel();
                for (CDetalle->first(); !CDetalle->eof(); CDetalle->next())
                    if (CDetalle->field(QStringLiteral("ARTI_COD")).asString() == art) break;
                // The line has just been cancelled, so the abort keeps the code that made the
                // change from carrying on with it.
                throw ds::Abort();
            }
        }
    }
}

// Needs both article and warehouse. When either is missing the rule ends without touching the
// short description or the warehouse data.
void Tfordencomp::articulo_cambiado(ds::Field& f) {
    const QString art = f.asString();
    const QString bodega = CDetalle->field(QStringLiteral("BODE_COD")).asString();
    if (art.isEmpty() || bodega.isEmpty()) return;
    Descorta->setText(fdmArt->descorta_articulo(art));
    articulo_en_bodega(f, bodega, cfg_.bodega_grupo, QStringLiteral("OCDE_CODBAR"));
}

// The VAT % and the article's consumption rate (into OCDE_CONSUMO); no VAT from an exempt supplier.
void Tfordencomp::impuestos_linea() {
    const QString art = articulo_linea();
    ds::Field& iva = CDetalle->field(QStringLiteral("OCDE_IVAPORC"));
    ds::Field& consumo = CDetalle->field(QStringLiteral("OCDE_CONSUMO"));
    if (art.isEmpty()) return;
    {
        ds::RulesSuspended sin_reglas(*CDetalle);   // the caller recalculates once
        fdmArt->imptos_articulo(art, iva, consumo);
        if (exento_) iva = 0;
    }
    // OCDE_CONSUMO holds the rate only for a moment: aplique_consumo writes the line's amount over
    // it. The rate is saved here for that step, so the two methods run as a pair, this one first.
    consumo_tasa_ = consumo.asDecimal();
}

// The line's consumption tax from the rate: a percentage of the price, or per base unit.
void Tfordencomp::aplique_consumo() {
    const Decimal q = CDetalle->field(QStringLiteral("OCDE_CANT")).asDecimal();
    ds::Field& consumo = CDetalle->field(QStringLiteral("OCDE_CONSUMO"));
    // As a percentage: 10 units at a price of 200 with a rate of 5 give 10 * 5 * 200 / 100 = 100.
    // Otherwise the rate is an amount per base unit, which is why the unit's factor goes in and
    // the price does not.
    if (cfg_.fomento_porcentaje)
        consumo = montos_compra::monto(q * consumo_tasa_ * CDetalle->field(QStringLiteral("OCDE_PRUNIT")).asDecimal() / Decimal(100));
    else
        consumo = montos_compra::consumo_linea(consumo_tasa_, q, CDetalle->field(QStringLiteral("OCDE_FACTOR")).asDecimal());
}

// A change of unit sets the conversion factor, then the taxes, the supplier's cost, the
// consumption tax and the line total. The order matters: the cost needs the factor and the VAT
// percentage, and a percentage consumption tax needs the new price.
void Tfordencomp::unidad_cambiada(ds::Field& f) {
    const std::optional<Decimal> factor = unidad_digitada(f, QStringLiteral("OCDE_FACTOR"), true);
    if (!factor) return;
    impuestos_linea();
    const Decimal costo = costo_proveedor(QStringLiteral("ORDC_FECHA"));
    const bool incluidos = CFactura->field(QStringLiteral("ORDC_IMPTOS")).asString() == QLatin1String("S");
    {
        // Without this, writing the price would run calcule_item while OCDE_CONSUMO still held the
        // rate and not the amount.
        ds::RulesSuspended sin_reglas(*CDetalle);
        CDetalle->field(QStringLiteral("OCDE_PRUNIT")) = montos_compra::costo_unitario(
            costo, *factor, CDetalle->field(QStringLiteral("OCDE_IVAPORC")).asDecimal(), incluidos, Decimal(), false);
    }
    aplique_consumo();
    calcule_item();
}

void Tfordencomp::cantidad_cambiada(ds::Field&) {
    // The rate is fetched again because OCDE_CONSUMO now holds the amount for the old quantity,
    // and aplique_consumo must start from a rate.
    impuestos_linea();
    aplique_consumo();
    calcule_item();
}

// Works out the current line's amounts in montos_compra and writes them back. It does nothing
// unless the line is in edit, so header or loading steps may call it without opening a line by
// accident.
void Tfordencomp::calcule_item() {
    if (!CDetalle->isEditing()) return;
    montos_compra::Linea l = linea_montos(QStringLiteral("ORDC_IMPTOS"), QStringLiteral("ORDC_SIMPLIFICADO"));
    // With the consumption tax as a percentage, VAT goes on the whole base and the total
    // leaves it out.
    if (cfg_.fomento_porcentaje) l.consumo = Decimal();
    if (l.simplificado) {
        // For a simplified-regime supplier the line needs to know whether the order passes the
        // withholding base. That is judged by the subtotal in hand before this line's new amounts
        // are added, and a subtotal equal to the base does not pass it.
        l.sobre_base = subtotal_ > fdmter->base_rtfte(CFactura->field(QStringLiteral("TERC_NIT")).asString());
        l.factor_simplificado = cfg_.factor_simplificado;
    }
    escriba_montos(montos_compra::calcule_item(l), true);
}

void Tfordencomp::antes_de_grabar_linea(ds::ClientDataset& d) {
    // A walk over the lines posts rows that are already in the order; dropping one of them in the
    // middle would break the walk.
    if (recorriendo) return;
    const QString art = d.field(QStringLiteral("ARTI_COD")).asString();
    // A line is kept when it has an article and either a quantity or the setting that admits zero.
    // An article with quantity 0 is dropped unless cant_cero is on; a line with no article is
    // dropped in every case.
    if (!art.isEmpty() && (!vacio_o_cero(d.field(QStringLiteral("OCDE_CANT"))) || cfg_.cant_cero)) return;
    d.cancel();
    throw ds::Abort();
}

void Tfordencomp::revalide_linea() {
    // Lines copied in by cargue or pedidos raise cargando_ and are not checked again while they
    // load.
    if (cargando_ || !linea_a_revalidar()) return;
    revalide_articulo(QStringLiteral("OCDE_CODBAR"), QStringLiteral("OCDE_DESC"), QStringLiteral("OCDE_UNIDAD"), Desc, true);
}

void Tfordencomp::impuestos_y_consumo() {
    impuestos_linea();
    aplique_consumo();
}

// Settles the line in edit when the focus leaves the grid or a save begins: one without an article
// is discarded, the rest are posted. A refused post leaves the line in edit, which
// prepare_grabacion looks for.
void Tfordencomp::salga_de_rejilla() {
    if (!CDetalle->isEditing()) return;
    if (articulo_linea().isEmpty()) CDetalle->cancel();
    else CDetalle->tryPost();
}

// ==================================================================== totals

void Tfordencomp::calcule_totales() {
    // Writing the footer changes header fields whose rules call this method again. The flag makes
    // those inner calls return, and nueva_orden raises the same flag to hold the totals back while
    // it sets defaults.
    una_vez(calculando_, [this] { sume_pie(); });
}

// Collects the footer's inputs, lets montos_compra work out the result and shows it. The inputs
// are the header's own amounts, the sums over the lines and the supplier's withholding bases. The
// withholding rule is then replaced when the setting asks for it per article.
void Tfordencomp::sume_pie() {
    // No excise or development-fund columns: they count 0.
    static const ColumnasPie columnas = columnas_pie("ORDC", "PORC", false);
    ds::ClientDataset& h = *CFactura;
    montos_compra::Pie p = pie_cabecera(columnas);
    // The order's subtotal keeps the consumption tax in (no consumption sum).
    const montos_compra::SumasLineas sumas{suma_lineas("SumTotal"), suma_lineas("SumIva"), std::nullopt,
                                           suma_lineas("SumDtoit"), std::nullopt};
    const QString nit = h.field(QStringLiteral("TERC_NIT")).asString();
    montos_compra::ReglasPie reglas;
    reglas.k = cfg_.k;
    reglas.dto_pie_igual_items = cfg_.dto_items;
    reglas.simplificado = h.field(QStringLiteral("ORDC_SIMPLIFICADO")).asString() == QLatin1String("S");
    reglas.cree_en_unidades = true;
    reglas.base_rtfte = fdmter->base_rtfte(nit);
    reglas.base_rtica = fdmter->base_rtica(nit);
    montos_compra::RetencionArticulos por_articulo;
    // Per article it walks the lines: with a line still in edit the withholding stays as
    // it is until that line is posted.
    if (cfg_.ret_articulo && linea_en_curso()) {
        // The argument is ignored and the amount already in the header is returned, so an
        // unfinished line neither raises nor clears the withholding.
        por_articulo = [actual = p.rtfte](Decimal) { return std::optional<Decimal>(actual); };
    } else if (cfg_.ret_articulo) {
        Decimal base;
        // Called here and not inside the closure, because it also fills `base`, which has to
        // replace the supplier's base in the rules before the footer is calculated.
        const std::optional<Decimal> suma_articulos = retencion_articulos(base);
        reglas.base_rtfte = base;
        por_articulo = [suma_articulos](Decimal) { return suma_articulos; };
    }
    // subtotal_ goes in with the value held before this calculation.
    const montos_compra::ResultadoPie r = montos_compra::calcule_totales(p, sumas, reglas, subtotal_, por_articulo);
    muestre_pie(columnas, p, r, Subtotal, Neto);
}

// The income-tax withholding per article: the lines of the current line's rate withhold
// when their bases together reach the article's base. `base` gets that sum (0 when the
// supplier withholds nothing); none when the supplier has no rate.
std::optional<Decimal> Tfordencomp::retencion_articulos(Decimal& base) {
    base = Decimal();
    const QString nit = CFactura->field(QStringLiteral("TERC_NIT")).asString();
    // A supplier without a rate gives no value at all, while an order without lines gives 0 just
    // below; the caller passes both on unchanged.
    if (fdm->Velmora.scalar(L("select prov_retefte from proveedores where terc_nit = ?"), {nit}).toDecimal().isZero())
        return std::nullopt;
    if (CDetalle->isEmpty()) return Decimal();
    struct Tasa {
        Decimal tasa, base;
    };
    // Each call is one query. An article with no accounting row keeps the default Tasa, so it
    // needs no special case.
    auto tasa_de = [](const QString& art) {
        Tasa t;
        fb::Statement st(fdm->Velmora, L("select coar_rtfte, coar_rtbase from contabil_articulo where arti_cod = ?"));
        st.bind(0, art);
        st.execute();
        if (st.next()) t = {st.value(0).toDecimal(), st.value(1).toDecimal()};
        return t;
    };
    // The article on the current line decides which rate and which base apply; the other lines are
    // compared with it by their rate.
    const Tasa actual = tasa_de(articulo_linea());
    return retencion_por_articulo([&](const QString& art) { return tasa_de(art).tasa; }, actual.tasa, actual.base,
                                  QStringLiteral("OCDE_TOTAL"), QStringLiteral("OCDE_IVAMONTO"),
                                  QStringLiteral("OCDE_CONSUMO"), &base);
}

// The prompt-payment date may not fall before the order date. For an order of 10 March, 8 March
// brings a message and becomes 11 March, while 10 March itself is accepted. The corrected date
// passes this test, so writing it does not loop.
void Tfordencomp::pronto_pago_fecha(ds::Field& f) {
    const QDate fecha = CFactura->field(QStringLiteral("ORDC_FECHA")).asDate();
    if (f.isNull() || fecha.isNull() || f.asDate() >= fecha) return;
    kit::dialogs::information(kFechaPosterior, this);
    f = fecha.addDays(1);
}

// ==================================================================== sources

bool Tfordencomp::cargue(const std::vector<consolidacion::Pendiente>& filas, bool sumados) {
    Bandera cargando(cargando_);
    auto f = [this](const char* c) -> ds::Field& { return CDetalle->field(L(c)); };
    return agregue_lineas(
        filas,
        [&](const consolidacion::Pendiente& p) {
            if (sumados) {
                // Base units: the article's unit, the averaged cost.
                escriba_pendiente(p, QStringLiteral("OCDE_CODBAR"), QStringLiteral("OCDE_UNIDAD"), false);
            } else {
                f("ARTI_COD") = p.articulo;
                escriba_pendiente(p, QStringLiteral("OCDE_CODBAR"), QStringLiteral("OCDE_UNIDAD"));
                f("OCDE_DTOPORC") = 0;
                f("OCDE_DTOMONTO") = 0;
                // Written last, so the source document's wording stands over a description filled
                // in by the rules that ran before it.
                f("OCDE_DESC") = p.descripcion;
            }
        },
        true);
}

// Loads one quotation named by its reference: header texts and delivery terms first, then its
// pending lines through a new consolidation run. An empty reference, or one that matches no
// quotation in force, changes nothing.
void Tfordencomp::traiga_cotizacion() {
    const QString texto = CFactura->field(QStringLiteral("ORDC_COTIZACION")).asString();
    if (texto.isEmpty()) return;
    // The last six characters are the number and what comes before is the series: "AB000123" gives
    // "AB" and "000123". A text of six or fewer gives an empty series. The max is needed because
    // QString::left returns the whole string for a negative length.
    const QString prefijo = texto.left(std::max<qsizetype>(0, texto.size() - 6));
    const QString num = texto.right(6);
    CBorrar->openSql(L("select copr_id, copr_obs, teen_cod, copr_condentrega, copr_termpago from cotizacion_proveedor "
                       "where pref_pre = :PREF and copr_anulado = 'N' and copr_numero = :NUM"),
                     {{QStringLiteral("PREF"), prefijo}, {QStringLiteral("NUM"), num}});
    if (CBorrar->isEmpty()) {
        CBorrar->close();
        return;
    }
    // The id is copied now because CBorrar is closed before the run is created from it.
    const int id = int(CBorrar->field(QStringLiteral("COPR_ID")).asInt());
    edite_cabecera();
    CFactura->field(QStringLiteral("ORDC_OBS")) = CBorrar->field(QStringLiteral("COPR_OBS")).value();
    CFactura->field(QStringLiteral("TEEN_COD")) = CBorrar->field(QStringLiteral("TEEN_COD")).value();
    CFactura->field(QStringLiteral("ORDC_CONDENTREGA")) = CBorrar->field(QStringLiteral("COPR_CONDENTREGA")).value();
    CFactura->field(QStringLiteral("ORDC_TERMPAGO")) = CBorrar->field(QStringLiteral("COPR_TERMPAGO")).value();
    CBorrar->close();
    if (!CDetalle->isEmpty()) {
        // The header texts have been copied by this point, so answering no keeps the existing
        // lines only.
        if (!kit::dialogs::askDestructive(L("Desea reemplazar los items actuales por los items de la cotización?"), this)) return;
        vacie_lineas();
    }
    // Type 25 is the one consolide_cotizaciones gives to the document picker. Going through a run,
    // even for a single quotation, lets cargue read it as it reads any other run.
    const int corrida = consolidacion::nueva_corrida(kTipo, {{25, id}});
    {
        // The reference typed stays: the run's rule clears it only when replacing a run.
        const QString referencia = CFactura->field(QStringLiteral("ORDC_COTIZACION")).asString();
        // This write must run with the rules on, so that consolidacion_cambiada learns of the new
        // run; only the reference below is written with them off.
        CFactura->field(QStringLiteral("ORDC_CONSOLIDA")) = corrida;
        ds::RulesSuspended sin_reglas(*CFactura);
        CFactura->field(QStringLiteral("ORDC_COTIZACION")) = referencia;
    }
    cargue(consolidacion::pendientes(corrida), false);
    // The run can be valid and still bring no lines, when nothing in the quotation is pending; the
    // user is told instead of being left with an empty grid.
    if (CDetalle->isEmpty()) kit::dialogs::information(kTotalmente, this);
    calcule_totales();
}

// Opens the picker of the supplier's quotations. One chosen document goes through
// traiga_cotizacion as if its reference had been typed; several make a consolidation run whose
// lines are loaded here. Leaving the picker any other way changes nothing.
void Tfordencomp::consolide_cotizaciones() {
    fdm->tipo_documento = QStringLiteral("25");
    const int r = documentos_proveedor(QStringLiteral("ORDC_FECHA"));
    if (r == kUnDocumento) {
        edite_cabecera();
        CFactura->field(QStringLiteral("ORDC_COTIZACION")) = kit::take(fdm->documentos_elegidos);
        traiga_cotizacion();
        return;
    }
    if (r != kit::Chosen) return;
    const bool con_lineas = !CDetalle->isEmpty();
    const std::optional<int> elegida = consolidacion::corrida_elegida(con_lineas, this);
    // No value means the user backed out and the order stays untouched, which differs from run 0,
    // handled below.
    if (!elegida) return;
    const int corrida = *elegida;
    if (con_lineas) vacie_lineas();
    edite_cabecera();
    CFactura->field(QStringLiteral("ORDC_CONSOLIDA")) = corrida;
    // With run 0 the old lines are already gone and there is nothing to load, so the order is left
    // without a source.
    if (corrida == 0) return;
    // Comes after the run is assigned, because the run's own rule may clear the reference.
    CFactura->field(QStringLiteral("ORDC_COTIZACION")) = consolidacion::referencias(corrida);
    const bool sumar = si(kCompras, kCategoriaDocumentos, L("SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS"));
    // A summed line stands for several source lines, so its quantity and unit are locked in the
    // grid. The same call unlocks them when a later consolidation does not sum.
    for (const char* c : {"OCDE_CANT", "OCDE_UNIDAD"}) DBGridEh1->columnByField(L(c))->setReadOnly(sumar);
    cargue(sumar ? consolidacion::pendientes_sumados(corrida) : consolidacion::pendientes(corrida), sumar);
    calcule_totales();
}

// Copies lines from a customer order chosen in a modal window. The window answers through shared
// fields of fdmter and fdmfact, so the supplier's one is emptied before opening, or an earlier
// choice could be read as the new one.
void Tfordencomp::pedidos() {
    fdm->fecha_documento = Tfdm::fecha_texto(CFactura->field(QStringLiteral("ORDC_FECHA")).asDate());
    fdmter->nit_elegido.clear();
    const int r = ventanas::abra_modal(QStringLiteral("Tfpedxorden"), this);
    const QString nit = kit::take(fdmter->nit_elegido);
    const QString pedido = kit::take(fdmfact->id_orden);
    if (r != kUnDocumento) return;
    edite_cabecera();
    if (CFactura->field(QStringLiteral("TERC_NIT")).asString().isEmpty()) {
        // Only an order still without a supplier takes the one chosen. The assignment runs the
        // whole of proveedor_cambiado, rating included, which is why the field is read again
        // afterwards.
        CFactura->field(QStringLiteral("TERC_NIT")) = nit;
        if (CFactura->field(QStringLiteral("TERC_NIT")).asString().isEmpty()) return;   // refused
    }
    if (pedido.isEmpty()) return;
    // The join with proveedor_articulo brings only the articles registered for the order's
    // supplier; the customer order's other lines are left out.
    CBorrar->openSql(L("select pd.arti_cod, pd.pede_codbar, pd.pede_cant, pd.pede_unidad, pd.pede_obs from pedidos_detalle pd, "
                       "proveedor_articulo pa where pedi_id = :ID and pd.arti_cod = pa.arti_cod and pa.terc_nit = :NIT "
                       "order by pd.pede_item"),
                     {{QStringLiteral("ID"), pedido.toInt()}, {QStringLiteral("NIT"), CFactura->field(QStringLiteral("TERC_NIT")).value()}});
    struct Fila {
        fb::Value codigo, cantidad, unidad, obs;
    };
    // The rows are copied out first, since filling a line runs rules and CBorrar is shared scratch
    // space that must be free by then.
    std::vector<Fila> filas;
    for (CBorrar->first(); !CBorrar->eof(); CBorrar->next())
        filas.push_back({CBorrar->field(QStringLiteral("PEDE_CODBAR")).value(), CBorrar->field(QStringLiteral("PEDE_CANT")).value(),
                         CBorrar->field(QStringLiteral("PEDE_UNIDAD")).value(), CBorrar->field(QStringLiteral("PEDE_OBS")).value()});
    CBorrar->close();
    Bandera cargando(cargando_);
    for (const Fila& p : filas) {
        CDetalle->append();
        CDetalle->field(QStringLiteral("OCDE_CODBAR")) = p.codigo;
        // The code's rule may have cancelled the line, as happens with a repeated article, and
        // then there is nothing left to fill.
        if (!CDetalle->isEditing()) continue;
        // The unit goes before the quantity, so the quantity's rule finds the factor and cost that
        // the unit has set.
        CDetalle->field(QStringLiteral("OCDE_UNIDAD")) = p.unidad;
        CDetalle->field(QStringLiteral("OCDE_CANT")) = p.cantidad;
        CDetalle->field(QStringLiteral("OCDE_OBS")) = p.obs;
        CDetalle->field(QStringLiteral("OCDE_PEDIID")) = pedido.toInt();
        // A line that antes_de_grabar_linea dropped is no longer in edit and the loop goes on. One
        // still in edit was refused, and loading stops there so that it can be corrected.
        if (!CDetalle->tryPost() && CDetalle->isEditing()) return;
    }
}

// ==================================================================== the save

// Steps 1 and 2: the line being edited, the lines. The frame then gives the id (kept by a
// refused apply) and applies header and lines at once.
bool Tfordencomp::prepare_grabacion() {
    // Settling the last line comes first because it may drop that line; the test for an order
    // without lines below has to count what is left.
    salga_de_rejilla();
    if (CDetalle->isEditing()) return false;   // a refused line stays for correction
    if (CDetalle->isEmpty()) {
        kit::dialogs::information(kSinLineas, this);
        return false;
    }
    return true;
}

// After the write: the customer order, the print, a new order on the same series.
void Tfordencomp::tras_grabar(const std::function<void()>& nuevo) {
    // Series and id are read now: nuevo() puts a new order in the header, and the saved values are
    // gone after that.
    const QString prefijo = CFactura->field(QStringLiteral("PREF_PRE")).asString();
    const int id = int(CFactura->field(QStringLiteral("ORDC_ID")).asInt());
    asentada_ = false;
    consolidacion_ = 0;   // the run's rows are the saved order's record now
    // The copy is made only when the supplier is the related company's and a connection opened by
    // conecte() is still there. Otherwise the order is simply saved, with no message about the
    // copy.
    if (!cfg_.nit_replica.isEmpty() && CFactura->field(QStringLiteral("TERC_NIT")).asString() == cfg_.nit_replica &&
        fdm->ConReplica.isAttached() && CPedreplica->isActive())
        acciones([this] { grabe_pedido(); });
    if (CFactura->field(QStringLiteral("ORDC_APROBADO")).asString() == QLatin1String("S") || cfg_.imprimir_sin_confirmar)
        acciones([&] {
            fdmcmp->id_orden_impr = QString::number(id);
            ventanas::abra_modal(QStringLiteral("Tfimprorden"), this);
        });
    nuevo();   // the stored number shown, a new order
    // Comes after nuevo(), because nueva_orden writes the default series and would undo it.
    vuelva_a_serie(prefijo);
    numero->setFocus();
}

// ==================================================================== the related company

void Tfordencomp::conecte() {
    // Starts from nothing each time, so pressing the button again can switch to another company.
    fdm->ConReplica.detach();
    for (ds::ClientDataset* d : {CPedreplica, CPrefrep, CBodrep}) d->close();
    const QString servidor = Server->currentText();
    const QString usuario = fdm->configuracion(L("INVENTARIO"), L("ARTICULOS"), L("NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS"));
    const QString clave = fdm->configuracion(L("INVENTARIO"), L("ARTICULOS"), L("CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS"));
    try {
        fdm->ConReplica.attach(fb::ConnectParams{servidor, usuario, clave, {}});
    } catch (const fb::Error&) {
        // The journal row of the company chosen, keyed as every pending row is.
        fdmArt->SIdReplicart->execProc();
        const fb::Value rpae = fdmArt->SIdReplicart->param(L("ID"));
        // For an order the arti_cod column carries the series and number joined, as "AB" and
        // "000123" give "AB000123", and the type 'O' marks the row.
        fdm->Velmora.exec(L("insert into replica_articulo_estado (rpae_id, arti_cod, rpae_cia, rpae_tipo, rpae_servidor) "
                            "values (?, ?, ?, 'O', ?)"),
                          {rpae, CFactura->field(QStringLiteral("PREF_PRE")).asString() +
                                     CFactura->field(QStringLiteral("ORDC_NUMERO")).asString(),
                           Server->currentData().toString(), servidor});
        kit::dialogs::information(L("No se pudo entablar la conexión con ") + servidor, this);
        return;
    }
    CPrefrep->open();
    CBodrep->open();
    PrefRep->clear();
    for (CPrefrep->first(); !CPrefrep->eof(); CPrefrep->next()) PrefRep->addItem(CPrefrep->field(QStringLiteral("PREF_PRE")).asString());
    BodRep->clear();
    for (CBodrep->first(); !CBodrep->eof(); CBodrep->next())
        BodRep->addItem(CBodrep->field(QStringLiteral("PTVT_NOM")).asString(), int(CBodrep->field(QStringLiteral("PTVT_ID")).asInt()));
    for (QWidget* w : std::initializer_list<QWidget*>{PrefRep, Numrep, BodRep}) w->setEnabled(true);
    if (PrefRep->count() > 0) {
        // The first item is already selected, so this emits no change signal, and the fill loop
        // has left the cursor past the last row. The series is therefore located by hand to show
        // its number.
        PrefRep->setCurrentIndex(0);
        if (CPrefrep->locate(QStringLiteral("PREF_PRE"), PrefRep->currentText()))
            Numrep->setText(CPrefrep->field(QStringLiteral("PREF_ACTUAL")).asString());
    }
    if (BodRep->count() > 0) BodRep->setCurrentIndex(0);
    // The id 0 is there to open the dataset for the new row appended below. tras_grabar takes an
    // open CPedreplica as the sign that a copy was prepared.
    CPedreplica->setParam(QStringLiteral("ID"), QStringLiteral("0"));
    CPedreplica->open();
    CPeddetrep->field(QStringLiteral("PEDE_ID")).setRequired(false);   // the related company's generator gives it
    CPedreplica->append();
}

// The saved order as a customer order (type 34) of the related company; disconnected after.
void Tfordencomp::grabe_pedido() {
    // The destructor cleans up on every way out, exceptions included. Datasets close before their
    // connection is dropped, and the boxes are disabled, so another copy needs a new connection.
    struct Cierre {
        Tfordencomp* w;
        ~Cierre() {
            for (ds::ClientDataset* d : {w->CPedreplica, w->CPrefrep, w->CBodrep}) d->close();
            fdm->ConReplica.detach();
            for (QWidget* x : std::initializer_list<QWidget*>{w->PrefRep, w->Numrep, w->BodRep}) x->setEnabled(false);
        }
    } cierre{this};
    ds::ClientDataset& p = *CPedreplica;
    ds::ClientDataset& h = *CFactura;
    auto hv = [&h](const char* c) { return h.field(L(c)).value(); };
    ds::StoredProc sp(nullptr, QStringLiteral("SCidpedrepl"));
    sp.setDatabase(&fdm->ConReplica);
    sp.setProcedureName(QStringLiteral("CAMBIE_ID_PEDIDO"));
    sp.execProc();
    const fb::Value id = sp.param(QStringLiteral("ID"));
    const QString nit = h.field(QStringLiteral("TERC_NIT")).asString();
    const int ptvt = BodRep->currentData().toInt();
    // The warehouse belongs to the related company and is read there from the chosen point of
    // sale; the seller comes from this company's own customer record.
    const fb::Value bodega = fdm->ConReplica.scalar(L("select bode_cod from punto_venta where ptvt_id = ?"), {ptvt});
    const fb::Value vendedor = fdm->Velmora.scalar(L("SELECT VEND_COD FROM CLIENTES WHERE TERC_NIT = ?"), {nit});
    // conecte() left the new row in edit; this covers the case where it has been posted since.
    if (!p.isEditing()) p.edit();
    p.field(QStringLiteral("PEDI_ID")) = id;
    p.field(QStringLiteral("TIDO_COD")) = kPedido;
    p.field(QStringLiteral("PREF_PRE")) = PrefRep->currentText();
    p.field(QStringLiteral("PTVT_ID")) = ptvt;
    p.field(QStringLiteral("PEDI_NUMERO")) = Numrep->text();
    p.field(QStringLiteral("PEDI_FECHA")) = hv("ORDC_FECHA");
    p.field(QStringLiteral("PEDI_IVAINC")) = hv("ORDC_IMPTOS");
    p.field(QStringLiteral("TERC_NIT")) = nit;
    p.field(QStringLiteral("PEDI_NOMTERC")) = fdmter->nom_tercero(nit);
    p.field(QStringLiteral("PEDI_ANULADO")) = QStringLiteral("N");
    p.field(QStringLiteral("PEDI_TRANSMIT")) = QStringLiteral("N");
    p.field(QStringLiteral("PEDI_OBS")) = hv("ORDC_OBS");
    p.field(QStringLiteral("PEDI_USUARIO")) = hv("ORDC_USUARIO");
    p.field(QStringLiteral("NUMOK")) = QStringLiteral("N");
    // A customer without a seller is stored with code 0, not null.
    p.field(QStringLiteral("VEND_COD")) = vendedor.isNull() ? fb::Value(0) : vendedor;
    p.field(QStringLiteral("PEDI_VALIDEZ")) = fdm->configuracion_entero(L("FACTURACION"), L("PEDIDOS"), L("DIAS DE VALIDEZ"));
    p.field(QStringLiteral("PEDI_DTOPOR")) = hv("ORDC_DTOPORC");
    p.field(QStringLiteral("PEDI_DTOMONTO")) = hv("ORDC_DTOMONTO");
    p.field(QStringLiteral("PEDI_ADICIONAL")) = hv("ORDC_ADICIONAL");
    p.field(QStringLiteral("PEDI_IVAMONTO")) = hv("ORDC_IVAMONTO");
    p.field(QStringLiteral("PEDI_EXTRA")) = hv("ORDC_EXTRA");
    p.field(QStringLiteral("PEDI_TOTAL")) = hv("ORDC_TOTAL");
    // The header is posted before the lines are added, so they have a master row to belong to.
    p.post();
    ds::ClientDataset& l = *CPeddetrep;
    for (int i = 0; i < CDetalle->rowCount(); ++i) {
        // Reads the saved line by index, leaving the cursor of CDetalle and its rules alone.
        auto v = [&](const char* c) { return CDetalle->value(i, CDetalle->field(L(c)).index()); };
        l.append();
        l.field(QStringLiteral("PEDI_ID")) = id;
        l.field(QStringLiteral("PEDE_ITEM")) = v("OCDE_ITEM");
        l.field(QStringLiteral("ARTI_COD")) = v("ARTI_COD");
        l.field(QStringLiteral("PEDE_CODBAR")) = v("OCDE_CODBAR");
        l.field(QStringLiteral("PEDE_DESC")) = v("OCDE_DESC");
        // All lines take the point of sale's warehouse, because the order's own warehouse codes
        // belong to this company.
        l.field(QStringLiteral("BODE_COD")) = bodega;
        l.field(QStringLiteral("PEDE_CANT")) = v("OCDE_CANT");
        l.field(QStringLiteral("PEDE_UNIDAD")) = v("OCDE_UNIDAD");
        l.field(QStringLiteral("PEDE_FACTOR")) = v("OCDE_FACTOR");
        l.field(QStringLiteral("PEDE_PRUNIT")) = v("OCDE_PRUNIT");
        l.field(QStringLiteral("PEDE_DTOPORC")) = v("OCDE_DTOPORC");
        l.field(QStringLiteral("PEDE_DTOMONTO")) = v("OCDE_DTOMONTO");
        l.field(QStringLiteral("PEDE_IVAPORC")) = v("OCDE_IVAPORC");
        l.field(QStringLiteral("PEDE_IVAMONTO")) = v("OCDE_IVAMONTO");
        l.field(QStringLiteral("PEDE_CONSUMO")) = v("OCDE_CONSUMO");
        l.field(QStringLiteral("PEDE_TOTAL")) = v("OCDE_TOTAL");
        l.field(QStringLiteral("PEDE_ANULADO")) = QStringLiteral("N");
        l.field(QStringLiteral("PEDE_TRANSMIT")) = QStringLiteral("N");
        l.post();
    }
    p.applyUpdates(0);   // a refusal is told by the error sink; the order stays saved
}

// Hands the frame the run still in use, which tras_grabar sets to 0 once an order is saved. The
// closure covers a window closed after connecting but before saving: without it the connection to
// the related company would stay open.
void Tfordencomp::cierre() {
    cierre_corrida(consolidacion_, {CTermentr, CPrefijo, CBodega}, [this] {
        if (!CPedreplica->isActive()) return;
        for (ds::ClientDataset* d : {CPedreplica, CPrefrep, CBodrep}) d->close();
        fdm->ConReplica.detach();
    });
}

