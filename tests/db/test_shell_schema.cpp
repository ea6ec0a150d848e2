// The shell's part of the company and general databases: the series counter procedure
// (rule, overflow, two concurrent writers), the triggers of the audit, message, rate
// and note tables, the message and note procedures and the demo data.

#include "platform/fb/firebird.h"
#include "support/lockwait.h"
#include "support/testdb.h"

#include <QDateTime>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using testsupport::TestDb;

// Readable QString values in assertion messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Document type that the helpers below put in each row they write. The number is also spelled out
// in the SQL of PlainUpdateOfTheSeriesRowConflicts and in the message that
// ExhaustedSeriesRefusesTheDocumentWithAClearMessage expects, so a change here has to be made
// there too.
constexpr int kTipoPrueba = 999;  // document type of the test table DOCUMENTO_PRUEBA

// Opens a separate connection under the given user. The trigger tests depend on this: the author
// and user columns they check come from the logged-on user, not from the INSERT. The name is
// passed on as written, so a test can log on in lower case and check that upper case is stored.
std::unique_ptr<fb::Database> attachAs(const QString& path, const QString& user) {
    auto db = std::make_unique<fb::Database>();
    db->attach(path, user, QStringLiteral("clave"));
    return db;
}

// Adds an active series of the test type. The counter is given as text because its leading zeros
// are part of the stored value, and because one case needs a counter that isn't a number at all.
void createSeries(fb::Database& db, const QString& prefijo, const QString& actual) {
    db.exec(QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo) "
                           "values (?, ?, ?, 'S', 'N', 'S')"),
            {kTipoPrueba, prefijo, actual});
}

// Reads the counter back as text, so that a value which lost its padding, such as "11" in place of
// "000011", fails the comparison.
QString counter(fb::Database& db, const QString& prefijo) {
    return db.scalar(QStringLiteral("select pref_actual from prefijos where tido_cod = ? and pref_pre = ?"),
                     {kTipoPrueba, prefijo}).toString();
}

// Takes the highest stored id plus one, and 1 for an empty table. Rows that another transaction
// has not committed yet don't count, so two open transactions would be given the same id; the
// concurrency tests pass fixed ids instead.
int nextDocId(fb::Database& db) {
    return int(db.scalar(QStringLiteral("select coalesce(max(dopr_id), 0) + 1 from documento_prueba")).toInt());
}

// Inserts inside the caller's transaction and does not commit, so the caller decides how long the
// lock on the series row lasts. The number is an fb::Value so that NULL can be passed as well as
// text.
void insertDocument(fb::Database& db, fb::Transaction& tr, int id, const QString& prefijo, const fb::Value& numero,
                    const QString& table = QStringLiteral("DOCUMENTO_PRUEBA")) {
    // The table name is joined into the statement because SQL parameters can stand for values
    // only, not for identifiers; the callers pass fixed names.
    db.exec(tr, QStringLiteral("insert into ") + table + QStringLiteral(" (dopr_id, tido_cod, pref_pre, dopr_numero) values (?, ?, ?, ?)"),
            {id, kTipoPrueba, prefijo, numero});
}

// One document in a transaction of its own. When the insert throws, the commit is not reached and
// the error goes on to the caller, which the exhausted-series test relies on.
void insertDocument(fb::Database& db, const QString& prefijo, const fb::Value& numero) {
    fb::Transaction tr(db);
    insertDocument(db, tr, nextDocId(db), prefijo, numero);
    tr.commit();
}

} // namespace

// ------------------------------------------------------------------ counter rule

