// Attachments, transactions and prepared statements over the Firebird object API.

#include "platform/fb/firebird.h"
#include "platform/fb/fb_release.h"
#include "platform/fb/fb_internal.h"
#include "platform/fb/fb_procedures.h"
#include "platform/fb/fb_counters.h"
#include "platform/fb/fb_read.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iberror.h>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <utility>

using namespace Firebird;

namespace fb {

using detail::check;
using detail::master;
using detail::Status;
using detail::throwConversion;
using detail::throwOther;

namespace {

// The same dialect goes into the attachment parameters, into a newly created database and into
// each prepare or direct execution, so that SQL text is read alike in all of them. In dialect 3
// double quotes enclose identifiers.
constexpr unsigned kDialect = 3;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetIso8859_1 = 21;
// Character set of the connection and default of the databases created here. SQL text and text
// parameters are therefore turned into Latin-1 bytes before they reach the engine.
constexpr const char* kConnectionCharset = "ISO8859_1";

// Days between 1858-11-17 (Firebird day 0) and the Julian day origin.
constexpr qint64 kJulianOffset = 2400001;

// The engine counts days from its own day 0, so the Julian day is shifted: 1970-01-01 is Julian
// day 2440588 and is stored as 40587. Earlier dates than day 0 come out negative.
ISC_DATE encodeDate(const QDate& d) { return ISC_DATE(d.toJulianDay() - kJulianOffset); }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kJulianOffset); }
// Milliseconds times ten give the engine's unit of 1/10000 second: 00:00:01.500 is 1500 ms and is
// stored as 15000.
ISC_TIME encodeTime(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
// Firebird keeps tenths of milliseconds; QTime holds milliseconds (the tenths are dropped).
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

// The path uses Qt's encoding for file names on this platform, not the Latin-1 used for SQL text.
QByteArray fileName(const QString& location)
{
    return QFile::encodeName(location);
}

// Statement types from isc_info_sql_stmt_*.
constexpr unsigned kStmtSelect = 1, kStmtInsert = 2, kStmtUpdate = 3, kStmtDelete = 4, kStmtExecProc = 8,
                   kStmtDdl = 5, kStmtSelectForUpdate = 12, kStmtSetGenerator = 13;

// Prepared statements each connection keeps for reuse once their Statement is gone.
constexpr int kStatementCacheSize = 128;

// Totals for the whole process, raised from several threads. Relaxed order is enough because no
// other data is published through them; no increment is lost, but their order relative to other
// memory is not promised.
std::atomic<uint64_t> gPrepares{0}, gExecutes{0}, gTransactions{0}, gCommits{0};
void countTransaction() { gTransactions.fetch_add(1, std::memory_order_relaxed); }
void countCommit() { gCommits.fetch_add(1, std::memory_order_relaxed); }

// The engine stores NUMERIC and DECIMAL as integers with a negative scale, so SQL_LONG with scale
// -2 is Numeric and with scale 0 is Integer. A type without a case maps to Null, and decodeRow()
// gives a null value for it too.
Type typeOf(unsigned sqlType, int subType, int scale)
{
    switch (sqlType) {
    case SQL_TEXT:
    case SQL_VARYING:
        return Type::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale < 0 ? Type::Numeric : Type::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Type::Double;
    case SQL_TIMESTAMP:
        return Type::Timestamp;
    case SQL_TYPE_DATE:
        return Type::Date;
    case SQL_TYPE_TIME:
        return Type::Time;
    case SQL_BLOB:
        return subType == 1 ? Type::TextBlob : Type::Blob;
    case SQL_BOOLEAN:
        return Type::Boolean;
    default:
        return Type::Null;
    }
}

// Metadata gives text lengths in bytes; dividing by this turns them into characters. A VARCHAR(10)
// in UTF-8 reports 40 bytes, and 40 / 4 gives 10.
int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8:
        return 4;
    case kCharsetUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

// The length is in bytes. Text outside the two Unicode sets is read as Latin-1, which maps each
// byte to the character of the same code, so octets keep their values as well.
QString decodeText(const char* p, unsigned len, unsigned charset)
{
    if (charset == kCharsetUtf8 || charset == kCharsetUnicodeFss)
        return QString::fromUtf8(p, qsizetype(len));
    return QString::fromLatin1(p, qsizetype(len));
}

// One field of a message buffer.
struct Field {
    // Engine type code with the nullable bit already cleared, so it can be compared directly with
    // the SQL_ constants.
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    // Zero or a negative power of ten, as the engine gives it: -2 means two decimals.
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// A message buffer laid out from metadata, 8-byte aligned.
struct Message {
    // Owned reference: reset() takes it over and release() gives it back.
    IMessageMetadata* meta = nullptr;
    std::vector<Field> fields;
    // Kept as 64-bit words because that aligns the buffer for the widest integers and doubles in
    // it.
    std::vector<int64_t> storage;
    unsigned char* data() { return reinterpret_cast<unsigned char*>(storage.data()); }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(storage.data()); }

    // Takes ownership of `m`, so the caller must not release it, and lets go of the metadata held
    // before. If a call fails midway, the reference stays in `meta` for release() to drop. A null
    // `m` leaves no fields.
    void reset(IMessageMetadata* m, Status& st)
    {
        release();
        meta = m;
        fields.clear();
        if (!meta)
            return;
        const unsigned n = meta->getCount(&st);
        check(st);
        fields.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            Field& f = fields[i];
            // The lowest bit of the code only says that the field is nullable. Left in, the type
            // would match none of the constants in the later switches; nulls are tracked by the
            // flag at nullOffset.
            f.type = meta->getType(&st, i) & ~1u;
            f.subType = meta->getSubType(&st, i);
            f.length = meta->getLength(&st, i);
            f.scale = meta->getScale(&st, i);
            f.charset = meta->getCharSet(&st, i);
            f.offset = meta->getOffset(&st, i);
            f.nullOffset = meta->getNullOffset(&st, i);
            check(st);
        }
        const unsigned len = meta->getMessageLength(&st);
        check(st);
        // Rounds the bytes up to whole words and adds one: 13 bytes give (13 + 7) / 8 + 1 = 3
        // words, and an empty message still gets one, so data() points at real storage.
        storage.assign((len + 7) / 8 + 1, 0);
    }
    void release()
    {
        if (meta)
            meta->release();
        meta = nullptr;
    }
    // The null flag is a 16-bit integer in the same buffer, apart from the value: 0 means present,
    // and setNull() writes -1 for null.
    bool isNull(unsigned i) const { return *reinterpret_cast<const short*>(data() + fields[i].nullOffset) != 0; }
    void setNull(unsigned i, bool null) { *reinterpret_cast<short*>(data() + fields[i].nullOffset) = null ? -1 : 0; }
    // Copies bytes instead of casting the pointer, which avoids alignment and aliasing trouble.
    // `T` must have the width of the field's engine type, because the size is not checked here.
    template <typename T> T get(unsigned i) const
    {
        T v;
        std::memcpy(&v, data() + fields[i].offset, sizeof v);
        return v;
    }
    template <typename T> void put(unsigned i, T v) { std::memcpy(data() + fields[i].offset, &v, sizeof v); }
};

// Names come from `meta` while types, scales and lengths come from `fields`, so the two may belong
// to different metadata as long as they have the same fields in the same order. prepare() relies
// on that for the parameters.
std::vector<Column> describe(IMessageMetadata* meta, const std::vector<Field>& fields, Status& st)
{
    std::vector<Column> cols;
    if (!meta)
        return cols;
    cols.reserve(fields.size());
    for (unsigned i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        Column c;
        c.name = QString::fromUtf8(meta->getAlias(&st, i));
        c.relation = QString::fromUtf8(meta->getRelation(&st, i));
        c.field = QString::fromUtf8(meta->getField(&st, i));
        c.nullable = meta->isNullable(&st, i);
        check(st);
        c.sqlType = int(f.type);
        c.type = typeOf(f.type, f.subType, f.scale);
        // Turned positive for callers: the engine's -2 becomes 2 decimals.
        c.scale = f.scale < 0 ? -f.scale : 0;
        // Only text columns get a length, counted in characters; the other types keep the default
        // of Column.
        if (f.type == SQL_TEXT || f.type == SQL_VARYING)
            c.length = int(f.length) / bytesPerChar(f.charset);
        cols.push_back(std::move(c));
    }
    return cols;
}

// ------------------------------------------------------------ named parameters

