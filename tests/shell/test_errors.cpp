// The error sink: classified errors -> box text, one entry in ERRORES.TXT each.

#include "sesion.h"

#include "platform/kit/statusbar.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QDate>
#include <QRegularExpression>
#include <QWidget>
#include <functional>
#include <ibase.h>

using namespace shelltest;

namespace {

struct ErrorsTest : ::testing::Test {
    Sesion s;
    Guion guion;
    QWidget ventana;   // the window whose datasets are configured

    ds::ClientDataset* tabla(const char* nombre, const char* sql, const char* fuente) {
        auto* d = new ds::ClientDataset(&ventana, QString::fromLatin1(nombre));
        d->setDatabase(&s.dm->Velmora);
        d->setCommandText(QString::fromLatin1(sql));
        d->setSourceName(QString::fromLatin1(fuente));
        return d;
    }

    // Runs `provoque`, which must hand exactly one error to the sink, and checks the box
    // and the log line it leaves.
    void verifique(const std::function<void()>& provoque, const QString& caja, const QString& registrado) {
        const int entradas = int(s.entradasErrores().size());
        const int cajas = int(guion.shown().size());
        s.dm->hubo_error = false;
        provoque();
        EXPECT_TRUE(s.dm->hubo_error);
        ASSERT_EQ(guion.shown().size(), cajas + 1);
        EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
        EXPECT_EQ(guion.last(), caja);
        const QStringList log = s.entradasErrores();
        ASSERT_EQ(log.size(), entradas + 1) << "one entry per error";
        const QStringList campos = log.last().split(u',');
        ASSERT_GE(campos.size(), 4);
        EXPECT_EQ(campos[0], QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(campos[1]).hasMatch()) << campos[1].toStdString();
        EXPECT_EQ(campos[2], QStringLiteral("ADMIN"));
        EXPECT_EQ(campos.mid(3).join(u','), registrado);   // the raw message as it is
    }

