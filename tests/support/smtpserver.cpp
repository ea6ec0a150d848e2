/*
 * Plays the server side of an SMTP dialogue on a loopback socket and takes received mail apart
 * again. The constructor binds the socket and starts a thread whose run() accepts one client at a
 * time and hands it to serve(), which reads through a Connection and appends accepted mails and
 * logged commands to lists guarded by mutex_. Test threads read copies of those lists, or sleep on
 * changed_ until enough mails are there. The parsing half shares no state with the server:
 * parseMail() splits headers from body, cuts a multipart body at its boundary and decodes each
 * part.
 */
#include "smtpserver.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// With port 0 the kernel picks a free port, and getsockname() writes the real number back into
// port. The caller owns the returned descriptor; when binding or listening fails it is closed here
// before the throw.
int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(quint16(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Line reader over a client socket with a bounded wait per line.
class Connection {
public:
    // Borrows the descriptor, which run() closes after serve() returns. The stop flag is held by
    // reference, so a stop set in the middle of a read is seen.
    Connection(int fd, const std::atomic<bool>& stop, int idleMs) : fd_(fd), stop_(stop), idleMs_(idleMs) {}

    // One line without its CRLF (or LF); false on close, error, time-out or stop.
    bool readLine(QByteArray& line) {
        // One deadline covers the whole line, so a client that trickles bytes without ever sending
        // a newline is dropped as well.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleMs_);
        for (;;) {
            // The buffer is searched before the socket is read: one recv() may bring several
            // lines, and those left over wait in buffer_ for the next calls.
            const qsizetype nl = buffer_.indexOf('\n');
            if (nl >= 0) {
                line = buffer_.left(nl);
                if (line.endsWith('\r')) line.chop(1);
                buffer_.remove(0, nl + 1);
                return true;
            }
            if (stop_ || std::chrono::steady_clock::now() >= deadline) return false;
            pollfd p{fd_, POLLIN, 0};
            // Waiting in slices of 50 ms lets the loop notice a stop or a passed deadline while
            // the client is silent. An empty slice or an interrupted call just goes round again.
            const int r = ::poll(&p, 1, 50);
            if (r < 0 && errno != EINTR) return false;
            if (r <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer_.append(chunk, n);
        }
    }

    void reply(const QByteArray& text) {
        const QByteArray out = text + "\r\n";
        qsizetype sent = 0;
        while (sent < out.size()) {
            // send() may take only part of the text, so the loop goes on from what was sent.
            // MSG_NOSIGNAL turns a client that has hung up into an error return; the SIGPIPE
            // raised otherwise would by default end the whole test process.
            const ssize_t n = ::send(fd_, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += n;
        }
    }

private:
    int fd_;
    const std::atomic<bool>& stop_;
    int idleMs_;
    QByteArray buffer_;
};

// `MAIL FROM:<bob> SIZE=100` gives `bob`. The empty sender `<>` and a line without brackets both
// give an empty result.
QByteArray argumentInBrackets(const QByteArray& line) {
    const qsizetype lt = line.indexOf('<');
    const qsizetype gt = line.indexOf('>', lt + 1);
    if (lt < 0 || gt < 0) return {};
    return line.mid(lt + 1, gt - lt - 1);
}

QList<QPair<QByteArray, QByteArray>> parseHeaders(const QByteArray& block) {
    QList<QPair<QByteArray, QByteArray>> out;
    for (const QByteArray& raw : block.split('\n')) {
        QByteArray line = raw;
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        if ((line[0] == ' ' || line[0] == '\t') && !out.isEmpty()) {
            out.last().second += line;  // unfold: the CRLF goes, the blank stays
            continue;
        }
        // Only the first colon separates, so `X-Time: 10:30` keeps `10:30` as its value. A line
        // without a colon, or with nothing before it, is dropped.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        out.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return out;
}

QByteArray findHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

// Splits at the first empty line.
void splitHeadersBody(const QByteArray& raw, QByteArray& head, QByteArray& body) {
    qsizetype at = raw.indexOf("\r\n\r\n");
    qsizetype skip = 4;
    if (at < 0) {
        at = raw.indexOf("\n\n");
        skip = 2;
    }
    // A block that opens with an empty line has no headers. Without this check the search above
    // could find a later empty line and take the first paragraph of the body for headers.
    if (raw.startsWith("\r\n")) {
        at = 0;
        skip = 2;
    }
    if (at < 0) {
        head = raw;
        body.clear();
        return;
    }
    head = raw.left(at);
    body = raw.mid(at + skip);
}

// Group 1 is the value as written, group 2 the text between quotes, which is null for a bare
// value. So `boundary="a;b"` gives `a;b`, and `boundary=ab; x=1` gives `ab`. The value must start
// the text or follow a semicolon, which keeps a search for `name` from matching inside `filename`.
QByteArray paramOf(const QByteArray& value, const QByteArray& name) {
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=(\"([^\"]*)\"|[^;\\s]+)").arg(QString::fromLatin1(name)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromUtf8(value));
    if (!m.hasMatch()) return {};
    return (m.captured(2).isNull() ? m.captured(1) : m.captured(2)).toUtf8();
}

// Any other encoding, or none, leaves the bytes as they came.
QByteArray decodeBody(const QByteArray& body, const QByteArray& encoding) {
    const QByteArray enc = encoding.trimmed().toLower();
    if (enc == "base64") return QByteArray::fromBase64(body);
    if (enc == "quoted-printable") return decodeQuotedPrintable(body);
    return body;
}

}  // namespace

SmtpServer::SmtpServer() : SmtpServer(Options{}) {}

SmtpServer::SmtpServer(Options options) : options_(std::move(options)) {
    port_ = options_.port;
    listenFd_ = listenOnLoopback(port_);
    // The thread starts last because run() uses listenFd_ straight away. A client may connect as
    // soon as the constructor returns: the socket already listens, and the kernel queues the
    // connection until it is accepted.
    thread_ = std::thread([this] { run(); });
}

SmtpServer::~SmtpServer() {
    // run() and readLine() both wait in 50 ms slices and look at the flag in between, so the join
    // is short. The listening socket is closed only after it, since the thread polls that
    // descriptor until it ends.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
}

int SmtpServer::closedPort() {
    int port = 0;
    const int fd = listenOnLoopback(port);
    ::close(fd);
    return port;
}

bool SmtpServer::waitForMessages(int n, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first sleep, so mails that came in earlier count too. n
    // is a total since the server started: after one mail, waiting for the next takes
    // waitForMessages(2).
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return messages_.size() >= n; });
}

QList<ReceivedMail> SmtpServer::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

QStringList SmtpServer::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void SmtpServer::run() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // A bare accept4() would block until a client came and never look at stop_, so it is
        // called only once poll() reports a connection.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        serve(fd);
        ::close(fd);
    }
}