bool identStart(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
// A dollar sign may follow the first character but not start a name, and letters are ASCII only,
// so ":A$1" is one parameter and ":ñ" is left in the text.
bool identChar(QChar c) { return identStart(c) || (c >= u'0' && c <= u'9') || c == u'$'; }

// Position where rewriting stops: PSQL bodies keep their ":variable" references.
qsizetype rewriteLimit(const QString& sql)
{
    static const QRegularExpression psql(
        QStringLiteral("^\\s*(CREATE|ALTER|RECREATE|CREATE\\s+OR\\s+ALTER)\\s+(PROCEDURE|TRIGGER|FUNCTION|PACKAGE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Zero means that nothing is rewritten and not even "?" is recorded: in these statements
    // ":NAME" is a variable of the body.
    if (psql.match(sql).hasMatch())
        return 0;
    static const QRegularExpression block(QStringLiteral("^\\s*EXECUTE\\s+BLOCK\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (block.match(sql).hasMatch()) {
        // Input parameters precede the first AS; the body follows it.
        static const QRegularExpression as(QStringLiteral("\\bAS\\b"), QRegularExpression::CaseInsensitiveOption);
        const auto m = as.match(sql);
        // In EXECUTE BLOCK (X INTEGER = :X) AS BEGIN ... END the limit is the position of AS: the
        // first ":X" becomes a parameter and the references in the body stay. Without an AS
        // nothing is rewritten.
        return m.hasMatch() ? m.capturedStart() : 0;
    }
    return sql.size();
}

// Rewrites ":NAME" to "?" outside literals, quoted identifiers and comments; records the
// name (upper case) of every "?" position, empty for positional ones.
QString rewriteNamed(const QString& sql, std::vector<QString>& names)
{
    // An index into the original `sql`, so it must be compared with `i` and not with the length of
    // `out`, which falls behind as names shrink to one character.
    const qsizetype limit = rewriteLimit(sql);
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        // The quoted run is copied whole, so a colon or question mark inside it is not taken for a
        // parameter. A doubled quote stands for one quote and does not end the run: 'it''s :X' is
        // a single literal. An unclosed one runs to the end of the text.
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The newline itself is left for the next pass, which copies it as an ordinary
            // character and so ends the comment in the output too.
            const qsizetype start = i;
            while (i < n && sql[i] != u'\n')
                ++i;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype start = i;
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment swallows the rest of the text; otherwise copying goes on just
            // after the closing mark.
            i = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u'?' && i < limit) {
            // The empty name keeps `names` in step with the engine's parameter positions when "?"
            // and ":NAME" are mixed.
            names.emplace_back();
            out += c;
            ++i;
        } else if (c == u':' && i < limit && i + 1 < n && identStart(sql[i + 1])) {
            // For "A = :id AND B = ? AND C = :ID" the result is "A = ? AND B = ? AND C = ?" and
            // the names are ID, empty, ID. A repeated name takes one position per appearance, and
            // bind() by name fills them together.
            qsizetype j = i + 1;
            while (j < n && identChar(sql[j]))
                ++j;
            names.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Builds the parameter block for attaching, or for creating when `creating` is set, which adds the
// default character set, dialect and page size of the new database. An empty user, password or
// role is left out instead of being sent as an empty string.
QByteArray connectDpb(const ConnectParams& p, Status& st, bool creating, int pageSize)
{
    IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    check(st);
    const QByteArray user = p.user.toUtf8();
    const QByteArray password = p.password.toUtf8();
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.constData());
    if (!p.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, kConnectionCharset);
    dpb->insertInt(&st, isc_dpb_sql_dialect, int(kDialect));
    if (creating) {
        dpb->insertString(&st, isc_dpb_set_db_charset, kConnectionCharset);
        dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, int(kDialect));
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
    }
    // The buffer belongs to the builder, so the bytes are copied before dispose(). The status is
    // read first and thrown afterwards, so that the builder is let go on failure as well.
    const QByteArray bytes(reinterpret_cast<const char*>(dpb->getBuffer(&st)), dpb->getBufferLength(&st));
    const bool failed = st.failed();
    dpb->dispose();
    if (failed)
        check(st);
    return bytes;
}

// Read-write, read committed with record versions: a read gets the latest committed version of a
// row instead of stopping at another transaction's pending change. A conflicting write waits for
// the other transaction to end.
const unsigned char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                              isc_tpb_wait};
// The same isolation without write access, used for preparing and for shared reads. A statement
// that tries to store something in it fails with the code that refusedWrite() recognises.
const unsigned char kReadOnlyTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                      isc_tpb_rec_version, isc_tpb_nowait};

// Ends a transaction without reporting failure, for clean-up paths; where the caller must learn
// that a commit failed, the commit is made directly. The pointer is taken by reference and cleared
// so that it cannot be ended twice, and null is accepted.
void releaseTransaction(ITransaction*& tra, bool commit)
{
    if (!tra)
        return;
    Status st;
    if (commit)
        tra->commit(&st);
    else
        tra->rollback(&st);
    if (st.failed())
        tra->release();  // a successful commit/rollback releases the interface itself
    tra = nullptr;
}

} // namespace

// ------------------------------------------------------------ implementation structs

struct Database::Impl {
    // Fetched at the first connect, kept across later attachments and released with this object.
    IProvider* provider = nullptr;
    IAttachment* att = nullptr;
    ITransaction* metaTra = nullptr;  // read-only transaction used to prepare statements
    // Read-only read-committed transaction that plain reads share (a select run on its own,
    // a transaction asked for by readTransaction): nothing to start or commit per read. It
    // sees every commit at once and holds no lock; replaced before any DDL (retireRead) and
    // let go with the attachment.
    ITransaction* readTra = nullptr;
    // Shared transactions (Transaction objects and running selects) per read transaction.
    // DDL needs every transaction that read a table it changes to be over: a read
    // transaction in use then is replaced, and committed once its last user is done.
    std::map<ITransaction*, int> readUsers;
    // Selects that tried to write in readTra (a selectable procedure that stores rows), by
    // text: they run in a read-write transaction of their own from then on.
    QSet<QString> writers;
    Status st;
    // Transactions registered here are not owned. The set exists so that closeAll() can reach them
    // and cut their pointers when the attachment ends.
    std::set<Transaction::Impl*> transactions;
    // Includes the statements waiting in `cache`: parking one does not take it out of this set.
    std::set<Statement::Impl*> statements;
    QString location;   // of the last attachment tried
    // Set by markLost() and cleared by a successful connect or by release(). It decides which
    // error attachment() raises while there is no attachment.
    bool lost = false;
    // Prepared statements (data statements only) whose Statement was destroyed, most
    // recently used first, by text: a Statement of the same text takes one back instead of
    // preparing again. Emptied on detach, on a lost attachment and before any DDL runs on
    // any connection of the process (a kept statement would hold the old metadata, and
    // keep the objects it names in use).
    std::list<Statement::Impl*> cache;
    // Iterators of a std::list stay valid while other elements come and go, so the index can point
    // straight into `cache`. An entry must leave both containers together.
    QHash<QString, std::list<Statement::Impl*>::iterator> cacheIndex;
    // Input parameter names of the procedures called by name, read from the catalogue once
    // per attachment; emptied with the statement cache (a DDL may have changed them).
    QHash<QString, QStringList> procedureInputs;

    Impl();
    ~Impl();
    // Gate for code that needs a live attachment: it either returns one or throws. A lost
    // connection gives a ConnectionLost error, a connection never made or already detached gives
    // the general one.
    IAttachment* attachment()
    {
        if (!att) {
            if (lost)
                throw Error(ErrorKind::ConnectionLost, isc_att_shutdown, -902,
                            QStringLiteral("Se perdió la conexión con la base de datos %1.").arg(location), location);
            // Named when an attachment was tried: the caller learns which database is missing.
            throwOther(location.isEmpty() ? QStringLiteral("No hay conexión con la base de datos.")
                                          : QStringLiteral("No hay conexión con la base de datos %1.").arg(location));
        }
        return att;
    }
    // The attachment is gone: every statement and transaction on it is let go.
    void markLost()
    {
        // Does nothing the second time, when `att` is already null. Statements and transactions
        // are let go before the attachment they hang from; a detach that fails leaves the
        // interface to be released by hand.
        if (!att)
            return;
        closeAll();
        Status s;
        att->detach(&s);
        if (s.failed())
            att->release();
        att = nullptr;
        lost = true;
    }
    // Starts the transaction on first use, and again after retireRead() has dropped the last one.
    // It does not count the caller as a user: each use has to be bracketed by useRead() and
    // doneReading() on the pointer returned.
    ITransaction* sharedReadTransaction()
    {
        if (!readTra) {
            readTra = attachment()->startTransaction(&st, sizeof kReadOnlyTpb, kReadOnlyTpb);
            check(st, location);
            countTransaction();
        }
        return readTra;
    }
    void useRead(ITransaction* t) { ++readUsers[t]; }
    // Ends one use of `t`. The current read transaction keeps running without users; one that DDL
    // has replaced is committed here by its last user. With two readers at the time of the DDL,
    // the first only lowers the count from 2 to 1 and the second commits.
    void doneReading(ITransaction* t)
    {
        const auto it = readUsers.find(t);
        // A transaction that is no longer in the map was already ended by closeAll(), so there is
        // nothing to do.
        if (it == readUsers.end() || --it->second > 0)
            return;
        readUsers.erase(it);
        if (t != readTra)
            releaseTransaction(t, true);
    }
    // Before DDL: the read transaction ends now, or once its users are done.
    void retireRead()
    {
        // With no users the transaction is committed at once. Otherwise just the pointer is
        // dropped: the entry in `readUsers` keeps the transaction reachable until doneReading()
        // ends it, and the next read starts a new one.
        if (readTra && !readUsers.count(readTra))
            releaseTransaction(readTra, true);
        readTra = nullptr;
    }
    // Separate from `readTra`, so that preparing a statement does not depend on any caller's
    // transaction. It is left out of the transaction counter, and DDL ends it so that the next
    // prepare starts a fresh one.
    ITransaction* prepareTransaction()
    {
        if (!metaTra) {
            metaTra = attachment()->startTransaction(&st, sizeof kReadOnlyTpb, kReadOnlyTpb);
            check(st);
        }
        return metaTra;
    }
    void connect(const ConnectParams& p, bool creating, int pageSize);
    void release();   // detach: open statements and transactions let go, the attachment ended
    void closeAll();
    void clearCache();
    static QString cacheKey(const QString& sql, bool rewrite);
    Statement::Impl* takeCached(const QString& key);
    bool park(Statement::Impl* s);   // false when the statement is not kept
};

