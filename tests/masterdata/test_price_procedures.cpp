// The price procedures on a copy of the test company database: the suggested price for a
// percentage, the review of an article's prices against its last cost, the prices per
// unit, the suppliers of an article and the sales looks' placeholders.

#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

namespace {

// Calls the price procedures straight from SQL and compares their rows as text. Each test gets its
// own copy of the database, in which SetUp adds article PX at 1000 and two lists, 51 with VAT
// included and 52 without. The tests then add costs, prices or units and read the result through
// sugiera() or filas(). The copy is declared before the connection, so the connection closes
// first.
struct PriceProceduresTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override {
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_precio) "
            "values ('PX', 'Pintura', 'UND', 1, 1000)");
        sql("insert into lista_precios (lipr_cod, lipr_nom, lipr_modif, sucu_id) values (51, 'Con IVA', 'S', 0)");
        sql("insert into lista_precios (lipr_cod, lipr_nom, lipr_modif, sucu_id) values (52, 'Sin IVA', 'N', 3)");
    }
    void sql(const char* t, const std::vector<fb::Value>& p = {}) { db->exec(QString::fromUtf8(t), p); }
    // Returns the price as text; the caller parses it to Decimal, so the comparison is by number
    // and not by how many decimals are printed.
    QString sugiera(int lista, const char* porc, const char* tipo, int redondeo) {
        return db->scalar(QStringLiteral("select precio from sugiere_precio('PX', ?, ?, ?, ?, ?)"),
                          {lista, QDate::currentDate(), *Decimal::parse(QString::fromLatin1(porc)),
                           QString::fromLatin1(tipo), redondeo})
            .toString();
    }
    QStringList filas(const char* q) { return filas(QString::fromUtf8(q)); }
    // One text per row with the columns joined by "|", in the order of the select, so an expected
    // row can be written as a single string.
    QStringList filas(const QString& q) {
        QStringList out;
        fb::Statement st(*db, q);
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < int(st.columns().size()); ++i) f << st.value(i).toString();
            out << f.join(u'|');
        }
        return out;
    }
};

TEST_F(PriceProceduresTest, SuggestedPriceByKindListAndRounding) {
    struct Caso {
        const char* base;
        int lista;
        const char* porc;
        const char* tipo;
        int redondeo;
        const char* precio;
    };
    // Kind U adds the percentage, 1000 x 1.2 = 1200; kind M divides by what is left, 1000 / 0.8 =
    // 1250, and gives 0 from 100 % on, where the divisor would be zero or negative. List 51 adds
    // 19 % VAT. Rounding 2 goes to hundreds and -1 to one decimal. List 99 is not created here and
    // is treated as one without VAT.
    for (const Caso& c : {Caso{"1000", 52, "20", "U", 0, "1200"}, Caso{"1000", 52, "20", "M", 0, "1250"},
                          Caso{"1000", 52, "100", "M", 0, "0"}, Caso{"1000", 52, "150", "M", 0, "0"},
                          Caso{"1000", 51, "0", "U", 0, "1190"}, Caso{"1025", 52, "0", "U", 5, "1000"},
                          Caso{"1075", 52, "0", "U", 5, "1100"}, Caso{"12345.67", 52, "0", "U", 2, "12300"},
                          Caso{"12345.67", 52, "0", "U", -1, "12345.7"}, Caso{"1000", 99, "10", "U", 0, "1100"}}) {
        sql("update articulo set arti_precio = ? where arti_cod = 'PX'", {*Decimal::parse(QString::fromLatin1(c.base))});
        EXPECT_EQ(Decimal::parse(sugiera(c.lista, c.porc, c.tipo, c.redondeo)), Decimal::parse(QString::fromLatin1(c.precio)))
            << c.base << " " << c.lista << " " << c.porc << c.tipo << " r" << c.redondeo;
    }
}

