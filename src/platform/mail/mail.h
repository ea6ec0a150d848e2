#pragma once
// Sending one e-mail message over SMTP (libcurl).
//
// The message goes out as MIME multipart/mixed: a text/plain UTF-8 part (quoted-printable)
// followed by the attachments (base64; application/pdf for .pdf files, application/
// octet-stream otherwise). Header values are sanitized: control characters in the subject,
// display names and file names become spaces, so no text can add a header; non-ASCII text
// is written as RFC 2047 encoded words, and long values are folded so no header line
// passes the 998 characters SMTP allows. Addresses are checked, not repaired: one with
// spaces, control characters or angle brackets fails the send before anything is sent.
//
// Transport: port 465 uses SMTPS (TLS from the start); any other port uses plain SMTP that
// switches to TLS with STARTTLS when the server offers it. Certificates are verified. AUTH
// is used when a user name is given and the server offers a mechanism.
//
// The call blocks until the transfer ends or a time-out expires; the status callback is
// called on the calling thread while it lasts.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace mail {

struct Account {
    QString host;
    int port = 25;
    QString user;      // empty: no AUTH
    QString password;
    QString fromAddress;
    QString fromName;  // optional display name
};

struct Message {
    QStringList to;           // at least one address
    QStringList cc;
    QString subject;
    QString body;             // plain text; line ends are normalised to CRLF
    QStringList attachments;  // file paths; empty entries are ignored
    QDateTime date;           // invalid: now
};

struct Options {
    int connectTimeoutMs = 15000;
    int totalTimeoutMs = 120000;
};

struct Result {
    bool ok = false;
    QString error;                    // in Spanish: what failed, with the server's reply when it refused
    QStringList skippedAttachments;   // paths that named no readable file; left out of the message
};

// Receives whole lines: "Status: ..." while the conversation progresses, "ERROR: ..." on
// failure.
using StatusSink = std::function<void(const QString& line)>;

Result send(const Account& account, const Message& message, const StatusSink& status = {},
            const Options& options = {});

// A typed list of addresses ("a@x.com; b@y.com, Name <c@z.com>") split into addresses.
QStringList splitAddresses(const QString& text);

// True for a plain address local@domain without spaces, control characters, brackets,
// quotes, commas or semicolons.
bool isValidAddress(const QString& address);

// Header value with every control character (CR, LF, TAB, ...) turned into a space.
QString sanitizeHeaderText(const QString& text);

// A header value: ASCII text folded before its blanks onto continuation lines of at most
// 78 characters where it can be; RFC 2047 encoded words ("=?UTF-8?B?...?=", folded) for
// non-ASCII text and for text with a run of characters too long for one header line (998).
// `used`: characters of the first line the header's name takes ("Subject: " is 9).
QByteArray encodeHeaderText(const QString& text, qsizetype used = 0);

// "application/pdf" for .pdf (any case), "application/octet-stream" otherwise.
const char* contentTypeFor(const QString& path);

}  // namespace mail