struct Transaction::Impl {
    Database::Impl* db = nullptr;
    // Null once the transaction has ended; isActive() and the checks before each use depend on
    // that.
    ITransaction* tra = nullptr;
    bool shared = false;   // tra is the connection's readTra: ending this one leaves it running
    std::set<Statement::Impl*> cursors;  // statements with a cursor open in this transaction
    void closeCursors();
    void end(bool commit);
};

struct Statement::Impl {
    // Set to null when closeAll() lets the statement go. The Statement object lives on, but can no
    // longer run or be parked.
    Database::Impl* db = nullptr;
    Status st;
    QString sql;           // text as given
    QString prepared;      // text sent to the engine
    IStatement* stmt = nullptr;
    unsigned stmtType = 0;
    // Taken from the engine's flags. It decides whether run() opens a cursor or executes the
    // statement in one call.
    bool hasCursor = false;
    // True for an INSERT that can store just one row, which lets run() return 1 without asking the
    // engine.
    bool singleRowInsert = false;
    Message in;
    Message out;
    // One entry per parameter, the same size as `bound`; empty for a positional "?".
    // `distinctNames` holds the same names without repeats, in order of first appearance.
    std::vector<QString> positionNames;
    QStringList distinctNames;
    std::vector<Column> paramColumns;
    std::vector<Column> columns;
    // Values wait here until run() encodes them. They survive an execution, so a statement can be
    // run again after changing just some of them.
    std::vector<Value> bound;

    IResultSet* rs = nullptr;
    // The transaction whose `cursors` set lists this statement. Null when no cursor is open, or
    // while the rows are being read into memory at once.
    Transaction::Impl* cursorTra = nullptr;
    ITransaction* rowTra = nullptr;  // transaction the current row was read in (blobs)

    // Rows read ahead by the execute() without a Transaction, whose transaction is finished before
    // the caller asks for the first row.
    std::vector<std::vector<Value>> buffered;
    size_t bufferedPos = 0;
    bool useBuffer = false;
    std::vector<Value> current;
    bool hasRow = false;

    QString cacheKey;      // set when the statement may be kept for reuse
    unsigned long long epoch = 0;   // metadataEpoch() when prepared

    ~Impl() { freeStatement(); }

    void prepare(const QString& text, bool rewrite);
    void resetForReuse();
    void freeStatement();
    void closeCursor();
    void encodeParams(ITransaction* tra);
    void encodeParam(unsigned i, const Value& v, ITransaction* tra);
    std::vector<Value> decodeRow(ITransaction* tra);
    int run(ITransaction* tra, Transaction::Impl* owner, bool bufferRows);
    bool next();
    ITransaction* engineTra(Transaction& tr);
};

// Lets go of everything that depends on the attachment, from the inside out: kept statements, live
// statements, transactions, then the connection's own transactions. Statement and Transaction
// objects held by callers remain, cut off from the connection. The attachment itself is left for
// the caller to end.
void Database::Impl::closeAll()
{
    clearCache();
    // The set is moved to a local first, because freeStatement() would otherwise erase from the
    // set being walked. A moved-from container has no promised content, hence the clear().
    const auto openStatements = std::move(statements);
    statements.clear();
    for (Statement::Impl* s : openStatements) {
        // Cleared before freeStatement(), which then skips unregistering a statement that is
        // already out of the set.
        s->db = nullptr;
        s->freeStatement();
    }
    const auto openTransactions = std::move(transactions);
    transactions.clear();
    for (Transaction::Impl* t : openTransactions) {
        // The cursors were closed with their statements above. A shared transaction only loses its
        // pointer, because the connection ends the real one below; the others are rolled back, so
        // uncommitted work is undone.
        t->cursors.clear();
        if (t->shared)
            t->tra = nullptr;
        else
            releaseTransaction(t->tra, false);
        t->db = nullptr;
    }
    releaseTransaction(metaTra, true);
    // Removed before it is committed, so that the loop over the remaining entries does not end the
    // same transaction a second time.
    readUsers.erase(readTra);
    releaseTransaction(readTra, true);
    for (auto& used : readUsers) {   // replaced ones still in use
        ITransaction* t = used.first;
        releaseTransaction(t, false);
    }
    readUsers.clear();
}

namespace {

// Every connection of the process, so that DDL on one empties the statement caches of all.
// Connections open and close on several threads at once (each thread its own connection):
// the set is only touched under its mutex.
std::set<Database::Impl*>& connections()
{
    static std::set<Database::Impl*> all;
    return all;
}

std::mutex& connectionsMutex()
{
    static std::mutex m;
    return m;
}

// Counts the DDL run in the process: a statement prepared before one is never kept, even
// when its Statement outlived the change.
std::atomic<unsigned long long>& metadataEpoch()
{
    static std::atomic<unsigned long long> epoch{0};
    return epoch;
}

// Goes before any DDL. The epoch rises first, so a statement prepared earlier and still held by
// its Statement fails the test in park() later, even though it was not in a cache now. Then each
// registered connection drops its kept statements and retires its read transaction.
void clearAllCaches()
{
    ++metadataEpoch();
    std::lock_guard<std::mutex> lock(connectionsMutex());
    for (Database::Impl* d : connections()) {
        d->clearCache();
        d->retireRead();
    }
}

} // namespace

// Registered from construction on, attached or not; detachAll() picks out those with an
// attachment.
Database::Impl::Impl()
{
    std::lock_guard<std::mutex> lock(connectionsMutex());
    connections().insert(this);
}

// Unregisters under the mutex, so that a DDL walking the set does not find a destroyed object.
// ~Database() has detached before this runs.
Database::Impl::~Impl()
{
    clearCache();
    {
        std::lock_guard<std::mutex> lock(connectionsMutex());
        connections().erase(this);
    }
    if (provider)
        provider->release();
}

// Both containers are emptied before the first statement is destroyed, so no index entry points at
// a freed one. Procedure input names go too, since they come from the same catalogue that a DDL
// may change.
void Database::Impl::clearCache()
{
    procedureInputs.clear();
    const auto kept = std::move(cache);
    cache.clear();
    cacheIndex.clear();
    for (Statement::Impl* s : kept)
        delete s;   // frees the engine's statement and leaves `statements`
}

// The prefix keeps apart the two ways of preparing one text: with ":NAME" rewritten to "?" and
// raw. They give different parameters, so one must not be handed out for the other.
QString Database::Impl::cacheKey(const QString& sql, bool rewrite)
{
    return (rewrite ? QStringLiteral("n") : QStringLiteral("r")) + sql;
}

// Takes the statement out of both containers and passes ownership to the caller. While it is in
// use, a second Statement of the same text finds nothing here and prepares its own.
Statement::Impl* Database::Impl::takeCached(const QString& key)
{
    const auto it = cacheIndex.find(key);
    if (it == cacheIndex.end())
        return nullptr;
    Statement::Impl* s = *it.value();
    cache.erase(it.value());
    cacheIndex.erase(it);
    return s;
}

// Refuses a statement without an attachment, a key or an engine statement, one prepared before the
// latest DDL, and one whose text is already kept. On true the cache owns `s` and the caller must
// give it up; on false ownership stays with the caller.
bool Database::Impl::park(Statement::Impl* s)
{
    if (!att || s->cacheKey.isEmpty() || !s->stmt || s->epoch != metadataEpoch() || cacheIndex.contains(s->cacheKey))
        return false;
    // Closes the cursor and drops rows and values now, so that a waiting statement holds nothing
    // open in a transaction.
    s->resetForReuse();
    cache.push_front(s);
    cacheIndex.insert(s->cacheKey, cache.begin());
    // The new entry went in at the front, so when the count reaches 129 the one at the back,
    // unused for longest, is destroyed.
    if (int(cache.size()) > kStatementCacheSize) {
        Statement::Impl* oldest = cache.back();
        cache.pop_back();
        cacheIndex.remove(oldest->cacheKey);
        delete oldest;
    }
    return true;
}

namespace {

// Runs an operation on the attachment of `db`; an error saying the attachment is gone marks
// the database lost before it goes on to the caller.
template <class F>
auto watched(Database::Impl* db, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Error& e) {
        if (!db || e.kind() != ErrorKind::ConnectionLost)
            throw;
        const QString location = db->location;
        db->markLost();
        // An error that already carries a detail goes on untouched. One without is rebuilt with
        // the location, so that the caller learns which database was lost.
        if (!e.detail().isEmpty())
            throw;
        throw Error(e.kind(), e.gdscode(), e.sqlcode(), e.text(), location);
    }
}

} // namespace

void Transaction::Impl::closeCursors()
{
    // Works on a copy because closeCursor() erases the statement from `cursors` while the loop
    // runs.
    const auto open = cursors;
    for (Statement::Impl* s : open)
        s->closeCursor();
    cursors.clear();
}

