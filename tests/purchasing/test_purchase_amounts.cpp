// The purchase amounts as pure functions: a line's amounts, the unit cost, the footer with
// its taxes and withholdings, the withholding per article and the prompt-payment discount,
// and the variants of deliveries and quotations.

#include "purchasing/montos_compra.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using namespace montos_compra;

Decimal d(const char* texto) {
    return *Decimal::parse(QString::fromLatin1(texto));
}

std::string s(Decimal v) {
    return v.toString(2).toStdString();
}

TEST(PurchaseAmounts, LineTable) {
    struct Caso {
        const char* nombre;
        const char *cantidad, *costo, *dto, *iva, *consumo;
        const char* fomento;   // nullptr: no levy
        bool incluidos;
        const char *dto_unitario, *vat, *levy, *total;
    };
    const Caso casos[] = {
        // The levy on the price before VAT: 238 x 1 / 119 = 2.00, not a hundredth of it.
        {"included", "2", "119", "0", "19", "0", "1", true, "0.00", "38.00", "2.00", "238.00"},
        {"not included", "2", "119", "0", "19", "0", "1", false, "0.00", "45.22", "2.38", "283.22"},
        {"discount", "10", "50", "10", "0", "0", nullptr, false, "5.00", "0.00", "0.00", "450.00"},
        {"half cent to even", "1", "0.50", "0", "5", "0", nullptr, false, "0.00", "0.02", "0.00", "0.52"},
        {"half cent to even, up", "1", "0.70", "0", "5", "0", nullptr, false, "0.00", "0.04", "0.00", "0.74"},
        {"consumption added", "2", "50", "0", "19", "8", nullptr, false, "0.00", "19.00", "0.00", "127.00"},
        {"consumption inside", "1", "127", "0", "19", "8", nullptr, true, "0.00", "19.00", "0.00", "127.00"},
        {"levy, consumption inside", "1", "127", "0", "19", "8", "2", true, "0.00", "19.00", "2.00", "127.00"},
        // A trading company's sizes: 1,000 x 1,200,000.00 + 19 %, 12,000 boxes at 85,000.00.
        {"a thousand million", "1000", "1200000", "0", "19", "0", nullptr, false, "0.00", "228000000.00", "0.00",
         "1428000000.00"},
        {"a thousand million, included", "1000", "1428000", "0", "19", "0", nullptr, true, "0.00", "228000000.00",
         "0.00", "1428000000.00"},
        {"12,000 boxes less 10 %", "12000", "85000", "10", "19", "0", nullptr, false, "8500.00", "174420000.00", "0.00",
         "1092420000.00"},
        // 10,000,000 x 100,000,000.00 is past the range; less 99.99 % it is 100,000,000,000.00.
        {"gross past the range", "10000000", "100000000", "99.99", "19", "0", nullptr, false, "99990000.00",
         "19000000000.00", "0.00", "119000000000.00"},
    };
    for (const Caso& c : casos) {
        Linea l;
        l.cantidad = d(c.cantidad);
        l.costo = d(c.costo);
        l.dto_porc = d(c.dto);
        l.iva_porc = d(c.iva);
        l.consumo = d(c.consumo);
        if (c.fomento) l.fomento_porc = d(c.fomento);
        l.imptos_incluidos = c.incluidos;
        MontosLinea m;
        try {
            m = calcule_item(l);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.nombre << ": " << e.what();
            continue;
        }
        EXPECT_EQ(s(m.dto_unitario), c.dto_unitario) << c.nombre;
        EXPECT_EQ(s(m.iva), c.vat) << c.nombre;
        EXPECT_EQ(s(m.fomento), c.levy) << c.nombre;
        EXPECT_EQ(s(m.total), c.total) << c.nombre;
    }
    // 10 x 50.00 less 10 %: the base is 450.00.
    Linea l;
    l.cantidad = 10;
    l.costo = 50;
    l.dto_porc = 10;
    EXPECT_EQ(s(calcule_item(l).base), "450.00");
}

TEST(PurchaseAmounts, SimplifiedRegimeVat) {
    Linea l;
    l.cantidad = 1;
    l.costo = 100;
    l.iva_porc = 19;
    l.simplificado = true;
    l.factor_simplificado = d("0.15");
    l.sobre_base = true;
    EXPECT_EQ(s(calcule_item(l).iva), "2.85");
    EXPECT_EQ(s(calcule_item(l).total), "102.85");
    l.sobre_base = false;
    EXPECT_EQ(s(calcule_item(l).iva), "0.00");
    l.imptos_incluidos = true;   // the total stays the base
    EXPECT_EQ(s(calcule_item(l).total), "100.00");
}