// Holds one SMTP session, answering line by line until QUIT, a failed read or a stop. `mail`
// gathers the message in progress and is copied to messages_ only when its DATA is complete, so a
// session cut short before that leaves nothing but its logged commands. `authed` and
// `startTlsAsked` belong to the connection and outlive EHLO, RSET and finished messages.
void SmtpServer::serve(int fd) {
    Connection c(fd, stop_, options_.idleTimeoutMs);
    auto log = [&](const QByteArray& line) {
        std::lock_guard lock(mutex_);
        commands_ << QString::fromUtf8(line);
    };
    ReceivedMail mail;
    bool authed = false;
    bool startTlsAsked = false;
    bool haveFrom = false;
    const bool authOffered = !options_.user.isEmpty();
    auto checkCredentials = [&](const QByteArray& user, const QByteArray& pass) {
        if (QString::fromUtf8(user) == options_.user && QString::fromUtf8(pass) == options_.password) {
            authed = true;
            mail.authUser = options_.user;
            c.reply("235 2.7.0 Authentication successful");
        } else {
            c.reply("535 5.7.8 Authentication credentials invalid");
        }
    };

    c.reply("220 localhost ESMTP velmora test server");
    QByteArray line;
    while (c.readLine(line)) {
        // Commands are matched on the upper-case copy because SMTP verbs ignore case. Arguments
        // are cut from `line` itself, since a change of case would alter what base64 decodes to.
        const QByteArray upper = line.toUpper();
        if (upper.startsWith("AUTH ")) {
            // `AUTH PLAIN abc` is logged as `AUTH PLAIN ***`, and a bare `AUTH LOGIN` as it is.
            const QList<QByteArray> words = line.split(' ');
            log(words.value(0) + " " + words.value(1) + (words.size() > 2 ? " ***" : ""));
        } else {
            log(line);
        }

        if (upper.startsWith("EHLO ") || upper.startsWith("HELO ")) {
            // A new greeting drops the message in progress, then puts back what holds for the
            // connection: the STARTTLS attempt and the login.
            mail = ReceivedMail{};
            mail.helo = QString::fromUtf8(line.mid(5).trimmed());
            mail.startTlsAsked = startTlsAsked;
            if (authed) mail.authUser = options_.user;
            haveFrom = false;
            if (upper.startsWith("HELO ")) {
                c.reply("250 localhost");
                continue;
            }
            // In a reply of several lines `250-` means more follow and `250 ` marks the last one,
            // so the unconditional 8BITMIME line closes the list whatever the options add.
            c.reply("250-localhost");
            if (options_.advertiseStartTls) c.reply("250-STARTTLS");
            if (authOffered) c.reply("250-AUTH PLAIN LOGIN");
            c.reply("250 8BITMIME");
        } else if (upper == "STARTTLS") {
            // The flag in `mail` marks the message in progress; the local one carries the attempt
            // over the next EHLO, which replaces `mail`.
            startTlsAsked = mail.startTlsAsked = true;
            c.reply("454 4.7.0 TLS not available");
        } else if (upper.startsWith("AUTH PLAIN")) {
            if (!authOffered) {
                c.reply("504 5.5.4 Unrecognized authentication type");
                continue;
            }
            QByteArray payload = line.mid(10).trimmed();
            if (payload.isEmpty()) {
                c.reply("334 ");
                if (!c.readLine(payload)) break;
                log("***");
            }
            // The decoded payload is an identity, a user and a password separated by NUL bytes, so
            // fields 1 and 2 are the ones compared. value() gives an empty field when one is
            // absent, and an empty user cannot match because options_.user is not empty here.
            const QList<QByteArray> f = QByteArray::fromBase64(payload).split('\0');
            checkCredentials(f.value(1), f.value(2));
        } else if (upper.startsWith("AUTH LOGIN")) {
            if (!authOffered) {
                c.reply("504 5.5.4 Unrecognized authentication type");
                continue;
            }
            // A client may send the user name on the AUTH line itself; the first prompt is then
            // skipped and only the password is asked for.
            QByteArray user = line.mid(10).trimmed();
            if (user.isEmpty()) {
                c.reply("334 VXNlcm5hbWU6");
                if (!c.readLine(user)) break;
                log("***");
            }
            c.reply("334 UGFzc3dvcmQ6");
            QByteArray pass;
            if (!c.readLine(pass)) break;
            log("***");
            checkCredentials(QByteArray::fromBase64(user), QByteArray::fromBase64(pass));
        } else if (upper.startsWith("AUTH")) {
            c.reply("504 5.5.4 Unrecognized authentication type");
        } else if (upper.startsWith("MAIL FROM:")) {
            if (options_.requireAuth && !authed) {
                c.reply("530 5.7.0 Authentication required");
                continue;
            }
            mail.mailFrom = QString::fromUtf8(argumentInBrackets(line));
            mail.rcptTo.clear();
            // An empty sender is valid, so this flag, not mailFrom, records that MAIL was
            // accepted.
            haveFrom = true;
            c.reply("250 2.1.0 OK");
        } else if (upper.startsWith("RCPT TO:")) {
            if (!haveFrom) {
                c.reply("503 5.5.1 MAIL first");
                continue;
            }
            const QString to = QString::fromUtf8(argumentInBrackets(line));
            // A refused recipient does not end the transaction: those accepted stay, and DATA
            // fails with 503 only when none was.
            if (options_.rejectRecipients.contains(to, Qt::CaseInsensitive)) {
                c.reply("550 5.1.1 <" + to.toUtf8() + ">: Recipient address rejected");
                continue;
            }
            mail.rcptTo << to;
            c.reply("250 2.1.5 OK");
        } else if (upper == "DATA") {
            if (mail.rcptTo.isEmpty()) {
                c.reply("503 5.5.1 RCPT first");
                continue;
            }
            c.reply("354 End data with <CR><LF>.<CR><LF>");
            QByteArray data;
            bool complete = false;
            while (c.readLine(line)) {
                if (line == ".") {
                    complete = true;
                    break;
                }
                // Senders double a dot that starts a line, so `..x` arrives here and `.x` is kept.
                // The end mark is tested before this, on the line as received, so a text line
                // holding a single dot, sent as `..`, does not end the message.
                if (line.startsWith('.')) line.remove(0, 1);
                data += line + "\r\n";
            }
            if (!complete) break;
            mail.data = data;
            {
                std::lock_guard lock(mutex_);
                messages_ << mail;
            }
            changed_.notify_all();
            // Only the envelope and the content are cleared; greeting, login and STARTTLS mark
            // stay for further mails on this connection.
            mail.mailFrom.clear();
            mail.rcptTo.clear();
            mail.data.clear();
            haveFrom = false;
            // The mail is stored before this reply goes out, so a test whose client waited for the
            // 250 finds it in messages() at once.
            c.reply("250 2.0.0 OK queued");
        } else if (upper == "RSET") {
            mail.mailFrom.clear();
            mail.rcptTo.clear();
            haveFrom = false;
            c.reply("250 2.0.0 OK");
        } else if (upper == "NOOP") {
            c.reply("250 2.0.0 OK");
        } else if (upper == "QUIT") {
            c.reply("221 2.0.0 Bye");
            break;
        } else {
            c.reply("502 5.5.2 Command not recognized");
        }
    }
}