TEST(SeriesCounter, AdvancesOnlyForDigitNumbersAtOrAboveTheCounter) {
    struct Case {
        const char* actual;
        std::optional<QString> numero;  // nullopt: NULL number
        const char* expected;
    };
    // The rule the rows trace: a number made only of digits and not below the counter sets the
    // counter to number plus one, padded to six digits; anything else leaves it alone. With
    // counter 000010, number 000123 gives 124, stored as "000124", while 000005 is below 10 and
    // changes nothing. In the row with counter "ABC" the counter compares as 0, so 000003 is above
    // it and gives "000004".
    const Case cases[] = {
        {"000010", QStringLiteral("000005"), "000010"},  // below: a gap being filled
        {"000010", QStringLiteral("000010"), "000011"},  // equal
        {"000010", QStringLiteral("000123"), "000124"},  // above
        {"000001", QStringLiteral("7"), "000008"},       // unpadded number, padded counter
        {"000001", QStringLiteral("00000000045"), "000046"},  // leading zeros beyond six
        {"000001", QStringLiteral("000000"), "000001"},  // zero is below
        {"000000", QStringLiteral("000000"), "000001"},
        {"000010", QStringLiteral("A00012"), "000010"},  // not all digits
        {"000010", QStringLiteral(" 12"), "000010"},
        {"000010", QStringLiteral("12.5"), "000010"},
        {"000010", QString(), "000010"},                 // empty
        {"000010", std::nullopt, "000010"},              // NULL
        {"ABC", QStringLiteral("000003"), "000004"},     // a counter that is not a number counts as 0
        {"000100", QStringLiteral("999998"), "999999"},  // the last number the counter can hold
    };
    TestDb copy;
    auto db = copy.attach();
    int n = 0;
    for (const Case& c : cases) {
        // A new series for each case, T01, T02 and so on, so that one case's counter can't
        // influence the next and all of them can share one database copy.
        const QString prefijo = QStringLiteral("T%1").arg(++n, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(QStringLiteral("case %1: counter %2, number '%3'")
                         .arg(prefijo, c.actual, c.numero ? *c.numero : QStringLiteral("NULL")).toStdString());
        createSeries(*db, prefijo, QString::fromLatin1(c.actual));
        // A missing number becomes a default-constructed fb::Value, the NULL case; it is kept
        // apart from the empty string, which is a case of its own.
        insertDocument(*db, prefijo, c.numero ? fb::Value(*c.numero) : fb::Value());
        EXPECT_EQ(counter(*db, prefijo), QString::fromLatin1(c.expected));
    }
    // Each case touched only its own series.
    EXPECT_EQ(counter(*db, QStringLiteral("0000")), QStringLiteral("000001"));
}

TEST(SeriesCounter, ConsecutiveDocumentsKeepTheCounterOneAhead) {
    TestDb copy;
    auto db = copy.attach();
    // Each number equals the counter at that moment: 000001 meets counter 000001 and moves it to
    // 000002, and so on until 000012 leaves 000013. This needs the series "0000" of the template
    // to start at 000001.
    for (int i = 1; i <= 12; ++i)
        insertDocument(*db, QStringLiteral("0000"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(counter(*db, QStringLiteral("0000")), QStringLiteral("000013"));
}

TEST(SeriesCounter, ExhaustedSeriesRefusesTheDocumentWithAClearMessage) {
    struct Case {
        const char* actual;
        const char* numero;
    };
    // The counter column works with six digits, so 999999 is the first number whose successor,
    // 1000000, no longer fits; 999998 is still accepted in the rule test above. The last row has
    // ten characters but the value 1000000, which shows that leading zeros are dropped before the
    // size is judged.
    const Case cases[] = {
        {"999999", "999999"},   // the number that would move the counter past 999999
        {"000010", "1000000"},  // a seven-digit number
        {"000010", "0001000000"},
    };
    TestDb copy;
    auto db = copy.attach();
    int n = 0;
    for (const Case& c : cases) {
        const QString prefijo = QStringLiteral("X%1").arg(++n);
        SCOPED_TRACE(QStringLiteral("counter %1, number %2").arg(c.actual, c.numero).toStdString());
        createSeries(*db, prefijo, QString::fromLatin1(c.actual));
        // ADD_FAILURE records the problem without leaving the test, so the checks after the try
        // block and the remaining cases still run when an insert is wrongly accepted.
        try {
            insertDocument(*db, prefijo, QString::fromLatin1(c.numero));
            ADD_FAILURE() << "the insert was accepted";
        } catch (const fb::Error& e) {
            // Checked with contains, because the error text may carry more than the procedure's
            // own message. The prefix is part of the expected text, so the message has to name the
            // series at fault.
            EXPECT_TRUE(e.text().contains(QStringLiteral("Se terminaron los consecutivos del prefijo ") + prefijo +
                                          QStringLiteral(" del tipo de documento 999")))
                << e.text().toStdString();
        }
        // Nothing was written: neither the document nor a changed counter.
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from documento_prueba where pref_pre = ?"), {prefijo}).toInt(), 0);
        EXPECT_EQ(counter(*db, prefijo), QString::fromLatin1(c.actual));
    }
}

// ------------------------------------------------------------------ concurrency

namespace {

// Connection A inserts a document of series "0000" and keeps its transaction open;
// connection B, on its own thread, inserts another one of the same series, which has to
// wait for A's lock on the series row; A commits once B has met it
// (testsupport::whileAHolds). Returns B's error text (empty when B succeeded) and whether
// B met A's lock.
template <typename WorkB>
testsupport::LockWaitResult runWhileAHoldsTheSeries(const QString& path, const QString& table, const QString& numeroA, WorkB workB) {
    // A's insert runs before whileAHolds is called, so the series row is already locked when B
    // starts. The connection is declared before its transaction and therefore outlives it.
    auto dbA = attachAs(path, QStringLiteral("ADMIN"));
    fb::Transaction trA(*dbA);
    insertDocument(*dbA, trA, 1, QStringLiteral("0000"), numeroA, table);
    // B's connection is supplied as a factory and A's commit as a callback, which leaves
    // whileAHolds in charge of when each happens. Both lambdas capture by reference, which holds
    // because the locals live until the call returns.
    return testsupport::whileAHolds(path, [&] { return attachAs(path, QStringLiteral("USUARIO1")); }, workB, [&] { trA.commit(); });
}

} // namespace

// Control: a plain UPDATE of the series row by the waiting connection fails once the
// first one commits. This is the engine behaviour the counter procedure has to survive,
// and it shows that the test below really makes B wait on A's row.
TEST(SeriesCounterConcurrency, PlainUpdateOfTheSeriesRowConflicts) {
    TestDb copy;
    const testsupport::LockWaitResult r = runWhileAHoldsTheSeries(copy.path(), QStringLiteral("DOCUMENTO_PRUEBA"), QStringLiteral("000005"),
        [](fb::Database& db, fb::Transaction& tr) {
            // The statement runs in B's own transaction, passed in as tr. It writes the same row
            // that A's insert has just changed through the counter, without the handling the
            // procedure adds.
            db.exec(tr, QStringLiteral("update prefijos set pref_actual = '000050' where tido_cod = 999 and pref_pre = '0000'"));
        });
    // Both checks are needed: the error text alone would not show that B was blocked first, and
    // the wait alone would not show how the engine ends it.
    EXPECT_TRUE(r.bWaited);
    EXPECT_TRUE(r.errorB.contains(QStringLiteral("update conflicts with concurrent update"))) << r.errorB.toStdString();
}

TEST(SeriesCounterConcurrency, SecondWriterWaitsAndSucceeds) {
    struct Case {
        const char* numeroA;
        const char* numeroB;
        const char* expected;
    };
    // Every case starts from counter 000001. Second row: A's 000005 sets 000006, then B's 000009
    // is above that and sets 000010. The third row shows whether B judges by the committed
    // counter: against the old 000001 its 000003 would give 000004, but against A's 000006 it is
    // below and nothing changes.
    const Case cases[] = {
        {"000001", "000002", "000003"},  // B takes the next number after A's
        {"000005", "000009", "000010"},  // B jumps ahead
        {"000005", "000003", "000006"},  // B fills a gap below A's number: A's counter stays
    };
    // A document table without a foreign key to PREFIJOS meets the other writer only in
    // the counter's UPDATE; one with the key waits already at the key check.
    for (const QString& table : {QStringLiteral("DOCUMENTO_PRUEBA"), QStringLiteral("DOCUMENTO_PRUEBA_REF")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: A %2, B %3").arg(table, c.numeroA, c.numeroB).toStdString());
            // A new copy for each combination, since every run writes to the series "0000" and the
            // fixed document ids 1 and 2 are used again.
            TestDb copy;
            const QString numeroB = QString::fromLatin1(c.numeroB);
            // The work given to B only inserts and does not commit. The count of two rows below
            // can hold only if whileAHolds commits B's transaction once the work has succeeded.
            const testsupport::LockWaitResult r = runWhileAHoldsTheSeries(copy.path(), table, QString::fromLatin1(c.numeroA),
                [&](fb::Database& db, fb::Transaction& tr) { insertDocument(db, tr, 2, QStringLiteral("0000"), numeroB, table); });
            EXPECT_TRUE(r.bWaited) << "B did not wait for A's lock on the series";
            EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
            // Read through a new connection, which sees only what the two writers really
            // committed.
            auto db = copy.attach();
            EXPECT_EQ(counter(*db, QStringLiteral("0000")), QString::fromLatin1(c.expected));
            EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from ") + table).toInt(), 2);
        }
    }
}

// Two writers that each hold one series and then need the other's form a true deadlock.
// The engine reports it to one of them with the same code as an update conflict; the
// counter procedure must pass it on at once (the victim's save fails, the other one goes
// on) rather than retry into the same deadlock for as long as the retries last.
TEST(SeriesCounterConcurrency, TrueDeadlockIsReportedNotRetried) {
    TestDb copy;
    {
        // The two series are created through a connection limited to this block, before either
        // writer starts a transaction, so both writers see them.
        auto db = copy.attach();
        createSeries(*db, QStringLiteral("X001"), QStringLiteral("000001"));
        createSeries(*db, QStringLiteral("Y001"), QStringLiteral("000001"));
    }
    auto dbA = attachAs(copy.path(), QStringLiteral("ADMIN"));
    auto dbB = attachAs(copy.path(), QStringLiteral("USUARIO1"));
    fb::Transaction trA(*dbA);
    fb::Transaction trB(*dbB);
    // Each writer now holds the row of its own series, with the counter moved to 000002 but not
    // committed. The ids 1 to 4 are fixed because neither transaction sees the other's rows.
    insertDocument(*dbA, trA, 1, QStringLiteral("X001"), QStringLiteral("000001"));
    insertDocument(*dbB, trB, 2, QStringLiteral("Y001"), QStringLiteral("000001"));

    // The steady clock is used because a change of the system time during the wait must not alter
    // the measured duration.
    const auto start = std::chrono::steady_clock::now();
    // The second step of either writer: insert into the series the other one holds, then commit.
    // The error text is handed back through the reference and stays empty on success. An exception
    // that left a thread's function would end the whole test program, so the fb::Error is caught
    // here.
    auto second = [](fb::Database& db, fb::Transaction& tr, int id, const QString& prefijo, QString& error) {
        try {
            insertDocument(db, tr, id, prefijo, QStringLiteral("000002"));
            tr.commit();
        } catch (const fb::Error& e) {
            error = e.text();
            tr.rollback();  // the victim gives up its series, so the other one can finish
        }
    };
    QString errorA, errorB;
    std::thread threadA([&] { second(*dbA, trA, 3, QStringLiteral("Y001"), errorA); });
    // Gives A time to reach its wait on Y001 before B asks for X001 and closes the circle. The
    // checks below don't depend on which of the two the engine picks as the victim.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::thread threadB([&] { second(*dbB, trB, 4, QStringLiteral("X001"), errorB); });
    // Both threads must have ended before errorA and errorB are read, as they are written there
    // without any lock.
    threadA.join();
    threadB.join();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();

    // Exactly one victim; the engine finds the deadlock after its deadlock time-out
    // (10 s by default), so one detection fits well inside the bound, repeated ones do not.
    EXPECT_NE(errorA.isEmpty(), errorB.isEmpty()) << errorA.toStdString() << " / " << errorB.toStdString();
    // The texts are joined because either writer may be the victim; the other text is empty.
    EXPECT_TRUE((errorA + errorB).contains(QStringLiteral("deadlock"))) << (errorA + errorB).toStdString();
    EXPECT_LT(seconds, 25);
    auto db = copy.attach();
    // The winner saved both its documents and advanced both series; the victim's are gone.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from documento_prueba")).toInt(), 2);
    // Traced for A as the winner: its first insert moved X001 from 000001 to 000002. B's rollback
    // put Y001 back to 000001, so A's 000002 is above the counter and sets 000003. If B wins, the
    // two values change places.
    EXPECT_EQ(counter(*db, QStringLiteral("X001")), errorA.isEmpty() ? QStringLiteral("000002") : QStringLiteral("000003"));
    EXPECT_EQ(counter(*db, QStringLiteral("Y001")), errorA.isEmpty() ? QStringLiteral("000003") : QStringLiteral("000002"));
}

// ------------------------------------------------------------------ triggers

TEST(AuditTrigger, FillsIdDateTimeAndUpperCaseUser) {
    // Two rows go in: one leaves the trigger's columns out, the other fills them with false
    // values. Both must come out the same way, with an assigned id, the present time and the
    // connected user.
    TestDb copy;
    auto db = attachAs(copy.path(), QStringLiteral("usuario1"));
    // The two seconds on either side allow for small differences between the clock read here and
    // the stamp stored in the row.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    db->exec(QStringLiteral("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_cod) values (198, 0, 'I', ?)"),
             {QStringLiteral("COMPRAS")});
    // Values supplied by the client for the trigger's columns are replaced.
    db->exec(QStringLiteral("insert into auditoria (audi_id, tido_cod, audi_oper, audi_cod, audi_fecha, audi_hora, audi_usuario) "
                            "values (5000, 199, 'I', 'COMPRAS', ?, ?, 'OTRO')"),
             {QDate(2000, 1, 1), QTime(1, 2, 3)});
    const QDateTime after = QDateTime::currentDateTime().addSecs(2);

    // Ordered by id, which is also the order of insertion as long as ids rise. No filter is
    // needed, since the copy starts with an empty audit table; the size check below would show
    // otherwise.
    fb::Statement q(*db, QStringLiteral("select audi_id, audi_fecha, audi_hora, audi_usuario, audi_iddoc from auditoria order by audi_id"));
    q.execute();
    std::vector<int64_t> ids;
    while (q.next()) {
        ids.push_back(q.value(0).toInt());
        // Date and time are stored in separate columns. Joined into one value they can be compared
        // with the window even when the test runs across midnight.
        const QDateTime stamp(q.value(1).toDate(), q.value(2).toTime());
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("USUARIO1"));
        EXPECT_EQ(q.value(4).toInt(), 0);
    }
    // ASSERT rather than EXPECT: with fewer than two rows the index accesses below would read past
    // the end of the vector.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_GT(ids[0], 0);
    EXPECT_GT(ids[1], ids[0]);
    // 5000 is the id the client asked for in the second row; it must have been replaced by the
    // next generated one.
    EXPECT_NE(ids[1], 5000);
}

TEST(MessageTrigger, FillsIdAuthorDateTimeAndStampsTheReading) {
    TestDb copy;
    auto db = attachAs(copy.path(), QStringLiteral("usuario1"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    // As the message window inserts: id 0, unread, the text, level, recipient, answered id.
    const char* insert = "insert into mensajeria (mens_id, mens_leido, mens_mensaje, mens_nivel, mens_destino, mens_respuesta) "
                         "values (0, 'N', ?, ?, ?, ?)";
    // The recipient is written in lower case here and in upper case in the next message; the loop
    // below expects ADMIN for both. The author is not supplied at all and has to come from the
    // connection.
    db->exec(QString::fromLatin1(insert), {QStringLiteral("Revisar la orden 000123"), 1, QStringLiteral("admin"), 0});
    db->exec(QString::fromLatin1(insert), {QStringLiteral("Segundo aviso"), 3, QStringLiteral("ADMIN"), 0});
    const QDateTime after = QDateTime::currentDateTime().addSecs(2);

    fb::Statement q(*db, QStringLiteral("select mens_id, mens_autor, mens_fecha, mens_hora, mens_destino, mens_fecleido "
                                        "from mensajeria order by mens_id"));
    q.execute();
    std::vector<int64_t> ids;
    while (q.next()) {
        ids.push_back(q.value(0).toInt());
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("USUARIO1"));
        const QDateTime stamp(q.value(2).toDate(), q.value(3).toTime());
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("ADMIN"));
        // An unread message has no reading date yet. This is the state that the update further
        // down must change for one row only.
        EXPECT_TRUE(q.value(5).isNull());
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_GT(ids[0], 0);
    EXPECT_GT(ids[1], ids[0]);

    // The poll marks a message read by its id; only that one gets the reading stamp.
    db->exec(QStringLiteral("update mensajeria set mens_leido = 'S' where mens_id = ?"), {ids[1]});
    // Only the second message was updated, so it alone may carry a reading date and time; the
    // first one must still be NULL, which shows that the stamp follows the row and not the
    // statement's table.
    EXPECT_EQ(db->scalar(QStringLiteral("select mens_fecleido from mensajeria where mens_id = ?"), {ids[1]}).toDate(),
              QDate::currentDate());
    EXPECT_FALSE(db->scalar(QStringLiteral("select mens_horaleido from mensajeria where mens_id = ?"), {ids[1]}).isNull());
    EXPECT_TRUE(db->scalar(QStringLiteral("select mens_fecleido from mensajeria where mens_id = ?"), {ids[0]}).isNull());
}

TEST(MessageHistory, ListsSentAndReceivedWithTheOtherParty) {
    TestDb copy;
    // Two connections are needed because the author of a message is taken from the user who is
    // logged on; one connection could not write both sides of the conversation.
    auto u1 = attachAs(copy.path(), QStringLiteral("USUARIO1"));
    auto admin = attachAs(copy.path(), QStringLiteral("ADMIN"));
    const QString insert = QStringLiteral("insert into mensajeria (mens_id, mens_leido, mens_mensaje, mens_nivel, mens_destino, mens_respuesta) "
                                          "values (0, 'N', ?, 3, ?, ?)");
    u1->exec(insert, {QStringLiteral("Hola"), QStringLiteral("ADMIN"), 0});
    // Ids rise with each insert, so the highest one belongs to the message just sent. It serves as
    // the answered id of the reply.
    const int64_t hola = u1->scalar(QStringLiteral("select max(mens_id) from mensajeria")).toInt();
    admin->exec(insert, {QStringLiteral("Respuesta"), QStringLiteral("USUARIO1"), hola});
    admin->exec(insert, {QStringLiteral("Nota propia"), QStringLiteral("ADMIN"), 0});

    // Turns each row of the procedure into one text, "direction|other party|message|read", so a
    // whole history can be compared at once. Sorting by id and then by direction gives a fixed
    // order, E before S where a message appears twice.
    auto history = [&](fb::Database& db, const QString& user) {
        QStringList rows;
        fb::Statement q(db, QStringLiteral("select eos, remite, mensaje, leido from historia_mensajes(?) order by id, eos"));
        q.bind(0, user);
        q.execute();
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                        .join(QLatin1Char('|'));
        return rows;
    };
    // For USUARIO1 the message sent to ADMIN is marked S and the reply received is marked E, each
    // with ADMIN as the other party. The name is passed in lower case on purpose and must still
    // match.
    EXPECT_EQ(history(*u1, QStringLiteral("usuario1")),
              (QStringList{QStringLiteral("S|ADMIN|Hola|N"), QStringLiteral("E|ADMIN|Respuesta|N")}));
    // The same two messages seen from the other side have E and S exchanged. A message to oneself
    // is both received and sent, so it is listed twice, with the user as the other party each
    // time.
    EXPECT_EQ(history(*admin, QStringLiteral("ADMIN")),
              (QStringList{QStringLiteral("E|USUARIO1|Hola|N"), QStringLiteral("S|USUARIO1|Respuesta|N"),
                           QStringLiteral("E|ADMIN|Nota propia|N"), QStringLiteral("S|ADMIN|Nota propia|N")}));
    EXPECT_TRUE(history(*admin, QStringLiteral("NADIE")).isEmpty());
}

TEST(ExchangeRateTrigger, AssignsTheIdAndKeepsOneRatePerCurrencyAndDay) {
    TestDb copy;
    auto db = copy.attach();
    // The id is sent as 0 and replaced by the trigger. The date, the currency and the rate are the
    // parameters.
    const QString insert = QStringLiteral("insert into tasa_cambio_moneda (taca_id, taca_fecha, timo_cod, taca_valor) values (0, ?, ?, ?)");
    db->exec(insert, {QDate(2020, 3, 2), 2, *Decimal::parse(QStringLiteral("4100.25"))});
    db->exec(insert, {QDate(2020, 3, 2), 3, *Decimal::parse(QStringLiteral("4500.00"))});
    // Sorted by currency, which here is also the order of insertion: currency 2 went in before 3,
    // so its id has to be the lower one.
    fb::Statement q(*db, QStringLiteral("select taca_id, taca_valor from tasa_cambio_moneda where taca_fecha = ? order by timo_cod"));
    q.bind(0, QDate(2020, 3, 2));
    q.execute();
    ASSERT_TRUE(q.next());
    const int64_t first = q.value(0).toInt();
    EXPECT_GT(first, 0);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("4100.25"));
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), first);
    try {
        // Currency 2 already has a rate for this day. The value differs from the stored 4100.25,
        // so the refusal must come from the pair of currency and day and not from an identical
        // row.
        db->exec(insert, {QDate(2020, 3, 2), 2, *Decimal::parse(QStringLiteral("1"))});
        ADD_FAILURE() << "a second rate for the same currency and day was accepted";
    } catch (const fb::Error& e) {
        // The kind of error is compared, not its text, because callers can tell a duplicate from
        // other failures by it.
        EXPECT_EQ(e.kind(), fb::ErrorKind::DuplicateKey) << e.text().toStdString();
    }
}

