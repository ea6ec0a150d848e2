/*
 * Fills the shared sales consultation frame for three documents: the invoice, the customer
 * delivery and the sales return. Each constructor passes its descriptor to TMarcoConsultaVenta,
 * lays out header, grid and foot over the frame's datasets, and leaves what depends on settings or
 * loaded data to the hooks precio_neto, ajustes and totales. The hooks are assigned first and
 * abra_consulta is the last call, so the widgets the hooks touch must exist by then. Column
 * numbers in the hooks are zero-based positions in the order of the addColumn calls, so a column
 * inserted in the middle shifts the numbers used further down.
 */
#include "sales/consultas_venta.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "purchasing/fdmimport.h"
#include "sales/fdmfact.h"
#include "sales/replica_factura.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QFormLayout>
#include <QLabel>

VELMORA_REGISTRE_VENTANA(Tfconsfactventa)
VELMORA_REGISTRE_VENTANA(Tfconsremision)
VELMORA_REGISTRE_VENTANA(Tfconsdevolucion)

namespace {

// Shared by the cells and their footer sums, so a column and its total show with the same two
// decimals.
const QString kMonto = QStringLiteral("#,###.00");

// The descriptors are filled by position, and many neighbours share a type (strings, bools). Two
// values swapped here, or members reordered in ClaseVenta, would still compile, so all three
// descriptors have to be changed together.
const ClaseVenta kFactura{31, "Tfdmfact.id_factura", "Tfdmfact.id_factura_impr", "FACTURAS", "FACTURAS_DETALLE",
                          "FACT_ID", "FADE_ITEM", "FACT_", "FADE_", "fade_", 21, 23,
                          "No se encontró la factura a consultar", "factura", "Tfimprfactura",
                          &Tfdmfact::contabilice_factura, true, true, true, false, u'F', "FV No.",
                          "FACT_NOMCLIENTE", true};
// The hooks name header and line fields without the table prefix, as in campo("TOTAL") for
// REVT_TOTAL here and FACT_TOTAL in the invoice. Calls that go straight to a dataset or to suma
// need the full name.
const ClaseVenta kRemision{32, "Tfdmfact.id_remision", "Tfdmfact.id_remision_impr", "REMISIONES_VENTA",
                           "REMISIONES_VENTA_DETALLE", "REVT_ID", "RVDE_ITEM", "REVT_", "RVDE_", "fade_", 31, 33,
                           "No se encontró la resmisión a consultar", "remision", "Tfimprremision",
                           &Tfdmfact::contabilice_remiclie, true, false, true, false, u'R', "RV No.",
                           "REVT_NOMTERC", true};
const ClaseVenta kDevolucion{33, "Tfdmfact.id_devolucion", "Tfdmfact.id_devolucion_venta", "DEVOLUCIONES_VENTAS",
                             "DEVOLUCIONES_VENTAS_DETALLE", "DEVT_ID", "DVDE_ITEM", "DEVT_", "DVDE_", "dvde_", 41, 43,
                             "No se encontró la devolución a consultar", "devolucion", "Tfimprdevolucion",
                             &Tfdmfact::contabilice_devolucion, false, true, false, true, u'D', "DV No.",
                             "DEVT_NOMTERC", false};

// The trimmed value must be exactly "SI": an empty value or a lower-case "si" counts as no.
// Module, category and property are all given here, for settings such as those under GENERAL /
// GENERAL.
bool si_general(const char* modulo, const char* categoria, const char* propiedad) {
    return fdm->configuracion(QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad))
               .trimmed() == QLatin1String("SI");
}

// Sum of a line field over the lines; null without lines.
fb::Value suma(const ds::ClientDataset* d, const QString& campo) {
    // A field the dataset does not have also gives null, so the caller can't tell it from a
    // dataset without lines.
    const ds::Field* f = d->findField(campo);
    if (!f || d->rowCount() == 0) return {};
    Decimal total;
    for (int i = 0; i < d->rowCount(); ++i) {
        // Rows are read by position, which leaves the grid's current line where it is. Null
        // amounts are skipped: 10, null and 5 add up to 15.
        const fb::Value v = d->value(i, f->index());
        if (!v.isNull()) total += v.toDecimal();
    }
    // With at least one line the result is a number even when every amount was null; callers that
    // test isNull() are testing for no lines or no such field.
    return total;
}

// Lets the null that suma gives for an empty document take part in a subtraction as zero.
Decimal o_cero(const fb::Value& v) { return v.isNull() ? Decimal(0) : v.toDecimal(); }

} // namespace

// ---------------------------------------------------------------- invoice