TEST(PurchaseAmounts, UnitCost) {
    // A box of 12 at 10.00 a unit.
    EXPECT_EQ(s(costo_unitario(10, 12, 19, false, d("0.50"), true)), "120.00");
    EXPECT_EQ(s(costo_unitario(10, 12, 19, true, 0, false)), "142.80");
    EXPECT_EQ(s(costo_unitario(10, 12, 19, true, d("0.50"), false)), "142.80");
    EXPECT_EQ(s(costo_unitario(10, 12, 19, true, d("0.50"), true)), "148.80");
    EXPECT_EQ(s(convierta_costo(100, 19, true)), "119.00");
    EXPECT_EQ(s(convierta_costo(119, 19, false)), "100.00");
    EXPECT_EQ(s(consumo_linea(d("0.50"), 2, 12)), "12.00");
    // 1,000,000,000.00 a base unit x 1,000,000 is past the range; a factor of 0.5 brings it back.
    Decimal consumo;
    EXPECT_NO_THROW(consumo = consumo_linea(d("1000000000"), 1000000, d("0.5")));
    EXPECT_EQ(s(consumo), "500000000000000.00");
}

TEST(PurchaseAmounts, RoundingToPowersOfTenHalvesToEven) {
    const struct {
        const char* x;
        int k;
        const char* r;
    } casos[] = {{"1190", 2, "1200.00"}, {"1150", 2, "1200.00"}, {"1250", 2, "1200.00"}, {"1350", 2, "1400.00"},
                 {"28.5", 0, "28.00"},   {"27.5", 0, "28.00"},   {"6.9", 0, "7.00"},     {"0.025", -2, "0.02"},
                 {"0.035", -2, "0.04"}};
    for (const auto& c : casos) EXPECT_EQ(s(R(d(c.x), c.k)), c.r) << c.x << " " << c.k;
}

// One line of base 1,000.00 with VAT 190.00, the withholding rates of the worked case.
struct FooterCase : ::testing::Test {
    Pie pie;
    SumasLineas sumas{Decimal(1190), Decimal(190), Decimal(0), Decimal(0), std::nullopt};
    Decimal subtotal;
    void SetUp() override {
        pie.rtfte_porc = d("2.5");
        pie.rtiva_porc = 15;
        pie.rtica_porc = d("6.9");
        pie.rtcree_porc = d("0.4");
    }
};

struct PurchaseFooter : FooterCase {
    ReglasPie reglas;
    ResultadoPie calcule() {
        ResultadoPie r = calcule_totales(pie, sumas, reglas, subtotal);
        subtotal = r.subtotal;
        return r;
    }
};

TEST_F(PurchaseFooter, WithholdingsAndNet) {
    ResultadoPie r = calcule();
    EXPECT_EQ(s(r.subtotal), "1000.00");
    EXPECT_EQ(s(pie.iva), "190.00");
    EXPECT_EQ(s(pie.total), "1190.00");
    EXPECT_EQ(s(pie.rtfte), "25.00");
    EXPECT_EQ(s(pie.rtiva), "28.00");   // 28.5, halves to even
    EXPECT_EQ(s(pie.rtica), "7.00");
    EXPECT_EQ(s(pie.rtcree), "4.00");
    ASSERT_TRUE(r.neto);
    EXPECT_EQ(s(*r.neto), "1126.00");

    // Without a footer discount every run assigns the discount amount, whose rule computes
    // the withholdings again: a typed amount is replaced at once.
    pie.rtfte = 30;
    calcule();
    EXPECT_EQ(s(pie.rtfte), "25.00");

    // A 10 % footer discount.
    pie.dto_porc = 10;
    pie.dto_monto = 0;
    r = calcule();
    EXPECT_EQ(s(pie.dto_monto), "100.00");
    EXPECT_EQ(s(pie.iva), "171.00");
    EXPECT_EQ(s(pie.total), "1071.00");
    EXPECT_EQ(s(pie.rtfte), "22.00");   // 22.5
    const Decimal neto = *r.neto;
    // With a discount of its own a typed amount stays, and the net falls by the difference.
    pie.rtfte = 30;
    r = calcule();
    EXPECT_EQ(s(pie.rtfte), "30.00");
    EXPECT_EQ(s(*r.neto), s(neto - 8));
    // Until the subtotal changes.
    sumas.total = Decimal(2380);
    sumas.iva = Decimal(380);
    calcule();
    EXPECT_EQ(s(pie.rtfte), "45.00");   // 2.5 % of 2,000.00 less its 10 % discount, worked out again
}

TEST_F(PurchaseFooter, SupplierBasesAndOversizedDiscount) {
    reglas.base_rtfte = 1500;
    reglas.base_rtica = 1500;
    ResultadoPie r = calcule();
    EXPECT_EQ(s(pie.rtfte), "0.00");
    EXPECT_EQ(s(pie.rtiva), "0.00");
    EXPECT_EQ(s(pie.rtica), "0.00");
    EXPECT_EQ(s(pie.rtcree), "4.00");
    EXPECT_EQ(s(*r.neto), "1186.00");

    pie.dto_monto = 1500;
    r = calcule();
    EXPECT_TRUE(r.descuento_excedido);
    EXPECT_EQ(s(pie.dto_monto), "0.00");
    EXPECT_EQ(s(pie.total), "1190.00");
}

