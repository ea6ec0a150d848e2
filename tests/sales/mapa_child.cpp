// Child process of the customer map test on a display (test_modcliente.cpp): the map
// window opened as the program opens it, under the display of its environment, by the user
// the tests run as, with the application folder given as a relative path. The browser is
// prepared as the program's main prepares it, before the application object exists.
//
//   velmora-test-map-child <page>
//
// <page> is the map page the program ships; it is copied into the application folder. The
// child prints "activa" when the main window became the active window once shown, then
// "direccion <url>", "titulo <page title>" and "latitud <value of latciu>" once the page
// has loaded, and exits 0; a page that did not load within 60 s exits 2, a box the program
// raised is printed as "caja <text>" and exits 3.

#include "../shell/sesion.h"

#include "masterdata/fdmter.h"
#include "platform/kit/dialogs.h"
#include "sales/ubicacli.h"
#include "shell/principal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

#ifdef VELMORA_MAPA_WEB
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

namespace {

void diga(const QString& linea) {
    std::printf("%s\n", linea.toUtf8().constData());
    std::fflush(stdout);
}

bool espere(const std::function<bool()>& hecho) {
    for (int i = 0; i < 1200 && !hecho(); ++i) QTest::qWait(50);
    return hecho();
}

} // namespace

int main(int argc, char** argv) {
    ubicacion::prepare_navegador();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) return 1;
    kit::dialogs::Script guion;
    guion.onUnscripted([](const QString& texto) {
        diga(QStringLiteral("caja ") + texto);
        std::_Exit(3);
    });
    shelltest::Sesion s;
    // The application folder as a path relative to the working folder.
    const QString carpeta = s.directorio.path();
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), carpeta + QStringLiteral("/ubicacli.html"))) return 1;
    QDir::setCurrent(QFileInfo(carpeta).absolutePath());
    qputenv("VELMORA_DIRECTORIO", QFileInfo(carpeta).fileName().toLocal8Bit());

    s.principal->resize(1200, 900);
    s.principal->show();
    espere([&] { return QApplication::activeWindow() == s.principal; });
    if (QApplication::activeWindow() == s.principal) diga(QStringLiteral("activa"));

    fdmter->nit_consulta = QStringLiteral("7420");
    auto* w = new Tfubicacli;
    s.principal->workspace()->open(w);
    if (!guion.shown().isEmpty()) {
        diga(QStringLiteral("caja ") + guion.last());
        return 3;
    }
    diga(QStringLiteral("direccion ") + w->direccion().toString());
#ifdef VELMORA_MAPA_WEB
    bool cargada = false, bien = false;
    QObject::connect(w->WMapa, &QWebEngineView::loadFinished, [&](bool ok) {
        cargada = true;
        bien = ok;
    });
    if (!espere([&] { return cargada; })) return 2;
    auto evalue = [&](const QString& js) {
        QString out;
        bool listo = false;
        w->WMapa->page()->runJavaScript(js, [&](const QVariant& v) {
            out = v.toString();
            listo = true;
        });
        espere([&] { return listo; });
        return out;
    };
    diga(QStringLiteral("titulo ") + evalue(QStringLiteral("document.title")));
    diga(QStringLiteral("latitud ") + evalue(QStringLiteral("document.getElementById('latciu').value")));
    if (!bien) return 2;
#endif
    w->done(kit::Cancelled);
    return 0;
}
