// Mail layer against the local SMTP server: what arrives (envelope, headers, body,
// attachments), header injection, failures and their status lines.

#include "platform/mail/mail.h"
#include "support/smtpserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// GoogleTest looks up PrintTo through the argument's own namespace. QString lives in the global
// one, so these overloads must stay outside the unnamed namespace below; moved into it, they would
// no longer be found and failures would print strings in a far less readable form.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Elements are joined with a bar, so {"a", "b"} prints as [a|b]. An empty list and a list holding
// one empty string both print as [], which is worth knowing when a comparison of lists fails.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

using testsupport::SmtpServer;
using testsupport::parseMail;

namespace {

// The user and password stay unset, so a test that needs AUTH fills them in itself. Tests change
// single fields of the returned copy to build their special cases.
mail::Account accountFor(const SmtpServer& server) {
    mail::Account a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = server.port();
    a.fromAddress = QStringLiteral("compras@velmora.test");
    a.fromName = QStringLiteral("Compras Velmora");
    return a;
}

// Bounds every send that uses it: a stalled exchange comes back as a failed result after about
// five seconds instead of hanging the test run.
mail::Options quick() {
    mail::Options o;
    o.connectTimeoutMs = 3000;
    o.totalTimeoutMs = 5000;
    return o;
}

// Returns the bytes it was given, so a caller can create the file and keep the expected content in
// one expression. A write error is recorded with ADD_FAILURE because the ASSERT macros need a
// function returning void; the test therefore goes on after it. The file is closed on return,
// before a send reads it.
QByteArray writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) ADD_FAILURE() << "cannot write " << path.toStdString();
    return data;
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. bounded(256)
// yields 0 to 255, so NUL, CR, LF and bytes above 127 can all turn up in the data.
QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char(gen.bounded(256));
    return b;
}

}  // namespace