TEST_F(PurchaseFooter, RoundingPowerAndEmptyInvoice) {
    reglas.k = 2;
    calcule();
    EXPECT_EQ(s(pie.total), "1200.00");

    // No lines: nothing to withhold, the net is the total.
    Pie vacio;
    const ResultadoPie r = calcule_totales(vacio, SumasLineas{}, ReglasPie{}, Decimal());
    ASSERT_TRUE(r.neto);
    EXPECT_EQ(s(*r.neto), "0.00");
    EXPECT_EQ(s(vacio.total), "0.00");
}

// The net follows every run, also one without a withholding base, so it never keeps what
// an earlier run left: a line typed with taxes included, whose consumption tax (5.00 a
// unit) counts before its quantity (still 0) does, then as the line ends, then with a
// quantity. Only the income-tax withholding of 2.5 %.
TEST_F(PurchaseFooter, TheNetIsTheTotalLessTheWithholdingsInEveryRun) {
    reglas.k = -2;   // cents
    pie.rtiva_porc = pie.rtica_porc = pie.rtcree_porc = 0;
    struct Paso {
        const char* titulo;
        SumasLineas sumas;
        const char* total;
        const char* neto;
    };
    const Paso pasos[] = {
        {"consumption before quantity", {Decimal(0), -d("0.80"), Decimal(5), Decimal(0), std::nullopt}, "0.80", "0.80"},
        {"the line as it ends", {Decimal(0), Decimal(0), Decimal(0), Decimal(0), std::nullopt}, "0.00", "0.00"},
        {"a quantity typed", {Decimal(119), Decimal(19), Decimal(0), Decimal(0), std::nullopt}, "119.00", "116.50"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.titulo);
        sumas = p.sumas;
        const ResultadoPie r = calcule();
        EXPECT_EQ(s(pie.total), p.total);
        ASSERT_TRUE(r.neto);
        EXPECT_EQ(s(*r.neto), p.neto);
        EXPECT_EQ(s(*r.neto), s(pie.total - pie.rtfte - pie.rtiva - pie.rtica - pie.rtcree));
    }
}

TEST_F(PurchaseFooter, FooterDiscountFromTheLinesAndLevy) {
    // Two lines of 10 x 50.00 less 10 %, VAT 0: the footer takes the lines' discounts and
    // the subtotal shows the value before them.
    sumas = SumasLineas{Decimal(900), Decimal(0), Decimal(0), Decimal(100), Decimal(3)};
    reglas.dto_pie_igual_items = true;
    const ResultadoPie r = calcule();
    EXPECT_EQ(s(r.subtotal), "1000.00");
    EXPECT_EQ(s(pie.dto_monto), "100.00");
    EXPECT_EQ(s(pie.fomento), "3.00");
    EXPECT_EQ(s(pie.total), "897.00");   // 900 less the levy
}

TEST_F(PurchaseFooter, SimplifiedRegimeWithholdsTheLinesVat) {
    reglas.simplificado = true;
    reglas.base_rtfte = 5000;   // above W: no income-tax withholding, the VAT one still
    calcule();
    EXPECT_EQ(s(pie.rtiva), "190.00");
    EXPECT_EQ(s(pie.rtfte), "0.00");
}

TEST(PurchaseAmounts, WithholdingPerArticle) {
    std::vector<LineaRetencion> lineas{{d("2.5"), 600, 0}, {d("2.5"), 500, 0}, {4, 300, 7}};
    EXPECT_TRUE(retencion_por_articulo(lineas, d("2.5"), 1000));
    EXPECT_EQ(s(lineas[0].rtfte), "15.00");
    EXPECT_EQ(s(lineas[1].rtfte), "12.50");
    EXPECT_EQ(s(lineas[2].rtfte), "7.00");   // another rate keeps what its group gave it
    EXPECT_FALSE(retencion_por_articulo(lineas, d("2.5"), 1200));
    EXPECT_EQ(s(lineas[0].rtfte), "0.00");
    EXPECT_EQ(s(lineas[1].rtfte), "0.00");

    // The footer takes R of their sum.
    Pie pie;
    pie.rtfte = 99;
    const SumasLineas sumas{Decimal(1100), Decimal(0), Decimal(0), Decimal(0), std::nullopt};
    calcule_totales(pie, sumas, ReglasPie{}, Decimal(), [](Decimal base) -> std::optional<Decimal> {
        EXPECT_EQ(s(base), "1100.00");
        return d("27.5");
    });
    EXPECT_EQ(s(pie.rtfte), "28.00");
    // A supplier without a rate leaves the amount alone.
    pie.rtfte = 99;
    calcule_totales(pie, sumas, ReglasPie{}, Decimal(1100), [](Decimal) { return std::optional<Decimal>(); });
    EXPECT_EQ(s(pie.rtfte), "0.00");   // assigned 0 with the discount amount in the run
}

TEST(PurchaseAmounts, PromptPaymentDiscount) {
    EXPECT_EQ(s(descuento_pronto_pago(1190, 190, 2)), "20.00");
    EXPECT_FALSE(pronto_pago_excedido(1000, 1190, 190));
    EXPECT_TRUE(pronto_pago_excedido(d("1000.01"), 1190, 190));
}

