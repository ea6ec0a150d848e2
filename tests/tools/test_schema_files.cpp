// The schema's SQL files read as text, without a database: every object is defined by one
// statement of one file, and a table (with its indexes) is changed only in the file that
// creates it. A body replaced in a later file, or a column added from elsewhere, would make
// the first definition a dead copy that reads as the truth.

#include "sqlscript.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace {

// Loads the .sql files of given folders into Script values, splits each text into statements and
// matches the start of every statement against regular expressions to get a SchemaStep.
// definitionProblems collects those steps by kind and name and returns one readable line per
// broken rule, so an empty list means success. Scripts are taken in the order given, because the
// first definition met counts as the defining place. One test applies this to the real folders,
// the other to small in-memory scripts whose problems are known.
struct Script {
    QString name;  // path shown in messages
    QString text;
};

// What a statement does to the schema: defines (creates or replaces) or changes an object.
struct SchemaStep {
    // None stays in place for statements that match no pattern, such as INSERT or COMMIT, and
    // definitionProblems passes over them.
    enum Action { None, Define, Change } action = None;
    QString kind;   // TABLE, VIEW, PROCEDURE, ...
    QString name;
    // Filled for CREATE INDEX alone. ALTER INDEX and DROP INDEX do not name the table, so it stays
    // empty for them.
    QString table;  // the table of an index
};

// Brings the spellings of one identifier to one key: t, T and "T" all give T, while "t" keeps its
// lower case and stays a different object.
QString objectName(const QString& raw) {
    return raw.startsWith(u'"') ? raw.mid(1, raw.size() - 2) : raw.toUpper();
}