// One send with everything in use: login, several To and CC recipients, accents, and attachments
// of which one is missing. The envelope the server saw is checked apart from the headers, because
// SMTP delivers by the envelope and the headers are only text.
TEST(Mail, DeliversRecipientsSubjectBodyAndAttachments) {
    SmtpServer::Options so;
    so.user = QStringLiteral("compras");
    so.password = QStringLiteral("clave ñ");
    so.requireAuth = true;
    SmtpServer server(so);
    QTemporaryDir dir;
    // The upper-case extension is deliberate: the part must still be typed application/pdf below.
    // In base64 the 150000 bytes become 200000 characters, so the content has to be wrapped over
    // many lines.
    const QByteArray pdf = writeFile(dir.filePath("Orden 0012.PDF"), randomBytes(150000, 7));
    // The length 7 must be given: the first byte is NUL, and without a length the array would end
    // there and be empty. The bytes also hold CR LF, dot, CR LF, the sequence that ends an SMTP
    // message if it is sent raw.
    const QByteArray bin = writeFile(dir.filePath("datos.bin"), QByteArray("\0\r\n.\r\n\xff", 7));
    const QString missing = dir.filePath("no-existe.pdf");

    mail::Account account = accountFor(server);
    account.user = so.user;
    account.password = so.password;
    // Accent and quotation marks together: the name needs both encoding and quoting, and the
    // quotes have to come back as part of the name when From is decoded.
    account.fromName = QStringLiteral("Compras Año \"Central\"");
    mail::Message m;
    m.to = {QStringLiteral("ana@cliente.test"), QStringLiteral("luis@cliente.test")};
    m.cc = {QStringLiteral("cartera@cliente.test"), QStringLiteral("gerencia@cliente.test")};
    m.subject = QStringLiteral("Cotización del año 2024: revisión de la señal de precios, órdenes y facturas pendientes");
    // A line that is only a dot, lines starting with dots and "From ", a line far longer
    // than SMTP's, accents, and every kind of line end.
    const QString longLine = QString(QStringLiteral("ñandú ")).repeated(120);
    m.body = QStringLiteral("Señores:\n.\n..dos puntos\r\nFrom here\r") + longLine + QStringLiteral("\n\nFin.");
    // Four entries but two usable files. The empty string is dropped without a trace, while the
    // path that does not exist is reported in skippedAttachments; neither one makes the send fail.
    m.attachments = {dir.filePath("Orden 0012.PDF"), QString(), missing, dir.filePath("datos.bin")};

    QStringList status;
    const mail::Result r = mail::send(account, m, [&](const QString& s) { status << s; }, quick());

    ASSERT_TRUE(r.ok) << r.error.toStdString() << "\n" << status.join('\n').toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.skippedAttachments, QStringList{missing});
    ASSERT_TRUE(server.waitForMessages(1));
    const testsupport::ReceivedMail got = server.messages().at(0);
    EXPECT_EQ(got.authUser, so.user);
    EXPECT_EQ(got.mailFrom, account.fromAddress);
    // To comes first and CC after it, each in the order given, so a change in the order of the
    // RCPT commands fails here.
    EXPECT_EQ(got.rcptTo, m.to + m.cc);

    const testsupport::ParsedMail p = parseMail(got.data);
    const QString to = QString::fromUtf8(p.header("To"));
    const QString cc = QString::fromUtf8(p.header("Cc"));
    for (const QString& a : m.to) EXPECT_TRUE(to.contains(a)) << to.toStdString();
    for (const QString& a : m.cc) EXPECT_TRUE(cc.contains(a)) << cc.toStdString();
    EXPECT_EQ(p.decodedHeader("Subject"), m.subject);
    EXPECT_EQ(p.decodedHeader("From"), QStringLiteral("Compras Año \"Central\" <compras@velmora.test>"));
    EXPECT_FALSE(p.header("Date").isEmpty());
    EXPECT_FALSE(p.header("Message-ID").isEmpty());
    EXPECT_EQ(p.header("Mime-Version"), "1.0");
    // No physical header line beyond what SMTP allows, even with the long subject.
    for (const QByteArray& line : got.data.split('\n')) EXPECT_LE(line.size(), 998);

    // The text body and the two files that could be read. This is an ASSERT because the lines
    // below index into the list.
    ASSERT_EQ(p.parts.size(), 3);
    EXPECT_TRUE(p.parts[0].header("Content-Type").startsWith("text/plain; charset=UTF-8"));
    QString expectedBody = m.body;
    // The order matters: CR LF is reduced to LF first, then a lone CR becomes LF, and only then is
    // every LF expanded to CR LF. Replacing the lone CR first would turn the CR LF after "puntos"
    // into two line breaks.
    expectedBody.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n').replace(QLatin1String("\n"), QLatin1String("\r\n"));
    EXPECT_EQ(QString::fromUtf8(p.parts[0].body), expectedBody);

    EXPECT_EQ(p.parts[1].filename(), QStringLiteral("Orden 0012.PDF"));
    EXPECT_TRUE(p.parts[1].header("Content-Type").startsWith("application/pdf"));
    // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, so that a mismatch does not dump
    // 150000 bytes into the test output.
    EXPECT_TRUE(p.parts[1].body == pdf) << "pdf attachment differs";
    EXPECT_EQ(p.parts[2].filename(), QStringLiteral("datos.bin"));
    EXPECT_TRUE(p.parts[2].header("Content-Type").startsWith("application/octet-stream"));
    EXPECT_TRUE(p.parts[2].body == bin) << "binary attachment differs";

    ASSERT_FALSE(status.isEmpty());
    // The text is compared only up to the colon, since the port that follows belongs to the
    // running server. Between the first and the last line only presence is checked, not order.
    EXPECT_TRUE(status.first().startsWith("Status: Conectando con 127.0.0.1:")) << status.first().toStdString();
    for (const QString& s : status) EXPECT_TRUE(s.startsWith("Status: ")) << s.toStdString();
    EXPECT_TRUE(status.contains("Status: Autenticando."));
    EXPECT_TRUE(status.contains("Status: Enviando mensaje."));
    EXPECT_TRUE(status.contains("Status: Mensaje enviado."));
    EXPECT_EQ(status.last(), "Status: Desconectado.");
}

