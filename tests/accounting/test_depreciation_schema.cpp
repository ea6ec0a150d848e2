// Depreciation and impairment computed by the database, on copies of the test company
// database: the methods, the run's voucher, the reconciliation of book values over
// generated data, impairment postings, voucher numbers and the deletion rules.

#include "../fb/fb_error_of.h"
#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <thread>

using testsupport::TestDb;

// GoogleTest finds this overload by the argument's namespace and uses it to print strings in
// failures. QString lives in the global namespace, so the function has to be here and not in the
// anonymous one below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The sources are UTF-8, so accented literals compared with texts of the database pass through
// here.
QString L(const char* s) { return QString::fromUtf8(s); }
// For literals known to be numbers: the parsed result is used without a check.
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }
// Money from whole cents: C(12345) is 123.45.
Decimal C(int64_t centavos) { return Decimal::fromScaled(centavos, 2); }

// Fixture that prepares data and lets the database do the arithmetic. A test creates assets, buys
// them with a voucher and inserts run headings; the detail, the voucher and its number come out of
// those inserts. The helpers then read them back in both books, the local one and the NIIF one,
// which have their own lives, salvage and accounts.
struct DepreciationSchemaTest : ::testing::Test {
    // A copy for each test, so one test's runs cannot reach another. It is declared before the
    // connection, so it exists when attach is called and outlives the connection at the end.
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    // Numbers the purchases of a test; both the internal id and the visible number of each
    // purchase voucher come from it.
    int compras = 0;

    void SetUp() override {
        // The two charts are filled separately. The impairment accounts 159705 and 519905 are
        // added only to the NIIF one, as impairment is posted in that book alone.
        for (const char* c : {"152405", "159205", "516015", "220505"}) cuenta(c, false);
        for (const char* c : {"152405", "159205", "159705", "516015", "519905", "220505"}) cuenta(c, true);
        // Update or insert, since the copied company may already have these voucher types.
        db->exec("update or insert into tipo_comprobante (tico_cod, tico_nom) values ('DP', 'Depreciaciones') "
                 "matching (tico_cod)");
        db->exec("update or insert into tipo_comprobante (tico_cod, tico_nom) values ('CP', 'Compras') "
                 "matching (tico_cod)");
        // Brings the series back to 000001, so the numbers expected by the tests do not depend on
        // the company copied.
        db->exec("update or insert into prefijos_conta (tico_cod, prco_pref, pref_numero) values ('DP', '0001', "
                 "'000001') matching (tico_cod, prco_pref)");
        // Assets go before the groups they point to. Starting with none lets a test know that
        // whatever a run computes comes from its own assets.
        db->exec("delete from activos_fijos");
        db->exec("delete from activos_grupos");
        // One group per method; lives of 4 months unless the asset says otherwise.
        for (int m = 1; m <= 5; ++m)
            db->exec("insert into activos_grupos (acgr_id, acgr_nom, acgr_mesdep, acgr_mesdepn, acgr_dep, "
                     "acgr_tipodep) values (?, 'Grupo', 4, 4, 'S', ?)",
                     {m, m});
        // A group marked as not depreciated, with a valid method and life, so that the mark alone
        // is what keeps its assets out.
        db->exec("insert into activos_grupos (acgr_id, acgr_nom, acgr_mesdep, acgr_mesdepn, acgr_dep, acgr_tipodep) "
                 "values (9, 'No se deprecia', 4, 4, 'N', 1)");
    }
    // The two tables have the same two columns. A table name cannot be a parameter, so it is put
    // into the text, while the code is bound.
    void cuenta(const char* codigo, bool niif) {
        db->exec(QStringLiteral("update or insert into %1 (cuen_cod, cuen_nom) values (?, 'Cuenta') matching (cuen_cod)")
                     .arg(niif ? "cuentas_niif" : "cuentas"),
                 {QString::fromLatin1(codigo)});
    }
    // An asset of `grupo` with every account of both books.
    void activo(const QString& codigo, int grupo, int mesdep = 0, int depniif = 0, const char* rescate = "0",
                int unitot = 0) {
        // A life of 0 is stored as null, which makes the asset take its group's 4 months. The same
        // accounts serve both books, except for the last pair, which records impairment.
        db->exec("insert into activos_fijos (acfj_cod, acfj_desc, acgr_id, acfj_mesdep, acfj_depniif, acfj_rescate, "
                 "acfj_unitot, acfj_ctaconta, acfj_ctadepd, acfj_ctadepc, acfj_ctaniif, acfj_ctaniifd, acfj_ctaniifc, "
                 "acfj_ctadeterd, acfj_ctadeterc) values (?, 'Activo', ?, ?, ?, ?, ?, '152405', '516015', '159205', "
                 "'152405', '516015', '159205', '519905', '159705')",
                 {codigo, grupo, mesdep ? fb::Value(mesdep) : fb::Value(), depniif ? fb::Value(depniif) : fb::Value(),
                  D(rescate), unitot});
    }
    // The asset bought on `fecha` for `costo`, in both books (a balanced voucher).
    void compra(const QString& codigo, const QString& fecha, Decimal costo) {
        // Counted first, so the first purchase is id 900001 with number 000001. The high ids keep
        // clear of those the database hands out.
        ++compras;
        // Heading and lines of both books are committed together; in between, the voucher is not
        // balanced.
        fb::Transaction tr(*db);
        db->exec(tr, "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
                     "enco_concepto) values (?, 'CP', '0001', ?, ?, 'Compra')",
                 {900000 + compras, QStringLiteral("%1").arg(compras, 6, 10, QLatin1Char('0')), fecha});
        for (const char* t : {"comprobante_detalle", "comprobante_detalle_niif"}) {
            // Only the debit line names the asset. That is the line that ties the cost to it and
            // gives it a book value; the supplier's credit below carries no asset.
            db->exec(tr, QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, arti_cod, code_debito, "
                                        "code_credito) values (?, 1, '152405', ?, ?, 0)").arg(L(t)),
                     {900000 + compras, codigo, costo});
            db->exec(tr, QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, code_debito, code_credito) "
                                        "values (?, 2, '220505', 0, ?)").arg(L(t)),
                     {900000 + compras, costo});
        }
        tr.commit();
    }
    // A run heading dated `fecha` with its units lines, in `tr`; its id.
    static int corrida(fb::Database& d, fb::Transaction& tr, const QString& fecha,
                       const std::vector<std::pair<QString, int>>& unidades = {}, const char* tipo = "D",
                       const char* numero = "000001", const char* prefijo = "0001") {
        // The id is obtained first because the heading and its units lines both need it.
        const int id = int(d.scalar(tr, "execute procedure cambie_id_deprecia").toInt());
        d.exec(tr, "insert into depreciacion (depr_id, depr_fecha, tico_cod, prco_pref, enco_numero, depr_conc, "
                   "depr_refer, depr_tipo) values (?, ?, 'DP', ?, ?, 'Depreciación del mes', 'REF', ?)",
               {id, fecha, L(prefijo), L(numero), L(tipo)});
        // Units lines are numbered from 1 and follow the heading whose id they carry.
        int item = 0;
        for (const auto& [codigo, u] : unidades)
            d.exec(tr, "insert into depreciacion_unidades (depr_id, depu_item, acfj_cod, depu_unidades) values (?, ?, ?, ?)",
                   {id, ++item, codigo, u});
        // Nothing is committed here. A caller may roll back, or hold the transaction open while
        // another connection runs the same month.
        return id;
    }
    // The usual way to run a month: heading, units and commit in one go. Tests that expect a
    // refusal or a conflict call corrida with their own transaction instead.
    int corra(const QString& fecha, const std::vector<std::pair<QString, int>>& unidades = {}, const char* tipo = "D",
              const char* numero = "000001") {
        fb::Transaction tr(*db);
        const int id = corrida(*db, tr, fecha, unidades, tipo, numero);
        tr.commit();
        return id;
    }
    Decimal dec(const QString& sql, const std::vector<fb::Value>& p = {}) { return db->scalar(sql, p).toDecimal(); }
    int entero(const QString& sql, const std::vector<fb::Value>& p = {}) { return int(db->scalar(sql, p).toInt()); }
    // The charge of one asset in one month, the period written as year and month: "202401". A
    // month without a charge compares equal to 0.
    Decimal detalle(const QString& codigo, const char* periodo, bool niif) {
        return dec(QStringLiteral("select %1 from depreciacion_detalle where acfj_cod = ? and dede_periodo = ?")
                       .arg(niif ? "dede_valorniif" : "dede_valor"),
                   {codigo, L(periodo)});
    }
    // Book value at a date as the database reports it, from a different procedure for each book.
    Decimal valor(const QString& codigo, const QString& fecha, bool niif) {
        return dec(QStringLiteral("select valor from %1(?, ?, 'S')").arg(niif ? "activo_valor_niif" : "activo_valor"),
                   {codigo, fecha});
    }
    // The run's voucher balances in both books, and credits what its detail says.
    void voucher_matches_detail(int id) {
        // The run keeps the id of the voucher it made, and that id leads to the lines of both
        // books.
        const int consec = entero("select enco_consec from depreciacion where depr_id = ?", {id});
        for (bool niif : {false, true}) {
            const QString t = niif ? L("comprobante_detalle_niif") : L("comprobante_detalle");
            // Debits less credits must give zero in each book by itself, as an imbalance in one
            // could otherwise hide behind the other.
            EXPECT_EQ(dec(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1 where enco_consec = ?")
                              .arg(t),
                          {consec}),
                      Decimal())
                << "run " << id << (niif ? " NIIF" : " local");
            // The assets of these tests all use 159205 for accumulated depreciation, so its
            // credits in the voucher must add up to the run's detail in that book.
            EXPECT_EQ(dec(QStringLiteral("select coalesce(sum(code_credito), 0) from %1 where enco_consec = ? and cuen_cod = "
                                         "'159205'").arg(t),
                          {consec}),
                      dec(QStringLiteral("select coalesce(sum(%1), 0) from depreciacion_detalle where depr_id = ?")
                              .arg(niif ? "dede_valorniif" : "dede_valor"),
                          {id}))
                << "run " << id << (niif ? " NIIF" : " local");
        }
    }
};