// Cursors are closed first, since they cannot outlive the transaction. In a shared transaction
// commit and rollback are the same: the use is given back and the engine is not called.
void Transaction::Impl::end(bool commit)
{
    if (!tra)
        throwOther(QStringLiteral("La transacción no está activa."));
    closeCursors();
    if (shared) {   // the reads are over; the connection's read transaction goes on
        db->doneReading(tra);
        tra = nullptr;
        return;
    }
    Status st;
    if (commit)
        tra->commit(&st);
    else
        tra->rollback(&st);
    if (commit && !st.failed())
        countCommit();
    if (st.failed()) {
        const Error e = detail::errorFromStatus(st.w.getErrors());
        // After a failed commit the transaction is kept, so the caller can still roll it back, or
        // its destructor will. After a failed rollback nothing more can be tried and the interface
        // is released.
        if (!commit) {
            tra->release();
            tra = nullptr;
        }
        throw e;
    }
    tra = nullptr;
}

// ------------------------------------------------------------ Location

Location parseLocation(const QString& location)
{
    Location l;
    const QString s = location.trimmed();
    const qsizetype colon = s.indexOf(u':');
    // No colon, a drive letter ("C:\x", "C:/x") or a leading slash: local path.
    if (colon < 0 || s.startsWith(u'/') || (colon == 1 && s.size() > 2 && (s[2] == u'\\' || s[2] == u'/'))) {
        l.path = s;
        return l;
    }
    // The form is host:path or host/port:path. "srv/3051:/data/x.fdb" gives host srv, port 3051
    // and path /data/x.fdb. The cut is at the first colon, so later ones stay in the path.
    QString server = s.left(colon);
    l.path = s.mid(colon + 1);
    const qsizetype slash = server.indexOf(u'/');
    if (slash >= 0) {
        bool ok = false;
        const int port = server.mid(slash + 1).toInt(&ok);
        // A port that is not a number leaves the default of Location, and the part after the slash
        // is dropped from the host either way.
        if (ok)
            l.port = port;
        server = server.left(slash);
    }
    l.host = server;
    return l;
}

// ------------------------------------------------------------ Database

Database::Database() : impl_(std::make_unique<Impl>()) {}

// An exception leaving a destructor would end the program, so a failure while detaching is
// swallowed here. A caller that wants to see it calls detach() first.
Database::~Database()
{
    try {
        detach();
    } catch (...) {
    }
}

bool Database::isAttached() const { return impl_->att != nullptr; }
bool Database::isLost() const { return impl_->lost; }

// Attaches to (or creates) the database at p.location; the caller has detached first.
void Database::Impl::connect(const ConnectParams& p, bool creating, int pageSize)
{
    // Stored before the attempt, so that after a failure attachment() can still name the database
    // that was tried.
    location = p.location;
    const QByteArray dpb = connectDpb(p, st, creating, pageSize);
    // The dispatcher is taken once and reused; a failed attempt leaves it in place for the next
    // one.
    if (!provider)
        provider = master()->getDispatcher();
    const QByteArray file = fileName(p.location);
    const auto* dpbBytes = reinterpret_cast<const unsigned char*>(dpb.constData());
    IAttachment* a = creating ? provider->createDatabase(&st, file.constData(), unsigned(dpb.size()), dpbBytes)
                              : provider->attachDatabase(&st, file.constData(), unsigned(dpb.size()), dpbBytes);
    check(st, p.location);   // a lost database that cannot be reached again stays lost
    att = a;
    lost = false;
}

void Database::attach(const ConnectParams& p)
{
    if (impl_->att)
        detach();
    params_ = p;
    impl_->connect(p, false, 0);
}

void Database::create(const ConnectParams& p, int pageSize)
{
    if (impl_->att)
        detach();
    params_ = p;
    impl_->connect(p, true, pageSize);
}

void Database::detach()
{
    impl_->release();
}

// Clears `lost` even when there is no attachment: after an explicit detach, later use reports a
// missing connection and not a lost one. Calling it again is harmless.
void Database::Impl::release()
{
    lost = false;
    if (!att)
        return;
    closeAll();
    Status st;
    att->detach(&st);
    if (st.failed())
        att->release();
    att = nullptr;
}

// The open connections are collected under the mutex and detached after it is let go. No other
// thread may destroy one of those Database objects in between, because the loop uses plain
// pointers.
int detachAll()
{
    std::vector<Database::Impl*> open;
    {
        std::lock_guard<std::mutex> lock(connectionsMutex());
        for (Database::Impl* d : connections())
            if (d->att)
                open.push_back(d);
    }
    for (Database::Impl* d : open)
        d->release();
    return int(open.size());
}

// Throws when there is no attachment. Statements and transactions are let go first, because the
// engine will not drop a database that is in use by them; they stay gone even if the drop then
// fails and the attachment remains.
void Database::drop()
{
    IAttachment* att = impl_->attachment();
    impl_->closeAll();
    Status st;
    att->dropDatabase(&st);
    if (st.failed()) {
        const Error e = detail::errorFromStatus(st.w.getErrors(), params_.location);
        throw e;  // still attached
    }
    impl_->att = nullptr;
}

// Runs in a transaction of the statement's own, committed before the count is returned; see
// Statement::execute(). Values fill the parameters from position 0, and those left over are sent
// as NULL.
int Database::exec(const QString& sql, const std::vector<Value>& params)
{
    Statement s(*this, sql);
    for (size_t i = 0; i < params.size(); ++i)
        s.bind(int(i), params[i]);
    return s.execute();
}

int Database::exec(Transaction& tr, const QString& sql, const std::vector<Value>& params)
{
    Statement s(*this, sql);
    for (size_t i = 0; i < params.size(); ++i)
        s.bind(int(i), params[i]);
    // The work stays in `tr`, for the caller to commit or roll back.
    const int n = s.execute(tr);
    s.close();
    return n;
}

Value Database::scalar(const QString& sql, const std::vector<Value>& params)
{
    Statement s(*this, sql);
    for (size_t i = 0; i < params.size(); ++i)
        s.bind(int(i), params[i]);
    s.execute();
    // A select has to be moved to its first row, and no row gives Null, which looks the same as a
    // NULL column. A procedure call is no select: its row was already decoded by execute(), so
    // next() must not be called.
    if (s.isSelect() && !s.next())
        return {};
    return s.columns().empty() ? Value() : s.value(0);
}

Value Database::scalar(Transaction& tr, const QString& sql, const std::vector<Value>& params)
{
    Statement s(*this, sql);
    for (size_t i = 0; i < params.size(); ++i)
        s.bind(int(i), params[i]);
    s.execute(tr);
    if (s.isSelect() && !s.next())
        return {};
    // The value is taken before close(), which ends the cursor so that none stays open in the
    // caller's transaction.
    Value v = s.columns().empty() ? Value() : s.value(0);
    s.close();
    return v;
}

// Runs one statement directly, without parameters and without rewriting ":NAME", in a transaction
// of its own that is committed at the end. The clean-up comes first because open transactions and
// kept statements that use an object can block a change to it.
void Database::execRaw(const QString& sql)
{
    IAttachment* att = impl_->attachment();
    Status& st = impl_->st;
    // Kept statements would hold the old metadata and keep the objects they name in use.
    clearAllCaches();
    // DDL must see committed metadata: restart the prepare transaction afterwards.
    releaseTransaction(impl_->metaTra, true);
    ITransaction* tra = att->startTransaction(&st, sizeof kTpb, kTpb);
    check(st);
    countTransaction();
    const QByteArray text = detail::toLatin1Strict(sql, QStringLiteral("la sentencia SQL"));
    att->execute(&st, tra, unsigned(text.size()), text.constData(), kDialect, nullptr, nullptr, nullptr, nullptr);
    if (st.failed()) {
        const Error e = detail::errorFromStatus(st.w.getErrors());
        releaseTransaction(tra, false);
        throw e;
    }
    // A failed commit leaves the transaction open, so it is rolled back before the error goes on,
    // as after a failed execution.
    tra->commit(&st);
    if (st.failed()) {
        const Error e = detail::errorFromStatus(st.w.getErrors());
        releaseTransaction(tra, false);
        throw e;
    }
    countCommit();
}

std::vector<std::pair<QString, Value>> Database::executeProcedure(Transaction& tr, const QString& name,
                                                                  const std::vector<Value>& inputs)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // The name is pasted into the SQL text, where no parameter can stand, so anything but a plain
    // identifier is refused. The values themselves travel as parameters.
    if (!ident.match(name).hasMatch())
        throwOther(QStringLiteral("Nombre de procedimiento no válido: «%1».").arg(name));
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + name;
    // Three inputs give "(?, ?, ?)"; with none the parentheses are left out.
    if (!inputs.empty()) {
        QStringList marks;
        for (size_t i = 0; i < inputs.size(); ++i)
            marks << QStringLiteral("?");
        sql += u'(' + marks.join(QStringLiteral(", ")) + u')';
    }
    auto s = Statement::raw(*this, sql);
    for (size_t i = 0; i < inputs.size(); ++i)
        s->bind(int(i), inputs[i]);
    s->execute(tr);
    // Output values in column order. They are copied out, so they outlast the statement.
    std::vector<std::pair<QString, Value>> out;
    const auto& cols = s->columns();
    for (size_t i = 0; i < cols.size(); ++i)
        out.emplace_back(cols[i].name, s->value(int(i)));
    return out;
}

