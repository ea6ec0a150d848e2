/*
 * Sends one message through libcurl and reports progress and failures in Spanish through the
 * status callback. The checks on host, port and addresses come first, then the header list, the
 * recipient list and the MIME parts are built, and then the transfer runs. During the transfer
 * libcurl's trace callback fills a Conversation held on send's stack; it produces the progress
 * lines and keeps the refusal that failureText quotes. The lists, the MIME tree and the
 * Conversation are lent to libcurl by pointer, so they must outlive its use of them.
 */
#include "platform/mail/mail.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <optional>

namespace mail {

namespace {

// curl_global_init is not guaranteed to be thread-safe in every libcurl build; call_once makes
// simultaneous first sends wait for a single call.
void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Accepts printable characters only, so TAB and DEL count as not ASCII. An empty string gives
// true.
bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0x7e || c.unicode() < 0x20) return false;
    return true;
}

// Base64 encoded words of at most 45 bytes of text each (60 characters of base64, 75 with
// the markers), cut between UTF-8 sequences, folded onto continuation lines.
QByteArray encodedWords(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    qsizetype i = 0;
    while (i < utf8.size()) {
        // With 44 ASCII letters followed by "ñ" (bytes 44 and 45), end starts at 45, inside the
        // "ñ", and backs off to 44; the next word then starts with the whole letter. Stopping at i
        // + 1 guarantees progress.
        qsizetype end = std::min<qsizetype>(i + 45, utf8.size());
        // Never split a multi-byte sequence: back off while the next byte is a continuation.
        while (end < utf8.size() && end > i + 1 && (uchar(utf8[end]) & 0xC0) == 0x80) --end;
        // The blank after the line end marks a continuation line. Readers drop blanks between
        // adjacent encoded words, so the text joins up without a gap.
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, end - i).toBase64() + "?=";
        i = end;
    }
    return out;
}

// A header line holds at most 998 characters; 78 is the length to fold at where a blank
// allows it.
constexpr qsizetype kHeaderLineLimit = 998;
constexpr qsizetype kHeaderLineFold = 78;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// ASCII text folded onto continuation lines before its blanks (unfolding, which removes
// only the line ends, gives the text back), `used` characters of the first line being
// taken by the header's name. Empty when a run without blanks would still pass the limit.
std::optional<QByteArray> foldedAtBlanks(const QByteArray& text, qsizetype used) {
    QByteArray out;
    qsizetype line = used;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // A chunk: the blanks before a word, then the word.
        qsizetype j = i;
        while (j < n && isBlank(text[j])) ++j;
        while (j < n && !isBlank(text[j])) ++j;
        const qsizetype size = j - i;
        // The first chunk is never folded, so the header's name does not stand alone on its line.
        // With 9 characters used and a first word of 60, line is 69; a blank plus 10 letters would
        // make 80, so that chunk moves down and line becomes 11.
        if (i > 0 && isBlank(text[i]) && line + size > kHeaderLineFold) {
            out += "\r\n";
            line = 0;
        }
        out += text.mid(i, size);
        line += size;
        // Only a chunk that could not be folded away gets here, for example a first word of 990
        // characters after 9 used ones (999). The caller then falls back to encoded words.
        if (line > kHeaderLineLimit) return std::nullopt;
        i = j;
    }
    return out;
}

// A quoted name is not folded here, so one longer than 58 characters goes out as encoded words. So
// does one containing "=?", which a reader could otherwise take for an encoded word.
QByteArray quotedDisplayName(const QString& name) {
    if (!isAscii(name) || name.contains(QLatin1String("=?")) || name.size() > kHeaderLineFold - 20)
        return encodedWords(name);
    QByteArray q = name.toLatin1();
    // Backslashes are doubled first: in the other order the backslash put before each quote would
    // be doubled too, and the quote would end the string early.
    q.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + q + '"';
}