// Each method over its months, in both books, with the acquisition in December 2023.
TEST_F(DepreciationSchemaTest, MethodsDepreciateEachBookDownToItsSalvage) {
    // Straight line with different figures in each book. Local: 12,000,000 / 60 months = 200,000,
    // without salvage. NIIF: (12,000,000 - 2,400,000) / 96 months = 100,000.
    activo("LINEA", 1, 60, 96, "2400000.00");
    compra("LINEA", "20231215", D("12000000.00"));
    db->exec("insert into activos_centros (acfj_cod, acce_item, acce_proy, acce_centro, acce_porc) values "
             "('LINEA', 1, 'P1', 'C1', 60)");
    db->exec("insert into activos_centros (acfj_cod, acce_item, acce_proy, acce_centro, acce_porc) values "
             "('LINEA', 2, 'P1', 'C2', 40)");
    // Sum of digits over the group's 4 months: 4 + 3 + 2 + 1 = 10, so 1000 goes as 4/10, 3/10,
    // 2/10 and 1/10.
    activo("DIGITOS", 3);
    compra("DIGITOS", "20231215", D("1000.00"));
    // Double declining over 4 months takes 2/4 of what is left: 500, 250, 125. The last month
    // takes the remaining 125 instead of half of it, or the asset would not reach zero.
    activo("DOBLE", 4);
    compra("DOBLE", "20231215", D("1000.00"));
    // Fixed rate over 2 months down to 100: 1 - sqrt(100 / 1000) = 0.683772, so 683.77 first, and
    // then 316.23 - 100 = 216.23. The local book leaves salvage out and that rate cannot be worked
    // out; double declining over 2 months takes 2/2, the whole 1000, at once.
    activo("FIJO", 5, 2, 2, "100.00");
    compra("FIJO", "20231215", D("1000.00"));
    // Worth 100 for each of its 10,000 units, so a month's charge is the units times 100.
    activo("UNIDADES", 2, 0, 0, "0", 10000);
    compra("UNIDADES", "20231215", D("1000000.00"));
    activo("QUIETO", 9);  // its group is not depreciated
    compra("QUIETO", "20231215", D("500.00"));

    // January: the units asset is offered with no earlier run and all its units.
    {
        // Asks which assets need their units typed before a run. Of the six bought, just the one
        // of the units method may come back.
        fb::Statement u(*db, L("select activo, fecult, unirest from ultima_depreciacion_unidades(?)"));
        u.bind(0, L("20240131"));
        u.execute();
        ASSERT_TRUE(u.next());
        EXPECT_EQ(u.value(0).toString(), "UNIDADES");
        EXPECT_EQ(u.value(1).toString(), "");
        EXPECT_EQ(u.value(2).toInt(), 10000);
        EXPECT_FALSE(u.next());
    }
    std::vector<int> corridas;
    // 2,500 of 10,000 units, a quarter of the cost: 250,000.
    corridas.push_back(corra("20240131", {{"UNIDADES", 2500}}));
    {
        fb::Statement u(*db, L("select activo, fecult, unirest from ultima_depreciacion_unidades(?)"));
        u.bind(0, L("20240229"));
        u.execute();
        ASSERT_TRUE(u.next());
        EXPECT_EQ(u.value(1).toString(), "20240131");
        // 10,000 less the 2,500 of January. The date above is that of the last run that used them.
        EXPECT_EQ(u.value(2).toInt(), 7500);
    }
    // More units than remain take what remains.
    corridas.push_back(corra("20240229", {{"UNIDADES", 9000}}));
    // The units asset is used up by now, so these runs carry no units lines; they go on past the
    // end of the 4-month lives to show that nothing more is charged.
    corridas.push_back(corra("20240331"));
    corridas.push_back(corra("20240430"));
    corridas.push_back(corra("20240531"));

    // An asset in one book with its five monthly charges. Both books are listed where they could
    // differ, and the group that is not depreciated must give zeros throughout.
    struct Caso {
        const char* activo;
        bool niif;
        std::vector<const char*> meses;  // January to May
    } casos[] = {
        {"LINEA", false, {"200000.00", "200000.00", "200000.00", "200000.00", "200000.00"}},
        {"LINEA", true, {"100000.00", "100000.00", "100000.00", "100000.00", "100000.00"}},
        {"DIGITOS", false, {"400", "300", "200", "100", "0"}},
        {"DIGITOS", true, {"400", "300", "200", "100", "0"}},
        {"DOBLE", false, {"500", "250", "125", "125", "0"}},
        {"DOBLE", true, {"500", "250", "125", "125", "0"}},
        {"FIJO", true, {"683.77", "216.23", "0", "0", "0"}},
        {"FIJO", false, {"1000", "0", "0", "0", "0"}},  // no salvage: as double declining
        {"UNIDADES", false, {"250000.00", "750000.00", "0", "0", "0"}},
        {"UNIDADES", true, {"250000.00", "750000.00", "0", "0", "0"}},
        {"QUIETO", false, {"0", "0", "0", "0", "0"}},
    };
    // Goes in step with the months of each case: position 0 is January in both.
    const char* periodos[] = {"202401", "202402", "202403", "202404", "202405"};
    for (const Caso& c : casos)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(detalle(L(c.activo), periodos[i], c.niif), D(c.meses[i]))
                << c.activo << (c.niif ? " NIIF " : " local ") << periodos[i];
    // The ends of two lives: NIIF stops at the salvage of 100, the local book goes down to zero.
    EXPECT_EQ(valor("FIJO", "20240531", true), D("100.00"));
    EXPECT_EQ(valor("DOBLE", "20240531", false), Decimal());
    // 9,000 units were typed in February; the detail keeps the 7,500 that were left, in line with
    // the 750,000 charged.
    EXPECT_EQ(entero("select dede_unidades from depreciacion_detalle where acfj_cod = 'UNIDADES' and "
                     "dede_periodo = '202402'"),
              7500);
    for (int id : corridas) voucher_matches_detail(id);

    // The straight-line expense goes 60/40 to its centres; every line names the asset and
    // the run's concept.
    const int enero = entero("select enco_consec from depreciacion where depr_id = ?", {corridas[0]});
    fb::Statement lineas(*db, L("select cent_cod, code_debito, code_concepto from comprobante_detalle where "
                                "enco_consec = ? and arti_cod = 'LINEA' and cuen_cod = '516015' order by code_item"));
    // Filters by asset and expense account, which leaves one line for each cost centre of LINEA.
    lineas.bind(0, enero);
    lineas.execute();
    ASSERT_TRUE(lineas.next());
    EXPECT_EQ(lineas.value(0).toString(), "C1");
    // 60 % of the 200,000 of the month; the other centre gets 40 %, 80,000.
    EXPECT_EQ(lineas.value(1).toDecimal(), D("120000.00"));
    EXPECT_EQ(lineas.value(2).toString(), L("Depreciación del mes"));
    ASSERT_TRUE(lineas.next());
    EXPECT_EQ(lineas.value(0).toString(), "C2");
    EXPECT_EQ(lineas.value(1).toDecimal(), D("80000.00"));
    EXPECT_FALSE(lineas.next());
    // Counted in both books, as a line without its asset would be lost to that asset's book value.
    EXPECT_EQ(entero("select count(*) from comprobante_detalle where enco_consec = ? and arti_cod is null", {enero}), 0);
    EXPECT_EQ(entero("select count(*) from comprobante_detalle_niif where enco_consec = ? and arti_cod is null", {enero}),
              0);
    // The voucher is the run's heading.
    EXPECT_EQ(db->scalar("select tico_cod || prco_pref || enco_numero || enco_fecha || enco_concepto from "
                         "comprobante_encabezado where enco_consec = ?",
                         {enero})
                  .toString(),
              L("DP000100000120240131Depreciación del mes"));
}

