// The program started as the launcher starts it: the five parameters reach the start-up by
// their positions, whatever the scrambled password looks like. Run headless on a database
// location that does not exist, so the start-up reports the company database it tried and
// the program ends after the refusal.

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Programa, ParametrosDelLanzadorPorPosicion) {
    const struct {
        const char* nombre;
        const char* clave;   // as the launcher passes it, already scrambled
    } casos[] = {
        {"clave corriente", "Xk3mP9"},
        {"clave que se lee como una opción", "-reverse"},
        {"clave que se lee como una opción con valor", "-style"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir directorio;   // application directory, without conexion.cfg
        ASSERT_TRUE(directorio.isValid());
        const QString ubicacion = directorio.path() + QStringLiteral("/sin-bases");
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("VELMORA_DIRECTORIO"), directorio.path());
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess programa;
        programa.setProcessEnvironment(entorno);
        programa.setProcessChannelMode(QProcess::MergedChannels);
        programa.start(QStringLiteral(VELMORA_COMPRAS),
                       {QStringLiteral("ENTRADA"), QStringLiteral("ADMIN"), QStringLiteral("001"),
                        QString::fromLatin1(c.clave), ubicacion});
        ASSERT_TRUE(programa.waitForFinished(60000)) << "the program did not end after the refusal";
        const QString salida = QString::fromLocal8Bit(programa.readAll());
        EXPECT_TRUE(salida.contains(ubicacion + QStringLiteral("/datos/001/velmora.fdb"))) << salida.toStdString();
        EXPECT_FALSE(salida.contains(QStringLiteral("No se encontró el archivo de conexión con la base de datos.")))
            << salida.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral(
            "Acceso no permitido. Ingrese al módulo principal o especifique un nombre de usuario válido.")));
    }
}
