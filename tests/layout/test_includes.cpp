// The direction of the #include lines of src/: the platform knows nothing of the program
// and its libraries stand in layers; the shell includes no other subsystem; nothing
// includes the program entry; a subsystem includes another one's data modules and
// services only where the allowed graph says so, and never a window's header (windows of
// other subsystems open through the registry by class name); a subsystem built over
// another one's engine derives its windows from that engine's frames.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Platform libraries and the ones each may include.
const QMap<QString, QSet<QString>> kPlataforma = {
    {"core", {}},
    {"fb", {"core"}},
    {"ds", {"core", "fb"}},
    {"kit", {"core", "fb", "ds"}},
    {"page", {"core", "fb", "ds", "kit"}},
    {"grid", {"core", "fb", "ds", "kit", "page"}},
    {"report", {"core", "fb", "ds", "kit", "page"}},
    {"mail", {"core"}},
    {"pos", {"core"}},
};

// Program subsystems and the other subsystems whose data modules and services each may
// include (the shell and the platform are open to every subsystem).
const QMap<QString, QSet<QString>> kSubsistemas = {
    {"shell", {}},
    {"masterdata", {"purchasing", "accounting", "sales"}},
    {"purchasing", {"masterdata", "accounting", "sales", "inventory"}},
    {"printing", {"purchasing", "masterdata", "sales", "accounting", "inventory"}},
    {"inventory", {"masterdata", "purchasing", "accounting", "sales"}},
    {"accounting", {"masterdata", "purchasing", "inventory", "sales"}},
    {"reports", {"masterdata", "purchasing"}},
    {"sales", {"masterdata", "purchasing", "accounting", "inventory"}},
    {"printing_sales", {"printing", "sales", "accounting", "masterdata", "purchasing", "inventory"}},
    {"field_sales", {"masterdata", "purchasing", "sales", "accounting", "inventory"}},
};

// Subsystems built over another subsystem's engine, and that subsystem: they include its
// frames (the window classes their own windows derive from), never a window it registers.
const QMap<QString, QString> kMotores = {
    {"printing_sales", "printing"},
};

// Headers of Qt Widgets: the data layers below kit may not include them.
bool esWidget(const QString& cabecera) {
    const QString nombre = cabecera.section(u'/', -1);
    return cabecera.startsWith(QLatin1String("QtWidgets/")) ||
           QFileInfo::exists(QStringLiteral(VELMORA_QT_WIDGETS_DIR) + u'/' + nombre);
}

// A header that declares a window class.
bool esVentana(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return false;
    static const QRegularExpression clase(QStringLiteral(":\\s*public\\s+(kit::Window|TMarco\\w*)\\b"));
    return clase.match(QString::fromUtf8(f.readAll())).hasMatch();
}

// A header that declares (outside its comments) a window the program registers by class
// name, from the .cpp files of the header's folder.
bool esVentanaRegistrada(const QString& ruta) {
    QFile h(ruta);
    if (!h.open(QIODevice::ReadOnly)) return false;
    static const QRegularExpression comentario(QStringLiteral("//[^\\n]*|/\\*.*?\\*/"),
                                               QRegularExpression::DotMatchesEverythingOption);
    const QString cabecera = QString::fromUtf8(h.readAll()).remove(comentario);
    static const QRegularExpression registro(
        QStringLiteral("VELMORA_REGISTRE_VENTANA(?:_MODAL)?\\(\\s*(\\w+)\\s*\\)|ventanas::Registro\\s+\\w+\\(\\s*\"(\\w+)\""));
    QDirIterator it(QFileInfo(ruta).path(), {"*.cpp"}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        auto m = registro.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) {
            const auto r = m.next();
            const QString clase = r.captured(1).isEmpty() ? r.captured(2) : r.captured(1);
            const QRegularExpression declarada(QStringLiteral("\\bclass\\s+%1\\b\\s*(final\\s*)?[:{]").arg(clase));
            if (declarada.match(cabecera).hasMatch()) return true;
        }
    }
    return false;
}

