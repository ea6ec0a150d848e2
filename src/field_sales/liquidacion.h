#pragma once
// The figures of a route sheet's settlement as pure Decimal steps: the amounts of a return
// or resale line, the footer totals, the value received on an invoice, the commission
// amounts, the share of returns in a base and the settlement-time check. The window
// (Tflegruteros) reads the rows and settings and hands them here.

#include "platform/core/decimal.h"

#include <QTime>

#include <optional>

namespace liquidacion {

// ---- a return or resale line
struct ReglaLinea {
    bool iva_incluido = false;   // the prefix's PREF_IVAINC other than "N"
    bool redondear = false;      // "REDONDEAR SUBTOTAL E IVA POR ITEM" = "SI"
    bool consumo_en_base = false;   // "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA" = "SI"
    int potencia = 0;            // "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"
};
struct Linea {
    Decimal subtotal, iva, total;
};
// Quantity, unit price, discount %, VAT %, consumption tax amount.
Linea calcule_linea(Decimal cantidad, Decimal precio, Decimal descuento, Decimal iva, Decimal consumo,
                    const ReglaLinea& regla);

// ---- footer totals; an empty sum (no rows, or every value empty) is nullopt
struct Sumas {
    std::optional<Decimal> valor, recibido, devuelto, descuento, excedente;   // invoice lines
    std::optional<Decimal> reventa, abonos;                                    // resale lines
    std::optional<Decimal> otros;                                              // other collections
    Decimal gastos;
};
struct Totales {
    Decimal venta, reventa, devolucion, venta_neta, recibido, cartera, otros, neto;
};
Totales calcule_totales(const Sumas& s);

// ---- the value received on an invoice line
// balance less the returned value (only while no return document is named), less the
// discount, plus the excess, less the three withholdings.
Decimal valor_recibido(Decimal saldo, Decimal devuelto, bool con_documento_devolucion, Decimal descuento,
                       Decimal excedente, Decimal retenciones);

// ---- commissions
struct Porcentajes {
    Decimal vendedor, entregador, vendedor_grupo, entregador_grupo;   // RUTE_COMIVND, _COMIENT, _COMIVGR, _COMIEGR
};
struct Comisiones {
    Decimal vendedor_general, vendedor_grupo, entregador_general, entregador_grupo;
    Decimal total_vendedor, total_entregador;
};
Comisiones calcule_comisiones(Decimal base_general, Decimal base_grupo, const Porcentajes& p);
// returns x 100 / base (0 when the base is 0).
Decimal porcentaje_devolucion(Decimal devoluciones, Decimal base);
// Returns above 3 % of their base replace that base's percentages.
inline bool devolucion_alta(Decimal porcentaje) { return porcentaje > Decimal(3); }
// The share of an invoice collected: received / value to four decimals, 1 when the value is 0.
Decimal fraccion_cobrada(Decimal recibido, Decimal valor);

// ---- settlement time against the district's schedule
// Whole minutes between the two times (absolute, truncated).
int minutos_diferencia(const QTime& maxima, const QTime& legaliza);
// Late: more than `maximo` whole minutes after the district's time.
bool legalizacion_tardia(const QTime& maxima, const QTime& legaliza, int maximo);

} // namespace liquidacion