QByteArray decodeQuotedPrintable(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '=') {
            out += ch;
            continue;
        }
        if (i + 2 < text.size() + 1 && text.mid(i + 1, 2) == "\r\n") {  // soft line break
            i += 2;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\n') {
            i += 1;
            continue;
        }
        // `=41` becomes `A`, while `=zz` keeps its equals sign as text. The size check below is
        // for a text ending in `=4`, where toInt() would accept the single digit.
        bool ok = false;
        const int v = text.mid(i + 1, 2).toInt(&ok, 16);
        if (ok && i + 2 < text.size()) {
            out += char(v);
            i += 2;
        } else {
            out += ch;
        }
    }
    return out;
}

QString decodeEncodedWords(const QByteArray& text) {
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="));
    const QString s = QString::fromUtf8(text);
    QString out;
    qsizetype pos = 0;
    bool lastWasWord = false;
    auto it = word.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        // `=?UTF-8?Q?a?= =?UTF-8?Q?b?=` gives `ab`, whereas in `=?UTF-8?Q?a?= and` the blank
        // before `and` is kept.
        const QString between = s.mid(pos, m.capturedStart() - pos);
        // Blanks between two encoded words are not part of the text.
        if (!(lastWasWord && between.trimmed().isEmpty())) out += between;
        QByteArray bytes = m.captured(3).toLatin1();
        if (m.captured(2).toUpper() == QLatin1String("B")) {
            bytes = QByteArray::fromBase64(bytes);
        } else {
            // An underscore stands for a space in the Q encoding. It is replaced before the hex
            // codes are decoded, or a real underscore, sent as `=5F`, would become a space too.
            bytes.replace('_', ' ');
            bytes = decodeQuotedPrintable(bytes);
        }
        out += m.captured(1).toUpper() == QLatin1String("UTF-8") ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        pos = m.capturedEnd();
        lastWasWord = true;
    }
    out += s.mid(pos);
    return out;
}

