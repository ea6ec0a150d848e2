// Figures the purchasing database works out, held against exact arithmetic worked apart
// (support/exact_arith.h): the net of an invoice line stored without a total and the cost
// of one base unit of a purchase line, on half cents and half ten-thousandths, at the
// users' sizes and beyond. On a copy of the test company database.

#include "purchase_fixture.h"
#include "support/exact_arith.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>
#include <random>

using testsupport::TestDb;
using namespace compras;

namespace {

struct ExactFiguresTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    void SetUp() override { prepare(*db); }
};

// A value scaled by 10^places as text ("-12.3400" for -123400 at 4).
QString texto(int64_t raw, int places);
std::string s(int64_t raw, int places) { return texto(raw, places).toStdString(); }
QString texto(int64_t raw, int places) {
    const bool negativo = raw < 0;
    const QString d = QString::number(exact::magnitude(raw)).rightJustified(places + 1, u'0');
    return (negativo ? QStringLiteral("-") : QString()) + d.left(d.size() - places) +
           (places ? QStringLiteral(".") + d.right(places) : QString());
}

// An invoice line stored without a total is worth its quantity (eight decimals) times its
// unit cost less its discount, to the cent, halves away from zero: half cents at
// 500,000.00 and 5,000,000,000.00, and any cent at 10^12.
TEST_F(ExactFiguresTest, AnInvoiceLineWithoutTotalIsWorthItsQuantityTimesItsCostToTheCent) {
    struct Caso {
        int64_t cant;    // 10^-8
        int64_t costo;   // cents, less the discount
    };
    std::vector<Caso> lineas;
    std::mt19937_64 rng(20261218);
    // Half cents: a half unit times an odd number of cents.
    for (const int64_t tamano : {int64_t(50000000), int64_t(500000000000)})   // 500,000.00, 5,000,000,000.00
        for (int i = 0; i < 40; ++i) {
            const int64_t medios = int64_t(rng() % 2000) * 2 + 1;   // units and a half
            const int64_t costo = (tamano * 2 / medios) | 1;
            lineas.push_back({medios * 50000000, costo});
        }
    // Any quantity of eight decimals at about 10^12.
    for (int i = 0; i < 80; ++i) {
        const int64_t cant = int64_t(rng() % 999999999999) + 1;   // up to 9,999.99999999
        lineas.push_back({cant, int64_t(rng() % 100000000000000) / (cant / 100000000 + 1) + 1});
    }

    const int id = nuevo_id(*db, 21);
    inserte(*db, Cabecera{21, id, QStringLiteral("000001"), 0, QStringLiteral("0000"), QStringLiteral("01"),
                          QStringLiteral("800"), QDate(2026, 2, 10)});
    int item = 0;
    for (const Caso& l : lineas) {
        const int fila = inserte(*db, Linea{21, id, ++item});
        // The quantity's eight decimals written whole (a parameter of the client carries four).
        db->exec("update facturas_compras_detalle set fcde_cant = cast(? as bigint) * 0.00000001, fcde_prunit = ?, "
                 "fcde_dtomonto = 0, fcde_total = 0 where fcde_id = ?",
                 {l.cant, texto(l.costo, 2), fila});
    }
    fb::Statement st(*db, QStringLiteral("select neto from lineas_doc_compra(21, ?)"));
    st.bind(0, id);
    st.execute();
    for (const Caso& l : lineas) {
        ASSERT_TRUE(st.next());
        // (cant x 10^8 raw) x (cost x 10^4 raw) / (10^4 x 10^8 raw): cant x cost.
        const auto exacto = exact::mulDiv(l.cant, l.costo * 100, 100000000, 2, false);
        ASSERT_TRUE(exacto);
        EXPECT_EQ(st.value(0).toDecimal().raw(), *exacto) << s(l.cant, 8) << " x " << s(l.costo, 2);
    }
    EXPECT_FALSE(st.next());
}

// The cost of one base unit of a purchase line (COSTO_LINEA_COMPRA): the price less its
// discount; with taxes included, less one unit's share of the line's consumption tax
// (the whole of it on a line without quantity) and then the VAT; over the factor. Worked
// here step by step as the definition reads, exactly, and rounded once to four decimals.
struct Costo {
    int64_t prunit;    // cents
    int64_t dto;       // hundredths of a percent
    int64_t iva;       // hundredths of a percent
    int64_t consumo;   // cents
    int64_t factor;    // 10^-8
    bool incluidos;
    int64_t cant;      // 10^-4
};