// The C locale keeps day and month names in English whatever the system's language. The zone's
// sign is written apart from its digits, since an offset of -30 minutes has 0 hours and would lose
// it. An offset of -12600 seconds gives -210 minutes and prints as "-0330".
QByteArray rfc2822Date(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    const int a = std::abs(offset);
    return QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() +
           QStringLiteral(" %1%2%3")
               .arg(offset < 0 ? '-' : '+')
               .arg(a / 60, 2, 10, QLatin1Char('0'))
               .arg(a % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
}

QByteArray crlfBody(const QString& body) {
    QString s = body;
    // Everything becomes a bare LF before CRLF is written; expanding LF directly would turn an
    // existing CRLF into CR CR LF. CRLF goes before the lone CR, or each one would count as two
    // line ends.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s.toUtf8();
}

// Checks the shape only, with no lookup. Names and IPv4 addresses match the first pattern; IPv6
// needs a colon and the second, and may come without brackets, which send adds for the URL.
bool isValidHost(const QString& host) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_.-]*[A-Za-z0-9_])?$"));
    static const QRegularExpression v6(QStringLiteral("^\\[?[0-9A-Fa-f:.]+\\]?$"));
    return name.match(host).hasMatch() || (host.contains(QLatin1Char(':')) && v6.match(host).hasMatch());
}

// send puts this name in the URL's path, which libcurl uses as the name in its EHLO command. An
// empty machine name, or one with an underscore or a non-ASCII letter, is replaced by "localhost".
QString ehloName() {
    QString h = QSysInfo::machineHostName();
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9.-]+$"));
    return ok.match(h).hasMatch() ? h : QStringLiteral("localhost");
}

// Hands a line to the status callback; whatever it throws stays here (it must not unwind
// through libcurl).
void tell(const StatusSink& sink, const QString& line) {
    if (!sink) return;
    try {
        sink(line);
    } catch (...) {
    }
}

// What the conversation has reached, from libcurl's protocol trace.
struct Conversation {
    const StatusSink* sink = nullptr;
    QString host;
    // Set by the server's first reply, not by the opening of the socket.
    bool connected = false;
    // Set when the command goes out and cleared by the 220 that accepts it.
    bool startTlsSent = false;
    QByteArray lastReply;
    QByteArray lastRefusal;   // the server's last reply refusing something (4xx, 5xx)

    void status(const QString& line) const {
        if (sink) tell(*sink, line);
    }
};

// libcurl calls this while the transfer runs and again if cleanup still talks to the server. data
// has no terminating zero, hence the copy by size. Replies arrive as HEADER_IN and commands as
// HEADER_OUT; other trace types are ignored. The return value must be 0.
int onTrace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* c = static_cast<Conversation*>(user);
    const QByteArray text(data, qsizetype(size));
    if (type == CURLINFO_HEADER_IN) {
        // When several lines come together the last one counts, since it ends the reply.
        const QList<QByteArray> lines = text.trimmed().split('\n');
        if (!lines.isEmpty()) c->lastReply = lines.last().trimmed();
        // Kept apart from lastReply so that replies arriving after the refusal do not erase the
        // cause.
        if (c->lastReply.startsWith('4') || c->lastReply.startsWith('5')) c->lastRefusal = c->lastReply;
        // Whatever arrives first is the greeting. Testing this before the 220 below keeps a "220"
        // greeting from being read as the answer to STARTTLS.
        if (!c->connected) {
            c->connected = true;
            c->status(QStringLiteral("Status: Conectado con %1.").arg(c->host));
        } else if (c->startTlsSent && c->lastReply.startsWith("220")) {
            c->startTlsSent = false;
            c->status(QStringLiteral("Status: Iniciando conexión cifrada (STARTTLS)."));
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        // The start of the command is enough to recognise it. The status lines are fixed texts, so
        // an AUTH command's credentials are not passed to the sink.
        const QByteArray cmd = text.left(10).toUpper();
        if (cmd.startsWith("STARTTLS")) {
            c->startTlsSent = true;
        } else if (cmd.startsWith("AUTH ")) {
            c->status(QStringLiteral("Status: Autenticando."));
        } else if (cmd.startsWith("DATA")) {
            c->status(QStringLiteral("Status: Enviando mensaje."));
        }
    }
    return 0;
}