QStringList procedureInputNames(Database& db, Transaction& tr, const QString& name)
{
    Database::Impl* d = db.impl();
    // The engine stores unquoted names in upper case, so this is both the key of the memory and
    // the value the catalogue is searched with.
    const QString key = name.toUpper();
    // Without an attachment the memory is passed over, and creating the Statement below raises the
    // proper error.
    if (d->att)
        if (auto it = d->procedureInputs.constFind(key); it != d->procedureInputs.constEnd())
            return *it;
    // The package name (none: the name is a plain identifier) is the first column of the
    // engine's index on these rows; without it every call read them all.
    Statement st(db, QStringLiteral("SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS "
                                       "WHERE RDB$PACKAGE_NAME IS NULL AND RDB$PROCEDURE_NAME = ? AND "
                                       "RDB$PARAMETER_TYPE = 0 ORDER BY RDB$PARAMETER_NUMBER"));
    st.bind(0, Value(key));
    st.execute(tr);
    QStringList names;
    while (st.next())
        names << st.value(0).toString().trimmed();
    // An unknown procedure is not remembered: it may be created later.
    const bool known = !names.isEmpty() || !db.scalar(tr, QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE "
                                                                      "RDB$PACKAGE_NAME IS NULL AND RDB$PROCEDURE_NAME = ?"),
                                                   {Value(key)}).isNull();
    // A procedure without inputs also gives an empty list. The second query tells it from an
    // unknown one, so its empty list is remembered and the catalogue is not read again.
    if (known)
        d->procedureInputs.insert(key, names);
    return names;
}

// Four separate reads: while other threads are working, the numbers need not belong to the same
// instant.
Counters counters()
{
    Counters c;
    c.prepares = gPrepares.load(std::memory_order_relaxed);
    c.executes = gExecutes.load(std::memory_order_relaxed);
    c.transactions = gTransactions.load(std::memory_order_relaxed);
    c.commits = gCommits.load(std::memory_order_relaxed);
    return c;
}

// ------------------------------------------------------------ Transaction

namespace {
// Set by readTransaction for the Transaction it constructs.
thread_local bool tSharedRead = false;
} // namespace

Transaction::Transaction(Database& db) : db_(&db), impl_(std::make_unique<Impl>())
{
    Database::Impl* d = db.impl();
    // Reads the mark and clears it in one step, so the next Transaction built on this thread is an
    // ordinary one even if this one fails to start.
    const bool shared = std::exchange(tSharedRead, false);
    watched(d, [&] {
        if (shared) {
            impl_->tra = d->sharedReadTransaction();
            impl_->shared = true;
            d->useRead(impl_->tra);
            return;
        }
        IAttachment* att = d->attachment();
        Status st;
        impl_->tra = att->startTransaction(&st, sizeof kTpb, kTpb);
        check(st, d->location);
        countTransaction();
    });
    // Registered only once the transaction has started. If the start throws, the destructor does
    // not run, and a pointer in the set would be left dangling.
    impl_->db = d;
    d->transactions.insert(impl_.get());
}

// A transaction that was not ended is rolled back, so work is kept only by an explicit commit(). A
// shared one gives back its use. After a detach both pointers are null and nothing is done.
Transaction::~Transaction()
{
    if (impl_->tra) {
        impl_->closeCursors();
        if (!impl_->shared)
            releaseTransaction(impl_->tra, false);
        else if (impl_->db)
            impl_->db->doneReading(impl_->tra);
        impl_->tra = nullptr;
    }
    if (impl_->db)
        impl_->db->transactions.erase(impl_.get());
}

void Transaction::commit()
{
    watched(impl_->db, [&] { impl_->end(true); });
}
void Transaction::rollback()
{
    watched(impl_->db, [&] { impl_->end(false); });
}
bool Transaction::isActive() const { return impl_->tra != nullptr; }

std::unique_ptr<Transaction> readTransaction(Database& db)
{
    // The constructor takes only the database, so the request for a shared transaction travels in
    // this thread's flag. The handler clears it in case the failure came before the constructor
    // read it, such as on a failed allocation.
    tSharedRead = true;
    try {
        auto t = std::make_unique<Transaction>(db);
        return t;
    } catch (...) {
        tSharedRead = false;
        throw;
    }
}

bool refusedWrite(long gdscode) { return gdscode == isc_read_only_trans; }

bool readShareable(const QString& sql)
{
    // Monitoring tables hold one snapshot per transaction; transaction context and
    // CURRENT_TRANSACTION belong to the transaction the caller would have had; WITH LOCK
    // takes locks a read-only transaction cannot.
    static const QRegularExpression own(QStringLiteral("MON\\$|CURRENT_TRANSACTION|USER_TRANSACTION|WITH\\s+LOCK"),
                                        QRegularExpression::CaseInsensitiveOption);
    // A program runs the same few hundred texts over and over (a list reopened for every
    // new document): each is matched once per thread.
    thread_local QHash<QString, bool> answers;
    if (const auto it = answers.constFind(sql); it != answers.constEnd()) return it.value();
    // Keeps the memory bounded. Forgetting the answers costs only a new match for each text.
    if (answers.size() >= 4096) answers.clear();
    // The words are looked for anywhere in the text, even in a literal or a comment. A match that
    // means nothing merely gives the statement a transaction of its own.
    const bool shareable = !own.match(sql).hasMatch();
    answers.insert(sql, shareable);
    return shareable;
}

// ------------------------------------------------------------ Statement

