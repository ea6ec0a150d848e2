/*
 * An application object that loads Qt's Spanish texts at start and stops exceptions thrown by
 * event handlers before they leave Qt's dispatch. Abort passes silently; other errors go to fdm's
 * error sink when fdm exists, and without it standard exceptions are only logged as warnings.
 */
#include "shell/aplicacion.h"

#include "shell/fdm.h"

#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(argc, argv) {
    // The standard dialogs (files, printing) and Qt's own texts in Spanish.
    auto* qt = new QTranslator(this);
    if (qt->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qt);
    else
        qWarning() << "No se encontraron las traducciones de Qt al español (paquete qt6-translations-l10n).";
}

bool TAplicacion::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const ds::Abort&) {
        // abandoned on purpose; already told
    } catch (const std::exception& e) {
        // Reporting opens a message box and may throw in turn; an exception let out here would
        // unwind through Qt's event loop.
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