SchemaStep schemaStep(const QString& statement) {
    // The name is a capture group of its own, so it takes the next free number in each pattern it
    // is appended to: 3 in define, 1 and 2 in index. Adding a capturing group before it shifts the
    // captured() calls below.
    static const QString name = QStringLiteral(R"(("[^"]+"|[A-Za-z_][A-Za-z0-9_$]*))");
    // Anchored at the start of the statement, so the words CREATE TABLE inside a string literal of
    // an UPDATE are not taken for a definition.
    static const QRegularExpression define(
        QStringLiteral(R"(^(CREATE\s+OR\s+ALTER|RECREATE|CREATE|ALTER)\s+(GLOBAL\s+TEMPORARY\s+TABLE|TABLE|VIEW|)"
                       R"(PROCEDURE|TRIGGER|FUNCTION|EXCEPTION|GENERATOR|SEQUENCE|DOMAIN)\s+)") + name,
        QRegularExpression::CaseInsensitiveOption);
    // The modifiers use non-capturing groups, so CREATE UNIQUE DESC INDEX IX_T ON T (A) gives IX_T
    // as group 1 and T as group 2.
    static const QRegularExpression index(
        QStringLiteral(R"(^CREATE\s+(?:UNIQUE\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\s+)?INDEX\s+)") + name +
            QStringLiteral(R"(\s+ON\s+)") + name,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alterIndex(QStringLiteral(R"(^(ALTER|DROP)\s+INDEX\s+)") + name,
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression drop(
        QStringLiteral(R"(^DROP\s+(TABLE|VIEW|PROCEDURE|TRIGGER|FUNCTION|EXCEPTION|GENERATOR|SEQUENCE|DOMAIN)\s+)") +
            name,
        QRegularExpression::CaseInsensitiveOption);
    // Gives synonyms the same kind. Without it CREATE GENERATOR G and CREATE SEQUENCE G would be
    // stored under two keys and the duplicate would pass unseen; a GLOBAL TEMPORARY TABLE likewise
    // counts as a TABLE.
    const auto kindOf = [](QString k) {
        k = k.toUpper().simplified();
        if (k == QLatin1String("SEQUENCE"))
            return QStringLiteral("GENERATOR");
        if (k.endsWith(QLatin1String("TABLE")))
            return QStringLiteral("TABLE");
        return k;
    };
    SchemaStep s;
    if (const auto m = define.match(statement); m.hasMatch()) {
        s.kind = kindOf(m.captured(2));
        s.name = objectName(m.captured(3));
        // Altering a table, domain or generator changes it; altering a routine, trigger,
        // view or exception gives it a whole new definition.
        const bool alter = m.captured(1).compare(QLatin1String("ALTER"), Qt::CaseInsensitive) == 0;
        const bool changes = s.kind == QLatin1String("TABLE") || s.kind == QLatin1String("DOMAIN") ||
                             s.kind == QLatin1String("GENERATOR");
        // ALTER TABLE T becomes Change and ALTER TRIGGER TR becomes Define. CREATE OR ALTER is
        // captured whole, so it does not equal ALTER and counts as Define for every kind.
        s.action = alter && changes ? SchemaStep::Change : SchemaStep::Define;
    } else if (const auto m = index.match(statement); m.hasMatch()) {
        s = {SchemaStep::Define, QStringLiteral("INDEX"), objectName(m.captured(1)), objectName(m.captured(2))};
    } else if (const auto m = alterIndex.match(statement); m.hasMatch()) {
        s = {SchemaStep::Change, QStringLiteral("INDEX"), objectName(m.captured(2)), {}};
    } else if (const auto m = drop.match(statement); m.hasMatch()) {
        s = {SchemaStep::Change, kindOf(m.captured(1)), objectName(m.captured(2)), {}};
    }
    return s;
}

// Every object defined more than once, every change made outside the defining file and
// every index written away from its table, as readable lines.
QStringList definitionProblems(const std::vector<Script>& scripts) {
    struct Where {
        QString file;
        int line;
        QString at() const { return file + u':' + QString::number(line); }
    };
    // Each list of places keeps reading order, so front() is the first definition. The ordered map
    // makes the duplicates come out sorted by kind and then name, which keeps the messages stable.
    std::map<std::pair<QString, QString>, std::vector<Where>> defined;
    // Changes and indexes are held back until every script has been read, so one met before the
    // definition it belongs to is still matched with it.
    std::vector<std::pair<SchemaStep, Where>> changes;
    std::vector<std::pair<SchemaStep, Where>> indexes;
    for (const Script& script : scripts) {
        for (const sqlscript::Statement& st : sqlscript::split(script.text)) {
            const SchemaStep s = schemaStep(st.text);
            const Where w{script.name, st.line};
            if (s.action == SchemaStep::Define) {
                // An index goes into both collections: here to catch a second definition, and into
                // indexes to compare its file with that of its table.
                defined[{s.kind, s.name}].push_back(w);
                if (s.kind == QLatin1String("INDEX"))
                    indexes.push_back({s, w});
            } else if (s.action == SchemaStep::Change) {
                changes.push_back({s, w});
            }
        }
    }
    QStringList problems;
    for (const auto& [key, places] : defined) {
        if (places.size() < 2)
            continue;
        QStringList at;
        for (const Where& w : places)
            at << w.at();
        // The number counts definitions, not files, so two in the same file are reported as well.
        problems << QStringLiteral("%1 %2 defined %3 times: %4")
                        .arg(key.first, key.second)
                        .arg(places.size())
                        .arg(at.join(QStringLiteral(", ")));
    }
    for (const auto& [s, w] : changes) {
        // The comparison is by file and not by line: a change anywhere in the defining file is
        // accepted. DROP arrives here too, since schemaStep marks it as Change.
        const auto it = defined.find({s.kind, s.name});
        if (it == defined.end())
            problems << QStringLiteral("%1 %2 changed at %3 but defined in no file").arg(s.kind, s.name, w.at());
        else if (it->second.front().file != w.file)
            problems << QStringLiteral("%1 %2 defined at %3 and changed at %4")
                            .arg(s.kind, s.name, it->second.front().at(), w.at());
    }
    for (const auto& [s, w] : indexes) {
        const auto it = defined.find({QStringLiteral("TABLE"), s.table});
        // An index whose table is defined in none of the scripts adds no line here, unlike a
        // change to an undefined object above.
        if (it != defined.end() && it->second.front().file != w.file)
            problems << QStringLiteral("INDEX %1 at %2 away from its table %3 at %4")
                            .arg(s.name, w.at(), s.table, it->second.front().at());
    }
    return problems;
}

// The *.sql files of the folders, in every subfolder, named relative to db/.
std::vector<Script> readScripts(const QStringList& folders) {
    const QDir db(QStringLiteral(VELMORA_SOURCE_DIR "/db"));
    std::vector<Script> out;
    for (const QString& folder : folders) {
        QStringList files;
        QDirIterator it(db.filePath(folder), {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // The directory iterator promises no order. Sorting keeps the first definition, and with
        // it the messages, the same on every machine; folders themselves stay in the order asked
        // for.
        files.sort();
        for (const QString& f : files) {
            QFile file(f);
            // A file that cannot be opened fails the test but does not stop the loop.
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
            out.push_back({db.relativeFilePath(f), QString::fromUtf8(file.readAll())});
        }
    }
    return out;
}

std::string lines(const QStringList& l) {
    return l.join(u'\n').toStdString();
}

} // namespace

TEST(SchemaFiles, EachDatabaseDefinesEveryObjectOnceAndChangesTablesOnlyWhereCreated) {
    // The folders each template is built from (db/CMakeLists.txt).
    const std::vector<std::pair<const char*, QStringList>> databases{
        {"general", {QStringLiteral("general"), QStringLiteral("common")}},
        {"velmora_test", {QStringLiteral("company"), QStringLiteral("test"), QStringLiteral("common")}},
    };
    // Each database is checked by itself, so the common folder may be read for both, and an object
    // may exist in general and in company without counting as a duplicate.
    for (const auto& [name, folders] : databases) {
        SCOPED_TRACE(name);
        const auto scripts = readScripts(folders);
        // No scripts would mean no problems, and the comparison below would then pass on nothing.
        ASSERT_FALSE(scripts.empty());
        EXPECT_EQ(definitionProblems(scripts), QStringList()) << lines(definitionProblems(scripts));
    }
    // The check sees the company schema's objects: it cannot pass by reading nothing.
    int procedures = 0, tables = 0;
    for (const Script& s : readScripts({QStringLiteral("company")}))
        for (const auto& st : sqlscript::split(s.text)) {
            const SchemaStep step = schemaStep(st.text);
            // The comparison yields 0 or 1, which is added to the count.
            procedures += step.action == SchemaStep::Define && step.kind == QLatin1String("PROCEDURE");
            tables += step.action == SchemaStep::Define && step.kind == QLatin1String("TABLE");
        }
    // These are floors, so the schema can grow freely, but shrinking it to 300 procedures or 200
    // tables fails here.
    EXPECT_GT(procedures, 300);
    EXPECT_GT(tables, 200);
}

TEST(SchemaFiles, SecondDefinitionsAndChangesFromOtherFilesAreNamed) {
    const QString table = QStringLiteral("CREATE TABLE T (A INTEGER);\n");
    const QString proc = QStringLiteral("SET TERM ^ ;\nCREATE OR ALTER PROCEDURE P AS BEGIN END^\nSET TERM ; ^\n");
    struct Case {
        const char* what;
        std::vector<Script> scripts;
        QStringList problems;
    };
    const std::vector<Case> cases{
        {"a procedure replaced in a later file",
         {{"a.sql", proc}, {"b.sql", QStringLiteral("\n") + proc}},
         {QStringLiteral("PROCEDURE P defined 2 times: a.sql:2, b.sql:3")}},
        {"a trigger altered anywhere, even its own file",
         {{"a.sql", table + QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN END^\n"
                                           "ALTER TRIGGER TR AS BEGIN END^\nSET TERM ; ^\n")}},
         {QStringLiteral("TRIGGER TR defined 2 times: a.sql:3, a.sql:4")}},
        {"a view recreated under a quoted name",
         {{"a.sql", table + QStringLiteral("CREATE VIEW V AS SELECT A FROM T;\n")},
          {"b.sql", QStringLiteral("RECREATE VIEW \"V\" AS SELECT A FROM T;\n")}},
         {QStringLiteral("VIEW V defined 2 times: a.sql:2, b.sql:1")}},
        {"a column added from another file",
         {{"a.sql", table}, {"b.sql", QStringLiteral("ALTER TABLE t ADD B INTEGER;\n")}},
         {QStringLiteral("TABLE T defined at a.sql:1 and changed at b.sql:1")}},
        {"an index written away from its table",
         {{"a.sql", table}, {"b.sql", QStringLiteral("CREATE UNIQUE DESC INDEX IX_T ON T (A);\n")}},
         {QStringLiteral("INDEX IX_T at b.sql:1 away from its table T at a.sql:1")}},
        {"a generator made twice under its two names",
         {{"a.sql", QStringLiteral("CREATE GENERATOR G;\n")}, {"b.sql", QStringLiteral("CREATE SEQUENCE G;\n")}},
         {QStringLiteral("GENERATOR G defined 2 times: a.sql:1, b.sql:1")}},
        {"a table dropped elsewhere",
         {{"a.sql", table}, {"b.sql", QStringLiteral("DROP TABLE T;\n")}},
         {QStringLiteral("TABLE T defined at a.sql:1 and changed at b.sql:1")}},
        {"a table completed, indexed and filled in its own file; definitions only quoted elsewhere",
         {{"a.sql", table + QStringLiteral("ALTER TABLE T ADD B INTEGER;\nCREATE INDEX IX_T ON T (B);\n") + proc},
          {"b.sql", QStringLiteral("-- CREATE OR ALTER PROCEDURE P\n"
                                   "INSERT INTO T (A) VALUES (1); /* ALTER TABLE T ADD C INTEGER; */\n"
                                   "UPDATE T SET B = 'CREATE TABLE T (A INTEGER)';\n")}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so an unexpected extra line fails just as a missing one
        // does.
        EXPECT_EQ(definitionProblems(c.scripts), c.problems) << lines(definitionProblems(c.scripts));
    }
}
