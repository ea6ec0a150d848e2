// The program block: the application, the data modules in their fixed order, the splash
// box and the main window, then the message loop.

#include "app/modulos.h"
#include "platform/kit/skin.h"
#include "sales/ubicacli.h"
#include "shell/acercade.h"
#include "shell/aplicacion.h"
#include "shell/descifre_clave.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/senales.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QScreen>

int main(int argc, char** argv) {
    // The launcher's parameters exactly as they came, by position: the application object
    // takes the options it knows ("-reverse", "-style <name>", ...) out of argv, and a
    // scrambled password may read like one. Bytes, never decoded text.
    QList<QByteArray> parametros;
    for (int i = 0; i < argc; ++i)
        parametros.append(QByteArray(argv[i]));
    // The project's launcher hands the scrambled password over an inherited pipe that
    // parameter 4 names; it is read before anything else (empty when it cannot be: the
    // start-up then refuses the session).
    if (parametros.size() > 4) {
        const int descriptor = descriptor_de_clave(parametros.at(4));
        if (descriptor >= 0)
            parametros[4] = lea_clave_heredada(descriptor);
    }

    // The customer map's web view shares its drawing contexts and, run by the superuser,
    // goes without the browser's sandbox; both must be settled before the application
    // object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ubicacion::prepare_navegador();
    TAplicacion app(argc, argv);
    app.setApplicationName(QStringLiteral("Compras Velmora"));
    app.setApplicationDisplayName(QStringLiteral("Compras Velmora"));

    // The data modules in their fixed order, released in the reverse order at the end; the
    // skin and the splash box come after the first three.
    Modulos modulos([] {
        kit::skin().setHueSaturation(80, 0);
        kit::skin().apply();
        // Splash: closes and releases itself one second later while the start-up goes on.
        (new Tfacercade)->muestre();
    });

    int resultado = 0;
    {
        Tfprincipal principal;
        principal.parametros = parametros;
        // SIGTERM, SIGINT and SIGHUP end the session in order.
        senales::instale(principal);
        if (QScreen* pantalla = QGuiApplication::primaryScreen())
            principal.setGeometry(pantalla->availableGeometry());
        principal.showMaximized();
        resultado = app.exec();
        senales::retire();
        // A refused or failed start-up ends with a failure status; a signal with 128 + its
        // number.
        if (resultado == 0 && !principal.arranque_exitoso)
            resultado = 1;
    }
    return resultado;
}
