/*
 * Gives a purchase report window its voucher check boxes and the matching data fields and print
 * layout. The constructor adds the voucher types to the window's body, and incluir adds the detail
 * and voided options for windows that want them. tipos, detalle and anulados turn the boxes into
 * values when asked. campos defines the amounts, two of them calculated, that disene then places
 * in either a listing by item or one line per voucher.
 */
#include "reports/comprobantes_compra.h"

#include "platform/ds/dataset.h"
#include "platform/page/listing.h"
#include "shell/informe.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString kDinero = QStringLiteral("#,##0.00");

// The group box owns the new check box, but the caller still has to add it to a layout.
QCheckBox* casilla(QGroupBox* g, const char* nombre, const char* texto) {
    auto* c = new QCheckBox(QString::fromUtf8(texto), g);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

} // namespace

ComprobantesCompra::ComprobantesCompra(VentanaInforme* v) : QObject(v), v_(v) {
    GroupBox1 = new QGroupBox(QStringLiteral("Comprobantes"), v);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);
    Fact = casilla(GroupBox1, "Fact", "Facturas");
    Remi = casilla(GroupBox1, "Remi", "Remisiones");
    Orde = casilla(GroupBox1, "Orde", "Ordenes");
    Devo = casilla(GroupBox1, "Devo", "Devoluciones");
    Coti = casilla(GroupBox1, "Coti", "Cotizaciones");
    g->addWidget(Fact, 0, 0);
    g->addWidget(Remi, 0, 1);
    g->addWidget(Orde, 0, 2);
    g->addWidget(Devo, 1, 0);
    g->addWidget(Coti, 1, 1);
    v->cuerpo_informe()->addWidget(GroupBox1);
}

// Meant to be called once at most: a second call would add another group box and leave CkDetalle
// and CkAnulados pointing at the new boxes, with the old ones still on screen but no longer read.
void ComprobantesCompra::incluir() {
    GroupBox3 = new QGroupBox(QStringLiteral("Incluir "), v_);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* h = new QHBoxLayout(GroupBox3);
    CkDetalle = casilla(GroupBox3, "CkDetalle", "Detalle de comprobantes");
    CkAnulados = casilla(GroupBox3, "CkAnulados", "Anulados");
    h->addWidget(CkDetalle);
    h->addWidget(CkAnulados);
    v_->cuerpo_informe()->addWidget(GroupBox3);
}

// Each type has its own power of two, so a sum stands for one combination: Facturas with
// Devoluciones gives 1 + 4 = 5, the five together 31, none 0. The weights do not follow the order
// on screen, where Ordenes (8) comes before Devoluciones (4).
int ComprobantesCompra::tipos() const {
    return (Fact->isChecked() ? 1 : 0) + (Remi->isChecked() ? 2 : 0) + (Devo->isChecked() ? 4 : 0) +
           (Orde->isChecked() ? 8 : 0) + (Coti->isChecked() ? 16 : 0);
}

// The pointer test lets a window that did not call incluir get false here and in anulados, which
// holds as long as both pointers are null until then.
bool ComprobantesCompra::detalle() const { return CkDetalle && CkDetalle->isChecked(); }
bool ComprobantesCompra::anulados() const { return CkAnulados && CkAnulados->isChecked(); }

void ComprobantesCompra::campos(ds::ClientDataset* d) {
    const auto dinero = [d](const char* nombre) {
        return &d->addDecimalField(QString::fromLatin1(nombre), 2).setDisplayFormat(kDinero);
    };
    ds::Field* total = dinero("TOTAL");
    ds::Field* extra = dinero("EXTRA");
    ds::Field* iva = dinero("IVAMONTO");
    ds::Field* adicional = dinero("ADICIONAL");
    ds::Field* descuento = dinero("DTOMONTO");
    d->addDecimalField(QStringLiteral("CANT"), 4);
    ds::Field* subtotal = &d->addCalcField(QStringLiteral("Subtotal"), ds::FieldType::Decimal)
                               .setDecimals(2)
                               .setDisplayFormat(QStringLiteral("#,###.00"));
    ds::Field* diferencia =
        &d->addCalcField(QStringLiteral("Diferencia"), ds::FieldType::Decimal).setDecimals(2).setDisplayFormat(kDinero);
    // The field pointers are captured by value because the callback outlives this method. It
    // ignores its argument and works on the fields of d, so it cannot be shared with another data
    // set.
    d->onCalcFields = [=](ds::ClientDataset&) {
        *subtotal = total->asDecimal() - extra->asDecimal() - iva->asDecimal() - adicional->asDecimal() +
                    descuento->asDecimal();
        *diferencia = adicional->asDecimal() + extra->asDecimal() - descuento->asDecimal();
    };
}