    template <class F>
    static fb::Error capture(F f) {
        try {
            f();
        } catch (const fb::Error& e) {
            return e;
        }
        ADD_FAILURE() << "no database error";
        return fb::Error(fb::ErrorKind::Other, 0, 0, {});
    }
};

TEST_F(ErrorsTest, ProviderErrorsNameTheTable) {
    s.dm->Velmora.exec(QStringLiteral("insert into documento_prueba (dopr_id, tido_cod, pref_pre, dopr_numero) "
                                      "values (1, 999, '0000', '000001')"));
    ds::ClientDataset* facturas = tabla("CFacturas", "select * from documento_prueba", "PFacturas");
    ds::ClientDataset* referidas = tabla("CReferidas", "select * from documento_prueba_ref", "QFacturas");
    s.dm->ConfigurarProviders(&ventana);

    QString crudo;
    facturas->open();
    facturas->append();
    facturas->field("DOPR_ID") = 1;
    facturas->field("TIDO_COD") = 999;
    facturas->field("PREF_PRE") = "0000";
    facturas->field("DOPR_NUMERO") = "000002";
    facturas->post();
    auto apply = [&](ds::ClientDataset* d) {
        return [&, d] {
            d->onUpdateError = [&, previo = d->onUpdateError](ds::ClientDataset& c, const ds::RowView& r,
                                                            const ds::DatasetError& e, ds::UpdateKind k,
                                                            const QString& n) {
                crudo = e.dbText();
                return previo(c, r, e, k, n);
            };
            EXPECT_EQ(d->applyUpdates(), 1);
        };
    };
    verifique(apply(facturas), QStringLiteral("Ya existe el registro en la tabla Facturas"), crudo);
    EXPECT_TRUE(crudo.contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << crudo.toStdString();
    EXPECT_TRUE(crudo.contains(u'\n'));   // the engine's text runs over several lines
    EXPECT_EQ(facturas->changeCount(), 1);   // the row stays pending

    referidas->open();
    referidas->append();
    referidas->field("DOPR_ID") = 5;
    referidas->field("TIDO_COD") = 999;
    referidas->field("PREF_PRE") = "ZZZZ";
    referidas->field("DOPR_NUMERO") = "000001";
    referidas->post();
    verifique(apply(referidas),
              QStringLiteral("Está borrando o insertando un registro en la tabla Facturas que tiene una relación con otra tabla."),
              crudo);
    EXPECT_TRUE(crudo.contains(QStringLiteral("FOREIGN KEY"))) << crudo.toStdString();
}

TEST_F(ErrorsTest, ClientDatasetErrorsUseCaptionsAndWarnInTheBar) {
    s.dm->Velmora.exec(QStringLiteral("update or insert into nombres_campos (nombre, descripcion) values ('FACO_FECHA', 'Fecha') "
                                      "matching (nombre)"));
    s.dm->Velmora.exec(QStringLiteral("update or insert into nombres_campos (nombre, descripcion) values ('TERC_NIT', 'Proveedor') "
                                      "matching (nombre)"));

    auto* facturas = new ds::ClientDataset(&ventana, QStringLiteral("CFacturas"));
    facturas->addField("FACO_NUMERO", ds::FieldType::Text, 6);
    facturas->addField("FACO_FECHA", ds::FieldType::Date).setRequired();
    facturas->addField("FACO_OBS", ds::FieldType::Text, 20);
    facturas->addField("TERC_NIT", ds::FieldType::Text, 20).setRequired();
    facturas->createDataSet();

    auto* maestro = new ds::ClientDataset(&ventana, QStringLiteral("CMaestro"));
    maestro->addField("ID", ds::FieldType::Integer);
    maestro->setCascadeDeletes(false);
    maestro->createDataSet();
    auto* detalle = new ds::ClientDataset(&ventana, QStringLiteral("CDetalle"));
    detalle->addField("ID", ds::FieldType::Integer);
    detalle->addField("LINEA", ds::FieldType::Integer);
    detalle->setMaster(maestro, "ID", "ID");
    detalle->createDataSet();
    s.dm->ConfigurarProviders(&ventana);

    QString M;
    verifique(
        [&] {
            facturas->append();
            facturas->field("FACO_OBS") = "sin fecha";
            EXPECT_THROW(facturas->post(), ds::Abort);   // refused silently after the box
            M = QStringLiteral("Los campos FACO_FECHA, TERC_NIT son obligatorios.");
        },
        QStringLiteral("Los campos Fecha, Proveedor,  son obligatorios."), QStringLiteral("Los campos FACO_FECHA, TERC_NIT son obligatorios."));
    EXPECT_EQ(s.principal->StatusBar1->text(), QStringLiteral("Advertencia: CFacturas: ") + M);
    EXPECT_EQ(facturas->state(), ds::State::Insert);   // nothing typed is lost

    maestro->append();
    maestro->field("ID") = 1;
    maestro->post();
    detalle->append();
    detalle->field("LINEA") = 1;
    detalle->post();
    QString crudo;
    verifique(
        [&] {
            maestro->onError = [&, previo = maestro->onError](ds::ClientDataset& d, const ds::DatasetError& e,
                                                              ds::ErrorOp op) {
                crudo = e.message();
                return previo(d, e, op);
            };
            EXPECT_THROW(maestro->remove(), ds::Abort);
        },
        QStringLiteral("Error. Borre antes los detalles dependientes del registro."), crudo);
    EXPECT_EQ(maestro->recordCount(), 1);
    EXPECT_EQ(s.principal->StatusBar1->text(), QStringLiteral("Advertencia: CMaestro: ") + crudo);
}

TEST_F(ErrorsTest, OtherErrorsAsATable) {
    const fb::Error archivo = capture([&] {
        fb::Database d;
        d.attach(s.layout.location() + QStringLiteral("/datos/no_existe.fdb"), "ADMIN", "x");
    });
    ASSERT_EQ(archivo.kind(), fb::ErrorKind::FileNotFound) << archivo.text().toStdString();
    EXPECT_TRUE(archivo.detail().endsWith(QStringLiteral("no_existe.fdb"))) << archivo.detail().toStdString();

    const fb::Error conversion = capture([&] {
        s.dm->Velmora.scalar(QStringLiteral("select cast(? as integer) from rdb$database"), {QStringLiteral("abc")});
    });
    ASSERT_EQ(conversion.kind(), fb::ErrorKind::Conversion) << conversion.text().toStdString();

    const fb::Error login(fb::ErrorKind::LoginRefused, isc_login, -902,
                          QStringLiteral("Your user name and password are not defined. Ask your database "
                                         "administrator to set up a Firebird login."));
    const fb::Error host(fb::ErrorKind::HostNotFound, isc_network_error, -902,
                         QStringLiteral("Unable to complete network request to host \"servidor-x\".\n"
                                        "Failed to locate host machine."),
                         QStringLiteral("servidor-x"));
    const fb::Error servidor(fb::ErrorKind::ServerUnreachable, isc_network_error, -902,
                             QStringLiteral("Unable to complete network request to host \"10.0.0.9\".\n"
                                            "Failed to establish a connection."),
                             QStringLiteral("10.0.0.9"));

    s.dm->Velmora.exec(QStringLiteral("update configuracion set conf_valor = '' where conf_propiedad = "
                                      "'DURACION DE LAS BUSQUEDAS'"));
    s.dm->cargue_configuracion();
    ErrorConversion vacio(QString{});
    try {
        s.dm->configuracion_entero("GENERAL", "GENERAL", "DURACION DE LAS BUSQUEDAS");
        ADD_FAILURE() << "an empty setting is no integer";
    } catch (const ErrorConversion& e) {
        vacio = e;
    }
    // An exception the schema raises is a sentence for the user: the box shows it alone,
    // without the engine's lines around it (the log keeps them).
    const fb::Error elevado = capture([&] {
        s.dm->Velmora.exec(QStringLiteral("execute block as begin exception ex_compras_reintentos using "
                                          "('la línea', 7); end"));
    });
    ASSERT_EQ(elevado.kind(), fb::ErrorKind::Raised) << elevado.text().toStdString();
    EXPECT_TRUE(elevado.text().contains(QStringLiteral("EX_COMPRAS_REINTENTOS"))) << elevado.text().toStdString();
    const std::runtime_error otro("Access violation at address 00000000");
    const std::runtime_error comas("Falta el campo A, B\r\nen la línea 2, columna 7");

    struct Caso { const std::exception* e; QString caja; QString crudo; };
    const Caso casos[] = {
        {&login, QStringLiteral("El nombre de Usuario o la clave son incorrectas."), login.text()},
        {&archivo, QStringLiteral("No se encontró el archivo o la ruta ") + archivo.detail(), archivo.text()},
        {&host, QStringLiteral("No se encontró el equipo servidor con nombre servidor-x"), host.text()},
        {&servidor,
         QStringLiteral("No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de control y "
                        "puerto TCP 3050."),
         servidor.text()},
        {&conversion, QStringLiteral("Se presento el siguiente error: ") + conversion.text(), conversion.text()},
        {&vacio, QStringLiteral("Se presento el siguiente error: '' no es un valor entero válido"),
         QStringLiteral("'' no es un valor entero válido")},
        {&elevado, QStringLiteral("No se pudo actualizar la línea 7 después de varios intentos. Intente grabar de nuevo."),
         elevado.text()},
        {&otro, QStringLiteral("Se presento el siguiente error: Access violation at address 00000000"),
         QStringLiteral("Access violation at address 00000000")},
        {&comas, QStringLiteral("Se presento el siguiente error: Falta el campo A, B\r\nen la línea 2, columna 7"),
         QStringLiteral("Falta el campo A, B\r\nen la línea 2, columna 7")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caja.toStdString());
        const kit::StatusBar::State antes = s.principal->StatusBar1->state();
        verifique([&] { s.dm->ENoManejada(nullptr, *c.e); }, c.caja, c.crudo);
        // The raw message goes to the bar, whose state stays as it was.
        EXPECT_EQ(s.principal->StatusBar1->text(), c.crudo);
        EXPECT_EQ(s.principal->StatusBar1->state(), antes);
    }
}

TEST_F(ErrorsTest, ClosedGracefullyAndAbortAreSilent) {
    s.dm->ENoManejada(nullptr, std::runtime_error("Connection Closed Gracefully."));
    s.dm->ENoManejada(nullptr, ds::Abort());
    EXPECT_FALSE(s.dm->hubo_error);
    EXPECT_TRUE(guion.shown().isEmpty());
    EXPECT_TRUE(s.entradasErrores().isEmpty());
}

TEST(ErrorLog, MissingApplicationDirectoryLogsToTheUserDataFolder) {
    Sesion s;
    Guion guion;
    const QString falta = s.directorio.path() + QStringLiteral("/no_existe");
    qputenv("VELMORA_DIRECTORIO", falta.toLocal8Bit());
    const QString destino = Tfdm::archivo_errores();
    EXPECT_FALSE(destino.startsWith(falta)) << destino.toStdString();
    EXPECT_TRUE(destino.endsWith(QStringLiteral("/ERRORES.TXT")));
    QFile::remove(destino);
    s.dm->ENoManejada(nullptr, std::runtime_error("sin directorio"));
    EXPECT_EQ(guion.last(), QStringLiteral("Se presento el siguiente error: sin directorio"));
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).trimmed().endsWith(QStringLiteral(",ADMIN,sin directorio")));
    f.remove();
    EXPECT_FALSE(QFileInfo::exists(falta));
}

} // namespace
