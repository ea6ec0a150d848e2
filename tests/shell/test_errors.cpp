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

// Fixture for the error tests. Members are destroyed in reverse order, so ventana goes while the
// database in s, to which tabla() binds the datasets, still stands. Most tests provoke an error
// through verifique(), which measures what the sink adds to the boxes and to the log.
struct ErrorsTest : ::testing::Test {
    Sesion s;
    Guion guion;
    QWidget ventana;   // the window whose datasets are configured

    // The dataset gets ventana as its owner, and ConfigurarProviders(&ventana) later works on that
    // window, so every dataset must be created before that call. The source name matters for the
    // expected text: both PFacturas and QFacturas are told to the user as Facturas.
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
        // Boxes and log entries pile up during a test, so only the growth since this point is
        // checked. The two texts are parameters by reference and are read after provoque() has
        // run, which lets a caller pass a string that provoque() itself fills in. Taken by value,
        // it would still be empty.
        const int entradas = int(s.entradasErrores().size());
        const int cajas = int(guion.shown().size());
        // Cleared first, so that finding it true afterwards can only come from this error.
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
        // The time cannot be known beforehand, so only its shape is checked.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(campos[1]).hasMatch()) << campos[1].toStdString();
        EXPECT_EQ(campos[2], QStringLiteral("ADMIN"));
        // The message may contain commas of its own, so everything from the fourth field on is
        // joined again. "Falta el campo A, B" splits into two fields and comes back as one text.
        EXPECT_EQ(campos.mid(3).join(u','), registrado);   // the raw message as it is
    }

    // Runs f and hands back the database error it throws, so that a test can inspect it and pass
    // it to the sink later. Exceptions of other types go through. If nothing is thrown the test is
    // marked as failed, and the substitute of kind Other also fails the callers' checks of the
    // kind.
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
    // Takes the id 1 beforehand. The row appended below repeats that id with another number,
    // 000002, so only the primary key can clash.
    s.dm->Velmora.exec(QStringLiteral("insert into documento_prueba (dopr_id, tido_cod, pref_pre, dopr_numero) "
                                      "values (1, 999, '0000', '000001')"));
    ds::ClientDataset* facturas = tabla("CFacturas", "select * from documento_prueba", "PFacturas");
    // Neither the dataset's name nor its table contains Facturas, so the name in the second box
    // can only come from the source name QFacturas.
    ds::ClientDataset* referidas = tabla("CReferidas", "select * from documento_prueba_ref", "QFacturas");
    // Has to run before apply() wraps onUpdateError, because the wrapper keeps and calls whatever
    // handler is in place at that moment.
    s.dm->ConfigurarProviders(&ventana);

    QString crudo;
    facturas->open();
    facturas->append();
    facturas->field("DOPR_ID") = 1;
    facturas->field("TIDO_COD") = 999;
    facturas->field("PREF_PRE") = "0000";
    facturas->field("DOPR_NUMERO") = "000002";
    // post() only completes the row inside the client dataset. The database sees it when
    // applyUpdates() runs, and that is where it is refused.
    facturas->post();
    // Builds the action for verifique(). The dataset pointer is captured by value, since the
    // parameter d no longer exists when the returned function runs; a reference to it would
    // dangle.
    auto apply = [&](ds::ClientDataset* d) {
        return [&, d] {
            // Notes the engine's text on the way and returns the previous handler's answer, so the
            // outcome is the same as without the wrapper.
            d->onUpdateError = [&, previo = d->onUpdateError](ds::ClientDataset& c, const ds::RowView& r,
                                                            const ds::DatasetError& e, ds::UpdateKind k,
                                                            const QString& n) {
                crudo = e.dbText();
                return previo(c, r, e, k, n);
            };
            // One row is pending and it is refused, hence one error.
            EXPECT_EQ(d->applyUpdates(), 1);
        };
    };
    verifique(apply(facturas), QStringLiteral("Ya existe el registro en la tabla Facturas"), crudo);
    EXPECT_TRUE(crudo.contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << crudo.toStdString();
    EXPECT_TRUE(crudo.contains(u'\n'));   // the engine's text runs over several lines
    EXPECT_EQ(facturas->changeCount(), 1);   // the row stays pending

    referidas->open();
    referidas->append();
    // An unused id and a prefix ZZZZ that does not exist leave the foreign key as the only rule
    // broken.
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
    // "update or insert ... matching" gives the caption whether or not the field already has a
    // row.
    s.dm->Velmora.exec(QStringLiteral("update or insert into nombres_campos (nombre, descripcion) values ('FACO_FECHA', 'Fecha') "
                                      "matching (nombre)"));
    s.dm->Velmora.exec(QStringLiteral("update or insert into nombres_campos (nombre, descripcion) values ('TERC_NIT', 'Proveedor') "
                                      "matching (nombre)"));

    // Built in memory, with no database behind it. Two of the four fields are required, and they
    // are the two that have captions above, so the message must name Fecha and Proveedor instead
    // of the column names.
    auto* facturas = new ds::ClientDataset(&ventana, QStringLiteral("CFacturas"));
    facturas->addField("FACO_NUMERO", ds::FieldType::Text, 6);
    facturas->addField("FACO_FECHA", ds::FieldType::Date).setRequired();
    facturas->addField("FACO_OBS", ds::FieldType::Text, 20);
    facturas->addField("TERC_NIT", ds::FieldType::Text, 20).setRequired();
    facturas->createDataSet();

    auto* maestro = new ds::ClientDataset(&ventana, QStringLiteral("CMaestro"));
    maestro->addField("ID", ds::FieldType::Integer);
    // Without cascading, deleting a master that still has detail rows is refused, which is the
    // error provoked further down.
    maestro->setCascadeDeletes(false);
    maestro->createDataSet();
    auto* detalle = new ds::ClientDataset(&ventana, QStringLiteral("CDetalle"));
    detalle->addField("ID", ds::FieldType::Integer);
    detalle->addField("LINEA", ds::FieldType::Integer);
    detalle->setMaster(maestro, "ID", "ID");
    detalle->createDataSet();
    s.dm->ConfigurarProviders(&ventana);

    QString M;
    // The box and the log differ here. In the box each caption is followed by a comma and a blank,
    // the last one too, which gives "Proveedor,  son" with two blanks; the dataset's own message,
    // which goes to the log, has no comma after the last caption.
    verifique(
        [&] {
            facturas->append();
            facturas->field("FACO_OBS") = "sin fecha";
            // Abort stops the caller once the error has been told. The sink ignores it, so it does
            // not lead to a second box.
            EXPECT_THROW(facturas->post(), ds::Abort);   // refused silently after the box
            // The dataset's own message names the fields by their captions too.
            M = QStringLiteral("Los campos Fecha, Proveedor son obligatorios.");
        },
        QStringLiteral("Los campos Fecha, Proveedor,  son obligatorios."), QStringLiteral("Los campos Fecha, Proveedor son obligatorios."));
    EXPECT_EQ(s.principal->StatusBar1->text(), QStringLiteral("Advertencia: CFacturas: ") + M);
    EXPECT_EQ(facturas->state(), ds::State::Insert);   // nothing typed is lost

    maestro->append();
    maestro->field("ID") = 1;
    maestro->post();
    // The test fills in LINEA only. The row belongs to master 1 through the link on ID, and the
    // refusal of the delete depends on that.
    detalle->append();
    detalle->field("LINEA") = 1;
    detalle->post();
    QString crudo;
    verifique(
        [&] {
            // Same wrapping as for onUpdateError: keep the dataset's message for the log check,
            // then let the configured handler decide.
            maestro->onError = [&, previo = maestro->onError](ds::ClientDataset& d, const ds::DatasetError& e,
                                                              ds::ErrorOp op) {
                crudo = e.message();
                return previo(d, e, op);
            };
            EXPECT_THROW(maestro->remove(), ds::Abort);
        },
        QStringLiteral("Error. Borre antes los detalles dependientes del registro."), crudo);
    // The refused delete leaves the master where it was.
    EXPECT_EQ(maestro->recordCount(), 1);
    EXPECT_EQ(s.principal->StatusBar1->text(), QStringLiteral("Advertencia: CMaestro: ") + crudo);
}

