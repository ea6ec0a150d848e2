/*
 * Derives an order's totals from its line sums and header percentages in one pass, with no
 * database access: the footer discount comes first, then the VAT that depends on it, the total,
 * and last the withholdings.
 */
#include "sales/totales_pedido.h"

#include <QString>

namespace totales_pedido {

int potencia(const QString& ajuste) {
    bool ok = false;
    const int n = ajuste.trimmed().toInt(&ok);
    return ok ? n : 0;
}

Totales calcule(const Entrada& e) {
    const auto r = [&e](const Decimal& d) { return d.roundToPowerOfTen(e.n, Decimal::Rounding::HalfEven); };
    const Decimal cien(100);
    Totales t;
    Decimal T = e.suma_total - e.suma_iva;
    const Decimal I = e.suma_iva, C = e.suma_consumo;
    t.subtotal = r(T);
    t.dtomonto = r(Decimal::mulDiv(e.dtopor, T - C, cien));
    if (t.dtomonto > T) {
        t.descuento_mayor = true;
        t.dtomonto = Decimal(0);
    }
    if (T.isZero()) {
        t.ivamonto = Decimal(0);
    } else if (!e.pie_igual_items) {
        // The lines' VAT shrinks with the goods: with T 1000, C 0, I 190 and a discount of 100,
        // 900 x 190 / 1000 gives 171. A zero divisor is caught first.
        t.ivamonto = (T - C).isZero() ? Decimal(0) : r(Decimal::mulDiv(e.adicional + T - C - t.dtomonto, I, T - C));
    } else {
        t.ivamonto = r(Decimal::mulDiv(e.adicional + T, I, T));
        if (e.suma_dtos) {
            t.dtomonto = *e.suma_dtos;
            // Subtracted again below, so here the discount is shown without lowering the total.
            T += t.dtomonto;
        } else {
            t.dtomonto = Decimal(0);
        }
    }
    T = T - t.dtomonto + e.adicional;
    t.total = r(T + t.ivamonto + e.extra);
    const Decimal B = T - C;
    if (!B.isZero()) {
        t.con_base = true;
        if (e.base_cliente < B) {
            t.rtftemonto = r(Decimal::mulDiv(e.rtfteporc, B, cien));
            t.rtivamonto = r(Decimal::mulDiv(e.rtivaporc, t.ivamonto, cien));
        }
        t.rticamonto = r(Decimal::mulDiv(e.rticaporc, B, Decimal(1000)));
        t.rtcreem = r(Decimal::mulDiv(e.rtcree, B, cien));
        t.neto = t.total - t.rtftemonto - t.rtivamonto - t.rticamonto - t.rtcreem;
    }
    return t;
}

} // namespace totales_pedido
