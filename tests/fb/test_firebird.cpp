// The Firebird layer against a real embedded engine, on databases created per test.

#include "platform/fb/firebird.h"
#include "fb_error_of.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <ibase.h>
#include <iberror.h>
#include <limits>
#include <thread>

// Checks, on a fresh database file, how values travel to the engine and back, how named parameters
// are rewritten, how transactions and kept statements live and end, and how failures are
// classified. FirebirdTest creates and attaches the database that its tests reach through `db`;
// TypesTest adds a table with a column per type. Tests about visibility, locks or lost connections
// open a second fb::Database on the same file. Failures are caught with errorOf where their kind,
// detail or codes matter. The last test needs no database, since it only splits location strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using fb::ErrorKind;
using fb::Type;
using fb::Value;

namespace {

const char* kUser = "SYSDBA";
const char* kPassword = "masterkey";

// GoogleTest builds a new fixture object for each test, so no table or row carries over from one
// test to the next.
class FirebirdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // directory.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("prueba.fdb"));
        db.create({path, kUser, kPassword, {}});
    }

    // Repeats what SetUp passed to create, so a second fb::Database can attach to the same file,
    // or `db` can attach again after a detach.
    fb::ConnectParams params() const { return {path, kUser, kPassword, {}}; }

    // Members are destroyed in reverse order: `db` goes before `dir`, so the attachment has ended
    // when the directory and the database file in it are removed. Keep `db` declared after `dir`.
    QTemporaryDir dir;
    QString path;
    fb::Database db;
};

// ------------------------------------------------------------------ types