TEST_F(ErrorsTest, OtherErrorsAsATable) {
    // A real error from the engine: the folder is that of the session, but it has no such file.
    // The path in detail() is what the box shows.
    const fb::Error archivo = capture([&] {
        fb::Database d;
        d.attach(s.layout.location() + QStringLiteral("/datos/no_existe.fdb"), "ADMIN", "x");
    });
    ASSERT_EQ(archivo.kind(), fb::ErrorKind::FileNotFound) << archivo.text().toStdString();
    EXPECT_TRUE(archivo.detail().endsWith(QStringLiteral("no_existe.fdb"))) << archivo.detail().toStdString();

    // The engine does the conversion, since abc reaches it as a parameter and is cast there.
    const fb::Error conversion = capture([&] {
        s.dm->Velmora.scalar(QStringLiteral("select cast(? as integer) from rdb$database"), {QStringLiteral("abc")});
    });
    ASSERT_EQ(conversion.kind(), fb::ErrorKind::Conversion) << conversion.text().toStdString();

    // This error and the next two are built by hand, so the test needs no other machine or refused
    // login.
    const fb::Error login(fb::ErrorKind::LoginRefused, isc_login, -902,
                          QStringLiteral("Your user name and password are not defined. Ask your database "
                                         "administrator to set up a Firebird login."));
    const fb::Error host(fb::ErrorKind::HostNotFound, isc_network_error, -902,
                         QStringLiteral("Unable to complete network request to host \"servidor-x\".\n"
                                        "Failed to locate host machine."),
                         QStringLiteral("servidor-x"));
    // Shares its code and SQL code with the error above, so only the kind tells an unknown host
    // from a server that does not answer.
    const fb::Error servidor(fb::ErrorKind::ServerUnreachable, isc_network_error, -902,
                             QStringLiteral("Unable to complete network request to host \"10.0.0.9\".\n"
                                            "Failed to establish a connection."),
                             QStringLiteral("10.0.0.9"));

    s.dm->Velmora.exec(QStringLiteral("update configuracion set conf_valor = '' where conf_propiedad = "
                                      "'DURACION DE LAS BUSQUEDAS'"));
    // Follows the update so that configuracion_entero() finds the emptied value instead of the one
    // loaded earlier.
    s.dm->cargue_configuracion();
    // Declared outside the try block because the table below keeps its address; the exception
    // caught is copied into it.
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
        // The two values fill the places in the exception's message, which the box then shows as
        // "la línea 7".
        s.dm->Velmora.exec(QStringLiteral("execute block as begin exception ex_compras_reintentos using "
                                          "('la línea', 7); end"));
    });
    ASSERT_EQ(elevado.kind(), fb::ErrorKind::Raised) << elevado.text().toStdString();
    EXPECT_TRUE(elevado.text().contains(QStringLiteral("EX_COMPRAS_REINTENTOS"))) << elevado.text().toStdString();
    const std::runtime_error otro("Access violation at address 00000000");
    // Commas and a line break inside the message must still leave a single log entry that reads
    // back unchanged.
    const std::runtime_error comas("Falta el campo A, B\r\nen la línea 2, columna 7");

    // An error, the text its box must show and the raw text the log must keep. The pointers refer
    // to the locals above, which outlive the table.
    struct Caso { const std::exception* e; QString caja; QString crudo; };
    // The kinds with a sentence of their own come out reworded. The conversion error, the empty
    // setting and the plain exceptions get the general opening followed by their own text.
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
        // The sink receives a reference to std::exception, so it has to recognise the concrete
        // class by itself to choose the sentence.
        verifique([&] { s.dm->ENoManejada(nullptr, *c.e); }, c.caja, c.crudo);
        // The raw message goes to the bar, whose state stays as it was; a refusal the schema
        // words for the user shows there as in the box.
        EXPECT_EQ(s.principal->StatusBar1->text(), c.e == &elevado ? c.caja : c.crudo);
        EXPECT_EQ(s.principal->StatusBar1->state(), antes);
    }
}

