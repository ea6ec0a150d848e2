/*
 * Turns filter and aggregate text into a tree and evaluates it row by row. parse() runs tokenize()
 * over the text, then a recursive-descent Parser builds Node objects, asking the resolver for
 * column indexes as it goes. evaluate(), test() and aggregate() walk that tree with eval(), which
 * fetches field values through the caller's reader, so an Expression holds no row data. Logic is
 * three-valued: NULL travels through eval() as "unknown" and becomes a plain false only in test().
 * compareValues() supplies the ordering for comparisons, MIN and MAX, and is also callable on its
 * own.
 */
#include "platform/ds/dataset_expr.h"
#include "platform/core/dates.h"
#include "platform/ds/dataset.h"

#include <cmath>

namespace ds {

namespace {

enum class Tok { End, Ident, Number, String, Op, LParen, RParen, Comma, Star };

struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

// Splits the text into tokens and closes the list with an End token. The parser relies on that
// sentinel: it reads the current token without a bounds check and does not step past End.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = int(s.size());
    // Positions in messages are one-based, hence i + 1. The source text is substituted last, so a
    // "%1" inside the expression is not taken for a placeholder.
    auto fail = [&](const QString& what) {
        throw DatasetError(ErrorKind::Expression,
                           QStringLiteral("Expresión incorrecta (%1, posición %2): %3").arg(what).arg(i + 1).arg(s));
    };
    while (i < n) {
        QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        Token t;
        t.pos = i;
        if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$' || s[j] == u'.')) ++j;
            t.kind = Tok::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'[' || c == u'"') {
            // Brackets and double quotes allow names with spaces or leading digits. The delimiters
            // are dropped and the result is an Ident like an unquoted name; the first closing
            // character ends it, with no way to escape one.
            QChar close = c == u'[' ? u']' : u'"';
            int j = s.indexOf(close, i + 1);
            if (j < 0) fail(QStringLiteral("nombre sin cerrar"));
            t.kind = Tok::Ident;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            // Takes the whole run of digits and dots without judging it; parsePrimary() decides
            // whether it is a number. A sign is never part of the token, since parseUnary()
            // handles it.
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.')) ++j;
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'\'') {
            QString v;
            int j = i + 1;
            for (;;) {
                if (j >= n) fail(QStringLiteral("texto sin cerrar"));
                if (s[j] == u'\'') {
                    // A doubled quote stands for one quote inside the text: 'D''A' yields D'A.
                    // filterLiteral() writes this same form.
                    if (j + 1 < n && s[j + 1] == u'\'') { v += u'\''; j += 2; continue; }
                    break;
                }
                v += s[j++];
            }
            t.kind = Tok::String;
            t.text = v;
            i = j + 1;
        } else if (c == u'(') { t.kind = Tok::LParen; ++i; }
        else if (c == u')') { t.kind = Tok::RParen; ++i; }
        else if (c == u',') { t.kind = Tok::Comma; ++i; }
        else if (c == u'*') { t.kind = Tok::Star; t.text = QStringLiteral("*"); ++i; }
        else if (c == u'<' || c == u'>' || c == u'!' || c == u'=') {
            t.kind = Tok::Op;
            // Two-character operators are tried first; otherwise "<=" would be split into "<" and
            // "=" and the parser would find no operand after "<".
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>'))) { t.text = s.mid(i, 2); i += 2; }
            else { t.text = QString(c); ++i; }
            if (t.text == QStringLiteral("!")) fail(QStringLiteral("operador desconocido"));
            // Both spellings of "not equal" leave here as "<>", so the parser's operator table
            // needs only that one.
            if (t.text == QStringLiteral("!=")) t.text = QStringLiteral("<>");
        } else if (c == u'+' || c == u'-' || c == u'/') {
            t.kind = Tok::Op; t.text = QString(c); ++i;
        } else {
            fail(QStringLiteral("carácter inesperado"));
        }
        out.push_back(t);
    }
    // Its position is the text length, so an error at the end of the expression points just after
    // the last character.
    out.push_back(Token{Tok::End, {}, n});
    return out;
}

enum class Op { Const, Field, Neg, Not, And, Or, Eq, Ne, Lt, Gt, Le, Ge, Add, Sub, Mul, Div, IsNull, IsNotNull, Like };

// Booleans count as numbers, which lets a flag be compared with a number or used in arithmetic
// through its Decimal value.
bool isNumeric(const fb::Value& v) {
    switch (v.type()) {
    case fb::Type::Integer: case fb::Type::Numeric: case fb::Type::Double: case fb::Type::Boolean: return true;
    default: return false;
    }
}
bool isTextual(const fb::Value& v) { return v.type() == fb::Type::Text || v.type() == fb::Type::TextBlob; }

