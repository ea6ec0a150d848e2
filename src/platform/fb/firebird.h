#pragma once
// Thin layer over the Firebird client's object API. Every value reaches SQL as a
// bound parameter; text travels as ISO8859_1 on the wire and as QString here.

#include "platform/core/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace fb {

// ---------------------------------------------------------------- errors
enum class ErrorKind {
    DuplicateKey,      // unique / primary key violation
    ForeignKey,        // foreign key violation
    NotNull,           // required column left empty
    LoginRefused,      // wrong user name or password
    FileNotFound,      // database file missing (detail() = path)
    HostNotFound,      // server host name does not resolve (detail() = host)
    ServerUnreachable, // host found but no server answers
    Conversion,        // conversion / arithmetic error
    UpdateConflict,    // lock conflict / update conflict
    ConnectionLost,    // the attachment went away (server stopped, connection killed); detail() = location
    InUse,             // the file is open in another program's embedded engine (detail() = path)
    Raised,            // an exception raised by a procedure or trigger (detail() = its message)
    Other
};

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, long gdscode, int sqlcode, const QString& text, const QString& detail = {});
    ErrorKind kind() const { return kind_; }
    long gdscode() const { return gdscode_; }   // first isc_ code of the status vector
    int sqlcode() const { return sqlcode_; }
    QString text() const { return text_; }      // full engine text, lines joined by "\n"
    QString detail() const { return detail_; }  // path, host, constraint name ... when known
    // Short Spanish text for the user, by kind (the engine text stays in text()).
    QString userMessage() const;
private:
    ErrorKind kind_;
    long gdscode_;
    int sqlcode_;
    QString text_;
    QString detail_;
};

// ---------------------------------------------------------------- values
enum class Type { Null, Integer, Numeric, Text, Date, Time, Timestamp, Blob, TextBlob, Boolean, Double };

// A typed value of a parameter or a column. Integer types come back as Integer,
// NUMERIC/DECIMAL (and integer columns with a scale) as Numeric (exact Decimal),
// CHAR/VARCHAR as Text (CHAR keeps its trailing blanks as stored), BLOB SUB_TYPE TEXT as
// TextBlob (QString), other blobs as Blob (QByteArray), FLOAT/DOUBLE as Double.
class Value {
public:
    Value() = default;                       // NULL
    Value(std::nullptr_t) {}
    Value(int v) : type_(Type::Integer), v_(int64_t(v)) {}
    Value(int64_t v) : type_(Type::Integer), v_(v) {}
    Value(Decimal v) : type_(Type::Numeric), v_(v) {}
    Value(const QString& v) : type_(Type::Text), v_(v) {}
    Value(const char* v) : type_(Type::Text), v_(QString::fromUtf8(v)) {}
    Value(const QDate& v) : type_(v.isValid() ? Type::Date : Type::Null), v_(v) {}
    Value(const QTime& v) : type_(v.isValid() ? Type::Time : Type::Null), v_(v) {}
    Value(const QDateTime& v) : type_(v.isValid() ? Type::Timestamp : Type::Null), v_(v) {}
    Value(const QByteArray& v) : type_(Type::Blob), v_(v) {}
    Value(bool v) : type_(Type::Boolean), v_(v) {}
    Value(double v) : type_(Type::Double), v_(v) {}
    static Value textBlob(const QString& v) { Value r(v); r.type_ = Type::TextBlob; return r; }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // Conversions used by callers; a NULL gives 0 / empty / invalid. Text that is not a
    // number converts to 0 in toInt/toDecimal (use tryInt/tryDecimal to tell).
    int64_t toInt() const;
    Decimal toDecimal() const;
    QString toString() const;    // Numeric without trailing zeros, dates "yyyy/MM/dd"
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;  // Blob bytes; text as Latin-1
    bool toBool() const;
    double toDouble() const;
    std::optional<int64_t> tryInt() const;
    std::optional<Decimal> tryDecimal() const;

    bool operator==(const Value& o) const;

private:
    Type type_ = Type::Null;
    std::variant<std::monostate, int64_t, Decimal, QString, QDate, QTime, QDateTime, QByteArray, bool, double> v_;
};

// Column description of a result set or parameter.
struct Column {
    QString name;      // alias (upper case as the engine reports it)
    QString relation;  // table it comes from, empty for expressions
    QString field;     // column of that table
    Type type = Type::Null;
    int sqlType = 0;   // SQL_* code of the engine
    int scale = 0;     // decimals of NUMERIC/DECIMAL (positive number)
    int length = 0;    // characters of CHAR/VARCHAR
    bool nullable = true;
};

class Database;
class Transaction;

// ---------------------------------------------------------------- transaction
// Read committed, record version, wait on locks.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();   // rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool isActive() const;
    Database& database() const { return *db_; }
    struct Impl;
    Impl* impl() const { return impl_.get(); }
