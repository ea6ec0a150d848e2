// velmora-informes DIRECTORIO [--reemplace]: writes the report templates the program ships
// into an application directory (those it lacks; every one with --reemplace).

#include "app/informes_propios.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    // The templates' places are measured with the fonts; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr), out(stdout);
    QStringList args = app.arguments().mid(1);
    const bool reemplace = args.removeAll(QStringLiteral("--reemplace")) > 0;
    if (args.size() != 1) {
        err << "uso: velmora-informes DIRECTORIO [--reemplace]\n";
        return 2;
    }
    QString error;
    const int n = informes_propios::instale(args.front(), reemplace, &error);
    if (n < 0) {
        err << error << "\n";
        return 1;
    }
    out << "Plantillas escritas en " << args.front() << ": " << n << "\n";
    return 0;
}