// One deleter for the three libcurl types: the pointer's type picks the overload.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

void append(std::unique_ptr<curl_slist, CurlDeleter>& list, const QByteArray& item) {
    curl_slist* next = curl_slist_append(list.get(), item.constData());
    // curl_slist_append returns the list's head, which for a list with items is the pointer
    // already held. It has to be released before reset, or reset would free the list it is about
    // to keep. On failure null comes back and the list stays as it was.
    if (next) {
        (void)list.release();
        list.reset(next);
    }
}

// Checks made before the transfer use the default r; after a transfer send passes its own result,
// so the skipped attachments reach the caller with the error.
Result fail(const StatusSink& status, const QString& error, Result r = {}) {
    r.ok = false;
    r.error = error;
    tell(status, QStringLiteral("ERROR: ") + error);
    return r;
}

// What a failed transfer tells the user, in Spanish: what went wrong with the server at
// host:port, never libcurl's own English text. A reply of the server refusing (4xx, 5xx)
// is quoted as the server sent it, since it names the cause.
QString failureText(CURLcode rc, const QString& host, int port, bool connected, const QByteArray& refusal) {
    const QString servidor = QStringLiteral("%1 (puerto %2)").arg(host).arg(port);
    const bool refused = connected && !refusal.isEmpty();
    // The reply brings its own ": ", so the sentences below close properly without one: "535 No"
    // gives "...de la cuenta: 535 No." and no refusal gives "...de la cuenta."
    const QString reply = refused ? QStringLiteral(": ") + QString::fromUtf8(refusal).simplified() : QString();
    // These codes name the cause by themselves, so they are decided before looking at a refusal.
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("No se encontró el servidor de correo %1.").arg(host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se pudo conectar con el servidor de correo %1: no hay un servidor de correo "
                              "escuchando allí o la conexión fue rechazada.")
            .arg(servidor);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor de correo %1 no respondió a tiempo.").arg(servidor);
    case CURLE_LOGIN_DENIED:
        // Both values go into a single arg call, which replaces in one pass; a "%1" inside the
        // server's reply is left alone.
        return QStringLiteral("El servidor de correo %1 no aceptó el usuario o la clave de la cuenta%2.").arg(servidor, reply);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("No se pudo establecer una conexión segura (SSL/TLS) con el servidor de correo %1.")
            .arg(servidor);
    default:
        break;
    }
    // Stands between the two switches so that a refusal wins over the general codes:
    // CURLE_SEND_ERROR after a 550 reply is told as a rejection, not as a lost connection.
    if (refused) return QStringLiteral("El servidor de correo %1 rechazó el envío%2.").arg(servidor, reply);
    switch (rc) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("Se perdió la conexión con el servidor de correo %1.").arg(servidor);
    default:
        return QStringLiteral("No se pudo enviar el correo por el servidor %1 (error %2 de la conexión).")
            .arg(servidor)
            .arg(int(rc));
    }
}

}  // namespace

// Replaces one for one, so the length does not change: "A", CR, LF, "Bcc: x" becomes "A  Bcc: x"
// and stays within one header.
QString sanitizeHeaderText(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029) ||
            c == QChar(0x85))
            c = QLatin1Char(' ');
    return s;
}

// Sanitizing comes first, so only characters above ASCII can fail isAscii here. Plain text
// containing "=?" is encoded so that it is shown literally. `used` matters only to the ASCII
// folding; encoded words are cut by bytes.
QByteArray encodeHeaderText(const QString& text, qsizetype used) {
    const QString clean = sanitizeHeaderText(text);
    if (isAscii(clean) && !clean.contains(QLatin1String("=?"))) {
        if (const auto folded = foldedAtBlanks(clean.toLatin1(), used)) return *folded;
    }
    return encodedWords(clean);
}