QByteArray MailPart::header(const QByteArray& name) const { return findHeader(headers, name); }

QString MailPart::filename() const {
    return decodeEncodedWords(paramOf(header("Content-Disposition"), "filename"));
}

QByteArray ParsedMail::header(const QByteArray& name) const { return findHeader(headers, name); }

int ParsedMail::headerCount(const QByteArray& name) const {
    int n = 0;
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) ++n;
    return n;
}

QString ParsedMail::decodedHeader(const QByteArray& name) const { return decodeEncodedWords(header(name)); }

ParsedMail parseMail(const QByteArray& raw) {
    ParsedMail mail;
    QByteArray head, body;
    splitHeadersBody(raw, head, body);
    mail.headers = parseHeaders(head);
    const QByteArray type = mail.header("Content-Type");
    const QByteArray boundary = paramOf(type, "boundary");
    if (!type.toLower().startsWith("multipart/") || boundary.isEmpty()) {
        // The single part gets the message's headers as well, so a test can read it like a part of
        // a multipart message.
        MailPart only;
        only.headers = mail.headers;
        only.body = decodeBody(body, mail.header("Content-Transfer-Encoding"));
        mail.parts << only;
        return mail;
    }
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--") break;  // closing delimiter
        // When the delimiter line has no end, indexOf() gives -1 and start becomes 0, which the
        // check below uses to stop.
        start = body.indexOf('\n', start) + 1;
        // The CRLF before a delimiter belongs to the delimiter, not to the part, so it is left out
        // of the content; `next + 2` steps over it and puts `at` on the dashes for the next turn.
        // A part with no delimiter after it is not kept.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0 || start <= 0) break;
        QByteArray partHead, partBody;
        splitHeadersBody(body.mid(start, next - start), partHead, partBody);
        MailPart part;
        part.headers = parseHeaders(partHead);
        part.body = decodeBody(partBody, part.header("Content-Transfer-Encoding"));
        mail.parts << part;
        at = next + 2;
    }
    return mail;
}

}  // namespace testsupport
