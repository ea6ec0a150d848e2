// The whole-list price procedures on a copy of the test company database: a list's prices
// from another's by a formula over article ranges, the recalculation of the automatic
// lists and the copy of a list with its prices.

#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

namespace {

struct PriceListProceduresTest : ::testing::Test {
    TestDb copia;
    // Declared after copia because it attaches to it. Members are destroyed in reverse order, so
    // the connection goes before the copy does.
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override {
        sql("insert into familia_inventario (fain_cod, fain_nom) values ('P1', 'Uno')");
        sql("insert into familia_inventario (fain_cod, fain_nom) values ('P2', 'Dos')");
        // PA and PB fall in family P1 and PC in P2, so a range over families can be told from one
        // over articles. List 61 gets a price of 1000 for each of them and list 62 starts without
        // prices.
        for (const char* a : {"PA", "PB", "PC"})
            sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_precio, fain_cod) "
                "values (?, 'Prueba', 'UND', 1, 1000, ?)",
                {QString::fromLatin1(a), QString::fromLatin1(a[1] == 'C' ? "P2" : "P1")});
        sql("insert into lista_precios (lipr_cod, lipr_nom, sucu_id) values (61, 'Base', 0)");
        sql("insert into lista_precios (lipr_cod, lipr_nom, sucu_id) values (62, 'Calculada', 0)");
        // A prar_cantmin of 3 differs from the column default, which lets the later tests see
        // whether a procedure carries this column over.
        for (const char* a : {"PA", "PB", "PC"})
            sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_cantmin) values (61, ?, 1000, 3)",
                {QString::fromLatin1(a)});
    }
    void sql(const char* t, const std::vector<fb::Value>& p = {}) { db->exec(QString::fromUtf8(t), p); }
    // Calculates list 62 from list 61. The default bounds, from empty to zz, leave the article and
    // family ranges open, and the four remaining pairs are fixed that way in the call.
    void formula(const char* oper, const char* valor, int dec, const char* iva, const char* codini = "",
                 const char* codfin = "zz", const char* famini = "", const char* famfin = "zz") {
        auto s = [](const char* t) { return QString::fromLatin1(t); };
        // The operand goes in as a Decimal, so 1.235 is passed without binary rounding, on which
        // the ties tested below depend. The text in valor must be one that parse accepts, as its
        // result is dereferenced directly.
        sql("execute procedure formula_precios(61, 62, ?, ?, ?, ?, ?, ?, ?, ?, '', 'zz', '', 'zz', '', 'zz', '', 'zz')",
            {s(oper), *Decimal::parse(s(valor)), dec, s(iva), s(codini), s(codfin), s(famini), s(famfin)});
    }
    // Reading only codes that start with P keeps other articles of the copied database out of the
    // result when a formula runs over open ranges. Going through Decimal drops trailing zeros, so
    // the texts read 1309 and not 1309.00.
    QString precios(int lista) {
        QStringList out;
        fb::Statement st(*db, QStringLiteral("select arti_cod, prar_fijo from precios_articulo "
                                             "where lipr_cod = ? and arti_cod starting with 'P' order by arti_cod"));
        st.bind(0, lista);
        st.execute();
        while (st.next()) out << st.value(0).toString() + u'=' + Decimal::parse(st.value(1).toString())->toString();
        return out.join(u' ');
    }
};

TEST_F(PriceListProceduresTest, FormulaCombinesOperationVatAndRounding) {
    struct Caso {
        const char* oper;
        const char* valor;
        int dec;
        const char* iva;
        const char* precio;
    };
    // VAT follows the operation and rounding comes last: 1000 * 1.1 = 1100, with 19 % 1309, to
    // hundreds 1300. Exact halves go to the even digit: 1000.125 gives 1000.12, 999.865 gives
    // 999.86, 1235 to tens gives 1240, 2500 to thousands gives 2000 and 3500 gives 4000.
    for (const Caso& c : {Caso{"*", "1.1", 0, "SI", "1309"}, Caso{"*", "1.1", -2, "SI", "1300"},
                          Caso{"*", "1.1", 0, "NO", "1100"}, Caso{"+", "0.125", 2, "NO", "1000.12"},
                          Caso{"-", "0.135", 2, "NO", "999.86"}, Caso{"/", "3", 2, "NO", "333.33"},
                          Caso{"*", "1.25", -1, "NO", "1250"}, Caso{"*", "1.235", -1, "NO", "1240"},
                          Caso{"*", "2.5", -3, "NO", "2000"}, Caso{"*", "3.5", -3, "NO", "4000"}}) {
        // The range PA to PA touches a single row, which each case overwrites, so list 62 holds
        // one price throughout.
        formula(c.oper, c.valor, c.dec, c.iva, "PA", "PA");
        EXPECT_EQ(precios(62), QStringLiteral("PA=") + QString::fromLatin1(c.precio))
            << c.oper << c.valor << " d" << c.dec << " " << c.iva;
    }
}