class TypesTest : public FirebirdTest {
protected:
    void SetUp() override
    {
        // The base creates and attaches the database, so it has to run before the table can be
        // created.
        FirebirdTest::SetUp();
        db.execRaw(QStringLiteral(
            "create table T (ID integer not null primary key, SI smallint, BI bigint, N2 numeric(15,2), "
            "N4 numeric(15,4), N8 numeric(18,8), C10 char(10), V40 varchar(40), D date, TM time, TS timestamp, "
            "TB blob sub_type text, BB blob sub_type binary, DBL double precision, B boolean)"));
    }
    // Expects exactly one row with this ID. The values are taken before the second next(), which
    // moves the cursor past the row to prove that there is no other.
    std::vector<Value> readRow(int id)
    {
        fb::Statement s(db, QStringLiteral("select * from T where ID = :ID"));
        s.bind(QStringLiteral("ID"), id);
        s.execute();
        EXPECT_TRUE(s.next());
        auto r = s.row();
        EXPECT_FALSE(s.next());
        return r;
    }
    // Binds by position: the fifteen values must follow the column order of T, with the ID first.
    // Returns the number of rows the engine reports as inserted.
    int insert(const std::vector<Value>& values)
    {
        return db.exec(QStringLiteral("insert into T values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), values);
    }
};

// Three rows cover the types: one with mostly upper limits and long contents, one with lower
// limits and empty contents, and one with NULL in every column but the key.
TEST_F(TypesTest, EveryTypeRoundTripsExactly)
{
    // 102400 bytes that run through all 256 byte values. A blob segment holds at most 65535 bytes,
    // so the content needs more than one, and the zero bytes would expose any handling as a
    // terminated string.
    QByteArray binary;
    for (int i = 0; i < 100 * 1024; ++i)
        binary.append(char(i % 256));
    const QString latin = QStringLiteral("COMPAÑÍA");
    // The 5000 lines add up to 113890 characters, so the text blob too is longer than one segment.
    QString longText;
    for (int i = 0; i < 5000; ++i)
        longText += QStringLiteral("línea %1 ñÑáéíóúü¿¡ç\n").arg(i);
    // A leap day at its last millisecond, where a slip in the date or time arithmetic would move
    // the value to another day.
    const QDateTime ts(QDate(2024, 2, 29), QTime(23, 59, 59, 999));

    // Takes the largest smallint and bigint and the engine's earliest date. The bigint maximum
    // would not survive a detour through double, which holds integers exactly only up to 2^53.
    EXPECT_EQ(insert({1, 32767, std::numeric_limits<int64_t>::max(), *Decimal::parse("1234567890123.45"),
                      *Decimal::parse("-12345678901.2345"), Value(1.23456789), latin, latin, QDate(1, 1, 1),
                      QTime(0, 0, 0, 1), ts, Value::textBlob(latin + longText), binary, Value(0.1), true}),
              1);
    // The opposite ends, plus an empty text and two empty blobs that must not turn into NULL.
    // 1858-11-17 is day zero of the engine's date count, so its stored day number is 0.
    EXPECT_EQ(insert({2, -32768, std::numeric_limits<int64_t>::min(), *Decimal::parse("-0.01"),
                      *Decimal::parse("0.0001"), Value(-1.23455), QStringLiteral("A"), QString(),
                      QDate(9999, 12, 31), QTime(23, 59, 59, 999), QDateTime(QDate(1858, 11, 17), QTime(0, 0)),
                      Value::textBlob(QString()), QByteArray(), Value(-1e300), false}),
              1);
    // A default-constructed Value binds as NULL, whatever the type of the column.
    EXPECT_EQ(insert({3, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                      Value(), Value(), Value(), Value()}),
              1);

    // Index 0 is the ID, so r[1] is SI, r[2] is BI and so on in the order of the table definition.
    // Adding a column in the middle of T shifts all the later indexes.
    auto r = readRow(1);
    ASSERT_EQ(r.size(), 15u);
    EXPECT_EQ(r[1].type(), Type::Integer);
    EXPECT_EQ(r[1].toInt(), 32767);
    EXPECT_EQ(r[2].toInt(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(r[3].type(), Type::Numeric);
    EXPECT_EQ(r[3].toDecimal().toString(), "1234567890123.45");
    EXPECT_EQ(r[4].toDecimal().toString(), "-12345678901.2345");
    EXPECT_EQ(r[5].type(), Type::Numeric);
    EXPECT_EQ(r[5].toDecimal().toString(), "1.2346");  // 1.23456789 rounded to four places
    EXPECT_EQ(r[6].type(), Type::Text);
    // COMPAÑÍA has eight characters, so char(10) gives it back with two spaces at the end; V40
    // below returns the same text without any.
    EXPECT_EQ(r[6].toString(), latin + QStringLiteral("  "));  // CHAR keeps its padding
    EXPECT_EQ(r[7].toString(), latin);
    EXPECT_EQ(r[8].toDate(), QDate(1, 1, 1));
    EXPECT_EQ(r[9].toTime(), QTime(0, 0, 0, 1));
    EXPECT_EQ(r[10].toDateTime(), ts);
    EXPECT_EQ(r[11].type(), Type::TextBlob);
    EXPECT_EQ(r[11].toString(), latin + longText);
    EXPECT_EQ(r[12].type(), Type::Blob);
    EXPECT_EQ(r[12].toBytes(), binary);
    EXPECT_EQ(r[13].type(), Type::Double);
    // Exact comparison is right here: the column stores the same eight-byte double that was bound,
    // with no decimal step in between.
    EXPECT_EQ(r[13].toDouble(), 0.1);
    EXPECT_EQ(r[14].type(), Type::Boolean);
    EXPECT_TRUE(r[14].toBool());

    r = readRow(2);
    EXPECT_EQ(r[1].toInt(), -32768);
    EXPECT_EQ(r[2].toInt(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(r[3].toDecimal().toString(), "-0.01");
    EXPECT_EQ(r[4].toDecimal().toString(), "0.0001");
    EXPECT_EQ(r[5].toDecimal().toString(), "-1.2346");  // half away from zero
    EXPECT_EQ(r[6].toString(), QStringLiteral("A         "));
    EXPECT_EQ(r[7].type(), Type::Text);  // empty string is not NULL
    EXPECT_EQ(r[7].toString(), QString());
    EXPECT_EQ(r[8].toDate(), QDate(9999, 12, 31));
    EXPECT_EQ(r[9].toTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(r[10].toDateTime(), QDateTime(QDate(1858, 11, 17), QTime(0, 0)));
    EXPECT_EQ(r[11].type(), Type::TextBlob);
    // The type tells an empty blob from NULL; the empty bytes alone would not show the difference.
    EXPECT_EQ(r[12].type(), Type::Blob);
    EXPECT_TRUE(r[12].toBytes().isEmpty());
    EXPECT_EQ(r[13].toDouble(), -1e300);
    EXPECT_FALSE(r[14].toBool());
    EXPECT_FALSE(r[14].isNull());

    r = readRow(3);
    // Starts at 1 because column 0 is the key, which is not NULL.
    for (size_t i = 1; i < r.size(); ++i)
        EXPECT_TRUE(r[i].isNull()) << "column " << i;
}

TEST_F(TypesTest, ColumnsDescribeTheirTypes)
{
    // The statement is never executed and T has no rows: the column descriptions are there as soon
    // as the text is prepared.
    fb::Statement s(db, QStringLiteral("select ID, N2, N8, C10, V40, TB, BB, TS, SI + 1 as CALC from T"));
    const auto& c = s.columns();
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].name, "ID");
    EXPECT_EQ(c[0].relation, "T");
    EXPECT_FALSE(c[0].nullable);
    EXPECT_EQ(c[1].type, Type::Numeric);
    // The scale is given as a positive count of decimals, while the engine's own API describes
    // numeric(15,2) with a scale of -2.
    EXPECT_EQ(c[1].scale, 2);
    EXPECT_EQ(c[2].scale, 8);
    EXPECT_EQ(c[3].type, Type::Text);
    // The length is the declared number of characters.
    EXPECT_EQ(c[3].length, 10);
    EXPECT_EQ(c[4].length, 40);
    EXPECT_EQ(c[5].type, Type::TextBlob);
    EXPECT_EQ(c[6].type, Type::Blob);
    EXPECT_EQ(c[7].type, Type::Timestamp);
    EXPECT_EQ(c[8].name, "CALC");
    // SI + 1 is computed, so there is no table to name; its column name comes from the alias.
    EXPECT_TRUE(c[8].relation.isEmpty());
    // The lookup ignores case, and an unknown name gives -1 instead of an exception.
    EXPECT_EQ(s.columnIndex(QStringLiteral("v40")), 4);
    EXPECT_EQ(s.columnIndex(QStringLiteral("nope")), -1);
    EXPECT_TRUE(s.isSelect());
}

TEST_F(TypesTest, BoundValuesConvertToTheParameterType)
{
    // Text into numbers, dates and times; numbers into text; Decimal rounded to the column scale.
    EXPECT_EQ(insert({QStringLiteral(" 12 "), QStringLiteral("-7"), QStringLiteral("9223372036854775807"),
                      QStringLiteral("2.345"), 5, QStringLiteral("0.123456785"), 42, *Decimal::parse("3.50"),
                      QStringLiteral("2024-03-01"), QStringLiteral("08:30"), QDate(2024, 3, 1), Value(77),
                      QStringLiteral("bytes"), QStringLiteral("2.5"), QStringLiteral("S")}),
              1);
    // The ID was bound as the text " 12 ", so finding row 12 shows that the surrounding spaces are
    // ignored when text becomes an integer.
    auto r = readRow(12);
    EXPECT_EQ(r[1].toInt(), -7);
    EXPECT_EQ(r[2].toInt(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(r[3].toDecimal().toString(), "2.35");
    // The text form drops trailing zeros: 5 in a column with four decimals reads "5", and the
    // Decimal 3.50 bound to V40 below arrives as "3.5".
    EXPECT_EQ(r[4].toDecimal().toString(), "5");
    EXPECT_EQ(r[5].toDecimal().toString(), "0.1235");
    EXPECT_EQ(r[6].toString(), QStringLiteral("42        "));
    EXPECT_EQ(r[7].toString(), "3.5");
    EXPECT_EQ(r[8].toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(r[9].toTime(), QTime(8, 30));
    // A date bound to a timestamp column becomes midnight of that day.
    EXPECT_EQ(r[10].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(r[11].toString(), "77");
    EXPECT_EQ(r[12].toBytes(), "bytes");
    EXPECT_EQ(r[13].toDouble(), 2.5);
    // The text "S" counts as true for a boolean parameter.
    EXPECT_TRUE(r[14].toBool());

    // A Decimal goes into NUMERIC(15,2) rounded half away from zero.
    const struct {
        const char* in;
        const char* stored;
    } cases[] = {{"2.345", "2.35"}, {"-2.345", "-2.35"}, {"2.3449", "2.34"}, {"0.005", "0.01"}, {"-0.0049", "0"}};
    int id = 100;
    for (const auto& c : cases) {
        db.exec(QStringLiteral("insert into T (ID, N2) values (?, ?)"), {id, *Decimal::parse(QString::fromLatin1(c.in))});
        // The rounding is done in one step: 2.3449 gives 2.34, whereas going through 2.345 first
        // would give 2.35. -0.0049 becomes zero and reads back as "0" with no minus sign.
        EXPECT_EQ(db.scalar(QStringLiteral("select N2 from T where ID = ?"), {id}).toString(), c.stored) << c.in;
        ++id;
    }
}

TEST_F(TypesTest, BadValuesRaiseConversionAndStoreNothing)
{
    const struct {
        const char* column;
        Value value;
    } cases[] = {
        {"SI", QStringLiteral("abc")},
        {"SI", 40000},                                  // out of SMALLINT range
        {"N2", QStringLiteral("1,5")},
        {"D", QStringLiteral("31/02/2024x")},
        {"V40", QString(41, u'x')},                     // longer than the column
        {"V40", QStringLiteral("precio 5 €")},          // € does not exist in ISO8859_1
        {"C10", QStringLiteral("Ωmega")},
        {"TB", Value::textBlob(QStringLiteral("a → b"))},
        {"B", QStringLiteral("quizá")},
        {"D", 5},
    };
    // Every case uses ID 1, which works because none of the inserts may store anything. If one
    // did, the next insert would also hit a duplicate key and report another kind of error, and
    // the count after the loop would not be 0.
    for (const auto& c : cases) {
        const fb::Error e = errorOf([&] {
            // A column name cannot be a parameter, so it is put into the text; the value itself is
            // still bound.
            db.exec(QStringLiteral("insert into T (ID, %1) values (1, ?)").arg(QLatin1String(c.column)), {c.value});
        });
        EXPECT_EQ(e.kind(), ErrorKind::Conversion) << c.column << " " << c.value.toString().toStdString();
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from T")).toInt(), 0);

    // The engine's own conversion failures classify the same way.
    const fb::Error e = errorOf([&] {
        // The inner cast makes the parameter a varchar, so "abc" is a valid value to bind. It is
        // the engine that fails, in the outer cast, which is why a gdscode and an sqlcode are
        // expected here.
        db.scalar(QStringLiteral("select cast(cast(? as varchar(10)) as integer) from rdb$database"),
                  {QStringLiteral("abc")});
    });
    EXPECT_EQ(e.kind(), ErrorKind::Conversion);
    EXPECT_EQ(e.gdscode(), isc_convert_error);
    EXPECT_EQ(e.sqlcode(), -413);
    EXPECT_TRUE(e.text().contains(QStringLiteral("abc"))) << e.text().toStdString();
}

// Text parameters at the edges of what a column takes: its full length, the last
// ISO8859_1 character, an empty text; every one stored as given.
TEST_F(TypesTest, TextParametersAtTheColumnsEdgesAreStoredAsGiven)
{
    // The first text is 39 characters plus ÿ (0xFF), exactly 40. The C10 text has exactly ten, so
    // no padding is added and it can be compared as it was given.
    const struct {
        const char* column;
        QString text;
    } cases[] = {
        {"V40", QString(39, u'x') + QChar(0xFF)},
        {"V40", QStringLiteral("ÿñÑ")},
        {"V40", QString()},
        {"C10", QStringLiteral("ABCDEFGHIÑ")},
    };
    int id = 200;
    for (const auto& c : cases) {
        db.exec(QStringLiteral("insert into T (ID, %1) values (?, ?)").arg(QLatin1String(c.column)), {id, c.text});
        const Value back = db.scalar(QStringLiteral("select %1 from T where ID = ?").arg(QLatin1String(c.column)), {id});
        // For the default QString the text comparison below could not tell an empty text from
        // NULL; the type does.
        EXPECT_EQ(back.type(), Type::Text) << c.column;
        EXPECT_EQ(back.toString(), c.text) << c.column << " " << c.text.toStdString();
        ++id;
    }
}

TEST_F(TypesTest, TimeKeepsMillisecondsOfTheEnginesTenths)
{
    // The engine keeps tenths of milliseconds; the layer reads milliseconds (the tenth is dropped).
    const Value t = db.scalar(QStringLiteral("select cast(cast(? as varchar(20)) as time) from rdb$database"),
                              {QStringLiteral("12:34:56.7891")});
    EXPECT_EQ(t.toTime(), QTime(12, 34, 56, 789));
    // Dropping the tenth matters most here: rounding 59.9999 seconds up would carry into
    // 2024-01-01 00:00:00, another day and another year.
    const Value ts = db.scalar(
        QStringLiteral("select cast(cast(? as varchar(30)) as timestamp) from rdb$database"),
        {QStringLiteral("2023-12-31 23:59:59.9999")});
    EXPECT_EQ(ts.toDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)));
}

// ------------------------------------------------------------------ named parameters

TEST_F(FirebirdTest, NamedParametersAreRewrittenOutsideLiteralsAndComments)
{
    db.execRaw(QStringLiteral("create table CLI (ID integer not null primary key, NOMBRE varchar(30), ALIAS varchar(30))"));
    // Three markers but two names: :nombre and :NOMBRE are the same parameter. paramCount counts
    // places, while paramNames lists each name once, in upper case and in order of first
    // appearance.
    fb::Statement ins(db, QStringLiteral("insert into CLI (ID, NOMBRE, ALIAS) values (:ID, :nombre, :NOMBRE)"));
    EXPECT_EQ(ins.paramCount(), 3);
    EXPECT_EQ(ins.paramNames(), QStringList({"ID", "NOMBRE"}));
    EXPECT_TRUE(ins.hasParam(QStringLiteral("Nombre")));
    // A name may be given with its colon and in any case. The single bind of NOMBRE below fills
    // both of its places, as the ALIAS read back later shows.
    ins.bind(QStringLiteral(":id"), 7);
    ins.bind(QStringLiteral("NOMBRE"), QStringLiteral("COMPAÑÍA"));
    EXPECT_EQ(ins.execute(), 1);
    // An unknown name is an error, so a misspelt parameter cannot go unnoticed as a NULL.
    EXPECT_THROW(ins.bind(QStringLiteral("OTRO"), 1), fb::Error);

    fb::Statement sel(db, QStringLiteral(
        "select ALIAS, ':NO' as LIT, 'it''s :NO' as LIT2 from CLI /* :NO */ where ID = :ID -- :NO\n"
        "and \"NOMBRE\" = :ID_NOMBRE"));
    // The :NO in the two literals, the block comment and the line comment are not parameters, and
    // the doubled quote does not end its literal. The line comment stops at the newline, so
    // :ID_NOMBRE after it counts, and is read whole although it begins with the other name, ID.
    EXPECT_EQ(sel.paramNames(), QStringList({"ID", "ID_NOMBRE"}));
    sel.bind(QStringLiteral("ID"), QStringLiteral("7"));  // text against an integer key
    sel.bind(QStringLiteral("ID_NOMBRE"), QStringLiteral("COMPAÑÍA"));
    sel.execute();
    ASSERT_TRUE(sel.next());
    EXPECT_EQ(sel.value(QStringLiteral("ALIAS")).toString(), QStringLiteral("COMPAÑÍA"));
    EXPECT_EQ(sel.value(QStringLiteral("LIT")).toString(), ":NO");
    EXPECT_EQ(sel.value(QStringLiteral("LIT2")).toString(), "it's :NO");
    EXPECT_FALSE(sel.next());

    // PSQL bodies keep their variables; the block's input parameters are still named.
    fb::Statement blk(db, QStringLiteral(
        "execute block (X integer = :X) returns (Y integer) as begin y = :x * 2; suspend; end"));
    EXPECT_EQ(blk.paramNames(), QStringList({"X"}));
    blk.bind(QStringLiteral("X"), 21);
    blk.execute();
    ASSERT_TRUE(blk.next());
    EXPECT_EQ(blk.value(0).toInt(), 42);
}

// ------------------------------------------------------------------ transactions

TEST_F(FirebirdTest, TransactionsCommitRollBackAndAreSeenByOtherConnections)
{
    db.execRaw(QStringLiteral("create table K (ID integer not null primary key, V varchar(10))"));
    // A separate attachment has transactions of its own, so what it reads is what has really been
    // committed.
    fb::Database other;
    other.attach(params());

    {
        fb::Transaction tr(db);
        EXPECT_EQ(db.exec(tr, QStringLiteral("insert into K values (?, ?)"), {1, QStringLiteral("a")}), 1);
        // Read inside `tr`, which sees its own uncommitted insert; the same count through `other`
        // is still 0.
        EXPECT_EQ(db.scalar(tr, QStringLiteral("select count(*) from K")).toInt(), 1);
        // Read committed: the other connection does not see uncommitted rows.
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from K")).toInt(), 0);
        tr.rollback();
        EXPECT_FALSE(tr.isActive());
    }
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from K")).toInt(), 0);
    {
        fb::Transaction tr(db);
        fb::Statement s(db, QStringLiteral("insert into K values (:ID, :V)"));
        // One prepared statement runs three times: binding again replaces the earlier values, and
        // nothing is prepared anew.
        for (int i = 1; i <= 3; ++i) {
            s.bind(QStringLiteral("ID"), i);
            s.bind(QStringLiteral("V"), QString::number(i));
            s.execute(tr);
        }
        // An open cursor in the transaction is closed by the commit.
        fb::Statement cur(db, QStringLiteral("select ID from K order by ID"));
        cur.execute(tr);
        ASSERT_TRUE(cur.next());
        tr.commit();
        // After the commit the cursor reports that there are no more rows; it does not throw.
        EXPECT_FALSE(cur.next());
    }
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from K")).toInt(), 3);
    {
        fb::Transaction tr(db);
        db.exec(tr, QStringLiteral("delete from K"));
    }  // destroyed while active: rolled back
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from K")).toInt(), 3);
    EXPECT_EQ(db.exec(QStringLiteral("update K set V = 'x' where ID >= ?"), {2}), 2);

    // Detach rolls back what is open and leaves the objects harmless.
    auto tr = std::make_unique<fb::Transaction>(db);
    db.exec(*tr, QStringLiteral("delete from K"));
    auto st = std::make_unique<fb::Statement>(db, QStringLiteral("select * from K"));
    db.detach();
    EXPECT_FALSE(db.isAttached());
    EXPECT_FALSE(tr->isActive());
    EXPECT_THROW(st->execute(), fb::Error);
    tr.reset();
    st.reset();
    // The three rows are still there, so the delete that was pending at the detach was not
    // committed.
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from K")).toInt(), 3);
    db.detach();  // twice is fine
}

TEST_F(FirebirdTest, StatementsTransactionsAndCursorsAreReleased)
{
    db.execRaw(QStringLiteral("create table L (ID integer)"));
    db.exec(QStringLiteral("insert into L values (1)"));
    // The engine's monitoring tables list what this attachment holds, and the counting statement
    // itself is among them.
    const auto openStatements = [&] {
        return db.scalar(QStringLiteral("select count(*) from mon$statements where mon$attachment_id = current_connection"))
            .toInt();
    };
    const auto openTransactions = [&] {
        return db.scalar(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id = current_connection"))
            .toInt();
    };
    // Plain reads share one read-only transaction per connection, started by the first.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from L")).toInt(), 1);
    const int64_t statementsBefore = openStatements();
    const int64_t transactionsBefore = openTransactions();
    int64_t statementsAfterOne = 0;
    for (int i = 0; i < 200; ++i) {
        // Taken at the start of the second round, when the first has already prepared its texts.
        // The count after 200 rounds is compared with this one, so a leak of one statement per
        // round would show.
        if (i == 1)
            statementsAfterOne = openStatements();
        fb::Transaction tr(db);
        fb::Statement s(db, QStringLiteral("select ID from L where ID = :ID"));
        s.bind(QStringLiteral("ID"), 1);
        s.execute(tr);  // cursor left open: the statement's destruction closes it
        EXPECT_TRUE(s.next());
        // Odd rounds commit and even rounds leave `tr` to its destructor, so both ways of ending a
        // transaction run a hundred times with a cursor open.
        if (i % 2)
            tr.commit();
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from L")).toInt(), 1);
        // After a commit `tr` can no longer be used, so a temporary transaction takes its place;
        // it lives until the end of the whole expression. The text "x" does not convert to
        // integer, so the failing path is repeated as well and L keeps its single row.
        EXPECT_THROW(db.exec(tr.isActive() ? tr : *std::make_unique<fb::Transaction>(db),
                             QStringLiteral("insert into L values (?)"), {QStringLiteral("x")}),
                     fb::Error);
    }
    // Each text is prepared once and kept for reuse: the engine's statements do not grow
    // with the runs, and detaching lets every kept one go.
    EXPECT_LE(statementsAfterOne, statementsBefore + 4);   // the loop's three texts and the transaction count
    EXPECT_EQ(openStatements(), statementsAfterOne);
    EXPECT_EQ(openTransactions(), transactionsBefore);
    db.detach();
    db.attach(params());
    EXPECT_EQ(openStatements(), 1);   // the count itself
}

TEST_F(FirebirdTest, KeptStatementsStartCleanAndFollowMetadataChanges)
{
    db.execRaw(QStringLiteral("create table M (A integer)"));
    db.exec(QStringLiteral("insert into M values (7)"));
    // Prepares the same text at every call, which lets a kept statement be reused. The number of
    // columns then shows whether that statement still matches the table.
    const auto columns = [&] {
        fb::Statement s(db, QStringLiteral("select * from M"));
        s.execute();
        return s.columns().size();
    };
    EXPECT_EQ(columns(), 1u);
    // Columns added through this connection and through another are seen at once.
    db.execRaw(QStringLiteral("alter table M add B integer"));
    EXPECT_EQ(columns(), 2u);
    {
        fb::Database other;
        other.attach(params());
        other.execRaw(QStringLiteral("alter table M add C integer"));
        EXPECT_EQ(columns(), 3u);
    }

    // A statement left with its cursor open in a live transaction: the next one of the same
    // text starts with no row, no bindings, and the transaction still commits.
    const QString byA = QStringLiteral("select A from M where A = :A");
    fb::Transaction tr(db);
    {
        fb::Statement s(db, byA);
        s.bind(QStringLiteral("A"), 7);
        s.execute(tr);
        ASSERT_TRUE(s.next());
    }
    {
        fb::Statement s(db, byA);
        // The first statement bound 7 and stood on a row; neither may show through in the next one
        // of the same text.
        EXPECT_TRUE(s.boundValue(0).isNull());
        EXPECT_TRUE(s.row()[0].isNull());
        s.execute(tr);
        // A comparison with NULL is never true, so no row comes back. A leftover binding of 7
        // would find the row.
        EXPECT_FALSE(s.next());   // A = NULL
    }
    tr.commit();

    // DDL through a plain statement lets kept statements go first: the table drops.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from M")).toInt(), 1);
    db.exec(QStringLiteral("drop table M"));
    // The same text was prepared while M existed. It has to fail now, and after the table is
    // created again it must work and count 0 rows.
    EXPECT_THROW(db.scalar(QStringLiteral("select count(*) from M")), fb::Error);
    db.execRaw(QStringLiteral("create table M (A integer)"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from M")).toInt(), 0);

    // A statement alive across a change is not kept once it goes: the next one sees the change.
    EXPECT_EQ(columns(), 1u);
    // Prepared while M has one column and released after the second is added. Were it kept then,
    // columns() would get it back and still report 1.
    auto alive = std::make_unique<fb::Statement>(db, QStringLiteral("select * from M"));
    db.execRaw(QStringLiteral("alter table M add D integer"));
    alive.reset();
    EXPECT_EQ(columns(), 2u);
}

TEST_F(FirebirdTest, ReconnectMovesToAnotherDatabase)
{
    db.execRaw(QStringLiteral("create table A1 (X integer)"));
    const QString second = dir.filePath(QStringLiteral("segunda.fdb"));
    {
        // The scope ends this attachment before `db` moves to the file. The creating user becomes
        // the owner of the new database.
        fb::Database creator;
        creator.create({second, QStringLiteral("OTRO"), QStringLiteral("clave"), {}});
        creator.execRaw(QStringLiteral("create table B2 (X integer)"));
    }
    // Called while `db` is still attached to the first file; the location, the user and the tables
    // seen afterwards must all be those of the second.
    db.reconnect({second, QStringLiteral("OTRO"), QStringLiteral("clave"), {}});
    EXPECT_EQ(db.params().location, second);
    EXPECT_EQ(db.scalar(QStringLiteral("select current_user from rdb$database")).toString(), "OTRO");
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'B2'")).toInt(), 1);
    // The database was created with no character set named by the test, so this is the layer's own
    // choice. The system column is padded with spaces, hence the trim.
    EXPECT_EQ(db.scalar(QStringLiteral("select rdb$character_set_name from rdb$database")).toString().trimmed(),
              "ISO8859_1");
    EXPECT_EQ(db.scalar(QStringLiteral("select mon$sql_dialect from mon$database")).toInt(), 3);
}

// ------------------------------------------------------------------ procedures

TEST_F(FirebirdTest, ExecutableAndSelectableProcedures)
{
    // DIVIDE has no suspend, so it is executed and returns one set of outputs; SERIE suspends once
    // per row, so it is read with a select. The cast to four decimals sets the precision of the
    // quotient: 10.0000 / 3 gives 3.3333.
    db.execRaw(QStringLiteral(
        "create procedure DIVIDE (A numeric(15,2), B integer) returns (COCIENTE numeric(15,4), TEXTO varchar(20)) as "
        "begin cociente = cast(a as numeric(15,4)) / b; texto = 'AÑO ' || b; end"));
    db.execRaw(QStringLiteral(
        "create procedure SERIE (DESDE integer, HASTA integer) returns (N integer, CUADRADO bigint) as "
        "begin n = desde; while (n <= hasta) do begin cuadrado = n * n; suspend; n = n + 1; end end"));

    fb::Transaction tr(db);
    // The outputs come back as pairs of name and value, in the order in which the procedure
    // declares them.
    const auto out = db.executeProcedure(tr, QStringLiteral("DIVIDE"), {*Decimal::parse("10.00"), 3});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].first, "COCIENTE");
    EXPECT_EQ(out[0].second.toDecimal().toString(), "3.3333");
    EXPECT_EQ(out[1].first, "TEXTO");
    EXPECT_EQ(out[1].second.toString(), QStringLiteral("AÑO 3"));
    // The first argument has to be a procedure name; one that carries further SQL must fail. The
    // transaction is still used after this error.
    EXPECT_THROW(db.executeProcedure(tr, QStringLiteral("DIVIDE; drop table X"), {}), fb::Error);

    fb::Statement s(db, QStringLiteral("select * from SERIE(:DESDE, :HASTA)"));
    s.bind(QStringLiteral("DESDE"), 2);
    s.bind(QStringLiteral("HASTA"), 4);
    s.execute(tr);
    std::vector<int64_t> squares;
    while (s.next())
        squares.push_back(s.value(QStringLiteral("CUADRADO")).toInt());
    EXPECT_EQ(squares, (std::vector<int64_t>{4, 9, 16}));
    tr.commit();
}

// ------------------------------------------------------------------ errors

TEST_F(FirebirdTest, ConstraintViolationsAreClassified)
{
    // The constraints have names of their own so that the error's detail can be compared with a
    // known text instead of one made up by the engine.
    db.execRaw(QStringLiteral("create table PADRE (ID integer not null constraint PK_PADRE primary key, "
                              "NOMBRE varchar(20) not null)"));
    db.execRaw(QStringLiteral("create table HIJO (ID integer not null primary key, PADRE integer "
                              "constraint FK_HIJO_PADRE references PADRE(ID))"));
    db.exec(QStringLiteral("insert into PADRE values (?, ?)"), {1, QStringLiteral("UNO")});

    fb::Error e = errorOf([&] { db.exec(QStringLiteral("insert into PADRE values (?, ?)"), {1, QStringLiteral("OTRO")}); });
    EXPECT_EQ(e.kind(), ErrorKind::DuplicateKey);
    EXPECT_EQ(e.gdscode(), isc_unique_key_violation);
    EXPECT_EQ(e.detail(), "PK_PADRE");
    EXPECT_EQ(e.sqlcode(), -803);
    EXPECT_TRUE(e.text().contains(u'\n')) << "all lines of the status: " << e.text().toStdString();
    EXPECT_FALSE(e.userMessage().isEmpty());

    e = errorOf([&] { db.exec(QStringLiteral("insert into HIJO values (?, ?)"), {1, 99}); });
    EXPECT_EQ(e.kind(), ErrorKind::ForeignKey);
    EXPECT_EQ(e.detail(), "FK_HIJO_PADRE");
    db.exec(QStringLiteral("insert into HIJO values (?, ?)"), {1, 1});
    // The same kind from the other side: row 1 of HIJO, inserted just above, still refers to the
    // parent row that would be deleted.
    e = errorOf([&] { db.exec(QStringLiteral("delete from PADRE")); });
    EXPECT_EQ(e.kind(), ErrorKind::ForeignKey);

    // NOMBRE is left out, so it would be NULL in a column that does not allow it. This violation
    // has no constraint name, and the detail is checked for the column instead.
    e = errorOf([&] { db.exec(QStringLiteral("insert into PADRE (ID) values (?)"), {2}); });
    EXPECT_EQ(e.kind(), ErrorKind::NotNull);
    EXPECT_TRUE(e.detail().contains(QStringLiteral("NOMBRE"))) << e.detail().toStdString();

    // A failed statement inside a transaction leaves the earlier work of that transaction intact.
    fb::Transaction tr(db);
    db.exec(tr, QStringLiteral("insert into PADRE values (?, ?)"), {3, QStringLiteral("TRES")});
    // The engine undoes only the failed statement, so the first row with ID 3 is still pending and
    // the commit stores it.
    EXPECT_THROW(db.exec(tr, QStringLiteral("insert into PADRE values (?, ?)"), {3, QStringLiteral("X")}), fb::Error);
    tr.commit();
    EXPECT_EQ(db.scalar(QStringLiteral("select NOMBRE from PADRE where ID = ?"), {3}).toString(), "TRES");
}

TEST_F(FirebirdTest, MissingFileAndBadCreateAreReported)
{
    // The directory is missing as well as the file, and the detail must give back the whole path
    // that was asked for.
    const QString missing = dir.filePath(QStringLiteral("no/existe.fdb"));
    fb::Database other;
    fb::Error e = errorOf([&] { other.attach(missing, kUser, kPassword); });
    EXPECT_EQ(e.kind(), ErrorKind::FileNotFound) << e.text().toStdString();
    EXPECT_EQ(e.detail(), missing);
    EXPECT_FALSE(other.isAttached());

    // Creating over an existing file is refused and is not mistaken for a missing file.
    e = errorOf([&] { other.create(params()); });
    EXPECT_NE(e.kind(), ErrorKind::FileNotFound);
    EXPECT_FALSE(other.isAttached());
    // The refused create must leave the existing file where it was.
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(FirebirdTest, ConcurrentUpdateOfOneRowIsAnUpdateConflict)
{
    db.execRaw(QStringLiteral("create table C (ID integer not null primary key, V integer)"));
    db.exec(QStringLiteral("insert into C values (1, 0)"));
    fb::Database second;
    second.attach(params());
    // Read before the thread starts, because from then on `second` is used by that thread alone.
    // The main thread needs the number to find the other attachment's statement.
    const int64_t secondId = second.scalar(QStringLiteral("select current_connection from rdb$database")).toInt();

    fb::Transaction first(db);
    db.exec(first, QStringLiteral("update C set V = 1 where ID = 1"));

    // `done` is atomic because the polling loop reads it while the thread runs. `failure` needs no
    // such care: it is read after join(), when the thread has finished writing it.
    std::atomic<bool> done{false};
    std::optional<fb::Error> failure;
    std::thread waiter([&] {
        try {
            fb::Transaction tr(second);
            second.exec(tr, QStringLiteral("update C set V = 2 where ID = 1"));  // waits on the lock
            tr.commit();
        } catch (const fb::Error& e) {
            failure = e;
        }
        done = true;
    });
    // Commit the first transaction only once the second one is waiting on the row.
    bool waiting = false;
    // Commits too early would spoil the test: the second update would find the row already
    // committed and succeed with no conflict. The loop therefore polls until that update shows as
    // active, for at most 500 pauses of 20 ms, about ten seconds, or until the thread ends.
    for (int i = 0; i < 500 && !waiting && !done; ++i) {
        waiting = db.scalar(QStringLiteral("select count(*) from mon$statements where mon$attachment_id = ? "
                                           "and mon$state = 1 and mon$sql_text starting with 'update'"),
                            {secondId})
                      .toInt() > 0;
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Not an ASSERT: returning here would destroy a thread that has not been joined, which ends
    // the whole program. The commit and the join must run in any case.
    EXPECT_TRUE(waiting);
    first.commit();
    waiter.join();
    // Fatal, because the next line reads the stored error and there would be none.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ErrorKind::UpdateConflict) << failure->text().toStdString();
    // The value is the first transaction's; the second one's 2 was never stored.
    EXPECT_EQ(db.scalar(QStringLiteral("select V from C where ID = 1")).toInt(), 1);
}

// An attachment that goes away (here killed from another one) is reported as lost once,
// let go, and every later use says so at once until the database is attached again.
TEST_F(FirebirdTest, LostAttachmentIsMarkedAndReportedUntilAttachedAgain)
{
    // The attachment's own number, which the other one needs to single it out.
    const int64_t id = db.scalar(QStringLiteral("select current_connection from rdb$database")).toInt();
    {
        fb::Database other;
        other.attach(params());
        // Deleting a row of this monitoring table makes the engine end that attachment; `other`
        // itself is gone again before `db` is used.
        other.exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), {id});
    }
    EXPECT_TRUE(db.isAttached());   // nothing has noticed yet
    fb::Error e = errorOf([&] { db.scalar(QStringLiteral("select 1 from rdb$database")); });
    EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << e.text().toStdString();
    EXPECT_EQ(e.detail(), path);
    EXPECT_EQ(e.userMessage(), QStringLiteral("Se perdió la conexión con la base de datos «%1».").arg(path));
    EXPECT_FALSE(db.isAttached());
    EXPECT_TRUE(db.isLost());
    // Later work fails plainly, before reaching the engine.
    e = errorOf([&] { fb::Transaction tr(db); });
    EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost);
    EXPECT_EQ(e.detail(), path);
    e = errorOf([&] { fb::Statement st(db, QStringLiteral("select 1 from rdb$database")); });
    EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost);

    // The parameters outlast the loss, so the caller can attach again without having kept them. A
    // successful attach also clears the lost mark.
    db.attach(db.params());
    EXPECT_TRUE(db.isAttached());
    EXPECT_FALSE(db.isLost());
    EXPECT_EQ(db.scalar(QStringLiteral("select 1 from rdb$database")).toInt(), 1);
}

// A database file that another program's embedded engine holds is named as in use.
TEST_F(FirebirdTest, FileHeldByAnotherProgramIsInUse)
{
    const QString isql = QStringLiteral("/usr/bin/isql-fb");
    if (!QFile::exists(isql))
        GTEST_SKIP() << "isql-fb (firebird3.0-utils) is not installed";
    // This process must let go of the file first, or the other program could not open it.
    db.detach();
    QProcess holder;
    // Error output joins the normal output, so a failure of the program to open the file appears
    // in the message of the assertion below.
    holder.setProcessChannelMode(QProcess::MergedChannels);
    holder.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QString::fromLatin1(kUser), path});
    ASSERT_TRUE(holder.waitForStarted(10000));
    // The other program holds the file once it answers a query.
    holder.write("select 'listo' from rdb$database;\n");
    QDeadlineTimer deadline(15000);
    QByteArray out;
    // The answer may arrive in pieces, so the output is gathered until the word appears. The 15
    // seconds are shared by all the reads, and a wait that ends without data, by timeout or
    // because the program quit, also ends the loop.
    while (!out.contains("listo") && !deadline.hasExpired() && holder.waitForReadyRead(int(deadline.remainingTime())))
        out += holder.readAll();
    ASSERT_TRUE(out.contains("listo")) << out.toStdString();

    const fb::Error e = errorOf([&] { db.attach(params()); });
    EXPECT_EQ(e.kind(), ErrorKind::InUse) << e.text().toStdString();
    EXPECT_EQ(e.detail(), path);
    EXPECT_EQ(e.userMessage(), QStringLiteral("La base de datos «%1» está abierta en otro programa.").arg(path));
    holder.write("exit;\n");
    holder.closeWriteChannel();
    // The file is held until the program has ended, so attaching again has to wait for this.
    ASSERT_TRUE(holder.waitForFinished(10000));
    db.attach(params());
    EXPECT_TRUE(db.isAttached());
}

TEST(FirebirdLocation, ParsesHostsPortsAndLocalPaths)
{
    // Port 0 means that none was given, and an empty host means a local file.
    const struct {
        const char* in;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"/datos/velmora.fdb", "", 0, "/datos/velmora.fdb"},
        {"servidor:/datos/v.fdb", "servidor", 0, "/datos/v.fdb"},
        {"servidor/3051:/datos/v.fdb", "servidor", 3051, "/datos/v.fdb"},
        {"10.0.0.5:C:\\Datos\\v.fdb", "10.0.0.5", 0, "C:\\Datos\\v.fdb"},
        {"C:\\Datos\\v.fdb", "", 0, "C:\\Datos\\v.fdb"},
        {"C:/Datos/v.fdb", "", 0, "C:/Datos/v.fdb"},
        {"relativa.fdb", "", 0, "relativa.fdb"},
    };
    for (const auto& c : cases) {
        const fb::Location l = fb::parseLocation(QString::fromLatin1(c.in));
        EXPECT_EQ(l.host, QString::fromLatin1(c.host)) << c.in;
        EXPECT_EQ(l.port, c.port) << c.in;
        EXPECT_EQ(l.path, QString::fromLatin1(c.path)) << c.in;
    }
}

} // namespace
