#pragma once
// A small SMTP server for tests, listening on 127.0.0.1 on a free (or a given) port. It runs on its own
// thread, so code under test may send synchronously from the test's thread; every wait is
// bounded. It speaks EHLO/HELO, AUTH PLAIN and LOGIN (when a user is configured), STARTTLS
// (advertised on request, then refused with 454, so clients that only try TLS go on in
// plain text), MAIL FROM, RCPT TO, DATA with dot-unstuffing, RSET, NOOP and QUIT, and keeps
// every message it accepts. Connections are served one after the other.
//
// parseMail() takes a received message apart (headers unfolded, MIME parts decoded from
// base64 or quoted-printable) so tests can compare what arrived with what was sent.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

struct ReceivedMail {
    QString helo;            // EHLO/HELO argument
    QString authUser;        // empty: no AUTH
    QString mailFrom;        // address inside MAIL FROM:<...>
    QStringList rcptTo;      // addresses inside RCPT TO:<...>, in order
    bool startTlsAsked = false;
    QByteArray data;         // DATA, unstuffed, CRLF line ends, without the final dot line
};

class SmtpServer {
public:
    struct Options {
        bool advertiseStartTls = false;
        QString user;               // non-empty: AUTH PLAIN LOGIN advertised, these credentials accepted
        QString password;
        bool requireAuth = false;   // MAIL FROM refused (530) before a successful AUTH
        QStringList rejectRecipients;  // RCPT TO answered 550
        int idleTimeoutMs = 5000;   // a silent client is dropped after this
        int port = 0;               // 0: a free port; else that port (throws when taken)
    };

    SmtpServer();
    explicit SmtpServer(Options options);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    int port() const { return port_; }

    // Blocks until at least n messages were accepted or the time-out passes.
    bool waitForMessages(int n, int timeoutMs = 5000) const;
    QList<ReceivedMail> messages() const;
    // Every command line received (AUTH payloads replaced by "***"), across connections.
    QStringList commands() const;
    int connections() const { return connections_; }

    // A loopback port with nothing listening (bound and released at once).
    static int closedPort();

private:
    void run();
    void serve(int fd);

    Options options_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    QList<ReceivedMail> messages_;
    QStringList commands_;
    std::thread thread_;
};

// A message taken apart.
struct MailPart {
    QList<QPair<QByteArray, QByteArray>> headers;  // names as sent, values unfolded
    QByteArray body;                               // decoded content
    QByteArray header(const QByteArray& name) const;  // first one, case-insensitive
    QString filename() const;                         // from Content-Disposition, encoded words decoded
};

struct ParsedMail {
    QList<QPair<QByteArray, QByteArray>> headers;
    QList<MailPart> parts;  // a multipart message's parts; else one part holding the body
    QByteArray header(const QByteArray& name) const;
    int headerCount(const QByteArray& name) const;
    QString decodedHeader(const QByteArray& name) const;  // encoded words decoded
};

ParsedMail parseMail(const QByteArray& raw);
QByteArray decodeQuotedPrintable(const QByteArray& text);
QString decodeEncodedWords(const QByteArray& text);

}  // namespace testsupport
