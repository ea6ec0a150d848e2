// Connections through a Firebird server: a private server process on a free loopback
// port, with its own configuration, lock folder and copy of the security database, so
// that passwords are really checked (the embedded engine does not check them).

#include "platform/firebird.h"
#include "fb_error_of.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/prctl.h>

// Attaches over TCP and checks how failures are classified, then sends accented text, a long text
// blob and a decimal to a server and back. The first test needs no server; the second starts a
// PrivateServer and is skipped when start() returns a reason. start() has to come first, because
// it picks the port that location() puts into the connection string and creates the user that the
// logins use. The database file lies in the server's temporary folder, so it goes away together
// with the server object.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Qt can be built inside a namespace of its own. These macros put PrintTo beside QString there,
// where googletest finds it by argument-dependent lookup.
QT_END_NAMESPACE

namespace {

// Where the firebird3.0-server package installs its files on x86-64. start() looks for the server,
// isql and the security database before it does anything else.
const QString kServerBinary = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kSystemRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kSystemSecurityDb = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");
// In capitals because Firebird folds unquoted names to upper case, and current_user is compared
// with this value.
const QString kUser = QStringLiteral("PROBADOR");
const QString kPassword = QStringLiteral("Clave.9");

// Listening on port 0 lets the system choose a free port. The probe closes on return, which leaves
// the port for the server to bind; 0 means that none was found.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

TEST(FirebirdNetwork, UnresolvableHostAndClosedPortAreClassified)
{
    fb::Database db;
    // The top-level domain .invalid is reserved and does not resolve, so name lookup has to fail
    // whatever the network.
    fb::Error e = errorOf([&] { db.attach(QStringLiteral("nohost.invalid:/datos/x.fdb"), kUser, kPassword); });
    EXPECT_EQ(e.kind(), fb::ErrorKind::HostNotFound) << e.text().toStdString();
    EXPECT_EQ(e.detail(), "nohost.invalid");
    EXPECT_FALSE(e.userMessage().isEmpty());

    // The port was free a moment ago and its probe is closed, so nobody listens there and the
    // connection is refused.
    const int port = freeLoopbackPort();
    ASSERT_GT(port, 0);
    e = errorOf([&] { db.attach(QStringLiteral("127.0.0.1/%1:/datos/x.fdb").arg(port), kUser, kPassword); });
    EXPECT_EQ(e.kind(), fb::ErrorKind::ServerUnreachable) << e.text().toStdString();
    // The detail names the host alone, without port or path.
    EXPECT_EQ(e.detail(), "127.0.0.1");
    EXPECT_FALSE(db.isAttached());
}

// A server of our own, stopped when the object goes.
class PrivateServer {
public:
    // Empty on success, otherwise why the server could not be started.
    QString start()
    {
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
        // QFile::copy also copies the permissions of the source. The copy must be writable for its
        // owner, since the new user is stored in it.
        QFile::setPermissions(security, QFile::ReadOwner | QFile::WriteOwner);
        QFile conf(dir_.filePath(QStringLiteral("firebird.conf")));
        if (!conf.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write firebird.conf");
        conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                                  "AuthServer = Srp\nWireCrypt = Enabled\n")
                       .arg(port_)
                       .arg(security)
                       .toUtf8());
        // Closing flushes the file before isql and the server, which are separate processes, read
        // it.
        conf.close();
        QDir(dir_.path()).mkdir(QStringLiteral("lock"));
        // Character sets come from the installed engine; the engine refuses a linked copy.
        QDir(dir_.path()).mkdir(QStringLiteral("intl"));
        const QDir intl(kSystemRoot + QStringLiteral("/intl"));
        for (const QString& name : intl.entryList(QDir::Files))
            QFile::copy(intl.filePath(name), dir_.filePath(QStringLiteral("intl/") + name));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // FIREBIRD makes this folder the root for isql and the server alike. Both then read the
        // same firebird.conf and so use the same security database.
        env.insert(QStringLiteral("FIREBIRD"), dir_.path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), dir_.filePath(QStringLiteral("lock")));

