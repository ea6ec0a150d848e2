// Password scrambling and the launcher that hands it to the program.

#include "shell/descifre_clave.h"

#include <QDir>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

QByteArray latin1(const QString& s) {
    return s.toLatin1();
}

} // namespace

// Scrambled bytes worked out by hand from the unscrambling rule
// plain = (scrambled - L - p - k) mod 256 with the table {37, 141, 203}.
TEST(Password, DescifreFollowsTheRuleOnHandComputedValues) {
    const struct {
        QByteArray scrambled;
        QByteArray plain;
    } cases[] = {
        {QByteArray(), QByteArray()},
        // "a" (97): L=1, p=1, k=37 -> 97+1+1+37 = 136
        {QByteArray("\x88", 1), QByteArray("a")},
        // "ÿÿÿ" (255): L=3 -> 255+3+1+37=296->40, 255+3+2+141=401->145, 255+3+3+203=464->208
        {QByteArray("\x28\x91\xd0", 3), latin1(QStringLiteral("ÿÿÿ"))},
        // "abcd": L=4 -> 97+4+1+37=139, 98+4+2+141=245, 99+4+3+203=309->53, 100+4+4+37=145
        {QByteArray("\x8b\xf5\x35\x91", 4), QByteArray("abcd")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain.toHex().toStdString());
        EXPECT_EQ(descifre_clave(c.scrambled).toHex(), c.plain.toHex());
        EXPECT_EQ(cifre_clave(c.plain).toHex(), c.scrambled.toHex());
    }
}

TEST(Password, RoundTripKeepsEveryCodeAndLength) {
    QByteArray allCodes;
    for (int c = 0; c < 256; ++c)
        allCodes.append(char(c));
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("admin"),
        latin1(QStringLiteral("ÿÿÿ")),
        latin1(QStringLiteral("Contraseña_Ñandú ÿ")),
        QByteArray(300, 'z'),          // L itself wraps past 255
        QByteArray(1000, char(0xFF)),
        allCodes,
    };
    for (const QByteArray& plain : cases) {
        SCOPED_TRACE(plain.left(20).toHex().toStdString());
        const QByteArray scrambled = cifre_clave(plain);
        EXPECT_EQ(scrambled.size(), plain.size());
        EXPECT_EQ(descifre_clave(scrambled), plain);
    }
    // The scrambled text of a single "x" depends on its position and the length.
    EXPECT_NE(cifre_clave("xx").at(0), cifre_clave("x").at(0));
    EXPECT_NE(cifre_clave("xx").at(0), cifre_clave("xx").at(1));
}

TEST(Password, ByteZeroIsDetected) {
    // 217 + 1 + 1 + 37 = 256 -> 0
    EXPECT_FALSE(clave_cabe_en_argv(cifre_clave(QByteArray(1, char(217)))));
    EXPECT_TRUE(clave_cabe_en_argv(cifre_clave(QByteArray(1, char(216)))));
    EXPECT_TRUE(clave_cabe_en_argv(QByteArray()));
}

// ---------------------------------------------------------------- launcher

namespace {

struct LauncherRun {
    int exitCode = -1;
    QList<QByteArray> args;  // what the program received, after its name
    QByteArray piped;        // what it read from the descriptor a "--entrega-fd=" argument named
    QString err;
};

LauncherRun runLauncher(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_LAUNCHER), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    LauncherRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith('='))
            r.args.append(QByteArray::fromHex(line.mid(1)));
        else if (line.startsWith('+'))
            r.piped = QByteArray::fromHex(line.mid(1));
    }
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

const QString kHelper = QStringLiteral(VELMORA_PRINTARGS);

} // namespace

