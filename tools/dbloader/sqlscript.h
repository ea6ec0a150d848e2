#pragma once
// Splits a script written in isql syntax into the statements the loader runs.

#include <QString>
#include <stdexcept>
#include <vector>

namespace sqlscript {

enum class Kind {
    Sql,      // a statement for the engine
    Commit,   // COMMIT [WORK]
    Rollback  // ROLLBACK [WORK]
};

struct Statement {
    Kind kind = Kind::Sql;
    QString text;  // without its terminator; leading comments and blanks removed
    int line = 0;  // line (from 1) where the statement starts
};

// Thrown for text that cannot be split or loaded as written: an unterminated literal or
// comment, a SET TERM without a terminator, or a character outside ISO8859_1 in the text
// of a statement (the engine gets ISO8859_1; comments between statements, which are not
// sent, may hold any character).
// line() is where the faulty piece is.
class ScriptError : public std::runtime_error {
public:
    ScriptError(const QString& message, int line)
        : std::runtime_error(message.toStdString()), message_(message), line_(line) {}
    QString message() const { return message_; }
    int line() const { return line_; }
private:
    QString message_;
    int line_;
};

// Statements end with the current terminator (";" at first; SET TERM changes it). A
// terminator inside a string literal ('...' with '' doubled), a quoted identifier
// ("..."), a q'{...}' literal, a -- comment or a /* */ comment does not end a statement.
// SET TERM and isql's session settings (SET SQL DIALECT, SET NAMES, SET AUTODDL, ...)
// are consumed here and not returned; blank statements are dropped. Text after the last
// terminator that is not blank counts as one more statement.
std::vector<Statement> split(const QString& script);

// True for statements that change data only (INSERT, UPDATE, DELETE, MERGE, UPDATE OR
// INSERT), which may share a transaction; everything else is run and committed alone.
bool isDml(const QString& statement);

// The pass of a load in which a statement runs. The loader runs the statements of one
// pass, over every file in file order, before the next pass: first what data and routines
// stand on (domains, exceptions, generators, tables, indexes); then a stub of every
// procedure and function (its header with an empty body, see routineStub); then the
// views; then the rest (routine bodies replacing their stubs, triggers, data, grants,
// COMMIT). So a routine may read a table or view, or call a routine, that a later file
// defines, while triggers and data keep the order of their files.
enum class Pass {
    Structure,
    View,
    Rest
};

Pass passOf(const Statement& statement);

// For a CREATE [OR ALTER] / RECREATE PROCEDURE or FUNCTION: the same header with an empty
// body, and the statement made CREATE OR ALTER (it then replaces the stub). Empty for any
// other statement.
QString routineStub(const QString& statement);
QString asCreateOrAlter(const QString& statement);

} // namespace sqlscript
