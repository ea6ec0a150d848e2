// The customer points schema on a copy of the test company database: the points walk with
// and without expiry, the report, the ledger balances, the redemption's numbering, audit
// and ledger credit, the guard against redeeming points that are not there (also from two
// connections at once, and against a change of the customer's points under way) and the
// redemption's posting.

#include "platform/fb/firebird.h"
#include "support/lockwait.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using testsupport::TestDb;

namespace {

struct PointsSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override {
        // The demo's points plan, points and redemptions: this company holds the test's own.
        testsupport::removeDemoCustomerDocuments(*db);
        sql("delete from puntos_premios");
        sql("delete from puntos_articulos");
        sql("update prefijos set pref_activo = 'N' where tido_cod = 81");
        sql("insert into terceros (terc_nit, terc_nom, terc_clie, terc_dir, terc_tel) "
            "values ('P100', 'Paula Puntos', 'S', 'Calle 1', '555')");
        sql("insert into terceros (terc_nit, terc_nom, terc_clie) values ('P200', 'Pedro Sinpuntos', 'S')");
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
            "values (81, 'RP', '000001', 'S', 'S', 0)");
    }
    void sql(const char* t, const std::vector<fb::Value>& p = {}) { db->exec(QString::fromUtf8(t), p); }
    QString texto(const char* q, const std::vector<fb::Value>& p = {}) {
        return db->scalar(QString::fromUtf8(q), p).toString();
    }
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
    void vigencia(const char* dias) {
        sql("update configuracion set conf_valor = ? where conf_modulo = 'FACTURACION' and conf_categoria = 'PUNTOS' "
            "and conf_propiedad = 'DIAS DE VIGENCIA DE LOS PUNTOS'",
            {QString::fromLatin1(dias)});
    }
    void ganados(const char* nit, const QDate& dia, int puntos) {
        sql("insert into puntos_cliente (ptcl_id, ptcl_nit, ptcl_fecha, ptcl_tipodoc, ptcl_iddoc, ptcl_db, ptcl_cr) "
            "values (0, ?, ?, 31, 7, ?, 0)",
            {QString::fromLatin1(nit), dia, puntos});
    }
    void redencion(int id, const QDate& dia, int puntos, const char* nit = "P100", const char* anulado = "N") {
        sql("insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, ptre_nit, ptre_puntos, "
            "ptre_anulado) values (?, 'RP', '000001', ?, ?, ?, ?)",
            {id, dia, QString::fromLatin1(nit), puntos, QString::fromLatin1(anulado)});
    }
    QString puntos(const QDate& dia, const char* nit = "P100") {
        return filas("select cast(ptacum as integer), cast(ptvencer as integer) from consulta_puntos_cliente(0, ?, ?)",
                     {QString::fromLatin1(nit), dia})
            .join(u'/');
    }
    static QDate d(int m, int dd) { return QDate(2023, m, dd); }
};