// ------------------------------------------------------------------ document notes

TEST(DocumentNotes, NewIdsAndTheNotesOfOneDocument) {
    TestDb copy;
    auto db = attachAs(copy.path(), QStringLiteral("usuario1"));
    fb::Transaction tr(*db);
    // Calls the id procedure within the open transaction and checks that it returns exactly one
    // output, named ID. The EXPECT checks don't stop the test, so at() is used: on an empty result
    // it throws instead of reading invalid memory.
    auto newId = [&] {
        const auto out = db->executeProcedure(tr, QStringLiteral("CAMBIE_IDNOTADOC"), {});
        EXPECT_EQ(out.size(), 1u);
        EXPECT_EQ(out.at(0).first, QStringLiteral("ID"));
        return out.at(0).second.toInt();
    };
    const int64_t id1 = newId();
    const int64_t id2 = newId();
    EXPECT_GT(id1, 0);
    EXPECT_GT(id2, id1);

    static constexpr char kPdf[] = "%PDF-1.4\n\x00\x01\x02\xff binary\n%%EOF\n";
    // The length is given explicitly because the data has a zero byte after the first nine
    // characters, where a constructor taking only the pointer would stop. sizeof counts the
    // terminating zero of the literal, hence the minus one: 28 - 1 = 27 bytes.
    const QByteArray pdf(kPdf, sizeof kPdf - 1);   // every byte, the zero included
    const QString insert = QStringLiteral("insert into notas_documento (nodo_id, tido_cod, nodo_iddoc, nodo_tipo, nodo_fecha, nodo_user, "
                                          "nodo_resumen, nodo_texto, nodo_archivo) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The full note: type 2 must come back by its name, the user in upper case, and the text with
    // its accent intact.
    db->exec(tr, insert, {id1, 21, 77, 2, QDate(2016, 11, 17), QStringLiteral("usuario1"), QStringLiteral("Factura del proveedor"),
                          fb::Value::textBlob(QStringLiteral("Texto de la nota con tildes: recepción")), pdf});
    // A note with no type, text or file. It must still be listed, so the lookup of the type's name
    // may not drop rows without a type.
    db->exec(tr, insert, {id2, 21, 77, fb::Value(), QDate(2016, 11, 18), QStringLiteral("ADMIN"), QStringLiteral("Sin tipo"),
                          fb::Value(), fb::Value()});
    // This note and the next each share only half of the key 21/77: one has another document id,
    // the other another document type. A procedure that filtered by just one of the two would
    // return them.
    db->exec(tr, insert, {0, 21, 78, 1, QDate(2016, 11, 18), QStringLiteral("ADMIN"), QStringLiteral("Otro documento"),
                          fb::Value(), fb::Value()});
    db->exec(tr, insert, {0, 22, 77, 1, QDate(2016, 11, 18), QStringLiteral("ADMIN"), QStringLiteral("Otro tipo"),
                          fb::Value(), fb::Value()});
    // Has to come before the query below, which does not run in tr and so would not see
    // uncommitted notes.
    tr.commit();

    // The columns are read by name, so their position in the procedure's result doesn't matter.
    // The order of the rows does: the note of the 17th is expected before that of the 18th, and
    // the query itself sorts nothing.
    fb::Statement q(*db, QStringLiteral("select * from busqueda_notasdoc(?, ?)"));
    q.bind(0, 21);
    q.bind(1, 77);
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("USUARIO")).toString(), QStringLiteral("USUARIO1"));
    EXPECT_EQ(q.value(QStringLiteral("FECHA")).toDate(), QDate(2016, 11, 17));
    EXPECT_EQ(q.value(QStringLiteral("TIPONOTA")).toString(), QStringLiteral("Factura"));
    EXPECT_EQ(q.value(QStringLiteral("RESUMEN")).toString(), QStringLiteral("Factura del proveedor"));
    EXPECT_EQ(q.value(QStringLiteral("TEXTO")).toString(), QStringLiteral("Texto de la nota con tildes: recepción"));
    EXPECT_EQ(q.value(QStringLiteral("IMAGEN")).toBytes(), pdf);
    ASSERT_TRUE(q.next());
    // Qt treats a null and an empty QString as equal, so this accepts either form of a missing
    // type name.
    EXPECT_EQ(q.value(QStringLiteral("TIPONOTA")).toString(), QString());
    EXPECT_EQ(q.value(QStringLiteral("RESUMEN")).toString(), QStringLiteral("Sin tipo"));
    EXPECT_TRUE(q.value(QStringLiteral("IMAGEN")).isNull());
    EXPECT_FALSE(q.next());

    // A note inserted with id 0 got an id of its own.
    EXPECT_GT(db->scalar(QStringLiteral("select nodo_id from notas_documento where nodo_iddoc = 78")).toInt(), id2);
}

