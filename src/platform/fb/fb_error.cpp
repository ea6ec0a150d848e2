// Firebird status vectors -> fb::Error, with the classification the program relies on.

#include "platform/fb/fb_internal.h"

#include <cerrno>
#include <iberror.h>
#include <ibase.h>

namespace fb {

// Turns engine status vectors into exceptions and gives each error kind the Spanish sentence a
// user sees. A failed status goes through check to errorFromStatus, where parseVector flattens the
// vector into codes, strings and an OS error; a chain of tests then picks the kind and the detail
// that userMessage may quote. Errors raised without a status vector come from throwConversion and
// throwOther, and the Latin-1 encoder refuses text through the first of these. Between calls only
// the pointer to the engine's master interface is kept.
Error::Error(ErrorKind kind, long gdscode, int sqlcode, const QString& text, const QString& detail)
    : std::runtime_error(text.toStdString()), kind_(kind), gdscode_(gdscode), sqlcode_(sqlcode), text_(text),
      detail_(detail)
{
}

// Works from the kind and detail_ alone; the engine's own text in text_ is not shown. Kinds whose
// detail may be empty have a second wording, so no sentence ends in empty brackets or quotes.
QString Error::userMessage() const
{
    // With no default label, a compiler that checks enum switches can point out a new ErrorKind
    // that has no sentence here.
    switch (kind_) {
    case ErrorKind::DuplicateKey:
        return QStringLiteral("Ya existe un registro con la misma clave.");
    case ErrorKind::ForeignKey:
        return QStringLiteral("La operación no es posible: el registro está relacionado con otros datos "
                              "(o falta el registro al que hace referencia).");
    case ErrorKind::NotNull:
        return detail_.isEmpty() ? QStringLiteral("Falta un dato obligatorio.")
                                 : QStringLiteral("Falta un dato obligatorio (%1).").arg(detail_);
    case ErrorKind::LoginRefused:
        return QStringLiteral("Usuario o contraseña incorrectos.");
    case ErrorKind::FileNotFound:
        return QStringLiteral("No se encuentra la base de datos «%1».").arg(detail_);
    case ErrorKind::HostNotFound:
        return QStringLiteral("No se encuentra el servidor «%1».").arg(detail_);
    case ErrorKind::ServerUnreachable:
        return QStringLiteral("No se puede conectar con el servidor de base de datos%1.")
            .arg(detail_.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(detail_));
    case ErrorKind::Conversion:
        return QStringLiteral("Un valor no es válido para el dato al que se asigna.");
    case ErrorKind::UpdateConflict:
        return QStringLiteral("Otro usuario está modificando los mismos datos. Vuelva a intentarlo.");
    case ErrorKind::ConnectionLost:
        return detail_.isEmpty() ? QStringLiteral("Se perdió la conexión con la base de datos.")
                                 : QStringLiteral("Se perdió la conexión con la base de datos «%1».").arg(detail_);
    case ErrorKind::InUse:
        return QStringLiteral("La base de datos «%1» está abierta en otro programa.").arg(detail_);
    case ErrorKind::Raised:
        // The schema's own exceptions speak to the user.
        if (!detail_.isEmpty()) return detail_;
        // An exception raised without a message has nothing to show, so it gets the general
        // sentence below.
        break;
    case ErrorKind::Other:
        break;
    }
    return QStringLiteral("Error de base de datos.");
}

namespace detail {

Firebird::IMaster* master()
{
    // A local static is fetched once, on first use, and its initialisation is thread-safe.
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

namespace {

// Engine texts are ASCII apart from quoted values, which come in the connection
// character set (ISO8859_1) or UTF-8 from the engine's own messages.
QString decodeEngineText(const char* s)
{
    const QByteArray bytes(s);
    const QString utf = QString::fromUtf8(bytes);
    // Latin-1 accents are rarely valid UTF-8: the byte F1 (ñ) followed by "o" decodes to a
    // replacement character, which sends the whole text to the Latin-1 reading. Plain ASCII gives
    // the same result either way.
    if (!utf.contains(QChar::ReplacementCharacter))
        return utf;
    return QString::fromLatin1(bytes);
}

struct Parsed {
    // Codes stay in vector order with repeats kept, because raisedMessage counts positions and
    // strings refer to codes by index.
    std::vector<long> codes;
    // String arguments following each code (index into codes).
    std::vector<std::pair<size_t, QString>> strings;
    // 0 when the vector carries no OS error; with several, the last one read stays.
    long osError = 0;
};

Parsed parseVector(const ISC_STATUS* v)
{
    Parsed p;
    if (!v)
        return p;
    // A vector is a run of tags, each followed by its values, so every case must consume exactly
    // what its tag carries or the next value would be read as a tag. The guard ends the walk after
    // 200 tags if no end marker turns up.
    for (int guard = 0; *v != isc_arg_end && guard < 200; ++guard) {
        const ISC_STATUS tag = *v++;
        switch (tag) {
        case isc_arg_gds:
            p.codes.push_back(long(*v++));
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state:
            // Only plain strings are kept as arguments; interpreted text and SQL states are
            // stepped over. A string ahead of any code has nothing to belong to and is dropped.
            if (tag == isc_arg_string && !p.codes.empty())
                p.strings.emplace_back(p.codes.size() - 1, decodeEngineText(reinterpret_cast<const char*>(*v)));
            ++v;
            break;
        case isc_arg_cstring: {
            // This tag has two values, length then pointer. The bytes need not end in a null, so
            // they are copied into a QByteArray, which adds one for decodeEngineText.
            const auto len = size_t(*v++);
            const char* s = reinterpret_cast<const char*>(*v++);
            if (!p.codes.empty())
                p.strings.emplace_back(p.codes.size() - 1, decodeEngineText(QByteArray(s, qsizetype(len)).constData()));
            break;
        }
        case isc_arg_unix:
        case isc_arg_win32:
            p.osError = long(*v++);
            break;
        case isc_arg_warning:
            // Warnings follow the errors; stop there.
            return p;
        default:
            ++v;
            break;
        }
    }
    return p;
}

bool has(const Parsed& p, long code)
{
    return std::find(p.codes.begin(), p.codes.end(), code) != p.codes.end();
}

// Returns the nth string (from 0) attached to the code. The count restarts at each occurrence of
// the code, so a later occurrence is tried when an earlier one has too few strings; empty when
// none fits.
QString stringAfter(const Parsed& p, long code, int nth = 0)
{
    for (size_t i = 0; i < p.codes.size(); ++i) {
        if (p.codes[i] != code)
            continue;
        int n = 0;
        for (const auto& [idx, s] : p.strings)
            if (idx == i && n++ == nth)
                return s;
    }
    return {};
}

// The message of an exception raised in PSQL. The vector holds isc_except with its
// number, isc_random with its name, then the message: isc_random with it, or
// isc_formatted_exception with it followed by the values it was formatted with; the
// place it was raised at comes last (isc_stack_trace).
QString raisedMessage(const Parsed& p)
{
    const auto at = std::find(p.codes.begin(), p.codes.end(), long(isc_except));
    if (at == p.codes.end())
        return {};
    // With codes isc_except, isc_random, isc_random the exception is at 0 and its message at 2.
    // The exception's number is not a gds code, so parseVector skips it and it does not shift the
    // count.
    const size_t message = size_t(at - p.codes.begin()) + 2;
    // An exception without a message may have the stack trace in this place; its text must not be
    // shown as the message.
    if (message >= p.codes.size() || p.codes[message] == isc_stack_trace)
        return {};
    for (const auto& [idx, s] : p.strings)
        if (idx == message)
            return s;
    return {};
}

QString hostOf(const QString& location)
{
    const Location l = parseLocation(location);
    return l.host;
}

QString pathOf(const QString& location)
{
    return parseLocation(location).path;
}

} // namespace

Error errorFromStatus(const ISC_STATUS* vector, const QString& location)
{
    const Parsed p = parseVector(vector);
    // The first code is reported even if a later one decides the kind: isc_deadlock followed by
    // isc_update_conflict gives gdscode isc_deadlock.
    const long gds = p.codes.empty() ? 0 : p.codes.front();
    const int sqlcode = vector ? int(isc_sqlcode(vector)) : 0;

    QStringList lines;
    if (vector) {
        const ISC_STATUS* cursor = vector;
        char buf[1024];
        // Each call writes one message and moves the cursor on; 0 means the vector is used up.
        while (fb_interpret(buf, sizeof buf, &cursor) > 0)
            lines << decodeEngineText(buf);
    }
    const QString text = lines.join(u'\n');

    ErrorKind kind = ErrorKind::Other;
    QString detail;
    // The order of these tests matters, since one vector often holds a general code and a specific
    // one. Lost connections and host lookups come before the general isc_network_error, and a file
    // already open comes before the general isc_io_error.
    if (has(p, isc_login)) {
        kind = ErrorKind::LoginRefused;
    } else if (has(p, isc_att_shutdown) || has(p, isc_conn_lost) || has(p, isc_lost_db_connection)
               || has(p, isc_net_read_err) || has(p, isc_net_write_err)) {
        kind = ErrorKind::ConnectionLost;
        detail = location;
    } else if (has(p, isc_io_error) && has(p, isc_already_opened)) {
        // Another process's embedded engine holds the file.
        kind = ErrorKind::InUse;
        // The strings of isc_io_error are the operation (0) and the file (1).
        detail = stringAfter(p, isc_io_error, 1);
        if (detail.isEmpty())
            detail = pathOf(location);
    } else if (has(p, isc_net_lookup_err) || has(p, isc_host_unknown)) {
        kind = ErrorKind::HostNotFound;
        detail = stringAfter(p, isc_network_error);
        if (detail.isEmpty())
            detail = hostOf(location);
    } else if (has(p, isc_network_error) || has(p, isc_net_connect_err)) {
        kind = ErrorKind::ServerUnreachable;
        detail = stringAfter(p, isc_network_error);
        if (detail.isEmpty())
            detail = hostOf(location);
    } else if (has(p, isc_io_error)) {
        // "I/O error during "open" operation for file "x"" + open error + errno.
        const QString op = stringAfter(p, isc_io_error, 0);
        detail = stringAfter(p, isc_io_error, 1);
        if (detail.isEmpty())
            detail = pathOf(location);
        const bool openFailed = has(p, isc_io_open_err) || op.startsWith(QLatin1String("open"), Qt::CaseInsensitive);
        const bool creating = has(p, isc_io_create_err) || op.contains(QLatin1String("O_CREAT"));
        // Only a failed open with a missing file or directory, or with no OS error given, counts
        // as not found. A refusal such as EACCES, or a failed create, stays Other and gets the
        // general sentence.
        if (openFailed && !creating && (p.osError == 0 || p.osError == ENOENT || p.osError == ENOTDIR))
            kind = ErrorKind::FileNotFound;
    } else if (has(p, isc_except)) {
        kind = ErrorKind::Raised;
        detail = raisedMessage(p);
    } else if (has(p, isc_unique_key_violation) || has(p, isc_no_dup)) {
        kind = ErrorKind::DuplicateKey;
        detail = stringAfter(p, has(p, isc_unique_key_violation) ? isc_unique_key_violation : isc_no_dup);
    } else if (has(p, isc_foreign_key)) {
        kind = ErrorKind::ForeignKey;
        detail = stringAfter(p, isc_foreign_key);
    } else if (has(p, isc_not_valid_for) || has(p, isc_not_valid_for_var) || has(p, isc_not_valid)) {
        const long code = has(p, isc_not_valid_for) ? isc_not_valid_for
                        : has(p, isc_not_valid_for_var) ? isc_not_valid_for_var : isc_not_valid;
        const QString value = stringAfter(p, code, 1);
        // A null is reported as a value text containing "null", with the column or variable name
        // as string 0. Any other rejected value leaves the kind Other.
        if (value.contains(QLatin1String("null"), Qt::CaseInsensitive)) {
            kind = ErrorKind::NotNull;
            detail = stringAfter(p, code, 0);
        }
    } else if (has(p, isc_update_conflict) || has(p, isc_lock_conflict) || has(p, isc_deadlock)
               || has(p, isc_lock_timeout)) {
        kind = ErrorKind::UpdateConflict;
    } else if (has(p, isc_convert_error) || has(p, isc_arith_except) || has(p, isc_string_truncation)
               || has(p, isc_numeric_out_of_range) || has(p, isc_trunc_limits)
               || has(p, isc_transliteration_failed) || has(p, isc_malformed_string)) {
        kind = ErrorKind::Conversion;
    }
    return Error(kind, gds, sqlcode, text, detail);
}

void check(Status& st, const QString& location)
{
    // Warnings alone do not throw, as failed() looks only at the error state.
    if (st.failed())
        throw errorFromStatus(st.w.getErrors(), location);
}

void throwConversion(const QString& text, long gdscode)
{
    // The SQL code follows the gds code: -802 for a truncated string, -413 for the rest. The text
    // goes into the error's text, while userMessage gives the general conversion sentence.
    throw Error(ErrorKind::Conversion, gdscode, gdscode == isc_string_truncation ? -802 : -413, text);
}

void throwOther(const QString& text)
{
    throw Error(ErrorKind::Other, 0, 0, text);
}

QByteArray toLatin1Strict(const QString& s, const QString& what)
{
    // One byte per UTF-16 unit, left uninitialised because the loop either writes every byte or
    // throws.
    QByteArray out(s.size(), Qt::Uninitialized);
    char* d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // The tail passed on starts at the refused character, so latin1Refusal names that one at
        // once. Surrogates are above 0xFF too, so no half of a pair is written.
        if (c > 0xFF)
            throwConversion(latin1Refusal(s.mid(i), what), isc_transliteration_failed);
        d[i] = char(c);
    }
    return out;
}

} // namespace detail

// Returns an empty string when all of the text fits, otherwise a sentence about the first
// character that does not: for "a€b" it names "€" (U+20AC).
QString latin1Refusal(const QString& s, const QString& where)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].unicode() <= 0xFF)
            continue;
        // A character outside the basic plane takes two units; showing just the first would print
        // a broken character.
        const QString shown = s.mid(i, s[i].isHighSurrogate() ? 2 : 1);
        return QStringLiteral("El carácter «%1» en %2 no se puede guardar: no existe en el juego "
                              "de caracteres de la base de datos (ISO8859_1).")
            .arg(shown, where);
    }
    return {};
}
} // namespace fb
