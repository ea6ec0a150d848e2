#include "shell/aplicacion.h"

#include "shell/fdm.h"

#include <QDebug>

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAplicacion::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const ds::Abort&) {
        // abandoned on purpose; already told
    } catch (const std::exception& e) {
        try {
            if (fdm)
                fdm->ENoManejada(receiver, e);
            else
                qWarning() << "Error no manejado:" << e.what();
        } catch (...) {
            qWarning() << "Error al informar un error:" << e.what();
        }
    } catch (...) {
        try {
            if (fdm)
                fdm->ENoManejada(receiver, QStringLiteral("Excepción desconocida"));
        } catch (...) {
        }
    }
    return false;
}