// Keys and references the database refuses, and a lost connection, read the same
// whatever ran the statement: a direct statement, a procedure, a dataset's own statement
// (all told as the application's errors) or a client dataset's operation. The engine's
// real messages, provoked on the test company.
TEST_F(ErrorsTest, RefusedKeysAndLostConnectionsReadAlikeFromEveryOrigin) {
    fb::Database& db = s.dm->Velmora;
    // This prefix exists to be referenced: the row inserted into documento_prueba_ref below uses
    // R1, and deleting R1 is one of the cases.
    db.exec(QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo) "
                           "values (999, 'R1', '000001', 'N', 'N', 'S')"));
    // Occupies two keys at once: the id 1, and the combination 999, 0000, 000001. One case repeats
    // the id with a new number, another repeats the combination with a new id.
    db.exec(QStringLiteral("insert into documento_prueba (dopr_id, tido_cod, pref_pre, dopr_numero) "
                           "values (1, 999, '0000', '000001')"));
    db.exec(QStringLiteral("insert into documento_prueba_ref (dopr_id, tido_cod, pref_pre, dopr_numero) "
                           "values (1, 999, 'R1', '000001')"));
    db.exec(QStringLiteral("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                           "values ('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', 'SI') "
                           "matching (conf_modulo, conf_categoria, conf_propiedad)"));
    // Used twice, with a different enco_consec and enco_numero each time. What repeats is the
    // fixed part of the statement, so the clash in the "unique index" case comes from there.
    const QString comprobante = QStringLiteral(
        "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_tiporef, "
        "enco_idref) values (?, 'CC', 'C1', ?, '20240101', 21, 5)");
    db.exec(comprobante, {9001, QStringLiteral("900001")});
    auto* conjunto = new ds::ClientDataset(&ventana, QStringLiteral("CDocumentos"));
    conjunto->setDatabase(&db);

    const QString duplicado = QStringLiteral("Ya existe el registro en la tabla ");
    // The %1 is replaced by the name of the table in each case.
    const QString relacion = QStringLiteral("Está borrando o insertando un registro en la tabla %1 que tiene una "
                                            "relación con otra tabla.");
    // The road an error takes to the sink. Sentencia passes the database error to ENoManejada(),
    // and Cliente turns it into a dataset error for ManejarClientError(). Conjunto throws a
    // dataset error on its own, so it is told apart by the catch that receives it.
    enum class Via { Sentencia, Conjunto, Cliente };
    struct Caso {
        const char* nombre;
        Via via;
        std::function<void()> provoque;
        QString caja;
    };
    // No provider name is at hand here, so the boxes show the table as the database calls it. For
    // the procedure that is the table it writes to, FORMATOS, not the procedure. A clash on a
    // plain unique index names no table.
    const Caso casos[] = {
        {"primary key, statement", Via::Sentencia,
         [&] { db.exec(QStringLiteral("insert into documento_prueba (dopr_id, tido_cod, pref_pre, dopr_numero) "
                                      "values (1, 999, '0000', '000002')")); },
         duplicado + QStringLiteral("DOCUMENTO_PRUEBA")},
        {"unique constraint, dataset statement", Via::Conjunto,
         [&] { conjunto->execSql(QStringLiteral("insert into documento_prueba (dopr_id, tido_cod, pref_pre, dopr_numero) "
                                                "values (2, 999, '0000', '000001')")); },
         duplicado + QStringLiteral("DOCUMENTO_PRUEBA")},
        {"primary key inside a procedure", Via::Sentencia,
         [&] { db.exec(QStringLiteral("execute procedure copiar_formato(21, '0000', '0000')")); },
         duplicado + QStringLiteral("FORMATOS")},
        {"unique index", Via::Sentencia,
         [&] { db.exec(comprobante, {9002, QStringLiteral("900002")}); },
         QStringLiteral("Ya existe un registro con la misma clave.")},
        {"missing reference, statement", Via::Sentencia,
         [&] { db.exec(QStringLiteral("insert into documento_prueba_ref (dopr_id, tido_cod, pref_pre, dopr_numero) "
                                      "values (2, 999, 'ZZ', '000001')")); },
         relacion.arg(QStringLiteral("DOCUMENTO_PRUEBA_REF"))},
        {"missing reference, client dataset", Via::Cliente,
         [&] { db.exec(QStringLiteral("insert into documento_prueba_ref (dopr_id, tido_cod, pref_pre, dopr_numero) "
                                      "values (3, 999, 'ZZ', '000001')")); },
         relacion.arg(QStringLiteral("DOCUMENTO_PRUEBA_REF"))},
        {"deleting a referenced row", Via::Sentencia,
         [&] { db.exec(QStringLiteral("delete from prefijos where tido_cod = 999 and pref_pre = 'R1'")); },
         relacion.arg(QStringLiteral("PREFIJOS"))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString crudo;
        verifique(
            [&] {
                try {
                    c.provoque();
                    // If the statement is accepted the sink is not called either, so verifique()
                    // fails as well.
                    ADD_FAILURE() << "the database took it";
                } catch (const fb::Error& e) {
                    crudo = e.text();
                    if (c.via == Via::Cliente)
                        s.dm->ManejarClientError(*conjunto, ds::DatasetError::fromDb(e), ds::ErrorOp::Post);
                    else
                        s.dm->ENoManejada(nullptr, e);
                } catch (const ds::DatasetError& e) {
                    // For a dataset error the log must hold the database's text, the same as when
                    // the statement runs directly.
                    crudo = e.dbText();
                    s.dm->ENoManejada(nullptr, e);
                }
            },
            c.caja, crudo);
        // An empty text would also match an empty log message, so it is ruled out separately.
        EXPECT_FALSE(crudo.isEmpty());
    }

    // The connection lost: its own sentence from a statement and from a client dataset.
    const int64_t id = db.scalar(QStringLiteral("select current_connection from rdb$database")).toInt();
    // In Firebird, deleting a row of mon$attachments closes that connection. It is done from a
    // second connection to the same database.
    s.layout.attachCompany()->exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), {id});
    const QString perdida = QStringLiteral("Se perdió la conexión con la base de datos ") + s.layout.companyPath()
                          + QStringLiteral(". La operación no se completó; vuelva a intentarla cuando la conexión se "
                                           "restablezca.");
    // The first call that uses the cut connection finds the loss. The error is kept and given to
    // both entries of the sink, which must produce the same sentence.
    fb::Error lost = capture([&] { s.dm->nombre_tipo(21); });
    ASSERT_EQ(lost.kind(), fb::ErrorKind::ConnectionLost) << lost.text().toStdString();
    verifique([&] { s.dm->ENoManejada(nullptr, lost); }, perdida, lost.text());
    verifique([&] { s.dm->ManejarClientError(*conjunto, ds::DatasetError::fromDb(lost), ds::ErrorOp::Post); }, perdida,
              lost.text());
}

