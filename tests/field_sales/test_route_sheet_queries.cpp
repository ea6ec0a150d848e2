// The route sheet queries on a copy of the test company database: the consolidation of
// sheets, the articles of a sheet and of a district's sheets of a date, the search list and
// the route sheet report.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using testsupport::TestDb;

namespace {

// The date of the invoices and the default date of the sheets. Tests that need a day outside a
// filter derive it with addDays, so changing this value moves both sides together.
const QDate kDia(2024, 5, 10);

// GoogleTest builds a new fixture for each test, so each one starts from its own copy with the
// rows of SetUp. That is why fixed ids such as sheet 12 or invoice 1 can be reused between tests
// without clashing.
struct RouteSheetQueryTest : ::testing::Test {
    TestDb copia;
    // Must stay below copia: members are built in declaration order and destroyed in reverse, so
    // the connection closes before the copy it reads goes away.
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override {
        testsupport::removeDemoCustomerDocuments(*db);   // the demo's sheets and their audit: the test's own only
        sql("insert into terceros (terc_nit, terc_nom, terc_clie) values ('Q100', 'Rosa Ruiz', 'S')");
        sql("insert into terceros (terc_nit, terc_nom) values ('QP1', 'Pablo Propietario')");
        sql("insert into terceros (terc_nit, terc_nom) values ('QP2', 'Olga Dueña')");
        sql("insert into terceros (terc_nit, terc_nom) values ('QA1', 'Ana Auxiliar')");
        // The report reaches an owner through the vehicle of the sheet. A sheet with AAA111 lists
        // under QP1 and one with BBB222 under QP2, so a filter on vehicle or on owner can tell the
        // two apart.
        sql("insert into vehiculos (vehi_cod, terc_nit) values ('AAA111', 'QP1')");
        sql("insert into vehiculos (vehi_cod, terc_nit) values ('BBB222', 'QP2')");
        // The ids leave a gap at 6, which lets the report test start a route range there and lose
        // Norte (5) while keeping Sur (7).
        sql("insert into rutas_entrega (ruta_id, ruta_nom) values (5, 'Norte')");
        sql("insert into rutas_entrega (ruta_id, ruta_nom) values (7, 'Sur')");
        sql("insert into zonas (zona_id, zona_nom, sucu_id) values ('Z1', 'Centro', 0)");
        sql("insert into zonas (zona_id, zona_nom, sucu_id) values ('Z2', 'Oriente', 0)");
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) "
            "values ('A1', 'Galletas', 'CAJA', 0, 0.5)");
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) "
            "values ('A2', 'Jugo', 'UND', 0, 1)");
        // Invoices 1 to 9 exist in every test, but without articles. A test that checks quantities
        // or weights has to add them with articulo().
        for (int i = 1; i <= 9; ++i) factura(i);
    }
    void sql(const char* t, const std::vector<fb::Value>& p = {}) { db->exec(QString::fromUtf8(t), p); }
    // Joins the columns of a row with a bar, so one string compares a whole row. A sheet without a
    // route, for example, reads 41|S2||0. Rows keep the order of the query, so a query without
    // order by also tests the order it returns.
    QStringList filas(const char* q, const std::vector<fb::Value>& p = {}) {
        QStringList out;
        fb::Statement st(*db, QString::fromUtf8(q));
        for (int i = 0; i < int(p.size()); ++i) st.bind(i, p[i]);
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < int(st.columns().size()); ++i) f << st.value(i).toString();
            out << f.join(u'|');
        }
        return out;
    }
    // The number is the id padded to eight digits: id 3 becomes 00000003. The total is 100
    // whatever articles are added later, so it must not be used to check sums of lines.
    void factura(int id) {
        sql("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total) "
            "values (?, '0000', ?, ?, 'Q100', '01', 100)",
            {id, QString::number(id).rightJustified(8, u'0'), kDia});
    }
    // The quantity goes into both fade_cant and fade_cajas. Two boxes with factor 12 therefore
    // store 2 in each, and count as 24 base units once multiplied by the factor.
    void articulo(int factura, int item, const char* arti, double cant, const char* unidad, double factor,
                  double total, const char* lote = "") {
        sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad, fade_factor, "
            "fade_cajas, fade_total, fade_lote, bode_cod) values (?, ?, ?, ?, ?, ?, ?, ?, ?, '01')",
            {factura, item, QString::fromLatin1(arti), cant, QString::fromLatin1(unidad), factor, cant, total,
             QString::fromLatin1(lote)});
    }
    // Has no argument for annulment, insurer or departure time. Tests set those with an update
    // after the sheet is stored.
    void rutero(int id, const char* numero, const char* confirmado = "N", const char* vehiculo = "AAA111",
                int ruta = 5, const char* zona = "Z1", const QDate& dia = kDia) {
        sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_confimado, rute_vehiculo, "
            "rute_ruta, rute_zona, rute_nomcond, rute_auxiliar1) values (?, '0000', ?, ?, ?, ?, ?, ?, 'Diego', 'QA1')",
            {id, QString::fromLatin1(numero), dia, QString::fromLatin1(confirmado), QString::fromLatin1(vehiculo), ruta,
             QString::fromLatin1(zona)});
    }
    void linea(int rutero, int item, int factura, double valor = 10) {
        sql("insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_valor) values (?, ?, ?, ?)",
            {rutero, item, factura, valor});
    }
    // The first id is the sheet that receives the lines; the other four are the sheets to empty,
    // with 0 for an unused place.
    void consolide(int a, int b, int c = 0, int d = 0, int e = 0) {
        sql("execute procedure consolide_ruteros(?, ?, ?, ?, ?)", {a, b, c, d, e});
    }
    QStringList lineas(int rutero) {
        return filas("select rutd_item, rutd_factid from rutero_detalle where rute_id = ? order by rutd_item", {rutero});
    }
};