// Brings dates, timestamps and text to one comparable form. A date becomes midnight, so a date
// equals a timestamp of that day at 00:00 and sorts before one at 08:00. Other types, plain times
// included, give no moment.
std::optional<QDateTime> asMoment(const fb::Value& v) {
    switch (v.type()) {
    case fb::Type::Date: return QDateTime(v.toDate(), QTime(0, 0));
    case fb::Type::Timestamp: return v.toDateTime();
    case fb::Type::Text: case fb::Type::TextBlob: return core::parseDateTime(v.toString());
    default: return std::nullopt;
    }
}

// Matches the whole string, with case respected, by recursion over text position i and pattern
// position j. For "ABC" against "A%", the A matches, then '%' tries to resume at 1, 2 and 3; at 3
// both text and pattern are finished, so it matches.
bool likeMatch(const QString& s, const QString& pat) {
    // '%' any run, '_' one character.
    std::function<bool(int, int)> m = [&](int i, int j) -> bool {
        if (j == pat.size()) return i == s.size();
        if (pat[j] == u'%') {
            // The bound includes s.size() so that '%' can swallow the rest of the text, or nothing
            // at all when the text is already used up.
            for (int k = i; k <= s.size(); ++k)
                if (m(k, j + 1)) return true;
            return false;
        }
        if (i == s.size()) return false;
        if (pat[j] == u'_' || pat[j] == s[i]) return m(i + 1, j + 1);
        return false;
    };
    return m(0, 0);
}

} // namespace