// The units method, (B - S) x units / remaining in cents, halves away from zero, for an
// asset of a hundred thousand million pesos and half a million units as for a small one.
TEST_F(DepreciationSchemaTest, UnitsMethodHoldsForAHundredThousandMillionPesoAsset) {
    // Cost, salvage, units of the month and units remaining, with the charge expected. The second
    // case is 99,999,999,999 x 0.333333 = 33,333,299,999.6667, up to .67. The third is 1000.01 / 2
    // = 500.005, a half cent that goes up. In the last, 5 units are asked with 3 remaining, and
    // the whole 1000.00 is taken, not 5/3 of it.
    struct Caso {
        const char *b, *s;
        int u, r;
        const char* cuota;
    } casos[] = {{"100000000000.00", "0", 500000, 1000000, "50000000000.00"},
                 {"100000000000.00", "1.00", 333333, 1000000, "33333299999.67"},
                 {"1000.01", "0", 1, 2, "500.01"},
                 {"1000.00", "0", 5, 3, "1000.00"}};
    // Calls the quota procedure directly, so the formula is tested without assets or runs. The
    // first argument, 2, is the units method, which works here with the three arguments after cost
    // and salvage left null.
    for (const Caso& c : casos)
        EXPECT_EQ(db->scalar("select valor from depreciacion_cuota(2, ?, ?, null, null, null, ?, ?)",
                             {D(c.b), D(c.s), c.u, c.r})
                      .toDecimal(),
                  D(c.cuota))
            << c.b << " " << c.u << "/" << c.r;
}

