// The program block: the application, the data modules in their fixed order, the splash
// box and the main window, then the message loop.

#include "accounting/fdmcja.h"
#include "accounting/fdmcnt.h"
#include "accounting/fdmcxp.h"
#include "inventory/fdminv.h"
#include "inventory/fdmpro.h"
#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/kit/skin.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/fdmimport.h"
#include "sales/fdmcar.h"
#include "sales/fdmfact.h"
#include "shell/acercade.h"
#include "shell/aplicacion.h"
#include "shell/descifre_clave.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/senales.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <memory>
#include <vector>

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

    TAplicacion app(argc, argv);
    app.setApplicationName(QStringLiteral("Compras Velmora"));
    app.setApplicationDisplayName(QStringLiteral("Compras Velmora"));

    // Released in the reverse order of creation when the program ends.
    std::vector<std::unique_ptr<QObject>> modulos;
    modulos.emplace_back(new Tfdm);
    modulos.emplace_back(new Tfdmpro);
    modulos.emplace_back(new Tfdmimport);

    kit::skin().setHueSaturation(80, 0);
    kit::skin().apply();

    // Splash: closes and releases itself one second later while the start-up goes on.
    (new Tfacercade)->muestre();

    modulos.emplace_back(new Tfdmcmp);
    modulos.emplace_back(new Tfdmfact);
    modulos.emplace_back(new Tfdmter);
    modulos.emplace_back(new TfdmArt);
    modulos.emplace_back(new TfdmInv);
    modulos.emplace_back(new Tfdmcnt);
    modulos.emplace_back(new Tfdmcxp);
    modulos.emplace_back(new Tfdmcja);
    modulos.emplace_back(new Tfdmcar);

    // What the shell's start-up touches in the other subsystems' data modules.
    Tfprincipal::Compania2 = &fdmArt->Compania2;
    Tfprincipal::cree_sugerido = [] {
        if (fdmcmp->Csugerido->isActive())
            fdmcmp->Csugerido->close();
        fdmcmp->Csugerido->createDataSet();
    };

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
    Tfprincipal::Compania2 = nullptr;
    Tfprincipal::cree_sugerido = nullptr;
    while (!modulos.empty())
        modulos.pop_back();
    return resultado;
}