void Statement::Impl::prepare(const QString& text, bool rewrite)
{
    // The text as given is kept beside the rewritten one: it is what sql() returns and what
    // `writers` is searched by.
    sql = text;
    positionNames.clear();
    prepared = rewrite ? rewriteNamed(text, positionNames) : text;
    IAttachment* att = db->attachment();
    const QByteArray bytes = detail::toLatin1Strict(prepared, QStringLiteral("la sentencia SQL"));
    // Preparing uses the connection's own transaction, so the statement is tied to none of the
    // caller's and can run in several, one after another.
    ITransaction* tra = db->prepareTransaction();
    gPrepares.fetch_add(1, std::memory_order_relaxed);
    stmt = att->prepare(&st, tra, unsigned(bytes.size()), bytes.constData(), kDialect,
                        IStatement::PREPARE_PREFETCH_METADATA);
    check(st);
    stmtType = stmt->getType(&st);
    // Stamped so that park() can tell whether any DDL has run in the process since.
    epoch = metadataEpoch();
    // Only statements that read or change data get a key. DDL and SET GENERATOR have none, so
    // park() refuses them and they are freed with their Statement.
    switch (stmtType) {
    case kStmtSelect: case kStmtInsert: case kStmtUpdate: case kStmtDelete: case kStmtExecProc:
    case kStmtSelectForUpdate:
        cacheKey = Database::Impl::cacheKey(text, rewrite);
        break;
    default:
        cacheKey.clear();
    }
    // INSERT ... SELECT may store any number of rows. The word is searched in the whole text, so
    // one inside a literal also turns this off, which costs just a count request.
    singleRowInsert = stmtType == kStmtInsert && !prepared.contains(QLatin1String("select"), Qt::CaseInsensitive);
    hasCursor = (stmt->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
    check(st);

    // Input message: text parameters travel as VARCHAR in ISO8859_1 (CHAR would need padding).
    IMessageMetadata* inMeta = stmt->getInputMetadata(&st);
    check(st);
    const unsigned count = inMeta->getCount(&st);
    IMetadataBuilder* builder = inMeta->getBuilder(&st);
    check(st);
    // A UTF-8 VARCHAR(10) reports 40 bytes; 40 / 4 makes it a VARCHAR of 10 Latin-1 bytes, and the
    // engine converts the text. OCTETS keeps its character set, so those bytes pass unconverted.
    for (unsigned i = 0; i < count; ++i) {
        const unsigned t = inMeta->getType(&st, i) & ~1u;
        const unsigned cs = inMeta->getCharSet(&st, i);
        if (t == SQL_TEXT || t == SQL_VARYING) {
            builder->setType(&st, i, SQL_VARYING);
            if (cs != kCharsetOctets)
                builder->setCharSet(&st, i, kCharsetIso8859_1);
            builder->setLength(&st, i, inMeta->getLength(&st, i) / unsigned(bytesPerChar(cs)));
        }
    }
    check(st);
    IMessageMetadata* coerced = builder->getMetadata(&st);
    builder->release();
    // Both metadata objects are released by hand because check() throws.
    if (st.failed()) {
        inMeta->release();
        check(st);
    }
    in.reset(coerced, st);
    // Names and nullability come from the engine's own metadata, types and lengths from the
    // coerced layout just built. `inMeta` must still be alive here, hence its release afterwards.
    paramColumns = describe(inMeta, in.fields, st);
    inMeta->release();
    // A raw statement, or text past the rewriting limit, has recorded no names. Padding with empty
    // ones keeps `positionNames` as long as `bound`, which bind() by name relies on.
    if (positionNames.size() != in.fields.size())
        positionNames.resize(in.fields.size());
    distinctNames.clear();
    for (const QString& nm : positionNames)
        if (!nm.isEmpty() && !distinctNames.contains(nm))
            distinctNames << nm;
    // Every parameter starts as Null, so one that is never bound is sent as NULL and raises no
    // error.
    bound.assign(in.fields.size(), Value());

    IMessageMetadata* outMeta = stmt->getOutputMetadata(&st);
    check(st);
    out.reset(outMeta, st);
    columns = describe(out.meta, out.fields, st);
}

// May be called at any time and repeatedly. It uses a Status of its own, so closing does not
// disturb the one in `st`, and it takes the statement out of its transaction's set, so that
// nothing closes it again later.
void Statement::Impl::closeCursor()
{
    if (rs) {
        Status s;
        rs->close(&s);
        if (s.failed())
            rs->release();
        rs = nullptr;
    }
    if (cursorTra) {
        cursorTra->cursors.erase(this);
        cursorTra = nullptr;
    }
    rowTra = nullptr;
}

// What depends on the text stays: the engine's statement, the message layouts and the columns.
// Rows and values of the last user are dropped, so the next one starts with its parameters at
// Null.
void Statement::Impl::resetForReuse()
{
    closeCursor();
    buffered.clear();
    bufferedPos = 0;
    useBuffer = false;
    current.clear();
    hasRow = false;
    bound.assign(in.fields.size(), Value());
}

// The cursor goes before the statement it was opened from. Afterwards `stmt` is null, which run()
// checks, so a Statement that outlived its connection gives an error instead of using a freed
// interface.
void Statement::Impl::freeStatement()
{
    closeCursor();
    in.release();
    out.release();
    if (stmt) {
        Status s;
        stmt->free(&s);
        if (s.failed())
            stmt->release();
        stmt = nullptr;
    }
    if (db) {
        db->statements.erase(this);
    }
}

namespace {

// Never returns, so callers need no value after it. Messages number parameters from 1, while
// indexes in the code start at 0.
[[noreturn]] void cannotConvert(const Value& v, const QString& target, unsigned index)
{
    throwConversion(QStringLiteral("No se puede convertir el valor «%1» en %2 (parámetro %3).")
                        .arg(v.toString(), target)
                        .arg(index + 1));
}

// Exact scaled integer (value * 10^decimals) of a bound value for a numeric parameter.
int64_t scaledInteger(const Value& v, int decimals, unsigned index)
{
    // 128 bits leave room for the product: the largest int64_t times 10^18 is about 9.2e36, below
    // the limit of about 1.7e38. The range can then be tested on the exact result. With two
    // decimals 5 becomes 500.
    __extension__ typedef __int128 Wide;
    const auto fromInt = [&](int64_t i) -> int64_t {
        Wide w = i;
        for (int k = 0; k < decimals; ++k)
            w *= 10;
        if (w > Wide(std::numeric_limits<int64_t>::max()) || w < Wide(std::numeric_limits<int64_t>::min()))
            throwConversion(QStringLiteral("El valor %1 está fuera de rango (parámetro %2).").arg(i).arg(index + 1),
                            isc_numeric_out_of_range);
        return int64_t(w);
    };
    // Turns the overflow of Decimal into the conversion error that callers of a statement expect,
    // with the number of the parameter in it.
    const auto fromDecimal = [&](Decimal d) -> int64_t {
        try {
            return d.toScaled(decimals);
        } catch (const std::overflow_error&) {
            throwConversion(QStringLiteral("El valor %1 está fuera de rango (parámetro %2).").arg(d.toString()).arg(index + 1),
                            isc_numeric_out_of_range);
        }
    };
    switch (v.type()) {
    case Type::Integer:
        return fromInt(v.toInt());
    case Type::Numeric:
        return fromDecimal(v.toDecimal());
    case Type::Boolean:
        return fromInt(v.toBool() ? 1 : 0);
    case Type::Text:
    case Type::TextBlob: {
        const QString s = v.toString().trimmed();
        bool ok = false;
        // Whole numbers take the exact integer path; "12.5" fails here and goes on as a Decimal,
        // and other text is refused.
        const qlonglong i = s.toLongLong(&ok);
        if (ok)
            return fromInt(i);
        if (const auto d = Decimal::parse(s))
            return fromDecimal(*d);
        cannotConvert(v, QStringLiteral("un número"), index);
    }
    case Type::Double: {
        const double d = v.toDouble();
        // Rounded to the nearest unit of the target: 1.239 with two decimals is 123.9 and is
        // stored as 124. The range is tested before the cast, which also catches NaN and infinity.
        const double scaled = std::round(d * std::pow(10.0, decimals));
        if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
            throwConversion(QStringLiteral("El valor %1 está fuera de rango (parámetro %2).").arg(d).arg(index + 1),
                            isc_numeric_out_of_range);
        return int64_t(scaled);
    }
    default:
        cannotConvert(v, QStringLiteral("un número"), index);
    }
}

} // namespace

// Writes value `i` into the input message, converted to the type the engine expects and not to the
// type the value came with. `tra` matters just for blobs, which have to be stored before the
// statement runs.
void Statement::Impl::encodeParam(unsigned i, const Value& v, ITransaction* tra)
{
    const Field& f = in.fields[i];
    // Only the flag is written; the value bytes keep whatever an earlier run left, as the engine
    // ignores them for a null.
    if (v.isNull()) {
        in.setNull(i, true);
        return;
    }
    in.setNull(i, false);
    switch (f.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        if (v.type() == Type::Text) {
            // Plain text that fits goes straight into the buffer; anything else takes the
            // general path below, which also words the refusals.
            const QString s = v.toString();
            if (unsigned(s.size()) <= f.length) {
                unsigned char* p = in.data() + f.offset;
                // A varying text is a 16-bit length followed by its characters, with no
                // terminator.
                unsigned char* out = p + sizeof(uint16_t);
                const char16_t* c = reinterpret_cast<const char16_t*>(s.constData());
                qsizetype k = 0;
                // Code units up to 0xFF are exactly Latin-1, one byte each. At the first one
                // beyond, the bytes already written are abandoned, and the general path starts
                // again from the beginning of the field.
                for (; k < s.size() && c[k] <= 0xFF; ++k)
                    out[k] = static_cast<unsigned char>(c[k]);
                if (k == s.size()) {
                    const auto len = uint16_t(k);
                    std::memcpy(p, &len, sizeof len);
                    return;
                }
            }
        }
        QByteArray bytes;
        if (v.type() == Type::Blob)
            bytes = v.toBytes();
        else if (f.charset == kCharsetOctets)
            bytes = detail::toLatin1Strict(v.toString(), QStringLiteral("el parámetro %1").arg(i + 1));
        else {
            QString s;
            // Dates are spelled with hyphens here, unlike the slashes of Value::toString(): 5
            // March 2024 goes as 2024-03-05.
            if (v.type() == Type::Date)
                s = v.toDate().toString(Qt::ISODate);
            else if (v.type() == Type::Timestamp)
                s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            else
                s = v.toString();
            bytes = detail::toLatin1Strict(s, QStringLiteral("el parámetro %1").arg(i + 1));
        }
        // The field has a fixed place in the message, so a longer text would overwrite the fields
        // after it. It is refused, not cut.
        if (unsigned(bytes.size()) > f.length)
            throwConversion(QStringLiteral("El texto «%1» es demasiado largo (máximo %2 caracteres, parámetro %3).")
                                .arg(v.toString().left(40))
                                .arg(f.length)
                                .arg(i + 1),
                            isc_string_truncation);
        unsigned char* p = in.data() + f.offset;
        const auto len = uint16_t(bytes.size());
        std::memcpy(p, &len, sizeof len);
        std::memcpy(p + sizeof len, bytes.constData(), size_t(bytes.size()));
        return;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        // The scale is negative, so -2 asks for two decimals and 12.34 is sent as 1234.
        const int64_t x = scaledInteger(v, -f.scale, i);
        const int64_t lo = f.type == SQL_SHORT ? std::numeric_limits<int16_t>::min()
                         : f.type == SQL_LONG  ? std::numeric_limits<int32_t>::min()
                                               : std::numeric_limits<int64_t>::min();
        const int64_t hi = f.type == SQL_SHORT ? std::numeric_limits<int16_t>::max()
                         : f.type == SQL_LONG  ? std::numeric_limits<int32_t>::max()
                                               : std::numeric_limits<int64_t>::max();
        // scaledInteger() only guarantees 64 bits, and narrowing further would silently change the
        // number. For a SMALLINT with two decimals 400.00 becomes 40000, above 32767, and is
        // refused.
        if (x < lo || x > hi)
            throwConversion(QStringLiteral("El valor %1 está fuera de rango (parámetro %2).").arg(v.toString()).arg(i + 1),
                            isc_numeric_out_of_range);
        if (f.type == SQL_SHORT)
            in.put<int16_t>(i, int16_t(x));
        else if (f.type == SQL_LONG)
            in.put<int32_t>(i, int32_t(x));
        else
            in.put<int64_t>(i, x);
        return;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d = 0;
        if (v.type() == Type::Text || v.type() == Type::TextBlob) {
            bool ok = false;
            d = v.toString().trimmed().toDouble(&ok);
            if (!ok)
                cannotConvert(v, QStringLiteral("un número"), i);
        } else if (v.type() == Type::Integer || v.type() == Type::Numeric || v.type() == Type::Double
                   || v.type() == Type::Boolean) {
            d = v.toDouble();
        } else {
            cannotConvert(v, QStringLiteral("un número"), i);
        }
        if (f.type == SQL_FLOAT)
            in.put<float>(i, float(d));
        else
            in.put<double>(i, d);
        return;
    }
    case SQL_TYPE_DATE: {
        const QDate d = v.toDate();
        // The conversions of Value signal failure by an invalid date, so it has to be tested
        // before encoding; the time and timestamp cases do the same.
        if (!d.isValid())
            cannotConvert(v, QStringLiteral("una fecha"), i);
        in.put<ISC_DATE>(i, encodeDate(d));
        return;
    }
    case SQL_TYPE_TIME: {
        const QTime t = v.toTime();
        if (!t.isValid())
            cannotConvert(v, QStringLiteral("una hora"), i);
        in.put<ISC_TIME>(i, encodeTime(t));
        return;
    }
    case SQL_TIMESTAMP: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid())
            cannotConvert(v, QStringLiteral("una fecha y hora"), i);
        ISC_TIMESTAMP ts;
        ts.timestamp_date = encodeDate(t.date());
        ts.timestamp_time = encodeTime(t.time());
        in.put<ISC_TIMESTAMP>(i, ts);
        return;
    }
    case SQL_BOOLEAN: {
        bool b = false;
        if (v.type() == Type::Text || v.type() == Type::TextBlob) {
            // Unlike Value::toBool(), which takes unknown words as false, a text outside the two
            // lists is refused, so that a typing error is not stored as false.
            const QString s = v.toString().trimmed().toUpper();
            if (s == u"1" || s == u"TRUE" || s == u"S" || s == u"T")
                b = true;
            else if (s == u"0" || s == u"FALSE" || s == u"N" || s == u"F")
                b = false;
            else
                cannotConvert(v, QStringLiteral("un valor lógico"), i);
        } else {
            b = v.toBool();
        }
        in.put<FB_BOOLEAN>(i, b ? FB_TRUE : FB_FALSE);
        return;
    }
    case SQL_BLOB: {
        // The content is stored first as a blob of the transaction the statement will run in, and
        // the message carries just its id. Text in a Unicode blob goes as UTF-8, other text as
        // Latin-1, matching what decodeText() does on the way back.
        QByteArray bytes;
        if (v.type() == Type::Blob)
            bytes = v.toBytes();
        else if (f.subType == 1 && (f.charset == kCharsetUtf8 || f.charset == kCharsetUnicodeFss))
            bytes = v.toString().toUtf8();
        else
            bytes = detail::toLatin1Strict(v.toString(), QStringLiteral("el parámetro %1").arg(i + 1));
        ISC_QUAD id{};
        IBlob* blob = db->attachment()->createBlob(&st, tra, &id, 0, nullptr);
        check(st);
        constexpr qsizetype kChunk = 32768;
        // Written in pieces because the engine limits the size of a segment: 70000 bytes go as
        // 32768, 32768 and 4464. Empty content writes no segment and leaves an empty blob.
        for (qsizetype pos = 0; pos < bytes.size(); pos += kChunk) {
            const qsizetype n = std::min(kChunk, bytes.size() - pos);
            blob->putSegment(&st, unsigned(n), bytes.constData() + pos);
            if (st.failed()) {
                const Error e = detail::errorFromStatus(st.w.getErrors());
                // The error has been copied from `st` by now; cancelling discards the unfinished
                // blob, and its result goes to a separate status.
                Status s2;
                blob->cancel(&s2);
                if (s2.failed())
                    blob->release();
                throw e;
            }
        }
        blob->close(&st);
        if (st.failed()) {
            const Error e = detail::errorFromStatus(st.w.getErrors());
            blob->release();
            throw e;
        }
        in.put<ISC_QUAD>(i, id);
        return;
    }
    // A parameter that has no value, just a null flag, as in "? IS NULL". The flag was set above.
    case SQL_NULL:
        return;
    default:
        throwConversion(QStringLiteral("Tipo de parámetro no admitido (parámetro %1).").arg(i + 1));
    }
}