// Centre cents: three equal thirds of 100.00 leave the last line the odd cent.
TEST_F(DepreciationSchemaTest, CentreSplitGivesTheLastLineTheCents) {
    // A life of one month in both books, so January charges the full 100.00 and the split has a
    // single known amount.
    activo("TERCIOS", 1, 1, 1);
    compra("TERCIOS", "20231215", D("100.00"));
    // Each centre has a percentage of 1, adding up to 3 and not to 100: the shares are taken in
    // proportion to their sum.
    for (int i = 1; i <= 3; ++i)
        db->exec("insert into activos_centros (acfj_cod, acce_item, acce_centro, acce_porc) values ('TERCIOS', ?, ?, 1)",
                 {i, QStringLiteral("C%1").arg(i)});
    // Through a full run, so the split is checked inside the voucher that the run writes.
    const int id = corra("20240131");
    const int consec = entero("select enco_consec from depreciacion where depr_id = ?", {id});
    EXPECT_EQ(db->scalar("select list(code_debito, '|') from (select code_debito from comprobante_detalle where "
                         "enco_consec = ? and code_debito > 0 order by code_item)",
                         {consec})
                  .toString(),
              "33.33|33.33|33.34");
    // The odd cent must not unbalance the voucher: 33.33 + 33.33 + 33.34 is again 100.00.
    voucher_matches_detail(id);
}

// A month's depreciation split over cost centres by their percentages, each share to the
// cent with halves away from zero and the last centre taking what is left, at sizes whose
// cents times the percentages pass 64 bits: 93,000,000,000.00 over two halves.
TEST_F(DepreciationSchemaTest, CentreSplitHoldsForTheLargestMonths) {
    // A bare heading for the lines to hang from. The posting procedure is called on it directly,
    // since amounts this large need no purchase or run to be tested.
    db->exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha) "
             "values (990001, 'DP', '0001', '000900', '20240131')");
    // The amount, the percentages of its centres in order, and the debits expected for them,
    // joined by bars.
    struct Caso {
        const char* valor;
        std::vector<const char*> porcentajes;
        const char* debitos;
    } casos[] = {
        {"93000000000.00", {"50", "50"}, "46500000000.00|46500000000.00"},
        // 46,500,000,000.005 up, the last what is left.
        {"93000000000.01", {"50", "50"}, "46500000000.01|46500000000.00"},
        // 999,999,999,999.99 x 33.3333 % = 333,332,999,999.9966... twice, then the rest.
        {"999999999999.99", {"33.3333", "33.3333", "33.3334"}, "333333000000.00|333333000000.00|333333999999.99"},
    };
    // Gives each case its own asset. The cases share one voucher, and the asset code is what tells
    // their lines apart.
    int n = 0;
    for (const Caso& c : casos) {
        // Names the amount in any failure below, as the checks are the same for each case.
        SCOPED_TRACE(c.valor);
        const QString codigo = QStringLiteral("GRANDE%1").arg(++n);
        activo(codigo, 1);
        int item = 0;
        for (const char* p : c.porcentajes)
            db->exec("insert into activos_centros (acfj_cod, acce_item, acce_centro, acce_porc) values (?, ?, ?, ?)",
                     {codigo, ++item, QStringLiteral("C%1").arg(item), D(p)});
        fb::Transaction tr(*db);
        db->exec(tr, "execute procedure asiente_activo(990001, 0, ?, '516015', '159205', 'Depreciación', ?, 1)",
                 {codigo, D(c.valor)});
        tr.commit();
        EXPECT_EQ(db->scalar("select list(code_debito, '|') from (select code_debito from comprobante_detalle "
                             "where enco_consec = 990001 and arti_cod = ? and code_debito > 0 order by code_item)",
                             {codigo})
                      .toString(),
                  L(c.debitos));
        // The credit side is compared by its total: however the debit is divided, the credits must
        // make up the exact amount.
        EXPECT_EQ(dec("select sum(code_credito) from comprobante_detalle where enco_consec = 990001 and arti_cod = ?",
                      {codigo}),
                  D(c.valor));
    }
}