TEST_F(RouteSheetQueryTest, ConsolidationMovesTheLinesOfTheOtherSheetsAndAnnulsThem) {
    rutero(12, "000012");
    linea(12, 1, 1);
    linea(12, 2, 2);
    linea(12, 3, 3);
    rutero(15, "000015");
    linea(15, 1, 4);
    linea(15, 2, 5);
    // A collection under the moved line goes with it.
    sql("insert into rutero_recibo (rute_id, rutd_item, rtrc_iterc, rtrc_monto) values (15, 2, 1, 40)");
    rutero(16, "000016", "S");
    linea(16, 1, 6);
    // Left out of the first call, so it shows that a sheet nobody named keeps its line and stays
    // live.
    rutero(17, "000017");
    linea(17, 1, 7);
    consolide(12, 16, 15, 12, 0);   // the confirmed sheet and the repeated id take no part
    // The two lines of sheet 15 are numbered after the three already there: items 1 and 2 become 4
    // and 5.
    EXPECT_EQ(lineas(12), (QStringList{"1|1", "2|2", "3|3", "4|4", "5|5"}));
    EXPECT_EQ(lineas(15), QStringList{});
    EXPECT_EQ(lineas(16), QStringList{"1|6"});
    EXPECT_EQ(filas("select rute_id, rute_anulado from rutero order by rute_id"),
              (QStringList{"12|N", "15|S", "16|N", "17|N"}));
    // The collection hung from item 2 of sheet 15, which is now item 5 of sheet 12. Its key has to
    // change in both parts while the amount stays 40.
    EXPECT_EQ(filas("select rute_id, rutd_item, rtrc_monto from rutero_recibo"), QStringList{"12|5|40"});
    // The annulled sheet 15 and unknown ids take no part: alone, 17 changes nothing.
    consolide(17, 15, 99, 0, 0);
    EXPECT_EQ(lineas(17), QStringList{"1|7"});
    EXPECT_EQ(filas("select rute_anulado from rutero where rute_id = 17"), QStringList{"N"});
    consolide(0, 0);
    EXPECT_EQ(lineas(12).size(), 5);
}