// ------------------------------------------------------------------ user codes

TEST(UserCodes, AreStoredUpperCase) {
    // Each table is given 'ana' and then searched for 'ANA'. A table that kept the code as typed
    // would give a count of 0.
    TestDb copy;
    auto db = copy.attach();
    db->exec(QStringLiteral("insert into usuario (user_cod, sucu_id) values ('ana', 0)"));
    db->exec(QStringLiteral("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values ('ana', 'COMPRAS', 20, 'S')"));
    db->exec(QStringLiteral("insert into prefijos_usuario (tido_cod, pref_pre, user_cod) values (21, '0000', 'ana')"));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from usuario where user_cod = 'ANA'")).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from acceso_usuario where user_cod = 'ANA'")).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from prefijos_usuario where user_cod = 'ANA'")).toInt(), 1);

    // The general database has its own template, with its own user table and other column names,
    // so the conversion has to be checked there separately.
    TestDb general(QString::fromLatin1(testsupport::kGeneralTemplate));
    auto gdb = general.attach();
    gdb->exec(QStringLiteral("insert into usuario (usua_cod, usua_nombre, usua_admin) values ('ana', 'Ana', 'N')"));
    gdb->exec(QStringLiteral("insert into compania_usuario (comp_cod, usua_cod) values ('001', 'ana')"));
    EXPECT_EQ(gdb->scalar(QStringLiteral("select count(*) from compania_usuario where usua_cod = 'ANA'")).toInt(), 1);
}

