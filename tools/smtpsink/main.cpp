// velmora-smtpsink --puerto N [--puerto M ...] [--puerto-opcional P ...] --carpeta DIR
//
// Accepts mail on 127.0.0.1 at each port given, as an SMTP server would (any sender, any
// recipient, no password asked), and delivers nothing: each message is kept in DIR as
// <yyyyMMdd-HHmmss>-<n>.eml, the message as sent, and named on the standard output.
// A --puerto the sink cannot listen on ends it with an error; a --puerto-opcional it cannot
// listen on (port 25 without root or the capability to bind ports below 1024) is reported
// and left out, and the sink goes on with the others. Ends on SIGINT or SIGTERM. The demo
// starts it so that a document mailed from the demo company can be read back.

#include "smtpserver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void stop(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr, "uso: velmora-smtpsink --puerto N [--puerto M ...] [--puerto-opcional P ...] --carpeta CARPETA\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    struct Puerto {
        int numero;
        bool opcional;
    };
    std::vector<Puerto> ports;
    QString folder;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == QLatin1String("--puerto") || option == QLatin1String("--puerto-opcional")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            if (!ok || port <= 0 || port > 65535) return usage();
            ports.push_back({port, option == QLatin1String("--puerto-opcional")});
        } else if (option == QLatin1String("--carpeta")) {
            folder = value;
        } else {
            return usage();
        }
    }
    if (ports.empty() || folder.isEmpty() || argc % 2 == 0) return usage();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "No se pudo crear la carpeta %s\n", qPrintable(folder));
        return 1;
    }
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);

    struct Escucha {
        std::unique_ptr<testsupport::SmtpServer> server;
        int kept = 0;
    };
    std::vector<Escucha> servers;
    for (const Puerto& p : ports) {
        testsupport::SmtpServer::Options options;
        options.port = p.numero;
        options.idleTimeoutMs = 60000;
        try {
            servers.push_back({std::make_unique<testsupport::SmtpServer>(options)});
        } catch (const std::exception&) {
            if (!p.opcional) {
                std::fprintf(stderr, "No se pudo escuchar en 127.0.0.1:%d (¿otro programa usa el puerto?)\n", p.numero);
                return 1;
            }
            std::fprintf(stderr,
                         "No se pudo escuchar en 127.0.0.1:%d: un puerto menor que 1024 pide ser root o la capacidad "
                         "CAP_NET_BIND_SERVICE (o el puerto está en uso). Lo enviado a ese puerto no llegará aquí "
                         "(README, \"Correo electrónico\").\n",
                         p.numero);
            continue;
        }
        std::printf("Servidor de correo de prueba en 127.0.0.1:%d; mensajes en %s\n", p.numero, qPrintable(folder));
    }
    std::fflush(stdout);
    if (servers.empty()) return 1;

    int saved = 0;
    while (!g_stop) {
        bool idle = true;
        for (Escucha& e : servers) {
            if (!e.server->waitForMessages(e.kept + 1, idle ? 250 / int(servers.size()) : 0)) continue;
            idle = false;
            const QList<testsupport::ReceivedMail> mails = e.server->messages();
            for (; e.kept < mails.size(); ++e.kept) {
                const testsupport::ReceivedMail& m = mails[e.kept];
                ++saved;
                const QString name = QDir(folder).filePath(
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                    QStringLiteral("-%1.eml").arg(saved));
                QFile f(name);
                if (!f.open(QIODevice::WriteOnly) || f.write(m.data) != m.data.size()) {
                    std::fprintf(stderr, "No se pudo guardar %s\n", qPrintable(name));
                    continue;
                }
                std::printf("Correo de %s para %s: %s\n", qPrintable(m.mailFrom),
                            qPrintable(m.rcptTo.join(QLatin1String(", "))), qPrintable(name));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
