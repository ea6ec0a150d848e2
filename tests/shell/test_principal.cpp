// The main window: start-up from the launcher's parameters, the database location, the
// devices, the menu's access checks, child sizing, closing; the maintenance menu and the
// about box.

#include "sesion.h"

#include "masterdata/fdmart.h"
#include "platform/kit/alertwindow.h"
#include "platform/pos/devices_sim.h"
#include "platform/fb/firebird.h"
#include "platform/kit/skin.h"
#include "platform/kit/statusbar.h"
#include "platform/kit/window.h"
#include "purchasing/fdmcmp.h"
#include "shell/acercade.h"
#include "shell/descifre_clave.h"
#include "shell/fdm.h"
#include "shell/menumant.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using shelltest::Guion;
using shelltest::Sesion;

namespace {

// A capture-like child: its activation reads the scanned code, as capture windows do.
class Captura : public kit::Window {
public:
    Captura() {
        // Each activation adds an entry, also when no code is waiting, so a test has to discount
        // the activation caused by opening the window.
        connect(this, &kit::Window::activated, this, [this] { codigos << kit::take(fdm->articulo_elegido); });
    }
    QStringList codigos;
};

} // namespace

// Stands for the article search: the scanner writes into its search box.
class TFBuscarti : public kit::Window {
    Q_OBJECT
public:
    // Q_OBJECT gives the class its own name in the meta-object system, and the box gets an object
    // name, so both can be found by name without knowing this type. Having Q_OBJECT in a .cpp is
    // why the file ends by including its moc output.
    TFBuscarti() {
        TxBuscar = new QLineEdit(this);
        TxBuscar->setObjectName(QStringLiteral("TxBuscar"));
        connect(this, &kit::Window::activated, this, [this] { ++activaciones; });
    }
    QLineEdit* TxBuscar;
    int activaciones = 0;
};

namespace {

// Registers a window class for one test and withdraws it afterwards.
struct VentanaRegistrada {
    QString clase;
    int creadas = 0;
    // The registered function keeps this object's address to count the windows, so the object has
    // to stay in place while the class is registered. The window takes the class name as its
    // object name, which is what subventanas() reports. Without a factory, a plain window is
    // enough to see whether something was opened.
    VentanaRegistrada(const QString& c, std::function<kit::Window*()> f = [] { return new kit::Window; })
        : clase(c) {
        ventanas::registre(clase, [this, f] {
            ++creadas;
            kit::Window* w = f();
            w->setObjectName(clase);
            return static_cast<QWidget*>(w);
        });
    }
    // Withdrawing the class keeps the registry from calling a function whose captured object no
    // longer exists.
    ~VentanaRegistrada() { ventanas::retire(clase); }
};

// Writes through a connection of its own, replacing the value if the property exists and adding it
// if not. The session reads its settings at start-up, so this goes before FormActivate; in a
// session already running it has no effect until the settings are loaded again.
void fije_config(Sesion& s, const QString& modulo, const QString& cat, const QString& prop, const QString& valor) {
    auto db = s.layout.attachCompany();
    db->exec(QStringLiteral("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, "
                            "conf_valor) values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)"),
             {modulo, cat, prop, valor});
}

// Counts from a separate connection, so it sees what the session left in the database and works
// also when the session itself is not connected.
int filas_auditoria(Sesion& s, int tipo) {
    auto db = s.layout.attachCompany();
    return int(db->scalar(QStringLiteral("select count(*) from auditoria where tido_cod = ?"), {tipo}).toInt());
}

QStringList subventanas(Tfprincipal* p) {
    QStringList l;
    for (QMdiSubWindow* sub : p->workspace()->subWindowList())
        l << sub->widget()->objectName();
    return l;
}

// A missing action is recorded under its name, which tells a renamed action apart from one whose
// behaviour changed.
QAction* accion(Tfprincipal* p, const char* nombre) {
    auto* a = p->findChild<QAction*>(QString::fromLatin1(nombre));
    if (!a)
        ADD_FAILURE() << "no action " << nombre;
    return a;
}

// The simulated devices the start-up builds, kept for the test.
struct Dispositivos {
    // Null means that the start-up built no such device, or that it has been destroyed since.
    QPointer<pos::SimulatedScanner> scanner;
    QPointer<pos::SimulatedScale> balanza;
    int resultado_abrir_scanner = 0, resultado_reclamar_scanner = 0;
    int resultado_abrir_balanza = 0, resultado_reclamar_balanza = 0;
    // The makers take the place of the real devices. They read the result fields at the moment a
    // device is built, so a test sets those before FormActivate; changing them later does not
    // alter a device that already exists. Zero is success.
    Dispositivos() {
        pos::setScannerMaker([this](const QString&, QObject* parent) {
            auto* s = new pos::SimulatedScanner(parent);
            s->setOpenResult(resultado_abrir_scanner);
            s->setClaimResult(resultado_reclamar_scanner);
            scanner = s;
            return s;
        });
        pos::setScaleMaker([this](const QString&, QObject* parent) {
            auto* b = new pos::SimulatedScale(parent);
            b->setOpenResult(resultado_abrir_balanza);
            b->setClaimResult(resultado_reclamar_balanza);
            balanza = b;
            return b;
        });
    }
    // The makers captured this object, so they are taken out before it goes; a later start-up
    // would otherwise write into it.
    ~Dispositivos() {
        pos::setScannerMaker({});
        pos::setScaleMaker({});
    }
};

// These two texts are keys of the settings table and must match it letter by letter, or the
// start-up would read its setting as if it had no profile.
const QString kPerfilScanner =
    QStringLiteral("NOMBRE DEL PERFIL DEL DRIVER OPOS PARA EL SCANNER DE CODIGO DE BARRAS SERIAL O USB");
const QString kPerfilBalanza = QStringLiteral("NOMBRE DEL PERFIL DEL DRIVER OPOS PARA LA BALANZA SERIAL/USB");

} // namespace

// ------------------------------------------------------------------ launcher hand-off

