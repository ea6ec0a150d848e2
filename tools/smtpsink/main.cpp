// velmora-smtpsink --puerto N --carpeta DIR
//
// Accepts mail on 127.0.0.1:N as an SMTP server would (any sender, any recipient, no
// password asked) and delivers nothing: each message is kept in DIR as
// <yyyyMMdd-HHmmss>-<n>.eml, the message as sent, and named on the standard output.
// Ends on SIGINT or SIGTERM. The demo starts it so that a document mailed from the demo
// company can be read back.

#include "smtpserver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void stop(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr, "uso: velmora-smtpsink --puerto N --carpeta CARPETA\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    QString folder;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == QLatin1String("--puerto")) {
            bool ok = false;
            port = value.toInt(&ok);
            if (!ok || port <= 0 || port > 65535) return usage();
        } else if (option == QLatin1String("--carpeta")) {
            folder = value;
        } else {
            return usage();
        }
    }
    if (port == 0 || folder.isEmpty() || argc % 2 == 0) return usage();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "No se pudo crear la carpeta %s\n", qPrintable(folder));
        return 1;
    }
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);

    testsupport::SmtpServer::Options options;
    options.port = port;
    options.idleTimeoutMs = 60000;
    std::unique_ptr<testsupport::SmtpServer> server;
    try {
        server = std::make_unique<testsupport::SmtpServer>(options);
    } catch (const std::exception&) {
        std::fprintf(stderr, "No se pudo escuchar en 127.0.0.1:%d (¿otro programa usa el puerto?)\n", port);
        return 1;
    }
    std::printf("Servidor de correo de prueba en 127.0.0.1:%d; mensajes en %s\n", port, qPrintable(folder));
    std::fflush(stdout);

    int kept = 0;
    while (!g_stop) {
        if (!server->waitForMessages(kept + 1, 250)) continue;
        const QList<testsupport::ReceivedMail> mails = server->messages();
        for (; kept < mails.size(); ++kept) {
            const testsupport::ReceivedMail& m = mails[kept];
            const QString name = QDir(folder).filePath(
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                QStringLiteral("-%1.eml").arg(kept + 1));
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly) || f.write(m.data) != m.data.size()) {
                std::fprintf(stderr, "No se pudo guardar %s\n", qPrintable(name));
                continue;
            }
            std::printf("Correo de %s para %s: %s\n", qPrintable(m.mailFrom), qPrintable(m.rcptTo.join(QLatin1String(", "))),
                        qPrintable(name));
            std::fflush(stdout);
        }
    }
    return 0;
}