TEST_F(PriceProceduresTest, ReviewComparesEachRowWithTheCostSuggestion) {
    // The only cost of PX, three days old; the procedure takes it as the last cost at the current
    // date.
    sql("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
        "mvar_item, mvar_cant, mvar_costo) values (0, 'PX', '01', ?, 11, 1, 1, 5, 800)",
        {QDate::currentDate().addDays(-3)});
    // list 1 includes VAT: 800 x 1.19 = 952 / 0.8 = 1190 by margin, 952 x 1.25 = 1190 by utility
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_margen, prar_util, prar_redon) "
        "values (51, 'PX', 1190, 20, 25, 0)");
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_margen, prar_util, prar_redon) "
        "values (52, 'PX', 900, 20, 10, 2)");
    const QString q = QStringLiteral("select lista, costo, fijo, porc, sugerido, difer, nuevo, ok "
                                     "from revisa_precios_articulo('PX', current_date)");
    QStringList r = filas(q);
    ASSERT_EQ(r.size(), 2);
    // The suggestion equals the current price, so the difference is 0 and the row is not marked
    // for change.
    EXPECT_EQ(r[0], "51|800|1190|20|1190|0|1190|N");
    EXPECT_EQ(r[1], "52|800|900|20|1000|100|1000|S");   // 800 / 0.8 = 1000, hundreds
    // Switches the percentage from the margin column to the utility column. The same query must
    // then show 25 and 10 where it showed 20 and 20.
    sql("update configuracion set conf_valor = 'UTILIDAD' where conf_propiedad = "
        "'SUGERIR PRECIOS CON PORCENTAJE DE MARGEN O UTILIDAD'");
    r = filas(q);
    EXPECT_EQ(r[0], "51|800|1190|25|1190|0|1190|N");
    EXPECT_EQ(r[1], "52|800|900|10|900|0|900|N");   // 880 to the hundred
    // The article's classification comes whole: a group code of three characters.
    sql("update articulo set fain_cod = '01', grin_cod = '001' where arti_cod = 'PX'");
    EXPECT_EQ(filas("select grupo, nomlista, unidad from revisa_precios_articulo('PX', current_date) where lista = 51"),
              QStringList{"001|Con IVA|UND"});
}

TEST_F(PriceProceduresTest, PricesPerUnitSplitVatByTheList) {
    // The two factors differ on purpose: the prices for CAJA must grow by the price factor 10, not
    // by the quantity factor 12.
    sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('PX', 'CAJA', 12, 10)");
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_nombre, prar_redon, prar_auto, prar_cantmin) "
        "values (51, 'PX', 1190, 'Pin', 5, 'S', 2)");
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_redon) values (52, 'PX', 1000, 2)");
    const char* q = "select lista, nombre, precioB, ivaporc, ivamonto, precioT, autom, cantmin, subempresa, dig "
                    "from precios_unidad('PX', ?) order by lista";
    // The unit is bound as a parameter, which filas() does not offer.
    auto lea = [&](const char* unidad) {
        QStringList out;
        fb::Statement st(*db, QString::fromLatin1(q));
        st.bind(0, QString::fromLatin1(unidad));
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < 10; ++i) f << st.value(i).toString();
            out << f.join(u'|');
        }
        return out;
    };
    // List 51 holds 1190 with VAT, split into 1000 and 190; list 52 holds 1000 and has the 190
    // added. Both end at the same total. The last two columns come from the list's sucu_id and the
    // row's prar_redon.
    EXPECT_EQ(lea("UND"), (QStringList{"51|Pin|1000|19|190|1190|S|2|0|5", "52||1000|19|190|1190|N|0|3|2"}));
    EXPECT_EQ(lea("CAJA"), (QStringList{"51|Pin|10000|19|1900|11900|S|2|0|5", "52||10000|19|1900|11900|N|0|3|2"}));
    // A unit the article does not have falls back to the prices of its base unit.
    EXPECT_EQ(lea("OTRA"), lea("UND"));
}

TEST_F(PriceProceduresTest, SuppliersWithRatingAndCostPlusVatAndSalesPlaceholders) {
    // the demo supplier rated 90, 80 and 70 on criteria weighing 40, 35 and 25: 81.5
    sql("insert into proveedor_articulo (terc_nit, arti_cod, pvar_cod, pvar_costo, pvar_fecha) "
        "values ('900123456', 'PX', 'P-1', 1000.50, '2026-01-02')");
    const QString nombre = db->scalar(QStringLiteral("select terc_nom from terceros where terc_nit = '900123456'")).toString();
    ASSERT_FALSE(nombre.isEmpty());
    // 90 x 0.40 + 80 x 0.35 + 70 x 0.25 = 36 + 28 + 17.5 = 81.5. The cost plus VAT is 1000.50 x
    // 1.19 = 1190.595, which comes out as 1190.6.
    EXPECT_EQ(filas("select terc_nit, terc_nom, pvar_cod, pvar_califica, pvar_costo, pvar_costomasiva "
                    "from proveedores_articulo('PX')"),
              QStringList{"900123456|" + nombre + "|P-1|81.5|1000.5|1190.6"});
    // Twelve months ending with the month of the given date, present with a total of 0 even though
    // PX has no sales.
    EXPECT_EQ(filas("select count(*), sum(total), min(periodo), max(periodo) from "
                    "ventas_anuales_articulo('PX', '2026-03-01')"),
              QStringList{"12|0|2025/04|2026/03"});
    // Unlike the yearly look, these two return no rows at all for an article without sales.
    EXPECT_TRUE(filas("select * from clientes_articulo('2026-01-01', '2026-12-31', 'PX', 0)").isEmpty());
    EXPECT_TRUE(filas("select * from detalle_ventas_articulo('PX', '2026-01-01', '2026-12-31', '900')").isEmpty());
}

} // namespace
