#include "purchasing/montos_compra.h"

#include <algorithm>

namespace montos_compra {

namespace {
const Decimal kCien(100);
const Decimal kMil(1000);
// The footer discount, its check and the document VAT, as invoices and deliveries share
// them: the discount (when 0, or when `derivado` says it was worked out so) is `base_dto`
// x % rounded by R, and `derivado` tells afterwards whether it is; one above the subtotal S is
// refused (answers true) and set to 0; while S is not 0 the VAT is the lines' VAT V spread
// over the merchandise S - C with the footer's discount and additional value; with the
// footer discount equal to the lines' discounts S becomes the subtotal before them.
// `asigne` writes the discount amount with whatever goes with it.
// With `razon` (an amount over the base it was taken from) the discount is `base_dto` in
// that ratio instead of the percentage.
bool descuento_e_iva(Decimal& S, Decimal base_dto, Decimal V, Decimal C, const std::optional<Decimal>& dto_items,
                     int k, bool dto_pie_igual_items, Decimal dto_porc, const Decimal& dto_monto, Decimal adicional,
                     Decimal& iva, bool& derivado, const std::function<void(Decimal)>& asigne,
                     const std::optional<RazonDescuento>& razon = {}) {
    bool excedido = false;
    const auto de_la_base = [&] {
        return razon ? R(Decimal::mulDiv(base_dto, razon->monto, razon->base), k) : R(dto_porc * base_dto / kCien, k);
    };
    if (dto_monto.isZero()) {
        asigne(de_la_base());
        derivado = true;
    } else if (derivado) {
        // Assigned only when it moves: the amount's own rule goes with every assignment.
        const Decimal ahora = de_la_base();
        if (ahora != dto_monto) asigne(ahora);
    }
    if (dto_monto > S) {
        excedido = true;
        asigne(Decimal());
    }
    if (!S.isZero()) {
        const Decimal mercancia = S - C;
        if (dto_pie_igual_items) {
            iva = mercancia > Decimal() ? R(Decimal::mulDiv(adicional + mercancia, V, mercancia), k) : Decimal();
            if (dto_items) {
                asigne(*dto_items);
                derivado = false;
                S += dto_monto;   // the subtotal before the lines' discounts
            }
        } else {
            iva = mercancia > Decimal() ? R(Decimal::mulDiv(adicional + mercancia - dto_monto, V, mercancia), k)
                                        : Decimal();
        }
    }
    derivado = derivado && !excedido && !dto_monto.isZero();
    return excedido;
}

// The lines' total, VAT and consumption, 0 for a sum over no rows.
struct Sumas {
    Decimal T, V, C;
};
Sumas sumas_o_cero(const SumasLineas& s) {
    return {s.total.value_or(Decimal()), s.iva.value_or(Decimal()), s.consumo.value_or(Decimal())};
}

// The discount amount's own rule: whenever it is assigned the withholding amounts are
// computed again.
std::function<void(Decimal)> asignador_descuento(Pie& p) {
    return [&p](Decimal v) {
        p.dto_monto = v;
        p.rtfte = p.rtiva = p.rtica = p.rtcree = Decimal();
    };
}

} // namespace

Decimal R(Decimal x, int k) {
    return x.roundToPowerOfTen(k, Decimal::Rounding::HalfEven);
}

Decimal monto(Decimal x) {
    return x.round(2, Decimal::Rounding::HalfEven);
}

// ---------------------------------------------------------------- unit cost

Decimal costo_unitario(Decimal costo_base, Decimal factor, Decimal iva_porc, bool imptos_incluidos,
                       Decimal consumo_base, bool consumo_en_costo) {
    Decimal c = monto(factor * costo_base);
    if (imptos_incluidos) {
        c = monto(c * (Decimal(1) + iva_porc / kCien));
        if (consumo_en_costo) c = monto(c + factor * consumo_base);
    }
    return c;
}

Decimal convierta_costo(Decimal costo, Decimal iva_porc, bool a_incluidos) {
    const Decimal f = Decimal(1) + iva_porc / kCien;
    return monto(a_incluidos ? costo * f : costo / f);
}

Decimal consumo_linea(Decimal consumo_base, Decimal cantidad, Decimal factor) {
    return monto(Decimal::product(consumo_base, cantidad, factor));
}

// ---------------------------------------------------------------- one line

MontosLinea calcule_item(const Linea& l) {
    MontosLinea m;
    m.dto_unitario = monto(l.costo * l.dto_porc / kCien);
    m.base = Decimal::product(l.cantidad, l.costo, Decimal(1) - l.dto_porc / kCien);
    const Decimal fomento = l.fomento_porc.value_or(Decimal());
    Decimal iva;
    if (l.imptos_incluidos) {
        // VAT and levy are inside the base; the levy goes on the price before VAT.
        const Decimal neto = m.base - l.consumo;
        m.fomento = monto(neto * fomento / (kCien + l.iva_porc));
        iva = neto * l.iva_porc / (kCien + l.iva_porc);
    } else {
        m.fomento = monto(m.base * fomento / kCien);
        iva = m.base * l.iva_porc / kCien;
    }
    if (l.simplificado) iva = l.sobre_base ? iva * l.factor_simplificado : Decimal();
    m.iva = monto(iva);
    m.total = l.imptos_incluidos ? monto(m.base) : monto(m.base + m.iva + l.consumo);
    return m;
}

// ---------------------------------------------------------------- document footer

ResultadoPie calcule_totales(Pie& p, const SumasLineas& sumas, const ReglasPie& r, Decimal subtotal_mostrado,
                             const RetencionArticulos& por_articulo) {
    ResultadoPie res;
    res.subtotal = subtotal_mostrado;
    const auto [T, V, C] = sumas_o_cero(sumas);
    const auto asigne_descuento = asignador_descuento(p);

    Decimal S = T - V;
    if (subtotal_mostrado != R(S, r.k)) p.rtfte = p.rtiva = p.rtica = p.rtcree = Decimal();
    res.descuento_excedido = descuento_e_iva(S, S - C, V, C, sumas.dto_items, r.k, r.dto_pie_igual_items, p.dto_porc,
                                             p.dto_monto, p.adicional, p.iva, p.dto_derivado, asigne_descuento);
    res.subtotal = R(S, r.k);
    const Decimal B = p.adicional + S - p.dto_monto;
    p.total = R(B + p.iva + p.extra - p.deguello, r.k);
    if (sumas.fomento) {
        p.fomento = R(*sumas.fomento, r.k);
        p.total -= p.fomento;
    }
    const Decimal W = B - C;
    // Without a withholding base the withholdings are left as they are; the net is always
    // the total less them, so it never keeps what an earlier run left.
    if (!W.isZero()) {
        if (por_articulo) {
            if (const std::optional<Decimal> suma = por_articulo(W)) p.rtfte = R(*suma, r.k);
        } else if (r.base_rtfte >= W) {
            p.rtfte = Decimal();
        } else if (p.rtfte.isZero()) {
            p.rtfte = R(p.rtfte_porc * W / kCien, r.k);
        }
        if (p.rtiva.isZero()) {
            if (r.simplificado) p.rtiva = p.iva;   // the lines' VAT is already the withheld part
            else if (r.base_rtfte < W) p.rtiva = R(p.rtiva_porc * p.iva / kCien, r.k);
        }
        if (p.rtica.isZero() && r.base_rtica < W) p.rtica = R(p.rtica_porc * W / kMil, r.k);
        if (!r.cree_en_unidades) p.rtcree = R(p.rtcree_porc * W / kCien, r.k);
        else if (p.rtcree.isZero()) p.rtcree = R(p.rtcree_porc * W / kCien, 0);
    }
    res.neto = p.total - p.rtfte - p.rtiva - p.rtica - p.rtcree;
    return res;
}

// ---------------------------------------------------------------- withholding per article

Decimal retencion_linea(Decimal base, Decimal tasa) {
    return base * tasa / kCien;
}

bool retencion_por_articulo(std::vector<LineaRetencion>& lineas, Decimal tasa, Decimal base_proveedor) {
    Decimal grupo;
    for (const LineaRetencion& l : lineas)
        if (l.tasa == tasa) grupo += l.base;
    const bool aplica = grupo >= base_proveedor;
    for (LineaRetencion& l : lineas)
        if (l.tasa == tasa) l.rtfte = aplica ? retencion_linea(l.base, tasa) : Decimal();
    return aplica;
}

// ---------------------------------------------------------------- prompt payment

Decimal descuento_pronto_pago(Decimal total, Decimal iva, Decimal porc) {
    return monto((total - iva) * porc / kCien);
}

bool pronto_pago_excedido(Decimal descuento, Decimal total, Decimal iva) {
    return descuento > total - iva;
}

// ---------------------------------------------------------------- supplier delivery

Decimal consumo_linea_porcentaje(Decimal tasa, Decimal cantidad, Decimal costo) {
    return monto(cantidad * tasa * costo / kCien);
}

MontosLinea calcule_item_remision(const LineaRemision& r) {
    // The invoice's line without a levy; a percentage consumption tax stays out of both.
    Linea l;
    l.cantidad = r.cantidad;
    l.costo = r.costo;
    l.dto_porc = r.dto_porc;
    l.iva_porc = r.iva_porc;
    l.consumo = r.modo_porcentaje ? Decimal() : r.consumo;
    l.imptos_incluidos = r.imptos_incluidos;
    l.simplificado = r.simplificado;
    l.sobre_base = r.sobre_base;
    l.factor_simplificado = r.factor_simplificado;
    return calcule_item(l);
}

namespace {
// The delivery's and the quotation's footer; the footer discount is a percentage of the
// whole subtotal or, `dto_sin_consumo`, of the subtotal less the consumption tax.
ResultadoPieRemision pie_sin_retenciones(PieRemision& p, const SumasLineas& sumas, int k, bool dto_pie_igual_items,
                                         bool dto_sin_consumo) {
    ResultadoPieRemision res;
    const auto [T, V, C] = sumas_o_cero(sumas);
    Decimal S = T - V;
    res.descuento_excedido = descuento_e_iva(S, dto_sin_consumo ? S - C : S, V, C, sumas.dto_items, k,
                                             dto_pie_igual_items, p.dto_porc, p.dto_monto, p.adicional, p.iva,
                                             p.dto_derivado, [&p](Decimal v) { p.dto_monto = v; });
    res.subtotal = R(S, k);
    p.total = R(S - p.dto_monto + p.adicional + p.iva + p.extra, k);
    return res;
}
} // namespace

ResultadoPieRemision calcule_totales_remision(PieRemision& p, const SumasLineas& sumas, int k,
                                             bool dto_pie_igual_items) {
    return pie_sin_retenciones(p, sumas, k, dto_pie_igual_items, false);
}

// ---------------------------------------------------------------- supplier quotation

ResultadoPieRemision calcule_totales_cotizacion(PieRemision& p, const SumasLineas& sumas, int k,
                                               bool dto_pie_igual_items) {
    return pie_sin_retenciones(p, sumas, k, dto_pie_igual_items, true);
}

// ---------------------------------------------------------------- purchase return

MontosLinea calcule_item_devolucion(Linea l, bool linea_con_iva) {
    l.sobre_base = l.imptos_incluidos || linea_con_iva;
    return calcule_item(l);
}

ResultadoPie calcule_totales_devolucion(Pie& p, const SumasLineas& sumas, const ReglasDevolucion& r,
                                        Decimal subtotal_mostrado,
                                        const std::function<Decimal(Decimal)>& por_articulo) {
    ResultadoPie res;
    const auto [T, V, C] = sumas_o_cero(sumas);
    const auto asigne_descuento = asignador_descuento(p);

    Decimal M = T - V;
    const bool sin_mercancia = M.isZero();
    if (subtotal_mostrado != R(M, r.k)) p.rtfte = p.rtiva = p.rtica = p.rtcree = Decimal();
    const std::optional<RazonDescuento> razon =
        r.razon_descuento && !r.razon_descuento->base.isZero() ? r.razon_descuento : std::nullopt;
    if (r.previas && !r.dto_pie_igual_items && !sin_mercancia) {
        // Worked out over this return and the earlier ones together, then less what those
        // took: a discount typed here is this return's own.
        const DevolucionesPrevias& a = *r.previas;
        Decimal S = M + a.mercancia;
        Decimal dto = p.dto_monto.isZero() ? Decimal() : p.dto_monto + a.descuento;
        Decimal iva;
        const auto asigne = [&](Decimal v) {
            dto = v;
            const Decimal propio = v - a.descuento;
            asigne_descuento(v.isZero() ? Decimal() : std::max(propio, Decimal()));
        };
        res.descuento_excedido = descuento_e_iva(S, S, V + a.iva_lineas, C + a.consumo, sumas.dto_items, r.k, false,
                                                 p.dto_porc, dto, p.adicional, iva, p.dto_derivado, asigne, razon);
        if (p.dto_monto > M) {
            res.descuento_excedido = true;
            asigne_descuento(Decimal());
            p.dto_derivado = false;
        }
        p.iva = std::max(iva - a.iva, Decimal());
    } else {
        res.descuento_excedido = descuento_e_iva(M, M, V, C, sumas.dto_items, r.k, r.dto_pie_igual_items, p.dto_porc,
                                                 p.dto_monto, p.adicional, p.iva, p.dto_derivado, asigne_descuento, razon);
    }
    if (sin_mercancia) p.iva = Decimal();
    res.subtotal = R(M, r.k);
    const Decimal B = M - p.dto_monto + p.adicional;
    p.total = R(p.iva + B + p.extra - p.deguello, r.k);
    if (sumas.fomento) {
        p.fomento = R(*sumas.fomento, r.k);
        p.total -= p.fomento;
    }
    const Decimal W = B - C;
    if (W.isZero()) {
        res.neto = Decimal();
        return res;
    }

    const bool retenciones = !r.factura || (r.factura->encontrada && !r.factura->rtfte.isZero());
    const bool cree = !r.factura || !r.factura->encontrada || !r.factura->rtcree.isZero();
    if (retenciones) {
        p.rtfte = por_articulo ? R(por_articulo(W), r.k) : R(p.rtfte_porc * W / kCien, r.k);
        p.rtiva = r.simplificado ? p.iva : R(p.rtiva_porc * p.iva / kCien, r.k);
        p.rtica = R(p.rtica_porc * W / kMil, r.k);
    }
    if (cree) p.rtcree = R(p.rtcree_porc * W / kCien, 0);
    res.neto = p.total - p.rtfte - p.rtiva - p.rtica - p.rtcree;
    return res;
}

// ---------------------------------------------------------------- order from a suggestion

MontosSugerida calcule_item_sugerido(const LineaSugerida& l) {
    MontosSugerida m;
    const Decimal base = l.cantidad * l.costo;
    Decimal iva = base * l.iva_porc / kCien;
    if (l.simplificado) iva = l.sobre_base ? iva * l.factor_simplificado : Decimal();
    m.prunit = l.imptos_incluidos ? monto(l.costo * (Decimal(1) + l.iva_porc / kCien)) : l.costo;
    m.iva = monto(iva);
    m.total = monto(base + iva + l.consumo);
    return m;
}

} // namespace montos_compra