// A purchase order line generated from a suggestion: VAT on quantity x cost and added to
// the total whether prices include VAT or not; the simplified regime's VAT only above the
// supplier's base.
TEST(PurchaseAmounts, SuggestedOrderLineTable) {
    struct Caso {
        const char* nombre;
        const char *cantidad, *costo, *iva, *consumo;
        bool incluidos, simplificado, sobre_base;
        const char *prunit, *vat, *total;
    };
    const Caso casos[] = {
        {"VAT included", "2", "100", "19", "0", true, false, false, "119.00", "38.00", "238.00"},
        {"VAT apart", "2", "100", "19", "0", false, false, false, "100.00", "38.00", "238.00"},
        {"consumption added", "3", "10", "0", "1.50", false, false, false, "10.00", "0.00", "31.50"},
        // 25.025 + 4.7548 to the cent, not 25.03 + 4.75.
        {"quarter units", "2.5", "10.01", "19", "0", false, false, false, "10.01", "4.75", "29.78"},
        {"simplified within base", "2", "100", "19", "0", false, true, false, "100.00", "0.00", "200.00"},
        {"simplified above base", "2", "100", "19", "0", false, true, true, "100.00", "5.70", "205.70"},
    };
    for (const Caso& c : casos) {
        LineaSugerida l;
        l.cantidad = d(c.cantidad);
        l.costo = d(c.costo);
        l.iva_porc = d(c.iva);
        l.consumo = d(c.consumo);
        l.imptos_incluidos = c.incluidos;
        l.simplificado = c.simplificado;
        l.sobre_base = c.sobre_base;
        l.factor_simplificado = d("0.15");
        const MontosSugerida m = calcule_item_sugerido(l);
        EXPECT_EQ(s(m.prunit), c.prunit) << c.nombre;
        EXPECT_EQ(s(m.iva), c.vat) << c.nombre;
        EXPECT_EQ(s(m.total), c.total) << c.nombre;
    }
}

