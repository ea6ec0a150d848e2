// The vendor points schema on a copy of the test company database: the ledger's balances,
// the accumulated points, the redemption's number, audit and ledger credit, and the report
// procedure's documents.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

namespace {

// Exercises the points tables, their triggers and the stored procedures directly in SQL, with no
// window involved. Tests insert ledger rows with movimiento() and redemptions with redencion(),
// then read back through filas() what the database worked out by itself: balances, numbers,
// credits and audit rows. Every test works on a copy of its own, so rows and ids start from the
// same state.
struct VendorPointsSchemaTest : ::testing::Test {
    TestDb copia;
    // Declared after copia on purpose: members are built in order and destroyed in reverse, so the
    // connection is closed before the copy it points to goes away.
    std::unique_ptr<fb::Database> db = copia.attach();

    // Ledger rows need an existing vendor, so these two come first; 77 and 99 are left out and
    // serve as unknown ones.
    void SetUp() override {
        sql("insert into vendedores (vend_cod, vend_nombre, vend_estado) values (12, 'Vera Vendedora', 'A')");
        sql("insert into vendedores (vend_cod, vend_nombre, vend_estado) values (13, 'Victor Ventas', 'A')");
    }
    void sql(const char* t, const std::vector<fb::Value>& p = {}) { db->exec(QString::fromUtf8(t), p); }
    // Gives one string per row with the columns joined by "|", so a whole result can be compared
    // at once; a column without text leaves nothing between its bars. Parameters are bound from
    // index 0.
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
    // The balance is always sent as 0, so any other value read later was set by the database. The
    // debit parameter is db_ because db is the connection.
    void movimiento(int vend, const QDate& dia, int tipo, int iddoc, int db_, int cr) {
        sql("insert into puntos_vendedor (ptvt_id, vend_cod, ptvt_fecha, ptvt_tipodoc, ptvt_iddoc, ptvt_db, ptvt_cr, "
            "ptvt_saldo) values (0, ?, ?, ?, ?, ?, ?, 0)",
            {vend, dia, tipo, iddoc, db_, cr});
    }
    void redencion(int id, const char* numero, const QDate& dia, const fb::Value& vend, int puntos) {
        sql("insert into puntos_vend_redencion (ptvr_id, ptvr_numero, ptvr_fecha, ptvr_vend, ptvr_puntos, ptvr_premio, "
            "ptvr_anulado) values (?, ?, ?, ?, ?, 'Radio', 'N')",
            {id, QString::fromLatin1(numero), dia, vend, puntos});
    }
    // Should the procedure return several rows they would be joined with "/" and fail the
    // comparison, rather than pass unnoticed.
    QString acumulado(int vend, const QDate& dia) {
        return filas("select cast(ptacum as integer) from consulta_puntos_vendedor(?, ?)", {vend, dia}).join(u'/');
    }
    static QDate d(int m, int dd) { return QDate(2024, m, dd); }
};

TEST_F(VendorPointsSchemaTest, LedgerBalancesAndAccumulatedPointsFollowTheDates) {
    movimiento(12, d(5, 10), 31, 0, 100, 0);
    movimiento(12, d(5, 20), 31, 0, 50, 0);
    movimiento(12, d(5, 5), 33, 1, 0, 30);   // written later, dated earlier: moves the others
    movimiento(13, d(5, 1), 31, 0, 999, 0);  // another vendor's row moves nothing of 12's
    // A row's balance is what stood before it. By date: 0 before the credit of 30, then -30 before
    // the 100, then 70 before the 50.
    EXPECT_EQ(filas("select ptvt_fecha, cast(ptvt_saldo as integer) from puntos_vendedor where vend_cod = 12 "
                    "order by ptvt_fecha"),
              QStringList({"2024/05/05|0", "2024/05/10|-30", "2024/05/20|70"}));
    // Accumulated points include the day asked for: nothing up to May 4, -30 + 100 = 70 on May 10,
    // and 70 + 50 = 120 from May 20 on.
    const struct { QDate dia; const char* esperado; } casos[] = {
        {d(5, 4), "0"}, {d(5, 10), "70"}, {d(5, 20), "120"}, {d(12, 31), "120"},   // no expiry
    };
    for (const auto& c : casos)
        EXPECT_EQ(acumulado(12, c.dia), c.esperado) << c.dia.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(acumulado(99, d(5, 31)), "0");
    // Deleting also moves the later balances: without the credit of 30, the two rows left start at
    // 0 and 100.
    sql("delete from puntos_vendedor where vend_cod = 12 and ptvt_fecha = ?", {d(5, 5)});
    EXPECT_EQ(filas("select cast(ptvt_saldo as integer) from puntos_vendedor where vend_cod = 12 order by ptvt_fecha"),
              QStringList({"0", "100"}));
    // An unknown vendor is refused.
    EXPECT_THROW(movimiento(77, d(5, 1), 31, 0, 5, 0), fb::Error);
}

TEST_F(VendorPointsSchemaTest, RedemptionTakesAFreeNumberAuditsAndOwnsOneCreditWhileLive) {
    movimiento(12, d(5, 1), 31, 0, 100, 0);
    redencion(1, "000001", d(5, 2), 12, 500);   // more than the balance: saved as typed
    redencion(2, "000001", d(5, 3), 12, 10);    // a number taken meanwhile: the next free one
    redencion(3, "", d(5, 3), fb::Value(), 10); // no vendor: no credit
    EXPECT_EQ(filas("select ptvr_id, ptvr_numero from puntos_vend_redencion order by ptvr_id"),
              QStringList({"1|000001", "2|000002", "3|000003"}));
    EXPECT_EQ(filas("select ptvt_tipodoc, ptvt_iddoc, cast(ptvt_cr as integer) from puntos_vendedor "
                    "where ptvt_tipodoc = 81 order by ptvt_iddoc"),
              QStringList({"81|1|500", "81|2|10"}));
    // 100 earned less 500 and 10 redeemed; the redemption without vendor takes from nobody.
    EXPECT_EQ(acumulado(12, d(5, 31)), "-410");

    // A half-saved redemption (id 0) has no credit until it takes its id.
    redencion(0, "000004", d(5, 4), 12, 7);
    EXPECT_EQ(filas("select count(*) from puntos_vendedor where ptvt_iddoc = 0 and ptvt_tipodoc = 81"),
              QStringList{"0"});
    // Taking its id gives the redemption its credit, and the change from 7 to 8 points must update
    // that credit, not add a second one.
    sql("update puntos_vend_redencion set ptvr_id = 4 where ptvr_id = 0");
    sql("update puntos_vend_redencion set ptvr_puntos = 8 where ptvr_id = 4");
    EXPECT_EQ(filas("select cast(ptvt_cr as integer) from puntos_vendedor where ptvt_tipodoc = 81 and ptvt_iddoc = 4"),
              QStringList{"8"});

    // Annulling and deleting both remove the credit, which leaves the one of redemption 4.
    sql("update puntos_vend_redencion set ptvr_anulado = 'S' where ptvr_id = 1");
    sql("delete from puntos_vend_redencion where ptvr_id = 2");
    EXPECT_EQ(filas("select ptvt_iddoc from puntos_vendedor where ptvt_tipodoc = 81"), QStringList{"4"});
    // The audit code is V plus the redemption's number, not its id: the fourth was inserted with
    // id 0 and still reads V4. Its two updates leave a single U row, and annulling is recorded as
    // A, not as an update.
    EXPECT_EQ(filas("select audi_iddoc, audi_oper, audi_cod from auditoria where tido_cod = 81 order by audi_id"),
              QStringList({"0|I|V1", "0|I|V2", "0|I|V3", "0|I|V4", "0|U|V4", "0|A|V1", "0|D|V2"}));
    // The unique number is the net.
    EXPECT_THROW(sql("update puntos_vend_redencion set ptvr_numero = '000001' where ptvr_id = 3"), fb::Error);
}

TEST_F(VendorPointsSchemaTest, ReportNamesEachRowsDocument) {
    sql("insert into terceros (terc_nit, terc_nom) values ('900', 'Cliente Uno')");
    sql("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod) "
        "values (40, '0000', '4567', ?, '900', '01')",
        {d(5, 6)});
    // Type 31 with document 0 is reported as INICIAL, while the same type with document 40 takes
    // the number and client of that invoice.
    movimiento(12, d(5, 1), 31, 0, 100, 0);
    movimiento(12, d(5, 6), 31, 40, 25, 0);
    redencion(5, "000009", d(5, 7), 12, 30);
    movimiento(13, d(5, 2), 31, 0, 60, 0);
    movimiento(13, d(6, 2), 31, 0, 60, 0);   // outside the dates
    // The dates are fixed to May, so the cases below vary just the vendor range.
    const auto reporte = [&](int desde, int hasta) {
        return filas("select codven, nomven, fecdoc, numdoc, mondoc, fecrec, numrec, monrec, comi, db, cr, cliente "
                     "from puntos_vendedor_fechas(?, ?, ?, ?)",
                     {desde, hasta, d(5, 1), d(5, 31)});
    };
    EXPECT_EQ(reporte(0, 99999),
              QStringList({"12|Vera Vendedora|2024/05/01|INICIAL|100|||||100|0|",
                           "12|Vera Vendedora|2024/05/06|4567|0|||||25|0|Cliente Uno",
                           "12|Vera Vendedora|2024/05/07|000009|30|||||0|30|",
                           "13|Victor Ventas|2024/05/02|INICIAL|60|||||60|0|"}));
    // Vendor 13 has two rows, but the one of June 2 falls outside the dates.
    EXPECT_EQ(reporte(13, 13).size(), 1);
    EXPECT_TRUE(reporte(14, 99999).isEmpty());
}

} // namespace
