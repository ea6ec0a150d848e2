// Main data module: settings cache, access rights, message bar and dataset configuration.

#include "sesion.h"

#include "platform/kit/statusbar.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QTimer>
#include <QWidget>

using namespace shelltest;
using State = kit::StatusBar::State;

namespace {

// Each test gets its own session and dialog script, so settings, warnings and recorded messages do
// not carry over from one test to the next.
struct FdmTest : ::testing::Test {
    Sesion s;
    Guion guion;
    kit::StatusBar& barra() { return *s.principal->StatusBar1; }
    // Writes to the table only: a row with the same module, category and property is updated,
    // otherwise one is added. A test has to call cargue_configuracion before the module sees the
    // new value.
    void ponga(const QString& propiedad, const QString& valor) {
        s.dm->Velmora.exec(QStringLiteral("update or insert into configuracion (conf_modulo, conf_categoria, "
                                          "conf_propiedad, conf_valor) values ('GENERAL', 'GENERAL', ?, ?) "
                                          "matching (conf_modulo, conf_categoria, conf_propiedad)"),
                           {propiedad, valor});
    }
    // Lets the bar's timer fire now, as the event loop would once its time is up.
    void venzaTimer() {
        // A zero interval makes the restarted timer due at once, so one pass of the event loop
        // fires it. A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        QTimer* t = s.principal->Timer2;
        ASSERT_TRUE(t->isActive());
        t->setInterval(0);
        t->start();
        QCoreApplication::processEvents();
    }
};

TEST_F(FdmTest, CreationStateAndPeriodNames) {
    // The global pointer has to refer to the module this session created, since other code reaches
    // it through that name.
    EXPECT_EQ(fdm, s.dm);
    EXPECT_EQ(s.dm->tamano_paquete, 1000);
    EXPECT_FALSE(s.dm->sin_mensaje_espera);
    EXPECT_FALSE(s.dm->hubo_error);
    // Periods are indexed from 1, so the month number is the index; 13 and 14 follow December for
    // adjustments and closing.
    EXPECT_EQ(s.dm->nombres_periodo[1], QStringLiteral("Enero"));
    EXPECT_EQ(s.dm->nombres_periodo[12], QStringLiteral("Diciembre"));
    EXPECT_EQ(s.dm->nombres_periodo[13], QStringLiteral("Ajustes"));
    EXPECT_EQ(s.dm->nombres_periodo[14], QStringLiteral("Cierre"));
    EXPECT_EQ(Tfdm::fecha_texto(QDate(2016, 1, 31)), QStringLiteral("2016/01/31"));
    EXPECT_EQ(Tfdm::texto_fecha(QStringLiteral("2016/02/29")), QDate(2016, 2, 29));
    // A day that does not exist gives an invalid date and does not roll over into March. 2016 is a
    // leap year, so the 29th above is accepted.
    EXPECT_FALSE(Tfdm::texto_fecha(QStringLiteral("2016/02/30")).isValid());
    EXPECT_EQ(s.dm->nombre_usuario, QStringLiteral("Administrador del sistema"));
}

TEST_F(FdmTest, SettingsAreMatchedExactlyAndReadFromTheCache) {
    EXPECT_EQ(s.dm->configuracion("GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS"), QStringLiteral("30"));
    // A setting that is found raises no dialog; only a miss does.
    EXPECT_TRUE(guion.shown().isEmpty());

    ponga(QStringLiteral("DURACION DE LAS ADVERTENCIAS"), QStringLiteral("45"));
    ponga(QStringLiteral("CLAVE CON ESPACIO "), QStringLiteral("SI"));
    // Not seen before the cache is reloaded.
    EXPECT_EQ(s.dm->configuracion("GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS"), QStringLiteral("30"));
    s.dm->cargue_configuracion();
    EXPECT_EQ(s.dm->configuracion("GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS"), QStringLiteral("45"));
    EXPECT_EQ(s.dm->configuracion("GENERAL", "GENERAL", "CLAVE CON ESPACIO "), QStringLiteral("SI"));
    EXPECT_TRUE(guion.shown().isEmpty());

    struct Caso { const char *modulo, *categoria, *propiedad; };
    const Caso faltan[] = {{"GENERAL", "GENERAL", "CLAVE CON ESPACIO"},       // stored with a trailing space
                           {"general", "GENERAL", "DURACION DE LAS ADVERTENCIAS"},   // case matters
                           {"GENERAL", "GENERAL", "DURACION DE LAS"},          // whole values only
                           {"GENERAL", "GENERAL", "' OR ''='"}};
    // A miss returns an empty string and shows one error naming the property asked for. The entry
    // with quotes is looked up as plain text like the others and matches nothing.
    for (const Caso& c : faltan) {
        // Dialogs add up over the loop, so each pass compares with the count taken just before its
        // own call.
        const int antes = int(guion.shown().size());
        EXPECT_EQ(s.dm->configuracion(c.modulo, c.categoria, c.propiedad), QString()) << c.propiedad;
        ASSERT_EQ(guion.shown().size(), antes + 1) << c.propiedad;
        EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
        EXPECT_EQ(guion.last(), QStringLiteral("No se encontró la configuración ") + c.propiedad);
    }

    // The row exists but its value is empty. It is therefore the conversion to a number that
    // fails, with an exception, and not the lookup.
    ponga(QStringLiteral("DURACION DE LAS BUSQUEDAS"), QString());
    s.dm->cargue_configuracion();
    EXPECT_THROW(s.dm->configuracion_entero("GENERAL", "GENERAL", "DURACION DE LAS BUSQUEDAS"), ErrorConversion);
    EXPECT_EQ(s.dm->configuracion_entero("GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS"), 45);
}

TEST(FdmAccess, AccessRightsAsATable) {
    // This test opens its own session as an ordinary user instead of using the fixture; the ASSERT
    // below confirms that it does not start with administrator rights, which would hide every
    // refusal.
    Sesion s(QStringLiteral("USUARIO1"));
    Guion guion;
    ASSERT_FALSE(s.principal->administrador);
    auto fila = [&](const QString& user, int opcion, const QString& si) {
        s.dm->Velmora.exec(QStringLiteral("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
                                          "values (?, 'COMPRAS', ?, ?)"),
                           {user, opcion, si});
    };
    // Only a capital "S" grants access. "N", a lower-case "s", a missing row and a row that
    // belongs to someone else all refuse.
    fila(QStringLiteral("USUARIO1"), 500, QStringLiteral("S"));
    fila(QStringLiteral("USUARIO1"), 501, QStringLiteral("N"));
    fila(QStringLiteral("USUARIO1"), 502, QStringLiteral("s"));
    fila(QStringLiteral("OTRO"), 600, QStringLiteral("S"));

    // Each option carries two expected answers, one for the ordinary user and one for the
    // administrator, who is let through even where no row exists.
    struct Caso { int opcion; bool usuario; bool administrador; };
    const Caso casos[] = {{500, true, true}, {501, false, true}, {502, false, true},
                          {503, false, true} /* no row */, {600, false, true}};
    for (const Caso& c : casos) {
        s.principal->administrador = false;
        EXPECT_EQ(s.dm->valide_acceso("COMPRAS", c.opcion), c.usuario) << c.opcion;
        // The flag is consulted on every call, so switching it between two calls is enough and no
        // new session is needed.
        s.principal->administrador = true;
        EXPECT_EQ(s.dm->valide_acceso("COMPRAS", c.opcion), c.administrador) << c.opcion;
    }
    // The loop ends with the flag set, and the refusals below would pass as granted if it stayed
    // that way.
    s.principal->administrador = false;
    EXPECT_FALSE(s.dm->valide_acceso("FACTURACION", 500));   // the module is part of the key
    EXPECT_FALSE(s.dm->valide_acceso("COMPRAS' OR ''='", 500));
    // The given user is tested, not the session's.
    EXPECT_TRUE(s.dm->acceso_editacomproba("OTRO", "COMPRAS", 600));
    // Option 500 is granted to USUARIO1 only, so asking on behalf of OTRO is refused although the
    // session's own user has it.
    EXPECT_FALSE(s.dm->acceso_editacomproba("OTRO", "COMPRAS", 500));
    EXPECT_TRUE(s.dm->acceso_editacomproba("USUARIO1", "COMPRAS", 500));
    EXPECT_TRUE(guion.shown().isEmpty());   // refusals are the caller's to show
}

TEST_F(FdmTest, UnknownUserName) {
    EXPECT_EQ(s.dm->valide_usuario("USUARIO1"), QStringLiteral("María Fernanda Gómez"));
    EXPECT_EQ(s.dm->valide_usuario("NADIE"), QString());
    // The list holds a single text, so the successful lookup showed nothing and the unknown name
    // exactly one message.
    EXPECT_EQ(guion.texts(), QStringList{QStringLiteral("Nombre de usuario incorrecto")});
}

TEST_F(FdmTest, WarningsLastTheConfiguredTimeAndReplaceEachOther) {
    // The starting value of the setting is 30, and 30 tenths of a second give the 3000 ms checked
    // below.
    s.dm->mostrar_advertencia(QStringLiteral("x"));
    EXPECT_EQ(barra().state(), State::Warning);
    EXPECT_EQ(barra().text(), QStringLiteral("Advertencia: x"));
    EXPECT_TRUE(s.principal->Timer2->isActive());
    EXPECT_EQ(s.principal->Timer2->interval(), 3000);   // "30" tenths of a second
    EXPECT_EQ(guion.beeps(), 1);

    // A reminder during a warning is not shown (the beep still sounds).
    s.dm->mostrar_alerta(QStringLiteral("pagar"));
    EXPECT_EQ(barra().text(), QStringLiteral("Advertencia: x"));
    EXPECT_EQ(guion.beeps(), 2);

    // A second warning replaces the first and restarts with the current setting.
    ponga(QStringLiteral("DURACION DE LAS ADVERTENCIAS"), QStringLiteral("50"));
    s.dm->cargue_configuracion();
    // The duration is read each time a warning is shown, so this one runs for 50 × 100 = 5000 ms
    // while the first had 3000.
    s.dm->mostrar_advertencia(QStringLiteral("y"));
    EXPECT_EQ(barra().text(), QStringLiteral("Advertencia: y"));
    EXPECT_EQ(s.principal->Timer2->interval(), 5000);

    ASSERT_NO_FATAL_FAILURE(venzaTimer());
    EXPECT_EQ(barra().state(), State::Idle);
    EXPECT_EQ(barra().text(), QString());
    // The timer stops once it has cleared the bar; otherwise it would keep firing and could wipe a
    // later message early.
    EXPECT_FALSE(s.principal->Timer2->isActive());

    // After the warning, a reminder shows; a second reminder does not replace it.
    s.dm->mostrar_alerta(QStringLiteral("pagar"));
    EXPECT_EQ(barra().text(), QStringLiteral("RECORDAR: pagar"));
    s.dm->mostrar_alerta(QStringLiteral("otra"));
    EXPECT_EQ(barra().text(), QStringLiteral("RECORDAR: pagar"));
    ASSERT_NO_FATAL_FAILURE(venzaTimer());
    EXPECT_EQ(barra().state(), State::Idle);
    EXPECT_TRUE(guion.shown().isEmpty());   // no dialog
}

TEST_F(FdmTest, FetchesShowTheWaitMessageUnlessSuppressedOrWarning) {
    QWidget ventana;
    // The dataset must be a child of the window, because ConfigurarProviders finds datasets by
    // walking down from the widget it is given.
    auto* d = new ds::ClientDataset(&ventana, QStringLiteral("CTipos"));
    d->setDatabase(&s.dm->Velmora);
    d->setCommandText(QStringLiteral("select * from tipo_documento"));
    // This has to come before the first open: it installs the fetch handlers that switch the bar
    // to waiting and back.
    s.dm->ConfigurarProviders(&ventana);

    QList<State> estados;
    // Every change is recorded in order, since the waiting state is already over by the time
    // open() returns and could not be seen by asking the bar afterwards.
    QObject::connect(&barra(), &kit::StatusBar::stateChanged, [&](State st) { estados << st; });
    d->open();
    EXPECT_EQ(estados, (QList<State>{State::Waiting, State::Idle}));
    d->close();

    estados.clear();
    // The flag is looked at on each fetch, so the same dataset opens silently without being
    // configured again.
    s.dm->sin_mensaje_espera = true;
    d->open();
    EXPECT_TRUE(estados.isEmpty());
    d->close();
    s.dm->sin_mensaje_espera = false;

    s.dm->mostrar_advertencia(QStringLiteral("sin existencia"));
    // Cleared after the warning is shown, so the warning's own state change is not counted as one
    // caused by the fetch.
    estados.clear();
    d->open();
    EXPECT_TRUE(estados.isEmpty());
    EXPECT_EQ(barra().text(), QStringLiteral("Advertencia: sin existencia"));
}

TEST_F(FdmTest, ConfigurarProvidersReachesEveryDepthAndNothingElse) {
    QWidget ventana;
    // Builds three levels, window, frame and group box, with one dataset on each, so a search
    // limited to direct children would miss two of them.
    auto* marco = new QFrame(&ventana);
    auto* grupo = new QGroupBox(marco);
    auto* arriba = new ds::ClientDataset(&ventana, QStringLiteral("CArriba"));
    auto* medio = new ds::ClientDataset(marco, QStringLiteral("CMedio"));
    auto* hondo = new ds::ClientDataset(grupo, QStringLiteral("CHondo"));
    auto* proc = new ds::StoredProc(grupo, QStringLiteral("SPNuevo"));
    // It has no parent and so lies outside the window's tree. The unusual packet size of 7 would
    // reveal it if the configuration reached it anyway.
    ds::ClientDataset fuera(nullptr, QStringLiteral("CFuera"));
    fuera.setPacketSize(7);

    s.dm->ConfigurarProviders(&ventana);
    for (ds::ClientDataset* d : {arriba, medio, hondo}) {
        // 1000 is the module's tamano_paquete, copied into each dataset together with the four
        // handlers checked next.
        EXPECT_EQ(d->packetSize(), 1000) << d->objectName().toStdString();
        EXPECT_TRUE(d->beforeFetch && d->afterFetch && d->onError && d->onUpdateError)
            << d->objectName().toStdString();
    }
    // The stored procedure sits in the same group box as a configured dataset, yet its empty name
    // is left empty.
    EXPECT_EQ(proc->procedureName(), QString());
    EXPECT_EQ(fuera.packetSize(), 7);
    EXPECT_FALSE(fuera.onError || fuera.onUpdateError || fuera.beforeFetch);
}

TEST_F(FdmTest, AreaModulesRegisterTheirFoundIdFields) {
    // Fields are looked up by a text key made of class name, point and field name. A null result
    // means that nothing registered that key, as the made-up name at the end shows.
    for (const char* nombre : {"Tfdmimport.id_importacion", "Tfdmimport.id_factura_proforma", "TfdmInv.id_entrada",
                               "TfdmInv.id_produccion_devolucion", "Tfdmfact.id_factura", "Tfdmfact.id_reabastecimiento",
                               "Tfdmcar.id_anticipo", "Tfdmcar.id_causa_credito", "Tfdmcxp.id_anticipo",
                               "Tfdmcja.id_egreso", "Tfdmcja.id_arqueo_caja"})
        EXPECT_NE(campos_id::campo(QString::fromLatin1(nombre)), nullptr) << nombre;
    EXPECT_EQ(campos_id::campo(QStringLiteral("Tfdmfact.no_existe")), nullptr);
}

} // namespace
