// One process runs many test cases; a case must find nothing of the cases before it. The
// first case below leaves behind everything a careless case could (a session with its data
// modules and a row it wrote, windows, dialog and printer scripts, an attachment with its
// prepared statements, environment, working folder, locale, settings, skin, a device
// maker, the shell's registries); the second, run next in the same process, looks for
// each of them. With the
// runner's isolation off (VELMORA_TEST_ISOLATION=off) the second fails: CTest runs the pair
// that way too and expects exactly that failure.

#include "sesion.h"

#include "platform/fb/firebird.h"
#include "platform/kit/skin.h"
#include "platform/page/printers.h"
#include "platform/pos/devices.h"
#include "shell/fdm.h"
#include "shell/monedas.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QWidget>

using namespace shelltest;

namespace {

const QString kMarca = QStringLiteral("dejado-por-el-caso-anterior");
const char* const kFila = "select count(*) from tipos_moneda where timo_nombre = 'Moneda del caso anterior'";

// What the first case saw before it changed anything, and where its files were.
struct Antes {
    bool corrio = false;
    QString directorio_trabajo;
    QLocale idioma;
    int tono = 0, saturacion = 0;
    bool sondeo = false;   // whether the main window had its message poll
    QString empresa;   // the leaked session's company database
};
Antes& antes() {
    static Antes a;
    return a;
}

TEST(CaseIsolation, AFirstCaseLeavesItsStateBehind) {
    Antes& a = antes();
    a.directorio_trabajo = QDir::currentPath();
    a.idioma = QLocale();
    a.tono = kit::Skin::instance().hue();
    a.saturacion = kit::Skin::instance().saturation();
    a.sondeo = bool(Tfprincipal::sondeo_mensajes);

    // A session never closed: its data modules hold the globals, and a row it wrote.
    auto* s = new Sesion;
    a.empresa = s->layout.companyPath();
    s->dm->Velmora.exec(QStringLiteral("insert into tipos_moneda (timo_cod, timo_nombre) values (9901, 'Moneda del caso anterior')"));
    ASSERT_EQ(s->dm->Velmora.scalar(QString::fromLatin1(kFila)).toInt(), 1);
    s->principal->show();
    auto monedas = abra(*s, new Tfmonedas);
    ASSERT_TRUE(monedas);
    auto* suelta = new QWidget;
    suelta->setObjectName(kMarca);
    suelta->show();

    // Scripts still installed, an attachment with a kept statement.
    (new Guion)->yes();
    (new page::PrinterScript)->install(kMarca);
    auto* conexion = new fb::Database;
    conexion->attach(a.empresa, QString::fromLatin1(testsupport::kTestUser), QString::fromLatin1(testsupport::kTestPassword));
    EXPECT_EQ(conexion->scalar(QString::fromLatin1(kFila)).toInt(), 1);

    // The process's state.
    qputenv("VELMORA_CASO_ANTERIOR", "1");
    QDir::setCurrent(s->directorio.path());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QSettings(QStringLiteral("Dalvo"), QStringLiteral("Prueba")).setValue(QStringLiteral("anterior"), kMarca);
    kit::Skin::instance().setHueSaturation(a.tono + 100, 60);
    pos::setScannerMaker([](const QString&, QObject*) -> pos::Scanner* { return nullptr; });
    // The shell's registries: a window retired, a document type and a found-id field
    // registered, the main window's poll replaced.
    ventanas::retire(QStringLiteral("Tfmonedas"));
    new TipoPrueba;
    campos_id::registre(QStringLiteral("Tfdmcnt.centro_elegido"), new QString(kMarca));
    Tfprincipal::sondeo_mensajes = [](Tfprincipal&) {};
    a.corrio = true;
}

TEST(CaseIsolation, TheNextCaseFindsNoneOfIt) {
    const Antes& a = antes();
    // Nothing of a session: no data module holds a global, no window is open.
    EXPECT_EQ(fdm, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), kMarca);
    EXPECT_EQ(kit::dialogs::Script::current(), nullptr);
    EXPECT_EQ(page::PrinterScript::current(), nullptr);
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("VELMORA_CASO_ANTERIOR"));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("VELMORA_DIRECTORIO"));
    EXPECT_FALSE(QSettings(QStringLiteral("Dalvo"), QStringLiteral("Prueba")).contains(QStringLiteral("anterior")));
    std::unique_ptr<pos::Scanner> lector(pos::createScanner(QStringLiteral("sim:")));
    EXPECT_NE(lector, nullptr);
    EXPECT_TRUE(ventanas::registrada(QStringLiteral("Tfmonedas")));
    EXPECT_FALSE(tipos_documento::conocido(TipoPrueba::kTipo));
    EXPECT_EQ(campos_id::campo(QStringLiteral("Tfdmcnt.centro_elegido")), nullptr);
    if (a.corrio) {
        EXPECT_EQ(QDir::currentPath(), a.directorio_trabajo);
        EXPECT_EQ(QLocale().name(), a.idioma.name());
        EXPECT_EQ(kit::Skin::instance().hue(), a.tono);
        EXPECT_EQ(kit::Skin::instance().saturation(), a.saturacion);
        EXPECT_EQ(bool(Tfprincipal::sondeo_mensajes), a.sondeo);
        // The earlier case's files are gone with its attachments.
        EXPECT_FALSE(QFileInfo::exists(a.empresa)) << a.empresa.toStdString();
    }

    // A session of this case's own: its modules take the globals, its database is a fresh
    // copy without the earlier case's row.
    Sesion s;
    EXPECT_EQ(fdm, s.dm);
    ASSERT_NE(fdm, nullptr);
    EXPECT_EQ(fdm->Velmora.scalar(QString::fromLatin1(kFila)).toInt(), 0);
    EXPECT_EQ(fdm->Velmora.params().location, s.layout.companyPath());
}

} // namespace