// Neither side of the pattern admits a second "@", so exactly one is present; send relies on that
// to find the domain. The domain needs no dot, and non-ASCII letters are accepted on both sides.
bool isValidAddress(const QString& address) {
    static const QRegularExpression re(
        QStringLiteral("^[^\\s<>()\\[\\],;:\"\\\\@\\x00-\\x1f\\x7f]+@[A-Za-z0-9_\\-\\x{80}-\\x{10ffff}]"
                       "([A-Za-z0-9_.\\-\\x{80}-\\x{10ffff}]*[A-Za-z0-9_\\x{80}-\\x{10ffff}])?$"));
    return re.match(address).hasMatch();
}

// Splits only: validity and duplicates are left to send. In `"Ventas, Sur" <a@x>; b@y c@z` the
// quoted comma does not split, the semicolon does, the first item yields what is between its
// brackets and the second is cut at the blank, giving three addresses.
QStringList splitAddresses(const QString& text) {
    // Items separated by commas or semicolons outside double quotes.
    QStringList items;
    QString current;
    bool quoted = false;
    for (QChar c : text) {
        // Quotes stay in the item. One that is never closed makes the rest of the text a single
        // item.
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item has no separator after it. Empty items are harmless, as the second pass yields
    // nothing for them.
    items << current;

    QStringList out;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (QString item : items) {
        item = item.trimmed();
        const qsizetype lt = item.lastIndexOf(QLatin1Char('<'));
        const qsizetype gt = item.lastIndexOf(QLatin1Char('>'));
        if (lt >= 0 && gt > lt) {
            item = item.mid(lt + 1, gt - lt - 1).trimmed();
            if (!item.isEmpty()) out << item;
            continue;
        }
        // Several addresses separated by blanks only.
        out << item.split(blanks, Qt::SkipEmptyParts);
    }
    return out;
}

// Goes by the name alone, without reading the file. The result is a string literal, which the
// caller must not free.
const char* contentTypeFor(const QString& path) {
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? "application/pdf"
                                                                      : "application/octet-stream";
}

Result send(const Account& account, const Message& message, const StatusSink& status,
            const Options& options) {
    Result result;

    // Inputs are checked before anything goes on the wire.
    const QString host = account.host.trimmed();
    // Rejected values are sanitized before being quoted, so that the status stays a single line.
    if (!isValidHost(host)) return fail(status, QStringLiteral("Servidor de correo no válido: \"%1\"").arg(sanitizeHeaderText(host)));
    if (account.port < 1 || account.port > 65535)
        return fail(status, QStringLiteral("Puerto de correo no válido: %1").arg(account.port));
    const QString from = account.fromAddress.trimmed();
    if (!isValidAddress(from))
        return fail(status, QStringLiteral("Dirección del remitente no válida: \"%1\"").arg(sanitizeHeaderText(from)));
    // Blank entries are dropped before the count, so a To list of blanks is refused as empty, even
    // when there are CC addresses.
    QStringList to, cc;
    for (const QString& a : message.to)
        if (!a.trimmed().isEmpty()) to << a.trimmed();
    for (const QString& a : message.cc)
        if (!a.trimmed().isEmpty()) cc << a.trimmed();
    if (to.isEmpty()) return fail(status, QStringLiteral("No hay destinatarios."));
    // One bad address fails the whole send, so a message does not go to only part of its
    // recipients.
    for (const QString& a : to + cc)
        if (!isValidAddress(a))
            return fail(status, QStringLiteral("Dirección de correo no válida: \"%1\"").arg(sanitizeHeaderText(a)));

    initCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return fail(status, QStringLiteral("No se pudo iniciar libcurl."));
    CURL* h = curl.get();

    // Headers.
    const QDateTime date = message.date.isValid() ? message.date : QDateTime::currentDateTime();
    const QString domain = from.mid(from.indexOf(QLatin1Char('@')) + 1);
    QByteArray fromHeader = "From: ";
    // Trimmed after sanitizing: a name made only of control characters turns into blanks, then
    // into nothing, and the bare address is used.
    const QString fromName = sanitizeHeaderText(account.fromName).trimmed();
    fromHeader += fromName.isEmpty() ? from.toUtf8() : quotedDisplayName(fromName) + " <" + from.toUtf8() + ">";
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    append(headers, "Date: " + rfc2822Date(date));
    append(headers, fromHeader);
    // Each further address starts a continuation line, so a long list does not build one overlong
    // header line.
    append(headers, "To: " + to.join(QLatin1String(",\r\n ")).toUtf8());
    if (!cc.isEmpty()) append(headers, "Cc: " + cc.join(QLatin1String(",\r\n ")).toUtf8());
    const QByteArray subject = "Subject: ";
    append(headers, subject + encodeHeaderText(message.subject, subject.size()));
    append(headers, "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
                        domain.toUtf8() + ">");

    // Envelope: every To and CC address once.
    std::unique_ptr<curl_slist, CurlDeleter> rcpt;
    // Comparison ignores case, so "A@x" and "a@x" get one delivery under the first spelling. The
    // To and Cc headers still show both.
    QStringList seen;
    for (const QString& a : to + cc) {
        if (seen.contains(a, Qt::CaseInsensitive)) continue;
        seen << a;
        append(rcpt, "<" + a.toUtf8() + ">");
    }

    // Body and attachments.
    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(h));
    const QByteArray body = crlfBody(message.body);
    // The text is added before the attachments because parts are sent in the order they are added.
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString& path : message.attachments) {
        if (path.trimmed().isEmpty()) continue;
        QFile file(path);
        const QFileInfo info(path);
        // A directory or an unreadable file does not stop the send; its path is reported in the
        // result.
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            result.skippedAttachments << path;
            continue;
        }
        const QByteArray data = file.readAll();
        // Checked before a part is created, so a file whose reading broke off is left out instead
        // of being attached truncated.
        if (file.error() != QFileDevice::NoError) {
            result.skippedAttachments << path;
            continue;
        }
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_data(part, data.constData(), size_t(data.size()));  // copied by libcurl
        // The name goes inside a quoted parameter of the part's header, where the folds must not
        // appear; each is turned back into its blank.
        curl_mime_filename(part, encodeHeaderText(info.fileName()).replace("\r\n ", " ").constData());
        curl_mime_type(part, contentTypeFor(path));
        curl_mime_encoder(part, "base64");
    }

    // Transport.
    const bool smtps = account.port == 465;
    // Without brackets an IPv6 address would run into the port: "::1" with port 25 becomes
    // "[::1]:25".
    const QString urlHost = host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))
                                ? QLatin1Char('[') + host + QLatin1Char(']')
                                : host;
    const QByteArray url = QStringLiteral("%1://%2:%3/%4")
                               .arg(smtps ? QStringLiteral("smtps") : QStringLiteral("smtp"), urlHost)
                               .arg(account.port)
                               .arg(ehloName())
                               .toUtf8();
    const QByteArray mailFrom = "<" + from.toUtf8() + ">";
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    Conversation conv;
    conv.sink = &status;
    conv.host = host;

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process
    // when other threads are running.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // curl_easy_setopt is variadic and reads a long here, so the int has to be widened explicitly.
    // This limit covers connecting; the next one covers the whole transfer, connecting included.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(options.totalTimeoutMs));
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    // TRY goes on without encryption when the server does not offer STARTTLS. Port 465 is already
    // encrypted from the start.
    if (!smtps) curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    // libcurl calls the debug function only in verbose mode; without this line there would be no
    // progress and no refusal to quote.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, onTrace);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &conv);

    conv.status(QStringLiteral("Status: Conectando con %1:%2.").arg(host).arg(account.port));
    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK) conv.status(QStringLiteral("Status: Mensaje enviado."));
    curl.reset();  // any connection still open is closed while conv is alive
    if (conv.connected) conv.status(QStringLiteral("Status: Desconectado."));

    // Reads conv after the handle is gone, so a reply received while closing is included. The
    // ERROR line therefore follows "Desconectado".
    if (rc != CURLE_OK) return fail(status, failureText(rc, host, account.port, conv.connected, conv.lastRefusal), result);
    result.ok = true;
    return result;
}

}  // namespace mail
