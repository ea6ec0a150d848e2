// The program started as the launcher starts it, headless: the parameters by their
// positions, refused and failed start-ups and their exit status (directly and through the
// launcher), signals that end a session in order, the password's way through the launcher
// to a Firebird server, a second program on one embedded database.

#include "programa.h"

#include "platform/fb/firebird.h"
#include "shell/descifre_clave.h"
#include "support/fbserver.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace programatest;

namespace {

const QString kRechazo =
    QStringLiteral("Acceso no permitido. Ingrese al módulo principal o especifique un nombre de usuario válido.");

int filas_auditoria(fb::Database& db, int tipo) {
    return int(db.scalar(QStringLiteral("select count(*) from auditoria where tido_cod = ?"), {tipo}).toInt());
}

} // namespace

// The run of a previous test case on the whole program: these start it with the five
// positional parameters; the company database is missing, which ends the start-up with
// that one message.

TEST(Program, LauncherParametersByPosition) {
    const struct {
        const char* nombre;
        const char* clave;   // as the launcher passes it, already scrambled
    } casos[] = {
        {"clave corriente", "Xk3mP9"},
        {"clave que se lee como una opción", "-reverse"},
        {"clave que se lee como una opción con valor", "-style"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir directorio;   // application directory, without conexion.cfg
        ASSERT_TRUE(directorio.isValid());
        const QString ubicacion = directorio.path() + QStringLiteral("/sin-bases");
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("VELMORA_DIRECTORIO"), directorio.path());
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess programa;
        programa.setProcessEnvironment(entorno);
        programa.setProcessChannelMode(QProcess::MergedChannels);
        programa.start(QStringLiteral(VELMORA_COMPRAS),
                       {QStringLiteral("ENTRADA"), QStringLiteral("ADMIN"), QStringLiteral("001"),
                        QString::fromLatin1(c.clave), ubicacion});
        ASSERT_TRUE(programa.waitForFinished(60000)) << "the program did not end after the refusal";
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), 1);   // a failed start-up is a failure
        const QString salida = QString::fromLocal8Bit(programa.readAll());
        EXPECT_TRUE(salida.contains(ubicacion + QStringLiteral("/datos/001/velmora.fdb"))) << salida.toStdString();
        EXPECT_FALSE(salida.contains(QStringLiteral("No se encontró el archivo de conexión con la base de datos.")))
            << salida.toStdString();
        // The failed connection's message is all it says: no refusal after it.
        EXPECT_EQ(salida.count(QStringLiteral("kit::dialogs (")), 1) << salida.toStdString();
        EXPECT_FALSE(salida.contains(kRechazo)) << salida.toStdString();
    }
}

