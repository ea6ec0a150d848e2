// The route sheet schema on a copy of the test company database: nested rows following a
// sheet's new id and going with it, the audit rows, the series numbering (also from two
// connections at once), the invoice weight, the invoice look-ups of the capture and its
// picker, one invoice on one live sheet and the lock a save of a stored sheet takes (also
// from two connections meeting on one lock).

#include "platform/fb/firebird.h"
#include "support/lockwait.h"
#include "support/testdb.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using testsupport::TestDb;

namespace {

// The fixture for the triggers and procedures that keep route sheets consistent. GoogleTest builds
// a new one for each test, so the rows a test stores do not reach the next. Single-user tests work
// through db. Tests of locks attach further connections to the same copia, because two
// transactions have to meet on one row, and use db to prepare the data before and read the result
// after. Helpers insert rows plainly and leave the numbering, checks and audit to the database.
struct RouteSheetSchemaTest : ::testing::Test {
    TestDb copia;
    // Must stay below copia: members are destroyed in reverse order, so this connection closes
    // before the copy goes away.
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override {
        testsupport::removeDemoCustomerDocuments(*db);   // the demo's sheets and their audit: the test's own only
        sql("insert into terceros (terc_nit, terc_nom, terc_clie, terc_contacto) values ('R100', 'Rosa Ruiz', 'S', "
            "'Tienda Rosa')");
        // RA is the automatic series and RM the manual one below. Apart from pref_auto they are
        // alike, so a difference in how they treat a taken number comes from that flag.
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
            "values (37, 'RA', '000001', 'S', 'S', 0)");
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
            "values (37, 'RM', '000001', 'N', 'S', 0)");
    }
    void sql(const char* t, const std::vector<fb::Value>& p = {}) { db->exec(QString::fromUtf8(t), p); }
    // Reads a single value as text. Numbers are compared as strings, which is why queries cast
    // decimals to integer first, so that the text does not depend on the scale of the column.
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
    // Takes the number exactly as it is to be stored, without padding, so a test can store a short
    // one such as 123 beside 00000123.
    void factura(int id, const char* pref, const char* numero, const QDate& dia, const char* anulada = "N") {
        sql("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total, "
            "fact_anulado) values (?, ?, ?, ?, 'R100', '01', 100, ?)",
            {id, QString::fromLatin1(pref), QString::fromLatin1(numero), dia, QString::fromLatin1(anulada)});
    }
    // An id of 0 stands for a sheet that has not taken its id yet. The number is what the caller
    // proposes: in an automatic series the stored one may differ.
    void rutero(int id, const char* pref, const char* numero, const char* anulado = "N") {
        sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_anulado) values (?, ?, ?, ?, ?)",
            {id, QString::fromLatin1(pref), QString::fromLatin1(numero), QDate(2024, 5, 10),
             QString::fromLatin1(anulado)});
    }
    // Goes through the same check as any other line, so it throws when the invoice is annulled or
    // already on a live sheet and the receiving sheet is live.
    void linea(int rutero, int item, int factura) {
        sql("insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (?, ?, ?)", {rutero, item, factura});
    }
    // Ordered by audi_id to give the operations in the order they were written, as id|letter.
    QStringList auditoria() {
        return filas("select audi_iddoc, audi_oper from auditoria where tido_cod = 37 order by audi_id");
    }
};