// The program gets the keyword, the user code in upper case, the company, the marker of
// the password's pipe and the location; the scrambled bytes come through the pipe, whatever
// they hold, and never on the command line.
TEST(Launcher, PassesEntryUserCompanyLocationAndTheScrambledBytesThroughAPipe) {
    const struct {
        QString user;
        QString password;
        bool location;
    } cases[] = {
        {QStringLiteral("admin"), QStringLiteral("admin"), true},
        {QStringLiteral("Usuario1"), QStringLiteral("Año-ÿÿÿ ñ"), true},   // UTF-8 typed, Latin-1 scrambled
        {QStringLiteral("ADMIN"), QStringLiteral("una clave larga de setenta caracteres con espacios, acentos y eñes: ok"),
         false},
        {QStringLiteral("admin"), QStringLiteral("clave"), true},         // scrambles to a byte 0
        {QStringLiteral("admin"), QString(QChar(217)), true},            // 217 + 1 + 1 + 37 = 256 -> 0
        {QStringLiteral("admin"), QString(), true},                       // the program itself refuses an empty one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        QStringList args = {QStringLiteral("--programa"), kHelper};
        if (c.location)
            args << QStringLiteral("--ubicacion") << QStringLiteral("/tmp/ubicación con espacio");
        args << c.user << QStringLiteral("001") << c.password;
        const LauncherRun r = runLauncher(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(r.args.size(), c.location ? 5 : 4);
        EXPECT_EQ(r.args[0], QByteArray("ENTRADA"));
        EXPECT_EQ(r.args[1], c.user.toUpper().toUtf8());
        EXPECT_EQ(r.args[2], QByteArray("001"));
        EXPECT_GE(descriptor_de_clave(r.args[3]), 0) << r.args[3].toStdString();
        if (c.location) {
            EXPECT_EQ(r.args[4], QStringLiteral("/tmp/ubicación con espacio").toUtf8());
        }
        EXPECT_EQ(r.piped.toHex(), cifre_clave(c.password.toLatin1()).toHex());
        EXPECT_EQ(QString::fromLatin1(descifre_clave(r.piped)), c.password);
        if (!c.password.isEmpty()) {
            for (const QByteArray& a : r.args) {
                EXPECT_FALSE(a.contains(c.password.toUtf8()));
                EXPECT_FALSE(a.contains(cifre_clave(c.password.toLatin1())));
            }
        }
    }
}

// The program's side of the pipe: the marker, and every byte until the launcher closes it.
TEST(Password, MarkerAndInheritedPipe) {
    EXPECT_EQ(descriptor_de_clave(marca_clave(3)), 3);
    EXPECT_EQ(descriptor_de_clave("--entrega-fd=12"), 12);
    for (const char* no : {"--entrega-fd=", "--entrega-fd=3x", "--entrega-fd=-1", "clave", "--entrega-fd=1234567", ""})
        EXPECT_EQ(descriptor_de_clave(no), -1) << no;

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const QByteArray bytes = cifre_clave("clave") + QByteArray(5000, char(0xFF));
    ASSERT_EQ(::write(fds[1], bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fds[1]);
    EXPECT_EQ(lea_clave_heredada(fds[0]).toHex(), bytes.toHex());
    EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);   // closed

    // Not a pipe, or a pipe nobody writes into: nothing.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("x")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("clave");
    f.flush();
    EXPECT_TRUE(lea_clave_heredada(::dup(f.handle())).isEmpty());
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_TRUE(lea_clave_heredada(fds[0], 50).isEmpty());
    ::close(fds[1]);
}

TEST(Launcher, ReturnsTheProgramExitCode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_PRINTARGS_EXIT"), QStringLiteral("7"));
    const LauncherRun r = runLauncher({QStringLiteral("--programa"), kHelper, QStringLiteral("u"), QStringLiteral("c"),
                               QStringLiteral("k")},
                              env);
    EXPECT_EQ(r.exitCode, 7);
}

TEST(Launcher, WithoutProgramOptionStartsVelmoraComprasFromPath) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    ASSERT_TRUE(QFile::link(kHelper, QDir(bin.path()).filePath(QStringLiteral("velmora-compras"))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin.path());
    const LauncherRun r = runLauncher({QStringLiteral("u"), QStringLiteral("c"), QStringLiteral("k")}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.args.size(), 4);  // no location given: four arguments
    EXPECT_EQ(r.args[0], QByteArray("ENTRADA"));
    EXPECT_EQ(r.piped, cifre_clave("k"));
}

TEST(Launcher, RefusesWhatCannotReachTheProgramIntact) {
    const struct {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {{QStringLiteral("--programa"), kHelper, QStringLiteral("u"), QStringLiteral("c"), QStringLiteral("5€")},
         2, QStringLiteral("ISO8859-1")},
        {{QStringLiteral("--programa"), kHelper, QStringLiteral("u"), QStringLiteral("c")}, 2, QStringLiteral("uso:")},
        {{QStringLiteral("--programa"), QStringLiteral("/nonexistent/velmora-compras"), QStringLiteral("u"),
          QStringLiteral("c"), QStringLiteral("k")},
         127, QStringLiteral("No se pudo iniciar el programa /nonexistent/velmora-compras")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const LauncherRun r = runLauncher(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.args.isEmpty()) << "the program ran";
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

// Stopping the launcher stops the program: SIGTERM, SIGINT and SIGHUP reach the program,
// the launcher waits for it and returns its status, and no process is left behind.
TEST(Launcher, PassesTerminationSignalsOnAndReturnsTheProgramsStatus) {
    for (int senal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(senal);
        QTemporaryDir dir;
        const QString registro = dir.filePath(QStringLiteral("senales.txt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_SIGNALSTUB_FILE"), registro);
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        launcher.start(QStringLiteral(VELMORA_LAUNCHER),
                       {QStringLiteral("--programa"), QStringLiteral(VELMORA_SIGNALSTUB), QStringLiteral("u"),
                        QStringLiteral("c"), QStringLiteral("k")});
        ASSERT_TRUE(launcher.waitForStarted());
        // The stub writes its process id once it can take the signals.
        pid_t stub = 0;
        for (int i = 0; i < 1000 && stub == 0; ++i) {
            QFile f(registro);
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray linea = f.readLine();
                if (linea.startsWith("pid ") && linea.endsWith('\n')) stub = pid_t(linea.mid(4).trimmed().toInt());
            }
            if (stub == 0) ::usleep(10000);
        }
        ASSERT_GT(stub, 0) << "the stub did not start";
        ASSERT_EQ(::kill(pid_t(launcher.processId()), senal), 0);
        const bool ended = launcher.waitForFinished(10000);
        if (!ended) ::kill(stub, SIGKILL);   // leave nothing running whatever happened
        ASSERT_TRUE(ended) << "the launcher kept running";
        EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit) << "the launcher died of the signal";
        EXPECT_EQ(launcher.exitCode(), 100 + senal);
        QFile f(registro);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("signal " + QByteArray::number(senal) + '\n'));
        // Reaped by the launcher: no such process any more, not even a zombie.
        const bool vivo = ::kill(stub, 0) == 0;
        if (vivo) ::kill(stub, SIGKILL);
        EXPECT_FALSE(vivo) << "the stub is still running";
    }
}