// The five purchase documents at a trading company's sizes, each line worked out by its own
// rule and the footer by its own: the VAT spread over the footer's discount and additional
// value is the lines' VAT x (goods - discount + additional) / goods, whose product of two
// amounts passes the range long before the VAT does. Without consumption tax the five
// footers agree. Figures worked apart in exact arithmetic.
TEST(PurchaseAmounts, DocumentsOfAThousandMillion) {
    struct L {
        const char *cantidad, *costo, *iva, *dto;
    };
    struct Caso {
        const char* nombre;
        std::vector<L> lineas;
        bool incluidos;
        const char *dto_porc, *adicional;
        int k;
        const char* dto_items;   // nullptr: the footer's own discount
        const char *subtotal, *dto_monto, *iva, *total;
    };
    const Caso casos[] = {
        {"1,000 x 1,200,000.00", {{"1000", "1200000", "19", "0"}}, false, "0", "0", 0, nullptr, "1200000000.00",
         "0.00", "228000000.00", "1428000000.00"},
        {"1,000 x 1,200,000.00 less 10 % plus 5,000,000.00", {{"1000", "1200000", "19", "0"}}, false, "10", "5000000",
         0, nullptr, "1200000000.00", "120000000.00", "206150000.00", "1291150000.00"},
        {"1,000 x 1,428,000.00 with VAT, less 10 % plus 5,000,000.00", {{"1000", "1428000", "19", "0"}}, true, "10", "5000000", 0, nullptr,
         "1200000000.00", "120000000.00", "206150000.00", "1291150000.00"},
        // (1,234,567.89 + 1,020,000,000.00 - 51,000,000.00) x 0.19 = 184,344,567.8991.
        {"12,000 boxes at 85,000.00 less 5 % plus 1,234,567.89", {{"12000", "85000", "19", "0"}}, false, "5",
         "1234567.89", 0, nullptr, "1020000000.00", "51000000.00", "184344568.00", "1154579136.00"},
        {"12,000 boxes at 101,150.00 with VAT, less 5 % plus 1,234,567.89", {{"12000", "101150", "19", "0"}}, true, "5", "1234567.89", 0, nullptr,
         "1020000000.00", "51000000.00", "184344568.00", "1154579136.00"},
        // 2,154,177,777.77 x 253,800,000.00 / 2,220,000,000.00 = 246,274,918.918...
        {"two rates, to the cent", {{"12000", "85000", "19", "0"}, {"1000", "1200000", "5", "0"}}, false, "3",
         "777777.77", -2, nullptr, "2220000000.00", "66600000.00", "246274918.92", "2400452696.69"},
        // (2,000,000.00 + 918,000,000.00) x 174,420,000.00 / 918,000,000.00; the subtotal shown
        // is the one before the lines' discounts.
        {"footer discount from the lines", {{"12000", "85000", "19", "10"}}, false, "0", "2000000", 0, "102000000",
         "1020000000.00", "102000000.00", "174800000.00", "1094800000.00"},
        // 40 million million: goods x VAT is 3 x 10^26 on the way; a line's VAT (amount x 19)
        // is what passes the range first, past 48 million million.
        {"forty million million", {{"1000000", "40000000", "19", "0"}}, false, "10", "0", 0, nullptr,
         "40000000000000.00", "4000000000000.00", "6840000000000.00", "42840000000000.00"},
    };
    enum class Documento { Factura, Orden, Devolucion, Remision, Cotizacion };
    const std::pair<Documento, const char*> documentos[] = {{Documento::Factura, "invoice"},
                                                            {Documento::Orden, "order"},
                                                            {Documento::Devolucion, "return"},
                                                            {Documento::Remision, "delivery"},
                                                            {Documento::Cotizacion, "quotation"}};
    for (const Caso& c : casos) {
        // The line and footer types of the documents share these members.
        auto linea = [&](auto l, const L& x) {
            l.cantidad = d(x.cantidad);
            l.costo = d(x.costo);
            l.iva_porc = d(x.iva);
            l.dto_porc = d(x.dto);
            l.imptos_incluidos = c.incluidos;
            return l;
        };
        auto pie = [&](auto p) {
            p.dto_porc = d(c.dto_porc);
            p.adicional = d(c.adicional);
            return p;
        };
        const bool items = c.dto_items != nullptr;
        for (const auto& [doc, titulo] : documentos) {
            SCOPED_TRACE(std::string(c.nombre) + ", " + titulo);
            const bool sin_retenciones = doc == Documento::Remision || doc == Documento::Cotizacion;
            try {
                SumasLineas sumas{Decimal(), Decimal(), Decimal(), std::nullopt, std::nullopt};
                for (const L& x : c.lineas) {
                    MontosLinea m;
                    if (sin_retenciones) m = calcule_item_remision(linea(LineaRemision{}, x));
                    else if (doc == Documento::Devolucion) m = calcule_item_devolucion(linea(Linea{}, x), true);
                    else m = calcule_item(linea(Linea{}, x));
                    *sumas.total += m.total;
                    *sumas.iva += m.iva;
                }
                if (items) sumas.dto_items = d(c.dto_items);
                Decimal subtotal, dto_monto, iva, total;
                if (sin_retenciones) {
                    PieRemision p = pie(PieRemision{});
                    subtotal = (doc == Documento::Remision ? calcule_totales_remision(p, sumas, c.k, items)
                                                           : calcule_totales_cotizacion(p, sumas, c.k, items))
                                   .subtotal;
                    dto_monto = p.dto_monto;
                    iva = p.iva;
                    total = p.total;
                } else {
                    Pie p = pie(Pie{});
                    ResultadoPie r;
                    if (doc == Documento::Devolucion) {
                        ReglasDevolucion reglas;
                        reglas.k = c.k;
                        reglas.dto_pie_igual_items = items;
                        r = calcule_totales_devolucion(p, sumas, reglas, Decimal());
                    } else {
                        ReglasPie reglas;
                        reglas.k = c.k;
                        reglas.dto_pie_igual_items = items;
                        reglas.cree_en_unidades = doc == Documento::Orden;
                        r = calcule_totales(p, sumas, reglas, Decimal());
                    }
                    subtotal = r.subtotal;
                    dto_monto = p.dto_monto;
                    iva = p.iva;
                    total = p.total;
                    EXPECT_EQ(s(r.neto.value_or(Decimal(-1))), c.total);   // no withholding rates
                }
                EXPECT_EQ(s(subtotal), c.subtotal);
                EXPECT_EQ(s(dto_monto), c.dto_monto);
                EXPECT_EQ(s(iva), c.iva);
                EXPECT_EQ(s(total), c.total);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------- supplier delivery

TEST(DeliveryAmounts, LineTable) {
    struct Caso {
        const char* nombre;
        const char *cantidad, *costo, *dto, *iva, *consumo;
        bool porcentaje, incluidos;
        const char *dto_unitario, *vat, *total;
    };
    const Caso casos[] = {
        {"included", "1", "119", "0", "19", "0", false, true, "0.00", "19.00", "119.00"},
        {"included converted off", "1", "100", "0", "19", "0", false, false, "0.00", "19.00", "119.00"},
        {"discount", "3", "10", "10", "19", "0", false, false, "1.00", "5.13", "32.13"},
        // 2 x 50.00 at 8 %: the consumption tax stays out of the total in the percentage mode.
        {"percentage mode", "2", "50", "0", "19", "8", true, false, "0.00", "19.00", "119.00"},
        {"per unit", "2", "50", "0", "19", "8", false, false, "0.00", "19.00", "127.00"},
        // VAT included: per unit the tax is taken out of the VAT base, a percentage is not.
        {"included per unit", "1", "127", "0", "19", "8", false, true, "0.00", "19.00", "127.00"},
        {"included percentage", "1", "119", "0", "19", "8", true, true, "0.00", "19.00", "119.00"},
    };
    for (const Caso& c : casos) {
        LineaRemision l;
        l.cantidad = d(c.cantidad);
        l.costo = d(c.costo);
        l.dto_porc = d(c.dto);
        l.iva_porc = d(c.iva);
        l.consumo = d(c.consumo);
        l.modo_porcentaje = c.porcentaje;
        l.imptos_incluidos = c.incluidos;
        const MontosLinea m = calcule_item_remision(l);
        EXPECT_EQ(s(m.dto_unitario), c.dto_unitario) << c.nombre;
        EXPECT_EQ(s(m.iva), c.vat) << c.nombre;
        EXPECT_EQ(s(m.total), c.total) << c.nombre;
    }
    EXPECT_EQ(s(consumo_linea_porcentaje(8, 2, 50)), "8.00");
    EXPECT_EQ(s(consumo_linea(4, 2, 1)), "8.00");
    // "Imptos incluídos" off: 119.00 back to 100.00; a box of 12 at 10.00, 142.80 with VAT.
    EXPECT_EQ(s(convierta_costo(119, 19, false)), "100.00");
    EXPECT_EQ(s(costo_unitario(10, 12, 19, false, 0, false)), "120.00");
    EXPECT_EQ(s(costo_unitario(10, 12, 19, true, 0, false)), "142.80");

    LineaRemision simple;
    simple.cantidad = 1;
    simple.costo = 100;
    simple.iva_porc = 19;
    simple.simplificado = true;
    simple.factor_simplificado = d("0.5");
    EXPECT_EQ(s(calcule_item_remision(simple).iva), "0.00");   // at or below the base
    simple.sobre_base = true;
    EXPECT_EQ(s(calcule_item_remision(simple).iva), "9.50");
}

TEST(DeliveryAmounts, Footer) {
    // Two lines of 10 x 50.00 less 10 %, VAT 0, footer discount equal to the lines' discounts.
    {
        PieRemision pie;
        SumasLineas sumas{d("900"), d("0"), d("0"), d("100"), std::nullopt};
        const ResultadoPieRemision r = calcule_totales_remision(pie, sumas, -2, true);
        EXPECT_EQ(s(r.subtotal), "1000.00");
        EXPECT_EQ(s(pie.dto_monto), "100.00");
        EXPECT_EQ(s(pie.total), "900.00");
    }
    // 5 % of 200.00 (with a consumption tax of 20.00: the discount is on the whole subtotal).
    PieRemision pie;
    pie.dto_porc = 5;
    SumasLineas sumas{d("238"), d("38"), d("20"), std::nullopt, std::nullopt};
    ResultadoPieRemision r = calcule_totales_remision(pie, sumas, -2, false);
    EXPECT_EQ(s(r.subtotal), "200.00");
    EXPECT_EQ(s(pie.dto_monto), "10.00");
    EXPECT_FALSE(r.descuento_excedido);
    EXPECT_EQ(s(pie.iva), "35.89");   // 38 x (180 - 10) / 180
    EXPECT_EQ(s(pie.total), "225.89");
    pie.dto_monto = 300;   // typed: no longer the one worked out
    pie.dto_derivado = false;
    r = calcule_totales_remision(pie, sumas, -2, false);
    EXPECT_TRUE(r.descuento_excedido);
    EXPECT_EQ(s(pie.dto_monto), "0.00");
    r = calcule_totales_remision(pie, sumas, -2, false);
    EXPECT_FALSE(r.descuento_excedido);
    EXPECT_EQ(s(pie.dto_monto), "10.00");

    // Power 2 on the total, halves to the even hundred; extra and additional values count.
    struct Caso { const char *lineas, *total; };
    for (const Caso& c : {Caso{"1249", "1200.00"}, Caso{"1250", "1200.00"}, Caso{"1350", "1400.00"}}) {
        PieRemision p;
        calcule_totales_remision(p, SumasLineas{d(c.lineas), d("0"), d("0"), std::nullopt, std::nullopt}, 2, false);
        EXPECT_EQ(s(p.total), c.total) << c.lineas;
    }
    PieRemision p;
    p.adicional = 10;
    p.extra = 5;
    calcule_totales_remision(p, SumasLineas{d("119"), d("19"), std::nullopt, std::nullopt, std::nullopt}, -2, false);
    EXPECT_EQ(s(p.iva), "20.90");   // 19 x (100 + 10) / 100
    EXPECT_EQ(s(p.total), "135.90");
    // No lines: the VAT typed stays.
    PieRemision vacio;
    vacio.iva = 7;
    calcule_totales_remision(vacio, SumasLineas{}, -2, false);
    EXPECT_EQ(s(vacio.iva), "7.00");
    EXPECT_EQ(s(vacio.total), "7.00");
}

// ---------------------------------------------------------------- purchase return

namespace {

TEST(ReturnAmounts, LineLevyAndSimplifiedVat) {
    // 2 x 119.00 at 19 % with a 1 % levy, taxes included: 238 x 1 / 119 = 2.00.
    Linea l;
    l.cantidad = 2;
    l.costo = d("119");
    l.iva_porc = 19;
    l.fomento_porc = Decimal(1);
    l.imptos_incluidos = true;
    EXPECT_EQ(s(calcule_item_devolucion(l, true).fomento), "2.00");

    // Simplified regime, s = 0.15: not included, the VAT follows the invoice line'simp.
    Linea simp;
    simp.cantidad = 1;
    simp.costo = 100;
    simp.iva_porc = 19;
    simp.simplificado = true;
    simp.factor_simplificado = d("0.15");
    EXPECT_EQ(s(calcule_item_devolucion(simp, false).iva), "0.00");
    EXPECT_EQ(s(calcule_item_devolucion(simp, false).total), "100.00");
    EXPECT_EQ(s(calcule_item_devolucion(simp, true).iva), "2.85");
    // Included: always the withheld part.
    simp.imptos_incluidos = true;
    simp.costo = d("119");
    EXPECT_EQ(s(calcule_item_devolucion(simp, false).iva), "2.85");
}

struct ReturnFooter : FooterCase {
    ReglasDevolucion reglas;
    ResultadoPie calcule() {
        ResultadoPie r = calcule_totales_devolucion(pie, sumas, reglas, subtotal);
        subtotal = r.subtotal;
        return r;
    }
};

TEST_F(ReturnFooter, WithholdingsFollowTheLinkedInvoice) {
    struct Caso {
        const char* nombre;
        std::optional<FacturaDevolucion> factura;
        const char *rtfte, *rtiva, *rtica, *rtcree, *neto;
    };
    const Caso casos[] = {
        {"no invoice", std::nullopt, "25.00", "28.00", "7.00", "4.00", "1126.00"},
        {"invoice withholding both", FacturaDevolucion{true, Decimal(10), Decimal(1)}, "25.00", "28.00", "7.00",
         "4.00", "1126.00"},
        {"invoice without income tax", FacturaDevolucion{true, Decimal(0), Decimal(1)}, "0.00", "0.00", "0.00",
         "4.00", "1186.00"},
        {"invoice without CREE", FacturaDevolucion{true, Decimal(10), Decimal(0)}, "25.00", "28.00", "7.00",
         "0.00", "1130.00"},
        {"invoice not found", FacturaDevolucion{false, Decimal(0), Decimal(0)}, "0.00", "0.00", "0.00", "4.00",
         "1186.00"},
    };
    for (const Caso& c : casos) {
        pie = Pie{};
        SetUp();
        subtotal = Decimal();
        reglas.factura = c.factura;
        const ResultadoPie r = calcule();
        EXPECT_EQ(s(pie.total), "1190.00") << c.nombre;
        EXPECT_EQ(s(pie.rtfte), c.rtfte) << c.nombre;
        EXPECT_EQ(s(pie.rtiva), c.rtiva) << c.nombre;
        EXPECT_EQ(s(pie.rtica), c.rtica) << c.nombre;
        EXPECT_EQ(s(pie.rtcree), c.rtcree) << c.nombre;
        ASSERT_TRUE(r.neto) << c.nombre;
        EXPECT_EQ(s(*r.neto), c.neto) << c.nombre;
    }
}

TEST_F(ReturnFooter, ComputedWithholdingsReplaceTypedOnes) {
    // A footer discount of its own keeps the discount rule from clearing them; the next
    // computation replaces a typed amount all the same.
    pie.dto_porc = 10;
    calcule();
    EXPECT_EQ(s(pie.dto_monto), "100.00");
    pie.rtfte = 30;
    pie.rtica = 99;
    calcule();
    EXPECT_EQ(s(pie.rtfte), "22.00");   // 22.5 to even
    EXPECT_EQ(s(pie.rtica), "6.00");    // 6.21
    // Simplified: the VAT withholding is the whole VAT.
    reglas.simplificado = true;
    calcule();
    EXPECT_EQ(s(pie.rtiva), s(pie.iva));
    // Per article: the answer replaces the per-supplier rate.
    const ResultadoPie r = calcule_totales_devolucion(pie, sumas, reglas, subtotal,
                                                      [](Decimal base) { return base / Decimal(100); });
    EXPECT_EQ(s(pie.rtfte), "9.00");   // 9.00 of the base 900.00
    EXPECT_EQ(s(*r.neto), s(pie.total - pie.rtfte - pie.rtiva - pie.rtica - pie.rtcree));
}

TEST_F(ReturnFooter, CreeToUnitsAndTotalsRounded) {
    // CREE 0.4 % of 1,234,567.00 is 4,938 whatever the rounding power.
    sumas = SumasLineas{d("1234567"), Decimal(0), Decimal(0), Decimal(0), std::nullopt};
    reglas.k = -2;
    calcule();
    EXPECT_EQ(s(pie.rtcree), "4938.00");
    EXPECT_EQ(s(pie.total), "1234567.00");

    reglas.k = 2;
    for (const char* total : {"1234550", "1234650"}) {
        sumas = SumasLineas{d(total), Decimal(0), Decimal(0), Decimal(0), std::nullopt};
        pie.dto_monto = 0;
        calcule();
        EXPECT_EQ(s(pie.total), "1234600.00") << total;
    }
}

TEST_F(ReturnFooter, OversizedDiscountLevyAndEmptyReturn) {
    pie.dto_monto = 1500;
    ResultadoPie r = calcule();
    EXPECT_TRUE(r.descuento_excedido);
    EXPECT_EQ(s(pie.dto_monto), "0.00");

    // The levy comes off the total.
    sumas.fomento = Decimal(3);
    calcule();
    EXPECT_EQ(s(pie.fomento), "3.00");
    EXPECT_EQ(s(pie.total), "1187.00");

    // No lines: VAT 0 and the net 0.
    Pie vacio;
    vacio.iva = 50;
    r = calcule_totales_devolucion(vacio, SumasLineas{}, ReglasDevolucion{}, Decimal(7));
    EXPECT_EQ(s(vacio.iva), "0.00");
    ASSERT_TRUE(r.neto);
    EXPECT_EQ(s(*r.neto), "0.00");
}

TEST(QuotationAmounts, LineTaxesIncludedAndConsumption) {
    // "Imptos incluídos" on: 100 at 19 % becomes 119 with VAT 19; off again, 100.
    const Decimal con = convierta_costo(d("100"), d("19"), true);
    EXPECT_EQ(s(con), "119.00");
    LineaRemision l;
    l.cantidad = d("1");
    l.costo = con;
    l.iva_porc = d("19");
    l.imptos_incluidos = true;
    EXPECT_EQ(s(calcule_item_remision(l).iva), "19.00");
    EXPECT_EQ(s(convierta_costo(con, d("19"), false)), "100.00");
    // 50 per base unit, factor 12, quantity 2; under the levy setting 5 % of 2 x 100.
    EXPECT_EQ(s(consumo_linea(d("50"), d("2"), d("12"))), "1200.00");
    EXPECT_EQ(s(consumo_linea_porcentaje(d("5"), d("2"), d("100"))), "10.00");
}

TEST(QuotationAmounts, Footer) {
    // Power 3, halves to the even thousand.
    struct Caso { const char *lineas, *mercancia; };
    for (const Caso& c : {Caso{"12500", "12000.00"}, Caso{"13500", "14000.00"}}) {
        PieRemision p;
        const ResultadoPieRemision r =
            calcule_totales_cotizacion(p, SumasLineas{d(c.lineas), d("0"), d("0"), std::nullopt, std::nullopt}, 3, false);
        EXPECT_EQ(s(r.subtotal), c.mercancia) << c.lineas;
    }
    // Two lines of 10 x 50.00 less 10 %, VAT 0, footer discount equal to the lines' discounts.
    {
        PieRemision pie;
        const ResultadoPieRemision r =
            calcule_totales_cotizacion(pie, SumasLineas{d("900"), d("0"), d("0"), d("100"), std::nullopt}, -2, true);
        EXPECT_EQ(s(r.subtotal), "1000.00");
        EXPECT_EQ(s(pie.dto_monto), "100.00");
        EXPECT_EQ(s(pie.total), "900.00");
    }
    // 5 % of the merchandise without its consumption tax: 200.00 - 20.00.
    PieRemision pie;
    pie.dto_porc = 5;
    const SumasLineas sumas{d("238"), d("38"), d("20"), std::nullopt, std::nullopt};
    ResultadoPieRemision r = calcule_totales_cotizacion(pie, sumas, -2, false);
    EXPECT_EQ(s(r.subtotal), "200.00");
    EXPECT_EQ(s(pie.dto_monto), "9.00");
    EXPECT_EQ(s(pie.iva), "36.10");   // 38 x (180 - 9) / 180
    EXPECT_EQ(s(pie.total), "227.10");
    // Above the goods: refused and 0.
    pie.dto_monto = 300;   // typed: no longer the one worked out
    pie.dto_derivado = false;
    r = calcule_totales_cotizacion(pie, sumas, -2, false);
    EXPECT_TRUE(r.descuento_excedido);
    EXPECT_EQ(s(pie.dto_monto), "0.00");
    // The consultation sums no consumption tax: the discount is on the whole goods.
    PieRemision consulta;
    consulta.dto_porc = 5;
    calcule_totales_cotizacion(consulta, SumasLineas{d("238"), d("38"), std::nullopt, std::nullopt, std::nullopt}, -2,
                               false);
    EXPECT_EQ(s(consulta.dto_monto), "10.00");
    // Goods that are all consumption tax carry no VAT, with or without the lines' discounts.
    for (bool items : {false, true}) {
        PieRemision todo;
        calcule_totales_cotizacion(todo, SumasLineas{d("119"), d("19"), d("100"), std::nullopt, std::nullopt}, -2,
                                   items);
        EXPECT_EQ(s(todo.iva), "0.00") << items;
        EXPECT_EQ(s(todo.total), "100.00") << items;
    }
}

} // namespace