// A run with nothing due keeps its heading without voucher; a write-off computes
// nothing; a second run of a month adds nothing; a typed number already taken moves on.
TEST_F(DepreciationSchemaTest, HeadingsWithoutDepreciationAndVoucherNumbers) {
    // There are no assets yet, so nothing can be due; the heading is stored all the same, with no
    // voucher id.
    const int vacia = corra("20240131");
    EXPECT_EQ(entero("select count(*) from depreciacion where depr_id = ? and enco_consec is null", {vacia}), 1);
    EXPECT_EQ(entero("select count(*) from comprobante_encabezado where tico_cod = 'DP'"), 0);

    // 1000 over 10 months: each month that counts takes 100 off, which makes the final value easy
    // to follow.
    activo("A1", 1, 10, 10);
    compra("A1", "20231215", D("1000.00"));
    // The asset is due in January, so an empty detail comes from the type B and not from a lack of
    // assets. It also leaves January free for the real run below.
    const int baja = corra("20240131", {}, "B");
    EXPECT_EQ(entero("select count(*) from depreciacion_detalle where depr_id = ?", {baja}), 0);
    EXPECT_EQ(entero("select count(*) from depreciacion where depr_id = ? and enco_consec is null and depr_tipo = 'B'",
                     {baja}),
              1);

    // A voucher already holds 000001: the run takes the next free number and stores it.
    db->exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha) values "
             "(800000, 'DP', '0001', '000001', '20240101')");
    const int enero = corra("20240131", {}, "D", "000001");
    // The heading is given the number really used, and the voucher below has to agree with it.
    EXPECT_EQ(db->scalar("select enco_numero from depreciacion where depr_id = ?", {enero}).toString(), "000002");
    EXPECT_EQ(db->scalar("select e.enco_numero from depreciacion d join comprobante_encabezado e on e.enco_consec = "
                         "d.enco_consec where d.depr_id = ?",
                         {enero})
                  .toString(),
              "000002");
    // The series moves past the number taken: 000002 was used, so 000003 is next.
    EXPECT_EQ(db->scalar("select pref_numero from prefijos_conta where tico_cod = 'DP' and prco_pref = '0001'").toString(),
              "000003");
    // A free number typed ahead of the series is kept; the series stays.
    const int febrero = corra("20240229", {}, "D", "50");
    // Typed as "50" and stored with six digits. It is ahead of the series and free, so it is
    // respected.
    EXPECT_EQ(db->scalar("select enco_numero from depreciacion where depr_id = ?", {febrero}).toString(), "000050");
    EXPECT_EQ(db->scalar("select pref_numero from prefijos_conta where tico_cod = 'DP' and prco_pref = '0001'").toString(),
              "000003");

    // Another day of February, after the run of the 29th: what counts is the month, not the date.
    const int segunda = corra("20240215");
    EXPECT_EQ(entero("select count(*) from depreciacion_detalle where depr_id = ?", {segunda}), 0);
    EXPECT_EQ(entero("select count(*) from depreciacion where depr_id = ? and enco_consec is null", {segunda}), 1);
    // 1000 less 100 for January and 100 for February. The type B heading and the repeated run took
    // nothing.
    EXPECT_EQ(valor("A1", "20240229", false), D("800.00"));
}

// An asset due in a book without that book's accounts refuses the whole run.
TEST_F(DepreciationSchemaTest, AssetWithoutDepreciationAccountsRefusesTheRun) {
    activo("A1", 1, 10, 10);
    compra("A1", "20231215", D("1000.00"));
    activo("A2", 1, 10, 10);
    compra("A2", "20231215", D("1000.00"));
    // Only one NIIF account of the second asset is missing. Its local accounts are complete and
    // the first asset has them all, so a partial run would have been possible.
    db->exec("update activos_fijos set acfj_ctaniifd = null where acfj_cod = 'A2'");
    fb::Transaction tr(*db);
    // No commit inside: the error has to come from the inserts themselves, naming the asset at
    // fault.
    const fb::Error e = errorOf([&] { corrida(*db, tr, "20240131"); });
    EXPECT_TRUE(e.text().contains(L("El activo A2 no tiene cuentas de depreciación."))) << e.text().toStdString();
    tr.rollback();
    // Neither heading, detail nor voucher is left after the rollback, not even for the asset that
    // was in order.
    EXPECT_EQ(entero("select count(*) from depreciacion"), 0);
    EXPECT_EQ(entero("select count(*) from depreciacion_detalle"), 0);
    EXPECT_EQ(entero("select count(*) from comprobante_encabezado where tico_cod = 'DP'"), 0);
}

// Only the latest run of each asset may be deleted; deleting it restores the values;
// closed books keep theirs.
TEST_F(DepreciationSchemaTest, DeletingRunsFollowsTheLatestAndTheLockDate) {
    activo("A1", 1, 10, 10);
    compra("A1", "20231215", D("1000.00"));
    const int enero = corra("20240131");
    const int febrero = corra("20240229");
    EXPECT_EQ(valor("A1", "20240229", false), D("800.00"));

    // January is no longer the latest, as February was computed on top of it, so its deletion is
    // refused.
    fb::Error e = errorOf([&] { db->exec("delete from depreciacion where depr_id = ?", {enero}); });
    EXPECT_TRUE(e.text().contains(L("Solo puede borrarse la última depreciación de cada activo."))) << e.text().toStdString();

    // Read before the deletion: afterwards no heading is left to lead to the voucher.
    const int consec = entero("select enco_consec from depreciacion where depr_id = ?", {febrero});
    db->exec("delete from depreciacion where depr_id = ?", {febrero});
    // February's 100 comes back in both books, and its voucher and detail go with the heading.
    EXPECT_EQ(valor("A1", "20240229", false), D("900.00"));
    EXPECT_EQ(valor("A1", "20240229", true), D("900.00"));
    EXPECT_EQ(entero("select count(*) from comprobante_encabezado where enco_consec = ?", {consec}), 0);
    EXPECT_EQ(entero("select count(*) from depreciacion_detalle where depr_id = ?", {febrero}), 0);

    // Locks the books up to 1 February. January is now the latest run, so only the lock date can
    // refuse this deletion.
    db->exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
             "('CONTABILIDAD', 'GENERAL', 'FECHA DE BLOQUEO', '20240201') "
             "matching (conf_modulo, conf_categoria, conf_propiedad)");
    e = errorOf([&] { db->exec("delete from depreciacion where depr_id = ?", {enero}); });
    EXPECT_TRUE(e.text().contains(L("fecha de bloqueo"))) << e.text().toStdString();
    EXPECT_EQ(entero("select count(*) from depreciacion where depr_id = ?", {enero}), 1);
    // February again depreciates 100 more.
    corra("20240229");
    // February falls after the lock date, so the month can be run again and gives the same 800 as
    // the first time.
    EXPECT_EQ(valor("A1", "20240229", false), D("800.00"));
}