TEST_F(RouteSheetSchemaTest, NestedRowsFollowTheNewIdAndGoWithTheSheet) {
    factura(1, "0000", "00000001", QDate(2024, 5, 10));
    rutero(0, "RM", "000007");
    linea(0, 1, 1);
    // These rows hang from item 1 of the sheet, so the line has to exist first. Note that
    // rutero_refactura calls its item column rute_item, not rutd_item.
    sql("insert into rutero_devolucion (rute_id, rutd_item, rtdv_itedv) values (0, 1, 1)");
    sql("insert into rutero_recibo (rute_id, rutd_item, rtrc_iterc) values (0, 1, 1)");
    sql("insert into rutero_refactura (rute_id, rute_item, rutf_item) values (0, 1, 1)");
    sql("insert into rutero_otros_recibos (rute_id, rtor_iterc) values (0, 1)");
    // An id-0 sheet writes no audit row until it takes its id.
    EXPECT_TRUE(auditoria().isEmpty());
    const QString id = texto("execute procedure cambie_id_rutero");
    // Stops the test here on a 0, since rows that followed the new id could not be told from rows
    // left behind.
    ASSERT_NE(id.toInt(), 0);
    // Changes the sheet's own row alone. The five nested tables are not named, so their rows can
    // follow only through the schema.
    sql("update rutero set rute_id = ? where rute_id = 0", {id.toInt()});
    const char* tablas[] = {"rutero_detalle", "rutero_devolucion", "rutero_recibo", "rutero_refactura",
                            "rutero_otros_recibos"};
    // list() joins all the ids of the table, so the text equals the new id only when its single
    // row has moved. A row left behind would read 0.
    for (const char* t : tablas)
        EXPECT_EQ(texto((std::string("select list(rute_id) from ") + t).c_str()), id) << t;
    // Creation values of a line.
    EXPECT_EQ(filas("select rutd_anulado, rutd_transmit, rutd_entregado, rutd_devid, rutd_recid from rutero_detalle"),
              QStringList{"N|N|N|0|0"});

    // A plain change, to be audited as U. The next statement changes only the annulment flag and
    // must be audited as A instead.
    sql("update rutero set rute_vehiculo = '' where rute_id = ?", {id.toInt()});
    sql("update rutero set rute_anulado = 'S' where rute_id = ?", {id.toInt()});
    sql("delete from rutero where rute_id = ?", {id.toInt()});
    for (const char* t : tablas) EXPECT_EQ(texto((std::string("select count(*) from ") + t).c_str()), "0") << t;
    // Four rows for four steps: taking the id counts as the insertion (I), not as a change, and
    // the annulment does not add a U beside its A.
    EXPECT_EQ(auditoria(), (QStringList{id + "|I", id + "|U", id + "|A", id + "|D"}));
}

TEST_F(RouteSheetSchemaTest, AnAutomaticSeriesMovesATakenNumberAndAManualOneRefusesIt) {
    rutero(1, "RA", "000001");
    rutero(2, "RA", "000001");   // proposed before the first one was saved
    EXPECT_EQ(filas("select rute_numero from rutero where pref_pre = 'RA' order by rute_id"),
              (QStringList{"000001", "000002"}));
    // The second sheet was moved to 000002, so the series now proposes the number after it.
    EXPECT_EQ(texto("select pref_actual from prefijos where tido_cod = 37 and pref_pre = 'RA'"), "000003");
    rutero(3, "RM", "000010");
    // The same clash as in RA above, but a manual number was chosen by the user, so it must fail
    // rather than be changed silently.
    EXPECT_THROW(rutero(4, "RM", "000010"), fb::Error);
    // Route 0 and an empty vehicle are no references.
    sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_ruta, rute_vehiculo) values (5, 'RM', '5', 0, '')");
    // The coalesce values show that the stored columns are null. Without them a null and an empty
    // vehicle would both read as empty text.
    EXPECT_EQ(filas("select coalesce(rute_ruta, -1), coalesce(rute_vehiculo, '-') from rutero where rute_id = 5"),
              QStringList{"-1|-"});
}