// Every refused or failed start-up ends with a failure status, run directly and through
// the launcher (which returns the program's status).
TEST(Program, RefusedStartUpsExitWithFailure) {
    testsupport::TestLayout layout;
    const QByteArray ubicacion = layout.location().toLocal8Bit();
    const QByteArray clave = cifre_clave("admin");
    struct Caso {
        const char* nombre;
        QList<QByteArray> parametros;   // for the program itself
        QStringList lanzador;           // the same through the launcher; empty: not applicable
        QString dice;
    } casos[] = {
        {"sin ENTRADA", {"SALIDA", "ADMIN", "001", clave, ubicacion}, {}, kRechazo},
        {"sin clave", {"ENTRADA", "ADMIN", "001", "", ubicacion}, {}, kRechazo},
        {"compañía fuera de datos", {"ENTRADA", "ADMIN", "../x", clave, ubicacion},
         {QStringLiteral("--ubicacion"), layout.location(), QStringLiteral("admin"), QStringLiteral("../x"),
          QStringLiteral("admin")},
         QStringLiteral("El código de compañía «../x» no es válido")},
        {"sin conexion.cfg", {"ENTRADA", "ADMIN", "001", clave},
         {QStringLiteral("admin"), QStringLiteral("001"), QStringLiteral("admin")},
         QStringLiteral("No se conoce la ubicación de las bases de datos: falta el archivo ")},
        {"usuario desconocido", {"ENTRADA", "FANTASMA", "001", clave, ubicacion},
         {QStringLiteral("--ubicacion"), layout.location(), QStringLiteral("fantasma"), QStringLiteral("001"),
          QStringLiteral("x")},
         QStringLiteral("Usuario no registrado.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir directorio;
        {
            Corrida r;
            r.programa(c.parametros, entorno(directorio.path()));
            ASSERT_TRUE(r.termine()) << "the program did not end";
            EXPECT_EQ(r.codigo(), 1) << r.salida().toStdString();
            EXPECT_TRUE(r.salida().contains(c.dice)) << r.salida().toStdString();
            EXPECT_TRUE(r.salida().contains(kRechazo));
            EXPECT_FALSE(r.salida().contains(kSesionIniciada));
        }
        if (!c.lanzador.isEmpty()) {
            Corrida r;
            r.lanzador(c.lanzador, entorno(directorio.path()));
            ASSERT_TRUE(r.termine()) << "the launcher did not end";
            EXPECT_EQ(r.codigo(), 1) << r.salida().toStdString();
            EXPECT_TRUE(r.salida().contains(c.dice)) << r.salida().toStdString();
        }
    }
}

// SIGTERM, SIGINT and SIGHUP end a running session within two seconds: child windows
// closed without a question, the exit audit row written, the status 128 + the signal.
TEST(Program, SignalsEndTheSessionInOrder) {
    for (int senal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(senal);
        testsupport::TestLayout layout;
        {
            // A child window open at the start (the day's exchange rate).
            auto db = layout.attachCompany();
            db->exec(QStringLiteral("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, "
                                    "conf_valor) values ('GENERAL', 'GENERAL', ?, 'SI') "
                                    "matching (conf_modulo, conf_categoria, conf_propiedad)"),
                     {QStringLiteral("PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR")});
        }
        QTemporaryDir directorio;
        Corrida r;
        r.lanzador({QStringLiteral("--ubicacion"), layout.location(), QStringLiteral("admin"), QStringLiteral("001"),
                    QStringLiteral("admin")},
                   entorno(directorio.path()));
        ASSERT_TRUE(r.espere(kSesionIniciada)) << r.salida().toStdString();
        const pid_t pid = r.pid_programa();
        ASSERT_GT(pid, 0);
        QElapsedTimer reloj;
        reloj.start();
        ASSERT_EQ(::kill(pid, senal), 0);
        ASSERT_TRUE(r.termine(2000)) << "still running 2 s after the signal";
        EXPECT_LE(reloj.elapsed(), 2000);
        EXPECT_EQ(r.codigo(), 128 + senal) << r.salida().toStdString();
        EXPECT_FALSE(r.salida().contains(QStringLiteral("kit::dialogs"))) << r.salida().toStdString();
        auto db = layout.attachCompany();
        EXPECT_EQ(filas_auditoria(*db, 198), 1);   // entry
        EXPECT_EQ(filas_auditoria(*db, 199), 1);   // exit
    }
}

// Without a server a company database is open in one program at a time: the second one
// is told so in Spanish, in one message and nothing else (no refusal after it, no engine
// text), and ends with a failure status.
TEST(Program, SecondProgramOnTheSameEmbeddedDatabase) {
    testsupport::TestLayout layout;
    QTemporaryDir directorio;
    const QStringList argumentos = {QStringLiteral("--ubicacion"), layout.location(), QStringLiteral("ADMIN"),
                                    QStringLiteral("001"), QStringLiteral("admin")};
    Corrida primero;
    primero.lanzador(argumentos, entorno(directorio.path()));
    ASSERT_TRUE(primero.espere(kSesionIniciada)) << primero.salida().toStdString();

    Corrida segundo;
    segundo.lanzador(argumentos, entorno(directorio.path()));
    ASSERT_TRUE(segundo.termine());
    EXPECT_EQ(segundo.codigo(), 1);
    EXPECT_TRUE(segundo.salida().contains(QStringLiteral("La base de datos ") + layout.companyPath()
                                          + QStringLiteral(" está abierta en otro programa.")))
        << segundo.salida().toStdString();
    EXPECT_TRUE(segundo.salida().contains(QStringLiteral("servidor Firebird")));
    EXPECT_FALSE(segundo.salida().contains(QStringLiteral("Database already opened")));
    EXPECT_EQ(segundo.salida().count(QStringLiteral("kit::dialogs (")), 1) << segundo.salida().toStdString();
    EXPECT_FALSE(segundo.salida().contains(kRechazo)) << segundo.salida().toStdString();
    EXPECT_FALSE(segundo.salida().contains(kSesionIniciada));

    ASSERT_EQ(::kill(primero.pid_programa(), SIGTERM), 0);
    ASSERT_TRUE(primero.termine());
    EXPECT_EQ(primero.codigo(), 128 + SIGTERM);
}

// Through a Firebird server, which checks passwords: "clave" (a byte 0 once scrambled)
// starts a session through the launcher and shows nowhere on the program's command line;
// the scrambled password as parameter 4 still works; a wrong one is refused.
TEST(Program, LauncherPasswordAgainstAServer) {
    testsupport::FirebirdServer servidor;
    const QString por_que = servidor.start({{QStringLiteral("ADMIN"), QStringLiteral("clave")},
                                            {QStringLiteral("USUARIO1"), QStringLiteral("otra1")}});
    if (!por_que.isEmpty())
        GTEST_SKIP() << "no Firebird server for this test: " << por_que.toStdString();
    ASSERT_TRUE(cifre_clave("clave").contains('\0'));
    testsupport::TestLayout layout;
    const QString ubicacion = servidor.location(layout.location());
    QTemporaryDir directorio;
    {
        SCOPED_TRACE("por el lanzador");
        Corrida r;
        r.lanzador({QStringLiteral("--ubicacion"), ubicacion, QStringLiteral("admin"), QStringLiteral("001"),
                    QStringLiteral("clave")},
                   entorno(directorio.path()));
        ASSERT_TRUE(r.espere(kSesionIniciada)) << r.salida().toStdString();
        const pid_t pid = r.pid_programa();
        ASSERT_GT(pid, 0);
        const QByteArray linea = linea_de_ordenes(pid);
        ASSERT_TRUE(linea.contains("ENTRADA")) << linea.toStdString();
        EXPECT_FALSE(linea.contains("clave")) << linea.toStdString();
        EXPECT_FALSE(linea.contains(cifre_clave("clave").left(2)));   // its bytes before the 0
        EXPECT_FALSE(linea.contains(cifre_clave("clave").mid(3)));    // and after it
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_TRUE(r.termine());
        EXPECT_EQ(r.codigo(), 128 + SIGTERM);
    }
    {
        SCOPED_TRACE("clave cifrada como parámetro 4");
        Corrida r;
        r.programa({"ENTRADA", "USUARIO1", "001", cifre_clave("otra1"), ubicacion.toLocal8Bit()},
                   entorno(directorio.path()));
        ASSERT_TRUE(r.espere(kSesionIniciada)) << r.salida().toStdString();
        ASSERT_EQ(::kill(r.pid_programa(), SIGTERM), 0);
        ASSERT_TRUE(r.termine());
        EXPECT_EQ(r.codigo(), 128 + SIGTERM);
    }
    {
        SCOPED_TRACE("clave equivocada");
        Corrida r;
        r.programa({"ENTRADA", "USUARIO1", "001", cifre_clave("mala"), ubicacion.toLocal8Bit()},
                   entorno(directorio.path()));
        ASSERT_TRUE(r.termine());
        EXPECT_EQ(r.codigo(), 1);
        EXPECT_TRUE(r.salida().contains(QStringLiteral("El nombre de Usuario o la clave son incorrectas.")))
            << r.salida().toStdString();
    }
    fb::Database db;
    db.attach(servidor.location(layout.companyPath()), QStringLiteral("ADMIN"), QStringLiteral("clave"));
    EXPECT_EQ(filas_auditoria(db, 198), 2);   // the two sessions that started
    EXPECT_EQ(filas_auditoria(db, 199), 2);
}