std::optional<int64_t> costo_exacto(const Costo& c) {
    using exact::fraction;
    exact::Fraction neto = fraction(c.prunit, 2) * fraction(10000 - c.dto, 2) / fraction(100, 0);
    if (c.incluidos) {
        const exact::Fraction unidad = c.cant ? fraction(c.consumo, 2) / fraction(c.cant, 4) : fraction(c.consumo, 2);
        neto = (neto - unidad) * fraction(100, 0) / fraction(10000 + c.iva, 2);
    }
    return exact::rounded(neto / (c.factor ? fraction(c.factor, 8) : fraction(1, 0)), 4);
}

TEST_F(ExactFiguresTest, TheCostOfABaseUnitIsExactToTheTenThousandth) {
    std::vector<Costo> casos = {
        // 4,487,809,156.63 with its 19 % VAT inside: 3,771,268,198.8487.
        {448780915663, 0, 1900, 0, 100000000, true, 10000},
        // The same less 2.5 %, a box of 12, 1,000 boxes carrying 123,456.78 of consumption.
        {448780915663, 250, 1900, 12345678, 1200000000, true, 10000000},
        // Half ten-thousandths: 1.00 over 32; 0.03 over 16 less 50 %.
        {100, 0, 0, 0, 3200000000, false, 0},
        {3, 5000, 0, 0, 1600000000, false, 0},
        // A factor of eight decimals and a price near the top of the column.
        {98765432199, 0, 1900, 0, 12345678, true, 10000},
        {999999999999999, 1000, 0, 0, 100000000, false, 0},
        // Consumption carried whole on a line without quantity; a quantity of four decimals.
        {5000000000, 0, 1900, 1234567, 100000000, true, 0},
        {5000000000, 0, 500, 1234567, 600000000, true, 12345},
    };
    // Draws over the users' sizes: prices up to 5,000,000,000.00, the usual discounts and
    // rates, boxes and fractional factors, quantities with decimals, consumption or not.
    std::mt19937_64 rng(20261219);
    const int64_t dtos[] = {0, 250, 1000, 3333}, ivas[] = {0, 500, 1900},
                  factores[] = {100000000, 1200000000, 2400000000, 50000000, 12345678, 333333333};
    for (int i = 0; i < 300; ++i) {
        Costo c;
        c.prunit = int64_t(rng() % 500000000000) + 1;
        c.dto = dtos[rng() % 4];
        c.iva = ivas[rng() % 3];
        c.factor = factores[rng() % 6];
        c.incluidos = rng() % 2;
        c.cant = rng() % 4 ? int64_t(rng() % 100000000000) + 1 : 0;
        c.consumo = rng() % 2 ? int64_t(rng() % (c.prunit + 1)) : 0;
        casos.push_back(c);
    }
    // The factor's eight decimals passed whole (a parameter of the client carries four).
    fb::Statement st(*db, QStringLiteral("select costo from costo_linea_compra(?, ?, ?, ?, cast(? as bigint) * 0.00000001, ?, ?)"));
    fb::Transaction tr(*db);
    for (const Costo& c : casos) {
        const std::optional<int64_t> exacto = costo_exacto(c);
        ASSERT_TRUE(exacto);
        if (*exacto > 99999999999 * 10000 || *exacto < -99999999999 * 10000) continue;   // past NUMERIC(15,4)
        st.bind(0, texto(c.prunit, 2));
        st.bind(1, texto(c.dto, 2));
        st.bind(2, texto(c.iva, 2));
        st.bind(3, texto(c.consumo, 2));
        st.bind(4, c.factor);
        st.bind(5, QString::fromLatin1(c.incluidos ? "S" : "N"));
        st.bind(6, texto(c.cant, 4));
        st.execute(tr);
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.value(0).toDecimal().raw(), *exacto)
            << s(c.prunit, 2) << " dto " << s(c.dto, 2) << " iva " << s(c.iva, 2) << " consumo " << s(c.consumo, 2)
            << " factor " << s(c.factor, 8) << " incluidos " << c.incluidos << " cant " << s(c.cant, 4);
        st.close();
    }
}

} // namespace