// ------------------------------------------------------------------ demo data

TEST(DemoData, CompanyDatabaseIsConsistent) {
    TestDb copy(QString::fromLatin1(testsupport::kCompanyTemplate));
    auto db = attachAs(copy.path(), QStringLiteral("ADMIN"));  // the demo user can read it

    // Every document type has its default series, as registre_prefijo would create it (the
    // types the demo has documents of go on after them).
    EXPECT_GT(db->scalar(QStringLiteral("select count(*) from tipo_documento")).toInt(), 0);
    // Counts the types that lack a proper default series, so 0 is the good result. An empty table
    // would give 0 as well, which is why the check before it asks for at least one type. The
    // counters can be compared as text because they are padded to the same length.
    EXPECT_EQ(db->scalar(QStringLiteral(
                  "select count(*) from tipo_documento t where not exists (select 1 from prefijos p where p.tido_cod = t.tido_cod "
                  "and p.pref_pre = '0000' and p.pref_actual >= '000001' and p.pref_auto = 'N' and p.pref_ivainc = 'N' "
                  "and p.pref_activo = 'S' and p.sucu_id = 0)")).toInt(), 0);
    // Each listed type must exist exactly once; the number is added to the failure message because
    // the loop would otherwise not tell which one is missing.
    for (int tipo : {1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 31, 32, 33, 34, 35, 36,
                     37, 38, 39, 41, 42, 43, 44, 45, 48, 49, 50, 51, 52, 53, 54, 55, 61, 62, 63, 64, 65, 66, 67, 71, 74,
                     75, 76, 77, 85, 86, 87, 88, 89, 92, 133, 137, 138, 139, 301, 303, 304})
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from tipo_documento where tido_cod = ?"), {tipo}).toInt(), 1) << tipo;
    // The numbering register lists the purchasing types; short names identify a type.
    EXPECT_EQ(db->scalar(QStringLiteral("select list(tido_cod) from (select tido_cod from tipo_documento "
                                        "where tido_modulo = 'COMPRAS' order by tido_cod)")).toString(),
              QStringLiteral("21,22,23,24,25"));
    // The difference is the number of short names that repeat another one. A NULL name also makes
    // it positive, as count(distinct) leaves NULLs out.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) - count(distinct tido_nomcorto) from tipo_documento")).toInt(), 0);

    // Every setting the shell reads, with a value its readers can use.
    struct Setting {
        const char* modulo;
        const char* categoria;
        const char* propiedad;
    };
    // The checks below pick entries by position: 0 to 3 and 10 as integers, 3 also as a currency,
    // 4 as the company name. New settings belong at the end, or those positions must be adjusted.
    const Setting settings[] = {
        {"GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS"},
        {"GENERAL", "GENERAL", "DURACION DE LAS BUSQUEDAS"},
        {"GENERAL", "GENERAL", "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS"},
        {"GENERAL", "GENERAL", "MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR"},
        {"GENERAL", "GENERAL", "NOMBRE COMPAÑIA"},
        {"GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR"},
        {"GENERAL", "GENERAL", "NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS"},
        {"GENERAL", "GENERAL", "FRACCION DE MONEDA EN MONTOS EN LETRAS"},
        {"GENERAL", "GENERAL", "FINAL DE LA CADENA DE MONTOS EN LETRAS"},
        {"GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS"},
        {"COMPRAS", "GENERAL", "COLOR VENTANA PRINCIPAL"},
        {"COMPRAS", "GENERAL", "MOSTRAR LA CONSULTA DE COMPRAS X ARTICULO AL ENTRAR AL MODULO"},
        {"COMPRAS", "GENERAL", "MOSTRAR LA CONSULTA DE ARTICULOS BAJO MINIMO AL ENTRAR AL MODULO"},
        {"COMPRAS", "DOCUMENTOS", "FILTRAR PREFIJOS POR USUARIO"},
        {"CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO"},
        {"INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS"},
        {"FACTURACION", "POS", "NOMBRE DEL PERFIL DEL DRIVER OPOS PARA EL SCANNER DE CODIGO DE BARRAS SERIAL O USB"},
        {"FACTURACION", "POS", "NOMBRE DEL PERFIL DEL DRIVER OPOS PARA LA BALANZA SERIAL/USB"},
    };
    // Fetches the value of one setting. The names are converted from UTF-8 because some contain
    // letters such as Ñ, which a Latin-1 conversion would turn into two wrong characters.
    auto setting = [&](const Setting& s) {
        return db->scalar(QStringLiteral("select conf_valor from configuracion where conf_modulo = ? and conf_categoria = ? "
                                         "and conf_propiedad = ?"),
                          {QString::fromUtf8(s.modulo), QString::fromUtf8(s.categoria), QString::fromUtf8(s.propiedad)});
    };
    // Exactly one row is required: with two, the value a reader gets would depend on which row
    // came first.
    for (const Setting& s : settings) {
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from configuracion where conf_modulo = ? and conf_categoria = ? "
                                            "and conf_propiedad = ?"),
                             {QString::fromUtf8(s.modulo), QString::fromUtf8(s.categoria), QString::fromUtf8(s.propiedad)})
                      .toInt(), 1)
            << s.propiedad;
    }
    // Text that isn't a number converts to 0, so asking for more than 0 also rejects unreadable
    // values.
    for (int i : {0, 1, 2, 3})  // read as integers
        EXPECT_TRUE(setting(settings[i]).toString().toInt() > 0) << settings[i].propiedad;
    EXPECT_TRUE(setting(settings[10]).toString().toInt() >= 0);
    bool ok = false;
    // For this setting 0 is a valid value, and a failed conversion gives 0 too, so only the ok
    // flag tells the two apart.
    setting(settings[10]).toString().toInt(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(setting(settings[4]).toString(), QStringLiteral("Distribuidora Velmora S.A.S."));
    // The setting holds a currency code, so it must also point to an existing currency.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from tipos_moneda where timo_cod = ?"),
                         {setting(settings[3]).toString().toInt()}).toInt(), 1);

    // Users, their branches, rights and the revision row.
    EXPECT_EQ(db->scalar(QStringLiteral("select list(user_cod) from (select user_cod from usuario order by user_cod)")).toString(),
              QStringLiteral("ADMIN,USUARIO1"));
    // Users with branch 0 are left out of the check; any other branch number has to exist in
    // sucursales.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from usuario u where u.sucu_id <> 0 and not exists "
                                        "(select 1 from sucursales s where s.sucu_id = u.sucu_id)")).toInt(), 0);
    EXPECT_GE(db->scalar(QStringLiteral("select count(*) from sucursales")).toInt(), 2);
    EXPECT_GT(db->scalar(QStringLiteral("select count(*) from acceso_usuario where user_cod = 'USUARIO1' and acus_si = 'S'")).toInt(), 0);
    EXPECT_TRUE(db->scalar(QStringLiteral("select revi_fecha from revision")).toDate().isValid());
    EXPECT_GT(db->scalar(QStringLiteral("select count(*) from motivo_anulacion")).toInt(), 0);
    EXPECT_GT(db->scalar(QStringLiteral("select count(*) from tipo_notadoc where tind_interno = 'N'")).toInt(), 0);

    // The registered user procedure follows the contract: two dates, then its parameter.
    fb::Statement q(*db, QStringLiteral("select prus_sp from procedimientos_usuario where prus_modulo = 'COMPRAS'"));
    q.execute();
    while (q.next()) {
        // The procedure's name comes from the table and becomes part of the statement, since a
        // name can't be passed as a parameter. The three arguments can.
        const QString sp = q.value(0).toString();
        fb::Statement run(*db, QStringLiteral("select * from ") + sp + QStringLiteral("(?, ?, ?)"));
        // The dates are bound as text in year/month/day form, and "*" fills the procedure's own
        // parameter. The test checks only that the call runs with these arguments, not what rows
        // it returns.
        run.bind(0, QStringLiteral("2000/01/01"));
        run.bind(1, QStringLiteral("2100/12/31"));
        run.bind(2, QStringLiteral("*"));
        EXPECT_NO_THROW(run.execute()) << sp.toStdString();
    }
}

