// The database loader run as the build runs it, on real script folders and the embedded
// engine.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result {
    // -1 means the loader did not end normally. Tests that expect a refusal therefore also check
    // the message, since a crash would satisfy "not 0" too.
    int exitCode = -1;
    QString err;
};

// The framework builds a new fixture for each test, so each has its own temporary folder for
// scripts and databases, removed when the test ends. A test writes script folders, runs the loader
// as a separate process on them and then attaches to the result to see what was stored.
class DbLoader : public ::testing::Test {
protected:
    QTemporaryDir tmp{QDir::temp().filePath(QStringLiteral("velmora-loader-XXXXXX"))};

    QString path(const QString& rel) const { return QDir(tmp.path()).filePath(rel); }

    // Creates the folders on the way, so a test can name "empresa/base/010_a.sql" directly. A
    // failed ASSERT here leaves this function but not the calling test. The file is closed, and so
    // flushed, on return, before the loader can read it.
    void write(const QString& rel, const QByteArray& content) {
        const QString p = path(rel);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Waits for the loader to end, so the caller can look at the folder and the database right
    // away. Standard error is read as UTF-8 because the expected messages contain accents.
    Result load(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(VELMORA_DBLOADER), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        Result r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The attachment lasts as long as the returned pointer. Release it before the database file is
    // removed or replaced.
    std::unique_ptr<fb::Database> attach(const QString& file) {
        auto db = std::make_unique<fb::Database>();
        db->attach(file, QString::fromLatin1(testsupport::kTestUser), QString::fromLatin1(testsupport::kTestPassword));
        return db;
    }

    // Files of the temporary folder other than the scripts: what a run left behind.
    QStringList leftovers(const QString& folder = {}) const {
        // Looks at one folder without going into subfolders. The tests keep their scripts,
        // "load-order" and notes.txt in subfolders, so at the top level just the database, or what
        // a failed run forgot, can appear.
        QStringList out;
        const QDir d(folder.isEmpty() ? tmp.path() : folder);
        for (const QString& f : d.entryList(QDir::Files))
            if (!f.endsWith(QLatin1String(".sql")))
                out << f;
        return out;
    }

    // A small valid company folder whose single table holds `marker`.
    void writeSimple(const QString& folder, const QByteArray& marker) {
        // The marker goes into the SQL text unescaped, so it must have no single quote and at most
        // 20 characters to fit the column.
        write(folder + QStringLiteral("/010_t.sql"),
              "CREATE TABLE MARCA (M VARCHAR(20));\nINSERT INTO MARCA VALUES ('" + marker + "');\n");
    }
};

} // namespace

TEST_F(DbLoader, LoadsFoldersInOrderWithPsqlDataAndLatinOneText) {
    // Runs second by name although written first.
    write(QStringLiteral("general/020_datos.sql"),
          "-- datos\n"
          "INSERT INTO CLIENTE (NOMBRE) VALUES ('Ca\xc3\xb1o; \"uno\"');\n"
          "INSERT INTO CLIENTE (NOMBRE) VALUES ('O''Neil /* no es comentario */');\n"
          "COMMIT;\n"
          "UPDATE CLIENTE SET NOMBRE = NOMBRE || ' \xc3\xbf' WHERE ID = 2;\n");
    // The trigger numbers rows that come without an ID, so the first insert gets 1 and the second
    // 2, which the queries below rely on. Its body has semicolons and a "^" inside a comment:
    // neither may end the statement, just the "^" after END.
    write(QStringLiteral("general/010_esquema.sql"),
          "/* esquema */\n"
          "CREATE TABLE CLIENTE (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(60));\n"
          "CREATE GENERATOR GEN_CLIENTE;\n"
          "SET TERM ^ ;\n"
          "CREATE TRIGGER CLIENTE_BI FOR CLIENTE BEFORE INSERT AS\n"
          "BEGIN\n"
          "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_CLIENTE, 1); -- ^ en comentario\n"
          "END^\n"
          "SET TERM ; ^\n");
    // A terminator of two characters, set back to ";" before the plain INSERT that follows. The
    // procedure reads CLIENTE, created by the other folder.
    write(QStringLiteral("extra/001_proc.sql"),
          "SET TERM !! ;\n"
          "CREATE PROCEDURE CUENTA_CLIENTES RETURNS (N INTEGER) AS\n"
          "BEGIN\n"
          "  SELECT COUNT(*) FROM CLIENTE INTO :N;\n"
          "  SUSPEND;\n"
          "END!!\n"
          "SET TERM ; !!\n"
          "INSERT INTO CLIENTE (NOMBRE) VALUES ('tres');\n");
    // Its text is not SQL, so the load would fail if the loader ran files that do not end in .sql.
    write(QStringLiteral("extra/notes.txt"), "not a script; ignored\n");

    const QString target = path(QStringLiteral("out.fdb"));
    // "general" is given first although "extra" sorts before it: the folders must load in argument
    // order, or the insert into CLIENTE would find no table.
    const Result r = load({target, path(QStringLiteral("general")), path(QStringLiteral("extra"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The finished database is the one file left, with no working file beside it.
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("out.fdb")});

    auto db = attach(target);
    // Two rows from 020_datos.sql plus "tres" from the second folder.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT N FROM CUENTA_CLIENTES")).toInt(), 3);
    // The ";" inside the quotes did not split the statement, and the two UTF-8 bytes of "ñ" were
    // stored as that one character.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOMBRE FROM CLIENTE WHERE ID = ?"), {1}).toString(),
              QStringLiteral("Caño; \"uno\""));
    // The doubled quote became a single one and the comment signs inside the text stayed. The
    // final "ÿ" comes from the UPDATE after COMMIT, so statements following a commit in the script
    // run too.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOMBRE FROM CLIENTE WHERE ID = ?"), {2}).toString(),
              QStringLiteral("O'Neil /* no es comentario */ ÿ"));
    // The system column is of fixed width and filled up with blanks, hence the trim.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")).toString().trimmed(),
              QStringLiteral("ISO8859_1"));
}

