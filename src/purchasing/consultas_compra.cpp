/*
 * Builds the read-only windows of a purchase order, a supplier delivery, a purchase invoice and a
 * purchase return on top of TMarcoConsulta. A constant ClaseConsulta tells the frame which tables,
 * field prefixes, right and hand-off field to use. Each constructor fills the forms cabecera,
 * linea and pie, creates the line grid, adds buttons and keys, and ends with abra_consulta, which
 * loads the document into what was built. Boxes that are calculated rather than bound to a field
 * are filled in the callback given to that last call. Printing leaves the document id in fdmcmp
 * and opens a modal window by name.
 */
#include "purchasing/consultas_compra.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "purchasing/acciones_busqueda.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

// These names are also used as text elsewhere: the purchase lists open "Tfconsfactcomp" and
// "Tfconsdevolcomp" through ventanas::abra, so a renamed class must be changed there as well.
VELMORA_REGISTRE_VENTANA(Tfconsordencomp)
VELMORA_REGISTRE_VENTANA(Tfconsremiprov)
VELMORA_REGISTRE_VENTANA(Tfconsfactcomp)
VELMORA_REGISTRE_VENTANA(Tfconsdevolcomp)

namespace {

// True for the exact text SI once outer blanks are removed: " SI " counts, while "si", "S" or an
// empty setting do not.
bool ajuste_si(const char* modulo, const char* categoria, const char* propiedad) {
    return fdm->configuracion(QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad))
               .trimmed() == QLatin1String("SI");
}
bool bodega_por_item() { return ajuste_si("COMPRAS", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM"); }
bool lote_por_item() { return ajuste_si("COMPRAS", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM"); }
// This is a FACTURACION setting: the project box of the order and the delivery follows the choice
// made for sales documents.
bool proyectos() { return ajuste_si("FACTURACION", "DOCUMENTOS", "AGRUPAR DOCUMENTOS DE VENTAS POR PROYECTO/NEGOCIO"); }

// The lines' columns every consultation shows, `l` the lines' column prefix.
void columnas(kit::Grid* g, const QString& l, bool con_lote) {
    // The prefix is joined to each suffix, so "FCDE_" gives FCDE_CODBAR. BODE_COD and LOTE_VENCE
    // have no prefix and are the same for each kind. The footer of this column counts the lines.
    g->addColumn(l + L("CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    // The column is added in any case and just hidden when the setting is off, so the grid has the
    // same columns under both settings.
    g->addColumn(L("BODE_COD"), L("Bodega"), 40).setVisible(bodega_por_item());
    g->addColumn(l + L("CANT"), L("Cantidad"), 70).setFooter(kit::FooterKind::Sum);
    g->addColumn(l + L("UNIDAD"), L("Unidad"), 60);
    // Passed as true by the delivery and the invoice. The order shows no lot at all, and the
    // return adds a lot column of its own after this call.
    if (con_lote) {
        g->addColumn(l + L("LOTE"), L("Lote"), 70).setVisible(lote_por_item());
        g->addColumn(L("LOTE_VENCE"), L("Vence"), 70).setVisible(lote_por_item());
    }
    g->addColumn(l + L("PRUNIT"), L("Costo Unit."), 80).setDisplayFormat(L("#,###.00"));
    g->addColumn(l + L("DTOPORC"), L("Dto%"), 45);
    g->addColumn(l + L("IVAPORC"), L("Iva%"), 45);
    g->addColumn(l + L("IVAMONTO"), L("IVA"), 70).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    g->addColumn(l + L("CONSUMO"), L("Consumo"), 70).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    g->addColumn(l + L("TOTAL"), L("Total"), 90).setFooter(kit::FooterKind::Sum, L("#,###.00"));
}

// The footer amounts shared by the three kinds, `h` the header's column prefix.
void montos(kit::Form* pie, const QString& h) {
    // Called by the order and the delivery. The invoice and the return lay out their footers
    // themselves, because they show the discount as percentage and amount on one row and add
    // withholdings.
    pie->number(h + L("DTOMONTO"), L("Descuento:"));
    pie->number(h + L("ADICIONAL"), L("Valor Adicional:"));
    pie->number(h + L("IVAMONTO"), L("I. V. A."));
    pie->number(h + L("EXTRA"), L("Valor Extra:"));
    pie->number(h + L("TOTAL"), L("T O T A L :"));
}

// The values are matched to the fields of ClaseConsulta by position, so a field added in the
// middle of the struct shifts all four constants. Here 23 is the document type, 61 the COMPRAS
// right, and false leaves the hand-off field filled after opening.
const ClaseConsulta kOrden{23, 61, "Tfdmfact.id_orden", false, "ORDENES_COMPRA", "ORDC_ID", "ORDENES_COMPRA_DETALLE",
                           "OCDE_ITEM", "ORDC_", "OCDE_", "No se encontró la órden de compra indicada.", "ordcompra"};
const ClaseConsulta kRemision{22, 31, "Tfdmfact.id_remision", false, "REMISION_PROVEEDOR", "REPR_ID",
                              "REMISION_PROVEEDOR_DET", "RPVD_ITEM", "REPR_", "RPVD_",
                              "No se encontró la remisión indicada.", "remiprov"};
// Unlike for the order and the delivery, the hand-off field is cleared once the invoice is open,
// so its id does not remain for a later window.
const ClaseConsulta kFactura{21, 21, "Tfdmfact.id_factura", true, "FACTURAS_COMPRA", "FACO_ID",
                             "FACTURAS_COMPRAS_DETALLE", "FCDE_ITEM", "FACO_", "FCDE_",
                             "No se encontró la factura indicada.", "faccompra"};

} // namespace

// ---------------------------------------------------------------- order

Tfconsordencomp::Tfconsordencomp(QWidget* parent)
    : TMarcoConsulta(parent, QStringLiteral("Fconsordencomp"), L("Consulta órdenes de compra"), kOrden) {
    // Read once while the window is built; a change of the setting counts from the next time it is
    // opened.
    imprimible_ = ajuste_si("COMPRAS", "ORDENES", "PERMITIR IMPRIMIR ORDENES DE COMPRA SIN CONFIRMAR");
    // Boxes created without a caption are put side by side by en_fila, under the single caption
    // given to addRow.
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("ORDC_NUMERO"))}));
    cabecera->addRow(L("Proveedor:"), en_fila({cabecera->text(L("TERC_NIT")), ENombre}));
    cabecera->text(L("ORDC_COTIZACION"), L("Cotización:"));
    cabecera->check(L("ORDC_IMPTOS"), L("Imptos incluídos"));
    cabecera->date(L("ORDC_FECHA"), L("Fecha:"));
    bodega(cabecera);
    cabecera->addRow(L("Fecha pago:"), en_fila({cabecera->date(L("ORDC_FECPAGO")), cabecera->number(L("ORDC_DIASPAGO"))}));
    cabecera->addRow(L("Fecha llegada:"),
                     en_fila({cabecera->date(L("ORDC_FECLLEGA")), cabecera->number(L("ORDC_DIASLLEGA"))}));
    cabecera->number(L("ORDC_VALIDEZ"), L("Validez:"));
    if (proyectos()) cabecera->text(L("ORDC_NEGOCIO"), L("Proyecto:"));
    // DBGridEh1 starts as null in the frame and columnas uses it at once, so lineas() has to come
    // first.
    lineas();
    columnas(DBGridEh1, L("OCDE_"), false);
    // The same call as for the header, now on the line panel, where it shows the warehouse of the
    // current line.
    bodega(linea);
    linea->memo(L("OCDE_OBS"), L("Observaciones:"));
    linea->text(L("OCDE_CODPROV"), L("Cód.Prov:"));
    montos(pie, L("ORDC_"));
    pie->text(L("ORDC_CONDENTREGA"), L("Cond. Entrega:"));
    pie->memo(L("ORDC_TERMPAGO"), L("Términos pago:"));

    // While the line panel has the focus, F2 just closes it; printing then takes a second press.
    // The other kinds do the same.
    BImprimir = boton(L("F2:Imprimir"), QStringLiteral("BImprimir"), [this] {
        if (!cierre_panel()) imprima();
    }, Qt::Key_F2);
    BAprobar = boton(L("F4:Aprobar"), QStringLiteral("BAprobar"), [this] { apruebe(); }, Qt::Key_F4);
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { notas(); }, Qt::Key_F12);
    bindKey(Qt::Key_F5, [this] { panel_linea(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { adicionales(); });
    separe();
    BSalir = boton(L("ESC:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    // Must stay last: the frame loads the document into the boxes, grid and buttons created above.
    abra_consulta();
}

// An order whose APROBADO is not S is printed only if the setting read in the constructor allows
// it; otherwise the key does nothing and gives no message.
void Tfconsordencomp::imprima() {
    if (campo("APROBADO").asString() != QLatin1String("S") && !imprimible_) return;
    fdmcmp->id_orden_impr = QString::number(id);
    ventanas::abra_modal(QStringLiteral("Tfimprorden"), this);
}

void Tfconsordencomp::apruebe() {
    // Built from the data on the screen, without another query: id, prefix, number and annulled
    // mark identify the order for the approval.
    const anulacion::Documento d{id, CFactura->field(QStringLiteral("PREF_PRE")).asString(), campo("NUMERO").asString(),
                                 campo("ANULADO").asString()};
    // The order shown is not read again.
    if (acciones_busqueda::apruebe_orden(d, campo("APROBADO").asString(), campo("TOTAL").asDecimal(), this) ==
        acciones_busqueda::Resultado::SinAcceso) {
        // Without the right to approve, the user gets the refusal and the window closes. After any
        // other result it stays open.
        kit::dialogs::information(Tfprincipal::kRechazo1, this);
        closeWindow();
    }
}

// ---------------------------------------------------------------- delivery

Tfconsremiprov::Tfconsremiprov(QWidget* parent)
    : TMarcoConsulta(parent, QStringLiteral("Fconsremiprov"), L("Consulta de remisión proveedor"), kRemision) {
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("REPR_NUMERO"))}));
    cabecera->addRow(L("Proveedor:"), en_fila({cabecera->text(L("TERC_NIT")), ENombre}));
    cabecera->text(L("REPR_NUMPROV"), L("Nro. proveedor:"));
    cabecera->text(L("REPR_ORDEN"), L("Orden:"));
    cabecera->text(L("REPR_COTIZACI"), L("Cotización:"));
    cabecera->text(L("REPR_FACTURA"), L("Factura:"));
    cabecera->date(L("REPR_FECHA"), L("Fecha:"));
    bodega(cabecera);
    cabecera->check(L("REPR_IMPTOS"), L("Imptos incluídos"));
    cabecera->check(L("REPR_SIMPLIFICADO"), L("Simplificado"));
    cabecera->check(L("REPR_APROBADO"), L("Aprobada"));
    if (proyectos()) cabecera->text(L("REPR_NEGOCIO"), L("Proyecto:"));
    lineas();
    // Lot and expiry columns are asked for here, but they stay hidden unless the lot setting is
    // SI.
    columnas(DBGridEh1, L("RPVD_"), true);
    bodega(linea);
    linea->memo(L("RPVD_OBS"), L("Observaciones:"));
    linea->text(L("RPVD_LOTE"), L("Lote:"));
    montos(pie, L("REPR_"));
    pie->memo(L("REPR_OBS"), L("Observaciones :"));
    pie->check(L("REPR_ACTCOSPROV"), L("Actualizar costos por proveedor"));

    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] {
        if (!cierre_panel()) imprima();
    }, Qt::Key_F2);
    // The delivery's voucher is reached by the button only: F11 is not its key.
    boton_contabilidad(false);
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { notas(); }, Qt::Key_F12);
    // The button calls replica, which picks the entry built from a delivery; the frame does the
    // copying and the check for an existing copy.
    boton_replica([this] { replica(); });
    bindKey(Qt::Key_F5, [this] { panel_linea(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { adicionales(); });
    separe();
    BSalir = boton(L("ESC:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    abra_consulta();
}

void Tfconsremiprov::imprima() {
    fdmcmp->id_remision_impr = QString::number(id);
    // Closes when the print window returns; stays when there is none.
    if (ventanas::abra_modal(QStringLiteral("Tfimprremisionc"), this) >= 0) closeWindow();
}

void Tfconsremiprov::replica() {
    // With false, a copy that already exists is not reported, and the result is not looked at, so
    // this window itself shows no message.
    replique(copia_existencias::entrada_remision, false);
}

// ---------------------------------------------------------------- invoice

Tfconsfactcomp::Tfconsfactcomp(QWidget* parent)
    : TMarcoConsulta(parent, QStringLiteral("Fconsfactcomp"), L("Consulta factura de compra"), kFactura) {
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("FACO_NUMERO"))}));
    cabecera->addRow(L("Proveedor:"), en_fila({cabecera->text(L("TERC_NIT")), ENombre}));
    cabecera->text(L("FACO_COTIZACI"), L("Cotización:"));
    cabecera->text(L("FACO_ORDEN"), L("Orden:"));
    cabecera->text(L("FACO_REMISION"), L("Remisión:"));
    cabecera->date(L("FACO_FECHA"), L("Fecha:"));
    cabecera->date(L("FACO_VENCE"), L("Vence:"));
    bodega(cabecera);
    cabecera->text(L("FACO_NUMPROV"), L("No. prov.:"));
    // Shown whatever the project setting says, while the order and the delivery test proyectos()
    // first.
    cabecera->text(L("FACO_NEGOCIO"), L("Proyecto:"));
    cabecera->date(L("FACO_FECFAC"), L("Fecha doc:"));
    cabecera->check(L("FACO_IMPTOS"), L("Imptos incluídos"));
    cabecera->check(L("FACO_SIMPLIFICADO"), L("Simplificado"));
    cabecera->check(L("FACO_DEC1818"), L("Decreto 1818"));
    lineas();
    columnas(DBGridEh1, L("FCDE_"), true);
    // The local pointer keeps the kit::Box type for the fit calls below, while the member serves
    // the rest of the class. The box belongs to no form field; muestre_linea fills it.
    auto* descripcion = new kit::Box(this);
    EDescripcion = descripcion;
    EDescripcion->setObjectName(QStringLiteral("EDescripcion"));
    EDescripcion->setReadOnly(true);
    auto* ultcosto = new kit::Box(this);
    EUltcosto = ultcosto;
    EUltcosto->setObjectName(QStringLiteral("EUltcosto"));
    EUltcosto->setReadOnly(true);
    kit::fitChars(descripcion, kit::kBoxChars);   // FCDE_DESC: longer than a box holds
    // The width is taken from a sample amount, so that costs up to nine whole digits with sign and
    // separators fit without scrolling.
    kit::fitText(ultcosto, QStringLiteral("-999,999,999.99"));
    pie->addRow(L("Artículo:"), en_fila({EDescripcion, new QLabel(L("Ult.Costo:"), this), EUltcosto}));
    bodega(linea);
    linea->text(L("FCDE_REFERENCIA"), L("Referencia:"));
    linea->memo(L("FCDE_OBS"), L("Observaciones:"));
    linea->text(L("FCDE_LOTE"), L("Lote:"));
    linea->date(L("LOTE_VENCE"), L("F. vence"));
    linea->text(L("FCDE_CODPROV"), L("Cód.Prov:"));
    pie->addRow(L("Descuento:"), en_fila({pie->number(L("FACO_DTOPORC")), pie->number(L("FACO_DTOMONTO"))}));
    pie->number(L("FACO_ADICIONAL"), L("Valor Adicional:"));
    pie->number(L("FACO_IVAMONTO"), L("I. V. A."));
    pie->number(L("FACO_EXTRA"), L("Valor Extra:"));
    pie->number(L("FACO_FOMENTO"), L("Fomento:"));
    // The row appears only when an account for this tax is configured; with a blank setting the
    // invoice's amount, if there is one, is not shown.
    if (!fdm->configuracion(L("COMPRAS"), L("FACTURAS"), L("CUENTA CONTABLE PARA IMPUESTO AL DEGUELLO DE GANADO"))
             .trimmed()
             .isEmpty())
        pie->number(L("FACO_DEGUELLO"), L("Imp deguello:"));
    pie->number(L("FACO_TOTAL"), L("T O T A L :"));
    // A plain box, since the net amount is not a stored field: the callback at the end of this
    // constructor writes it from neto().
    ENeto = new QLineEdit(this);
    ENeto->setObjectName(QStringLiteral("ENeto"));
    ENeto->setReadOnly(true);
    ENeto->setAlignment(Qt::AlignRight);
    pie->addRow(L("Neto a pagar:"), ENeto);
    pie->addRow(L("Si paga antes de:"), en_fila({pie->date(L("FACO_DTOFFECHA")), new QLabel(L("descuente:"), this),
                                                  pie->number(L("FACO_DTOFPOR")), pie->number(L("FACO_DTOFMONTO"))}));
    // Each withholding shows its rate beside its amount. neto() takes the four withholding amounts
    // from the total: 1,000 less 25, 15, 10 and 5 leaves 945.
    pie->addRow(L("Ret. Fuente:"), en_fila({pie->number(L("FACO_RTFTEPORC")), pie->number(L("FACO_RTFTEMONTO"))}));
    pie->addRow(L("Ret. I.V.A.:"), en_fila({pie->number(L("FACO_RTIVAPOR")), pie->number(L("FACO_RTIVAMONTO"))}));
    pie->addRow(L("Ret. ICA:"), en_fila({pie->number(L("FACO_RTICAPOR")), pie->number(L("FACO_RTICAMONTO"))}));
    pie->number(L("FACO_RTCREEM"), L("Ret. CREE:"));
    pie->number(L("FACO_TRM"), L("T.R.M.:"));
    pie->text(L("FACO_CONDENTREGA"), L("Cond. Entrega:"));
    pie->memo(L("FACO_TERMPAGO"), L("Términos pago:"));
    pie->memo(L("FACO_OBS"), L("Observaciones :"));

    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] {
        if (!cierre_panel()) imprima();
    }, Qt::Key_F2);
    boton_contabilidad(true);
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { notas(); }, Qt::Key_F12);
    BPrecios = boton(L("S+F8:Precios"), QStringLiteral("BPrecios"), [this] { fdmArt->abra_precios(de_linea("ARTI_COD"), this); });
    // The key is bound to the button instead of to a second copy of the action, so both stay the
    // same when the action changes.
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F8), BPrecios);
    boton_replica([this] { replica(); });
    bindKey(Qt::Key_F5, [this] { panel_linea(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { adicionales(); });
    separe();
    BSalir = boton(L("ESC:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    // Moving to another line refreshes the description and the last cost. The handler is set
    // before the document is loaded, so it can run while the header is not open yet; muestre_linea
    // tests for that. acciones reports an error of the cost query.
    CDetalle->afterScroll = [this](ds::ClientDataset&) { acciones([this] { muestre_linea(); }); };
    // Runs after the document is loaded, as both steps need its values. The explicit muestre_linea
    // fills the boxes for the first line without waiting for a scroll.
    abra_consulta([this] {
        ENeto->setText(kit::amountText(neto()));
        muestre_linea();
    });
}

// Printing does not depend on approval, as it does for the order, and the window stays open
// afterwards, unlike the delivery's.
void Tfconsfactcomp::imprima() {
    fdmcmp->id_factura_impr = QString::number(id);
    ventanas::abra_modal(QStringLiteral("Tfimprfacturac"), this);
}

// Fills the two boxes under the grid for the current line: the description comes from the loaded
// row, while the cost takes a query for each line visited.
void Tfconsfactcomp::muestre_linea() {
    if (!CFactura->isActive() || CFactura->isEmpty()) return;
    EDescripcion->setText(de_linea("DESC"));
    EDescripcion->setCursorPosition(0);   // a description longer than the box shows its start
    const QString articulo = de_linea("ARTI_COD");
    const QDate fecha = campo("FECHA").asDate();
    // A line lacking article or unit, or a header lacking a date, gives nothing to look up. The
    // cost is emptied so that the previous line's figure does not remain.
    if (articulo.isEmpty() || de_linea("UNIDAD").isEmpty() || !fecha.isValid()) {
        EUltcosto->clear();
        return;
    }
    // The cost in force the day before; the procedure goes on with later changes, and
    // starts with them when nothing was in force yet.
    const QDate antes = fecha.addDays(-1);
    // The first two values feed the procedure and the third the filter. For an invoice of 10 May
    // all dates are 9 May, so a change dated 10 May or later is dropped. There is no ORDER BY: the
    // row used is the first one the procedure returns.
    const fb::Value costo = fdm->Velmora.scalar(
        L("select first 1 costo from variacion_costos(?, ?, 0) where fecha <= ?"), {articulo, antes, antes});
    // A null result is shown as 0, which sets it apart from the blank box of a line that was not
    // looked up.
    EUltcosto->setText(costo.isNull() ? QStringLiteral("0") : kit::amountText(costo.toDecimal()));
}

// Asks the frame to report an existing copy, and adds a message of its own when the connection
// could not be opened. Other results are not handled here.
void Tfconsfactcomp::replica() {
    if (replique(copia_existencias::entrada_factura, true) == copia_existencias::Resultado::SinConexion)
        kit::dialogs::information(L("No se pudo abrir la conexión."), this);
}

// ---------------------------------------------------------------- return

namespace {
// Follows the same positional order as the three constants above, with document type 24 and right
// 41; the hand-off field is cleared after opening, as for the invoice.
const ClaseConsulta kDevolucion{24, 41, "Tfdmfact.id_devolucion", true, "DEVOLUCIONES_COMPRAS", "DVCO_ID",
                                "DEVOLUCIONES_COMPRAS_DET", "DVCD_ITEM", "DVCO_", "DVCD_",
                                "No se encontró la devolución indicada.", "devcompra"};
// Makes a box for a value worked out or queried by the window instead of read from a header field.
// The parent given here owns it and deletes it.
QLineEdit* caja_derivada(QWidget* dueno, const char* nombre) {
    auto* e = new QLineEdit(dueno);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setReadOnly(true);
    return e;
}
} // namespace

Tfconsdevolcomp::Tfconsdevolcomp(QWidget* parent)
    : TMarcoConsulta(parent, QStringLiteral("Fconsdevolcomp"), L("Consulta devolución en compra"), kDevolucion) {
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("DVCO_NUMERO"))}));
    cabecera->addRow(L("Proveedor:"), en_fila({cabecera->text(L("TERC_NIT")), ENombre}));
    // Created empty here, because the invoice it refers to is known only once the return has been
    // loaded.
    ENumprov = caja_derivada(this, "ENumprov");
    cabecera->addRow(L("Factura:"), en_fila({cabecera->text(L("DVCO_FACTURA")), new QLabel(L("N.Prov:"), this), ENumprov}));
    cabecera->date(L("DVCO_FECHA"), L("Fecha:"));
    bodega(cabecera);
    cabecera->check(L("DVCO_IMPTOS"), L("Imptos incluídos"));
    cabecera->check(L("DVCO_SIMPLIFICADO"), L("Simplificado"));
    lineas();
    columnas(DBGridEh1, L("DVCD_"), false);
    // The return passes false above and adds its lot column here, so it is visible whatever the
    // lot setting says, and there is no expiry column.
    DBGridEh1->addColumn(L("DVCD_LOTE"), L("Lote"), 70);
    bodega(linea);
    linea->memo(L("DVCD_OBS"), L("Observaciones:"));
    linea->text(L("DVCD_LOTE"), L("Lote:"));
    pie->addRow(L("Descuento:"), en_fila({pie->number(L("DVCO_DTOPORC")), pie->number(L("DVCO_DTOMONTO"))}));
    pie->number(L("DVCO_ADICIONAL"), L("Valor Adicional:"));
    pie->number(L("DVCO_IVAMONTO"), L("I. V. A."));
    pie->number(L("DVCO_EXTRA"), L("Valor Extra:"));
    pie->number(L("DVCO_FOMENTO"), L("Fomento:"));
    if (!fdm->configuracion(L("COMPRAS"), L("FACTURAS"), L("CUENTA CONTABLE PARA IMPUESTO AL DEGUELLO DE GANADO"))
             .trimmed()
             .isEmpty())
        pie->number(L("DVCO_DEGUELLO"), L("Impuesto deguello:"));
    pie->number(L("DVCO_TOTAL"), L("T O T A L :"));
    ENeto = caja_derivada(this, "ENeto");
    ENeto->setAlignment(Qt::AlignRight);
    pie->addRow(L("Neto a pagar:"), ENeto);
    pie->addRow(L("Ret. Fuente:"), en_fila({pie->number(L("DVCO_RTFTEPORC")), pie->number(L("DVCO_RTFTEMONTO"))}));
    // The field names differ from the invoice's: DVCO_RTIVAPORC and DVCO_RTICAPORC here,
    // FACO_RTIVAPOR and FACO_RTICAPOR there. Swapping the prefix is therefore not enough when rows
    // are copied between the two windows.
    pie->addRow(L("Ret. I.V.A.:"), en_fila({pie->number(L("DVCO_RTIVAPORC")), pie->number(L("DVCO_RTIVAMONTO"))}));
    pie->addRow(L("Ret. ICA:"), en_fila({pie->number(L("DVCO_RTICAPORC")), pie->number(L("DVCO_RTICAMONTO"))}));
    pie->addRow(L("Ret. CREE:"), en_fila({pie->number(L("DVCO_RTCREE")), pie->number(L("DVCO_RTCREEM"))}));
    pie->memo(L("DVCO_OBS"), L("Observaciones :"));

    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] {
        if (!cierre_panel()) imprima();
    }, Qt::Key_F2);
    // True binds F11 as well as the button, as in the invoice; the delivery passes false.
    boton_contabilidad(true);
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { notas(); }, Qt::Key_F12);
    boton_replica([this] { replica(); });
    bindKey(Qt::Key_F5, [this] { panel_linea(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { adicionales(); });
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    // Both boxes depend on the loaded header: neto() on its amounts, the supplier's number on
    // FACTID, the id of the invoice being returned. That number is stored with the invoice, hence
    // the separate query.
    abra_consulta([this] {
        ENeto->setText(kit::amountText(neto()));
        ENumprov->setText(fdm->Velmora
                              .scalar(L("select faco_numprov from facturas_compra where faco_id = ?"),
                                      {campo("FACTID").value()})
                              .toString());
    });
}

void Tfconsdevolcomp::imprima() {
    fdmcmp->id_devolucion_impr = QString::number(id);
    ventanas::abra_modal(QStringLiteral("Tfimprdevolucionc"), this);
}

void Tfconsdevolcomp::replica() {
    // The last argument makes the frame look for an existing exit instead of an entry, because
    // returned goods leave the stock. It must agree with the movement builder passed first. An
    // existing copy is not reported.
    replique(copia_existencias::salida_devolucion, false, true);
}
