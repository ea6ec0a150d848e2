/*
 * Builds a private server installation in a temporary folder and runs it for as long as the object
 * lives. `start` picks a port, copies the security database, writes the configuration and points
 * both child processes at the folder through their environment. isql adds the users directly to
 * the database file before the server process exists; the server follows and is polled until it
 * accepts a connection. `port_` ties the configuration, the polling and `location` together.
 */
#include "support/fbserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace testsupport {

namespace {
const QString kServerBinary = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kSystemRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kSystemSecurityDb = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");
} // namespace

int FirebirdServer::freeLoopbackPort() {
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes on return, so the number is not reserved
    // until the server binds it.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString FirebirdServer::start(const std::vector<std::pair<QString, QString>>& users) {
    if (!QFile::exists(kServerBinary) || !QFile::exists(kIsql) || !QFile::exists(kSystemSecurityDb))
        return QStringLiteral("the firebird3.0-server package is not installed");
    if (!dir_.isValid())
        return QStringLiteral("no temporary folder");
    port_ = freeLoopbackPort();
    if (port_ == 0)
        return QStringLiteral("no free loopback port");
    const QString security = dir_.filePath(QStringLiteral("security3.fdb"));
    if (!QFile::copy(kSystemSecurityDb, security))
        return QStringLiteral("cannot copy the security database");
    // QFile::copy carries the source's permissions over, and isql has to write its users into this
    // copy.
    QFile::setPermissions(security, QFile::ReadOwner | QFile::WriteOwner);
    QFile conf(dir_.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write firebird.conf");
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                              "AuthServer = Srp\nWireCrypt = Enabled\n")
                   .arg(port_)
                   .arg(security)
                   .toUtf8());
    conf.close();
    QDir(dir_.path()).mkdir(QStringLiteral("lock"));
    // Character sets come from the installed engine; the engine refuses a linked copy.
    QDir(dir_.path()).mkdir(QStringLiteral("intl"));
    const QDir intl(kSystemRoot + QStringLiteral("/intl"));
    for (const QString& name : intl.entryList(QDir::Files))
        QFile::copy(intl.filePath(name), dir_.filePath(QStringLiteral("intl/") + name));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The root folder decides which firebird.conf is read, so isql and the server both work with
    // the copied security database.
    env.insert(QStringLiteral("FIREBIRD"), dir_.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir_.filePath(QStringLiteral("lock")));

    // The users are set in the private security database (a copy of the system one, which
    // may hold some of them already), through the embedded engine.
    QString script;
    for (const auto& [user, password] : users) {
        // Quoted: some names (ADMIN) are words of the language.
        QString name = user;
        name.replace(u'"', QStringLiteral("\"\""));
        QString quoted = password;
        quoted.replace(u'\'', QStringLiteral("''"));
        // The two-argument `arg` fills both places in one pass, so a "%2" inside a name stays as
        // it is. The name a"b arrives here as a""b.
        script += QStringLiteral("create or alter user \"%1\" password '%2';\n").arg(name, quoted);
    }
    script += QStringLiteral("commit;\nexit;\n");
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.start(kIsql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security});
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0)
        return QStringLiteral("isql could not create the users: ") + QString::fromLocal8Bit(isql.readAll());

    server_.setProcessEnvironment(env);
    // With the channels merged, the readAll below also returns what the server wrote to stderr.
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // The server goes with the test process even if the test dies.
    server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server_.start(kServerBinary, {});
    if (!server_.waitForStarted(10000))
        return QStringLiteral("the server did not start: ") + server_.errorString();
    const QDeadlineTimer deadline(15000);
    // A started process is not yet a listening one. Each failed probe is followed by a 50 ms pause
    // until the 15 seconds are used up.
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port_));
        if (probe.waitForConnected(200))
            return {};
        // An early exit is reported with the server's output instead of waiting out the deadline.
        if (server_.state() == QProcess::NotRunning)
            return QStringLiteral("the server stopped: ") + QString::fromLocal8Bit(server_.readAll());
        QThread::msleep(50);
    }
    return QStringLiteral("the server does not listen on port %1").arg(port_);
}

FirebirdServer::~FirebirdServer() {
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        // SIGTERM gets five seconds before SIGKILL. The process is waited for here because `dir_`,
        // declared before `server_`, is destroyed after it and takes the server's files along.
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

QString FirebirdServer::location(const QString& path) const {
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(path);
}

} // namespace testsupport