// Opportunistic TLS: a server that offers STARTTLS but cannot do it still gets the message
// in plain text; without credentials no AUTH is tried; one address in To and CC is one RCPT.
TEST(Mail, StartTlsTriedAndPlainWithoutAuth) {
    // Each pass gets a server of its own, so messages().at(0) and commands() hold nothing from the
    // other pass.
    for (bool offer : {false, true}) {
        SCOPED_TRACE(offer ? "STARTTLS offered" : "STARTTLS not offered");
        SmtpServer::Options so;
        so.advertiseStartTls = offer;
        SmtpServer server(so);
        mail::Message m;
        m.to = {QStringLiteral("ana@cliente.test")};
        // Differs from the To address only in case. The two count as one recipient, and the
        // spelling that came first, the one in To, is the one sent.
        m.cc = {QStringLiteral("ANA@cliente.test")};
        m.subject = QStringLiteral("Plain");
        m.body = QStringLiteral("x");
        const mail::Result r = mail::send(accountFor(server), m, {}, quick());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_TRUE(server.waitForMessages(1));
        const auto got = server.messages().at(0);
        // Holds in both directions: STARTTLS is asked for when the server offers it and is not
        // sent when it does not.
        EXPECT_EQ(got.startTlsAsked, offer);
        EXPECT_TRUE(got.authUser.isEmpty());
        EXPECT_EQ(got.rcptTo, QStringList{"ana@cliente.test"});
        for (const QString& c : server.commands()) EXPECT_FALSE(c.startsWith("AUTH")) << c.toStdString();
        EXPECT_EQ(parseMail(got.data).header("Subject"), "Plain");
    }
}