TEST(Startup, LauncherParameters) {
    struct Caso {
        const char* nombre;
        QByteArray entrada;
        QByteArray clave;
        bool acepta;
    } casos[] = {
        {"sin ENTRADA", "SALIDA", "admin", false},
        {"entrada en minúsculas", "entrada", "admin", false},
        {"clave vacía", "ENTRADA", "", false},
        {"válidos", "ENTRADA", "admin", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // SinConectar leaves the start-up undone, so the test can change the parameters before
        // running it with FormActivate.
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        Guion guion;
        int sondeos = 0;
        // The hook is static and captures a local counter by reference. It is emptied right after
        // the start-up, before the counter goes out of scope at the end of this turn.
        Tfprincipal::sondeo_mensajes = [&](Tfprincipal&) { ++sondeos; };
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->parametros[1] = c.entrada;
        // Position 4 carries the password ciphered. The empty case passes an empty parameter and
        // not a ciphered empty text, so what is refused is the absence of the password.
        s.principal->parametros[4] = c.clave.isEmpty() ? QByteArray() : cifre_clave(c.clave);
        s.principal->FormActivate();
        Tfprincipal::sondeo_mensajes = nullptr;
        // The first activation counts as done even when refused, so activating the window again
        // does not repeat the start-up.
        EXPECT_FALSE(s.principal->primera_activacion);
        if (c.acepta) {
            EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(" | ").toStdString();
            EXPECT_TRUE(s.dm->Velmora.isAttached());
            EXPECT_EQ(s.principal->clave, QStringLiteral("admin"));
            EXPECT_EQ(sondeos, 1);
            auto db = s.layout.attachCompany();
            // Entering leaves one audit row of type 198; closing leaves one of type 199. The
            // second next() below makes sure that the entry was written once.
            fb::Statement st(*db, QStringLiteral("select tido_cod, audi_iddoc, audi_oper, audi_cod, audi_usuario "
                                                 "from auditoria where tido_cod = 198"));
            st.execute();
            ASSERT_TRUE(st.next());
            EXPECT_EQ(st.value(1).toInt(), 0);
            EXPECT_EQ(st.value(2).toString(), QStringLiteral("I"));
            EXPECT_EQ(st.value(3).toString(), QStringLiteral("COMPRAS"));
            EXPECT_EQ(st.value(4).toString(), QStringLiteral("ADMIN"));
            EXPECT_FALSE(st.next());
            // The session on the window.
            EXPECT_TRUE(s.principal->administrador);
            EXPECT_EQ(s.principal->Edcompania->text(), QStringLiteral("Distribuidora Velmora S.A.S."));
            EXPECT_FALSE(s.principal->Edusuario->text().isEmpty());
            EXPECT_EQ(s.principal->Lbrevision->text(), QStringLiteral("Rev: 2016/11/17 BD: 2016/11/17"));
            EXPECT_EQ(s.principal->vendedor, QStringLiteral("0"));
            EXPECT_TRUE(fdmcmp->Csugerido->isActive());
            EXPECT_EQ(s.dm->usuario, QStringLiteral("ADMIN"));
        } else {
            // The three bad cases get the same single message, so it does not tell which parameter
            // was wrong. Nothing has been opened by then: no database, no settings, no message
            // poll and no audit row.
            EXPECT_EQ(guion.texts(), QStringList{Tfprincipal::kRechazoEntrada});
            EXPECT_FALSE(s.dm->Velmora.isAttached());
            EXPECT_FALSE(s.dm->ConGeneral.isAttached());
            EXPECT_FALSE(s.dm->CConfiguracion->isActive());
            EXPECT_EQ(sondeos, 0);
            EXPECT_EQ(filas_auditoria(s, 198), 0);
        }
    }
}

// A password byte above 127 reaches the connection as the same Latin-1 character.
TEST(Startup, PasswordWithHighBytes) {
    Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
    Guion guion;
    // A hexadecimal escape runs on as long as hexadecimal digits follow; "o" is not one, so \xf1
    // ends there and the array has four bytes. Read as UTF-8, the bytes F1 and E9 would not be
    // valid characters, and the password would reach the database altered.
    s.parametros(QStringLiteral("ADMIN"), QByteArray("a\xf1o\xe9"));
    s.principal->FormActivate();
    EXPECT_EQ(s.principal->clave, QString::fromLatin1("a\xf1o\xe9"));
    // Four bytes in, four characters out: Latin-1 maps one byte to one character.
    EXPECT_EQ(s.principal->clave.size(), 4);
}

TEST(Startup, DatabaseLocation) {
    Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
    const QString cfg = s.directorio.path() + QStringLiteral("/conexion.cfg");
    // Truncating matters because the cases share one file: a short text written over a longer one
    // would keep the old tail.
    auto escriba = [&](const QByteArray& contenido) {
        QFile f(cfg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    };
    struct Caso {
        const char* nombre;
        QByteArray archivo;
        QString resultado;
    } casos[] = {
        {"CR LF", "D:\\bases\r\n", QStringLiteral("D:\\bases")},
        {"LF", "/srv/bases\n", QStringLiteral("/srv/bases")},
        {"CR", "/srv/bases\r", QStringLiteral("/srv/bases")},
        {"sin fin de línea", "servidor:/srv/bases", QStringLiteral("servidor:/srv/bases")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Guion guion;
        escriba(c.archivo);
        // A location already set takes precedence over the file, so it is cleared to make every
        // case read what was just written.
        s.principal->ubicacion_bd.clear();
        EXPECT_EQ(s.principal->ubicaciondb(), c.resultado);
        EXPECT_TRUE(guion.texts().isEmpty());
    }
    {
        SCOPED_TRACE("parámetro 5 dado");
        Guion guion;
        escriba("otra\r\n");
        // With a location given, neither the content of the file nor its absence matters: "otra"
        // is ignored, and after the removal there is still no message.
        s.principal->ubicacion_bd = QStringLiteral("/datos/lanzador");
        EXPECT_EQ(s.principal->ubicaciondb(), QStringLiteral("/datos/lanzador"));
        QFile::remove(cfg);
        EXPECT_EQ(s.principal->ubicaciondb(), QStringLiteral("/datos/lanzador"));
        EXPECT_TRUE(guion.texts().isEmpty());
    }
    {
        SCOPED_TRACE("sin archivo");
        Guion guion;
        // With neither source there is an empty answer and a message. The start-up adds its own
        // explanation to this one, as the next tests on the location show.
        s.principal->ubicacion_bd.clear();
        EXPECT_EQ(s.principal->ubicaciondb(), QString());
        EXPECT_EQ(guion.texts(), QStringList{QStringLiteral("No se encontró el archivo de conexión con la base de datos.")});
    }
}

// A user code typed in lower case is the stored upper-case one.
TEST(Startup, UserCodeInLowerCase) {
    Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
    Guion guion;
    // The lower-case code has to find the stored user, and the stored form must then be the one
    // kept both by the window and by the data module.
    s.parametros(QStringLiteral("admin"));
    s.principal->FormActivate();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(" | ").toStdString();
    EXPECT_TRUE(s.principal->arranque_exitoso);
    EXPECT_EQ(s.principal->usuario, QStringLiteral("ADMIN"));
    EXPECT_EQ(s.dm->usuario, QStringLiteral("ADMIN"));
    EXPECT_TRUE(s.principal->administrador);
}

// Without a location the start-up stops and says where it looked; a company code that is
// not letters and digits is refused before any file is read or opened.
TEST(Startup, WithoutLocationOrWithABadCompanyCodeNothingOpens) {
    const QString sin_archivo = QStringLiteral("No se encontró el archivo de conexión con la base de datos.");
    struct Caso {
        const char* nombre;
        const char* compania;
        // Falta leaves no file, Vacio writes a bare line end, Carpeta makes a folder with the
        // file's name, and Buena writes the real location.
        enum { Falta, Vacio, Carpeta, Buena } cfg;
        QStringList mensajes;   // %1: conexion.cfg's path
    } casos[] = {
        {"sin conexion.cfg", "001", Caso::Falta,
         {sin_archivo, QStringLiteral("No se conoce la ubicación de las bases de datos: falta el archivo %1.")}},
        {"conexion.cfg vacío", "001", Caso::Vacio,
         {QStringLiteral("No se conoce la ubicación de las bases de datos: el archivo %1 está vacío.")}},
        {"conexion.cfg es una carpeta", "001", Caso::Carpeta,
         {sin_archivo,
          QStringLiteral("No se conoce la ubicación de las bases de datos: %1 es una carpeta, no el archivo de conexión.")}},
        {"compañía fuera de datos", "../x", Caso::Buena,
         {QStringLiteral("El código de compañía «../x» no es válido: solo puede tener letras y números.")}},
        {"compañía con barra", "001/../001", Caso::Buena,
         {QStringLiteral("El código de compañía «001/../001» no es válido: solo puede tener letras y números.")}},
        {"compañía con espacio", "0 1", Caso::Buena,
         {QStringLiteral("El código de compañía «0 1» no es válido: solo puede tener letras y números.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        // "../x" from the location's "datos" folder: a company database outside it.
        testsupport::copyTemplate(QString::fromLatin1(testsupport::kTestCompanyTemplate),
                                  s.layout.location() + QStringLiteral("/x/velmora.fdb"));
        const QString cfg = s.directorio.path() + QStringLiteral("/conexion.cfg");
        // A folder called conexion.cfg exists but cannot be read as a file, so it needs a message
        // of its own beside the one for a missing file.
        if (c.cfg == Caso::Carpeta) {
            ASSERT_TRUE(QDir().mkpath(cfg));
        } else if (c.cfg != Caso::Falta) {
            QFile f(cfg);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            if (c.cfg == Caso::Buena)
                f.write(s.layout.location().toLocal8Bit() + "\r\n");
            else
                f.write("\r\n");
        }
        Guion guion;
        s.parametros(QStringLiteral("ADMIN"));
        // The location is the last parameter. Taking it out forces the start-up to look in
        // conexion.cfg, which is what these cases vary.
        s.principal->parametros.removeLast();   // no location: conexion.cfg says where
        s.principal->parametros[3] = c.compania;
        s.principal->FormActivate();
        QStringList esperados;
        // Just the messages that name the file have a %1. Calling arg() on a text without a place
        // marker makes Qt print a warning, hence the check.
        for (const QString& m : c.mensajes)
            esperados << (m.contains(QStringLiteral("%1")) ? m.arg(cfg) : m);
        // The specific reason comes first and the general refusal closes the list. Without
        // conexion.cfg that makes three messages, in this order.
        esperados << Tfprincipal::kRechazoEntrada;
        EXPECT_EQ(guion.texts(), esperados);
        EXPECT_FALSE(s.principal->arranque_exitoso);
        // For "../x" a database does exist: from the location, datos/../x/velmora.fdb leads to the
        // copy made above. Staying detached therefore comes from the check of the code and not
        // from a missing file.
        EXPECT_FALSE(s.dm->Velmora.isAttached());
        EXPECT_FALSE(s.dm->ConGeneral.isAttached());
    }
    // The same layout with a valid code starts.
    Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
    QFile f(s.directorio.path() + QStringLiteral("/conexion.cfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(s.layout.location().toLocal8Bit() + "\n");
    // Closing writes out what the file object still has buffered. It stays in scope during the
    // start-up, which would otherwise find an empty conexion.cfg.
    f.close();
    Guion guion;
    s.parametros(QStringLiteral("ADMIN"));
    s.principal->parametros.removeLast();
    s.principal->FormActivate();
    EXPECT_TRUE(s.principal->arranque_exitoso) << guion.texts().join(" | ").toStdString();
}

TEST(Startup, ApplicationDirectory) {
    // The settings are redirected to an empty temporary folder, so the result does not depend on
    // what the user's machine has stored, and the values written here do not stay there.
    QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    // The variable takes precedence over the stored settings, so it has to go before those can be
    // tested.
    qunsetenv("VELMORA_DIRECTORIO");
    {
        Guion guion;
        EXPECT_EQ(Tfprincipal::Diraplicacion(), QString());
        EXPECT_EQ(guion.texts(),
                  QStringList{QStringLiteral(
                      "No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\Dalvo\\VelmoraERP2016\\Directorio")});
    }
    {
        // The settings object is a temporary, destroyed at the end of the statement, and by then
        // the value is written where the next call can read it. With the newer key absent the
        // older one serves, and its final slash is dropped: "/opt/v2015/" gives "/opt/v2015".
        QSettings(QStringLiteral("Dalvo"), QStringLiteral("VelmoraERP2015")).setValue("Directorio", "/opt/v2015/");
        Guion guion;
        EXPECT_EQ(Tfprincipal::Diraplicacion(), QStringLiteral("/opt/v2015"));
        QSettings(QStringLiteral("Dalvo"), QStringLiteral("VelmoraERP2016")).setValue("Directorio", "/opt/v2016");
        EXPECT_EQ(Tfprincipal::Diraplicacion(), QStringLiteral("/opt/v2016"));   // read on every call
        // With both keys stored the variable still wins, and without any message.
        qputenv("VELMORA_DIRECTORIO", "/tmp/prueba");
        EXPECT_EQ(Tfprincipal::Diraplicacion(), QStringLiteral("/tmp/prueba"));
        qunsetenv("VELMORA_DIRECTORIO");
        EXPECT_TRUE(guion.texts().isEmpty());
    }
}

TEST(Startup, StockCompany) {
    // The setting accepts two forms. A bare code is a company under the same location: "/bases"
    // and "005" give /bases/datos/005/velmora.fdb. A path, with or without a server in front, is
    // taken as it is. An empty setting gives an empty path, which means no stock company.
    EXPECT_EQ(Tfprincipal::ruta_existencias("/bases", "005"), QStringLiteral("/bases/datos/005/velmora.fdb"));
    EXPECT_EQ(Tfprincipal::ruta_existencias("/bases", "servidor:/srv/otra.fdb"), QStringLiteral("servidor:/srv/otra.fdb"));
    EXPECT_EQ(Tfprincipal::ruta_existencias("/bases", "/srv/otra.fdb"), QStringLiteral("/srv/otra.fdb"));
    EXPECT_EQ(Tfprincipal::ruta_existencias("/bases", ""), QString());

    const QString prop = QStringLiteral("CODIGO COMPAÑIA CONSULTA EXISTENCIAS");
    {
        SCOPED_TRACE("vacía: sin conexión");
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        Guion guion;
        fije_config(s, "INVENTARIO", "EXISTENCIAS", prop, "");
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->FormActivate();
        EXPECT_FALSE(fdmArt->Compania2.isAttached());
    }
    {
        SCOPED_TRACE("código 005");
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        // The company has to exist on disk before the start-up, which connects to it while it
        // runs.
        s.layout.addCompany(QStringLiteral("005"));
        Guion guion;
        fije_config(s, "INVENTARIO", "EXISTENCIAS", prop, "005");
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->FormActivate();
        ASSERT_TRUE(fdmArt->Compania2.isAttached());
        // Both paths are normalised because one is joined from parts and may differ in separators
        // while naming the same file. In the absolute case below the text is compared without
        // this, since it must arrive unchanged.
        EXPECT_EQ(QDir::cleanPath(fdmArt->Compania2.params().location), QDir::cleanPath(s.layout.companyPath("005")));
    }
    {
        SCOPED_TRACE("ruta absoluta");
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        s.layout.addCompany(QStringLiteral("009"));
        Guion guion;
        fije_config(s, "INVENTARIO", "EXISTENCIAS", prop, s.layout.companyPath("009"));
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->FormActivate();
        ASSERT_TRUE(fdmArt->Compania2.isAttached());
        EXPECT_EQ(fdmArt->Compania2.params().location, s.layout.companyPath("009"));
    }
}

// A stock company out of reach is named and the session goes on without it.
TEST(Startup, UnreachableStockCompany) {
    Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
    Guion guion;
    // No company 077 is created in this layout, so the path is well formed but leads to no
    // database.
    fije_config(s, "INVENTARIO", "EXISTENCIAS", QStringLiteral("CODIGO COMPAÑIA CONSULTA EXISTENCIAS"), "077");
    s.parametros(QStringLiteral("ADMIN"));
    s.principal->FormActivate();
    const QString ruta = s.layout.location() + QStringLiteral("/datos/077/velmora.fdb");
    ASSERT_EQ(guion.texts().size(), 1) << guion.texts().join(" | ").toStdString();
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    // Just the beginning and the end of the message are compared. Between them goes the text of
    // the database error, which depends on the client library.
    EXPECT_TRUE(guion.last().startsWith(
        QStringLiteral("No se pudo conectar con la compañía de existencias 077 (%1): ").arg(ruta)))
        << guion.last().toStdString();
    EXPECT_TRUE(guion.last().endsWith(
        QStringLiteral("Las consultas de existencias de esa compañía no estarán disponibles.")));
    EXPECT_TRUE(s.principal->arranque_exitoso);
    EXPECT_FALSE(fdmArt->Compania2.isAttached());
    // What needs the stock company then says which database it cannot reach.
    try {
        fdmArt->Compania2.scalar(QStringLiteral("select 1 from rdb$database"));
        ADD_FAILURE() << "a query ran without the stock company";
    } catch (const fb::Error& e) {
        // The connection keeps the path it was given although attaching failed, and that is how
        // the later error can name the database.
        EXPECT_EQ(e.text(), QStringLiteral("No hay conexión con la base de datos %1.").arg(ruta));
    }
    EXPECT_TRUE(s.dm->Velmora.isAttached());
    EXPECT_FALSE(s.principal->Edusuario->text().isEmpty());
    EXPECT_TRUE(fdmcmp->Csugerido->isActive());   // the start-up went on to its end
}

TEST(Startup, UsuariosRechazados) {
    {
        SCOPED_TRACE("desconocido en la base general");
        Sesion s(QStringLiteral("FANTASMA"), Sesion::Inicio::SinConectar);
        Guion guion;
        Dispositivos dispositivos;
        // A scanner profile is configured on purpose: without it, the absence of a device below
        // would prove nothing.
        fije_config(s, "FACTURACION", "POS", kPerfilScanner, "sim:scanner");
        int sondeos = 0;
        Tfprincipal::sondeo_mensajes = [&](Tfprincipal&) { ++sondeos; };
        s.parametros(QStringLiteral("FANTASMA"));
        s.principal->FormActivate();
        Tfprincipal::sondeo_mensajes = nullptr;
        // The unknown user produces two messages before the general refusal, and their order is
        // part of what is checked.
        EXPECT_EQ(guion.texts(), (QStringList{QStringLiteral("Nombre de usuario incorrecto"),
                                              QStringLiteral("Usuario no registrado."), Tfprincipal::kRechazoEntrada}));
        s.principal->Timer3Timer();                  // the timer firing while the refusal is up
        EXPECT_EQ(sondeos, 0);                       // no poll after a refusal
        EXPECT_TRUE(dispositivos.scanner.isNull());  // nor devices
        EXPECT_FALSE(s.principal->arranque_exitoso);
        EXPECT_FALSE(fdmcmp->Csugerido->isActive());
    }
    {
        SCOPED_TRACE("sin fila en la compañía");
        Sesion s(QStringLiteral("OTRO"), Sesion::Inicio::SinConectar);
        // The user is added to the general database and not to the company's, so the first check
        // passes and the second refuses.
        s.layout.attachGeneral()->exec(
            QStringLiteral("insert into usuario (usua_cod, usua_nombre, usua_admin) values ('OTRO', 'Otro usuario', 'N')"));
        Guion guion;
        int sondeos = 0;
        Tfprincipal::sondeo_mensajes = [&](Tfprincipal&) { ++sondeos; };
        s.parametros(QStringLiteral("OTRO"));
        s.principal->FormActivate();
        s.principal->Timer3Timer();   // connected to the company, but the user was refused
        Tfprincipal::sondeo_mensajes = nullptr;
        EXPECT_EQ(sondeos, 0);
        EXPECT_EQ(guion.texts(), (QStringList{QStringLiteral("Usuario no registrado en la compañía."),
                                              Tfprincipal::kRechazoEntrada}));
        // The exit row is written by the closing that follows the refusal.
        EXPECT_EQ(filas_auditoria(s, 199), 1);
    }
}

TEST(Startup, UsersBranch) {
    {
        Sesion s(QStringLiteral("USUARIO1"), Sesion::Inicio::SinConectar);
        auto db = s.layout.attachCompany();
        db->exec(QStringLiteral("insert into sucursales (sucu_id, sucu_nombre) values (3, 'Bodega sur')"));
        db->exec(QStringLiteral("update usuario set sucu_id = 3 where user_cod = 'USUARIO1'"));
        // The preparing connection is released before the start-up opens its own, so nothing of
        // the preparation is left open beside it.
        db.reset();
        Guion guion;
        s.parametros(QStringLiteral("USUARIO1"));
        s.principal->FormActivate();
        EXPECT_TRUE(s.principal->arranque_exitoso);
        EXPECT_EQ(s.dm->sucursal, 3);
        // The main window is not shown in this test, so isVisible() would be false for its
        // children in any case. isHidden() reports whether the label itself was hidden, which is
        // what changes with the branch.
        EXPECT_FALSE(s.principal->Edagencia->isHidden());
        EXPECT_FALSE(s.principal->Lbagencia->isHidden());
        EXPECT_EQ(s.principal->Edagencia->text(), QStringLiteral("3-Bodega sur"));
        EXPECT_EQ(s.dm->CAgencia->field("SUCU_ID").asInt(), 3);   // print windows read it there
        EXPECT_FALSE(s.principal->administrador);
    }
    {
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        Guion guion;
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->FormActivate();
        // A user without a branch gets 0, and its labels are hidden instead of showing an empty
        // branch.
        EXPECT_EQ(s.dm->sucursal, 0);
        EXPECT_TRUE(s.principal->Edagencia->isHidden());
        EXPECT_TRUE(s.principal->Lbagencia->isHidden());
    }
}

TEST(Startup, CompanyData) {
    {
        SCOPED_TRACE("registrada");
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        Guion guion;
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->FormActivate();
        EXPECT_FALSE(s.principal->nombre_compania.isEmpty());
        EXPECT_FALSE(s.principal->nit_compania.isEmpty());
        EXPECT_EQ(s.dm->CCompania->field("COMP_NIT").asString(), s.principal->nit_compania);
    }
    {
        SCOPED_TRACE("código que COMPANIA no tiene");
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        // The database of company 077 exists, so connecting works. What is missing is its row in
        // COMPANIA, and that is not a reason to stop the start-up.
        s.layout.addCompany(QStringLiteral("077"));
        Guion guion;
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->parametros[3] = "077";
        s.principal->FormActivate();
        EXPECT_TRUE(s.principal->arranque_exitoso);
        EXPECT_TRUE(s.principal->nombre_compania.isEmpty());
        EXPECT_TRUE(s.principal->nit_compania.isEmpty());
        EXPECT_TRUE(s.principal->logo_compania.isNull());
        EXPECT_TRUE(s.dm->CCompania->isEmpty());   // no other company's row for the prints
        // The missing data is announced in the status bar and names the code, while the session
        // remains usable.
        EXPECT_EQ(s.principal->StatusBar1->state(), kit::StatusBar::State::Warning);
        EXPECT_TRUE(s.principal->StatusBar1->text().contains(QStringLiteral("077")));
    }
}

TEST(Startup, ColourDurationAndExchangeRate) {
    VentanaRegistrada tasa(QStringLiteral("Tftasacambiodia"));
    const QString pregunta = QStringLiteral("PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR");
    struct Caso {
        const char* nombre;
        const char* color;
        // In these cases the hue is the setting divided by 100 and the saturation is the
        // remainder: "8040" gives 80 and 40, and "12000" gives 120 and 0.
        int tono, saturacion;
        const char* preguntar;
        bool tasa_hoy;
        bool abre;
    } casos[] = {
        {"pregunta sin tasa", "8040", 80, 40, "SI", false, true},
        {"pregunta con tasa de hoy", "0", 0, 0, "SI", true, false},
        {"no pregunta", "8040", 80, 40, "NO", false, false},
        {"pregunta en minúsculas", "12000", 120, 0, "si", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        fije_config(s, "COMPRAS", "GENERAL", "COLOR VENTANA PRINCIPAL", c.color);
        fije_config(s, "GENERAL", "GENERAL", "DURACION DE LAS BUSQUEDAS", "2");
        fije_config(s, "GENERAL", "GENERAL", pregunta, c.preguntar);
        fije_config(s, "GENERAL", "GENERAL", "MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR", "2");
        // The rate is dated today and belongs to currency 2, the same one set as default above, so
        // the start-up has nothing to ask.
        if (c.tasa_hoy) {
            auto db = s.layout.attachCompany();
            db->exec(QStringLiteral("insert into tasa_cambio_moneda (taca_id, taca_fecha, timo_cod, taca_valor) "
                                    "values (gen_id(gen_tasa_cambio_moneda, 1), ?, 2, 4000)"),
                     {QDate::currentDate()});
            // Another currency's rate does not count.
        }
        Guion guion;
        // The registration lasts for the whole test, so its counter returns to zero in every turn.
        tasa.creadas = 0;
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->FormActivate();
        EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(" | ").toStdString();
        EXPECT_EQ(kit::skin().hue(), c.tono);
        EXPECT_EQ(kit::skin().saturation(), c.saturacion);
        EXPECT_EQ(s.dm->color_ventana, QString::fromLatin1(c.color));
        // The setting is in seconds and the field in milliseconds: 2 becomes 2000.
        EXPECT_EQ(s.dm->duracion_busquedas, 2000);
        // The window opens if the setting is exactly "SI" and today has no rate. The lower-case
        // "si" does not count as a yes.
        EXPECT_EQ(tasa.creadas, c.abre ? 1 : 0);
        EXPECT_EQ(subventanas(s.principal).contains(QStringLiteral("Tftasacambiodia")), c.abre);
    }
    // The skin is shared by the whole process, so the colour is put back for the tests that
    // follow.
    kit::skin().setHueSaturation(80, 0);
}

// A setting the start-up reads as a number that holds none is reported by the error sink;
// the start-up goes on to its last step.
TEST(Startup, SettingsThatAreNoNumbers) {
    VentanaRegistrada tasa(QStringLiteral("Tftasacambiodia"));
    VentanaRegistrada bajo(QStringLiteral("Tfartbajomin"));
    const QString moneda = QStringLiteral("MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR");
    struct Caso {
        const char* nombre;
        const char* modulo;
        QString propiedad;
        const char* valor;
    } casos[] = {
        {"duración vacía", "GENERAL", QStringLiteral("DURACION DE LAS BUSQUEDAS"), ""},
        {"color en letras", "COMPRAS", QStringLiteral("COLOR VENTANA PRINCIPAL"), "azul"},
        {"moneda vacía con la pregunta de la tasa", "GENERAL", moneda, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        // The two windows act as probes: with both settings on, the places where the start-up
        // stopped or went on can be seen. The wrong value is written last, over a configuration
        // that is otherwise good.
        fije_config(s, "GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR", "SI");
        fije_config(s, "COMPRAS", "GENERAL", "MOSTRAR LA CONSULTA DE ARTICULOS BAJO MINIMO AL ENTRAR AL MODULO", "SI");
        fije_config(s, QString::fromLatin1(c.modulo), "GENERAL", c.propiedad, QString::fromLatin1(c.valor));
        tasa.creadas = 0;
        Guion guion;
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->FormActivate();
        // One bad setting gives one error and no more, so the failure is not repeated by the steps
        // after it.
        ASSERT_EQ(guion.shown().size(), 1) << guion.texts().join(" | ").toStdString();
        EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
        EXPECT_TRUE(guion.texts().first().contains(QStringLiteral("no es un valor entero válido")))
            << guion.texts().first().toStdString();
        EXPECT_TRUE(s.principal->arranque_exitoso);
        EXPECT_EQ(s.dm->usuario, QStringLiteral("ADMIN"));
        EXPECT_EQ(s.principal->Edusuario->text(), s.dm->nombre_usuario);
        // This window is opened after the wrong setting was met, so finding it shows that the
        // error did not cut the start-up short.
        EXPECT_TRUE(subventanas(s.principal).contains(QStringLiteral("Tfartbajomin")));
        EXPECT_TRUE(fdmcmp->Csugerido->isActive());
        // With the default currency unknown the rate question is not asked.
        EXPECT_EQ(tasa.creadas, c.propiedad == moneda ? 0 : 1);
    }
    kit::skin().setHueSaturation(80, 0);
}

TEST(Startup, ConsultationsAtEntry) {
    Sesion s(QStringLiteral("USUARIO1"), Sesion::Inicio::SinConectar);
    fije_config(s, "COMPRAS", "GENERAL", "MOSTRAR LA CONSULTA DE COMPRAS X ARTICULO AL ENTRAR AL MODULO", "SI");
    fije_config(s, "COMPRAS", "GENERAL", "MOSTRAR LA CONSULTA DE ARTICULOS BAJO MINIMO AL ENTRAR AL MODULO", "SI");
    // Both consultations are switched on, but the user loses the right that the first one asks
    // for. It is removed before the start-up, which has to refuse one window and still go on to
    // the other.
    s.layout.attachCompany()->exec(QStringLiteral("delete from acceso_usuario where user_cod = 'USUARIO1' and acus_opcion = 111"));
    VentanaRegistrada bajo(QStringLiteral("Tfartbajomin"));
    Guion guion;
    s.parametros(QStringLiteral("USUARIO1"));
    s.principal->FormActivate();
    // The purchases-by-article window is refused; the below-minimum window has no check.
    EXPECT_EQ(guion.texts(), QStringList{Tfprincipal::kRechazo1});
    EXPECT_EQ(subventanas(s.principal), QStringList{QStringLiteral("Tfartbajomin")});
}

// ------------------------------------------------------------------ devices

TEST(Devices, ProfilesAndFailures) {
    struct Caso {
        const char* nombre;
        const char* scanner;
        const char* balanza;
        // Opening and claiming are separate steps with their own results: a wrong profile fails at
        // the first, a device held by another program at the second. The message tells them apart,
        // and with the opening failure it repeats the profile.
        int abrir_s, reclamar_s, abrir_b, reclamar_b;
        QStringList mensajes;
        bool scanner_activo, balanza_activa;
    } casos[] = {
        {"sin perfiles", "", "", 0, 0, 0, 0, {}, false, false},
        {"ambos bien", "sim:s", "sim:b", 0, 0, 0, 0, {}, true, true},
        {"scanner no abre", "COM9", "", pos::Result::NoExist, 0, 0, 0,
         {QStringLiteral("Error abriendo el scanner. Revise las conexiones y el nombre del perfil OPOS. Actualmente "
                         "usando el perfil:COM9. Continuando sin lector de código de barras.")},
         false, false},
        {"scanner ocupado", "sim:s", "", 0, pos::Result::Claimed, 0, 0,
         {QStringLiteral("Error accediendo al scanner. Puede haber otra aplicación activa usándolo. Continuando sin "
                         "lector de código de barras.")},
         false, false},
        {"balanza no abre", "", "BAL1", 0, 0, pos::Result::NoService, 0,
         {QStringLiteral("Error abriendo la balanza. Revise las conexiones y el nombre del perfil OPOS de la balanza. "
                         "Actualmente usando el perfil:BAL1. Continuando sin balanza.")},
         false, false},
        {"balanza ocupada", "", "sim:b", 0, 0, 0, pos::Result::Timeout,
         {QStringLiteral("Error accediendo a la balanza. Puede haber otra aplicación activa usándola. Continuando sin "
                         "balanza.")},
         false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        fije_config(s, "FACTURACION", "POS", kPerfilScanner, c.scanner);
        fije_config(s, "FACTURACION", "POS", kPerfilBalanza, c.balanza);
        Dispositivos d;
        // The results go in before FormActivate because the makers copy them into the device when
        // it is built.
        d.resultado_abrir_scanner = c.abrir_s;
        d.resultado_reclamar_scanner = c.reclamar_s;
        d.resultado_abrir_balanza = c.abrir_b;
        d.resultado_reclamar_balanza = c.reclamar_b;
        Guion guion;
        s.parametros(QStringLiteral("ADMIN"));
        s.principal->FormActivate();
        EXPECT_EQ(guion.texts(), c.mensajes);
        EXPECT_TRUE(s.principal->arranque_exitoso);
        EXPECT_TRUE(fdmcmp->Csugerido->isActive());   // the start-up went on
        // After a failed opening or claim the window keeps no device at all, so the rest of the
        // program can tell by the null pointer that there is none.
        EXPECT_EQ(s.principal->OPOSScanner1 != nullptr, c.scanner_activo);
        EXPECT_EQ(s.principal->OPOSScale1 != nullptr, c.balanza_activa);
        if (QByteArray(c.scanner).isEmpty()) {
            EXPECT_TRUE(d.scanner.isNull());
        }
        if (c.scanner_activo) {
            EXPECT_TRUE(s.principal->OPOSScanner1->deviceEnabled());
            EXPECT_TRUE(s.principal->OPOSScanner1->decodeData());
            // The order is required by the device model: a device is opened, then claimed for
            // exclusive use, here with a limit of 1000 milliseconds, and enabled last. Enabling an
            // unclaimed scanner would fail.
            EXPECT_EQ(d.scanner->calls(), (QStringList{"open(sim:s)", "claimDevice(1000)", "deviceEnabled(true)"}));
        }
        if (c.balanza_activa) {
            EXPECT_TRUE(s.principal->OPOSScale1->deviceEnabled());
        }
    }
}

// A scan routed through the main window: to the article search's box, to the active
// child's activation, or kept for the next window.
TEST(Devices, ScannerReadings) {
    Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
    fije_config(s, "FACTURACION", "POS", kPerfilScanner, "sim:scanner");
    Dispositivos d;
    Guion guion;
    s.parametros(QStringLiteral("ADMIN"));
    s.principal->FormActivate();
    s.principal->show();
    ASSERT_TRUE(d.scanner);

    // No child window: the code waits in articulo_elegido.
    ASSERT_TRUE(d.scanner->simulateScan("7701234567890"));
    // The reading arrives through the event loop, so the check is repeated until it holds or the
    // time runs out.
    QTRY_COMPARE(s.dm->articulo_elegido, QStringLiteral("7701234567890"));
    // In the OPOS model, delivering a reading switches data events off. The handler has to switch
    // them on again, or the next scan would stay queued in the device.
    EXPECT_TRUE(d.scanner->dataEventEnabled());   // ready for the next scan
    EXPECT_TRUE(d.scanner->scanData().isEmpty());

    // A capture child: its activation runs with the code.
    s.dm->articulo_elegido.clear();
    auto* captura = new Captura;
    s.principal->workspace()->open(captura);
    // Opening the window activated it and added an entry already. Clearing the list leaves just
    // the activations caused by scans.
    captura->codigos.clear();
    ASSERT_TRUE(d.scanner->simulateScan("A-100"));
    QTRY_COMPARE(captura->codigos, QStringList{QStringLiteral("A-100")});
    // The child was active already, so there is no change of focus to rely on: the main window has
    // to run its activation for the second scan as well.
    ASSERT_TRUE(d.scanner->simulateScan("A-200"));
    QTRY_COMPARE(captura->codigos, (QStringList{QStringLiteral("A-100"), QStringLiteral("A-200")}));

    // The article search active: the code goes into its search box, not its activation.
    auto* busqueda = new TFBuscarti;
    s.principal->workspace()->open(busqueda);
    // Opening the search may count as an activation, so the counter is compared with its value at
    // this point and not with zero.
    const int activaciones = busqueda->activaciones;
    ASSERT_TRUE(d.scanner->simulateScan("B-300"));
    QTRY_COMPARE(busqueda->TxBuscar->text(), QStringLiteral("B-300"));
    EXPECT_EQ(busqueda->activaciones, activaciones);
    EXPECT_EQ(s.dm->articulo_elegido, QStringLiteral("B-300"));
    // The capture window is still open behind the search, but it receives nothing: a scan goes to
    // the active child.
    EXPECT_EQ(captura->codigos.size(), 2);
}

// ------------------------------------------------------------------ menu and buttons

TEST(Menu, AccessRights) {
    Sesion s(QStringLiteral("USUARIO1"));
    auto db = s.layout.attachCompany();
    // The user's rights are wiped before adding the ones listed, so a block depends on its own
    // list and not on the previous block. They are changed with the session running and take
    // effect at once, which shows that the menu asks the database when an option is used.
    auto derechos = [&](std::initializer_list<int> opciones) {
        db->exec(QStringLiteral("delete from acceso_usuario where user_cod = 'USUARIO1'"));
        for (int o : opciones)
            db->exec(QStringLiteral("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
                                    "values ('USUARIO1', 'COMPRAS', ?, 'S')"),
                     {o});
    };
    {
        SCOPED_TRACE("21 sin 20: la búsqueda");
        derechos({21});
        Guion guion;
        VentanaRegistrada busqueda(QStringLiteral("Tfbuscfactura"));
        // The invoice window is registered just to prove that it is not built: with right 21
        // alone, the option and the button lead to the search.
        VentanaRegistrada factura(QStringLiteral("Tffactcomp"));
        accion(s.principal, "Realizarfactura1")->trigger();
        EXPECT_TRUE(guion.texts().isEmpty());
        EXPECT_EQ(busqueda.creadas, 1);
        // The button does the same.
        s.principal->findChild<QPushButton*>(QStringLiteral("BtFacturas"))->click();
        EXPECT_EQ(busqueda.creadas, 2);
        EXPECT_EQ(factura.creadas, 0);
        // Two uses give two windows; the one already open is not brought forward in its place.
        EXPECT_EQ(subventanas(s.principal), (QStringList{QStringLiteral("Tfbuscfactura"), QStringLiteral("Tfbuscfactura")}));
    }
    {
        SCOPED_TRACE("ni 20 ni 21");
        derechos({});
        Guion guion;
        accion(s.principal, "Realizarfactura1")->trigger();
        EXPECT_EQ(guion.texts(), QStringList{Tfprincipal::kRechazo1});
    }
    {
        SCOPED_TRACE("sin 74: Numeración y Cambiar vencimiento");
        // The list holds the neighbours of 74 but not 74 itself, so an option that looked at the
        // wrong number would get through. Which of the two refusal texts appears also depends on
        // the option.
        derechos({70, 73, 75});
        Guion guion;
        accion(s.principal, "Numeracion1")->trigger();
        accion(s.principal, "Cambiarvencimiento1")->trigger();
        accion(s.principal, "ProcedimientosUsuario1")->trigger();
        accion(s.principal, "Informe80")->trigger();
        EXPECT_EQ(guion.texts(), (QStringList{Tfprincipal::kRechazo2, Tfprincipal::kRechazo2,
                                              Tfprincipal::kRechazo1, Tfprincipal::kRechazo2}));
    }
    {
        SCOPED_TRACE("búsqueda de artículos en consulta");
        derechos({1});
        VentanaRegistrada busqueda(QStringLiteral("TFBuscarti"));
        // It starts as false so that finding it true afterwards can only be the work of the menu
        // option.
        s.dm->modo_consulta = false;
        Guion guion;
        accion(s.principal, "Busquedaarticulos1")->trigger();
        EXPECT_TRUE(s.dm->modo_consulta);
        EXPECT_EQ(busqueda.creadas, 1);
        accion(s.principal, "Busquedaproveedor1")->trigger();
        EXPECT_EQ(guion.texts(), QStringList{Tfprincipal::kRechazo1});
    }
}

TEST(Menu, AdministratorPassesEveryCheck) {
    Sesion s(QStringLiteral("ADMIN"));
    Guion guion;
    // Options with no check of rights, which this test leaves out. The empty text at the end also
    // excludes actions that have no object name.
    const QStringList sin_control = {"Configurarimpresora1", "Salir1", "Acercade1", "Contenido1", "Buscar1",
                                     "Tasacambio1", "Recargarconfiguracion", ""};
    int probadas = 0;
    for (QAction* a : s.principal->findChildren<QAction*>()) {
        if (a->menu() || a->isSeparator() || sin_control.contains(a->objectName()) || a->text().isEmpty())
            continue;
        // Of the window menu's own actions just the message one is tried. The others arrange the
        // children, and with none open they would leave no trace to check.
        if (a->parent() == static_cast<QObject*>(s.principal->Ventana1) && a->objectName() != QStringLiteral("Mensaje1"))
            continue;   // arranging the (empty) MDI area
        // Clears the warning of the previous action; if it stayed, an action that did nothing
        // would seem to have passed.
        s.principal->StatusBar1->expire();
        a->trigger();
        // Past the check: the window opened, or the warning that it is not available yet.
        const bool abierta = !s.principal->workspace()->subWindowList().isEmpty();
        EXPECT_TRUE(abierta || s.principal->StatusBar1->state() == kit::StatusBar::State::Warning)
            << a->text().toStdString();
        // The children are closed and really destroyed before the next action, since the check
        // above takes an open window as proof. The list is a copy, so closing windows while going
        // through it does not disturb the loop.
        for (QMdiSubWindow* sub : s.principal->workspace()->subWindowList())
            qobject_cast<kit::Window*>(sub->widget())->done(kit::Cancelled);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++probadas;
    }
    // 3 articles, 3 suppliers, 10 documents, an inventory document, 3 route sheet entries,
    // 13 reports, 9 maintenance, message
    EXPECT_EQ(probadas, 43);
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(" | ").toStdString();
}

TEST(Menu, SizeOfTheChildWindows) {
    Sesion s;
    Tfprincipal* p = s.principal;
    p->show();
    // The height of the menu is added so that 1000 by 700 is left for the child windows. The
    // rectangles below are valid just for that area, which is why its size is asserted first.
    p->resize(1000, 700 + p->menuWidget()->sizeHint().height());
    ASSERT_EQ(p->workspace()->clientSize(), QSize(1000, 700));
    p->workspace()->open(new kit::Window);
    p->workspace()->open(new kit::Window);
    QMdiSubWindow* tercera = p->workspace()->open(new kit::Window);
    EXPECT_EQ(tercera->geometry(), QRect(12, 16, 858, 564));
    auto* fija = new kit::Window;
    // A window with its own placement keeps its 370 by 287 and is not stretched to the default
    // size that the third one got.
    fija->setPlacement(kit::centred({370, 287}));
    EXPECT_EQ(p->workspace()->open(fija)->geometry(), QRect(253, 147, 370, 287));
}

TEST(Menu, CtrlF1ReloadsTheSettings) {
    Sesion s;
    const QString prop = QStringLiteral("NOMBRE COMPAÑIA");
    const QString antes = s.dm->configuracion("GENERAL", "GENERAL", prop);
    fije_config(s, "GENERAL", "GENERAL", prop, "Otra compañía");
    // The database has changed but the session still answers with the value it loaded, so the
    // settings are kept in memory.
    EXPECT_EQ(s.dm->configuracion("GENERAL", "GENERAL", prop), antes);
    s.principal->show();
    s.principal->activateWindow();
    // Shortcuts are delivered to the active window. Without waiting, the key could arrive too
    // early and be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.principal));
    QTest::keyClick(s.principal, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(s.dm->configuracion("GENERAL", "GENERAL", prop), QStringLiteral("Otra compañía"));
}

TEST(Menu, ExchangeRateFromTheMenu) {
    Sesion s;
    VentanaRegistrada tasa(QStringLiteral("Tftasacambiodia"));
    fije_config(s, "GENERAL", "GENERAL", "MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR", "2");
    // The session loaded its settings when it was built, before the currency was written, so they
    // have to be loaded again.
    s.dm->cargue_configuracion();
    accion(s.principal, "Tasacambio1")->trigger();
    EXPECT_EQ(tasa.creadas, 1);
    s.layout.attachCompany()->exec(QStringLiteral("insert into tasa_cambio_moneda (taca_id, taca_fecha, timo_cod, "
                                                  "taca_valor) values (gen_id(gen_tasa_cambio_moneda, 1), ?, 2, 4100)"),
                                   {QDate::currentDate()});
    // With today's rate stored, the same option opens nothing, so the counter stays at 1.
    accion(s.principal, "Tasacambio1")->trigger();
    EXPECT_EQ(tasa.creadas, 1);
}

TEST(Menu, CloseWritesExitAndReleasesDevices) {
    Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
    fije_config(s, "FACTURACION", "POS", kPerfilScanner, "sim:s");
    fije_config(s, "FACTURACION", "POS", kPerfilBalanza, "sim:b");
    Dispositivos d;
    Guion guion;
    s.parametros(QStringLiteral("ADMIN"));
    s.principal->FormActivate();
    s.principal->show();
    ASSERT_TRUE(d.scanner && d.balanza);
    EXPECT_TRUE(s.principal->close());
    // The first three calls are those of the start-up, so mid(3) leaves the ones made by closing.
    // They undo the start in reverse: disabled, released, closed. Skipping the release could leave
    // the device held against other programs.
    EXPECT_EQ(d.scanner->calls().mid(3), (QStringList{"deviceEnabled(false)", "releaseDevice()", "close()"}));
    EXPECT_EQ(d.balanza->calls().mid(3), (QStringList{"deviceEnabled(false)", "releaseDevice()", "close()"}));
    EXPECT_FALSE(d.scanner->isOpen());
    EXPECT_FALSE(d.balanza->isOpen());
    auto db = s.layout.attachCompany();
    fb::Statement st(*db, QStringLiteral("select audi_iddoc, audi_oper, audi_cod, audi_usuario from auditoria "
                                         "where tido_cod = 199"));
    st.execute();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toInt(), 0);
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("I"));
    EXPECT_EQ(st.value(2).toString(), QStringLiteral("COMPRAS"));
    EXPECT_EQ(st.value(3).toString(), QStringLiteral("ADMIN"));
    // One closing writes one exit row; a second one would mean that the closing code had run
    // twice.
    EXPECT_FALSE(st.next());
}

TEST(Menu, MessagePollWaitsForTheAlert) {
    Sesion s;
    int sondeos = 0;
    Tfprincipal::sondeo_mensajes = [&](Tfprincipal&) { ++sondeos; };
    EXPECT_TRUE(s.principal->Timer3->isActive());
    EXPECT_EQ(s.principal->Timer3->interval(), 10000);
    // The timer's handler is called directly, so the test does not wait the ten seconds of its
    // interval.
    s.principal->Timer3Timer();
    EXPECT_EQ(sondeos, 1);
    s.principal->Alerta->show();
    // The timer is stopped by hand so that finding it active after the alert closes can be
    // credited to that closing.
    s.principal->Timer3->stop();
    s.principal->Timer3Timer();
    EXPECT_EQ(sondeos, 1);   // not while the alert window is open
    s.principal->Alerta->close();
    EXPECT_TRUE(s.principal->Timer3->isActive());
    Tfprincipal::sondeo_mensajes = nullptr;
}

// Each button of the main window has an accelerator letter no menu of the menu bar and no
// other button uses, so Alt and its letter clicks it at once (a letter shared with a menu
// only moves the focus between them). Pressed through the event loop as a user does.
TEST(Menu, ButtonLettersAreTheirOwn) {
    Sesion s(QStringLiteral("ADMIN"));
    Tfprincipal* p = s.principal;
    p->show();
    p->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    // Gives the letter after the first ampersand, in upper case: "&Facturas" gives F. Without an
    // ampersand, or with one at the very end, it gives a null character, which the loop below
    // rejects.
    const auto letra = [](const QString& texto) {
        const qsizetype i = texto.indexOf(u'&');
        return i >= 0 && i + 1 < texto.size() ? texto.at(i + 1).toUpper() : QChar();
    };
    QList<QChar> menus;
    for (QAction* a : p->menuBar()->actions())
        if (!a->text().isEmpty()) menus << letra(a->text());
    QList<QChar> vistas;
    int botones = 0;
    for (QPushButton* b : p->findChild<QWidget*>(QStringLiteral("Panelbotones"))->findChildren<QPushButton*>()) {
        const QChar l = letra(b->text());
        ASSERT_FALSE(l.isNull()) << b->text().toStdString();
        EXPECT_FALSE(menus.contains(l)) << b->text().toStdString() << ": a menu's letter";
        EXPECT_FALSE(vistas.contains(l)) << b->text().toStdString() << ": another button's letter";
        vistas << l;
        int clics = 0;
        QObject::connect(b, &QPushButton::clicked, b, [&clics] { ++clics; });
        Guion guion;
        // Some buttons may answer with a dialog that this test has not planned for. The empty
        // handler lets it pass, since just the click matters here.
        guion.onUnscripted([](const QString&) {});
        // Qt numbers the keys A to Z in a row, so the distance from "A" is enough to find the key:
        // for "C" it is 2.
        QTest::keyClick(p, Qt::Key(Qt::Key_A + (l.unicode() - u'A')), Qt::AltModifier);
        for (int i = 0; i < 50 && clics == 0; ++i) QTest::qWait(20);   // a mnemonic clicks as an animation
        EXPECT_EQ(clics, 1) << b->text().toStdString();
        // A window opened by the click could take the focus and the next Alt combination with it,
        // so it is closed before the next button.
        for (kit::Window* w : p->workspace()->children()) w->done(kit::Cancelled);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++botones;
    }
    // The count keeps the test honest: with the panel empty the loop would check nothing and still
    // pass.
    EXPECT_EQ(botones, 9);
}

// ------------------------------------------------------------------ maintenance menu, about box

TEST(MaintenanceMenu, PlaceAndRights) {
    Sesion s(QStringLiteral("USUARIO1"));
    Tfprincipal* p = s.principal;
    p->show();
    // As in the size test, this leaves 700 of height for the children, the figure from which the
    // menu's position is worked out.
    p->resize(1000, 700 + p->menuWidget()->sizeHint().height());
    Guion guion;
    p->findChild<QPushButton*>(QStringLiteral("BtMantenimiento"))->click();
    p->findChild<QPushButton*>(QStringLiteral("BtMantenimiento"))->click();
    const auto subs = p->workspace()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    for (QMdiSubWindow* sub : subs) {
        // The menu is placed from the bottom: 700 - 408 = 292, and with a height of 288 it ends at
        // 580. Both copies take the same place, with no cascade between them.
        EXPECT_EQ(sub->geometry(), QRect(1, 700 - 408, 194, 288));
        EXPECT_EQ(sub->widget()->windowTitle(), QStringLiteral("Mantenimiento"));
    }
    auto* menu = qobject_cast<TFMenumant*>(subs.last()->widget());
    ASSERT_TRUE(menu);
    VentanaRegistrada importar(QStringLiteral("Tfimportarcmp1"));
    menu->findChild<QPushButton*>(QStringLiteral("BtImportar"))->click();
    menu->findChild<QPushButton*>(QStringLiteral("BtNumeracion"))->click();
    // Without the rights both buttons are refused with the menu's own text, which is not one of
    // the main window's.
    EXPECT_EQ(guion.texts(), (QStringList{TFMenumant::kRechazo, TFMenumant::kRechazo}));
    EXPECT_EQ(importar.creadas, 0);
    // Right 77 is granted with the menu already open, and the next click takes it into account.
    s.layout.attachCompany()->exec(QStringLiteral("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
                                                  "values ('USUARIO1', 'COMPRAS', 77, 'S')"));
    menu->findChild<QPushButton*>(QStringLiteral("BtImportar"))->click();
    EXPECT_EQ(importar.creadas, 1);
    EXPECT_EQ(guion.texts().size(), 2);

    // Esc closes the menu that has it, Alt+Esc does not; the other menu stays.
    QPointer<TFMenumant> primero = qobject_cast<TFMenumant*>(subs.first()->widget());
    QPushButton* boton = primero->findChild<QPushButton*>(QStringLiteral("BtMarcas"));
    QTest::keyClick(boton, Qt::Key_Escape, Qt::AltModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An assertion and not an expectation: the button belongs to this menu, so with the menu gone
    // the next key would go to a destroyed widget.
    ASSERT_FALSE(primero.isNull());
    QTest::keyClick(boton, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(primero.isNull());
    EXPECT_TRUE(subventanas(p).contains(QStringLiteral("FMenumant")));
}

TEST(AboutBox, ClosesByItself) {
    QPointer<Tfacercade> caja = new Tfacercade;
    caja->muestre();
    EXPECT_TRUE(caja->isVisible());
    EXPECT_EQ(caja->size(), QSize(365, 202));
    EXPECT_TRUE(caja->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(caja->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_TRUE(caja->Timer1->isActive());
    EXPECT_EQ(caja->Timer1->interval(), 1000);
    // The timer's event, driven directly.
    QMetaObject::invokeMethod(caja->Timer1, "timeout", Qt::DirectConnection);
    // The box deletes itself some time after its timer's signal, so the test waits for the pointer
    // to become null instead of looking once.
    QTRY_VERIFY(caja.isNull());
}

TEST(AboutBox, FromTheMenuANewOneEachTime) {
    Sesion s;
    accion(s.principal, "Acercade1")->trigger();
    accion(s.principal, "Acercade1")->trigger();
    QList<Tfacercade*> cajas;
    // The box is a top-level window and not a child of the workspace, so it is looked for among
    // all those of the application; the hidden ones are left out.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<Tfacercade*>(w); c && c->isVisible())
            cajas << c;
    EXPECT_EQ(cajas.size(), 2);
    // Running the timer's handler by hand closes the boxes now, so they do not stay on top during
    // the next test.
    for (Tfacercade* c : cajas)
        c->Timer1Timer();
}

#include "test_principal.moc"
