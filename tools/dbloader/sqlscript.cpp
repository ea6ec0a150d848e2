/*
 * Cuts the text of an SQL script into statements, remembering the line where each begins, and
 * decides in which load pass a statement runs and how a routine's header is rewritten for it.
 * split walks the text once with a Scanner, which steps over literals and comments whole, so a
 * terminator inside one does not end a statement. The other functions then look at one statement
 * by its leading words. passOf and the routine functions anchor their patterns at the first
 * character, so they rely on split having dropped leading blanks and comments.
 */
#include "sqlscript.h"

#include <QRegularExpression>

namespace sqlscript {
namespace {

// Keeps a reference to the text, which must outlive the scanner. After construction the position
// moves through advance alone; moving it any other way would put the line count wrong.
class Scanner {
public:
    // A byte order mark is not a blank, so left in place it would become part of the first
    // statement, and no pattern anchored at the start would match it.
    explicit Scanner(const QString& s) : s_(s) {
        if (!s_.isEmpty() && s_[0] == QChar(0xFEFF))
            pos_ = 1;  // byte order mark
    }

    bool atEnd() const { return pos_ >= s_.size(); }
    qsizetype pos() const { return pos_; }
    int line() const { return line_; }
    bool startsWith(const QString& t) const { return QStringView(s_).mid(pos_).startsWith(t); }
    // Past the end this gives a null character, so looking one or two characters ahead needs no
    // length check. A negative index is not caught: callers test for position 0 before looking
    // back.
    QChar at(qsizetype i) const { return i < s_.size() ? s_[i] : QChar(); }

    void advance(qsizetype n = 1) {
        for (qsizetype i = 0; i < n && pos_ < s_.size(); ++i, ++pos_) {
            if (s_[pos_] == u'\n')
                ++line_;
            else if (s_[pos_].unicode() > 0xFF && nonLatin1Line_ == 0)
                nonLatin1Line_ = line_;
        }
    }

    // First line, since the last reset, holding a character outside ISO8859_1; 0 when
    // none. Comments between statements are skipped before the reset, so only text sent
    // to the engine counts.
    int nonLatin1Line() const { return nonLatin1Line_; }
    void resetNonLatin1() { nonLatin1Line_ = 0; }

    // Skips a comment or a quoted piece starting at the current position; false when
    // none starts here.
    bool skipQuotedOrComment() {
        const QChar c = at(pos_);
        // Errors name the line where the comment or literal opens, since an unclosed one is
        // noticed only at the end of the text.
        const int startLine = line_;
        if (c == u'-' && at(pos_ + 1) == u'-') {
            // Stops before the line break, which the caller then passes as an ordinary character.
            while (!atEnd() && at(pos_) != u'\n')
                advance();
            return true;
        }
        if (c == u'/' && at(pos_ + 1) == u'*') {
            advance(2);
            while (!atEnd() && !startsWith(QStringLiteral("*/")))
                advance();
            if (atEnd())
                throw ScriptError(QStringLiteral("comentario /* sin cerrar"), startLine);
            advance(2);
            return true;
        }
        if (c == u'\'' || c == u'"') {
            advance();
            for (;;) {
                if (atEnd())
                    throw ScriptError(c == u'\'' ? QStringLiteral("texto entre comillas sin cerrar")
                                                 : QStringLiteral("identificador entre comillas dobles sin cerrar"),
                                      startLine);
                // In 'a''b' the quote at index 2 is followed by another, so both are passed and
                // the literal ends at index 5.
                if (at(pos_) == c) {
                    if (at(pos_ + 1) == c) {  // doubled quote inside
                        advance(2);
                        continue;
                    }
                    advance();
                    return true;
                }
                advance();
            }
        }
        // q'<open> ... <close>' literal, only where a word starts.
        if ((c == u'q' || c == u'Q') && at(pos_ + 1) == u'\'' && !at(pos_ + 2).isNull() &&
            (pos_ == 0 || !(at(pos_ - 1).isLetterOrNumber() || at(pos_ - 1) == u'_' || at(pos_ - 1) == u'$'))) {
            // A bracket closes with its partner, any other character with itself. In q'{it's}' the
            // inner quote does not end the literal, because only } followed by a quote does.
            QChar close = at(pos_ + 2);
            if (close == u'(') close = u')';
            else if (close == u'[') close = u']';
            else if (close == u'{') close = u'}';
            else if (close == u'<') close = u'>';
            advance(3);
            while (!atEnd() && !(at(pos_) == close && at(pos_ + 1) == u'\''))
                advance();
            if (atEnd())
                throw ScriptError(QStringLiteral("texto q'...' sin cerrar"), startLine);
            advance(2);
            return true;
        }
        return false;
    }