TEST_F(RouteSheetSchemaTest, TwoConnectionsInOneAutomaticSeriesGetDifferentNumbers) {
    auto dbA = copia.attach();
    // Stays open until B has been seen waiting. While it does, A's change to the series is not
    // committed and B cannot settle its own number.
    fb::Transaction trA(*dbA);
    dbA->exec(trA, QStringLiteral("insert into rutero (rute_id, pref_pre, rute_numero) values (11, 'RA', '000001')"));
    QString errorB;
    // Atomic because this thread reads it while the other may be writing it. errorB needs no such
    // care, since it is read only after join().
    std::atomic<bool> listoB{false};
    // B attaches inside its own thread and catches its own errors: an exception leaving a thread's
    // function would end the whole test program.
    std::thread hilo([&] {
        try {
            auto dbB = copia.attach();
            fb::Transaction trB(*dbB);
            dbB->exec(trB, QStringLiteral("insert into rutero (rute_id, pref_pre, rute_numero) values (12, 'RA', "
                                          "'000001')"));
            trB.commit();
        } catch (const fb::Error& e) {
            errorB = e.text();
        }
        listoB = true;
    });
    for (int i = 0; i < 200 && !listoB; ++i) {
        if (texto("select count(*) from mon$statements where mon$state = 1 and mon$sql_text containing "
                  "'values (12'") != "0")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_FALSE(listoB);   // B waits on A's series lock
    // Has to come before join(). B is waiting for this transaction, so joining first would leave
    // both waiting for good.
    trA.commit();
    hilo.join();
    EXPECT_TRUE(errorB.isEmpty()) << errorB.toStdString();
    // Both asked for 000001. B, once released, finds it taken and gets 000002 instead of an error.
    EXPECT_EQ(filas("select rute_id, rute_numero from rutero order by rute_id"),
              (QStringList{"11|000001", "12|000002"}));
}

TEST_F(RouteSheetSchemaTest, InvoiceWeightCountsFactorsAndArticleWeights) {
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) values ('RW1', 'Medio kilo', 'UND', 0, 0.5)");
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) values ('RW2', 'Dos kilos', 'UND', 0, 2)");
    factura(1, "0000", "00000001", QDate(2024, 5, 10));
    factura(2, "0000", "00000002", QDate(2024, 5, 10));
    sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_factor) values (1, 1, 'RW1', 3, 12)");
    // A factor of 0 counts as 1: this line weighs 1 x 2 = 2 kilos.
    sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_factor) values (1, 2, 'RW2', 1, 0)");
    // 3 x 12 x 0.5 = 18 kilos plus the 2 of the line with factor 0 make 20, read as 2000. Taking
    // the 0 literally would give 1800.
    EXPECT_EQ(texto("select cast(peso * 100 as integer) from peso_factura(1)"), "2000");
    // An invoice without lines weighs 0 and not null, which would read as empty text here.
    EXPECT_EQ(texto("select cast(peso * 100 as integer) from peso_factura(2)"), "0");
}

TEST_F(RouteSheetSchemaTest, InvoiceLookUpsTakeLiveInvoicesNoLiveSheetHolds) {
    sql("insert into zonas (zona_id, zona_nom, sucu_id) values ('Z1', 'Centro', 0)");
    sql("insert into subzona (zona_id, subz_cod, subz_nom) values ('Z1', 'S1', 'Plaza')");
    sql("insert into rutas_entrega (ruta_id, ruta_nom) values (5, 'Norte')");
    sql("insert into canal (cana_cod, cana_nom) values (91, 'Tiendas')");
    // Route and channel belong to the customer, not to the invoice. Both filters of the picker
    // therefore reach an invoice through R100.
    sql("insert into clientes (terc_nit, clie_cod, clie_ruta, clie_canal) values ('R100', 'R100', 5, 91)");
    sql("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre, zona_id, subz_cod) "
        "values ('R100', '1', 'Sede Rosa', 'Z1', 'S1')");
    sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
        "values (31, 'FA', '000001', 'N', 'S', 2)");
    const QDate dia(2024, 5, 10);
    factura(1, "0000", "00000123", dia);
    factura(2, "FA", "123", dia);            // stored short, series of branch 2
    factura(3, "0000", "00000124", dia, "S");
    factura(4, "0000", "00000125", dia);
    // Only invoice 1 gets a customer branch and a seller. Invoice 2 stays without them, to show
    // what a row looks like when there is no branch to read the zone from.
    sql("update facturas set fact_sucursal = 1, vend_cod = 7 where fact_id = 1");
    sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_cajas) values (1, 1, '1001', 1, 2.5)");
    rutero(10, "RM", "000001");
    linea(10, 1, 4);
    const char* busca = "select id, cliente, contacto, zona, subzona, vendedor, cast(cajas * 10 as integer) "
                        "from rutero_factura(?, ?)";
    // Typing 123 finds the stored 00000123, as leading zeros do not count. The cajas are 2.5, read
    // as 25.
    EXPECT_EQ(filas(busca, {QString("0000"), QString("123")}), QStringList{"1|R100|Tienda Rosa|Z1|S1|7|25"});
    EXPECT_EQ(filas(busca, {QString("0000"), QString("000123")}).size(), 1);
    // The opposite case, a padded number finding one stored short. value(0) gives an empty string
    // on an empty list, so a miss fails the comparison instead of reading out of range.
    EXPECT_EQ(filas(busca, {QString("FA"), QString("00000123")}).value(0).section('|', 0, 0), "2");
    EXPECT_TRUE(filas(busca, {QString("0000"), QString("124")}).isEmpty());   // annulled
    EXPECT_TRUE(filas(busca, {QString("0000"), QString("125")}).isEmpty());   // on a live sheet
    // Annulling the sheet frees invoice 4. It is made live again just below, since the lists that
    // follow expect that invoice to be held.
    sql("update rutero set rute_anulado = 'S' where rute_id = 10");
    EXPECT_EQ(filas(busca, {QString("0000"), QString("125")}).size(), 1);
    sql("update rutero set rute_anulado = 'N' where rute_id = 10");

    // The first day is fixed at dia and hasta is the last one. A 0 for route or agency means no
    // filter on it.
    auto lista = [&](int ruta, int agencia, const QDate& hasta) {
        return filas("select id from facturas_rutero(?, ?, ?, ?) order by id", {dia, hasta, ruta, agencia});
    };
    EXPECT_EQ(lista(0, 0, dia), (QStringList{"1", "2"}));
    // Both invoices match although neither names a route: they are of R100, whose route is 5.
    EXPECT_EQ(lista(5, 0, dia), (QStringList{"1", "2"}));
    EXPECT_TRUE(lista(6, 0, dia).isEmpty());
    EXPECT_EQ(lista(0, 1, dia), QStringList{"1"});         // "0000" is of branch 0, FA of branch 2
    EXPECT_EQ(lista(0, 2, dia), (QStringList{"1", "2"}));
    // The range ends before it starts, so it is empty.
    EXPECT_TRUE(lista(0, 0, dia.addDays(-1)).isEmpty());
    EXPECT_EQ(filas("select numero, sucursal, nomzona from facturas_rutero(?, ?, 0, 0) where id = 1", {dia, dia}),
              QStringList{"00000123|1|Centro"});
    // Each row carries its own branch's names: the second invoice has no branch.
    EXPECT_EQ(filas("select id, sucursal, zona, nomzona, nomsubzona, vend, cast(cajas * 10 as integer) "
                    "from facturas_rutero(?, ?, 0, 0) order by id", {dia, dia}),
              (QStringList{"1|1|Z1|Centro|Plaza|7|25", "2||||||0"}));

    // The district comes from the customer branch of the invoice. Invoice 2 has the same customer
    // and channel but no branch, so it belongs to no district.
    EXPECT_EQ(filas("select id from facturas_distrito('Z1', 91, ?)", {dia}), QStringList{"1"});
    EXPECT_TRUE(filas("select id from facturas_distrito('Z1', 92, ?)", {dia}).isEmpty());
}

