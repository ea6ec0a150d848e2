/*
 * Works out the settlement's figures with functions that keep no state, so the caller supplies
 * every amount and setting and stores the results. Line amounts feed the sums, the sums feed the
 * totals, and percentages are whole numbers (19 means 19 %).
 */
#include "field_sales/liquidacion.h"

#include <cstdlib>

namespace liquidacion {

namespace {
Decimal o_cero(const std::optional<Decimal>& v) { return v.value_or(Decimal()); }
} // namespace

// With VAT included, 119 at 19 % holds 19 of tax and the total stays 119. With VAT on top, 100
// gives 19 and 119.
Linea calcule_linea(Decimal cantidad, Decimal precio, Decimal descuento, Decimal iva, Decimal consumo,
                    const ReglaLinea& regla) {
    auto r = [&](Decimal x) { return regla.redondear ? x.roundToPowerOfTen(regla.potencia, Decimal::Rounding::HalfEven) : x; };
    Linea l;
    l.subtotal = Decimal::product(precio, cantidad, Decimal(1) - descuento / Decimal(100));
    const Decimal s = l.subtotal;
    if (regla.iva_incluido) {
        // The zero test keeps a line without value from getting a negative tax out of its
        // consumption amount.
        l.iva = s == Decimal() ? Decimal() : r((s - consumo) * iva / (Decimal(100) + iva));
        l.total = r(s);
        return l;
    }
    if (s == Decimal()) l.iva = Decimal();
    else if (regla.consumo_en_base) l.iva = r((s - consumo) * iva / Decimal(100));
    else l.iva = r(s * iva / Decimal(100));
    // A base of 108 that already holds 8 of consumption tax gives 108 + 19 = 127; a base of 100
    // without it gives 100 + 19 + 8, also 127.
    l.total = regla.consumo_en_base ? r(s + l.iva) : r(s + l.iva + consumo);
    return l;
}

Totales calcule_totales(const Sumas& s) {
    Totales t;
    t.venta = o_cero(s.valor);
    t.reventa = o_cero(s.reventa);
    t.devolucion = o_cero(s.devuelto);
    t.venta_neta = t.venta + t.reventa - t.devolucion;
    // An absent sum is not a sum of zero: a received total of 0 still takes this branch.
    if (s.recibido) {
        t.recibido = *s.recibido;
        // The net sale already contains the resales, so subtracting them here leaves them out of
        // the balance.
        t.cartera = t.venta_neta - t.recibido - o_cero(s.descuento) - o_cero(s.excedente) - t.reventa;
    } else {
        t.recibido = Decimal();
        t.cartera = t.venta;
    }
    t.otros = o_cero(s.otros);
    t.neto = t.recibido + t.otros - s.gastos + o_cero(s.abonos);
    return t;
}

// Balance 100, returned 20, discount 5, excess 2 and withholdings 3 give 74, or 94 once a return
// document is named.
Decimal valor_recibido(Decimal saldo, Decimal devuelto, bool con_documento_devolucion, Decimal descuento,
                       Decimal excedente, Decimal retenciones) {
    Decimal v = saldo;
    if (!con_documento_devolucion) v -= devuelto;
    return v - descuento + excedente - retenciones;
}

Comisiones calcule_comisiones(Decimal base_general, Decimal base_grupo, const Porcentajes& p) {
    Comisiones c;
    c.vendedor_general = base_general * p.vendedor / Decimal(100);
    c.vendedor_grupo = base_grupo * p.vendedor_grupo / Decimal(100);
    c.entregador_general = base_general * p.entregador / Decimal(100);
    c.entregador_grupo = base_grupo * p.entregador_grupo / Decimal(100);
    c.total_vendedor = c.vendedor_general + c.vendedor_grupo;
    c.total_entregador = c.entregador_general + c.entregador_grupo;
    return c;
}

Decimal porcentaje_devolucion(Decimal devoluciones, Decimal base) {
    if (base == Decimal()) return Decimal();
    return devoluciones * Decimal(100) / base;
}

Decimal fraccion_cobrada(Decimal recibido, Decimal valor) {
    if (valor == Decimal()) return Decimal(1);
    return (recibido / valor).round(4);
}

// The sign is dropped and seconds are truncated, so 90 seconds either way count as 1.
int minutos_diferencia(const QTime& maxima, const QTime& legaliza) {
    return std::abs(maxima.secsTo(legaliza)) / 60;
}

bool legalizacion_tardia(const QTime& maxima, const QTime& legaliza, int maximo) {
    // The first comparison is needed because the difference has no sign. With 17:00 and a maximum
    // of 10, 17:10:59 is on time and 17:11:00 is late.
    return legaliza > maxima && minutos_diferencia(maxima, legaliza) > maximo;
}

} // namespace liquidacion
