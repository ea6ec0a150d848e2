// Password scrambling and the launcher that hands it to the program.

#include "shell/descifre_clave.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Gives one byte per character, which the scrambling rule counts on: "ÿÿÿ" becomes three bytes
// 0xFF. As UTF-8 it would be six bytes, and both the length L and the positions p would change.
QByteArray latin1(const QString& s) {
    return s.toLatin1();
}

} // namespace

// Scrambled bytes worked out by hand from the unscrambling rule
// plain = (scrambled - L - p - k) mod 256 with the table {37, 141, 203}.
TEST(Clave, DescifreFollowsTheRuleOnHandComputedValues) {
    // L is the length of the whole text and p the position counted from 1; k runs through the
    // table and starts again after three bytes. "abcd" is long enough to show that: its fourth
    // byte uses 37 again, 100+4+4+37 = 145 = 0x91.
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
        // Both directions are held to fixed bytes, so a mistake made alike in the two functions,
        // which a round trip would cancel out, shows here. Hexadecimal keeps a failure readable
        // when the bytes are not printable.
        EXPECT_EQ(descifre_clave(c.scrambled).toHex(), c.plain.toHex());
        EXPECT_EQ(cifre_clave(c.plain).toHex(), c.scrambled.toHex());
    }
}

// Checks the two functions against each other instead of against known bytes, which allows texts
// too long to work out by hand.
TEST(Clave, RoundTripKeepsEveryCodeAndLength) {
    QByteArray allCodes;
    // The counter is an int because a char cannot hold 256 and the loop would not end. Code 0 is
    // included: a byte array, unlike a C string, carries it.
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
        // Cut to 20 bytes so that the 1000-byte case does not flood a failure message.
        SCOPED_TRACE(plain.left(20).toHex().toStdString());
        const QByteArray scrambled = cifre_clave(plain);
        EXPECT_EQ(scrambled.size(), plain.size());
        EXPECT_EQ(descifre_clave(scrambled), plain);
    }
    // The scrambled text of a single "x" depends on its position and the length.
    EXPECT_NE(cifre_clave("xx").at(0), cifre_clave("x").at(0));
    // Same letter, same length, different position: "x" is 120, so the first byte is 120+2+1+37 =
    // 160 and the second 120+2+2+141 = 265, which wraps to 9.
    EXPECT_NE(cifre_clave("xx").at(0), cifre_clave("xx").at(1));
}

// An argument of a process ends at its first byte 0, so a scrambled password containing one would
// arrive cut short.
TEST(Clave, ByteZeroIsDetected) {
    // 217 + 1 + 1 + 37 = 256 -> 0
    EXPECT_FALSE(clave_cabe_en_argv(cifre_clave(QByteArray(1, char(217)))));
    // One code lower gives 216+1+1+37 = 255, the highest value that does not wrap.
    EXPECT_TRUE(clave_cabe_en_argv(cifre_clave(QByteArray(1, char(216)))));
    EXPECT_TRUE(clave_cabe_en_argv(QByteArray()));
}

// ---------------------------------------------------------------- launcher

namespace {

struct LauncherRun {
    // Stays -1 when the launcher crashed or was killed, so it cannot be taken for a real exit
    // code, which is 0 or more.
    int exitCode = -1;
    QList<QByteArray> args;  // what the program received, after its name
    QString err;
};

// Runs the launcher to its end and rebuilds the arguments from what the helper program printed on
// standard output. Tests that need another PATH or a fixed exit code pass their own environment.
LauncherRun runLauncher(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_LAUNCHER), args);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(p.waitForFinished(30000));
    LauncherRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // The helper prints one "=" line of hexadecimal per argument, so an argument with spaces or
    // line breaks still takes one line. A bare "=" is kept as an empty argument; the empty piece
    // after the last line break is skipped.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith('='))
            r.args.append(QByteArray::fromHex(line.mid(1)));
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