// Every line written onto a live sheet is checked again, whoever writes it: the rows of each
// case are written in one transaction and rolled back.
TEST_F(RouteSheetSchemaTest, AnInvoiceIsOnOneLiveSheetAtMost) {
    const QDate dia(2024, 5, 10);
    factura(1, "0001", "000006", dia);        // on live sheet 10
    factura(2, "0001", "000007", dia, "S");   // annulled
    factura(3, "0001", "000008", dia);        // on annulled sheet 12 only
    factura(4, "0001", "000009", dia);        // free
    // Sheet 10 is live and holds invoice 1, sheet 11 is live and empty to receive the lines of the
    // cases, and sheet 12 is annulled and holds invoice 3.
    rutero(10, "RM", "000001");
    linea(10, 1, 1);
    rutero(11, "RM", "000005");
    rutero(12, "RM", "000002", "S");
    linea(12, 1, 3);
    const QString tomada = "La factura 0001-000006 ya está en el rutero RM-000001.";
    const struct {
        const char* caso;
        // Run in order until one is refused. With several statements the earlier ones prepare the
        // ground, and the refusal is expected from the last.
        std::vector<const char*> sentencias;
        QString rechazo;   // empty: stored
    } casos[] = {
        {"held by a live sheet", {"insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (11, 1, 1)"}, tomada},
        {"annulled", {"insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (11, 1, 2)"},
         "La factura 0001-000007 está anulada: no puede ir en un rutero."},
        {"a line changed to a held invoice",
         {"insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (11, 1, 4)",
          "update rutero_detalle set rutd_factid = 1 where rute_id = 11"},
         tomada},
        {"twice on one sheet",
         {"insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (11, 1, 4)",
          "insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (11, 2, 4)"},
         "La factura 0001-000009 ya está en el rutero RM-000005."},
        {"annulled sheet made live again while its invoice is elsewhere",
         {"insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (11, 1, 3)",
          "update rutero set rute_anulado = 'N' where rute_id = 12"},
         "La factura 0001-000008 ya está en el rutero RM-000005."},
        {"held only by an annulled sheet", {"insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (11, 1, 3)"}, {}},
        {"onto an annulled sheet", {"insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (12, 2, 1)"}, {}},
        {"the settlement's figures of a held line", {"update rutero_detalle set rutd_vrdev = 5 where rute_id = 10"}, {}},
        {"a sheet left with id 0 taking its id",
         {"insert into rutero (rute_id, pref_pre, rute_numero) values (0, 'RM', '000009')",
          "insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (0, 1, 4)",
          "update rutero set rute_id = 13 where rute_id = 0"},
         {}},
        {"a consolidation moving a sheet's lines",
         {"insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (11, 1, 4)",
          "execute procedure consolide_ruteros(11, 10, 0, 0, 0)"},
         {}},
    };
    for (const auto& c : casos) {
        // A transaction per case, rolled back at the end, so each case starts from the sheets
        // above. Invoice 4 can be the free one in several cases for this reason.
        fb::Transaction tr(*db);
        QString error;
        try {
            for (const char* q : c.sentencias) db->exec(tr, QString::fromUtf8(q));
        } catch (const fb::Error& e) {
            error = e.text();
        }
        // contains() is used because the database may wrap the message in text of its own.
        if (c.rechazo.isEmpty()) EXPECT_TRUE(error.isEmpty()) << c.caso << ": " << error.toStdString();
        else EXPECT_TRUE(error.contains(c.rechazo)) << c.caso << ": " << error.toStdString();
        // The live sheets never hold an invoice twice.
        EXPECT_EQ(db->scalar(tr, "select count(*) from (select d.rutd_factid from rutero_detalle d join rutero r on "
                                 "r.rute_id = d.rute_id where r.rute_anulado <> 'S' group by d.rutd_factid having "
                                 "count(*) > 1)")
                      .toString(),
                  "0")
            << c.caso;
        tr.rollback();
    }
}