TEST_F(RouteSheetQueryTest, ArticlesOfASheetSplitOwnAndOtherUnitsAndCarryTheHeader) {
    sql("insert into aseguradora (aseg_nit, aseg_nombre) values ('AS1', 'Seguros Uno')");
    rutero(20, "000020");
    sql("update rutero set rute_asegura = 'AS1', rute_hora = '07:30:00' where rute_id = 20");
    linea(20, 1, 1);
    linea(20, 2, 2);
    articulo(1, 1, "A1", 2, "CAJA", 12, 50);
    articulo(2, 1, "A1", 6, "UND", 1, 10);
    articulo(2, 2, "A2", 3, "UND", 1, 9, "L7");
    articulo(3, 1, "A2", 100, "UND", 1, 1);   // an invoice of no line of the sheet
    // For A1, two boxes of 12 and six loose units give 2 principal, 6 alternative, 2 x 12 + 6 = 30
    // base units, 2 + 6 = 8 in cajas, 50 + 10 = 60 in value and 30 x 0.5 = 15 in weight.
    EXPECT_EQ(filas("select codigo, lote, unidad, principales, alternativas, cant, cajas, valor, pesotot "
                    "from rutero_consolidado_articulo(20) order by codigo"),
              (QStringList{"A1||CAJA|2|6|30|8|60|15",
                           "A2|L7|UND|3|0|3|3|9|3"}));
    // Each article row repeats the header. With distinct, a single row comes back only if both
    // articles carry the same one.
    EXPECT_EQ(filas("select distinct prefijo, numero, nomruta, nomzona, nomaux1, asegura, horasal "
                    "from rutero_consolidado_articulo(20)"),
              QStringList{"0000|000020|Norte|Centro|Ana Auxiliar|Seguros Uno|07:30:00"});
    EXPECT_EQ(filas("select codigo from rutero_consolidado_articulo(999)"), QStringList{});
}

TEST_F(RouteSheetQueryTest, DistrictArticlesTakeTheLiveSheetsOfThatDateAndDistrict) {
    rutero(30, "000030");                                        // Z1, the day
    rutero(31, "000031", "N", "AAA111", 5, "Z2");                // another district
    rutero(32, "000032", "N", "AAA111", 5, "Z1", kDia.addDays(1));   // another day
    rutero(33, "000033");                                        // annulled below
    linea(30, 1, 1);
    linea(31, 1, 2);
    linea(32, 1, 3);
    linea(33, 1, 4);
    sql("update rutero set rute_anulado = 'S' where rute_id = 33");
    // Every sheet gets one box of A1, so a sheet wrongly let in would add 12 to the total.
    for (int f = 1; f <= 4; ++f) articulo(f, 1, "A1", 1, "CAJA", 12, 10);
    articulo(1, 2, "A1", 4, "UND", 1, 2);
    // Only sheet 30 counts: one box of 12 plus 4 loose units of the same article, merged into a
    // single row of 16.
    EXPECT_EQ(filas("select codigo, descripcion, lote, cant, unidad from rutero_articulo_fecha(?, 'Z1')", {kDia}),
              QStringList{"A1|Galletas||16|CAJA"});
}

TEST_F(RouteSheetQueryTest, SearchListTotalsTheLinesAndFollowsTheBranchOfTheSeries) {
    sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
        "values (37, 'S2', '000001', 'N', 'S', 2)");
    rutero(40, "000040");
    linea(40, 1, 1, 25.5);
    linea(40, 2, 2, 10);
    // Has neither route nor lines and must still be listed, with an empty route name and a total
    // of 0. The id 0 sheet below must stay out of the list.
    sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha) values (41, 'S2', '000041', ?)", {kDia});
    sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha) values (0, '0000', '000000', ?)", {kDia});
    const char* q = "select rute_id, pref_pre, ruta_nom, rute_total from busqueda_ruteros(?) order by rute_id";
    EXPECT_EQ(filas(q, {0}), (QStringList{"40|0000|Norte|35.5", "41|S2||0"}));
    EXPECT_EQ(filas(q, {2}).size(), 2);
    EXPECT_EQ(filas(q, {3}), QStringList{"40|0000|Norte|35.5"});   // series of branch 0 only
}