void ComprobantesCompra::disene(page::Listing& l, bool proyecto) const {
    l.landscape = true;
    if (detalle()) {
        QString encabezado = QStringLiteral("{NOMTIPO} {PREF}-{NUMERO}   Fecha: {FECHA}   Vence: {VENCE}   "
                                            "Proveedor: {NIT} {NOMTERCERO}   Bodega: {CODBOD} {NOMBOD}");
        if (proyecto) encabezado += QStringLiteral("   Proyecto: {NEGOCIO} {REFPROYECTO}");
        // Type, prefix and number together form the group key, so equal numbers of different types
        // or prefixes stay separate. The voucher's own amounts go in the group's foot; as summed
        // columns they would be counted once per item row. The summed columns below use the item
        // amounts instead.
        l.addGroup(QStringLiteral("Documento"), QStringLiteral("NOMTIPO;PREF;NUMERO"), encabezado,
                   QStringLiteral("Subtotal: {Subtotal}  Descuento: {DTOMONTO}  I.V.A.: {IVAMONTO}  "
                                  "Diferencia: {Diferencia}  Total: {TOTAL}"));
        l.addColumn(QStringLiteral("ITEM"), QStringLiteral("It."), 0.35, Qt::AlignRight);
        l.addColumn(QStringLiteral("ARTICULO"), QStringLiteral("Artículo"), 0.95).code = true;
        l.addColumn(QStringLiteral("ARTIDES"), QStringLiteral("Descripción"), 2.3);
        l.addColumn(QStringLiteral("CANT"), QStringLiteral("Cantidad"), 0.75, Qt::AlignRight, QStringLiteral("#,##0.##"));
        l.addColumn(QStringLiteral("UNIDAD"), QStringLiteral("Unidad"), 0.55);
        l.addColumn(QStringLiteral("PRECIO"), QStringLiteral("Precio"), 0.9, Qt::AlignRight, kDinero);
        l.addColumn(QStringLiteral("DTOMONTOIT"), QStringLiteral("Dto."), 0.7, Qt::AlignRight, kDinero);
        l.addColumn(QStringLiteral("IVAPORCIT"), QStringLiteral("% IVA"), 0.5, Qt::AlignRight, kDinero);
        l.addColumn(QStringLiteral("IVAMONTOIT"), QStringLiteral("I.V.A."), 0.85, Qt::AlignRight, kDinero).sum = true;
        l.addColumn(QStringLiteral("BASEIT"), QStringLiteral("Base"), 0.95, Qt::AlignRight, kDinero).sum = true;
        l.addColumn(QStringLiteral("SUBTOTALIT"), QStringLiteral("Total item"), 0.95, Qt::AlignRight, kDinero).sum = true;
        return;
    }
    l.addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 0.75);
    l.addColumn(QStringLiteral("NOMTIPO"), QStringLiteral("Comprobante"), 1.2);
    l.addColumn(QStringLiteral("PREF"), QStringLiteral("Pref."), 0.4).code = true;
    l.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Número"), 0.6).code = true;
    l.addColumn(QStringLiteral("NIT"), QStringLiteral("Nit"), 0.85).code = true;
    // The supplier column gives up 0.6 of the 1.55 that the two project columns need, so the
    // layout with projects is 0.95 wider in total (11.7 against 10.75).
    l.addColumn(QStringLiteral("NOMTERCERO"), QStringLiteral("Proveedor"), proyecto ? 1.6 : 2.2);
    if (proyecto) {
        l.addColumn(QStringLiteral("NEGOCIO"), QStringLiteral("Proyecto"), 0.65).code = true;
        l.addColumn(QStringLiteral("REFPROYECTO"), QStringLiteral("Ref. proyecto"), 0.9).code = true;
    }
    l.addColumn(QStringLiteral("Subtotal"), QStringLiteral("Subtotal"), 0.95, Qt::AlignRight, kDinero).sum = true;
    l.addColumn(QStringLiteral("DTOMONTO"), QStringLiteral("Descuento"), 0.8, Qt::AlignRight, kDinero).sum = true;
    l.addColumn(QStringLiteral("IVAMONTO"), QStringLiteral("I.V.A."), 0.85, Qt::AlignRight, kDinero).sum = true;
    l.addColumn(QStringLiteral("Diferencia"), QStringLiteral("Diferencia"), 0.8, Qt::AlignRight, kDinero).sum = true;
    l.addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 0.95, Qt::AlignRight, kDinero).sum = true;
    // The voided mark has a column in this layout alone; the listing by item ends at the return
    // above without it.
    l.addColumn(QStringLiteral("ANULADO"), QStringLiteral("Anul."), 0.4, Qt::AlignHCenter);
}
