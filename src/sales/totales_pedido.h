#pragma once
// The customer order's totals, as the order consultation shows them and the database's
// ACTUALICE_TOTAL_DOCVENTA (db/company/sales/816_…) stores them: from the lines' sums and the
// header's percentages and amounts. Every amount marked "rounded" is rounded to a multiple
// of 10^n (n from FACTURACION / DOCUMENTOS "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"),
// halves to the even multiple. Each product divided by a figure (a percentage of the goods,
// the VAT spread over them) is one exact multiply-divide to four decimals, halves away from
// zero (Decimal::mulDiv), as the database computes it: it holds for every order whose
// figures fit their columns.

#include "platform/core/decimal.h"

#include <optional>

namespace totales_pedido {

struct Entrada {
    Decimal suma_total;                  // sum of the lines' totals (VAT included)
    Decimal suma_iva;                    // ... of their VAT
    Decimal suma_consumo;                // ... of their consumption tax
    std::optional<Decimal> suma_dtos;    // sum(discount per unit x quantity); none without lines
    Decimal dtopor, adicional, extra;    // footer discount %, additional and extra amounts
    Decimal rtfteporc, rtivaporc;        // withholding % and VAT withholding %
    Decimal rticaporc;                   // ICA per thousand
    Decimal rtcree;                      // CREE %
    Decimal base_cliente;                // the customer's withholding base
    int n = 0;
    bool pie_igual_items = false;        // "DESCUENTO PIE PEDIDO IGUAL A SUMA DE DESCUENTOS POR ITEM"
};

struct Totales {
    Decimal subtotal;      // "Suma Mercancía:" (rounded)
    Decimal dtomonto;
    Decimal ivamonto;
    Decimal total;
    bool descuento_mayor = false;   // the footer discount exceeded the goods: set to 0
    // Only when the base (goods less discount plus additional, less consumption) is not 0;
    // otherwise the header keeps its withholdings and the net is not shown anew.
    bool con_base = false;
    Decimal rtftemonto, rtivamonto, rticamonto, rtcreem;
    Decimal neto;          // "Neto a pagar:"
};

// n read from its setting's text: an empty or non-integer text is 0.
int potencia(const QString& ajuste);

Totales calcule(const Entrada& e);

} // namespace totales_pedido