// A status callback that throws on every line disturbs neither a delivery nor a refusal:
// each line reached it once and the result comes back as usual.
TEST(Mail, ThrowingStatusCallbackIsContained) {
    SmtpServer server;
    mail::Message m;
    m.to = {QStringLiteral("ana@cliente.test")};
    m.subject = QStringLiteral("Aviso");
    m.body = QStringLiteral("x");
    QStringList seen;
    // The line is stored before the throw, so the list shows which calls were made even though
    // none of them returned normally.
    const mail::StatusSink throwing = [&](const QString& s) {
        seen << s;
        throw std::runtime_error("callback failed");
    };
    // Declared outside the macro so that the result assigned inside EXPECT_NO_THROW can still be
    // read afterwards.
    mail::Result r;
    EXPECT_NO_THROW(r = mail::send(accountFor(server), m, throwing, quick()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_TRUE(server.waitForMessages(1));
    EXPECT_EQ(parseMail(server.messages().at(0).data).header("Subject"), "Aviso");
    EXPECT_TRUE(seen.contains("Status: Mensaje enviado.")) << seen.join('|').toStdString();
    EXPECT_EQ(seen.last(), "Status: Desconectado.");

    // Emptied so that the final comparison sees the second send alone. With To cleared and CC
    // never set there is no recipient, and the only line expected is the error: no "Conectando"
    // line comes before it.
    seen.clear();
    m.to.clear();
    EXPECT_NO_THROW(r = mail::send(accountFor(server), m, throwing, quick()));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "No hay destinatarios.");
    EXPECT_EQ(seen, QStringList{"ERROR: No hay destinatarios."});
}

// Text meant to add a header (a blind copy) stays inside its own header, wherever it comes
// from: subject, sender name or an attachment's file name.
TEST(Mail, HeaderValuesCannotAddHeaders) {
    SmtpServer server;
    QTemporaryDir dir;
    // CR and LF are legal in file names on POSIX systems, so such a file can really exist on disk
    // and be attached.
    const QString evilFile = dir.filePath("doc.pdf\r\nBcc: x@y\r\n");
    writeFile(evilFile, "PDF");
    mail::Account account = accountFor(server);
    account.fromName = QStringLiteral("Ana\r\nBcc: x@y");
    mail::Message m;
    m.to = {QStringLiteral("ana@cliente.test")};
    m.subject = QStringLiteral("Hola\r\nBcc: x@y");
    m.body = QStringLiteral("cuerpo");
    m.attachments = {evilFile};
    const mail::Result r = mail::send(account, m, {}, quick());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_TRUE(server.waitForMessages(1));
    const auto got = server.messages().at(0);
    // The headers alone would not prove it: a blind copy takes effect through an extra RCPT, so
    // the envelope must still hold the single address.
    EXPECT_EQ(got.rcptTo, QStringList{"ana@cliente.test"});
    const auto p = parseMail(got.data);
    EXPECT_EQ(p.headerCount("Bcc"), 0);
    EXPECT_EQ(p.headerCount("Subject"), 1);
    // CR and LF are each replaced by one blank, which is why two blanks stand between "Hola" and
    // "Bcc:". The text is kept, but it can no longer start a line.
    EXPECT_EQ(p.decodedHeader("Subject"), QStringLiteral("Hola  Bcc: x@y"));
    EXPECT_TRUE(p.decodedHeader("From").startsWith(QStringLiteral("\"Ana  Bcc: x@y\"")));
    ASSERT_EQ(p.parts.size(), 2);
    // The file name travels in the headers of the attachment's own part, so these are searched
    // separately from the message's. Lower-casing catches any spelling of the header name.
    for (const auto& h : p.parts[1].headers) EXPECT_NE(h.first.toLower(), "bcc");
    // The CR LF at the end of the name also turns into two blanks, and they are not trimmed.
    EXPECT_EQ(p.parts[1].filename(), QStringLiteral("doc.pdf  Bcc: x@y  "));
    EXPECT_EQ(p.parts[1].body, "PDF");
}

// Long plain-ASCII subjects and display names are folded: no header line passes what SMTP
// allows, and the values arrive whole.
TEST(Mail, LongHeaderValuesAreFoldedAndArriveWhole) {
    SmtpServer server;
    QString words;
    // The loop overshoots and the cut brings the text to exactly 10000 characters. Numbers 0 to 99
    // take 990 characters and 100 to 918 another 9009, making 9999; of the next word only its "p"
    // remains. The subject thus ends in a letter, not a blank.
    for (int i = 0; words.size() < 10000; ++i) words += QStringLiteral("palabra%1 ").arg(i);
    words.truncate(10000);
    // Three shapes that strain folding differently: ordinary words with a blank to break at, a
    // single run with none, and pairs of blanks that must not shrink to one when a line is broken
    // there. The last subject also ends in a blank, which has to survive.
    const struct {
        const char* name;
        QString subject;
    } cases[] = {
        {"words", words},
        {"one run", QString(10000, u'x')},
        {"double blanks", QStringLiteral("a  b ").repeated(2000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mail::Account account = accountFor(server);
        // Ten times 24 characters, less the final blank that trimmed() removes: 239 characters,
        // enough to make From long as well.
        account.fromName = QStringLiteral("Departamento de compras ").repeated(10).trimmed();
        mail::Message m;
        m.to = {QStringLiteral("ana@cliente.test")};
        m.subject = c.subject;
        m.body = QStringLiteral("cuerpo");
        // The server is shared by the cases, so the messages already received are counted first.
        // The new one is then at index "before": the first case waits for 1 message and reads
        // index 0, the second waits for 2 and reads index 1.
        const int before = int(server.messages().size());
        const mail::Result r = mail::send(account, m, {}, quick());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_TRUE(server.waitForMessages(before + 1));
        const testsupport::ReceivedMail got = server.messages().at(before);
        const QByteArray head = got.data.left(got.data.indexOf("\r\n\r\n"));
        for (const QByteArray& line : head.split('\n')) EXPECT_LE(line.size(), 998);
        const auto p = parseMail(got.data);
        EXPECT_EQ(p.headerCount("Subject"), 1);
        EXPECT_EQ(p.decodedHeader("Subject"), m.subject);
        EXPECT_EQ(p.decodedHeader("From"), account.fromName + QStringLiteral(" <") + account.fromAddress + u'>');
    }
}

// Addresses are checked, not repaired: one that could smuggle an SMTP command or a header
// fails the send before any connection is made.
TEST(Mail, InvalidAddressesFailBeforeConnecting) {
    // Runs only so that its connection count can be read at the end; a correct run never reaches
    // it.
    SmtpServer server;
    struct Case {
        const char* what;
        QStringList to, cc;
        QString from;
    };
    const QString ok = QStringLiteral("ana@cliente.test");
    const QString from = QStringLiteral("compras@velmora.test");
    // Each row spoils one thing and keeps the rest valid, so the refusal can only come from that
    // field. A recipient made of blanks alone must fail just like an empty list.
    const Case cases[] = {
        {"no recipient", {}, {}, from},
        {"only blank recipients", {QStringLiteral("  ")}, {}, from},
        {"command in To", {QStringLiteral("a@x.test>\r\nRCPT TO:<e@y.test")}, {}, from},
        {"CRLF in CC", {ok}, {QStringLiteral("c@x.test\r\nBcc: e@y.test")}, from},
        {"space in address", {QStringLiteral("ana maria@x.test")}, {}, from},
        {"no domain", {QStringLiteral("ana@")}, {}, from},
        {"bad sender", {ok}, {}, QStringLiteral("compras@velmora.test>\r\nDATA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mail::Account account = accountFor(server);
        account.fromAddress = c.from;
        mail::Message m;
        m.to = c.to;
        m.cc = c.cc;
        QStringList status;
        const mail::Result r = mail::send(account, m, [&](const QString& s) { status << s; }, quick());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        // Exactly one line, the error itself: a "Conectando" line here would mean the check came
        // too late.
        ASSERT_EQ(status.size(), 1);
        EXPECT_EQ(status[0], "ERROR: " + r.error);
        // Some of the bad addresses contain line breaks. The error text must not carry them over,
        // or one status line would become several.
        EXPECT_FALSE(r.error.contains('\n'));
    }
    // Checked once after the loop, so it covers every case together.
    EXPECT_EQ(server.connections(), 0);
}

// Failures: the send reports failure in Spanish, naming the server and port (and quoting
// the server's reply when the server refused), never libcurl's English text; the last
// status line is "ERROR: " + that text, nothing is delivered.
TEST(Mail, FailuresReportErrorLines) {
    SmtpServer::Options so;
    so.user = QStringLiteral("compras");
    so.password = QStringLiteral("buena");
    so.requireAuth = true;
    so.rejectRecipients = {QStringLiteral("nadie@cliente.test")};
    SmtpServer server(so);
    struct Case {
        const char* what;
        QString host;
        int port;
        QString password;
        QString to;
        const char* expected;  // part of the error text
    };
    // Taken before the table is built, for the row that needs a port where nobody listens.
    const int closed = SmtpServer::closedPort();
    // The rows fail at successive stages: name lookup, connection, login and recipient, plus a
    // host that is no plain name. Names under .invalid are reserved and never resolve. 535 and 550
    // are the server's own SMTP reply codes, so finding them shows that its reply was quoted. The
    // closed-port text stops before the number because that varies.
    const Case cases[] = {
        {"unknown host", QStringLiteral("nohost.invalid"), 25, {}, QStringLiteral("a@x.test"),
         "No se encontró el servidor de correo nohost.invalid."},
        {"closed port", QStringLiteral("127.0.0.1"), closed, {}, QStringLiteral("a@x.test"),
         "No se pudo conectar con el servidor de correo 127.0.0.1 (puerto "},
        {"wrong password", QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("mala"), QStringLiteral("a@x.test"),
         "no aceptó el usuario o la clave de la cuenta: 535"},
        {"recipient refused", QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("buena"),
         QStringLiteral("nadie@cliente.test"), "rechazó el envío: 550"},
        {"host with a path", QStringLiteral("127.0.0.1/x"), server.port(), {}, QStringLiteral("a@x.test"), "no válido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mail::Account account = accountFor(server);
        account.host = c.host;
        account.port = c.port;
        account.user = QStringLiteral("compras");
        account.password = c.password;
        mail::Message m;
        m.to = {c.to};
        m.subject = QStringLiteral("x");
        QStringList status;
        const mail::Result r = mail::send(account, m, [&](const QString& s) { status << s; }, quick());
        EXPECT_FALSE(r.ok);
        // The expected texts contain accents, so they are read as UTF-8; each is only a fragment,
        // compared without regard to case.
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.expected), Qt::CaseInsensitive)) << r.error.toStdString();
        for (const char* english : {"Failed", "Could not", "Couldn't", "resolve", "Login denied"})
            EXPECT_FALSE(r.error.contains(QLatin1String(english))) << r.error.toStdString();
        ASSERT_FALSE(status.isEmpty());
        // Unlike the address checks, these failures may come after progress lines, so only the
        // last line is fixed.
        EXPECT_EQ(status.last(), "ERROR: " + r.error);
        EXPECT_FALSE(status.contains("Status: Mensaje enviado."));
    }
    EXPECT_TRUE(server.messages().isEmpty());
}

// Port 465 is SMTPS: TLS from the first byte, so a plain-text server on that port makes
// the send fail in the TLS handshake instead of talking in clear.
TEST(Mail, Port465SpeaksTlsFromTheStart) {
    SmtpServer::Options so;
    so.port = 465;
    so.idleTimeoutMs = 1000;
    // Held by pointer because construction may throw and has to happen inside the try block, while
    // the server is still needed after it.
    std::unique_ptr<SmtpServer> server;
    try {
        server = std::make_unique<SmtpServer>(so);
    } catch (const std::exception&) {
        // Binding a port below 1024 commonly needs privileges, and another program may hold it
        // already. Either way the test is skipped, not failed.
        GTEST_SKIP() << "127.0.0.1:465 is not available";
    }
    mail::Message m;
    m.to = {QStringLiteral("a@x.test")};
    const mail::Result r = mail::send(accountFor(*server), m, {}, quick());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("No se pudo establecer una conexión segura (SSL/TLS)")))
        << r.error.toStdString();
    // No MAIL command arrived, so the send did not fall back to plain text after the handshake
    // failed.
    for (const QString& c : server->commands()) EXPECT_FALSE(c.startsWith("MAIL")) << c.toStdString();
    EXPECT_TRUE(server->messages().isEmpty());
}

// A server that accepts the connection and never answers ends the send within the
// configured total time-out.
TEST(Mail, SilentServerTimesOut) {
    // A bare listening socket replaces SmtpServer here, because the test needs a peer that sends
    // no greeting at all.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    // Zeroed, so sin_port is 0 and bind lets the kernel choose a free port. getsockname then
    // writes the chosen one into addr, in network byte order, hence the ntohs calls below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);  // the kernel completes connections; nobody answers
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

    mail::Account account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = ntohs(addr.sin_port);
    account.fromAddress = QStringLiteral("compras@velmora.test");
    mail::Message m;
    m.to = {QStringLiteral("a@x.test")};
    mail::Options o;
    // Connecting succeeds at once, so this limit is not the one that fires; the 800 ms total is
    // what ends the send.
    o.connectTimeoutMs = 500;
    o.totalTimeoutMs = 800;
    QElapsedTimer t;
    t.start();
    const mail::Result r = mail::send(account, m, {}, o);
    EXPECT_FALSE(r.ok);
    // Well above the 800 ms limit to allow for a busy machine, yet still low enough to catch a
    // time-out that was ignored.
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(r.error, QStringLiteral("El servidor de correo 127.0.0.1 (puerto %1) no respondió a tiempo.")
                           .arg(ntohs(addr.sin_port)))
        << r.error.toStdString();
    ::close(fd);
}

TEST(Mail, SplitAddresses) {
    // Semicolon, comma and blank all separate addresses, and a trailing separator adds no empty
    // entry. Display names are dropped and only the part in angle brackets is kept; the comma
    // inside the quoted "Luis, G." does not split it.
    const struct {
        QString text;
        QStringList expected;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("ana@x.test"), {"ana@x.test"}},
        {QStringLiteral(" ana@x.test; luis@y.test ,cartera@z.test;"), {"ana@x.test", "luis@y.test", "cartera@z.test"}},
        {QStringLiteral("Ana Pérez <ana@x.test>, \"Luis, G.\" <luis@y.test>"), {"ana@x.test", "luis@y.test"}},
        {QStringLiteral("ana@x.test luis@y.test"), {"ana@x.test", "luis@y.test"}},
    };
    for (const auto& c : cases) EXPECT_EQ(mail::splitAddresses(c.text), c.expected) << c.text.toStdString();
}
