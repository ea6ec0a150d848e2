// Connections through a Firebird server: a private server process on a free loopback
// port (testsupport::FirebirdServer), so that passwords are really checked (the embedded
// engine does not check them).

#include "platform/fb/firebird.h"
#include "fb_error_of.h"
#include "support/fbserver.h"

#include <gtest/gtest.h>

// Connects over TCP, first where no server answers and then to a real one that checks logins and
// carries text, blobs and decimals. Calls meant to fail mostly go through errorOf, which hands
// back the thrown fb::Error so that its kind, detail and message can be compared. One fb::Database
// is tried again after each refused attach, so a failure must leave it detached and usable. The
// second test skips itself when its server does not start.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Upper case, because the server folds an unquoted user name that way and current_user gives it
// back so.
const QString kUser = QStringLiteral("PROBADOR");
const QString kPassword = QStringLiteral("Clave.9");

TEST(FirebirdNetwork, UnresolvableHostAndClosedPortAreClassified)
{
    fb::Database db;
    // The .invalid domain is reserved and never resolves, so this fails before any connection is
    // tried.
    fb::Error e = errorOf([&] { db.attach(QStringLiteral("nohost.invalid:/datos/x.fdb"), kUser, kPassword); });
    EXPECT_EQ(e.kind(), fb::ErrorKind::HostNotFound) << e.text().toStdString();
    EXPECT_EQ(e.detail(), "nohost.invalid");
    EXPECT_FALSE(e.userMessage().isEmpty());

    // Nothing is started on this port, so the connection is refused; the detail then names the
    // host without its port.
    const int port = testsupport::FirebirdServer::freeLoopbackPort();
    ASSERT_GT(port, 0);
    e = errorOf([&] { db.attach(QStringLiteral("127.0.0.1/%1:/datos/x.fdb").arg(port), kUser, kPassword); });
    EXPECT_EQ(e.kind(), fb::ErrorKind::ServerUnreachable) << e.text().toStdString();
    EXPECT_EQ(e.detail(), "127.0.0.1");
    EXPECT_FALSE(db.isAttached());
}

TEST(FirebirdServer, ChecksPasswordsAndCarriesLatin1Text)
{
    testsupport::FirebirdServer server;
    const QString why = server.start({{kUser, kPassword}});
    if (!why.isEmpty())
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();

    // The database file is created locally, then reached through the server.
    const QString path = server.folder() + QStringLiteral("/remota.fdb");
    {
        // The inner scope ends this local attachment before the server has to open the same file.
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

    e = errorOf([&] { db.attach(server.location(QStringLiteral("/no/existe.fdb")), kUser, kPassword); });
    EXPECT_EQ(e.kind(), fb::ErrorKind::FileNotFound) << e.text().toStdString();
    EXPECT_EQ(e.detail(), "/no/existe.fdb");

    db.attach(server.location(path), kUser.toLower(), kPassword);
    ASSERT_TRUE(db.isAttached());
    EXPECT_EQ(db.scalar(QStringLiteral("select current_user from rdb$database")).toString(), kUser);
    // An attachment through the embedded engine would show no protocol here; TCPv4 proves the
    // network was used.
    EXPECT_EQ(db.scalar(QStringLiteral("select mon$remote_protocol from mon$attachments "
                                       "where mon$attachment_id = current_connection"))
                  .toString()
                  .trimmed(),
              "TCPv4");
    const QString text = QStringLiteral("COMPAÑÍA ñÑáü¿¡");
    // The 15 characters repeated 3000 times make 45000, more than a varchar can hold.
    db.exec(QStringLiteral("insert into R values (:ID, :NOMBRE, :NOTA, :IMPORTE)"),
            {1, text, fb::Value::textBlob(text.repeated(3000)), *Decimal::parse("-1234.565")});
    fb::Statement s(db, QStringLiteral("select NOMBRE, NOTA, IMPORTE from R where NOMBRE = ?"));
    s.bind(0, text);
    s.execute();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toString(), text);
    EXPECT_EQ(s.value(1).toString(), text.repeated(3000));
    EXPECT_EQ(s.value(2).toDecimal().toString(), "-1234.57");
    EXPECT_THROW(db.exec(QStringLiteral("insert into R (ID, NOMBRE) values (2, ?)"), {QStringLiteral("5 €")}),
                 fb::Error);
    db.detach();
}

} // namespace
