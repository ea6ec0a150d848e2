/*
 * Builds the shared part of the shortage windows and lays out their listing. rango_y_fechas
 * creates the range and the check boxes that compone_titulo_informe and columnas read later, so it
 * has to run before either. documentos is only read here and must be set before a title is
 * composed.
 */
#include "reports/faltantes.h"

#include "platform/page/listing.h"
#include "reports/origen_usos.h"
#include "reports/rango_articulos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

QString VentanaFaltantes::compone_titulo_informe() const {
    return rango->titulo(documentos->Rgorigen->texto(), fecha_inicial(), fecha_final());
}

void VentanaFaltantes::rango_y_fechas() {
    // The constructor adds its own boxes to the window's body, so creating it first puts the
    // article range ahead of the dates.
    rango = new RangoArticulos(this);
    auto* g2 = grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox2"));
    fechas(g2);
    corte(g2);
    CkDetalle = casilla(g2, QStringLiteral("CkDetalle"), QStringLiteral("Detalle de comprobantes"));
    CkCeros = casilla(g2, QStringLiteral("CkCeros"), QStringLiteral("Incluir articulos en cero"));
    titulo();
}

void VentanaFaltantes::columnas(page::Listing& l, bool iva) const {
    const bool detalle = CkDetalle->isChecked();
    l.addColumn(QStringLiteral("ARTICULO"), QStringLiteral("Código"), 0.9).code = true;
    l.addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), detalle ? 2.0 : 2.8);
    if (detalle) {
        l.addColumn(QStringLiteral("PREFIJO"), QStringLiteral("Pref."), 0.4).code = true;
        l.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Número"), 0.55).code = true;
        l.addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 0.7);
        l.addColumn(QStringLiteral("NROPROV"), QStringLiteral("Nro. prov."), 0.7).code = true;
    }
    l.addColumn(QStringLiteral("UNIDAD"), QStringLiteral("Unidad"), 0.5);
    const QString cantidad = QStringLiteral("#,##0.##");
    l.addColumn(QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 0.75, Qt::AlignRight, cantidad).sum = true;
    l.addColumn(QStringLiteral("FALTANTE"), QStringLiteral("Faltante"), 0.75, Qt::AlignRight, cantidad).sum = true;
    l.addColumn(QStringLiteral("BASE"), QStringLiteral("Base"), 0.9, Qt::AlignRight, QStringLiteral("#,##0.00")).sum = true;
    if (iva)
        l.addColumn(QStringLiteral("IVA"), QStringLiteral("Iva"), 0.8, Qt::AlignRight, QStringLiteral("#,##0.00")).sum = true;
    // The widths add up to 6.6 without detail and 8.15 with it, plus 0.8 for the VAT column, hence
    // the turned page.
    l.landscape = detalle;
}