TEST_F(PriceListProceduresTest, FormulaRangesAndNewRowsTakeDefaults) {
    // an empty upper bound is the lower bound alone, for the family as for the article
    formula("*", "2", 0, "NO", "", "zz", "P2", "");
    EXPECT_EQ(precios(62), QStringLiteral("PC=2000"));
    // PC keeps the 2000 of the previous run: rows outside the range are neither changed nor
    // removed.
    formula("*", "3", 0, "NO", "PB", "");
    EXPECT_EQ(precios(62), QStringLiteral("PB=3000 PC=2000"));
    // a new row takes the column defaults, not the origin's other columns
    EXPECT_EQ(*Decimal::parse(db->scalar(QStringLiteral("select prar_cantmin from precios_articulo "
                                                         "where lipr_cod = 62 and arti_cod = 'PB'")).toString()),
              Decimal());
    // everything, an existing row updated in place
    formula("+", "1", 0, "NO");
    // 1001 in all three rows shows that the formula starts from list 61 again; built on the former
    // prices of list 62, PB would be 3001 and PC 2001.
    EXPECT_EQ(precios(62), QStringLiteral("PA=1001 PB=1001 PC=1001"));
    // division by zero is refused and changes nothing
    EXPECT_ANY_THROW(formula("/", "0", 0, "NO"));
    EXPECT_EQ(precios(62), QStringLiteral("PA=1001 PB=1001 PC=1001"));
}

TEST_F(PriceListProceduresTest, RecalculationTouchesOnlyAutomaticRowsOfAutomaticLists) {
    sql("update lista_precios set lipr_auto = 'S' where lipr_cod = 61");
    sql("update precios_articulo set prar_auto = 'S', prar_margen = 20, prar_util = 10 "
        "where lipr_cod = 61 and arti_cod in ('PA', 'PB')");
    // PB keeps its percentages and loses just the automatic mark, so its unchanged price can't be
    // put down to missing data. The row added next to list 62 tests the mark of the list in the
    // same way.
    sql("update precios_articulo set prar_auto = 'N' where lipr_cod = 61 and arti_cod = 'PB'");
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_auto, prar_margen) values (62, 'PA', 5, 'S', 20)");
    // The margin is a share of the selling price: 1000 / (1 - 0.20) = 1250, not 1200.
    sql("execute procedure cambio_precios(?)", {QDate::currentDate()});
    // margin 20 over 1000: 1250; list 62 is not automatic, PB's row is not
    EXPECT_EQ(precios(61), QStringLiteral("PA=1250 PB=1000 PC=1000"));
    EXPECT_EQ(precios(62), QStringLiteral("PA=5"));
    sql("update configuracion set conf_valor = 'UTILIDAD' where conf_modulo = 'FACTURACION' "
        "and conf_categoria = 'ARTICULOS' and conf_propiedad = 'SUGERIR PRECIOS CON PORCENTAJE DE MARGEN O UTILIDAD'");
    sql("execute procedure cambio_precios(?)", {QDate::currentDate()});
    // With this setting prar_util counts instead, added on top: 1000 * 1.10 = 1100. The base is
    // still 1000 and not the 1250 left by the first run, so repeated recalculations don't pile up.
    EXPECT_EQ(precios(61), QStringLiteral("PA=1100 PB=1000 PC=1000"));
}

TEST_F(PriceListProceduresTest, CopyCarriesThePricesAndRefusesAnExistingCode) {
    sql("update lista_precios set lipr_predet = 'S', lipr_comi = 4 where lipr_cod = 61");
    sql("execute procedure copia_lista_precios(61, 70)");
    EXPECT_EQ(precios(70), QStringLiteral("PA=1000 PB=1000 PC=1000"));
    // The name and the 4 of lipr_comi are copied, while lipr_predet turns from S into N. The cast
    // to integer keeps the column's decimals out of the text.
    EXPECT_EQ(db->scalar(QStringLiteral("select lipr_nom || '|' || lipr_predet || '|' || cast(lipr_comi as integer) "
                                        "from lista_precios where lipr_cod = 70")).toString(),
              QStringLiteral("Base|N|4"));
    // The 3 comes from list 61, unlike in formula_precios, whose new rows take the column default.
    EXPECT_EQ(db->scalar(QStringLiteral("select prar_cantmin from precios_articulo where lipr_cod = 70 and arti_cod = 'PA'"))
                  .toString().toDouble(), 3.0);
    // an existing destination: refused, its prices untouched and nothing added
    EXPECT_ANY_THROW(sql("execute procedure copia_lista_precios(61, 62)"));
    // List 62 exists but has no prices in this test, so even one row left behind by the refused
    // copy would show here.
    EXPECT_EQ(precios(62), QString());
    EXPECT_EQ(db->scalar(QStringLiteral("select lipr_nom from lista_precios where lipr_cod = 62")).toString(),
              QStringLiteral("Calculada"));
}

}  // namespace