// Every forbidden include under root (a src/ tree), one line each.
QStringList prohibidos(const QString& root) {
    QStringList fallas;
    static const QRegularExpression inc(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));
    QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString rel = QDir(root).relativeFilePath(ruta);
        const QStringList partes = rel.split(u'/');
        const QString area = partes.value(0);
        const QString lib = area == QLatin1String("platform") ? partes.value(1) : QString();
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) continue;
        QTextStream in(&f);
        int n = 0;
        while (!in.atEnd()) {
            const QString linea = in.readLine();
            ++n;
            const auto m = inc.match(linea);
            if (!m.hasMatch()) continue;
            const bool comillas = m.captured(1) == QLatin1String("\"");
            const QString cab = m.captured(2);
            const QString destino = cab.section(u'/', 0, 0);
            const QString donde = QStringLiteral("%1:%2: %3").arg(rel).arg(n).arg(cab);
            if (comillas && !cab.contains(u'/')) continue;   // a header of the same folder
            if (!comillas) {
                if (area == QLatin1String("platform") && (lib == "core" || lib == "fb" || lib == "ds") && esWidget(cab))
                    fallas << donde + QStringLiteral(" (a data layer includes widgets)");
                continue;
            }
            if (destino == QLatin1String("app") && area != QLatin1String("app")) {
                fallas << donde + QStringLiteral(" (nothing includes the program entry)");
                continue;
            }
            if (area == QLatin1String("platform")) {
                if (destino != QLatin1String("platform")) {
                    fallas << donde + QStringLiteral(" (the platform includes the program)");
                    continue;
                }
                const QString otra = cab.section(u'/', 1, 1);
                if (otra != lib && !kPlataforma.value(lib).contains(otra))
                    fallas << donde + QStringLiteral(" (platform library %1 may not include %2)").arg(lib, otra);
                continue;
            }
            if (area == QLatin1String("app") || destino == QLatin1String("platform") || destino == QLatin1String("shell") ||
                destino == area || !kSubsistemas.contains(destino))
                continue;
            if (!kSubsistemas.value(area).contains(destino)) {
                fallas << donde + QStringLiteral(" (%1 may not include %2)").arg(area, destino);
                continue;
            }
            const bool ventana = kMotores.value(area) == destino ? esVentanaRegistrada(root + u'/' + cab)
                                                                 : esVentana(root + u'/' + cab);
            if (ventana)
                fallas << donde + QStringLiteral(" (another subsystem's window: open it through the registry)");
        }
    }
    return fallas;
}

void escriba(const QString& ruta, const QString& texto) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

TEST(Layout, SourceIncludesRunTheAllowedWay) {
    const QStringList fallas = prohibidos(QStringLiteral(VELMORA_SOURCE_DIR "/src"));
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
}

// The check itself, on a small tree: each forbidden direction is found, the allowed ones pass.
TEST(Layout, ForbiddenIncludesAreFound) {
    QTemporaryDir dir;
    const QString r = dir.path();
    escriba(r + "/platform/core/decimal.h", "#include <QString>\n");
    escriba(r + "/platform/ds/dataset.h", "#include \"platform/fb/firebird.h\"\n#include <QWidget>\n");
    escriba(r + "/platform/fb/firebird.h", "#include \"platform/kit/window.h\"\n");
    escriba(r + "/platform/kit/window.h", "#include \"shell/fdm.h\"\n#include <QWidget>\n");
    escriba(r + "/shell/fdm.h", "#include \"platform/ds/dataset.h\"\n#include \"masterdata/fdmart.h\"\n");
    escriba(r + "/masterdata/fdmart.h", "#include \"shell/fdm.h\"\n#include \"accounting/fdmcnt.h\"\n");
    escriba(r + "/masterdata/tercero.h", "class Tfnvotercero : public TMarcoMaestro {};\n");
    escriba(r + "/accounting/fdmcnt.h", "#include \"app/main.h\"\n");
    escriba(r + "/purchasing/factcomp.cpp", "#include \"masterdata/fdmart.h\"\n#include \"masterdata/tercero.h\"\n");
    escriba(r + "/reports/informe.cpp", "#include \"accounting/fdmcnt.h\"\n");
    escriba(r + "/printing/ventanaimpresion.h",
            "// class Tfimprorden : public VentanaImpresion {\nclass VentanaImpresion : public TMarco {};\n");
    escriba(r + "/printing/impresion_compras.h", "class Tfimprorden : public VentanaImpresion {};\n");
    escriba(r + "/printing/impresion_compras.cpp", "VELMORA_REGISTRE_VENTANA_MODAL(Tfimprorden)\n");
    escriba(r + "/printing/motor.h", "#include \"printing_sales/impresion_ventas.h\"\n");
    escriba(r + "/printing_sales/impresion_ventas.h",
            "#include \"printing/ventanaimpresion.h\"\n#include \"printing/impresion_compras.h\"\n");
    QStringList fallas = prohibidos(r);
    fallas.sort();
    EXPECT_EQ(fallas, QStringList({
                          "accounting/fdmcnt.h:1: app/main.h (nothing includes the program entry)",
                          "platform/ds/dataset.h:2: QWidget (a data layer includes widgets)",
                          "platform/fb/firebird.h:1: platform/kit/window.h (platform library fb may not include kit)",
                          "platform/kit/window.h:1: shell/fdm.h (the platform includes the program)",
                          "printing/motor.h:1: printing_sales/impresion_ventas.h (printing may not include "
                          "printing_sales)",
                          "printing_sales/impresion_ventas.h:2: printing/impresion_compras.h (another "
                          "subsystem's window: open it through the registry)",
                          "purchasing/factcomp.cpp:2: masterdata/tercero.h (another subsystem's window: open it "
                          "through the registry)",
                          "reports/informe.cpp:1: accounting/fdmcnt.h (reports may not include accounting)",
                          "shell/fdm.h:2: masterdata/fdmart.h (shell may not include masterdata)",
                      }))
        << fallas.join(u'\n').toStdString();
}

} // namespace