// Two users run the same month at once: one run is stored, the other is refused when the
// first commits, and no asset is depreciated twice.
TEST_F(DepreciationSchemaTest, ConcurrentRunsOfOneMonthDepreciateOnce) {
    activo("A1", 1, 10, 10);
    compra("A1", "20231215", D("1000.00"));
    // A second series for the second user. With the same one the two runs could clash over the
    // voucher number, and the refusal would not prove the rule about the month.
    db->exec("update or insert into prefijos_conta (tico_cod, prco_pref, pref_numero) values ('DP', '0002', '000001') "
             "matching (tico_cod, prco_pref)");
    // A connection of its own for the thread, so the two runs are two real users for the database.
    auto otra = copia.attach();
    fb::Transaction primera(*db);
    // Computed but not committed: the second run starts while this one is still open.
    corrida(*db, primera, "20240131");

    // Atomic because the main thread polls it while the other sets it. The two results after it
    // are plain variables, read only after the join.
    std::atomic<bool> lista{false};
    QString rechazo;
    bool grabo = false;
    std::thread segundo([&] {
        fb::Transaction tr(*otra);
        try {
            // Raised just before the run, as the call that follows may be held up until the first
            // transaction ends.
            lista = true;
            corrida(*otra, tr, "20240131", {}, "D", "000001", "0002");
            tr.commit();
            grabo = true;
        } catch (const fb::Error& e) {
            // Keeps the text for the checks in the main thread, and rolls back so nothing of the
            // refused run stays.
            rechazo = e.text();
            tr.rollback();
        }
    });
    while (!lista) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The signal only says that the thread is about to run. The pause gives it time to meet the
    // uncommitted run before that one commits.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    primera.commit();
    segundo.join();
    EXPECT_FALSE(grabo);
    // The refusal names the asset and the period, which tells it from a plain lock conflict.
    EXPECT_TRUE(rechazo.contains(L("El activo A1 ya fue depreciado en el periodo 202401"))) << rechazo.toStdString();
    EXPECT_EQ(entero("select count(*) from depreciacion"), 1);
    EXPECT_EQ(entero("select count(*) from depreciacion_detalle"), 1);
    // One charge of 100, not two.
    EXPECT_EQ(valor("A1", "20240131", false), D("900.00"));
}

// An impairment test posts its difference in the NIIF books under its own heading; a
// recovery reverses at most what is recorded; nothing to post makes no voucher.
TEST_F(DepreciationSchemaTest, ImpairmentPostsTheDifferenceInTheNiifBooks) {
    // No run is made in this test, so the book values move by the impairments alone.
    activo("A1", 1, 100, 100);
    compra("A1", "20231215", D("1000.00"));
    // Records a test where only the date, the difference and the typed number change. The new row
    // has the highest id, which is how it is found again.
    auto prueba = [&](const char* fecha, const char* difer, const char* numero) {
        db->exec("insert into activos_fijos_valor (acfj_cod, acfv_fecha, acfv_valor, acfv_vruso, acfj_csuso, "
                 "acfv_prventa, acfv_csventa, acfv_vrrecup, acfv_difer, tico_cod, prco_pref, enco_numero, acfv_conc) "
                 "values ('A1', ?, 1000, 1000, 100, 1200, 250, 950, ?, 'DP', '0001', ?, 'Prueba de deterioro')",
                 {L(fecha), D(difer), L(numero)});
        return entero("select max(acfv_id) from activos_fijos_valor");
    };
    // A negative difference is a loss: the expense 519905 is debited and the impairment account
    // 159705 credited, 50 each.
    const int perdida = prueba("20240110", "-50", "000001");
    const int consec = entero("select acfv_idcomp from activos_fijos_valor where acfv_id = ?", {perdida});
    ASSERT_GT(consec, 0);
    EXPECT_EQ(db->scalar("select list(cuen_cod || ':' || code_debito || ':' || code_credito, '|') from (select * from "
                         "comprobante_detalle_niif where enco_consec = ? order by code_item)",
                         {consec})
                  .toString(),
              "519905:50.00:0.00|159705:0.00:50.00");
    // The same voucher has no lines in the local book, so that value stays at 1000 while the NIIF
    // one falls to 950.
    EXPECT_EQ(entero("select count(*) from comprobante_detalle where enco_consec = ?", {consec}), 0);
    EXPECT_EQ(valor("A1", "20240110", true), D("950.00"));
    EXPECT_EQ(valor("A1", "20240110", false), D("1000.00"));

    // +80 reverses the 50 recorded; 000001 is taken, so the next number.
    const int recupera = prueba("20240120", "80", "000001");
    const int consec2 = entero("select acfv_idcomp from activos_fijos_valor where acfv_id = ?", {recupera});
    EXPECT_EQ(db->scalar("select list(cuen_cod || ':' || code_debito || ':' || code_credito, '|') from (select * from "
                         "comprobante_detalle_niif where enco_consec = ? order by code_item)",
                         {consec2})
                  .toString(),
              "159705:50.00:0.00|519905:0.00:50.00");
    EXPECT_EQ(db->scalar("select enco_numero from activos_fijos_valor where acfv_id = ?", {recupera}).toString(), "000002");
    EXPECT_EQ(valor("A1", "20240120", true), D("1000.00"));

    // Nothing left to reverse, and no difference: no voucher.
    const int nada = prueba("20240125", "30", "000003");
    const int cero = prueba("20240126", "0", "000003");
    EXPECT_EQ(entero("select count(*) from activos_fijos_valor where acfv_id in (?, ?) and acfv_idcomp is null",
                     {nada, cero}),
              2);
    // The vouchers the tests made stay while the tests name them.
    EXPECT_FALSE(errorOf([&] { db->exec("delete from comprobante_encabezado where enco_consec = ?", {consec}); })
                     .text()
                     .isEmpty());

    // Takes away the account that gathers the impairment. The loss that follows would have to
    // credit it, so the insert itself is refused.
    db->exec("update activos_fijos set acfj_ctadeterc = null where acfj_cod = 'A1'");
    const fb::Error e = errorOf([&] { prueba("20240127", "-10", "000003"); });
    EXPECT_TRUE(e.text().contains(L("El activo A1 no tiene cuentas de deterioro."))) << e.text().toStdString();
}