// Two sheets saved at once with one invoice: the second waits for the first's lock on the
// invoice and is refused once the first commits, or stored once it rolls back.
TEST_F(RouteSheetSchemaTest, TwoSheetsSavedAtOnceWithOneInvoiceStoreItOnce) {
    factura(1, "0001", "000006", QDate(2024, 5, 10));
    // Both sheets use numbers well below 000100, so saving them leaves the series row alone.
    // Otherwise B could wait on the series, and the wait checked below would prove nothing about
    // the invoice.
    sql("update prefijos set pref_actual = '000100' where tido_cod = 37 and pref_pre = 'RM'");   // no wait on the series
    // Returns the work of saving one sheet with invoice 1. The id and the number are captured by
    // value because the returned function runs after this call has ended.
    const auto hoja = [](int id, const char* numero) {
        return [id, numero](fb::Database& d, fb::Transaction& tr) {
            d.exec(tr, "insert into rutero (rute_id, pref_pre, rute_numero) values (?, 'RM', ?)", {id, QString(numero)});
            d.exec(tr, "insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (?, 1, 1)", {id});
        };
    };
    for (bool deshacerA : {false, true}) {
        // Clears the sheet stored by the previous round, and its line with it, so that invoice 1
        // is free again.
        sql("delete from rutero");
        auto dbA = copia.attach();
        fb::Transaction trA(*dbA);
        // A saves its sheet without committing, which leaves it holding the lock on the invoice
        // before B begins.
        hoja(20, "000001")(*dbA, trA);
        // B saves sheet 21 on its own connection while A still holds the invoice. The last
        // function ends A's transaction, and how it ends decides what B finds.
        const auto r = testsupport::whileAHolds(copia.path(), [&] { return copia.attach(); }, hoja(21, "000005"), [&] {
            if (deshacerA) trA.rollback();
            else trA.commit();
        });
        EXPECT_TRUE(r.bWaited) << "B did not wait for A's lock on the invoice";
        if (deshacerA) {
            // A's sheet was never stored, so the invoice is free when B gets the lock.
            EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
            EXPECT_EQ(filas("select rute_id from rutero_detalle"), QStringList{"21"});
        } else {
            // The message names A's sheet, which B could not see when it began: the check has to
            // look again after the wait.
            EXPECT_TRUE(r.errorB.contains("La factura 0001-000006 ya está en el rutero RM-000001.")) << r.errorB.toStdString();
            EXPECT_EQ(filas("select rute_id from rutero_detalle"), QStringList{"20"});
            EXPECT_EQ(filas("select rute_id from rutero"), QStringList{"20"});   // nothing of B's sheet stored
        }
    }
}