    // Skips blanks and comments between statements.
    void skipBlanksAndComments() {
        while (!atEnd()) {
            if (at(pos_).isSpace()) {
                advance();
                continue;
            }
            const QChar c = at(pos_);
            if ((c == u'-' && at(pos_ + 1) == u'-') || (c == u'/' && at(pos_ + 1) == u'*')) {
                skipQuotedOrComment();
                continue;
            }
            break;
        }
    }

    QString text(qsizetype from, qsizetype to) const { return s_.mid(from, to - from).trimmed(); }

private:
    const QString& s_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int nonLatin1Line_ = 0;
};

// The new terminator is optional in the pattern so that a bare SET TERM is still recognised here,
// and split reports it instead of passing it on as a statement.
const QRegularExpression& setTermRe() {
    static const QRegularExpression re(QStringLiteral("^SET\\s+TERM(?:INATOR)?(?:\\s+(\\S+))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Settings of the script tool, which split drops. SET GENERATOR is not among them and stays a
// statement.
const QRegularExpression& isqlSettingRe() {
    static const QRegularExpression re(
        QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|AUTO|ECHO|BAIL|WARNINGS|WNG|LIST|HEADING|"
                       "COUNT|STATS|PLAN|PLANONLY|BLOBDISPLAY|BLOB|ROWCOUNT|SQLDA_DISPLAY|EXPLAIN)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Matches the whole statement, so COMMIT RETAIN is not taken for a plain commit.
const QRegularExpression& commitRe() {
    static const QRegularExpression re(QStringLiteral("^COMMIT(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& rollbackRe() {
    static const QRegularExpression re(QStringLiteral("^ROLLBACK(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

std::vector<Statement> split(const QString& script) {
    std::vector<Statement> out;
    Scanner sc(script);
    // Each call starts again with a semicolon: a terminator changed in one script does not carry
    // over to the next.
    QString term = QStringLiteral(";");
    for (;;) {
        sc.skipBlanksAndComments();
        if (sc.atEnd())
            break;
        const qsizetype start = sc.pos();
        const int line = sc.line();
        sc.resetNonLatin1();
        bool terminated = false;
        qsizetype end = start;
        while (!sc.atEnd()) {
            // Must come before the terminator test, or a semicolon inside a literal or comment
            // would cut the statement there.
            if (sc.skipQuotedOrComment())
                continue;
            if (sc.startsWith(term)) {
                end = sc.pos();
                sc.advance(term.size());
                terminated = true;
                break;
            }
            sc.advance();
        }
        // The last statement may lack its terminator; it then runs to the end of the text.
        if (!terminated)
            end = sc.pos();
        const QString text = sc.text(start, end);
        if (text.isEmpty())
            continue;

        const auto setTerm = setTermRe().match(text);
        if (setTerm.hasMatch()) {
            const QString t = setTerm.captured(1);
            // With ; in force, "SET TERM ^ ;" arrives here as "SET TERM ^" and captures ^; later
            // "SET TERM ; ^" captures the semicolon back.
            if (t.isEmpty() || !terminated)
                throw ScriptError(QStringLiteral("SET TERM sin el nuevo terminador o sin el terminador actual"), line);
            term = t;
            continue;
        }
        if (isqlSettingRe().match(text).hasMatch())
            continue;
        // Comments inside a statement count too, as they stay in its text. The line reported is
        // that of the character, not of the statement's start.
        if (sc.nonLatin1Line() != 0)
            throw ScriptError(QStringLiteral("carácter que no existe en ISO8859_1 (el juego de caracteres de la base de datos)"),
                              sc.nonLatin1Line());
        Statement st;
        st.text = text;
        st.line = line;
        if (commitRe().match(text).hasMatch())
            st.kind = Kind::Commit;
        else if (rollbackRe().match(text).hasMatch())
            st.kind = Kind::Rollback;
        out.push_back(std::move(st));
    }
    return out;
}

bool isDml(const QString& statement) {
    static const QRegularExpression re(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

namespace {

// The second group marks where PROCEDURE or FUNCTION begins; the callers keep the text from there
// and replace the verb before it.
const QRegularExpression& routineRe() {
    static const QRegularExpression re(
        QStringLiteral("^(CREATE\\s+OR\\s+ALTER|RECREATE|CREATE)\\s+(PROCEDURE|FUNCTION)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool identifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Where the header of a routine ends: just past the AS that opens its body (the first AS
// word outside parentheses, literals and comments); -1 when there is none.
qsizetype headerEnd(const QString& text) {
    Scanner sc(text);
    int depth = 0;
    while (!sc.atEnd()) {
        if (sc.skipQuotedOrComment())
            continue;
        const qsizetype i = sc.pos();
        const QChar c = sc.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // Depth keeps the AS of a default such as CAST('1' AS INTEGER) in a parameter list
            // from passing for the one that opens the body.
            --depth;
        } else if (depth == 0 && (c == u'A' || c == u'a') && (sc.at(i + 1) == u'S' || sc.at(i + 1) == u's') &&
                   (i == 0 || !identifierChar(sc.at(i - 1))) && !identifierChar(sc.at(i + 2))) {
            return i + 2;
        }
        sc.advance();
    }
    return -1;
}

} // namespace

// The order of the tests matters: ALTER SEQUENCE S RESTART WITH 10 also fits the structure
// pattern, so it is tested for first and goes to Rest, while CREATE SEQUENCE S goes to Structure.
// Whatever fits no pattern, ALTER INDEX included, also falls to Rest.
Pass passOf(const Statement& statement) {
    static const QRegularExpression structure(
        QStringLiteral("^(CREATE|RECREATE|CREATE\\s+OR\\s+ALTER|ALTER)\\s+(GLOBAL\\s+TEMPORARY\\s+TABLE|TABLE|DOMAIN|"
                       "EXCEPTION|GENERATOR|SEQUENCE)\\b|^CREATE\\s+(UNIQUE\\s+)?((ASC|ASCENDING|DESC|DESCENDING)\\s+)?"
                       "INDEX\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression view(
        QStringLiteral("^(CREATE|RECREATE|CREATE\\s+OR\\s+ALTER|ALTER)\\s+VIEW\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sequenceValue(QStringLiteral("^ALTER\\s+(SEQUENCE|GENERATOR)\\s+\\S+\\s+RESTART\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    if (statement.kind != Kind::Sql)
        return Pass::Rest;
    // A generator's value is data: it is set where its file sets it.
    if (sequenceValue.match(statement.text).hasMatch())
        return Pass::Rest;
    if (structure.match(statement.text).hasMatch())
        return Pass::Structure;
    if (view.match(statement.text).hasMatch())
        return Pass::View;
    return Pass::Rest;
}

// Keeps the parameters and return values, so callers can be compiled against the stub: "create
// procedure P (A integer) as begin ... end" becomes "CREATE OR ALTER procedure P (A integer) as
// BEGIN END". An empty result means there is nothing to run in the stub pass.
QString routineStub(const QString& statement) {
    const auto m = routineRe().match(statement);
    if (!m.hasMatch())
        return {};
    const qsizetype end = headerEnd(statement);
    if (end < 0)
        return {};
    return QStringLiteral("CREATE OR ALTER ") + statement.mid(m.capturedStart(2), end - m.capturedStart(2)) +
           QStringLiteral(" BEGIN END");
}

// By the last pass the stub already holds the routine's name, so a plain CREATE would fail. Other
// statements come back unchanged.
QString asCreateOrAlter(const QString& statement) {
    const auto m = routineRe().match(statement);
    if (!m.hasMatch())
        return statement;
    return QStringLiteral("CREATE OR ALTER ") + statement.mid(m.capturedStart(2));
}

} // namespace sqlscript
