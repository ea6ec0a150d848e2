#pragma once
// Amounts of purchase documents: what a line and a document's footer come to, as pure
// functions of Decimal values. The capture windows read their fields, call these and
// write the answers back; nothing here touches a dataset, the database or the screen.
//
// Rounding: every product and quotient is computed with four decimals (Decimal); a product
// of two amounts divided by a third (Decimal::mulDiv) and a quantity x cost x factor
// (Decimal::product) are held whole and rounded once, so they hold whatever the amounts
// come to as long as the result fits; an amount that is stored (two places) is rounded to the cent with halves to the even
// neighbour (monto); the totals of a document are rounded by R to a multiple of 10^k,
// halves to the even multiple, k being the company's setting (0 units, 2 hundreds,
// -2 cents).
//
// The purchase invoice's formulas are the functions without a suffix; other documents
// whose formulas differ add their own variants here beside them.

#include "platform/core/decimal.h"

#include <functional>
#include <optional>
#include <vector>

namespace montos_compra {

// x rounded to a multiple of 10^k, halves to the even multiple.
Decimal R(Decimal x, int k);
// An amount as stored: two decimals, halves to even.
Decimal monto(Decimal x);

// ---------------------------------------------------------------- unit cost
// The cost proposed for one unit of a line: the supplier's cost of one base unit times
// the unit's factor; with taxes included, plus its VAT and then, when the consumption tax
// is part of the base price (`consumo_en_costo`), plus factor x the consumption tax of one
// base unit (not grossed up by VAT). Each step is stored with two places.
Decimal costo_unitario(Decimal costo_base, Decimal factor, Decimal iva_porc, bool imptos_incluidos,
                       Decimal consumo_base, bool consumo_en_costo);
// A unit cost when the taxes-included flag changes: x (1 + VAT/100) towards included, /
// (1 + VAT/100) back.
Decimal convierta_costo(Decimal costo, Decimal iva_porc, bool a_incluidos);
// The consumption tax of a line: per base unit x quantity x factor.
Decimal consumo_linea(Decimal consumo_base, Decimal cantidad, Decimal factor);

// ---------------------------------------------------------------- one line
struct Linea {
    Decimal cantidad, costo, dto_porc, iva_porc;
    Decimal consumo;                       // the line's consumption tax
    std::optional<Decimal> fomento_porc;   // none: no levy
    bool imptos_incluidos = false;
    // Simplified-regime supplier: its VAT is the withheld part, `factor` (the setting / 100)
    // of the VAT when the document's subtotal is above the supplier's base, else none.
    bool simplificado = false;
    bool sobre_base = false;
    Decimal factor_simplificado;
};

struct MontosLinea {
    Decimal dto_unitario;   // discount per unit
    Decimal base;           // quantity x cost less the discount (not stored)
    Decimal iva, fomento, total;
};

// The line's amounts. Taxes included: the total is the base, VAT and the "fomento" levy
// are taken out of base - consumption (levy = that x % / (100 + VAT %)). Not included:
// VAT and levy are added on the base, total = base + VAT + consumption.
MontosLinea calcule_item(const Linea& l);

// ---------------------------------------------------------------- document footer
// The footer discount amount: when it is 0 it becomes the percentage of the discount's
// base. An amount worked out so (`dto_derivado` in a footer, set by the computation and
// handed back by the caller on the next run) follows the lines at every run; an amount
// given otherwise (typed, brought from other documents) stays. Every footer below keeps
// this rule.
// The header amounts, read and written by calcule_totales.
struct Pie {
    Decimal dto_porc, dto_monto, adicional, extra, deguello, iva, fomento, total;
    Decimal rtfte_porc, rtfte, rtiva_porc, rtiva, rtica_porc, rtica, rtcree_porc, rtcree;
    // The discount amount is the one worked out from its percentage (see descuento_derivado).
    bool dto_derivado = false;
};

// The lines' sums; a sum over no rows is none.
struct SumasLineas {
    std::optional<Decimal> total, iva, consumo, dto_items, fomento;
};

struct ReglasPie {
    int k = 0;                           // totals rounded to 10^k
    bool dto_pie_igual_items = false;    // footer discount = the lines' discounts
    bool simplificado = false;
    Decimal base_rtfte, base_rtica;      // the supplier's withholding bases
    // The purchase order's CREE: computed only while it is 0, and always to units.
    bool cree_en_unidades = false;
};

struct ResultadoPie {
    Decimal subtotal;                    // "Suma Mercancía:"
    std::optional<Decimal> neto;         // "NETO A PAGAR:"
    bool descuento_excedido = false;     // "Descuento mayor que el total." is due
};

// The income-tax withholding per article, run in its place (the withholding base W known):
// answers the sum of the lines' withholdings, or none when the supplier withholds nothing
// (the amount is then left alone).
using RetencionArticulos = std::function<std::optional<Decimal>(Decimal base)>;

// Recomputes the footer from the lines' sums and the header amounts. `subtotal_mostrado`
// is the subtotal shown since the last run. A withholding amount is computed only while it
// is 0; it is set to 0 when the subtotal changed, and whenever the discount amount is
// assigned here (its field rule), so a typed withholding stays only while the document
// carries a footer discount of its own. `por_articulo` (when set) replaces the withholding
// per supplier. With a withholding base of 0 the withholdings are left alone; the net is
// the total less the withholdings in every run.
ResultadoPie calcule_totales(Pie& pie, const SumasLineas& sumas, const ReglasPie& reglas, Decimal subtotal_mostrado,
                             const RetencionArticulos& por_articulo = {});

// ---------------------------------------------------------------- withholding per article
struct LineaRetencion {
    Decimal tasa;    // the article's withholding rate
    Decimal base;    // total - VAT - consumption of the line
    Decimal rtfte;   // in: the value the line holds; out: its new one
};
// The lines of rate `tasa` withhold base x rate / 100 when their bases together reach the
// supplier's base, else 0; lines of other rates keep theirs. Answers whether that group
// withholds.
bool retencion_por_articulo(std::vector<LineaRetencion>& lineas, Decimal tasa, Decimal base_proveedor);
// base x rate / 100.
Decimal retencion_linea(Decimal base, Decimal tasa);

// ---------------------------------------------------------------- prompt payment
// (total - VAT) x % / 100, as stored; not rounded by R.
Decimal descuento_pronto_pago(Decimal total, Decimal iva, Decimal porc);
// A typed prompt-payment discount above total - VAT is refused.
bool pronto_pago_excedido(Decimal descuento, Decimal total, Decimal iva);

// ---------------------------------------------------------------- supplier delivery
// A delivery's line carries no levy; in the percentage mode ("USAR IMPOCONSUMO COMO
// PORCENTAJE DE FOMENTO") its consumption tax is a percentage of the line and stays out of
// the VAT base and of the total; otherwise it is an amount per base unit, taken out of a
// VAT-included cost and added to a VAT-excluded total, as in the invoice.
struct LineaRemision {
    Decimal cantidad, costo, dto_porc, iva_porc;
    Decimal consumo;                       // the line's consumption tax
    bool modo_porcentaje = false;
    bool imptos_incluidos = false;
    bool simplificado = false;             // as in Linea
    bool sobre_base = false;
    Decimal factor_simplificado;
};
MontosLinea calcule_item_remision(const LineaRemision& l);
// The line's consumption tax in the percentage mode: quantity x rate x cost / 100.
Decimal consumo_linea_porcentaje(Decimal tasa, Decimal cantidad, Decimal costo);

// A delivery's footer: no withholdings, levies or prompt payment.
struct PieRemision {
    Decimal dto_porc, dto_monto, adicional, iva, extra, total;
    bool dto_derivado = false;   // as Pie's
};
struct ResultadoPieRemision {
    Decimal subtotal;                    // "Suma Mercancía:"
    bool descuento_excedido = false;     // "Descuento mayor que el total." is due
};
// The footer discount is a percentage of the whole subtotal (consumption included); the
// document VAT, the subtotal shown and the total follow the invoice's rules.
ResultadoPieRemision calcule_totales_remision(PieRemision& pie, const SumasLineas& sumas, int k,
                                             bool dto_pie_igual_items);

// ---------------------------------------------------------------- purchase return
// A return's line: the invoice's amounts, except the simplified regime's VAT: with taxes
// included always the withheld part; not included, that part only when the invoice line
// the goods came from carried VAT (`linea_con_iva`).
MontosLinea calcule_item_devolucion(Linea l, bool linea_con_iva);

// The invoice a return is linked to, as far as its withholdings go.
struct FacturaDevolucion {
    bool encontrada = false;
    Decimal rtfte, rtcree;   // FACO_RTFTEMONTO, FACO_RTCREEM
};

// A footer discount as an amount over the merchandise it was taken from.
struct RazonDescuento {
    Decimal monto, base;
};

// Sums over returns: the lines' merchandise (total less VAT), VAT and consumption, and the
// footers' discount and VAT.
struct DevolucionesPrevias {
    Decimal mercancia, iva_lineas, consumo, descuento, iva;
};

struct ReglasDevolucion {
    int k = 0;                              // totals rounded to 10^k
    bool dto_pie_igual_items = false;       // footer discount = the lines' discounts
    bool simplificado = false;
    std::optional<FacturaDevolucion> factura;   // none: no linked invoice
    // The source's footer discount: a discount worked out from the percentage is the
    // return's merchandise in this ratio (exact, where the percentage holds two places).
    std::optional<RazonDescuento> razon_descuento;
    // What the other live returns against the same source hold: the return's discount and
    // VAT are what the whole of them, this one included, comes to less what those took,
    // so that returns of one source in parts add up to the cent as one return would.
    std::optional<DevolucionesPrevias> previas;
};

// Recomputes a return's footer. The discount is a percentage of the subtotal; every
// withholding that is computed is replaced (no supplier bases): without a linked invoice
// all four; with one, income tax, VAT and ICA only when the invoice was found and withheld
// income tax, CREE when it withheld CREE or was not found; the others keep their values.
// CREE goes to units whatever k is. With a withholding base of 0 the net is 0.
// `por_articulo` (when set) answers the income-tax withholding per article.
ResultadoPie calcule_totales_devolucion(Pie& pie, const SumasLineas& sumas, const ReglasDevolucion& reglas,
                                        Decimal subtotal_mostrado,
                                        const std::function<Decimal(Decimal base)>& por_articulo = {});
// ---------------------------------------------------------------- supplier quotation
// A quotation's line is the delivery's (calcule_item_remision): the capture passes the
// "fomento" setting as the percentage mode and the supplier's regime; the consultation
// passes neither. Its footer is the delivery's but for the footer discount, a percentage of
// the merchandise without the consumption tax; the consultation, which sums no consumption,
// passes none. Merchandise that is all consumption tax carries no VAT.
ResultadoPieRemision calcule_totales_cotizacion(PieRemision& pie, const SumasLineas& sumas, int k,
                                               bool dto_pie_igual_items);
// ---------------------------------------------------------------- order from a suggestion
// A purchase order line generated from a suggestion carries no discount: VAT is
// quantity x cost x VAT % / 100 and the total is quantity x cost + VAT + consumption
// whether the order's prices include VAT or not; with VAT included the unit price shown
// is cost x (1 + VAT % / 100). A simplified-regime supplier's VAT is none while the
// order so far (total - VAT before this line) is within the supplier's base, else
// `factor_simplificado` of it.
struct LineaSugerida {
    Decimal cantidad, costo, iva_porc, consumo;
    bool imptos_incluidos = false;
    bool simplificado = false;
    bool sobre_base = false;
    Decimal factor_simplificado;
};
struct MontosSugerida {
    Decimal prunit, iva, total;
};
MontosSugerida calcule_item_sugerido(const LineaSugerida& l);

} // namespace montos_compra