// Two sheets saved at once, each with both invoices, taken in opposite orders: each waits
// for the other. One of them is refused in Spanish naming the invoice it could not take,
// the other stores both.
TEST_F(RouteSheetSchemaTest, TwoSheetsTakingTwoInvoicesInOppositeOrdersStoreOneOfThem) {
    factura(1, "0001", "000006", QDate(2024, 5, 10));
    factura(2, "0001", "000007", QDate(2024, 5, 10));
    sql("update prefijos set pref_actual = '000100' where tido_cod = 37 and pref_pre = 'RM'");   // no wait on the series
    const auto linea_en = [](fb::Database& d, fb::Transaction& tr, int hoja, int item, int factura) {
        d.exec(tr, "insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (?, ?, ?)", {hoja, item, factura});
    };
    auto dbA = copia.attach();
    fb::Transaction trA(*dbA);
    dbA->exec(trA, "insert into rutero (rute_id, pref_pre, rute_numero) values (20, 'RM', '000001')");
    // A now holds invoice 1. B will take invoice 2 and then ask for this one.
    linea_en(*dbA, trA, 20, 1, 1);
    QString errorA;
    const auto r = testsupport::whileAHolds(
        copia.path(), [&] { return copia.attach(); },
        [&](fb::Database& d, fb::Transaction& tr) {
            d.exec(tr, "insert into rutero (rute_id, pref_pre, rute_numero) values (21, 'RM', '000005')");
            linea_en(d, tr, 21, 1, 2);
            linea_en(d, tr, 21, 2, 1);   // waits for A
        },
        [&] {
            // The attempt is guarded because either side may be the one refused. If it is A, the
            // rollback gives up invoice 1 and lets B finish; without it B would go on waiting.
            try {
                linea_en(*dbA, trA, 20, 2, 2);   // A waits for B: a deadlock
                trA.commit();
            } catch (const fb::Error& e) {
                errorA = e.text();
                trA.rollback();
            }
        });
    EXPECT_TRUE(r.bWaited);
    const QString error = errorA.isEmpty() ? r.errorB : errorA;
    // Exactly one side must fail. Which one is up to the database, so the test does not fix it.
    EXPECT_TRUE(errorA.isEmpty() != r.errorB.isEmpty()) << errorA.toStdString() << " / " << r.errorB.toStdString();
    // A is refused over invoice 000007 and B over 000006, so either digit is right.
    EXPECT_TRUE(error.contains(QRegularExpression("La factura 0001-00000[67] está en uso por otro usuario. Intente grabar de "
                                                  "nuevo.")))
        << error.toStdString();
    // One sheet with two lines: the side that went on stored both invoices, and nothing is left of
    // the other.
    EXPECT_EQ(filas("select count(distinct rute_id), count(*) from rutero_detalle"), QStringList{"1|2"});
}

// What a save of a stored sheet finds under its lock: the capture refuses an annulled or
// deleted sheet, the settlement a closed one too.
TEST_F(RouteSheetSchemaTest, ASavedSheetIsLockedAndRefusedWhenAnnulledClosedOrGone) {
    rutero(10, "RM", "000005");
    const struct {
        const char* estado;
        // Passed on to the procedure: 1 asks for a sheet that is not closed, 0 accepts a closed
        // one. The same closed sheet is therefore locked in the second case and refused in the
        // third.
        int abierto;
        const char* rechazo;   // nullptr: the lock is taken
    } casos[] = {
        {"rute_cerrado = 'N'", 1, nullptr},
        {"rute_cerrado = 'S'", 0, nullptr},
        {"rute_cerrado = 'S'", 1, "El rutero RM-000005 ya fue cerrado: no se grabaron los cambios."},
        {"rute_anulado = 'S'", 0, "El rutero RM-000005 ya fue anulado: no se grabaron los cambios."},
    };
    for (const auto& c : casos) {
        // Clears both flags first, so that what an earlier case set cannot cause the refusal of a
        // later one.
        sql("update rutero set rute_anulado = 'N', rute_cerrado = 'N' where rute_id = 10");
        sql((std::string("update rutero set ") + c.estado + " where rute_id = 10").c_str());
        QString error;
        try {
            db->exec("execute procedure bloquee_rutero(10, ?)", {c.abierto});
        } catch (const fb::Error& e) {
            error = e.text();
        }
        if (c.rechazo) EXPECT_TRUE(error.contains(QString::fromUtf8(c.rechazo))) << c.estado << ": " << error.toStdString();
        else EXPECT_TRUE(error.isEmpty()) << c.estado << ": " << error.toStdString();
    }
    // A missing sheet has to raise an error. Returning quietly would let the caller save onto a
    // row that no longer exists.
    EXPECT_THROW(db->exec("execute procedure bloquee_rutero(99, 0)"), fb::Error);   // gone
}