Tfconsfactventa::Tfconsfactventa(QWidget* parent)
    : TMarcoConsultaVenta(parent, QStringLiteral("Fconsfactventa"), L("Consulta de factura de venta"), kFactura) {
    CMoneda = datos(QStringLiteral("CMoneda"), L("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD"));
    // Reuses the statement of the import module's delivery terms, so a change to that command text
    // also changes the "Forma entrega" list. Both lists are opened later, in ajustes.
    CTerminoent = datos(QStringLiteral("CTerminoent"), fdmimport->Ttermcomint->commandText());
    cabecera->text(L("PREF_PRE"), L("Prefijo:"));
    cabecera->text(L("FACT_NUMERO"), L("Número:"));
    cabecera->date(L("FACT_FECHA"), L("Fecha:"));
    cabecera->date(L("FACT_VENCE"), L("Vence:"));
    QLineEdit* nit = cabecera->text(L("TERC_NIT"), L("Cliente:"));
    cabecera->text(L("FACT_NOMTERC"), L("Nombre:"));
    cabecera->text(L("FACT_NOMCLIENTE"), L("Cliente:"), L("ENomcliente"));
    cabecera->text(L("FACT_SUCURSAL"), L("Sucursal:"));
    cabecera->lookup(L("VEND_COD"), CVendedor, L("VEND_COD"), L("VEND_NOMBRE"), L("Vendedor:"), L("NomVende"));
    cabecera->lookup(L("PTVT_ID"), CPtoventa, L("PTVT_ID"), L("PTVT_NOM"), L("Punto de venta:"), L("NomPtovta"));
    cabecera->lookup(L("FACT_MONEDA"), CMoneda, L("TIMO_COD"), L("TIMO_NOMBRE"), L("Moneda:"), L("DBMoneda"));
    cabecera->number(L("FACT_TRM"), L("Tasa cambio:"), L("ETrm"));
    cabecera->text(L("FACT_REFERENCIA"), L("Referencia:"));
    cabecera->text(L("FACT_NEGOCIO"), L("Negocio:"), L("ENegocio"));
    cabecera->text(L("FACT_COTIZACI"), L("Cotización:"));
    cabecera->text(L("FACT_PEDIDO"), L("Pedido:"));
    cabecera->text(L("FACT_REMISION"), L("Remisión:"));
    cabecera->check(L("FACT_IVAINC"), L("Imptos incluídos"));
    cabecera->number(L("FACT_DTOIT1"), L("Descuento 1:"), L("EDtoit1"));
    cabecera->number(L("FACT_DTOIT2"), L("Descuento 2:"), L("EDtoit2"));
    cabecera->number(L("FACT_DTOIT3"), L("Descuento 3:"), L("EDtoit3"));
    cabecera->text(L("FACT_DESPACHO"), L("Despacho:"));
    cabecera->text(L("FACT_TRANSP"), L("Transportador:"));
    cabecera->lookup(L("FACT_TIPOENTREGA"), CTerminoent, L("TERM_COD"), L("TERM_NOM"), L("Forma entrega:"),
                     L("DBTerminoent"));
    cabecera->memo(L("FACT_OBS"), L("Obs:"));

    // The positions from here on are used by ajustes and punto_venta: 0 is the article, 9 to 11
    // the unit price, discount and net price, 12 and 13 the base and its percentage, 17 to 19 the
    // extra discounts.
    auto* g = lineas(true);
    g->addColumn(L("FADE_CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    // Starts hidden, like the base and extra discount columns; the settings read when the
    // consultation opens decide whether it appears.
    g->addColumn(L("FADE_DESC"), L("Descripción"), 160).setVisible(false);
    g->addColumn(L("BODE_COD"), L("Bod."), 35);
    g->addColumn(L("FADE_CANT"), L("Cantidad"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("FADE_UNIDAD"), L("Unidad"), 60);
    g->addColumn(L("FADE_CAJAS"), L("Cajas"), 50).setDisplayFormat(kMonto);
    g->addColumn(L("FADE_FACTOR"), L("Factor"), 50);
    g->addColumn(L("FADE_LOTE"), L("Lote"), 70);
    g->addColumn(L("NomLista"), L("Lista"), 90);
    g->addColumn(L("FADE_PRUNIT"), L("Pr. Unitario"), 80).setDisplayFormat(kMonto);
    g->addColumn(L("FADE_DTOPORC"), L("%Dto."), 45);
    g->addColumn(L("PRNETO"), L("Pr. Neto"), 80).setDisplayFormat(kMonto);
    g->addColumn(L("FADE_BASE"), L("Base"), 80).setDisplayFormat(kMonto).setVisible(false);
    g->addColumn(L("FADE_PORCBASE"), L("%Base"), 50).setVisible(false);
    g->addColumn(L("IVA_LINEA"), L("IVA"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("FADE_CONSUMO"), L("Consumo"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("TOTAL_LINEA"), L("Total"), 90).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("FADE_DTO1"), L("%Dto1"), 45).setVisible(false);
    g->addColumn(L("FADE_DTO2"), L("%Dto2"), 45).setVisible(false);
    g->addColumn(L("FADE_DTO3"), L("%Dto3"), 45).setVisible(false);
    // Gives the "Lista" column its text: the line's LIPR_COD is looked up in CListapre and
    // LIPR_NOM is shown. The field name has to agree with the name given to the column above.
    CDetalle->addLookupField(L("NomLista"), ds::FieldType::Text, CListapre, L("LIPR_COD"), L("LIPR_COD"), L("LIPR_NOM"),
                             60);

    pie->number(L("FACT_SUBTOTAL"), L("Subtotal:"));
    pie->number(L("FACT_DTOMONTO"), L("Descuento:"));
    pie->number(L("FACT_ADICIONAL"), L("Adicional:"));
    pie->number(L("FACT_IVAMONTO"), L("I.V.A.:"));
    pie->number(L("FACT_EXTRA"), L("Extra:"));
    pie->number(L("FACT_TOTAL"), L("Total:"), L("ETotal"));
    pie->number(L("FACT_ANTICIPO"), L("Anticipo cliente:"), L("EAnticipo"));
    pie->number(L("FACT_RTFTEMONTO"), L("Ret. Fuente:"));
    pie->number(L("FACT_RTIVAMONTO"), L("Ret. I.V.A.:"));
    pie->number(L("FACT_RTICAMONTO"), L("Ret. ICA:"));
    pie->number(L("FACT_RTCREEM"), L("Ret. CREE:"));
    pie->number(L("FACT_DTOFMONTO"), L("Dto. pronto pago:"));
    pie->date(L("FACT_DTOFFECHA"), L("Si paga antes de:"));
    pie->number(L("FACT_DEC2799"), L("Decreto 2799"), L("EDec2799"));
    // These four boxes are bound to no field. They hold amounts worked out in calcule_totales,
    // which must run again whenever the figures behind them change.
    ESubtotal = caja(this, L("ESubtotal"));
    EIngTercero = caja(this, L("EIngTercero"));
    EInalc = caja(this, L("EInalc"));
    ENeto = caja(this, L("ENeto"));
    pie->addRow(L("Suma Mercancía:"), ESubtotal);
    pie->addRow(L("Ingreso terceros:"), EIngTercero);
    pie->addRow(L("I. Nal al consumo:"), EInalc);
    pie->addRow(L("Neto a pagar:"), ENeto);
    CMonedaOriginal = new QCheckBox(L("Ver en moneda original"), this);
    CMonedaOriginal->setObjectName(L("CMonedaOriginal"));
    pie->addRow({}, CMonedaOriginal);
    // Only ticking does anything: unticking returns at once, as does ticking when no invoice was
    // found.
    connect(CMonedaOriginal, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!marcado || !hallado()) return;
        acciones([this] {
            // The first list names line amounts and the second header amounts. The totals are
            // worked out again only when the conversion reports success, and then from the lines,
            // since these now hold the converted figures.
            if (moneda_original({"PRUNIT", "DTOMONTO", "IVAMONTO", "CONSUMO", "TOTAL"},
                                {"DTOMONTO", "ADICIONAL", "IVAMONTO", "EXTRA", "TOTAL"}))
                calcule_totales(true);
        });
    });

    // "Referencia factura": shown when the customer box takes the focus and the invoice
    // names one.
    PReferencia = new QFrame(this);
    PReferencia->setObjectName(L("PReferencia"));
    PReferencia->setFrameShape(QFrame::Box);
    // A second form over the same invoice dataset, separate from cabecera, so it needs its own
    // setReadOnly to keep the two reference fields from being edited.
    auto* ref = new kit::Form(this, CFactura);
    ref->text(L("FACT_DETCLI"), L("Identificación"), L("EDetcli"));
    ref->text(L("FACT_DETCLINOM"), L("Nombre:"), L("EDetclinom"));
    ref->setReadOnly(true);
    auto* capa = new QVBoxLayout(PReferencia);
    capa->addWidget(new QLabel(L("Referencia factura"), PReferencia));
    capa->addLayout(ref->layout());
    auto* continuar = new QPushButton(L("F5:Continuar"), PReferencia);
    connect(continuar, &QPushButton::clicked, PReferencia, &QWidget::hide);
    capa->addWidget(continuar);
    PReferencia->hide();
    cuerpo()->addWidget(PReferencia);
    // The panel appears only when the referenced customer's name has text other than blanks; the
    // identification alone does not bring it up.
    al_evento(nit, QEvent::FocusIn, [this] {
        if (hallado() && !campo("DETCLINOM").asString().trimmed().isEmpty()) PReferencia->show();
    });

    // DTOMONTO is taken off as an amount per unit, while DTOM1 to DTOM3 are amounts for the whole
    // line and are first divided by the quantity. With price 100, DTOMONTO 5, the three discounts
    // 6, 3 and 1 and quantity 5, the net price is 100 - 5 - 10 / 5 = 93.
    precio_neto = [this]() -> fb::Value {
        const Decimal cantidad = dec(de_linea("CANT"));
        // Without a quantity there is nothing to divide by, so the net price stays null instead of
        // showing zero.
        if (cantidad.isZero()) return {};
        return cuatro(dec(de_linea("PRUNIT")) - dec(de_linea("DTOMONTO")) -
                      (dec(de_linea("DTOM1")) + dec(de_linea("DTOM2")) + dec(de_linea("DTOM3"))) / cantidad);
    };
    // Applies the settings to rows and columns. It uses widgets created both before and after this
    // assignment, BReplicarFac among them, and it sets grupo_terceros, which calcule_totales
    // reads.
    ajustes = [this] {
        // The currency and delivery term lookups in the header need these lists open to find a
        // name for their code.
        for (ds::ClientDataset* lista : {CMoneda, CTerminoent}) lista->open();
        const bool tasa = si_general("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA");
        fila(cabecera, cabecera->editor(L("FACT_MONEDA")), tasa);
        fila(cabecera, cabecera->editor(L("FACT_TRM")), tasa);
        usa_descorta = si("ARTICULOS", "USAR DESCRIPCION CORTA EN LUGAR DE LA ESTANDAR EN BUSQUEDA Y DOCUMENTOS DE VENTA");
        fila(cabecera, cabecera->editor(L("FACT_NEGOCIO")),
             si("DOCUMENTOS", "AGRUPAR DOCUMENTOS DE VENTAS POR PROYECTO/NEGOCIO"));
        fila(pie, pie->editor(L("FACT_DEC2799")), si("FACTURAS", "DESCONTAR IVA DE PRODUCTOS DECRETO 2799"));
        fila(pie, EInalc, consumo_responsable);
        // Kept in a member because its being empty or not decides several things together: the
        // third-party row, the caption of the subtotal, and whether calcule_totales runs its
        // query.
        grupo_terceros = fdm->configuracion(L("FACTURACION"), L("FACTURAS"),
                                            L("GRUPO DE MERCANCIA PARA INGRESOS DE TERCEROS")).trimmed();
        fila(pie, EIngTercero, !grupo_terceros.isEmpty());
        // labelForField returns a plain widget, or null if the row has no label, so the cast is
        // tested before the caption is changed. With a group set, the subtotal excludes
        // third-party income and is captioned accordingly.
        if (auto* etiqueta = qobject_cast<QLabel*>(pie->layout()->labelForField(ESubtotal)))
            etiqueta->setText(grupo_terceros.isEmpty() ? L("Suma Mercancía:") : L("Ingresos propios:"));
        fila(pie, pie->editor(L("FACT_ANTICIPO")),
             si("FACTURAS", "CRUZAR ANTICIPOS DE CLIENTES EN LA LIQUIDACION DE LA FACTURA"));
        columna_por_ajuste(1, "DOCUMENTOS", "PERMITIR RENGLONES DE DESCRIPCION ADICIONALES");
        columna_por_ajuste(2, "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM");
        columna_por_ajuste(5, "DOCUMENTOS", "PREGUNTAR NUMERO DE CAJAS POR ITEM");
        columna_por_ajuste(6, "DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS");
        columna_por_ajuste(7, "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM");
        columna_por_ajuste(10, "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM");
        // This setting asks for the column to be hidden, where the ones above ask for it to be
        // shown; the final false turns the sense round.
        columna_por_ajuste(15, "FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS", false);
        const bool adicionales = si("FACTURAS", "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES");
        // One setting governs the three discount columns of the lines and, just below, the three
        // discount rows of the header, so both places show them or neither does.
        for (int c : {17, 18, 19}) DBGridEh1->column(c).setVisible(adicionales);
        for (const char* campo_ : {"FACT_DTOIT1", "FACT_DTOIT2", "FACT_DTOIT3"})
            fila(cabecera, cabecera->editor(L(campo_)), adicionales);
        BReplicarFac->setVisible(replica_factura::hay_companias());
    };
    // On opening, the subtotal comes from the header amounts; only the currency conversion asks
    // for the sums of the lines.
    totales = [this] { calcule_totales(false); };
    botones();
    BReplicarFac = boton(L("Replicar Fac."), L("BReplicarFac"), [this] { replica_facturas(); });
    // Hidden until ajustes finds companies to copy to. It has to be created before abra_consulta
    // because ajustes uses the pointer.
    BReplicarFac->hide();
    // The point-of-sale rule is passed as a step of the opening because it compares a setting with
    // the PTVT_ID of the invoice being shown.
    abra_consulta([this] { punto_venta(); });
}

// Switches the grid between two sets of columns: unit price, discount and net price for ordinary
// points of sale, or base and percentage for the one named in the setting. The two sets are never
// shown together by this method.
void Tfconsfactventa::punto_venta() {
    const QString punto = fdm->configuracion(L("FACTURACION"), L("FACTURAS"),
                                             L("PUNTO DE VENTA QUE PREGUNTA BASE Y PORCENTAJE PARA EL CALCULO DEL TOTAL POR ITEM"))
                              .trimmed();
    const ds::Field& ptvt = CFactura->field(L("PTVT_ID"));
    // An empty setting or an invoice without a point of sale keeps the ordinary columns. Both
    // sides are compared as trimmed text, so a setting of "3 " matches a PTVT_ID of 3, but "03"
    // does not.
    const bool base = !punto.isEmpty() && !ptvt.isNull() && punto == ptvt.asString().trimmed();
    for (int c : {9, 10, 11}) DBGridEh1->column(c).setVisible(!base);
    for (int c : {12, 13}) DBGridEh1->column(c).setVisible(base);
}

// Shows the merchandise subtotal, the consumption tax, the third-party income and the net to pay.
// The subtotal starts from the lines or from the header, and the tax and third-party shares are
// then taken off it in turn.
void Tfconsfactventa::calcule_totales(bool desde_lineas) {
    Decimal s;
    // Header path: TOTAL 1,200, EXTRA 0, IVAMONTO 190, ADICIONAL 10 and DTOMONTO 50 give 1,200 - 0
    // - 190 - 10 + 50 = 1,050, the merchandise before the header discount. The line path only
    // takes the lines' tax from the lines' total.
    if (desde_lineas)
        s = o_cero(suma(CDetalle, L("FADE_TOTAL"))) - o_cero(suma(CDetalle, L("FADE_IVAMONTO")));
    else
        s = cuatro(dec(campo("TOTAL")) - dec(campo("EXTRA")) - dec(campo("IVAMONTO")) - dec(campo("ADICIONAL")) +
                   dec(campo("DTOMONTO")));
    const fb::Value inalc = suma(CDetalle, L("FADE_INALCM"));
    // Taken off only when consumo_responsable is set and the sum exists, the same flag that shows
    // the box. With a subtotal of 1,050 and a tax of 50, 1,000 remains.
    if (consumo_responsable && !inalc.isNull()) {
        EInalc->setText(monto(inalc.toDecimal()));
        s -= inalc.toDecimal();
    }
    Decimal terceros;
    if (!grupo_terceros.isEmpty()) {
        // Third-party income is the total of this invoice's saved lines whose article belongs to
        // the configured merchandise group. The query gives null when no line matches, which
        // o_cero turns into zero.
        terceros = o_cero(fdm->Velmora.scalar(L("select sum(d.fade_total) from facturas_detalle d join articulo a on "
                                                "a.arti_cod = d.arti_cod where d.fact_id = ? and a.fain_cod = ?"),
                                              {id, grupo_terceros}));
        EIngTercero->setText(monto(terceros));
    }
    // The third-party share leaves the subtotal only when a group is set and the grid has lines:
    // 1,000 with 300 for third parties shows 700.
    ESubtotal->setText(monto(grupo_terceros.isEmpty() || CDetalle->rowCount() == 0 ? s : s - terceros));
    // Besides the withholdings, the invoice counts the customer's advance (ANTICIPO) in the net;
    // the return's otherwise similar call has no such field.
    ENeto->setText(monto(neto("TOTAL", {"RTFTEMONTO", "RTIVAMONTO", "RTICAMONTO", "ANTICIPO"}, "RTCREEM")));
}

// Does nothing until an invoice has been found, since id is what tells the copy which invoice to
// take.
void Tfconsfactventa::replica_facturas() {
    if (!hallado()) return;
    acciones([this] { replica_factura::replique(id); });
}

// ---------------------------------------------------------------- customer delivery

Tfconsremision::Tfconsremision(QWidget* parent)
    : TMarcoConsultaVenta(parent, QStringLiteral("Fconsremision"), L("Consulta de remisiones a clientes"), kRemision) {
    setFixedPlacement({729, 420});
    cabecera->text(L("PREF_PRE"), L("Prefijo:"));
    cabecera->text(L("REVT_NUMERO"), L("Número:"));
    cabecera->date(L("REVT_FECHA"), L("Fecha:"));
    cabecera->text(L("TERC_NIT"), L("Cliente:"));
    cabecera->text(L("REVT_NOMTERC"), L("Nombre:"));
    cabecera->text(L("REVT_SUCURSAL"), L("Sucursal:"));
    cabecera->lookup(L("VEND_COD"), CVendedor, L("VEND_COD"), L("VEND_NOMBRE"), L("Vendedor:"), L("NomVende"));
    cabecera->lookup(L("PTVT_ID"), CPtoventa, L("PTVT_ID"), L("PTVT_NOM"), L("Punto de venta:"), L("NomPtovta"));
    cabecera->text(L("REVT_FACTURA"), L("Factura:"));
    cabecera->text(L("REVT_PEDIDO"), L("Pedido:"));
    cabecera->text(L("REVT_COTIZACI"), L("Cotización:"));
    cabecera->check(L("REVT_IVAINC"), L("Imptos incluídos"));
    cabecera->text(L("REVT_MONEDA"), L("Moneda:"), L("EMoneda"));
    cabecera->number(L("REVT_TRM"), L("Tasa cambio:"), L("ETrm"));
    cabecera->text(L("REVT_REFERENCIA"), L("Referencia:"));
    cabecera->text(L("REVT_DESPACHO"), L("Despacho:"));
    cabecera->text(L("REVT_TRANSP"), L("Transportador:"));
    cabecera->memo(L("REVT_OBS"), L("Obs:"));
    // Positions used by ajustes and by the double click: 0 article, 1 warehouse, 2 quantity, 4
    // boxes, 5 factor, 6 lot, 9 discount, 12 consumption tax. There is no description column here,
    // so they are not the invoice's numbers.
    auto* g = lineas(true);
    g->addColumn(L("RVDE_CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    g->addColumn(L("BODE_COD"), L("Bod."), 35);
    g->addColumn(L("RVDE_CANT"), L("Cantidad"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("RVDE_UNIDAD"), L("Unidad"), 60);
    g->addColumn(L("RVDE_CAJAS"), L("Cajas"), 50).setDisplayFormat(kMonto);
    g->addColumn(L("RVDE_FACTOR"), L("Factor"), 50);
    g->addColumn(L("RVDE_LOTE"), L("Lote"), 70);
    g->addColumn(L("nomlista"), L("Lista"), 90);
    g->addColumn(L("RVDE_PRUNIT"), L("Pr. Unitario"), 80).setDisplayFormat(kMonto);
    g->addColumn(L("RVDE_DTOPORC"), L("%Dto."), 45);
    g->addColumn(L("PRNETO"), L("Pr. Neto"), 80).setDisplayFormat(kMonto);
    g->addColumn(L("IVA_LINEA"), L("IVA"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("RVDE_CONSUMO"), L("Consumo"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("TOTAL_LINEA"), L("Total"), 90).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    CDetalle->addLookupField(L("nomlista"), ds::FieldType::Text, CListapre, L("LIPR_COD"), L("LIPR_COD"), L("LIPR_NOM"),
                             60);
    pie->number(L("REVT_IVAMONTO"), L("I.V.A.:"));
    pie->number(L("REVT_TOTAL"), L("Total:"));
    ESubtotal = caja(this, L("ESubtotal"));
    pie->addRow(L("Suma Mercancía:"), ESubtotal);

    // Deliveries and returns share the frame's price rule; only the invoice has its own, to spread
    // the three extra discounts over the quantity.
    precio_neto = [this]() -> fb::Value { return precio_con_descuento(); };
    ajustes = [this] {
        const bool tasa = si_general("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA");
        fila(cabecera, cabecera->editor(L("REVT_MONEDA")), tasa);
        fila(cabecera, cabecera->editor(L("REVT_TRM")), tasa);
        columna_por_ajuste(1, "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM");
        columna_por_ajuste(4, "DOCUMENTOS", "PREGUNTAR NUMERO DE CAJAS POR ITEM");
        columna_por_ajuste(5, "DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS");
        columna_por_ajuste(6, "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM");
        columna_por_ajuste(9, "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM");
        columna_por_ajuste(12, "FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS", false);
    };
    // The subtotal is simply the total without IVA: 1,190 less 190 shows 1,000. The other header
    // amounts that the invoice formula works with are not part of it.
    totales = [this] { ESubtotal->setText(monto(cuatro(dec(campo("TOTAL")) - dec(campo("IVAMONTO"))))); };
    // Double-clicking the article opens the article search; the warehouse or quantity opens the
    // stock query without passing the line's warehouse, unlike F8. Other columns do nothing.
    al_doble_clic = [this](int columna) {
        if (columna == 0) busqueda();
        else if (columna == 1 || columna == 2) existencias(false);
    };
    botones();
    bindKey(Qt::Key_F8, [this] { existencias(true); });
    bindKey(Qt::Key_F9, [this] { busqueda(); });
    abra_consulta();
}

// Hands the current line's article to the stock window through fields of the shared data modules.
// These must be set before the window is opened, since no argument carries them.
void Tfconsremision::existencias(bool con_bodega) {
    if (!hallado() || CDetalle->isEmpty()) return;
    const QString articulo = CDetalle->field(L("ARTI_COD")).asString().trimmed();
    if (articulo.isEmpty()) return;
    fdm->articulo_consulta = articulo;
    // The stock is asked for as of the delivery's own date, not today's.
    fdm->fecha_consulta = Tfdm::fecha_texto(campo("FECHA").asDate());
    // Without con_bodega the shared warehouse is left as it was, not cleared.
    if (con_bodega) fdmArt->bodega_consulta = CDetalle->field(L("BODE_COD")).asString();
    ventanas::abra(L("TFExistencias"));
}

void Tfconsremision::busqueda() {
    // Set before the search opens, because the mode travels through the shared module and not as
    // an argument.
    fdm->modo_consulta = false;
    ventanas::abra(L("TFBuscarti"));
}

// ---------------------------------------------------------------- sales return

Tfconsdevolucion::Tfconsdevolucion(QWidget* parent)
    : TMarcoConsultaVenta(parent, QStringLiteral("Fconsdevolucion"), L("Consulta de devolución en ventas"), kDevolucion) {
    CMotivodev = datos(QStringLiteral("CMotivodev"), fdmfact->TMotivdev->commandText());
    cabecera->text(L("PREF_PRE"), L("Prefijo:"));
    cabecera->text(L("DEVT_NUMERO"), L("Número:"));
    cabecera->date(L("DEVT_FECHA"), L("Fecha:"));
    cabecera->text(L("TERC_NIT"), L("Cliente:"));
    cabecera->text(L("DEVT_NOMTERC"), L("Nombre:"));
    cabecera->text(L("DEVT_SUCURSAL"), L("Sucursal:"));
    cabecera->lookup(L("VEND_COD"), CVendedor, L("VEND_COD"), L("VEND_NOMBRE"), L("Vendedor:"), L("NomVende"));
    cabecera->lookup(L("PTVT_ID"), CPtoventa, L("PTVT_ID"), L("PTVT_NOM"), L("Punto de venta:"), L("NomPtovta"));
    cabecera->text(L("DEVT_FACTURA"), L("Factura:"));
    cabecera->text(L("DEVT_REMISION"), L("Remisión:"));
    cabecera->check(L("DEVT_IVAINC"), L("Imptos incluídos"));
    cabecera->number(L("DEVT_TRM"), L("Tasa cambio:"), L("ETrm"));
    cabecera->check(L("DEVT_APLICA"), L("Aplicación"));
    cabecera->check(L("DEVT_EGRESO"), L("Egreso"));
    cabecera->check(L("DEVT_BONOPAGO"), L("Bono Pago"));
    // Unbound, because the header stores only the motive's id; totales looks up its name and fills
    // the box.
    EMotivo = caja(this, L("EMotivo"));
    cabecera->addRow(L("Motivo:"), EMotivo);
    cabecera->memo(L("DEVT_OBS"), L("Obs:"));
    // Each line has its own motive, apart from the header's: DVDE_MOTIVO is matched with MODV_ID
    // in CMotivodev and the name is shown in the last column.
    CDetalle->addLookupField(L("Motivo"), ds::FieldType::Text, CMotivodev, L("DVDE_MOTIVO"), L("MODV_ID"), L("MODV_NOM"),
                             60);
    // Positions used in ajustes: 1 warehouse, 4 factor, 5 lot, 7 discount, 9 to 11 the extra
    // discounts, 13 consumption tax. The extra discounts sit before the tax here, not at the end
    // as in the invoice.
    auto* g = lineas(false);
    g->addColumn(L("DVDE_CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    g->addColumn(L("BODE_COD"), L("Bod."), 35);
    g->addColumn(L("DVDE_CANT"), L("Cantidad"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("DVDE_UNIDAD"), L("Unidad"), 60);
    g->addColumn(L("DVDE_FACTOR"), L("Factor"), 50);
    g->addColumn(L("DVDE_LOTE"), L("Lote"), 70).setVisible(false);
    g->addColumn(L("DVDE_PRUNIT"), L("Pr. Unitario"), 80).setDisplayFormat(kMonto);
    g->addColumn(L("DVDE_DTOPORC"), L("%Dto."), 45);
    g->addColumn(L("PRNETO"), L("Pr. Neto"), 80).setDisplayFormat(kMonto);
    g->addColumn(L("DVDE_DTO1"), L("%Dto1"), 45).setVisible(false);
    g->addColumn(L("DVDE_DTO2"), L("%Dto2"), 45).setVisible(false);
    g->addColumn(L("DVDE_DTO3"), L("%Dto3"), 45).setVisible(false);
    g->addColumn(L("IVA_LINEA"), L("IVA"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("DVDE_CONSUMO"), L("Consumo"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("TOTAL_LINEA"), L("Total"), 90).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("Motivo"), L("Motivo"), 120);
    pie->number(L("DEVT_DTOMONTO"), L("Descuento:"));
    pie->number(L("DEVT_ADICIONAL"), L("Adicional:"));
    pie->number(L("DEVT_IVAMONTO"), L("I.V.A.:"));
    pie->number(L("DEVT_EXTRA"), L("Extra:"));
    pie->number(L("DEVT_TOTAL"), L("Total:"));
    pie->number(L("DEVT_RTFTEMONTO"), L("Ret. Fuente:"));
    pie->number(L("DEVT_RTIVAMONTO"), L("Ret. I.V.A.:"));
    pie->number(L("DEVT_RTICAMONTO"), L("Ret. ICA:"));
    pie->number(L("DEVT_RTCREEM"), L("Ret. CREE:"));
    pie->number(L("DEVT_DEC2799"), L("Decreto 2799:"), L("EDec2799"));
    ESubtotal = caja(this, L("ESubtotal"));
    EInalc = caja(this, L("EInalc"));
    ENeto = caja(this, L("ENeto"));
    pie->addRow(L("Suma Mercancía:"), ESubtotal);
    pie->addRow(L("I. Nal al consumo:"), EInalc);
    pie->addRow(L("Neto a pagar:"), ENeto);

    precio_neto = [this]() -> fb::Value { return precio_con_descuento(); };
    ajustes = [this] {
        // Opened for the lookup field that names the motive of each line.
        CMotivodev->open();
        columna_por_ajuste(1, "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM");
        columna_por_ajuste(4, "DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS");
        columna_por_ajuste(5, "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM");
        columna_por_ajuste(7, "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM");
        columna_por_ajuste(13, "FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS", false);
        fila(cabecera, cabecera->editor(L("DEVT_TRM")),
             si_general("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA"));
        const bool adicionales = si("FACTURAS", "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES");
        for (int c : {9, 10, 11}) DBGridEh1->column(c).setVisible(adicionales);
        fila(pie, pie->editor(L("DEVT_DEC2799")), si("FACTURAS", "DESCONTAR IVA DE PRODUCTOS DECRETO 2799"));
        fila(pie, EInalc, consumo_responsable);
    };
    totales = [this] {
        // Same working as the invoice's header path: 600 total, 95 IVA, 5 additional and 20
        // discount, with no extra, give 600 - 0 - 95 - 5 + 20 = 520.
        Decimal s = cuatro(dec(campo("TOTAL")) - dec(campo("EXTRA")) - dec(campo("IVAMONTO")) - dec(campo("ADICIONAL")) +
                           dec(campo("DTOMONTO")));
        const fb::Value inalc = suma(CDetalle, L("DVDE_INALCM"));
        if (consumo_responsable && !inalc.isNull()) {
            EInalc->setText(monto(inalc.toDecimal()));
            s -= inalc.toDecimal();
        }
        ESubtotal->setText(monto(s));
        ENeto->setText(monto(neto("TOTAL", {"RTFTEMONTO", "RTIVAMONTO", "RTICAMONTO"}, "RTCREEM")));
        // Cleared first, so that a return without a motive shows an empty box instead of whatever
        // was there before.
        EMotivo->clear();
        if (!campo("MOTIVO").isNull())
            EMotivo->setText(fdm->Velmora.scalar(L("SELECT MODV_NOM FROM MOTIVO_DEVOLUCION WHERE MODV_ID = ?"),
                                                 {campo("MOTIVO").value()})
                                 .toString());
    };
    botones();
    abra_consulta();
}