        // The user is created in the private security database, through the embedded engine.
        QProcess isql;
        isql.setProcessEnvironment(env);
        // The path has no host, so isql opens the file through the embedded engine, and SYSDBA
        // needs no password there.
        isql.start(kIsql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security});
        isql.write(QStringLiteral("create user %1 password '%2';\ncommit;\nexit;\n").arg(kUser, kPassword).toUtf8());
        // Ends the input, so isql cannot sit waiting for more statements until the time limit.
        isql.closeWriteChannel();
        if (!isql.waitForFinished(30000) || isql.exitCode() != 0)
            return QStringLiteral("isql could not create the user: ") + QString::fromLocal8Bit(isql.readAll());

        server_.setProcessEnvironment(env);
        // Error output joins standard output, so that readAll() below returns both.
        server_.setProcessChannelMode(QProcess::MergedChannels);
        // The server goes with the test process even if the test dies.
        server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        server_.start(kServerBinary, {});
        if (!server_.waitForStarted(10000))
            return QStringLiteral("the server did not start: ") + server_.errorString();
        // A started process is not yet a listening one, so connections are tried until one is
        // accepted or 15 seconds have passed.
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port_));
            if (probe.waitForConnected(200))
                return {};
            if (server_.state() == QProcess::NotRunning)
                return QStringLiteral("the server stopped: ") + QString::fromLocal8Bit(server_.readAll());
            QThread::msleep(50);
        }
        return QStringLiteral("the server does not listen on port %1").arg(port_);
    }
    ~PrivateServer()
    {
        // Asks the server to end first, so that it can close its files, and kills it only after 5
        // seconds. Waiting again after the kill ensures that the process is gone before its folder
        // is removed.
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
    }
    // The host/port:path form of a Firebird connection string. It is of use after start() has
    // chosen the port; before that the port is 0.
    QString location(const QString& path) const { return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(path); }
    QString folder() const { return dir_.path(); }

private:
    // Declared before server_, so the folder is destroyed after the process object that works in
    // it.
    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
};

TEST(FirebirdServer, ChecksPasswordsAndCarriesLatin1Text)
{
    PrivateServer server;
    const QString why = server.start();
    // A machine without the server package skips the test instead of failing it.
    if (!why.isEmpty())
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();

    // The database file is created locally, then reached through the server.
    const QString path = server.folder() + QStringLiteral("/remota.fdb");
    {
        // A path without a host goes to the embedded engine. The block destroys this connection
        // before the server opens the same file.
        fb::Database local;
        local.create({path, kUser, kPassword, {}});
        local.execRaw(QStringLiteral("create table R (ID integer not null primary key, NOMBRE varchar(20), "
                                     "NOTA blob sub_type text, IMPORTE numeric(15,2))"));
    }

    fb::Database db;
    fb::Error e = errorOf([&] { db.attach(server.location(path), kUser, QStringLiteral("mala")); });
    EXPECT_EQ(e.kind(), fb::ErrorKind::LoginRefused) << e.text().toStdString();
    EXPECT_EQ(e.userMessage(), QStringLiteral("Usuario o contraseña incorrectos."));
    EXPECT_FALSE(db.isAttached());

    // The login is right this time, so the error is about the file, and its detail is the path
    // without host and port.
    e = errorOf([&] { db.attach(server.location(QStringLiteral("/no/existe.fdb")), kUser, kPassword); });
    EXPECT_EQ(e.kind(), fb::ErrorKind::FileNotFound) << e.text().toStdString();
    EXPECT_EQ(e.detail(), "/no/existe.fdb");

    // The name is given in lower case on purpose: the server folds it, and current_user below
    // comes back in capitals.
    db.attach(server.location(path), kUser.toLower(), kPassword);
    ASSERT_TRUE(db.isAttached());
    EXPECT_EQ(db.scalar(QStringLiteral("select current_user from rdb$database")).toString(), kUser);
    // Shows that the statements really travel over TCP and not through the embedded engine.
    EXPECT_EQ(db.scalar(QStringLiteral("select mon$remote_protocol from mon$attachments "
                                       "where mon$attachment_id = current_connection"))
                  .toString()
                  .trimmed(),
              "TCPv4");
    const QString text = QStringLiteral("COMPAÑÍA ñÑáü¿¡");
    // The text has 15 characters and fits varchar(20). Repeated 3000 times it makes 45,000, more
    // than a Firebird varchar can hold, so the blob path is really used.
    db.exec(QStringLiteral("insert into R values (:ID, :NOMBRE, :NOTA, :IMPORTE)"),
            {1, text, fb::Value::textBlob(text.repeated(3000)), *Decimal::parse("-1234.565")});
    fb::Statement s(db, QStringLiteral("select NOMBRE, NOTA, IMPORTE from R where NOMBRE = ?"));
    s.bind(0, text);
    s.execute();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toString(), text);
    EXPECT_EQ(s.value(1).toString(), text.repeated(3000));
    // The column keeps two decimals, and the half is rounded away from zero: -1234.565 becomes
    // -1234.57, where rounding half to even would give -1234.56.
    EXPECT_EQ(s.value(2).toDecimal().toString(), "-1234.57");
    // Latin-1 has no euro sign. The insert must fail rather than store some other character in its
    // place.
    EXPECT_THROW(db.exec(QStringLiteral("insert into R (ID, NOMBRE) values (2, ?)"), {QStringLiteral("5 €")}),
                 fb::Error);
    db.detach();
}

} // namespace