TEST(DemoData, GeneralDatabaseHasTheCompanyAndItsUsers) {
    TestDb copy(QString::fromLatin1(testsupport::kGeneralTemplate));
    // Connected as the ordinary user, so the test also shows that a user without the administrator
    // mark can read these tables.
    auto db = attachAs(copy.path(), QStringLiteral("USUARIO1"));
    EXPECT_EQ(db->scalar(QStringLiteral("select usua_admin from usuario where usua_cod = 'ADMIN'")).toString(), QStringLiteral("S"));
    EXPECT_EQ(db->scalar(QStringLiteral("select usua_admin from usuario where usua_cod = 'USUARIO1'")).toString(), QStringLiteral("N"));
    EXPECT_FALSE(db->scalar(QStringLiteral("select usua_nombre from usuario where usua_cod = 'USUARIO1'")).toString().isEmpty());
    // The subquery sorts the codes before list() joins them, so that the text can be compared as a
    // whole.
    EXPECT_EQ(db->scalar(QStringLiteral("select list(usua_cod) from (select usua_cod from compania_usuario "
                                        "where comp_cod = '001' order by usua_cod)")).toString(),
              QStringLiteral("ADMIN,USUARIO1"));

    fb::Statement q(*db, QStringLiteral("select com_nombre, comp_nit, comp_dir, comp_tels, comp_encabezado, comp_logo "
                                        "from compania where comp_cod = '001'"));
    q.execute();
    ASSERT_TRUE(q.next());
    // Columns 0 to 4 are the text fields of the company, in the order of the select; column 5 is
    // the logo and is checked separately below.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(q.value(i).toString().isEmpty()) << i;
    // The accented letter shows that the character set survives the way from the template through
    // the connection to QString.
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Calle 45 # 12-30, Bogotá D.C."));
    QImage logo;
    // Decoding the stored bytes as PNG proves more than a check for non-empty data. If it fails,
    // the image stays empty and the size check fails as well.
    EXPECT_TRUE(logo.loadFromData(q.value(5).toBytes(), "PNG"));
    EXPECT_EQ(logo.size(), QSize(16, 16));
}