// Generated data: 200 assets of the five methods with random lives, salvage values,
// centres and acquisition dates, 24 monthly runs with units and random impairments.
// After every run each asset's book values follow its detail and its impairments, equal
// its vouchers, never fall below salvage, and stand at salvage once its life is over.
TEST_F(DepreciationSchemaTest, BookValuesReconcileOverTwoYearsOfRuns) {
    // A fixed seed, so a failure can be repeated with the same data. Adding or moving a draw
    // changes everything generated after it.
    std::mt19937 rnd(61);
    // Both ends are included: entre(0, 3) == 0 happens about once in four.
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rnd); };
    // What the test has to remember of each asset to work out its expected values without asking
    // the database.
    struct Activo {
        QString codigo;
        int metodo, vida, vidan, unitot;
        int64_t costo, rescate;  // cents
        int compra;              // month index of the purchase (0 = January 2024)
    };
    std::vector<Activo> activos;
    // The last day of a month counted from January 2024: the first of the next month less one day.
    // 0 gives 20240131 and 1 gives 20240229.
    const auto fin_mes = [](int mes) { return QDate(2024, 1, 1).addMonths(mes + 1).addDays(-1).toString("yyyyMMdd"); };
    for (int i = 0; i < 200; ++i) {
        Activo a;
        a.codigo = QStringLiteral("AF%1").arg(i, 4, 10, QLatin1Char('0'));
        // The five methods in turn, 40 assets of each.
        a.metodo = 1 + i % 5;
        a.vida = entre(1, 30);
        a.vidan = entre(1, 30);
        // Only the units method has a total of units; its end depends on them and not on the
        // months.
        a.unitot = a.metodo == 2 ? entre(100, 5000) : 0;
        // From 1,000.00 to 5,000,000.99, in cents, so that the expected values are exact.
        a.costo = int64_t(entre(1000, 5000000)) * 100 + entre(0, 99);
        // About one in four has no salvage; the rest keep between 1 % and 30 % of the cost, cut to
        // whole cents.
        a.rescate = entre(0, 3) == 0 ? 0 : a.costo * entre(1, 30) / 100;
        // From October 2023 to March 2025: some assets are owned before the first run and others
        // arrive while the runs go on.
        a.compra = entre(-3, 14);
        activo(a.codigo, a.metodo, a.vida, a.vidan, "0", a.unitot);
        // Set apart because the helper takes the salvage as text, while here it is a number of
        // cents.
        db->exec("update activos_fijos set acfj_rescate = ? where acfj_cod = ?", {C(a.rescate), a.codigo});
        // The number of centres is drawn once, at the start of the loop, and may be none. The
        // percentages are random and need not add up to 100.
        for (int c = 1, n = entre(0, 3); c <= n; ++c)
            db->exec("insert into activos_centros (acfj_cod, acce_item, acce_centro, acce_porc) values (?, ?, ?, ?)",
                     {a.codigo, c, QStringLiteral("C%1").arg(c), Decimal::fromScaled(entre(1, 999999), 4)});
        // Bought between the 1st and the 21st, so the purchase is in place before the run at the
        // end of the same month.
        compra(a.codigo, QDate(2024, 1, 1).addMonths(a.compra).addDays(entre(0, 20)).toString("yyyyMMdd"), C(a.costo));
        activos.push_back(a);
    }
    std::map<QString, int> corridas_desde_compra;
    for (int mes = 0; mes < 24; ++mes) {
        const QString fecha = fin_mes(mes);
        std::vector<std::pair<QString, int>> unidades;
        // The database says which units assets can still be used at this date, and how much each
        // has left.
        fb::Statement u(*db, L("select activo, unirest from ultima_depreciacion_unidades(?)"));
        u.bind(0, fecha);
        u.execute();
        while (u.next()) {
            const int resta = int(u.value(1).toInt());
            // About one in four stays idle for the month. Otherwise up to a third of the rest plus
            // as many as 60: with 6 left that may ask for 62, which exercises the cut to what
            // remains.
            const int n = entre(0, 3) == 0 ? 0 : entre(1, std::max(1, resta / 3 + entre(0, 60)));
            if (n > 0) unidades.emplace_back(u.value(0).toString(), n);
        }
        const int id = corra(fecha, unidades);
        voucher_matches_detail(id);
        // A second run in the month adds nothing.
        const int otra = corra(fin_mes(mes).left(6) + "28", unidades);
        // The same month and the same units again: the detail has to be empty, or each asset would
        // be charged twice.
        ASSERT_EQ(entero("select count(*) from depreciacion_detalle where depr_id = ?", {otra}), 0) << fecha.toStdString();

        // Random impairments and recoveries, after the run, within the month.
        const QString dia = fecha.left(6) + "28";
        for (int k = 0; k < 6; ++k) {
            const Activo& a = activos[size_t(entre(0, 199))];
            // Impairments are tried only on assets whose life is counted in months.
            if (a.metodo == 2) continue;
            // Counts the months already charged in the NIIF book, to know how much of that life is
            // left.
            const int hechos = entero("select count(*) from depreciacion_detalle where acfj_cod = ? and dede_valorniif <> 0",
                                      {a.codigo});
            const Decimal libro = valor(a.codigo, dia, true);
            // Leaves out assets near their end or already at salvage. With a NIIF life of 10
            // months, 7 charged still pass and 8 do not.
            if (hechos + 3 > a.vidan || libro <= C(a.rescate)) continue;
            // A quarter of what stands above salvage, in cents: the most that one loss may take,
            // so the value stays above its floor.
            const int64_t margen = (libro - C(a.rescate)).toScaled(2) / 4;
            // Loss or recovery at even odds. The loss is limited by the margin, itself capped to
            // fit an int; a recovery may reach 5,000.00 and ask for more than was recorded, which
            // the database has to cut.
            const int64_t dif = entre(0, 1) ? -entre(1, int(std::min<int64_t>(margen, 1000000000))) : entre(1, 500000);
            if (margen < 1) continue;
            db->exec("insert into activos_fijos_valor (acfj_cod, acfv_fecha, acfv_valor, acfv_difer, tico_cod, prco_pref, "
                     "enco_numero, acfv_conc) values (?, ?, ?, ?, 'DP', '0001', '', 'Deterioro')",
                     {a.codigo, dia, libro, C(dif)});
        }

        // One row for each asset: its code, the two book values, what its detail adds up to in
        // each book, its units used, the net of its impairments, and the net of its vouchers in
        // each book. The value is thus reached by separate paths, from the detail and from the
        // accounting lines, and they have to agree.
        fb::Statement s(*db, L(
            "select a.acfj_cod, "
            " (select valor from activo_valor(a.acfj_cod, :F, 'S')), "
            " (select valor from activo_valor_niif(a.acfj_cod, :F, 'S')), "
            " (select coalesce(sum(dede_valor), 0) from depreciacion_detalle d where d.acfj_cod = a.acfj_cod), "
            " (select coalesce(sum(dede_valorniif), 0) from depreciacion_detalle d where d.acfj_cod = a.acfj_cod), "
            " (select coalesce(sum(dede_unidades), 0) from depreciacion_detalle d where d.acfj_cod = a.acfj_cod), "
            " (select coalesce(sum(l.code_debito - l.code_credito), 0) from activos_fijos_valor v "
            "    join comprobante_detalle_niif l on l.enco_consec = v.acfv_idcomp and l.cuen_cod = '159705' "
            "   where v.acfj_cod = a.acfj_cod), "
            " (select coalesce(sum(l.code_debito - l.code_credito), 0) from comprobantes_activo(a.acfj_cod) c "
            "    join comprobante_detalle l on l.enco_consec = c.id "
            "   where c.fecha <= :F and l.arti_cod = a.acfj_cod and l.cuen_cod in ('152405', '159205')), "
            " (select coalesce(sum(l.code_debito - l.code_credito), 0) from comprobantes_activo(a.acfj_cod) c "
            "    join comprobante_detalle_niif l on l.enco_consec = c.id "
            "   where c.fecha <= :F and l.arti_cod = a.acfj_cod and l.cuen_cod in ('152405', '159205', '159705')) "
            "from activos_fijos a order by a.acfj_cod"));
        // The date appears several times in the query under one name, so it is bound once.
        s.bind(QStringLiteral("F"), fecha);
        s.execute();
        // Codes have four padded digits, so the order of the query is the order of creation and
        // the two lists advance together.
        for (const Activo& a : activos) {
            ASSERT_TRUE(s.next());
            const std::string donde = a.codigo.toStdString() + " " + fecha.toStdString();
            // Read in the order of the query: column 1 is the local value and column 2 the NIIF
            // one.
            const Decimal local = s.value(1).toDecimal(), niif = s.value(2).toDecimal();
            // An asset bought in a later month must still be worth zero in both books, so the
            // equalities below apply to it as well.
            const bool comprado = a.compra <= mes;
            const Decimal costo = comprado ? C(a.costo) : Decimal();
            ASSERT_EQ(local, costo - s.value(3).toDecimal()) << donde;
            // The impairment net is debits less credits, negative after a loss: cost 1000, charged
            // 200 and impaired 50 gives 1000 - 200 + (-50) = 750.
            ASSERT_EQ(niif, costo - s.value(4).toDecimal() + s.value(6).toDecimal()) << donde;
            // The same values from the vouchers: purchase and accumulated depreciation for the
            // local book, and also the impairment account for NIIF.
            ASSERT_EQ(local, s.value(7).toDecimal()) << donde;
            ASSERT_EQ(niif, s.value(8).toDecimal()) << donde;
            if (!comprado) continue;
            // The floor is zero in the local book, which leaves salvage out, and the salvage value
            // in the NIIF book.
            ASSERT_GE(local, Decimal()) << donde;
            ASSERT_GE(niif, C(a.rescate)) << donde;
            // Months charged so far, the month of purchase included. Earlier purchases count from
            // January 2024, when the runs begin: bought in October 2023, the first run makes 1;
            // bought in month 5, the run of month 5 makes 1.
            const int meses = mes - std::max(a.compra, 0) + 1;
            // A units asset is finished when its units are used up, in both books at once; the
            // others when their months have passed, each book with its own life.
            const bool fin_local = a.metodo == 2 ? s.value(5).toInt() == a.unitot : meses >= a.vida;
            const bool fin_niif = a.metodo == 2 ? s.value(5).toInt() == a.unitot : meses >= a.vidan;
            // Exact equality: the last charge has to absorb the rounding of the earlier ones, and
            // the NIIF charges also have to allow for the impairments.
            if (fin_local) { ASSERT_EQ(local, Decimal()) << donde; }
            if (fin_niif) { ASSERT_EQ(niif, C(a.rescate)) << donde; }
        }
    }
    // Makes sure that the random data did produce impairments and units charges; without them the
    // checks above would pass without testing either.
    EXPECT_GT(entero("select count(*) from activos_fijos_valor where acfv_idcomp is not null"), 20);
    EXPECT_GT(entero("select count(*) from depreciacion_detalle where dede_unidades > 0"), 50);
}

} // namespace