// Done again for each run, because a blob id made for one transaction cannot be counted on in the
// next.
void Statement::Impl::encodeParams(ITransaction* tra)
{
    for (unsigned i = 0; i < in.fields.size(); ++i)
        encodeParam(i, bound[i], tra);
}

namespace {

// Reads the whole blob into memory. It needs the transaction in which the id was obtained, so
// decodeRow() calls it while that one is still active.
QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id, Status& st)
{
    IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
    check(st);
    QByteArray data;
    char buf[65535];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof buf, buf, &got);
        if (st.failed()) {
            const Error e = detail::errorFromStatus(st.w.getErrors());
            blob->release();
            throw e;
        }
        // Only the end of the data stops the loop. A segment longer than the buffer arrives in
        // parts, each appended like a full one.
        if (r == IStatus::RESULT_NO_DATA)
            break;
        data.append(buf, qsizetype(got));
    }
    blob->close(&st);
    // The content is complete by now, so a failure to close is not reported; only the interface is
    // let go.
    if (st.failed())
        blob->release();
    return data;
}

} // namespace

// Turns the output message into values, one per column and in column order. Blobs are read at
// once, so the row no longer needs the message, the cursor or the transaction.
std::vector<Value> Statement::Impl::decodeRow(ITransaction* tra)
{
    std::vector<Value> row;
    row.reserve(out.fields.size());
    for (unsigned i = 0; i < out.fields.size(); ++i) {
        const Field& f = out.fields[i];
        if (out.isNull(i)) {
            row.emplace_back();
            continue;
        }
        const unsigned char* p = out.data() + f.offset;
        switch (f.type) {
        case SQL_TEXT:
            // A CHAR field comes padded with blanks to its full length, and the padding is kept.
            row.emplace_back(decodeText(reinterpret_cast<const char*>(p), f.length, f.charset));
            break;
        case SQL_VARYING: {
            uint16_t len;
            std::memcpy(&len, p, sizeof len);
            row.emplace_back(decodeText(reinterpret_cast<const char*>(p + 2), len, f.charset));
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            // Read at the width of its type and then widened. With a scale it becomes a Decimal:
            // 1234 with scale -2 is 12.34.
            const int64_t x = f.type == SQL_SHORT ? out.get<int16_t>(i)
                            : f.type == SQL_LONG  ? out.get<int32_t>(i)
                                                  : out.get<int64_t>(i);
            if (f.scale == 0)
                row.emplace_back(x);
            else {
                try {
                    row.emplace_back(Decimal::fromScaled(x, -f.scale));
                } catch (const std::overflow_error&) {
                    throwConversion(QStringLiteral("El valor de la columna %1 excede el rango admitido.")
                                        .arg(columns[i].name),
                                    isc_numeric_out_of_range);
                }
            }
            break;
        }
        case SQL_FLOAT:
            row.emplace_back(double(out.get<float>(i)));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            row.emplace_back(out.get<double>(i));
            break;
        case SQL_TYPE_DATE:
            row.emplace_back(decodeDate(out.get<ISC_DATE>(i)));
            break;
        case SQL_TYPE_TIME:
            row.emplace_back(decodeTime(out.get<ISC_TIME>(i)));
            break;
        case SQL_TIMESTAMP: {
            const auto ts = out.get<ISC_TIMESTAMP>(i);
            row.emplace_back(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
            break;
        }
        case SQL_BOOLEAN:
            row.emplace_back(out.get<FB_BOOLEAN>(i) != FB_FALSE);
            break;
        case SQL_BLOB: {
            const QByteArray bytes = readBlob(db->attachment(), tra, out.get<ISC_QUAD>(i), st);
            if (f.subType == 1)
                row.push_back(Value::textBlob(decodeText(bytes.constData(), unsigned(bytes.size()), f.charset)));
            else
                row.emplace_back(bytes);
            break;
        }
        default:
            row.emplace_back();
            break;
        }
    }
    return row;
}

// Common path of both execute() methods. `owner` is the Transaction that must close the cursor
// before it ends, or null when the caller manages `tra` itself. With `bufferRows` the result is
// read to the end here. Returns the number of affected rows, or 0 where none are counted.
int Statement::Impl::run(ITransaction* tra, Transaction::Impl* owner, bool bufferRows)
{
    // The engine's statement was freed when the connection went away.
    if (!stmt)
        throwOther(QStringLiteral("No hay conexión con la base de datos."));
    // A statement has one cursor at a time, so the previous one is closed before running again,
    // and rows of the last run are dropped so that they cannot be taken for new ones.
    closeCursor();
    buffered.clear();
    bufferedPos = 0;
    useBuffer = false;
    hasRow = false;
    current.clear();
    if (stmtType == kStmtDdl || stmtType == kStmtSetGenerator) {   // as Database::execRaw
        clearAllCaches();
        releaseTransaction(db->metaTra, true);
    }
    encodeParams(tra);
    gExecutes.fetch_add(1, std::memory_order_relaxed);
    if (hasCursor) {
        rs = stmt->openCursor(&st, tra, in.meta, in.data(), out.meta, 0);
        check(st);
        if (bufferRows) {
            for (;;) {
                const int r = rs->fetchNext(&st, out.data());
                check(st);
                if (r != IStatus::RESULT_OK)
                    break;
                buffered.push_back(decodeRow(tra));
            }
            // Closed here, while the transaction is still alive; next() then serves the rows from
            // memory.
            closeCursor();
            useBuffer = true;
        } else {
            // The cursor stays open and rows are fetched one by one. Blobs in them have to be read
            // in the same transaction, and registering with the owner lets commit() and rollback()
            // close the cursor first.
            rowTra = tra;
            cursorTra = owner;
            if (owner)
                owner->cursors.insert(this);
        }
        return 0;
    }
    stmt->execute(&st, tra, in.meta, in.data(), out.meta, out.meta ? out.data() : nullptr);
    check(st);
    // Without a cursor there is at most one row, that of a procedure or a RETURNING clause. It
    // becomes the current row right away, without next().
    if (!out.fields.empty()) {
        current = decodeRow(tra);
        hasRow = true;
    }
    // The engine can report INSERT, UPDATE or DELETE with RETURNING under the type of a procedure
    // call. Text that does not begin with EXECUTE is taken for one of those, and its rows are
    // counted.
    const bool counts = stmtType == kStmtInsert || stmtType == kStmtUpdate || stmtType == kStmtDelete
                     || (stmtType == kStmtExecProc && !prepared.trimmed().startsWith(QLatin1String("EXECUTE"), Qt::CaseInsensitive));
    if (!counts)
        return 0;
    // INSERT ... VALUES stores exactly one row or fails: spare the engine a count request.
    if (stmtType == kStmtInsert && singleRowInsert)
        return 1;
    const ISC_UINT64 n = stmt->getAffectedRecords(&st);
    check(st);
    return int(n);
}

// Checked before each run in a caller's transaction: one that has ended, or that belongs to
// another connection, is refused with a clear message instead of being handed to the engine.
ITransaction* Statement::Impl::engineTra(Transaction& tr)
{
    Transaction::Impl* t = tr.impl();
    if (!t->tra)
        throwOther(QStringLiteral("La transacción no está activa."));
    if (t->db != db)
        throwOther(QStringLiteral("La transacción pertenece a otra conexión."));
    return t->tra;
}

Statement::Statement(Database& db, const QString& sql, bool rewrite)
{
    Database::Impl* d = db.impl();
    // Kept statements were prepared on the current attachment, so without one the normal path is
    // taken and reports the missing connection. A hit needs no call to the engine, and its
    // parameters are already back at Null.
    if (d->att)
        if (Impl* kept = d->takeCached(Database::Impl::cacheKey(sql, rewrite))) {
            impl_.reset(kept);   // still in d->statements
            return;
        }
    impl_ = std::make_unique<Impl>();
    impl_->db = d;
    // Registered before preparing, so that if the connection is lost meanwhile, closeAll() finds
    // this statement too. If preparing throws, destroying `impl_` unregisters it.
    impl_->db->statements.insert(impl_.get());
    watched(impl_->db, [&] { impl_->prepare(sql, rewrite); });
}

Statement::Statement(Database& db, const QString& sql) : Statement(db, sql, true) {}

// Parameters written as ":NAME" stay in the text as they are, so values can be bound by position
// only.
std::unique_ptr<Statement> Statement::raw(Database& db, const QString& sql)
{
    return std::unique_ptr<Statement>(new Statement(db, sql, false));
}

// When the cache accepts the statement it becomes the owner, and release() keeps the pointer from
// being deleted here. Otherwise the unique_ptr destroys it and frees the engine's statement.
Statement::~Statement()
{
    if (impl_ && impl_->db && impl_->db->park(impl_.get()))
        (void)impl_.release();
}

QString Statement::sql() const { return impl_->sql; }
int Statement::paramCount() const { return int(impl_->in.fields.size()); }
QStringList Statement::paramNames() const { return impl_->distinctNames; }
const std::vector<Column>& Statement::params() const { return impl_->paramColumns; }

void Statement::bind(int index, const Value& v)
{
    if (index < 0 || size_t(index) >= impl_->bound.size())
        throwOther(QStringLiteral("El parámetro %1 no existe en la sentencia.").arg(index + 1));
    impl_->bound[size_t(index)] = v;
}

// Fills every position that carries the name, so a parameter used twice in the text needs one
// call. Upper and lower case are the same, and a leading colon is optional.
void Statement::bind(const QString& name, const Value& v)
{
    const QString key = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    bool found = false;
    for (size_t i = 0; i < impl_->positionNames.size(); ++i) {
        if (impl_->positionNames[i] == key) {
            impl_->bound[i] = v;
            found = true;
        }
    }
    if (!found)
        throwOther(QStringLiteral("El parámetro «%1» no existe en la sentencia.").arg(name));
}

bool Statement::hasParam(const QString& name) const
{
    const QString key = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    return impl_->distinctNames.contains(key);
}

Value Statement::boundValue(int index) const
{
    if (index < 0 || size_t(index) >= impl_->bound.size())
        throwOther(QStringLiteral("El parámetro %1 no existe en la sentencia.").arg(index + 1));
    return impl_->bound[size_t(index)];
}

// Back to Null, the state after preparing. Without this call the values stay for the next
// execution.
void Statement::clearBindings()
{
    for (Value& v : impl_->bound)
        v = Value();
}

// Rows are fetched later by next(), so `tr` must stay active while they are read. Ending it closes
// the cursor, and next() then returns false.
int Statement::execute(Transaction& tr)
{
    return watched(impl_->db, [&] { return impl_->run(impl_->engineTra(tr), tr.impl(), false); });
}

// Runs in a transaction the caller does not see. That one may be over before this returns, so the
// rows are read into memory and next() works from there.
int Statement::execute()
{
    if (!impl_->db)
        throwOther(QStringLiteral("No hay conexión con la base de datos."));
    return watched(impl_->db, [&] {
        const QString location = impl_->db->location;
        // A plain select reads in the connection's read transaction; one that turns out to
        // write (a selectable procedure storing rows) runs again, and from then on, in a
        // transaction of its own. Its rows were being read into memory: nothing was seen.
        if (impl_->stmtType == kStmtSelect && !impl_->db->writers.contains(impl_->sql) && readShareable(impl_->sql)) {
            Database::Impl* d = impl_->db;
            ITransaction* read = d->sharedReadTransaction();
            // Counted as a user for the length of the read, so a DDL in the meantime replaces the
            // transaction instead of ending it under the open cursor.
            d->useRead(read);
            try {
                const int n = impl_->run(read, nullptr, true);
                d->doneReading(read);
                return n;
            } catch (const Error& e) {
                // The cursor goes first, because doneReading() may commit the transaction it was
                // opened in.
                impl_->closeCursor();
                d->doneReading(read);
                if (!refusedWrite(e.gdscode()))
                    throw;
                // Remembered for this Database object by the text as given; control then falls
                // through to the read-write transaction below, where run() starts over with no
                // rows.
                d->writers.insert(impl_->sql);
            }
        }
        Status st;
        ITransaction* tra = impl_->db->attachment()->startTransaction(&st, sizeof kTpb, kTpb);
        check(st, location);
        countTransaction();
        int n = 0;
        try {
            // The rows are already in memory when the commit is made. If the commit fails, the
            // error is raised although the statement itself ran.
            n = impl_->run(tra, nullptr, true);
        } catch (...) {
            releaseTransaction(tra, false);
            throw;
        }
        tra->commit(&st);
        if (st.failed()) {
            const Error e = detail::errorFromStatus(st.w.getErrors(), location);
            releaseTransaction(tra, false);
            throw e;
        }
        countCommit();
        return n;
    });
}

bool Statement::next()
{
    return watched(impl_->db, [&] { return impl_->next(); });
}

// Rows come from memory when run() buffered them and from the open cursor otherwise. When either
// runs out its source is dropped, so further calls keep returning false until the statement is
// executed again.
bool Statement::Impl::next()
{
    Impl& d = *this;
    if (d.useBuffer) {
        if (d.bufferedPos >= d.buffered.size()) {
            d.hasRow = false;
            d.current.clear();
            d.buffered.clear();
            d.useBuffer = false;
            return false;
        }
        // The row is moved out of the buffer, so the rows can be walked just once per execution.
        d.current = std::move(d.buffered[d.bufferedPos++]);
        d.hasRow = true;
        return true;
    }
    if (!d.rs) {
        d.hasRow = false;
        return false;
    }
    const int r = d.rs->fetchNext(&d.st, d.out.data());
    check(d.st);
    if (r != IStatus::RESULT_OK) {
        // Closed as soon as the last row has been passed, so the cursor is not kept open until the
        // transaction ends or the statement is destroyed.
        d.closeCursor();
        d.hasRow = false;
        d.current.clear();
        return false;
    }
    d.current = d.decodeRow(d.rowTra);
    d.hasRow = true;
    return true;
}

// Ends the reading but leaves the current row in place: value() and row() still return it until
// the statement is run again or next() is called.
void Statement::close()
{
    impl_->closeCursor();
    impl_->buffered.clear();
    impl_->useBuffer = false;
}

// Tells whether next() has to be called before value(). It is false for a procedure call without a
// cursor, whose row is ready after execute().
bool Statement::isSelect() const
{
    return impl_->hasCursor || impl_->stmtType == kStmtSelect || impl_->stmtType == kStmtSelectForUpdate;
}

const std::vector<Column>& Statement::columns() const { return impl_->columns; }

// The first match wins when two columns share a name; -1 means that there is none. The names
// compared are the aliases of the result.
int Statement::columnIndex(const QString& name) const
{
    const auto& cols = impl_->columns;
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A column that does not exist is an error, but having no current row is not: before the first
// next() and after the last row the answer is Null.
Value Statement::value(int column) const
{
    if (column < 0 || size_t(column) >= impl_->columns.size())
        throwOther(QStringLiteral("La columna %1 no existe en el resultado.").arg(column + 1));
    if (!impl_->hasRow)
        return {};
    return impl_->current[size_t(column)];
}

Value Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throwOther(QStringLiteral("La columna «%1» no existe en el resultado.").arg(name));
    return value(i);
}

// Without a current row the result still has one Null per column, so it can be indexed by column
// either way.
std::vector<Value> Statement::row() const
{
    if (!impl_->hasRow)
        return std::vector<Value>(impl_->columns.size());
    return impl_->current;
}

} // namespace fb