TEST_F(RouteSheetQueryTest, ReportRangesWithTheirDefaultsAndOneRowPerSheetOrInvoice) {
    rutero(50, "000050", "N", "AAA111", 5);
    rutero(51, "000051", "S", "BBB222", 7);
    rutero(52, "000052", "N", "BBB222", 7);
    // Shares its vehicle and route with sheet 51, so it would show up beside it in the cases below
    // if annulled sheets were let in.
    sql("update rutero set rute_anulado = 'S' where rute_id = 52");
    linea(50, 1, 1, 100);
    linea(50, 2, 2, 50);
    linea(51, 1, 3, 70);
    articulo(1, 1, "A1", 2, "CAJA", 12, 50);   // 24 base units x 0.5
    articulo(1, 2, "A2", 3, "UND", 1, 9);
    articulo(2, 1, "A2", 1, "UND", 1, 1);
    const char* q = "select id, propietario, nomprop, facturas, factura, kilos, items, valor, nomruta "
                    "from rep_ruteros(?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";
    const QDate fin = kDia.addDays(20);
    struct Caso {
        const char *vehi1, *vehi2, *prop1, *prop2, *detalle, *ruta1, *ruta2;
        QStringList esperado;
    };
    // Sheet 50 weighs 24 x 0.5 + 3 = 15 for invoice 1 and 1 for invoice 2, 16 in all. The last
    // case asks for detail and gets those two parts as separate rows. Sheet 51 has an invoice
    // without articles, hence 0 kilos and 0 items, but still its line value of 70.
    const Caso casos[] = {
        {"", "zz", "", "zz", "N", "0", "9999",
         {"50|QP1|Pablo Propietario|2||16|3|150|Norte", "51|QP2|Olga Dueña|1||0|0|70|Sur"}},
        {"", "", "", "", "N", "", "", {"50|QP1|Pablo Propietario|2||16|3|150|Norte", "51|QP2|Olga Dueña|1||0|0|70|Sur"}},
        {"BBB", "zz", "", "zz", "N", "0", "9999", {"51|QP2|Olga Dueña|1||0|0|70|Sur"}},
        {"", "zz", "QP1", "QP1", "N", "0", "9999", {"50|QP1|Pablo Propietario|2||16|3|150|Norte"}},
        {"", "zz", "", "zz", "N", "6", "9999", {"51|QP2|Olga Dueña|1||0|0|70|Sur"}},
        {"", "zz", "", "zz", "S", "0", "5",
         {"50|QP1|Pablo Propietario|1|000000000001|15|2|100|Norte",
          "50|QP1|Pablo Propietario|1|000000000002|1|1|50|Norte"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(filas(q, {kDia, fin, QString::fromUtf8(c.vehi1), QString::fromUtf8(c.vehi2), QString::fromUtf8(c.prop1),
                            QString::fromUtf8(c.prop2), QString::fromUtf8(c.detalle), QString::fromUtf8(c.ruta1),
                            QString::fromUtf8(c.ruta2)}),
                  c.esperado)
            << c.vehi1 << ".." << c.vehi2 << " " << c.prop1 << ".." << c.prop2 << " " << c.ruta1 << ".." << c.ruta2;
    // The range starts the day after both sheets, so nothing may come back even with the other
    // bounds left out.
    EXPECT_EQ(filas(q, {kDia.addDays(1), fin, QString(), QString(), QString(), QString(), QString::fromLatin1("N"),
                        QString(), QString()}),
              QStringList{});
}

} // namespace
