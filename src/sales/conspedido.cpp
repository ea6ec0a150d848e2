/*
 * Shows a customer order and, while it waits for approval, lets the user change its amounts and
 * save it. The constructor lays out header, lines and footer and installs the handlers;
 * estado_aprobacion then decides through editable_ whether they act. A changed quantity reprices
 * its line, and posting a line recomputes the whole order through calcule_totales, which puts the
 * results in the header. grabe stores lines and header together, prints and closes. Replacing an
 * article takes another path: it writes directly to the database in its own transaction.
 */
#include "sales/conspedido.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "purchasing/fdmimport.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

VELMORA_REGISTRE_VENTANA(Tfconspedido)

namespace {

const QString kMonto = QStringLiteral("#,###.00");

const ClaseVenta kPedido{34, "Tfdmfact.id_orden", "Tfdmfact.id_pedido_impr", "PEDIDOS", "PEDIDOS_DETALLE", "PEDI_ID",
                         "PEDE_ITEM", "PEDI_", "PEDE_", "pede_", 61, 63, "No se encontró el pedido a consultar", "pedido",
                         "Tfimprpedido", nullptr, false, true, true, false, u' ', "", "PEDI_NOMTERC", false};

// Text editors become read-only, so their content can still be selected and copied; other widgets,
// which this helper gives no read-only mode, are disabled instead. A null pointer matches no
// branch and is ignored.
void solo_lectura(QWidget* w, bool v) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(v);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setReadOnly(v);
    else if (w) w->setEnabled(!v);
}

// The amounts an order waiting for approval lets the user change.
const char* const kEditables[] = {"PEDI_OBS", "PEDI_ORDENC", "PEDI_VALIDEZ", "PEDI_DIASCR",
                                  "PEDI_DTOPOR", "PEDI_DTOMONTO", "PEDI_ADICIONAL", "PEDI_EXTRA"};

} // namespace