private:
    Database* db_;
    std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------- statement
// A prepared statement. Parameters are positional ("?") or named (":NAME", case-insensitive,
// the same name may appear several times); named ones are rewritten to "?" before
// preparing, outside string literals and comments. PSQL text (CREATE PROCEDURE, EXECUTE
// BLOCK, ...) is prepared as written: use Statement::raw for those.
class Statement {
public:
    Statement(Database& db, const QString& sql);
    static std::unique_ptr<Statement> raw(Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    QString sql() const;
    int paramCount() const;
    QStringList paramNames() const;            // one per distinct name, in order of first use
    const std::vector<Column>& params() const;
    void bind(int index, const Value& v);      // 0-based position
    void bind(const QString& name, const Value& v);  // every position of that name; throws on unknown name
    bool hasParam(const QString& name) const;
    void clearBindings();                      // all NULL
    Value boundValue(int index) const;         // what position `index` (0-based) holds now

    // Runs the statement in `tr`. For a SELECT (or selectable procedure) opens a cursor:
    // read rows with next(). For EXECUTE PROCEDURE / INSERT ... RETURNING the single output
    // row is available at once through value()/columns(). Returns the number of rows
    // affected by INSERT/UPDATE/DELETE (0 otherwise).
    int execute(Transaction& tr);
    // Same, in a short transaction of its own committed at once (cursor rows are read
    // into memory first).
    int execute();

    bool next();                               // advance the cursor; false at the end (closes it)
    void close();                              // close an open cursor
    bool isSelect() const;                     // statement returns rows through a cursor
    const std::vector<Column>& columns() const;
    int columnIndex(const QString& name) const;  // -1 when absent, case-insensitive
    Value value(int column) const;
    Value value(const QString& name) const;      // throws on unknown column
    std::vector<Value> row() const;

    struct Impl;
private:
    Statement(Database& db, const QString& sql, bool rewrite);
    std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------- database
struct ConnectParams {
    QString location;     // plain path (embedded engine), "host:path" or "host/port:path"
    QString user;
    QString password;
    QString role;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Attach with charset ISO8859_1, dialect 3. Throws Error.
    void attach(const ConnectParams& p);
    void attach(const QString& location, const QString& user, const QString& password) {
        attach(ConnectParams{location, user, password, {}});
    }
    // Detach (committing nothing: open transactions are rolled back). Safe when not attached.
    void detach();
    // Detach and attach elsewhere (the program re-points connections at run time).
    void reconnect(const ConnectParams& p) { detach(); attach(p); }
    // False once the attachment is lost (see isLost) or detached.
    bool isAttached() const;
    // An operation found the attachment gone (ErrorKind::ConnectionLost): it has been let
    // go, and every later use throws ConnectionLost at once, naming the location, until
    // attach() or reconnect() succeeds (detach() clears the mark too).
    bool isLost() const;
    const ConnectParams& params() const { return params_; }

    // Create a database file (default charset ISO8859_1, dialect 3, page size 8192) and
    // stay attached to it. Throws Error (existing file, unwritable folder ...).
    void create(const ConnectParams& p, int pageSize = 8192);
    // Drop the attached database (removes the file).
    void drop();

    // One-shot helpers, each in a short transaction of its own (or in `tr`).
    int exec(const QString& sql, const std::vector<Value>& params = {});
    int exec(Transaction& tr, const QString& sql, const std::vector<Value>& params = {});
    // First column of the first row, NULL when no row.
    Value scalar(const QString& sql, const std::vector<Value>& params = {});
    Value scalar(Transaction& tr, const QString& sql, const std::vector<Value>& params = {});
    // Runs DDL or PSQL text as written (no parameter rewriting) and commits.
    void execRaw(const QString& sql);

    // Executable procedure: "EXECUTE PROCEDURE NAME(?, ...)"; returns output parameters by name.
    std::vector<std::pair<QString, Value>> executeProcedure(Transaction& tr, const QString& name,
                                                            const std::vector<Value>& inputs);

    struct Impl;
    Impl* impl() const { return impl_.get(); }
private:
    ConnectParams params_;
    std::unique_ptr<Impl> impl_;
};

// Location helpers: splits "host/port:path" into its parts (host empty for a local path;
// a Windows drive "C:\x" counts as a local path).
struct Location {
    QString host;
    int port = 0;
    QString path;
};
Location parseLocation(const QString& location);

// The refusal of text the databases' character set (ISO8859_1) cannot hold, naming its
// first such character and where it was given ("el campo Observaciones", "el parámetro
// 3"): "El carácter «Ω» en el campo Observaciones no se puede guardar: ...". Empty when
// every character fits.
QString latin1Refusal(const QString& s, const QString& where);

} // namespace fb
