// velmora-informes writes each print's own design into an application directory as the
// template files the prints read, keeping the files already there unless told otherwise.

#include "../page/pagetest.h"

#include "app/informes_propios.h"

#include <QDir>
#include <QDirIterator>

namespace {

// Paths come back relative to dir so that they compare directly with each template's relativa, and
// sorted because QDirIterator promises no order.
QStringList archivos(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, {QStringLiteral("*.informe")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

TEST(ShippedTemplates, WrittenWhereThePrintsReadThemAndKeptOnceEdited) {
    QTemporaryDir dir;
    const std::vector<informes_propios::Informe> todos = informes_propios::todos();
    QStringList esperados;
    for (const auto& i : todos) esperados << i.relativa;
    esperados.sort();
    // The default sort is case-sensitive, so LISTAARTICULOS and PRESENTARTICULOS come before
    // articontable; a new template has to be added here at its place in that order.
    EXPECT_EQ(esperados, (QStringList{"Compras/Reportes/sugcompras.informe", "Compras/Reportes/sugproveedor.informe",
                                      "Cxpagar/Reportes/calificacion.informe", "Facturacion/Reportes/ruteroa.informe",
                                      "Facturacion/Reportes/ruteroart.informe",
                                      "Facturacion/Reportes/ruteroartcant.informe",
                                      "Facturacion/Reportes/ruteroartsinf.informe",
                                      "Inventario/Reportes/LISTAARTICULOS.informe",
                                      "Inventario/Reportes/LISTAARTICULOSM.informe",
                                      "Inventario/Reportes/PRESENTARTICULOS.informe",
                                      "Inventario/Reportes/articontable.informe"}));

    EXPECT_TRUE(runTool(VELMORA_INFORMES, {dir.path()}).endsWith(": 11\n"));
    EXPECT_EQ(archivos(dir.path()), esperados);
    for (const auto& i : todos) {
        const report::Lectura l = report::leer(dir.filePath(i.relativa));
        ASSERT_TRUE(l) << l.error.toStdString();
        // Both sides go through escriba, so what is compared is the written form of the template
        // read back from disk and of the one the program carries.
        EXPECT_EQ(report::escriba(*l.plantilla), report::escriba(i.plantilla)) << i.relativa.toStdString();
    }

    // An edited template stays; a missing one is written again; --reemplace writes all.
    const QString editada = dir.filePath("Cxpagar/Reportes/calificacion.informe");
    const QString borrada = dir.filePath("Compras/Reportes/sugcompras.informe");
    // The replacement has to find its text: if it left the bytes as they were, propia would equal
    // the shipped file and the last expectation would fail.
    const QByteArray propia = readBytes(editada).replace("Calificación proveedor", "Evaluación");
    ASSERT_TRUE(writeBytes(editada, propia));
    ASSERT_TRUE(QFile::remove(borrada));
    // Ten of the eleven files are still there, the edited one among them, so only the deleted one
    // is written and counted.
    EXPECT_TRUE(runTool(VELMORA_INFORMES, {dir.path()}).endsWith(": 1\n"));
    EXPECT_EQ(readBytes(editada), propia);
    EXPECT_TRUE(QFile::exists(borrada));
    EXPECT_TRUE(runTool(VELMORA_INFORMES, {dir.path(), "--reemplace"}).endsWith(": 11\n"));
    EXPECT_NE(readBytes(editada), propia);
}