TEST_F(DbLoader, FailingStatementIsReportedWithFileAndLineAndNothingIsLeft) {
    write(QStringLiteral("company/010_ok.sql"), "CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);\n");
    // The bad statement comes after a blank line and a comment and is itself split over two lines,
    // so the line reported shows how lines are counted.
    write(QStringLiteral("company/020_mal.sql"),
          "INSERT INTO A VALUES (2);\n"
          "\n"
          "-- la siguiente falla\n"
          "INSERT INTO\n"
          "  NO_EXISTE VALUES (3);\n"
          "CREATE TABLE B (Y INTEGER);\n");
    const QString target = path(QStringLiteral("out.fdb"));
    const Result r = load({target, path(QStringLiteral("company"))});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Error en company/020_mal.sql línea 4: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("NO_EXISTE"))) << r.err.toStdString();  // the engine's text
    // The statements before the bad one were valid, so this checks that a partly loaded database
    // is removed, not merely that none was begun.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_F(DbLoader, ReplaceSwapsInOnlyACompleteDatabase) {
    const QString target = path(QStringLiteral("out.fdb"));
    writeSimple(QStringLiteral("v1"), "uno");
    // Must succeed, since the rest of the test compares against this first database with its
    // marker "uno".
    ASSERT_EQ(load({target, path(QStringLiteral("v1"))}).exitCode, 0);

    // Without --replace an existing database is not touched.
    writeSimple(QStringLiteral("v2"), "dos");
    // The scripts of v2 are valid and load further down, so the refusal can only come from the
    // existing file.
    Result r = load({target, path(QStringLiteral("v2"))});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ya existe"))) << r.err.toStdString();

    // A failing rebuild keeps the old one.
    write(QStringLiteral("v3/010_t.sql"), "CREATE TABLE MARCA (M VARCHAR(20));\nINSERT INTO MARCA VALUES (1, 2);\n");
    // The failure comes at the second statement, two values for one column, when the new database
    // already has its table. The old file must not have been given up by then.
    r = load({QStringLiteral("--replace"), target, path(QStringLiteral("v3"))});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("v3/010_t.sql línea 2"))) << r.err.toStdString();
    {
        // The inner block closes this attachment before the next run has to replace the file.
        auto db = attach(target);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT M FROM MARCA")).toString(), QStringLiteral("uno"));
    }

    // A good rebuild replaces it.
    r = load({QStringLiteral("--replace"), target, path(QStringLiteral("v2"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Needs an attachment of its own, opened after the swap, to read the new file.
    auto db = attach(target);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT M FROM MARCA")).toString(), QStringLiteral("dos"));
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("out.fdb")});
}

TEST_F(DbLoader, BadInputIsNamedAndLeavesNothing) {
    writeSimple(QStringLiteral("ok"), "x");
    write(QStringLiteral("latin/010_t.sql"), "INSERT INTO T VALUES ('A\xf1o');\n");  // Latin-1 byte, not UTF-8
    write(QStringLiteral("unclosed/010_t.sql"), "CREATE TABLE T (X INTEGER);\n\nINSERT INTO T VALUES ('abc);\n");
    // The three bytes are a valid UTF-8 euro sign, so the file passes the encoding check and fails
    // later, at the character that ISO8859_1 lacks.
    write(QStringLiteral("euro/010_t.sql"), "CREATE TABLE T (X VARCHAR(5));\nINSERT INTO T VALUES ('5 \xe2\x82\xac');\n");
    // The first case puts a valid folder before the missing one, and it still may leave no
    // database. The fifth shows that the target's folder is not created, and the last gives a
    // target without any script folder.
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{path(QStringLiteral("out.fdb")), path(QStringLiteral("ok")), path(QStringLiteral("missing"))},
         QStringLiteral("No existe la carpeta de scripts ") + path(QStringLiteral("missing"))},
        {{path(QStringLiteral("out.fdb")), path(QStringLiteral("latin"))},
         QStringLiteral("latin/010_t.sql no es texto UTF-8 válido")},
        {{path(QStringLiteral("out.fdb")), path(QStringLiteral("unclosed"))},
         QStringLiteral("Error en unclosed/010_t.sql línea 3: texto entre comillas sin cerrar")},
        {{path(QStringLiteral("out.fdb")), path(QStringLiteral("euro"))},
         QStringLiteral("Error en euro/010_t.sql línea 2: carácter que no existe en ISO8859_1")},
        {{path(QStringLiteral("no/such/folder/out.fdb")), path(QStringLiteral("ok"))},
         QStringLiteral("No existe la carpeta de la base de datos")},
        {{path(QStringLiteral("out.fdb"))}, QStringLiteral("uso: velmora-dbloader")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Result r = load(c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // Also keeps the cases apart: they share out.fdb, and one left behind would make the next
        // run fail with "ya existe" instead of its own message.
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    }
}

TEST_F(DbLoader, SplitFolderLoadsItsSubfoldersInTheListedOrderAndRefusesAnUnlistedOne) {
    // "ventas" loads first although it sorts last; its table is what "base" fills.
    write(QStringLiteral("empresa/load-order"), "# orden\nventas\n\nbase  # comentario\n");
    // In order of name "base" would come first and its inserts would fail for lack of this table,
    // so a successful load proves the listed order.
    write(QStringLiteral("empresa/ventas/900_t.sql"), "CREATE TABLE T (N INTEGER, QUIEN VARCHAR(10));\n");
    write(QStringLiteral("empresa/base/010_a.sql"), "INSERT INTO T VALUES (1, 'base');\n");
    write(QStringLiteral("empresa/base/020_b_demo.sql"), "INSERT INTO T VALUES (2, 'demo');\n");
    // Takes the highest N so far plus one, 2 + 1 = 3, so it depends on the rows of "empresa" being
    // there already.
    write(QStringLiteral("despues/001_c.sql"), "INSERT INTO T SELECT MAX(N) + 1, 'despues' FROM T;\n");
    const QString target = path(QStringLiteral("out.fdb"));
    const Result ok = load({target, path(QStringLiteral("empresa")), path(QStringLiteral("despues"))});
    ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    // The rows come out in order of N, so the list shows the load order: 1 and 2 from the files of
    // "base" by name, then 3. The attachment is a temporary and closes at the end of this
    // statement, before the file is removed.
    EXPECT_EQ(attach(target)->scalar(QStringLiteral("SELECT LIST(QUIEN, ',') FROM (SELECT QUIEN FROM T ORDER BY N)"))
                  .toString(),
              QStringLiteral("base,demo,despues"));
    // The cases below use the same target and expect it not to exist afterwards; an old one would
    // also be refused as existing.
    QFile::remove(target);

    // Nothing of a split folder is left out silently, and a listed folder must exist.
    write(QStringLiteral("suelto/load-order"), "base\n");
    write(QStringLiteral("suelto/base/010_t.sql"), "CREATE TABLE T (N INTEGER);\n");
    // A script next to "load-order" belongs to no listed folder and has to be refused, not
    // skipped.
    write(QStringLiteral("suelto/020_fuera.sql"), "CREATE TABLE U (N INTEGER);\n");
    write(QStringLiteral("olvidada/load-order"), "base\n");
    write(QStringLiteral("olvidada/base/010_t.sql"), "CREATE TABLE T (N INTEGER);\n");
    // A whole folder that "load-order" does not name.
    write(QStringLiteral("olvidada/otra/010_u.sql"), "CREATE TABLE U (N INTEGER);\n");
    write(QStringLiteral("falta/load-order"), "base\nno_existe\n");
    write(QStringLiteral("falta/base/010_t.sql"), "CREATE TABLE T (N INTEGER);\n");
    // Loading "base" twice would try to create T twice; the message expected below is about the
    // repeated name, not an SQL error.
    write(QStringLiteral("doble/load-order"), "base\nbase\n");
    write(QStringLiteral("doble/base/010_t.sql"), "CREATE TABLE T (N INTEGER);\n");
    const struct {
        const char* folder;
        QString message;
    } cases[] = {
        {"suelto", QStringLiteral("sus scripts van en las carpetas que nombra")},
        {"olvidada", QStringLiteral("otra no está en")},
        {"falta", QStringLiteral("nombra la carpeta no_existe, que no existe")},
        {"doble", QStringLiteral("nombra la carpeta base, que ya nombró")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const Result r = load({target, path(QString::fromLatin1(c.folder))});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(DbLoader, RoutinesUseWhatLaterFilesDefineWhileTriggersAndDataKeepTheirFileOrder) {
    // "inventario" loads first; its routines read a table and call a function of "ventas".
    write(QStringLiteral("empresa/load-order"), "inventario\nventas\n");
    // The procedure uses MUESTRA and DOBLE, which exist only after the next folder has loaded. Its
    // default text 'AS (x)' looks like the AS that begins the body, a trap for code that looks for
    // the start of the body. The row written at the end goes in before MOV has a trigger.
    write(QStringLiteral("empresa/inventario/500_inv.sql"),
          "CREATE TABLE MOV (N INTEGER, Q VARCHAR(10));\n"
          "SET TERM ^ ;\n"
          "CREATE OR ALTER PROCEDURE CUENTA_MUESTRAS (ETIQUETA VARCHAR(10) = 'AS (x)')\n"
          "RETURNS (N INTEGER, E VARCHAR(10)) AS\n"
          "DECLARE VARIABLE M INTEGER;\n"
          "BEGIN\n"
          "  SELECT COUNT(*) FROM MUESTRA INTO :M;\n"
          "  N = DOBLE(M); E = ETIQUETA;\n"
          "  SUSPEND;\n"
          "END^\n"
          "SET TERM ; ^\n"
          "INSERT INTO MOV VALUES (1, 'inventario');\n");
    // DOBLE may come late, but the trigger has to exist before the last insert. Were it put off to
    // the end, row 2 would keep "ventas"; were the data put off too, row 1 would change to
    // "disparador".
    write(QStringLiteral("empresa/ventas/850_ven.sql"),
          "CREATE TABLE MUESTRA (ID INTEGER);\n"
          "INSERT INTO MUESTRA VALUES (1);\n"
          "INSERT INTO MUESTRA VALUES (2);\n"
          "SET TERM ^ ;\n"
          "CREATE FUNCTION DOBLE (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X * 2; END^\n"
          "CREATE TRIGGER MOV_BI FOR MOV BEFORE INSERT AS BEGIN NEW.Q = 'disparador'; END^\n"
          "SET TERM ; ^\n"
          "INSERT INTO MOV VALUES (2, 'ventas');\n");
    const QString target = path(QStringLiteral("out.fdb"));
    const Result ok = load({target, path(QStringLiteral("empresa"))});
    ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    auto db = attach(target);
    // Two rows in MUESTRA, doubled: the procedure has its real body and reaches both the table and
    // the function loaded after it.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT N FROM CUENTA_MUESTRAS")).toInt(), 4);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT E FROM CUENTA_MUESTRAS")).toString(), QStringLiteral("AS (x)"));
    // The trigger, loaded with its file, saw only the rows written after it.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT LIST(Q, ',') FROM (SELECT Q FROM MOV ORDER BY N)")).toString(),
              QStringLiteral("inventario,disparador"));
    // Closes the attachment so the file can go; the next run writes to the same target.
    db.reset();
    QFile::remove(target);

    // A body that reads what no file defines is reported at its own file and line.
    write(QStringLiteral("mala/500_p.sql"),
          "CREATE TABLE A (X INTEGER);\n"
          "SET TERM ^ ;\n"
          "CREATE PROCEDURE P RETURNS (N INTEGER) AS\n"
          "BEGIN SELECT COUNT(*) FROM NO_EXISTE INTO :N; SUSPEND; END^\n"
          "SET TERM ; ^\n");
    const Result bad = load({target, path(QStringLiteral("mala"))});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("mala/500_p.sql línea 3"))) << bad.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(DbLoader, DatabaseThatCannotBeCreatedIsReported) {
    writeSimple(QStringLiteral("ok"), "x");
    // An existing folder where no file can be created, even with every right.
    const Result r = load({QStringLiteral("/proc/velmora-loader-test.fdb"), path(QStringLiteral("ok"))});
    EXPECT_NE(r.exitCode, 0);
    // The message names the target with ".tmp" added, the working file that the loader tries to
    // create first.
    EXPECT_TRUE(r.err.contains(QStringLiteral("No se pudo crear la base de datos /proc/velmora-loader-test.fdb.tmp")))
        << r.err.toStdString();
}

// Its time is recorded, not asserted: parallel runs share the machine, and speed is for the
// benchmarks to measure.
TEST_F(DbLoader, SeveralHundredStatementsLoadInOneRun) {
    // The tables go into one file and the rows into a second, so all 100 tables exist before the
    // first of the 400 inserts.
    QByteArray ddl, dml;
    for (int i = 0; i < 100; ++i)
        ddl += "CREATE TABLE T" + QByteArray::number(i) + " (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(40));\n";
    for (int i = 0; i < 400; ++i)
        dml += "INSERT INTO T" + QByteArray::number(i % 100) + " VALUES (" + QByteArray::number(i) + ", 'fila');\n";
    write(QStringLiteral("big/010_ddl.sql"), ddl);
    write(QStringLiteral("big/020_dml.sql"), dml);
    QElapsedTimer t;
    t.start();
    const Result r = load({path(QStringLiteral("out.fdb")), path(QStringLiteral("big"))});
    // Includes the start of the loader process, not just the statements.
    const qint64 ms = t.elapsed();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Goes into the test's report as a property and cannot make the test fail.
    RecordProperty("milliseconds", int(ms));
    auto db = attach(path(QStringLiteral("out.fdb")));
    // Row i goes to table i % 100, so T7 gets 7, 107, 207 and 307: four rows with distinct keys.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM T7")).toInt(), 4);
}