Tfconspedido::Tfconspedido(QWidget* parent)
    : TMarcoConsultaVenta(parent, QStringLiteral("Fconspedido"), L("Consulta de pedidos de clientes"), kPedido) {
    CTermpago = datos(QStringLiteral("CTermpago"), fdmter->TTermpago->commandText());
    CTermentr = datos(QStringLiteral("CTermentr"), L("SELECT TEEN_ID, TEEN_NOM FROM TERMINOS_ENTREGA ORDER BY TEEN_ID"));
    CTerminoent = datos(QStringLiteral("CTerminoent"), fdmimport->Ttermcomint->commandText());
    CMoneda = datos(QStringLiteral("CMoneda"), L("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD"));

    cabecera->text(L("PREF_PRE"), L("Prefijo:"));
    cabecera->text(L("PEDI_NUMERO"), L("Número:"));
    cabecera->date(L("PEDI_FECHA"), L("Fecha:"));
    cabecera->text(L("TERC_NIT"), L("Cliente:"));
    cabecera->text(L("PEDI_NOMCLI"), L("Nombre:"), L("ENomcli"));
    cabecera->text(L("PEDI_NOMTERC"), L("Razón social:"));
    cabecera->lookup(L("VEND_COD"), CVendedor, L("VEND_COD"), L("VEND_NOMBRE"), L("Vendedor:"), L("NomVende"));
    cabecera->lookup(L("PTVT_ID"), CPtoventa, L("PTVT_ID"), L("PTVT_NOM"), L("Punto de venta:"), L("NomPtovta"));
    cabecera->text(L("PEDI_SUCURSAL"), L("Sucursal:"));
    cabecera->text(L("PEDI_COTIZACI"), L("Cotización:"));
    cabecera->check(L("PEDI_IVAINC"), L("Imptos incluídos"));
    cabecera->number(L("PEDI_DIASCR"), L("Crédito:"));
    cabecera->number(L("PEDI_VALIDEZ"), L("Validez:"));
    cabecera->date(L("PEDI_ENTREGA"), L("Entrega:"));
    cabecera->lookup(L("PEDI_MONEDA"), CMoneda, L("TIMO_COD"), L("TIMO_NOMBRE"), L("Moneda:"), L("DBMoneda"));
    cabecera->number(L("PEDI_TRM"), L("Tasa cambio:"), L("ETrm"));
    QLineEdit* referencia = cabecera->text(L("PEDI_REFERENCIA"), L("Ref.:"));
    cabecera->text(L("PEDI_ORDENC"), L("Orden C.:"));
    cabecera->addRow(L("Negocio:"), en_fila({cabecera->text(L("PEDI_NEGOCIO"), {}, L("ENegocio")),
                                            cabecera->text(L("PEDI_NUMNEG"), {}, L("ENumneg"))}));
    cabecera->lookup(L("TEPA_COD"), CTermpago, L("TEPA_ID"), L("TEPA_NOM"), L("Términos pago:"), L("DBTermpago"));
    // The delivery's kind and its text one under the other: side by side they would
    // widen the header's last column past the window.
    cabecera->lookup(L("PEDI_TIPOENTREGA"), CTerminoent, L("TERM_COD"), L("TERM_NOM"), L("Forma entrega:"),
                     L("DBTerminoent"));
    cabecera->addRow({}, cabecera->text(L("PEDI_ENTR"), {}, L("EEntr")));
    cabecera->lookup(L("TEEN_COD"), CTermentr, L("TEEN_ID"), L("TEEN_NOM"), L("Términos entrega:"), L("DBTermentr"));
    cabecera->number(L("PEDI_DTOIT1"), L("Descuento 1:"), L("EDtoit1"));
    cabecera->number(L("PEDI_DTOIT2"), L("Descuento 2:"), L("EDtoit2"));
    cabecera->number(L("PEDI_DTOIT3"), L("Descuento 3:"), L("EDtoit3"));
    cabecera->text(L("PEDI_DESPACHO"), L("Despachar a:"));
    cabecera->memo(L("PEDI_OBS"), L("Obs:"));

    // Gives each line the name of its price list, found in CListapre by LIPR_COD, for the grid's
    // Nomlista column.
    CDetalle->addLookupField(L("Nomlista"), ds::FieldType::Text, CListapre, L("LIPR_COD"), L("LIPR_COD"), L("LIPR_NOM"),
                             60);
    auto* g = lineas(true);
    // The order of these columns is a contract, because later code addresses them by position: 1
    // is the warehouse, 4 the factor, 6 the unit price, 7 the discount, 8 the net price, 11 the
    // consumption tax and 13 to 15 the additional discounts. A column inserted in between shifts
    // every number after it in the handler below and in ajustes.
    g->addColumn(L("PEDE_CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    g->addColumn(L("BODE_COD"), L("Bod."), 35);
    g->addColumn(L("PEDE_CANT"), L("Cantidad"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("PEDE_UNIDAD"), L("Unidad"), 60);
    g->addColumn(L("PEDE_FACTOR"), L("Factor"), 50);
    g->addColumn(L("Nomlista"), L("Lista"), 90);
    g->addColumn(L("PEDE_PRUNIT"), L("Pr. Unitario"), 80).setDisplayFormat(kMonto).setReadOnly();
    g->addColumn(L("PEDE_DTOPORC"), L("%Dto."), 45).setReadOnly();
    g->addColumn(L("PRNETO"), L("Pr. Neto"), 80).setDisplayFormat(kMonto).setReadOnly();
    g->addColumn(L("PEDE_IVAPORC"), L("%IVA"), 45).setReadOnly();
    g->addColumn(L("PEDE_IVAMONTO"), L("IVA"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto).setReadOnly();
    g->addColumn(L("PEDE_CONSUMO"), L("Consumo"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto).setReadOnly();
    g->addColumn(L("PEDE_TOTAL"), L("Total"), 90).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto).setReadOnly();
    g->addColumn(L("PEDE_DTO1"), L("%Dto1"), 45).setVisible(false);
    g->addColumn(L("PEDE_DTO2"), L("%Dto2"), 45).setVisible(false);
    g->addColumn(L("PEDE_DTO3"), L("%Dto3"), 45).setVisible(false);
    // Entering the price or discount moves on to the net price.
    connect(g->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this](const QModelIndex& i) {
        // The move waits for the event loop, so the selection change being reported finishes
        // before another one starts. Column 8 does not meet the condition, so the move does not
        // set off a further one.
        if (i.column() == 6 || i.column() == 7) QTimer::singleShot(0, this, [this] { DBGridEh1->setCurrentColumn(8); });
    });

    pie->number(L("PEDI_DTOPOR"), L("% Descuento:"));
    pie->number(L("PEDI_DTOMONTO"), L("Descuento:"));
    pie->number(L("PEDI_ADICIONAL"), L("Adicional:"));
    pie->number(L("PEDI_IVAMONTO"), L("I.V.A.:"));
    pie->number(L("PEDI_EXTRA"), L("Extra:"));
    pie->number(L("PEDI_TOTAL"), L("Total:"), L("ETotal"));
    pie->number(L("PEDI_RTFTEMONTO"), L("Ret. Fuente:"));
    pie->number(L("PEDI_RTIVAMONTO"), L("Ret. I.V.A.:"));
    pie->number(L("PEDI_RTICAMONTO"), L("Ret. ICA:"));
    pie->number(L("PEDI_RTCREEM"), L("Ret. CREE:"));
    ESubtotal = caja(this, L("ESubtotal"));
    ENeto = caja(this, L("ENeto"));
    pie->addRow(L("Suma Mercancía:"), ESubtotal);
    pie->addRow(L("Neto a pagar:"), ENeto);
    CMonedaOriginal = new QCheckBox(L("Ver en moneda original"), this);
    CMonedaOriginal->setObjectName(L("CMonedaOriginal"));
    pie->addRow({}, CMonedaOriginal);
    connect(CMonedaOriginal, &QCheckBox::toggled, this, [this](bool marcado) {
        // Only ticking converts; clearing the box does nothing, since the conversion has no
        // reverse step.
        if (marcado && hallado()) acciones([this] { moneda_original_pedido(); });
    });

    // "Centro de costos": the order's project, centre and subcentre, read-only.
    PCentro = new QFrame(this);
    PCentro->setObjectName(L("PCentro"));
    PCentro->setFrameShape(QFrame::Box);
    auto* centro = new kit::Form(this, CFactura);
    centro->text(L("PEDI_PROY"), L("Proyecto:"), L("EProy"));
    centro->text(L("PEDI_CENTRO"), L("Centro:"), L("ECentro"));
    centro->text(L("PEDI_SUBC"), L("Subcentro:"), L("ESubc"));
    centro->setReadOnly(true);
    auto* capa = new QVBoxLayout(PCentro);
    auto* cerrar = new QPushButton(L("Centro de costos"), PCentro);
    cerrar->setObjectName(L("BCentro"));
    connect(cerrar, &QPushButton::clicked, PCentro, &QWidget::hide);
    capa->addWidget(cerrar);
    capa->addLayout(centro->layout());
    PCentro->hide();
    cuerpo()->addWidget(PCentro);
    // Entering the reference field opens the cost centre panel and moves the focus to its project
    // box, but only with the cost centre setting on and an order loaded. The button at the top of
    // the panel closes it again.
    al_evento(referencia, QEvent::FocusIn, [this] {
        if (!centro_costos || !hallado()) return;
        PCentro->show();
        if (QWidget* w = PCentro->findChild<QLineEdit*>(L("EProy"))) w->setFocus();
    });

    // "Cambiar artículo pedido".
    PCambio = new QFrame(this);
    PCambio->setObjectName(L("PCambio"));
    PCambio->setFrameShape(QFrame::Box);
    auto* cambio = new QVBoxLayout(PCambio);
    cambio->addWidget(new QLabel(L("Cambiar artículo pedido"), PCambio));
    auto* f = new QFormLayout;
    EActual = caja(PCambio, L("EActual"));
    EDescActual = caja(PCambio, L("EDescActual"));
    ENuevo = new QLineEdit(PCambio);
    ENuevo->setObjectName(L("ENuevo"));
    ENuevo->setMaxLength(15);
    EDescNuevo = caja(PCambio, L("EDescNuevo"));
    f->addRow(L("Artículo actual:"), EActual);
    f->addRow({}, EDescActual);
    f->addRow(L("Nuevo artículo:"), ENuevo);
    f->addRow({}, EDescNuevo);
    cambio->addLayout(f);
    BCambiarArt = new QPushButton(L("F2:Cambiar"), PCambio);
    BCambiarArt->setObjectName(L("BCambiarArt"));
    // In a dialog, Qt lets Enter press an auto-default button; without this, Enter typed in ENuevo
    // could start the change.
    BCambiarArt->setAutoDefault(false);
    connect(BCambiarArt, &QPushButton::clicked, this, [this] { acciones([this] { cambie_articulo(); }); });
    cambio->addWidget(BCambiarArt);
    PCambio->hide();
    cuerpo()->addWidget(PCambio);
    // Leaving the box checks the code only while the panel is in use. isHidden is the panel's own
    // flag, so hiding the panel, which also takes the focus away from ENuevo, does not ask for a
    // check.
    al_evento(ENuevo, QEvent::FocusOut, [this] {
        if (!PCambio->isHidden()) acciones([this] { valide_nuevo(); });
    });
    // The search window does not return a value here: the article chosen arrives in
    // fdm->articulo_elegido and is picked up by the activated handler when this window becomes
    // active again.
    doble_clic(ENuevo, [this] {
        fdm->modo_consulta = false;
        ventanas::abra(L("TFBuscarti"));
    });
    connect(this, &kit::Window::activated, this, [this] {
        // With the panel closed the chosen article is left untouched, as it may not be meant for
        // this box.
        if (PCambio->isHidden() || fdm->articulo_elegido.isEmpty()) return;
        ENuevo->setText(kit::take(fdm->articulo_elegido));
        acciones([this] { valide_nuevo(); });
    });

    // A value whose figures cannot be worked out (the line's or the order's) is refused
    // whole, naming its field: neither the line nor the header keeps a step of it.
    CFactura->setRulesAtomic(true);
    CDetalle->setRulesAtomic(true);
    precio_neto = [this]() -> fb::Value { return precio_con_descuento(); };
    // Opens the lists and applies the settings to columns and header rows. descuentos_adicionales,
    // n and pie_igual_items are kept as members because the later recalculations depend on them,
    // so this has to run before any total is worked out.
    ajustes = [this] {
        for (ds::ClientDataset* lista : {CTermpago, CTermentr, CTerminoent, CMoneda}) lista->open();
        usa_descorta = si("ARTICULOS", "USAR DESCRIPCION CORTA EN LUGAR DE LA ESTANDAR EN BUSQUEDA Y DOCUMENTOS DE VENTA");
        const bool negocio = si("DOCUMENTOS", "AGRUPAR DOCUMENTOS DE VENTAS POR PROYECTO/NEGOCIO");
        fila(cabecera, cabecera->editor(L("PEDI_NEGOCIO")), negocio);
        centro_costos = si("DOCUMENTOS", "PREGUNTAR CENTRO DE COSTOS EN DOCUMENTOS DE VENTAS");
        columna_por_ajuste(1, "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM");
        columna_por_ajuste(4, "DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS");
        columna_por_ajuste(7, "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM");
        columna_por_ajuste(11, "FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS", false);
        descuentos_adicionales = si("FACTURAS", "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES");
        for (int c : {13, 14, 15}) DBGridEh1->column(c).setVisible(descuentos_adicionales);
        for (const char* c : {"PEDI_DTOIT1", "PEDI_DTOIT2", "PEDI_DTOIT3"})
            fila(cabecera, cabecera->editor(L(c)), descuentos_adicionales);
        n = totales_pedido::potencia(
            fdm->configuracion(L("FACTURACION"), L("DOCUMENTOS"), L("REDONDEO AL MULTIPLO DE DIEZ EN TOTALES")));
        const bool tasa = fdm->configuracion(L("GENERAL"), L("GENERAL"), L("PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA"))
                              .trimmed() == QLatin1String("SI");
        fila(cabecera, cabecera->editor(L("PEDI_MONEDA")), tasa);
        fila(cabecera, cabecera->editor(L("PEDI_TRM")), tasa);
        pie_igual_items = si("PEDIDOS", "DESCUENTO PIE PEDIDO IGUAL A SUMA DE DESCUENTOS POR ITEM");
    };
    // Opening totals, from the stored header.
    totales = [this] {
        const auto r = [this](const Decimal& d) { return d.roundToPowerOfTen(n, Decimal::Rounding::HalfEven); };
        // Works back from the stored total to the goods before the footer discount. With total
        // 1190, extra 20, tax 180, additional 40 and discount 50 it gives 1190 - 20 - 180 - 40 +
        // 50 = 1000, which is then rounded to the power of ten in n.
        ESubtotal->setText(monto(r(dec(campo("TOTAL")) - dec(campo("EXTRA")) - dec(campo("IVAMONTO")) -
                                   dec(campo("ADICIONAL")) + dec(campo("DTOMONTO")))));
        ENeto->setText(monto(dec(campo("TOTAL")) - dec(campo("RTFTEMONTO")) - dec(campo("RTIVAMONTO")) -
                             dec(campo("RTICAMONTO"))));
    };
    botones();
    BImprimir->setText(L("F2: Imprimir"));
    BContabilidad->hide();
    BGrabar = boton(L("F2: Grabar"), L("BGrabar"), [this] { grabe(); });
    // Printing and saving both carry the F2 caption; estado_aprobacion leaves exactly one of the
    // two buttons visible.
    BGrabar->hide();
    BCambiar = boton(L("F9:Camb.artículo"), L("BCambiar"), [this] { abra_cambio(); });

    CDetalle->afterPost = [this](ds::ClientDataset&) {
        // The test lets moneda_original_pedido post a whole series of lines with editable_ off,
        // without recomputing the order after each of them.
        if (editable_) calcule_totales();
    };
    CDetalle->afterDelete = CDetalle->afterPost;
    abra_consulta([this] {
        BReplicar->hide();
        // A changed quantity prices its line again; the totals follow every line change.
        de_linea("CANT").onChange = [this](ds::Field&) { linea_cambiada(); };
        // calcule_totales reads these three fields but does not assign them, so a handler here
        // does not set itself off. The fields it does assign, such as TOTAL, get no handler in
        // this loop.
        for (const char* c : {"DTOPOR", "ADICIONAL", "EXTRA"})
            campo(c).onChange = [this](ds::Field&) {
                if (editable_) calcule_totales();
            };
        // Comes last because it sets editable_, without which the handlers above return at once.
        estado_aprobacion();
    });
}

// Only "N" means waiting for approval; any other text, a blank included, counts as approved and
// locks the order.
bool Tfconspedido::aprobado() const { return campo("APROBADO").asString() != QLatin1String("N"); }

// Switches the whole window between the two modes. In either mode no line can be added from the
// grid; a pending order only lets the existing ones change. The names in kEditables are spread
// over two forms, so each is looked up in the header first and then in the footer.
void Tfconspedido::estado_aprobacion() {
    const bool edita = !aprobado();
    BImprimir->setVisible(!edita);
    BGrabar->setVisible(edita);
    DBGridEh1->setReadOnly(!edita);
    DBGridEh1->setAllowInsert(false);
    for (const char* c : kEditables) solo_lectura(cabecera->editor(L(c)) ? cabecera->editor(L(c)) : pie->editor(L(c)), !edita);
    editable_ = edita;
}

void Tfconspedido::linea_cambiada() {
    if (!editable_) return;
    totalice_linea(dec(de_linea("PRUNIT")), dec(de_linea("CONSUMO")));
    // The order's totals with the line as it now stands must be held too: the line's post
    // writes them.
    std::optional<Decimal> dtos[3];
    // The result is dropped on purpose: the call is made for the error it raises when a sum cannot
    // be held, while the change of quantity can still be refused as a whole.
    totales_de_lineas(dtos);
}

// Works out a line's total and tax from quantity, price and discount; the consumption tax is left
// out of the taxed base. With tax included, 10 units at 119 and 19% give a base of 1190, tax 19 *
// 1190 / 119 = 190 and total 1190. With tax apart ("N"), 10 units at 100 less 10% give 900, tax
// 171 and total 1071.
void Tfconspedido::totalice_linea(const Decimal& precio, const Decimal& consumo) {
    const Decimal cien(100);
    const Decimal base = Decimal::mulDiv(dec(de_linea("CANT")) * precio, cien - dec(de_linea("DTOPORC")), cien);
    const Decimal iva = dec(de_linea("IVAPORC"));
    if (campo("IVAINC").asString() != QLatin1String("N")) {
        de_linea("TOTAL") = base;
        de_linea("IVAMONTO") = Decimal::mulDiv(iva, base - consumo, iva + cien);
    } else {
        const Decimal monto_iva = Decimal::mulDiv(iva, base - consumo, cien);
        de_linea("IVAMONTO") = monto_iva;
        de_linea("TOTAL") = monto_iva + base;
    }
}

// Sums the lines by row number instead of moving the dataset's cursor, so it can run in the middle
// of an edit, and it changes no field. Nulls count as 0. An entry of dtos stays empty when no line
// has a value in that column, which lets the caller tell "no discounts" from a sum of 0.
totales_pedido::Totales Tfconspedido::totales_de_lineas(std::optional<Decimal> (&dtos)[3]) const {
    totales_pedido::Entrada e;
    const auto indice = [this](const char* s) { return de_linea(s).index(); };
    const char* const columnas_dtos[] = {"DTOM1", "DTOM2", "DTOM3"};
    for (int i = 0; i < CDetalle->rowCount(); ++i) {
        const auto v = [&](const char* s) {
            const fb::Value x = CDetalle->value(i, indice(s));
            return x.isNull() ? Decimal(0) : x.toDecimal();
        };
        e.suma_total += v("TOTAL");
        e.suma_iva += v("IVAMONTO");
        e.suma_consumo += v("CONSUMO");
        // DTOMONTO is the discount of one unit, hence the quantity: 2 units with 5 and 3 units
        // with 4 add up to 22.
        e.suma_dtos = e.suma_dtos.value_or(Decimal(0)) + v("DTOMONTO") * v("CANT");
        for (int k = 0; k < 3; ++k)
            if (!CDetalle->value(i, indice(columnas_dtos[k])).isNull())
                dtos[k] = dtos[k].value_or(Decimal(0)) + v(columnas_dtos[k]);
    }
    e.dtopor = dec(campo("DTOPOR"));
    e.adicional = dec(campo("ADICIONAL"));
    e.extra = dec(campo("EXTRA"));
    e.rtfteporc = dec(campo("RTFTEPORC"));
    e.rtivaporc = dec(campo("RTIVAPORC"));
    e.rticaporc = dec(campo("RTICAPORC"));
    e.rtcree = dec(campo("RTCREE"));
    e.base_cliente = fdmter->base_rtfte_cli(CFactura->field(L("TERC_NIT")).asString());
    e.n = n;
    e.pie_igual_items = pie_igual_items;
    return totales_pedido::calcule(e);
}

// Recomputes the order and writes the results to the header. The flag stops a nested call that a
// field change might start, and Fin clears it on every way out, an exception included; a flag left
// set would silently stop all later recalculations. The header is left in edit state, and grabe
// posts it.
void Tfconspedido::calcule_totales() {
    if (calculando_ || !hallado()) return;
    calculando_ = true;
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{calculando_};
    // Everything is worked out before the header changes: a sum that cannot be held
    // leaves it as it was.
    std::optional<Decimal> dtos[3];
    const totales_pedido::Totales t = totales_de_lineas(dtos);
    // Fields can be assigned only in an edit or insert state, and a header already in one of them
    // must not be put into edit again.
    if (CFactura->state() != ds::State::Edit && CFactura->state() != ds::State::Insert) CFactura->edit();
    // The additional item discounts, when none of their sums is 0.
    const bool cero = std::any_of(std::begin(dtos), std::end(dtos), [](const auto& d) { return d && d->isZero(); });
    // Sums of 5, none and 3 write the first and third header discounts and leave the second alone;
    // sums of 5, 0 and 3 write none of them.
    if (descuentos_adicionales && !cero) {
        const char* const cabecera[] = {"DTOIT1", "DTOIT2", "DTOIT3"};
        for (int k = 0; k < 3; ++k)
            if (dtos[k]) campo(cabecera[k]) = *dtos[k];
    }
    ESubtotal->setText(monto(t.subtotal));
    // This is only a warning: the amounts are written all the same.
    if (t.descuento_mayor) kit::dialogs::information(L("Descuento mayor que el total."), this);
    campo("DTOMONTO") = t.dtomonto;
    campo("IVAMONTO") = t.ivamonto;
    campo("TOTAL") = t.total;
    // Without con_base the withholdings in the header and the net amount on screen keep their
    // previous values.
    if (t.con_base) {
        campo("RTFTEMONTO") = t.rtftemonto;
        campo("RTIVAMONTO") = t.rtivamonto;
        campo("RTICAMONTO") = t.rticamonto;
        campo("RTCREEM") = t.rtcreem;
        ENeto->setText(monto(t.neto));
    }
}

// Saves a pending order and returns true only once it is stored. What is being typed and the open
// line are settled first, since the row count and the totals depend on them; posting the line also
// recomputes the header, so the header is posted after it.
bool Tfconspedido::grabe() {
    if (!hallado() || !kit::commitTyping(this)) return false;
    // A pending line is posted when it has an article, else dropped.
    if (CDetalle->isEditing()) {
        if (CDetalle->field(L("ARTI_COD")).asString().trimmed().isEmpty()) CDetalle->cancel();
        else CDetalle->post();
    }
    if (!fdm->valide_acceso(L("FACTURACION"), 61)) return false;
    if (CDetalle->rowCount() == 0) {
        kit::dialogs::information(L("Debe incluir al menos un item en el pedido."), this);
        return false;
    }
    if (CFactura->isEditing()) CFactura->post();
    // The lines, the header and the database's recomputation of the stored totals stand or
    // fall together: a refusal of any of them stores nothing and leaves every change pending.
    struct Enlace {
        // Removes the hook however the function ends; left in place, it would run again with a
        // later commit of CFactura.
        ds::ClientDataset* d;
        ~Enlace() { d->beforeCommit = nullptr; }
    } enlace{CFactura};
    CFactura->beforeCommit = [this](fb::Transaction& tr) {
        fdm->Velmora.exec(tr, L("EXECUTE PROCEDURE ACTUALICE_TOTAL_DOCVENTA(34, ?)"), {id});
    };
    int errores = 0;
    try {
        // Zero errors are tolerated, so a single refused row makes the save fail.
        errores = CFactura->applyUpdates(0);
    } catch (...) {
        // The post above left the header in browse state; it goes back to edit so that the user
        // can correct the order and try again.
        if (CFactura->state() == ds::State::Browse) CFactura->edit();
        throw;
    }
    if (errores > 0) {
        // Told by the error sink; everything stays pending.
        if (CFactura->state() == ds::State::Browse) CFactura->edit();
        return false;
    }
    // Editing ends before the reload, so that nothing the reload sets off recomputes the order.
    // The refresh then brings in the totals as the database's procedure left them, and the print
    // window gets the order's id through fdmfact.
    editable_ = false;
    CFactura->refresh();
    fdmfact->id_pedido_impr = QString::number(id);
    ventanas::abra_modal(L("Tfimprpedido"), this);
    closeWindow();
    return true;
}

void Tfconspedido::imprima() {
    // While the article panel is open, the print action carries out the change of article instead,
    // matching the F2 caption of the panel's button.
    if (!PCambio->isHidden()) {
        acciones([this] { cambie_articulo(); });
        return;
    }
    TMarcoConsultaVenta::imprima();
}

// Opens the panel for the current line. It depends on right 62 and not on the approval state, so
// an approved order can have an article replaced too.
void Tfconspedido::abra_cambio() {
    if (!hallado() || CDetalle->isEmpty()) return;
    if (!fdm->valide_acceso(L("FACTURACION"), 62)) {
        kit::dialogs::information(Tfprincipal::kRechazo1, this);
        return;
    }
    EActual->setText(CDetalle->field(L("ARTI_COD")).asString());
    EDescActual->setText(de_linea("DESC").asString());
    ENuevo->clear();
    EDescNuevo->clear();
    PCambio->show();
    ENuevo->setFocus();
}

// Tells whether ENuevo holds a known article and shows its description. An empty box gives false
// without a message, as it is normal on leaving the field. An empty description counts as not
// found; the code is then cleared, so the next focus change does not repeat the message.
bool Tfconspedido::valide_nuevo() {
    const QString codigo = ENuevo->text().trimmed();
    if (codigo.isEmpty()) {
        EDescNuevo->clear();
        return false;
    }
    const QString descripcion = fdmArt->desc_articulo(codigo);
    EDescNuevo->setText(descripcion);
    if (descripcion.isEmpty()) {
        kit::dialogs::information(L("No se encontró el artículo ") + codigo, this);
        ENuevo->clear();
        return false;
    }
    return true;
}

bool Tfconspedido::cambie_articulo() {
    if (PCambio->isHidden() || !hallado() || CDetalle->isEmpty()) return false;
    if (ENuevo->text().trimmed().isEmpty()) {
        kit::dialogs::information(L("Debe indicar el nuevo código"), this);
        return false;
    }
    // Checked again: the box may not have been left.
    if (!valide_nuevo()) return false;
    const QString nuevo = ENuevo->text().trimmed();
    const QString actual = CDetalle->field(L("ARTI_COD")).asString();
    const int item = CDetalle->field(L("PEDE_ITEM")).asInt();
    // The audit row and the change stand or fall together.
    fb::Transaction tr(fdm->Velmora);
    // The audit row keeps the replaced code in audi_cod and the new one in audi_razon: changing A1
    // to B2 stores A1 and B2 in that order.
    fdm->Velmora.exec(tr,
                      L("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_cod, audi_razon) "
                        "values (1034, ?, 'U', ?, ?)"),
                      {id, actual, nuevo});
    // Only the code, the bar code and the description change; quantity, price and taxes of the
    // line stay as agreed. The new code is also written as the bar code.
    fdm->Velmora.exec(tr,
                      L("update pedidos_detalle set arti_cod = ?, pede_codbar = ?, pede_desc = ? "
                        "where pedi_id = ? and pede_item = ?"),
                      {nuevo, nuevo, EDescNuevo->text(), id, item});
    tr.commit();
    PCambio->hide();
    DBGridEh1->setFocus();
    return true;
}

// Divides each line's price and consumption tax by the order's exchange rate and derives the rest
// again. At a rate of 4000, a price of 8000 becomes 2, and a 10% discount becomes 0.2 per unit. A
// rate of 0 is refused first, since it would be the divisor.
void Tfconspedido::moneda_original_pedido() {
    const Decimal tasa = dec(campo("TRM"));
    if (tasa.isZero()) {
        kit::dialogs::information(L("No se especificó una tasa de cambio para este documento."), this);
        return;
    }
    const Decimal cien(100);
    // The previous value is kept because an approved order has editable_ off already and must stay
    // locked afterwards.
    const bool antes = editable_;
    editable_ = false;   // the totals run once, after every line
    const int actual = CDetalle->recNo();
    for (CDetalle->first(); !CDetalle->eof(); CDetalle->next()) {
        CDetalle->edit();
        const Decimal precio = cuatro(dec(de_linea("PRUNIT")) / tasa);
        const Decimal consumo = cuatro(dec(de_linea("CONSUMO")) / tasa);
        de_linea("PRUNIT") = precio;
        de_linea("CONSUMO") = consumo;
        de_linea("DTOMONTO") = Decimal::mulDiv(dec(de_linea("DTOPORC")), precio, cien);
        // Called directly, because linea_cambiada does nothing while editable_ is off and the
        // quantity does not change here anyway.
        totalice_linea(precio, consumo);
        CDetalle->post();
    }
    if (actual >= 0) CDetalle->setRecNo(actual);
    editable_ = antes;
    // Called directly as well, not through a handler, so the totals are also recomputed for an
    // approved order.
    calcule_totales();
    // Converted once; the converted amounts are never saved.
    CMonedaOriginal->setEnabled(false);
    BGrabar->setEnabled(false);
}
