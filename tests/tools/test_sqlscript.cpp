// Splitting isql scripts into statements, without a database.

#include "sqlscript.h"

#include <gtest/gtest.h>

using sqlscript::Kind;
using sqlscript::ScriptError;
using sqlscript::split;

namespace {

// Feeds short scripts to sqlscript::split and compares the kind, text and starting line of each
// statement returned, in order. expectStatements does this for well-formed scripts, while broken
// ones are judged by the line carried in the ScriptError they throw. Lines count from 1 and
// expected texts leave out the terminator. The last test covers isDml, which classifies a single
// statement text.
struct Expected {
    Kind kind;
    QString text;
    int line;
};

// A failed ASSERT here leaves the helper, not the calling test. The traces add the script and the
// index to the failure message.
void expectStatements(const QString& script, const std::vector<Expected>& expected) {
    SCOPED_TRACE(script.toStdString());
    const auto got = split(script);
    // Must come before the loop, which indexes expected with the positions of got.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, expected[i].kind);
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(got[i].text.toStdString(), expected[i].text.toStdString());
        EXPECT_EQ(got[i].line, expected[i].line);
    }
}

} // namespace

TEST(SqlScript, TerminatorsInsideLiteralsCommentsAndIdentifiersDoNotEndStatements) {
    expectStatements(QStringLiteral("INSERT INTO T VALUES ('a;b', 'it''s; ok');\n"
                                    "INSERT INTO \"X;Y\" VALUES (q'{;}');\n"
                                    "SELECT 1 /* ; */ FROM RDB$DATABASE -- ;\n"
                                    ";\n"),
                     {{Kind::Sql, QStringLiteral("INSERT INTO T VALUES ('a;b', 'it''s; ok')"), 1},
                      {Kind::Sql, QStringLiteral("INSERT INTO \"X;Y\" VALUES (q'{;}')"), 2},
                      {Kind::Sql, QStringLiteral("SELECT 1 /* ; */ FROM RDB$DATABASE -- ;"), 3}});
}

TEST(SqlScript, StartLineSkipsBlankLinesAndLeadingComments) {
    expectStatements(QStringLiteral("-- header\n"
                                    "/* block\n"
                                    "   comment */\n"
                                    "\n"
                                    "CREATE TABLE A (\n"
                                    "  X INTEGER\n"
                                    ");  CREATE TABLE B (Y INTEGER);\n"
                                    ";;\n"
                                    "  -- trailing comment only\n"),
                     {{Kind::Sql, QStringLiteral("CREATE TABLE A (\n  X INTEGER\n)"), 5},
                      {Kind::Sql, QStringLiteral("CREATE TABLE B (Y INTEGER)"), 7}});
}

TEST(SqlScript, SetTermSwitchesTerminatorForPsqlBodies) {
    const QString script = QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P RETURNS (R VARCHAR(5)) AS\n"
        "BEGIN\n"
        "  R = ';^';\n"       // "^" inside a literal
        "  SUSPEND; -- ^\n"   // and inside a comment
        "END^\n"
        "SET TERM ; ^\n"
        "COMMIT WORK;\n"
        "set term !! ;\n"
        "EXECUTE BLOCK AS BEGIN END!!\n"
        "set term ;!!\n"
        "ROLLBACK;\n");
    expectStatements(script,
                     {{Kind::Sql,
                       QStringLiteral("CREATE PROCEDURE P RETURNS (R VARCHAR(5)) AS\nBEGIN\n  R = ';^';\n"
                                      "  SUSPEND; -- ^\nEND"),
                       2},
                      {Kind::Commit, QStringLiteral("COMMIT WORK"), 8},
                      {Kind::Sql, QStringLiteral("EXECUTE BLOCK AS BEGIN END"), 10},
                      {Kind::Rollback, QStringLiteral("ROLLBACK"), 12}});
}

TEST(SqlScript, IsqlSettingsAreDroppedButSqlSetStatementsKept) {
    expectStatements(QStringLiteral("SET SQL DIALECT 3;\nSET NAMES ISO8859_1;\nSET AUTODDL ON;\n"
                                    "SET GENERATOR G TO 5;\nSET STATISTICS INDEX I;\n"),
                     {{Kind::Sql, QStringLiteral("SET GENERATOR G TO 5"), 4},
                      {Kind::Sql, QStringLiteral("SET STATISTICS INDEX I"), 5}});
}

// The mark must not become part of the first text, where it would stand before DROP.
TEST(SqlScript, UnterminatedLastStatementIsKeptAndByteOrderMarkIgnored) {
    expectStatements(QString(QChar(0xFEFF)) + QStringLiteral("DROP TABLE A;\nDROP TABLE B\n"),
                     {{Kind::Sql, QStringLiteral("DROP TABLE A"), 1}, {Kind::Sql, QStringLiteral("DROP TABLE B"), 2}});
}

// The quotes, the arrow and the euro sign lie outside Latin-1 but belong to no statement. ÿ is
// code 255, the last one that fits inside a literal.
TEST(SqlScript, LatinOneTextAllowedOtherCharactersOnlyInCommentsBetweenStatements) {
    expectStatements(QStringLiteral("-- “comentario” → libre\nINSERT INTO T VALUES ('Año ñandú ÿ'); /* € */\n"),
                     {{Kind::Sql, QStringLiteral("INSERT INTO T VALUES ('Año ñandú ÿ')"), 2}});
}

TEST(SqlScript, BrokenScriptsReportTheLineOfTheFault) {
    const struct {
        QString script;
        int line;
    } cases[] = {
        {QStringLiteral("SELECT 1 FROM X;\nINSERT INTO T VALUES ('abc;\n);\n"), 2},
        {QStringLiteral("\n\nSELECT 1 /* never closed;\n"), 3},
        {QStringLiteral("CREATE TABLE \"A;\n"), 1},
        {QStringLiteral("SELECT 1;\nSET TERM;\n"), 2},
        {QStringLiteral("SET TERM ^ ;\nSET TERM ;\n"), 2},  // current terminator missing
        {QStringLiteral("SELECT 1;\n\nINSERT INTO T VALUES ('5 €');\n"), 3},
        {QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P AS\nBEGIN\n  -- paso 1 → 2\nEND^\n"), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        try {
            // Reaching the next line means nothing was thrown, which counts as a failure.
            split(c.script);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

// The keyword must be a whole word at the start, in either case: INSERTED_VIEW and a table called
// INSERTS do not qualify. EXECUTE PROCEDURE does not count either, whatever the procedure does.
TEST(SqlScript, DmlStatementsAreRecognised) {
    EXPECT_TRUE(sqlscript::isDml(QStringLiteral("INSERT INTO T VALUES (1)")));
    EXPECT_TRUE(sqlscript::isDml(QStringLiteral("update T set A = 1")));
    EXPECT_TRUE(sqlscript::isDml(QStringLiteral("UPDATE OR INSERT INTO T VALUES (1)")));
    EXPECT_TRUE(sqlscript::isDml(QStringLiteral("DELETE FROM T")));
    EXPECT_FALSE(sqlscript::isDml(QStringLiteral("CREATE TABLE INSERTS (A INTEGER)")));
    EXPECT_FALSE(sqlscript::isDml(QStringLiteral("INSERTED_VIEW")));
    EXPECT_FALSE(sqlscript::isDml(QStringLiteral("EXECUTE PROCEDURE P")));
}