const QString kHelper = QStringLiteral(VELMORA_PRINTARGS);

} // namespace

TEST(Launcher, PassesEntryUserCompanyScrambledBytesAndLocation) {
    const struct {
        QString password;
        bool location;
    } cases[] = {
        {QStringLiteral("admin"), true},
        {QStringLiteral("Año-ÿÿÿ ñ"), true},          // UTF-8 on the command line, Latin-1 scrambled
        {QStringLiteral("una clave larga de setenta caracteres con espacios, acentos y eñes: ok"), false},
        {QString(), true},                            // the program itself refuses an empty one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        // Guards the table itself: a password that scrambles to a byte 0 belongs in the refusal
        // test below.
        ASSERT_TRUE(clave_cabe_en_argv(cifre_clave(c.password.toLatin1())));
        QStringList args = {QStringLiteral("--programa"), kHelper};
        if (c.location)
            args << QStringLiteral("--ubicacion") << QStringLiteral("/tmp/ubicación con espacio");
        args << QStringLiteral("admin") << QStringLiteral("001") << c.password;
        const LauncherRun r = runLauncher(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The password is expected as scrambled Latin-1 bytes, while the location, the optional
        // fifth argument, is expected unchanged in UTF-8.
        QList<QByteArray> expected = {QByteArray("ENTRADA"), QByteArray("admin"), QByteArray("001"),
                                      cifre_clave(c.password.toLatin1())};
        if (c.location)
            expected.append(QStringLiteral("/tmp/ubicación con espacio").toUtf8());
        // Must stop the test on a mismatch, since the loop below indexes both lists up to the
        // expected size.
        ASSERT_EQ(r.args.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(r.args[i].toHex(), expected[i].toHex()) << "argument " << i + 1;
        if (!c.password.isEmpty()) {
            EXPECT_EQ(QString::fromLatin1(descifre_clave(r.args[3])), c.password);
        }
    }
}

TEST(Launcher, ReturnsTheProgramExitCode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The helper exits with this number, so a 7 from the launcher can be told from its own codes
    // 0, 2 and 127.
    env.insert(QStringLiteral("VELMORA_PRINTARGS_EXIT"), QStringLiteral("7"));
    const LauncherRun r = runLauncher({QStringLiteral("--programa"), kHelper, QStringLiteral("u"), QStringLiteral("c"),
                               QStringLiteral("k")},
                              env);
    EXPECT_EQ(r.exitCode, 7);
}

TEST(Launcher, WithoutProgramOptionStartsVelmoraComprasFromPath) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // The link gives the helper the default program's name, so the arguments can be read back as
    // in the other tests.
    ASSERT_TRUE(QFile::link(kHelper, QDir(bin.path()).filePath(QStringLiteral("velmora-compras"))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PATH holds just this folder, so an installed velmora-compras cannot be found instead.
    env.insert(QStringLiteral("PATH"), bin.path());
    const LauncherRun r = runLauncher({QStringLiteral("u"), QStringLiteral("c"), QStringLiteral("k")}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.args.size(), 4);  // no location given: four arguments
    EXPECT_EQ(r.args[0], QByteArray("ENTRADA"));
    EXPECT_EQ(r.args[3], cifre_clave("k"));
}

// Refused input ends with 2 and a program that cannot be started with 127. The third case lacks
// the password; in the second, the euro sign has no Latin-1 code.
TEST(Launcher, RefusesWhatCannotReachTheProgramIntact) {
    const struct {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        // Scrambles to a byte 0 (217 + 1 + 1 + 37 = 256).
        {{QStringLiteral("--programa"), kHelper, QStringLiteral("u"), QStringLiteral("c"), QString(QChar(217))},
         2, QStringLiteral("byte nulo")},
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
        // The helper prints a line for each argument it gets, so an empty list shows that it was
        // not started.
        EXPECT_TRUE(r.args.isEmpty()) << "the program ran";
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}