int compareValues(const fb::Value& a, const fb::Value& b, bool ci) {
    // Two NULLs are equal and a NULL sorts before everything else. This suits sorting; eval()
    // tests for NULL before calling here, because a filter must see "unknown" instead.
    if (a.isNull() || b.isNull()) return a.isNull() ? (b.isNull() ? 0 : -1) : 1;
    if (isNumeric(a) && isNumeric(b)) {
        if (a.type() == fb::Type::Double || b.type() == fb::Type::Double) {
            double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        Decimal x = a.toDecimal(), y = b.toDecimal();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Number against text compares by value when the text reads as a number: 5 against '10' gives
    // -1, where a text comparison would give 1. If it does not read as one, control falls to the
    // text comparison at the end.
    if ((isNumeric(a) && isTextual(b)) || (isTextual(a) && isNumeric(b))) {
        auto x = a.tryDecimal(), y = b.tryDecimal();
        if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    if (a.type() == fb::Type::Time && b.type() == fb::Type::Time) {
        QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Two texts skip this block, so strings that merely look like dates are still ordered as text.
    // At least one side must be something else before text is read as a date.
    if (!(isTextual(a) && isTextual(b))) {
        auto x = asMoment(a), y = asMoment(b);
        if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
        // A date compared with text that is no date: refused, as a parameter or a field would.
        const bool dated = a.type() == fb::Type::Date || a.type() == fb::Type::Timestamp ||
                           b.type() == fb::Type::Date || b.type() == fb::Type::Timestamp;
        if (dated && (isTextual(a) || isTextual(b)))
            throw DatasetError(ErrorKind::Expression,
                               QStringLiteral("'%1' no es una fecha válida").arg((isTextual(a) ? a : b).toString()));
    }
    // Last resort for text pairs and for mixed types nothing above could settle: both sides are
    // compared by their text form.
    QString x = a.toString(), y = b.toString();
    int c = QString::compare(x, y, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// One tree node, owning its operands. Const uses value, Field uses column, unary operators use a,
// and binary ones use a and b. A default node is a Const holding NULL, which is how the NULL
// literal is built.
struct Expression::Node {
    Op op = Op::Const;
    fb::Value value;
    int column = -1;
    std::unique_ptr<Node> a, b;
};

namespace {

using NodeP = std::unique_ptr<Expression::Node>;

NodeP mk(Op op, NodeP a = nullptr, NodeP b = nullptr) {
    auto n = std::make_unique<Expression::Node>();
    n->op = op;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

// Each method handles one precedence level and calls the next tighter one: OR, AND, NOT,
// comparison, + and -, * and /, sign, primary. So "A = 1 OR B = 2 AND C = 3" groups the AND first.
// text and resolve are references, so a Parser must not outlive the call that made it.
struct Parser {
    std::vector<Token> t;
    size_t p = 0;
    const QString& text;
    const Expression::Resolver& resolve;

    [[noreturn]] void fail(const QString& what) {
        throw DatasetError(ErrorKind::Expression,
                           QStringLiteral("Expresión incorrecta (%1, posición %2): %3").arg(what).arg(t[p].pos + 1).arg(text));
    }
    const Token& peek() const { return t[p]; }
    bool kw(const char* w) const { return t[p].kind == Tok::Ident && t[p].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    bool op(const char* o) const { return t[p].kind == Tok::Op && t[p].text == QLatin1String(o); }

    NodeP parseOr() {
        NodeP l = parseAnd();
        while (kw("OR")) { ++p; l = mk(Op::Or, std::move(l), parseAnd()); }
        return l;
    }
    NodeP parseAnd() {
        NodeP l = parseNot();
        while (kw("AND")) { ++p; l = mk(Op::And, std::move(l), parseNot()); }
        return l;
    }
    // NOT binds looser than a comparison, so "NOT A = 1" negates the whole comparison. The
    // recursion accepts repeated NOTs.
    NodeP parseNot() {
        if (kw("NOT")) { ++p; return mk(Op::Not, parseNot()); }
        return parseCmp();
    }
    // Takes at most one comparison. In "a < b < c" the second "<" is left unread, and the caller
    // rejects it as surplus text or a missing parenthesis.
    NodeP parseCmp() {
        NodeP l = parseAdd();
        if (kw("IS")) {
            ++p;
            bool neg = false;
            if (kw("NOT")) { neg = true; ++p; }
            if (!kw("NULL")) fail(QStringLiteral("se esperaba NULL"));
            ++p;
            return mk(neg ? Op::IsNotNull : Op::IsNull, std::move(l));
        }
        if (kw("LIKE")) { ++p; return mk(Op::Like, std::move(l), parseAdd()); }
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt}, {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        // The order of the table does not matter: op() compares the complete token, so "<" cannot
        // match "<=".
        for (auto& [s, o] : ops)
            if (op(s)) { ++p; return mk(o, std::move(l), parseAdd()); }
        return l;
    }
    // The loop makes the operators left-associative: 10 - 3 - 2 becomes (10 - 3) - 2 = 5.
    // Recursing on the right side would give 9.
    NodeP parseAdd() {
        NodeP l = parseMul();
        for (;;) {
            if (op("+")) { ++p; l = mk(Op::Add, std::move(l), parseMul()); }
            else if (op("-")) { ++p; l = mk(Op::Sub, std::move(l), parseMul()); }
            else return l;
        }
    }
    NodeP parseMul() {
        NodeP l = parseUnary();
        for (;;) {
            if (peek().kind == Tok::Star) { ++p; l = mk(Op::Mul, std::move(l), parseUnary()); }
            else if (op("/")) { ++p; l = mk(Op::Div, std::move(l), parseUnary()); }
            else return l;
        }
    }
    NodeP parseUnary() {
        if (op("-")) { ++p; return mk(Op::Neg, parseUnary()); }
        if (op("+")) { ++p; return parseUnary(); }
        return parsePrimary();
    }
    NodeP parsePrimary() {
        const Token& k = peek();
        switch (k.kind) {
        case Tok::LParen: {
            ++p;
            NodeP e = parseOr();
            if (peek().kind != Tok::RParen) fail(QStringLiteral("falta ')'"));
            ++p;
            return e;
        }
        case Tok::Number: {
            auto n = mk(Op::Const);
            // The literal's form fixes its type: with a dot it is a Decimal, without one a 64-bit
            // integer, and a whole number too large for that is refused. arith() later chooses its
            // path by these types.
            if (k.text.contains(u'.')) {
                auto d = Decimal::parse(k.text);
                if (!d) fail(QStringLiteral("número incorrecto"));
                n->value = fb::Value(*d);
            } else {
                bool ok = false;
                qint64 v = k.text.toLongLong(&ok);
                if (!ok) fail(QStringLiteral("número incorrecto"));
                n->value = fb::Value(int64_t(v));
            }
            ++p;
            return n;
        }
        case Tok::String: {
            auto n = mk(Op::Const);
            n->value = fb::Value(k.text);
            ++p;
            return n;
        }
        case Tok::Ident: {
            // NULL, TRUE and FALSE are tested before the resolver is asked, so fields with those
            // names cannot be reached.
            if (kw("NULL")) { ++p; return mk(Op::Const); }
            if (kw("TRUE") || kw("FALSE")) { auto n = mk(Op::Const); n->value = fb::Value(kw("TRUE")); ++p; return n; }
            // Names are resolved once, at parse time, and only the index is kept. The reader given
            // at evaluation must therefore use the same column numbering as the resolver did.
            int col = resolve(k.text);
            if (col < 0) fail(QStringLiteral("campo desconocido ") + k.text);
            auto n = mk(Op::Field);
            n->column = col;
            ++p;
            return n;
        }
        default:
            fail(QStringLiteral("se esperaba un valor"));
        }
    }
};

// NULL on either side gives NULL, and so does division by zero, so one bad row does not abort a
// filter or a sum. A Double on either side makes the whole operation Double.
fb::Value arith(Op op, const fb::Value& x, const fb::Value& y) {
    if (x.isNull() || y.isNull()) return {};
    if (x.type() == fb::Type::Double || y.type() == fb::Type::Double) {
        double a = x.toDouble(), b = y.toDouble();
        switch (op) {
        case Op::Add: return a + b;
        case Op::Sub: return a - b;
        case Op::Mul: return a * b;
        default: return b == 0 ? fb::Value() : fb::Value(a / b);
        }
    }
    // Integers stay integers except in division, which goes on to the Decimal path: 7 / 2 gives
    // 3.5, not 3.
    if (x.type() == fb::Type::Integer && y.type() == fb::Type::Integer && op != Op::Div) {
        int64_t a = x.toInt(), b = y.toInt();
        return op == Op::Add ? fb::Value(a + b) : op == Op::Sub ? fb::Value(a - b) : fb::Value(a * b);
    }
    // Operands that cannot be read as a number make the result NULL instead of raising an error.
    auto a = x.tryDecimal(), b = y.tryDecimal();
    if (!a || !b) return {};
    switch (op) {
    case Op::Add: return *a + *b;
    case Op::Sub: return *a - *b;
    case Op::Mul: return *a * *b;
    default: return b->isZero() ? fb::Value() : fb::Value(*a / *b);
    }
}

// Three-valued truth: -1 unknown (NULL), 0 false, 1 true.
int truth(const fb::Value& v) {
    if (v.isNull()) return -1;
    if (v.type() == fb::Type::Boolean) return v.toBool() ? 1 : 0;
    if (isNumeric(v)) return v.toDecimal().isZero() ? 0 : 1;
    // Text is true whenever it is not empty, whatever it says; a flag kept as text has to be
    // compared explicitly, as in PRAR_AUTO = 'S'.
    return v.toString().isEmpty() ? 0 : 1;
}

fb::Value fromTruth(int t) { return t < 0 ? fb::Value() : fb::Value(t == 1); }

fb::Value eval(const Expression::Node& n, const Expression::Reader& read) {
    switch (n.op) {
    case Op::Const: return n.value;
    case Op::Field: return read(n.column);
    case Op::Neg: {
        fb::Value v = eval(*n.a, read);
        if (v.isNull()) return {};
        if (v.type() == fb::Type::Integer) return fb::Value(-v.toInt());
        if (v.type() == fb::Type::Double) return fb::Value(-v.toDouble());
        return fb::Value(-v.toDecimal());
    }
    // Unknown stays unknown; otherwise 1 - t swaps true and false.
    case Op::Not: { int t = truth(eval(*n.a, read)); return fromTruth(t < 0 ? -1 : 1 - t); }
    case Op::And: {
        int a = truth(eval(*n.a, read));
        // A false left side decides the result, so the right side is not evaluated and a date
        // refusal in it cannot be raised. NULL AND FALSE is false, while NULL AND TRUE is NULL.
        if (a == 0) return fb::Value(false);
        int b = truth(eval(*n.b, read));
        if (b == 0) return fb::Value(false);
        return fromTruth(a < 0 || b < 0 ? -1 : 1);
    }
    case Op::Or: {
        int a = truth(eval(*n.a, read));
        // The mirror of AND: one true side decides even if the other is NULL, and NULL OR FALSE
        // stays NULL.
        if (a == 1) return fb::Value(true);
        int b = truth(eval(*n.b, read));
        if (b == 1) return fb::Value(true);
        return fromTruth(a < 0 || b < 0 ? -1 : 0);
    }
    case Op::IsNull: return fb::Value(eval(*n.a, read).isNull());
    case Op::IsNotNull: return fb::Value(!eval(*n.a, read).isNull());
    case Op::Like: {
        fb::Value a = eval(*n.a, read), b = eval(*n.b, read);
        if (a.isNull() || b.isNull()) return {};
        return fb::Value(likeMatch(a.toString(), b.toString()));
    }
    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: {
        fb::Value a = eval(*n.a, read), b = eval(*n.b, read);
        // Needed before compareValues(), which would call two NULLs equal and rank NULL below 5;
        // here both comparisons must be unknown.
        if (a.isNull() || b.isNull()) return {};
        int c = compareValues(a, b);
        bool r = n.op == Op::Eq ? c == 0 : n.op == Op::Ne ? c != 0 : n.op == Op::Lt ? c < 0
               : n.op == Op::Gt ? c > 0 : n.op == Op::Le ? c <= 0 : c >= 0;
        return fb::Value(r);
    }
    case Op::Add: case Op::Sub: case Op::Mul: case Op::Div:
        return arith(n.op, eval(*n.a, read), eval(*n.b, read));
    }
    return {};
}

} // namespace

// These are defined here because the header only declares Node, and destroying or moving the
// unique_ptr needs the complete type.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

// COUNT(*) has no tree, so a missing root alone does not mean that the expression is empty.
bool Expression::isEmpty() const { return !root_ && aggFn_ == 0; }
bool Expression::isAggregate() const { return aggFn_ != 0; }

Expression Expression::parse(const QString& text, const Resolver& resolve) {
    Expression e;
    Parser ps{tokenize(text), 0, text, resolve};
    // Blank text yields an empty Expression, which test() accepts for every row: no filter.
    if (ps.peek().kind == Tok::End) return e;
    static const char* fns[] = {"SUM", "COUNT", "MIN", "MAX", "AVG"};
    // An aggregate is recognized only when its name is the first token and "(" follows. More than
    // two tokens guarantees that t[1] exists before End.
    if (ps.peek().kind == Tok::Ident && ps.t.size() > 2 && ps.t[1].kind == Tok::LParen) {
        for (int i = 0; i < 5; ++i) {
            if (ps.kw(fns[i])) {
                // The index plus one is the code kept in aggFn_, so the order of fns must stay in
                // step with the numbers tested in aggregate().
                e.aggFn_ = i + 1;
                ps.p += 2;
                if (ps.peek().kind == Tok::Star && e.aggFn_ == 2) ++ps.p;   // COUNT(*): no argument
                else e.root_ = ps.parseOr();
                if (ps.peek().kind != Tok::RParen) ps.fail(QStringLiteral("falta ')'"));
                ++ps.p;
                break;
            }
        }
    }
    if (e.aggFn_ == 0) e.root_ = ps.parseOr();
    // Anything left over is an error, which also rules out arithmetic on an aggregate such as
    // SUM(A) + 1.
    if (ps.peek().kind != Tok::End) ps.fail(QStringLiteral("sobra texto"));
    return e;
}

// Ignores aggFn_: for SUM(X) this returns X for the given row, and an empty expression gives NULL.
fb::Value Expression::evaluate(const Reader& read) const {
    if (!root_) return {};
    return eval(*root_, read);
}

bool Expression::test(const Reader& read) const {
    if (!root_) return true;
    return truth(eval(*root_, read)) == 1;
}

// The callback updates acc and count by reference, so rows must finish its calls before returning.
// NULL values are skipped, except by COUNT(*), which counts rows.
fb::Value Expression::aggregate(const std::function<void(const std::function<void(const Reader&)>&)>& rows) const {
    fb::Value acc;
    int64_t count = 0;
    rows([&](const Reader& read) {
        if (aggFn_ == 2 && !root_) { ++count; return; }
        fb::Value v = root_ ? eval(*root_, read) : fb::Value();
        if (v.isNull()) return;
        ++count;
        switch (aggFn_) {
        // The first value seeds the sum instead of a zero, so the total keeps the type of the
        // data.
        case 1: case 5: acc = acc.isNull() ? v : arith(Op::Add, acc, v); break;
        case 3: if (acc.isNull() || compareValues(v, acc) < 0) acc = v; break;
        case 4: if (acc.isNull() || compareValues(v, acc) > 0) acc = v; break;
        default: break;
        }
    });
    // With nothing counted the result is NULL for every function, COUNT included.
    if (count == 0) return {};
    if (aggFn_ == 2) return fb::Value(count);
    // Divides by the non-NULL values only: 4, NULL and 8 average 12 / 2 = 6.
    if (aggFn_ == 5) return arith(Op::Div, acc, fb::Value(Decimal(int64_t(count))));
    return acc;
}

// Quotes text for use inside a filter. Embedded quotes are doubled so that tokenize() gives back
// the same text: L'A becomes 'L''A'.
QString filterLiteral(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace ds