// Abort is what post() and remove() throw after the user has been told, so reporting it would
// repeat the message. Neither error may set the flag, open a box or write to the log.
TEST_F(ErrorsTest, ClosedGracefullyAndAbortAreSilent) {
    s.dm->ENoManejada(nullptr, std::runtime_error("Connection Closed Gracefully."));
    s.dm->ENoManejada(nullptr, ds::Abort());
    EXPECT_FALSE(s.dm->hubo_error);
    EXPECT_TRUE(guion.shown().isEmpty());
    EXPECT_TRUE(s.entradasErrores().isEmpty());
}

// Does without the fixture, since it needs no datasets, and builds its own session.
TEST(ErrorLog, MissingApplicationDirectoryLogsToTheUserDataFolder) {
    Sesion s;
    Guion guion;
    // A path inside the session's folder that is never created.
    const QString falta = s.directorio.path() + QStringLiteral("/no_existe");
    // Set before archivo_errores() is asked, so that both this call and the sink go by the missing
    // directory.
    qputenv("VELMORA_DIRECTORIO", falta.toLocal8Bit());
    const QString destino = Tfdm::archivo_errores();
    EXPECT_FALSE(destino.startsWith(falta)) << destino.toStdString();
    EXPECT_TRUE(destino.endsWith(QStringLiteral("/ERRORES.TXT")));
    // The file lies outside the missing directory and may be left from an earlier run. It is
    // removed so that what is read below was written by this error.
    QFile::remove(destino);
    s.dm->ENoManejada(nullptr, std::runtime_error("sin directorio"));
    EXPECT_EQ(guion.last(), QStringLiteral("Se presento el siguiente error: sin directorio"));
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The date and time at the start of the entry are left out of the comparison; user and message
    // close it.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).trimmed().endsWith(QStringLiteral(",ADMIN,sin directorio")));
    f.remove();
    // Logging must not create the missing directory as a side effect.
    EXPECT_FALSE(QFileInfo::exists(falta));
}

} // namespace