// A settlement and an annulment of one sheet at once: whichever comes second waits for the
// first. After an annulment the settlement is refused and writes nothing; after a settlement
// an annulment that locks first annuls the sheet as the settlement left it.
TEST_F(RouteSheetSchemaTest, ASettlementAndAnAnnulmentOfOneSheetRunOneAfterTheOther) {
    factura(1, "0001", "000006", QDate(2024, 5, 10));
    // Takes the lock before writing, as the settlement does. The two meet on the same procedure,
    // and whichever is second waits there and not halfway through its changes.
    const testsupport::LockWork anule = [](fb::Database& d, fb::Transaction& tr) {
        d.exec(tr, "execute procedure bloquee_rutero(10, null)");
        d.exec(tr, "update rutero set rute_anulado = 'S', rute_usuario = 'OTRO' where rute_id = 10");
    };
    // Writes to three tables after the lock. A refusal at the first statement must therefore leave
    // the header, the line and the return untouched.
    const testsupport::LockWork legalice = [](fb::Database& d, fb::Transaction& tr) {
        d.exec(tr, "execute procedure bloquee_rutero(10, 1)");
        d.exec(tr, "update rutero set rute_horaleg = '10:30:00', rute_gastos = 50 where rute_id = 10");
        d.exec(tr, "update rutero_detalle set rutd_vrdev = 357000 where rute_id = 10");
        d.exec(tr, "insert into rutero_devolucion (rute_id, rutd_item, rtdv_itedv, rtdv_total) values (10, 1, 1, 357000)");
    };
    for (bool anulacionPrimero : {true, false}) {
        // Starts each round from a fresh live sheet with one line, since the round before left it
        // annulled.
        sql("delete from rutero");
        rutero(10, "RM", "000005");
        linea(10, 1, 1);
        auto dbA = copia.attach();
        fb::Transaction trA(*dbA);
        (anulacionPrimero ? anule : legalice)(*dbA, trA);
        // The side that did not go first plays B. A commits in both rounds, so B always goes on
        // from what A stored.
        const auto r = testsupport::whileAHolds(copia.path(), [&] { return copia.attach(); },
                                                anulacionPrimero ? legalice : anule, [&] { trA.commit(); });
        EXPECT_TRUE(r.bWaited);
        // The order does not change this result: either the annulment came first and stood, or it
        // came second and was applied on top.
        EXPECT_EQ(texto("select rute_anulado from rutero where rute_id = 10"), "S");
        if (anulacionPrimero) {
            EXPECT_TRUE(r.errorB.contains("El rutero RM-000005 ya fue anulado: no se grabaron los cambios."))
                << r.errorB.toStdString();
            // No settlement time and expenses of 0, the values of a sheet that was not settled.
            EXPECT_EQ(filas("select iif(rute_horaleg is null, 'no', 'si'), cast(rute_gastos as integer) from rutero "
                            "where rute_id = 10"),
                      QStringList{"no|0"});
            EXPECT_EQ(texto("select count(*) from rutero_devolucion"), "0");
        } else {
            EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
            // The time 10:30 reads as 10 x 100 + 30 = 1030. It stands beside the 50 of the
            // settlement and the user of the annulment: the second save changed its own columns
            // and did not write back old values over the first.
            EXPECT_EQ(filas("select extract(hour from rute_horaleg) * 100 + extract(minute from rute_horaleg), "
                            "cast(rute_gastos as integer), rute_usuario from rutero where rute_id = 10"),
                      QStringList{"1030|50|OTRO"});
            // The return recorded by the settlement survives the annulment. Only deleting the
            // sheet takes its nested rows away.
            EXPECT_EQ(texto("select count(*) from rutero_devolucion"), "1");
        }
    }
}

} // namespace