TEST_F(PointsSchemaTest, TheWalkConsumesOldestBatchesAndLetsThemExpire) {
    ganados("P100", d(1, 1), 100);
    ganados("P100", d(2, 15), 50);
    redencion(1, d(2, 1), 30);
    // Nothing expires while the setting is empty (a fresh company).
    EXPECT_EQ(puntos(d(2, 20)), "120|0");
    EXPECT_EQ(puntos(d(3, 2)), "120|0");

    vigencia("60");
    const struct { QDate dia; const char* esperado; } casos[] = {
        {d(2, 20), "120|70"},   // the first batch's 70 end on 03/01, within 30 days
        {d(3, 1), "120|70"},    // its last usable day
        {d(3, 2), "50|0"},      // gone; the second lasts to 04/15
        {d(1, 15), "100|0"},    // before the redemption and the second batch
        {d(12, 31), "0|0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(puntos(c.dia), c.esperado) << c.dia.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(puntos(d(2, 20), "P200"), "0|0");   // no rows
    EXPECT_EQ(puntos(d(2, 20), "NADIE"), "0|0");

    // Not a number counts as no expiry.
    vigencia("sesenta");
    EXPECT_EQ(puntos(d(12, 31)), "120|0");
}

TEST_F(PointsSchemaTest, DebitsOfADayComeFirstAndNegativeAmountsCountOnTheOtherSide) {
    vigencia("10");
    // The credit of 01/05 is written first, the day's debit still covers it.
    sql("insert into puntos_cliente (ptcl_id, ptcl_nit, ptcl_fecha, ptcl_tipodoc, ptcl_iddoc, ptcl_db, ptcl_cr) "
        "values (0, 'P100', ?, 33, 1, 0, 40)", {d(1, 5)});
    ganados("P100", d(1, 5), 100);
    // A negative debit (a return of points) consumes like a credit.
    sql("insert into puntos_cliente (ptcl_id, ptcl_nit, ptcl_fecha, ptcl_tipodoc, ptcl_iddoc, ptcl_db, ptcl_cr) "
        "values (0, 'P100', ?, 33, 2, -10, 0)", {d(1, 6)});
    EXPECT_EQ(puntos(d(1, 6)), "50|50");
    EXPECT_EQ(texto("select descubierto from puntos_recorrido('P100', null)"), "0");

    // Balances at the start of each day, moved by a row inserted before them and by a
    // deletion.
    EXPECT_EQ(filas("select ptcl_fecha, ptcl_saldo from puntos_cliente order by ptcl_fecha, ptcl_id"),
              QStringList({"2023/01/05|0", "2023/01/05|0", "2023/01/06|60"}));
    ganados("P100", d(1, 1), 5);
    EXPECT_EQ(filas("select ptcl_saldo from puntos_cliente order by ptcl_fecha, ptcl_id"),
              QStringList({"0", "5", "5", "65"}));
    sql("delete from puntos_cliente where ptcl_fecha = ? and ptcl_db = 100", {d(1, 5)});
    EXPECT_EQ(filas("select ptcl_saldo from puntos_cliente order by ptcl_fecha, ptcl_id"),
              QStringList({"0", "5", "-35"}));
}

TEST_F(PointsSchemaTest, ReportListsTheRangeAtTheCutDate) {
    vigencia("60");
    ganados("P100", d(1, 1), 100);
    const auto reporte = [&](const char* desde, const char* hasta, const char* todos) {
        return filas("select nit, nombre, direccion, telefono, ptacum, ptvencer from reporte_puntos(?, ?, ?, ?) "
                     "order by nit",
                     {QString::fromLatin1(desde), QString::fromLatin1(hasta), d(2, 1), QString::fromLatin1(todos)});
    };
    EXPECT_EQ(reporte("0", "zz", "N"), QStringList{"P100|Paula Puntos|Calle 1|555|100|100"});
    const QStringList todos = reporte("0", "zz", "S");
    EXPECT_TRUE(todos.contains("P200|Pedro Sinpuntos|||0|0")) << todos.join(" / ").toStdString();
    EXPECT_EQ(reporte("P2", "P3", "S"), QStringList{"P200|Pedro Sinpuntos|||0|0"});
}

TEST_F(PointsSchemaTest, ARedemptionIsNumberedAuditedAndOwnsOneCreditWhileLive) {
    ganados("P100", d(1, 1), 500);
    redencion(11, d(2, 1), 100);
    redencion(12, d(2, 2), 50);   // proposed the same number: the series gives the next
    EXPECT_EQ(filas("select ptre_id, ptre_numero from puntos_redencion order by ptre_id"),
              QStringList({"11|000001", "12|000002"}));
    EXPECT_EQ(texto("select pref_actual from prefijos where tido_cod = 81 and pref_pre = 'RP'"), "000003");
    EXPECT_EQ(filas("select ptcl_iddoc, ptcl_fecha, ptcl_cr from puntos_cliente where ptcl_tipodoc = 81 "
                    "order by ptcl_iddoc"),
              QStringList({"11|2023/02/01|100", "12|2023/02/02|50"}));

    sql("update puntos_redencion set ptre_puntos = 80, ptre_fecha = ? where ptre_id = 11", {d(2, 3)});
    sql("update puntos_redencion set ptre_anulado = 'S' where ptre_id = 12");
    EXPECT_EQ(filas("select ptcl_iddoc, ptcl_fecha, ptcl_cr from puntos_cliente where ptcl_tipodoc = 81"),
              QStringList({"11|2023/02/03|80"}));
    sql("update puntos_redencion set ptre_anulado = 'X' where ptre_id = 11");   // any flag but "N" annuls
    EXPECT_EQ(texto("select count(*) from puntos_cliente where ptcl_tipodoc = 81"), "0");
    sql("update puntos_redencion set ptre_anulado = 'N' where ptre_id = 11");
    sql("delete from puntos_redencion where ptre_id = 11");
    EXPECT_EQ(texto("select count(*) from puntos_cliente where ptcl_tipodoc = 81"), "0");

    // A half-saved redemption (id 0) owns nothing until it takes its id.
    sql("insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, ptre_nit, ptre_puntos) "
        "values (0, 'RP', '', ?, 'P100', 30)", {d(3, 1)});
    EXPECT_EQ(texto("select count(*) from puntos_cliente where ptcl_tipodoc = 81"), "0");
    sql("update puntos_redencion set ptre_id = 13 where ptre_id = 0");
    EXPECT_EQ(filas("select ptcl_iddoc, ptcl_cr from puntos_cliente where ptcl_tipodoc = 81"), QStringList{"13|30"});

    EXPECT_EQ(filas("select audi_iddoc, audi_oper, audi_cod from auditoria where tido_cod = 81 order by audi_id"),
              QStringList({"11|I|RP000001", "12|I|RP000002", "11|U|RP000001", "12|A|RP000002", "11|U|RP000001",
                           "11|U|RP000001", "11|D|RP000001", "13|I|RP000003"}));
}

TEST_F(PointsSchemaTest, TheGuardRefusesPointsThatAreNotThere) {
    ganados("P100", d(1, 1), 100);
    redencion(21, d(3, 1), 100);
    // Dated before the first one, it takes the batch the first one used.
    EXPECT_THROW(redencion(22, d(2, 1), 100), fb::Error);
    try {
        redencion(22, d(2, 1), 100);
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains(QString::fromUtf8("El cliente P100 no tiene puntos suficientes para la redención "
                                                        "RP-000002.")))
            << e.text().toStdString();
    }
    // Annulled, and then set back to "N" after the points were used again.
    sql("update puntos_redencion set ptre_anulado = 'S' where ptre_id = 21");
    redencion(23, d(3, 5), 100);
    EXPECT_THROW(sql("update puntos_redencion set ptre_anulado = 'N' where ptre_id = 21"), fb::Error);
    EXPECT_EQ(texto("select ptre_anulado from puntos_redencion where ptre_id = 21"), "S");
    // More points on a saved one, a move to a customer without points, no customer.
    EXPECT_THROW(sql("update puntos_redencion set ptre_puntos = 101 where ptre_id = 23"), fb::Error);
    EXPECT_THROW(sql("update puntos_redencion set ptre_nit = 'P200' where ptre_id = 23"), fb::Error);
    EXPECT_THROW(sql("insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, ptre_puntos) "
                     "values (25, 'RP', '', ?, 5)", {d(3, 6)}),
                 fb::Error);
    // Lowering the points passes; what was refused left nothing behind.
    sql("update puntos_redencion set ptre_puntos = 60 where ptre_id = 23");
    EXPECT_EQ(filas("select ptcl_iddoc, ptcl_cr from puntos_cliente where ptcl_tipodoc = 81"), QStringList{"23|60"});
    EXPECT_EQ(filas("select ptre_id from puntos_redencion order by ptre_id"), QStringList({"21", "23"}));
}

TEST_F(PointsSchemaTest, TwoUsersRedeemingTheSamePointsAtOnceSaveOnlyOne) {
    ganados("P100", d(1, 1), 120);
    auto dbA = copia.attach();
    fb::Transaction trA(*dbA);
    dbA->exec(trA, QStringLiteral("insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, "
                                  "ptre_nit, ptre_puntos) values (31, 'RP', '000001', ?, 'P100', 100)"),
              {d(2, 1)});
    QString errorB;
    std::atomic<bool> listoB{false};
    std::thread hilo([&] {
        try {
            auto dbB = copia.attach();
            fb::Transaction trB(*dbB);
            // waits for A's locks, then sees A's credit
            dbB->exec(trB, QStringLiteral("insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, "
                                          "ptre_nit, ptre_puntos) values (32, 'RP', '000001', ?, 'P100', 100)"),
                      {d(2, 2)});
            trB.commit();
        } catch (const fb::Error& e) {
            errorB = e.text();
        }
        listoB = true;
    });
    // B is waiting on A before A commits (its statement runs while A holds the locks).
    for (int i = 0; i < 200 && !listoB; ++i) {
        if (texto("select count(*) from mon$statements where mon$state = 1 and mon$sql_text containing "
                  "'values (32'") != "0")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_FALSE(listoB);
    trA.commit();
    hilo.join();
    EXPECT_TRUE(errorB.contains(QString::fromUtf8("El cliente P100 no tiene puntos suficientes para la redención "
                                                  "RP-000002.")))
        << errorB.toStdString();
    EXPECT_EQ(filas("select ptre_id from puntos_redencion"), QStringList{"31"});
    EXPECT_EQ(filas("select ptcl_iddoc, ptcl_cr from puntos_cliente where ptcl_tipodoc = 81"), QStringList{"31|100"});
    EXPECT_EQ(puntos(d(2, 10)), "20|0");
}

// A redemption saved while another user changes the customer's points waits for that
// change and walks the ledger as it leaves it: points taken away meanwhile (an initial
// balance lowered, a debit removed) refuse it; put back (rolled back) let it through.
TEST_F(PointsSchemaTest, ARedemptionWaitsForAChangeOfTheCustomersPointsAndSeesIt) {
    const struct {
        const char* cambio;
        bool deshacer;
        bool rechazada;
    } casos[] = {
        {"update puntos_cliente set ptcl_db = 50 where ptcl_nit = 'P100'", false, true},
        {"delete from puntos_cliente where ptcl_nit = 'P100'", false, true},
        {"update puntos_cliente set ptcl_db = 50 where ptcl_nit = 'P100'", true, false},
    };
    for (const auto& c : casos) {
        sql("delete from puntos_redencion");
        sql("delete from puntos_cliente");
        ganados("P100", d(1, 1), 120);
        auto dbA = copia.attach();
        fb::Transaction trA(*dbA);
        dbA->exec(trA, QString::fromLatin1(c.cambio));
        const auto r = testsupport::whileAHolds(
            copia.path(), [&] { return copia.attach(); },
            [&](fb::Database& b, fb::Transaction& tr) {
                b.exec(tr, QStringLiteral("insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, "
                                          "ptre_nit, ptre_puntos) values (31, 'RP', '000001', ?, 'P100', 100)"),
                       {d(2, 1)});
            },
            [&] {
                if (c.deshacer) trA.rollback();
                else trA.commit();
            });
        EXPECT_TRUE(r.bWaited) << c.cambio;
        if (c.rechazada) {
            EXPECT_TRUE(r.errorB.contains(
                QString::fromUtf8("El cliente P100 no tiene puntos suficientes para la redención RP-000001.")))
                << c.cambio << ": " << r.errorB.toStdString();
            EXPECT_EQ(texto("select count(*) from puntos_redencion"), "0") << c.cambio;
        } else {
            EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
            EXPECT_EQ(puntos(d(2, 10)), "20|0");
        }
        EXPECT_EQ(texto("select descubierto from puntos_recorrido('P100', null)"), "0") << c.cambio;
    }
}

struct RedemptionPostingTest : PointsSchemaTest {
    void SetUp() override {
        PointsSchemaTest::SetUp();
        sql("insert into interfaz_ventas (inve_id, tido_cod, pref_pre, inve_nombre, tico_cod, prco_pre, "
            "inve_confirmar, inve_ctadescto, inve_ctainven) values (81, 81, 'RP', 'Redenciones', 'CC', '0000', 'S', "
            "'41750201', '14350501')");
        ganados("P100", d(1, 1), 500);
        redencion(41, d(2, 1), 100);
    }
    void valor(const char* v) {
        sql("update configuracion set conf_valor = ? where conf_modulo = 'FACTURACION' and conf_categoria = 'PUNTOS' "
            "and conf_propiedad = 'VALOR DEL PUNTO'",
            {QString::fromLatin1(v)});
    }
    QStringList posteo(int id = 41) {
        return filas("select error, ver, iif(idc > 0, 'idc', 'sin') from contabil_redencion(?, 81)", {id});
    }
};

TEST_F(RedemptionPostingTest, PointsTimesTheValueGoFromDiscountToInventory) {
    for (const char* v : {"", "0", "dos"}) {
        valor(v);
        EXPECT_TRUE(posteo().isEmpty()) << v;
    }
    valor("2.5");
    EXPECT_EQ(posteo(), QStringList{"0|S|idc"});
    EXPECT_EQ(posteo(), QStringList{"0|S|idc"});   // a second run replaces the first
    EXPECT_EQ(filas("select c.cntb_fecha, c.cntb_terc, d.cnde_cuenta, d.cnde_terc, d.cnde_debitos, d.cnde_creditos "
                    "from contabilizacion c join contabilizacion_det d on d.cntb_id = c.cntb_id "
                    "where c.cntb_tiporef = 81 and c.cntb_idref = 41 order by d.cnde_item"),
              QStringList({"20230201|P100|41750201|P100|250|0", "20230201|P100|14350501|P100|0|250"}));
    EXPECT_TRUE(posteo(99).isEmpty());   // unknown

    // A missing account: an error row, no posting.
    sql("update interfaz_ventas set inve_ctainven = null where inve_id = 81");
    EXPECT_EQ(posteo(), QStringList{"1|S|sin"});
    EXPECT_EQ(filas("select erro_codigo from errores where erro_tipodoc = 81 and erro_iddoc = 41"),
              QStringList{"INVENTARIO"});
    EXPECT_EQ(texto("select count(*) from contabilizacion where cntb_tiporef = 81 and cntb_idref = 41"), "0");

    sql("update puntos_redencion set ptre_anulado = 'S' where ptre_id = 41");
    EXPECT_TRUE(posteo().isEmpty());
}

} // namespace
