// The modify-customer window, the lent-asset windows and the customer map position,
// offscreen on the shell's test session.

#include "../masterdata/third_party_support.h"

#include <algorithm>

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "sales/activos_cliente.h"
#include "sales/modcliente.h"
#include "sales/notas_cliente.h"
#include "sales/panel_foto.h"
#include "sales/ubicacli.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QUrlQuery>
#include <gtest/gtest.h>

#ifdef VELMORA_MAPA_WEB
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#endif

using namespace shelltest;
using namespace mdtest;

// The map page's browser prepared as the program prepares it, and without its GPU (both
// before the application object exists).
const bool kNavegador = [] {
    // The lambda runs while the program's static variables are initialised, which is before main()
    // and so before an application object can be built there.
    ubicacion::prepare_navegador();
    // qputenv replaces the whole variable, so a value set earlier, in the environment or by the
    // call above, does not survive this line.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// Receives the addresses the program hands the system browser.
class Navegador : public QObject {
    Q_OBJECT
public:
    // Kept in the order of arrival, so a test can check both how many addresses were handed over
    // and what they carried.
    QList<QUrl> abiertas;
public slots:
    // QDesktopServices calls this slot by name, so the string "abra" passed to setUrlHandler must
    // change along with it.
    void abra(const QUrl& url) { abiertas << url; }
};

namespace {

// Base for the customer windows' tests. The windows take their customer from fdmter->nit_consulta
// and their branch and module from the data module, so the helpers write those shared values
// before opening one, and the fixture puts them back afterwards.
class ModifyCustomerTest : public ThirdPartyWindowTest {
protected:
    void SetUp() override {
        ThirdPartyWindowTest::SetUp();
        s.dm->sucursal = 0;
        s.dm->modulo = "FACTURACION";
    }
    void TearDown() override {
        // The branch and the picked asset live in shared objects, so they are reset here;
        // otherwise the next window opened could take an asset that another test picked.
        s.dm->sucursal = 0;
        fdmcnt->activo_elegido.clear();
        ThirdPartyWindowTest::TearDown();
    }
    // Writes a field as an edit on the form would: a dataset at rest is put in edit first, and an
    // empty one gets a new row. It does not post, so the change stays open until the window saves.
    static void pon(ds::ClientDataset* d, const char* campo, const fb::Value& valor) {
        if (!d->isEditing()) {
            if (d->isEmpty()) d->append();
            else d->edit();
        }
        d->field(campo) = valor;
    }
    // Picks some active city from the database instead of fixing a code, so the customers do not
    // depend on one particular city being loaded.
    QString ciudad() { return uno("select first 1 ciud_cod from ciudades where ciud_activa = 'S'"); }
    // A complete customer in district 01, zone 01.
    void cliente(const QString& nit, const QString& nombre) {
        // The third party goes in before the customer because the second row refers to the first
        // by tax id. Both rows use that id, which is also stored as the customer code.
        db.exec("insert into terceros (terc_nit, terc_nom, terc_tipoid, terc_clie, terc_estado, ciud_cod) "
                "values (?, ?, 'J', 'S', 'S', ?)",
                {nit, nombre, ciudad()});
        // Collector and vendor 5, district 01, zone 01 and branch 0 are the starting point for the
        // tests that later change the district or check what a save kept.
        db.exec("insert into clientes (terc_nit, clie_cod, clie_estado, cobr_cod, vend_cod, zona_id, subz_cod, sucu_id) "
                "values (?, ?, 'A', 5, 5, '01', '01', 0)",
                {nit, nit});
    }
    // Works whether or not the setting already has a row, then reloads the settings into the data
    // module. It has to be called before the window opens, since an open window may already have
    // read the old value. The property is read as UTF-8 because one of them contains Ñ.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(modulo), QString::fromLatin1(categoria), QString::fromUtf8(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    // A window that finds nothing to edit closes itself while opening, and its deletion is merely
    // posted. Plain event processing may leave such a deletion waiting, so DeferredDelete is
    // flushed by hand; after that the returned pointer is null if the window gave up and valid
    // otherwise.
    QPointer<Tfmodcliente> modifique(const QString& nit) {
        fdmter->nit_consulta = nit;
        auto w = abra(s, new Tfmodcliente);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w;
    }
    // Looks the page up by object name. A name that does not exist gives index -1, which reads as
    // a disabled tab, so a misspelt name would pass a check that expects false.
    static bool pestana_activa(Tfmodcliente* w, const char* nombre) {
        return w->PCPestanas->isTabEnabled(w->PCPestanas->indexOf(w->findChild<QWidget*>(nombre)));
    }
};

// ---------------------------------------------------------------- modify customer

TEST_F(ModifyCustomerTest, UnknownTaxIdIsToldAndTheWindowCloses) {
    auto w = modifique("NOEXISTE");
    EXPECT_FALSE(w);
    EXPECT_EQ(guion.last(), "No se encontró el cliente solicitado.");
    // The tax id is taken even when the customer is not found, so it cannot leak into the next
    // window.
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
}

TEST_F(ModifyCustomerTest, ThirdPartyWithoutCustomerRowGetsOneWithDefaultsOnSave) {
    db.exec("insert into terceros (terc_nit, terc_nom, terc_tipoid, terc_clie, terc_estado, ciud_cod) "
            "values ('7401', 'Solo tercero', 'J', 'N', 'S', ?)",
            {ciudad()});
    // The stored contact has number 4 and no lower ones exist, so the new contact must become 5:
    // numbering follows the highest number, not the count of rows, which would give 2.
    db.exec("insert into terceros_contactos (terc_nit, tecc_item, tecc_nombre) values ('7401', 4, 'Previo')");
    const QString precio = uno("select max(lipr_cod) from lista_precios");
    ajuste("FACTURACION", "FACTURAS", "CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS", precio);
    // Audit lines: the newest insert or update of type 102 for this tax id.
    for (auto [tipo, oper, fecha, hora, usuario] :
         std::initializer_list<std::tuple<int, const char*, const char*, const char*, const char*>>{
             {102, "I", "2099-01-01", "09:00:00", "LUIS"},
             {102, "U", "2099-01-01", "10:00:00", "ANA"},
             {102, "D", "2099-02-01", "10:00:00", "BORRA"},
             {101, "U", "2099-03-01", "10:00:00", "OTRO"}})
    {
        // The insert trigger stamps the moment; the rows are then dated as the case says.
        db.exec("insert into auditoria (audi_id, tido_cod, audi_oper, audi_cod) values (0, ?, ?, '7401')",
                {tipo, QString::fromLatin1(oper)});
        // Redates the row just inserted, which has the highest id. Of the four, ANA's must win:
        // LUIS is an hour earlier on the same day, BORRA is later but a deletion, and OTRO is
        // later still but of type 101. The year 2099 puts them after audit rows written today.
        db.exec("update auditoria set audi_fecha = ?, audi_hora = ?, audi_usuario = ? "
                "where audi_id = (select max(audi_id) from auditoria)",
                {QDate::fromString(fecha, Qt::ISODate), QString::fromLatin1(hora), QString::fromLatin1(usuario)});
    }
    ajuste("CARTERA", "CLIENTES", "NOMBRE DE LA PESTAÑA DE CONTACTOS/FAMILIARES", "FAMILIARES");
    auto w = modifique("7401");
    ASSERT_TRUE(w) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(w->PCPestanas->tabText(w->PCPestanas->indexOf(w->findChild<QWidget*>("TSContactos"))),
              "Familiares/Contactos");
    EXPECT_FALSE(w->findChild<QWidget*>("EMailCartera")->isVisibleTo(w));
    EXPECT_EQ(w->LRegistro->text(), "Registro: 2099-01-01 10:00:00 ANA");
    EXPECT_TRUE(w->ENit->isReadOnly());
    EXPECT_EQ(w->ENit->text(), "7401");
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    // clientes has no row for this tax id, so what the window holds is a new row in memory with
    // its defaults; it reaches the table with the save.
    ASSERT_FALSE(w->CCliente->isEmpty());
    EXPECT_EQ(w->CCliente->field("LIPR_COD").asString(), precio);
    EXPECT_EQ(w->CCliente->field("CLIE_ESTADO").asString(), "A");
    EXPECT_EQ(w->CTercero->field("TERC_USUARIO").asString(), s.dm->usuario);
    EXPECT_EQ(w->PCPestanas->tabText(w->PCPestanas->indexOf(w->findChild<QWidget*>("TSClasificacion"))), "Clasifica");
    // New contacts continue after the stored ones.
    w->CContactos->append();
    w->CContactos->field("TECC_NOMBRE") = "Nuevo";
    w->CContactos->post();
    // The state is a radio group.
    auto* no_vender = w->findChild<QRadioButton*>("RGEstado_N");
    ASSERT_TRUE(no_vender);
    no_vender->click();
    // Saving asks for collector and district, never the vendor.
    w->BGrabar->click();
    EXPECT_EQ(guion.last(), "Falta ingresar el Cobrador");
    pon(w->CCliente, "COBR_COD", 5);
    // Queued before the assignment because writing ZONA_ID asks the question at once, inside
    // pon().
    guion.no();   // the accounts of the district
    pon(w->CCliente, "ZONA_ID", "03");
    w->BGrabar->click();
    ASSERT_TRUE(w);
    // nullif and coalesce turn a vendor of 0 and a missing vendor into the same '-', so either
    // counts as none. The customer code comes out equal to the tax id although the test did not
    // enter one.
    EXPECT_EQ(uno("select clie_cod || '|' || clie_estado || '|' || lipr_cod || '|' || cobr_cod || '|' || zona_id || '|' "
                  "|| coalesce(nullif(vend_cod, 0), '-') from clientes where terc_nit = '7401'"),
              "7401|N|" + precio + "|5|03|-");
    EXPECT_EQ(lista("select tecc_item || tecc_nombre from terceros_contactos where terc_nit = '7401' order by 1"),
              (QStringList{"4Previo", "5Nuevo"}));
    // Saved, read again and in edit.
    EXPECT_TRUE(w->CTercero->isEditing());
    EXPECT_TRUE(w->CCliente->isEditing());
}

TEST_F(ModifyCustomerTest, DistrictAndZoneChangesAskBeforeCopying) {
    cliente("7402", "Con zona");
    // The client and sales accounts differ in their last digit, 502 against 501, so a copy into
    // the wrong field would show in the checks below.
    db.exec("update zonas set zona_ctacliente = '24080502', zona_ctaventas = '24080501', zona_ctartfte = '24080501', "
            "zona_ctariva = '24080502', zona_ctarica = '24080501' where zona_id = '02'");
    for (const char* sucursal : {"B1", "B2"})
        db.exec("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre) values ('7402', ?, 'Sede')",
                {QString::fromLatin1(sucursal)});
    auto w = modifique("7402");
    ASSERT_TRUE(w);
    // The window remembers the district it loaded, which gives it something to compare a new value
    // with.
    EXPECT_EQ(w->zona_recordada, "01");
    // A branch row reached goes into edit.
    w->CSucursales->last();
    EXPECT_TRUE(w->CSucursales->isEditing());
    EXPECT_EQ(w->CSucursales->field("CLCU_COD").asString(), "B2");
    w->CSucursales->cancel();
    // A new district empties the zone (asking about its days first), then asks about accounts.
    guion.no();
    guion.yes();
    const int antes = guion.shown().size();
    pon(w->CCliente, "ZONA_ID", "02");
    // Stops the test if fewer than two questions appeared, since the next lines read the entries
    // at antes and antes + 1.
    ASSERT_EQ(guion.shown().size(), antes + 2) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(guion.shown()[antes].text,
              "Desea cambiar los dias de entrega, llamada y visita del cliente por las de la nueva zona?");
    EXPECT_EQ(guion.shown()[antes + 1].text, "Desea cambiar las ctas. contables del cliente por las de la nueva zona?");
    // Zone 01 belonged to district 01. A zone code has meaning within its district alone, so it is
    // emptied when the district changes.
    EXPECT_TRUE(w->CCliente->field("SUBZ_COD").isNull());
    EXPECT_EQ(w->CTercero->field("TERC_CTACLIENTE").asString(), "24080502");
    EXPECT_EQ(w->CTercero->field("TERC_CTAVENTA").asString(), "24080501");
    // A zone of the new district: Yes copies its days; picking it again asks nothing.
    guion.yes();
    pon(w->CCliente, "SUBZ_COD", "01");
    EXPECT_EQ(guion.last(), "Desea cambiar los dias de entrega, llamada y visita del cliente por las de la nueva zona?");
    // The masks are those of zone 01 in district 02: 2 is the bit of day 1, Tuesday, and 16 the
    // bit of day 4, Friday.
    EXPECT_EQ(w->CCliente->field("CLIE_VISITA").asInt(), 2);
    EXPECT_EQ(w->CCliente->field("CLIE_ENTREGA").asInt(), 16);
    const int despues = guion.shown().size();
    // Assigning the value the field already has must not count as a change; otherwise a lookup
    // that writes back the same zone would ask again.
    pon(w->CCliente, "SUBZ_COD", "01");
    EXPECT_EQ(guion.shown().size(), despues);
}

// Every column of the record shows in its box, the zone and sub-channel lists hold only
// the rows of their district and channel, a contact's relationship shows by name, and a
// change made in the boxes is stored by F2.
TEST_F(ModifyCustomerTest, EveryColumnOfTheRecordShowsAndAChangeIsStored) {
    cliente("7410", "Completo");
    // The accounts differ from one another, down to 13551901 and 13551902 for the last pair, so
    // two boxes bound to each other's column would be caught.
    db.exec("update terceros set terc_fax = '601 555 0101', terc_obs = 'Atiende en la tarde', terc_actividad = '4711', "
            "terc_concsh = 3, terc_ctaclieniif = '13050501', terc_ctavtaniif = '41350501', terc_ctarfteniif = '13551501', "
            "terc_ctarivaniif = '13551701', terc_ctaricaniif = '13551801', terc_ctarcree = '13551901', "
            "terc_ctarcreeniif = '13551902' where terc_nit = '7410'");
    // The call, visit and delivery sequences are 1, 2 and 3 for the same reason: equal numbers
    // would hide boxes that were swapped.
    db.exec("update clientes set clie_secuenciall = 1, clie_secuenciav = 2, clie_secuenciae = 3, clie_codobl = 'S', "
            "clie_detalle = 'S', clie_califica = 4, clie_fecha = '2020-05-06', clie_diasbloq = 15, clie_dtomax = 12.5, "
            "clie_aniv = '2021-07-08', clie_ultvta = '2024-01-02', clie_resaltar = 'S', clie_instcartera = 'Llamar antes', "
            "clie_contado = 'S', clie_rtcree = 0.4, clie_rtftebase = 1000, clie_rticabase = 2000, clie_exento = 'S', "
            "clie_canal = 1, clie_subcanal = 2 where terc_nit = '7410'");
    db.exec("insert into terceros_contactos (terc_nit, tecc_item, tecc_nombre, core_id, tecc_fax) "
            "values ('7410', 1, 'Contacto', 2, '601 555 0102')");
    auto w = modifique("7410");
    ASSERT_TRUE(w) << guion.texts().join(" / ").toStdString();
    // Dates are stored with dashes and shown with slashes, so 2020-05-06 is expected as
    // 2020/05/06.
    const std::pair<const char*, const char*> cajas[] = {
        {"EFax", "601 555 0101"}, {"EActividad", "4711"}, {"TERC_CTACLIENIIF", "13050501"},
        {"TERC_CTAVTANIIF", "41350501"}, {"TERC_CTARFTENIIF", "13551501"}, {"TERC_CTARIVANIIF", "13551701"},
        {"TERC_CTARICANIIF", "13551801"}, {"TERC_CTARCREE", "13551901"}, {"TERC_CTARCREENIIF", "13551902"},
        {"ESecLlamada", "1"}, {"ESecVisita", "2"}, {"ESecEntrega", "3"}, {"ECalifica", "4"},
        {"EClienteDesde", "2020/05/06"}, {"EBloqueo", "15"}, {"EAniversario", "2021/07/08"},
        {"EUltcompra", "2024/01/02"}};
    for (auto [nombre, texto] : cajas) EXPECT_EQ(editor(w, nombre)->text(), QString::fromUtf8(texto)) << nombre;
    // Amounts and rates by their value (the display format is the kit's).
    for (auto [nombre, valor] : {std::pair{"EDtomax", "12.5"}, {"ERtcree", "0.4"}, {"EBaseRtfte", "1000"},
                                 {"EBaseRtica", "2000"}})
        EXPECT_EQ(Decimal::parse(editor(w, nombre)->text().remove(u',')), Decimal::parse(QString::fromLatin1(valor)))
            << nombre << " " << editor(w, nombre)->text().toStdString();
    EXPECT_EQ(w->findChild<QPlainTextEdit*>("EObservaciones")->toPlainText(), "Atiende en la tarde");
    for (const char* marca : {"CHCodobl", "CHDetalle", "CHResaltar", "CHContado", "CHExento"})
        EXPECT_TRUE(w->findChild<QCheckBox*>(marca)->isChecked()) << marca;
    auto* concepto = w->findChild<QComboBox*>("CBConceptoSDH");
    // The customer has concept 3 stored; the box must show that concept's description and not its
    // number.
    EXPECT_EQ(concepto->currentText(), "Venta/Compra Bienes y servicios");
    // The lists of the district and the channel, positioned on the customer's rows.
    auto items = [&](const char* lista) {
        QStringList r;
        auto* c = w->findChild<QComboBox*>(lista);
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
        return r;
    };
    EXPECT_EQ(items("CBSubzona"), (QStringList{"Chapinero", "Teusaquillo"}));
    EXPECT_EQ(w->findChild<QComboBox*>("CBSubzona")->currentText(), "Chapinero");
    EXPECT_EQ(w->findChild<QComboBox*>("CBCanal")->currentText(), "Tiendas de barrio");
    EXPECT_EQ(items("CBSubcanal"), (QStringList{"Tienda pequeña", "Minimercado"}));
    EXPECT_EQ(w->findChild<QComboBox*>("CBSubcanal")->currentText(), "Minimercado");
    // The contact's relationship by its name (the inactive type is not offered), its fax.
    EXPECT_EQ(w->GContactos->cellText(0, w->GContactos->columnByField("CORE_ID")->index()), "Administrador");
    EXPECT_EQ(w->GContactos->cellText(0, w->GContactos->columnByField("TECC_FAX")->index()), "601 555 0102");
    EXPECT_FALSE(w->CRelaciones->locate("CORE_ID", 3));
    // Not edited here: the receivables instructions and the order conditions.
    EXPECT_FALSE(editor(w, "EInstCartera")->isVisibleTo(w));
    EXPECT_FALSE(editor(w, "EPedidos")->isVisibleTo(w));

    // Another district and channel: only their rows are offered.
    guion.no();   // the days of the emptied zone
    guion.no();   // the district's accounts
    elija_en(w->findChild<QComboBox*>("CBZona"), "02");
    EXPECT_EQ(items("CBSubzona"), QStringList{"Usaquén"});
    elija_en(w->findChild<QComboBox*>("CBCanal"), "2");
    EXPECT_EQ(items("CBSubcanal"), QStringList{"Cadena regional"});
    guion.no();   // the new zone's days
    elija_en(w->findChild<QComboBox*>("CBSubzona"), "01");
    elija_en(w->findChild<QComboBox*>("CBSubcanal"), "1");
    // Changes typed and picked in the boxes.
    escriba(w, editor(w, "EFax"), "601 555 0199");
    escriba(w, editor(w, "TERC_CTARCREENIIF"), "13551903");
    escriba(w, editor(w, "EBloqueo"), "20");
    escriba(w, editor(w, "EDtomax"), "7.25");
    escriba(w, editor(w, "EUltcompra"), "2025/02/03");
    escriba(w, editor(w, "ESecEntrega"), "9");
    // The box was ticked from the stored S, so one click clears it and N is expected after the
    // save.
    w->findChild<QCheckBox*>("CHContado")->click();
    elija_en(concepto, "5");
    // F2 saves although it is sent to the cancel button: the key decides what happens, not the
    // control that receives it.
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_EQ(uno("select terc_fax || '|' || terc_ctarcreeniif || '|' || terc_concsh from terceros where terc_nit = '7410'"),
              "601 555 0199|13551903|5");
    // The discount is cast to two decimals to give a fixed text to compare, and the date comes
    // back in ISO form. Zone 01 here is the one of district 02, picked after the old zone was
    // emptied.
    EXPECT_EQ(uno("select zona_id || '|' || subz_cod || '|' || clie_canal || '|' || clie_subcanal || '|' || clie_diasbloq "
                  "|| '|' || cast(clie_dtomax as numeric(15, 2)) || '|' || clie_ultvta || '|' || clie_secuenciae || '|' || clie_contado "
                  "from clientes where terc_nit = '7410'"),
              "02|01|2|1|20|7.25|2025-02-03|9|N");
}

// A change of the customer row alone is audited as a change of the third party (type 102,
// "U") and moves "Registro:"; a save that changes both rows writes one audit row.
TEST_F(ModifyCustomerTest, ACustomerOnlyChangeIsAuditedAndShownAsTheLastRecord) {
    cliente("7411", "Auditado");
    // The window sets TERC_USUARIO to the session's user. With that value already stored, opening
    // and saving leave the third party's row as it was, so the first save really changes the
    // customer row alone.
    db.exec("update terceros set terc_usuario = ? where terc_nit = '7411'", {s.dm->usuario});
    // The inserts and the update above may have left audit rows dated today. Moving them to 2000
    // means that the count for the current date covers just what the window writes.
    db.exec("update auditoria set audi_fecha = '2000-01-01' where audi_cod = '7411'");
    const char* cambios = "select count(*) from auditoria where tido_cod = 102 and audi_oper = 'U' and audi_cod = '7411' "
                          "and audi_fecha = current_date";
    auto w = modifique("7411");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->LRegistro->text().startsWith("Registro: 2000-01-01")) << w->LRegistro->text().toStdString();
    escriba(w, editor(w, "EDias"), "45");
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_EQ(uno("select clie_dias from clientes where terc_nit = '7411'"), "45");
    EXPECT_EQ(uno(cambios), "1");
    escriba(w, editor(w, "EDias"), "60");
    // This edit belongs to terceros and the one before it to clientes, so a single save now
    // changes both tables and must still add one audit row, from 1 to 2.
    escriba(w, editor(w, "ETelefono"), "601 555 0000");
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_EQ(uno(cambios), "2");   // one more, not two
    w->close();
    // The closed window's deletion is posted; it is carried out here so that the first window is
    // gone before the same customer is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto x = modifique("7411");
    ASSERT_TRUE(x);
    // The expected text is built from the newest audit row. The time is cut to 8 characters, hours
    // to seconds, because the label does not show fractions of a second.
    EXPECT_EQ(x->LRegistro->text(),
              "Registro: " + uno("select first 1 audi_fecha || ' ' || substring(audi_hora from 1 for 8) || ' ' || "
                                 "audi_usuario from auditoria where audi_cod = '7411' and audi_fecha = current_date "
                                 "order by audi_hora desc"));
    EXPECT_TRUE(x->LRegistro->text().contains(QDate::currentDate().toString("yyyy-MM-dd")));
}

TEST_F(ModifyCustomerTest, RightsByModuleEnableSaveAndTabs) {
    cliente("7403", "Derechos");
    s.principal->administrador = false;
    // Replaces the user's rights instead of adding to them, so nothing carries over from the
    // previous case. It also sets the current module, because an option number counts within its
    // module.
    auto derechos = [&](const char* modulo, std::initializer_list<int> opciones) {
        db.exec("delete from acceso_usuario where user_cod = ?", {s.dm->usuario});
        for (int o : opciones)
            db.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, 'S')",
                    {s.dm->usuario, QString::fromLatin1(modulo), o});
        s.dm->modulo = QString::fromLatin1(modulo);
    };
    struct Caso {
        const char* modulo;
        // Option 8 appears under both modules with different results: with CARTERA and {0, 8, 9}
        // the assets tab is enabled, with FACTURACION and {19, 8} it is not.
        std::initializer_list<int> opciones;
        bool grabar, activos, clasifica, adicionales;
    } casos[] = {
        {"CARTERA", {3, 4, 5}, false, false, true, false},
        {"CARTERA", {0, 8, 9}, true, true, false, true},
        {"FACTURACION", {10, 15}, true, false, true, false},
        {"FACTURACION", {19, 8}, false, false, false, true},
    };
    for (const Caso& c : casos) {
        derechos(c.modulo, c.opciones);
        auto w = modifique("7403");
        ASSERT_TRUE(w);
        EXPECT_EQ(w->BGrabar->isEnabled(), c.grabar) << c.modulo;
        EXPECT_EQ(pestana_activa(w, "TSActivos"), c.activos) << c.modulo;
        EXPECT_EQ(pestana_activa(w, "TSClasificacion"), c.clasifica) << c.modulo;
        EXPECT_EQ(pestana_activa(w, "TSAdicionales"), c.adicionales) << c.modulo;
        // Without the save right F2 saves nothing.
        pon(w->CCliente, "CLIE_CAMPO1", "tecla");
        tecla(w->BCancelar, Qt::Key_F2);
        EXPECT_EQ(uno("select coalesce(clie_campo1, '') from clientes where terc_nit = '7403'"),
                  c.grabar ? "tecla" : "") << c.modulo;
        // Empties the column again, since the cases share one customer and a stored value would
        // make a later refused save look like a successful one.
        db.exec("update clientes set clie_campo1 = null where terc_nit = '7403'");
        // With the setting off the list of assets is not loaded, even when the tab is enabled.
        EXPECT_FALSE(w->CActivos->isActive());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ModifyCustomerTest, RefusedSaveStaysInEditAndBranchDistrictsAreChecked) {
    cliente("7404", "Rechazo");
    // With the session at branch 1, district 02 is outside its reach. Under branch 0, as the other
    // tests run, this refusal is not exercised.
    s.dm->sucursal = 1;
    auto w = modifique("7404");
    ASSERT_TRUE(w);
    // A branch district of another branch is refused as in the new customer.
    w->CSucursales->append();
    w->CSucursales->field("CLCU_COD") = "S1";
    w->CSucursales->field("ZONA_ID") = "02";
    EXPECT_EQ(guion.last(), "La zona indicada no existe o no esta asociada a la agencia.");
    // The refused district is taken back out of the field, so the row can be posted without it and
    // the window is not stuck.
    EXPECT_TRUE(w->CSucursales->field("ZONA_ID").isNull());
    w->CSucursales->post();
    // Someone else stores a branch S1 meanwhile: the apply is refused.
    db.exec("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre) values ('7404', 'S1', 'Otra')");
    pon(w->CTercero, "TERC_TEL", "5551234");
    const int antes = guion.shown().size();
    tecla(w->BCancelar, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.shown().size(), antes + 1) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(w->CTercero->isEditing());
    EXPECT_EQ(w->CTercero->field("TERC_TEL").asString(), "5551234");
    // The phone number was not the cause of the refusal, yet it is not stored either: the save of
    // the customer's tables succeeds or fails as a whole.
    EXPECT_EQ(uno("select coalesce(terc_tel, '') from terceros where terc_nit = '7404'"), "");
    // Corrected, F2 again saves everything kept.
    w->CSucursales->first();
    // Moving to a branch row may already have put it in edit, so edit() is called just when that
    // did not happen.
    if (!w->CSucursales->isEditing()) w->CSucursales->edit();
    w->CSucursales->field("CLCU_COD") = "S2";
    w->CSucursales->post();
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_EQ(uno("select terc_tel from terceros where terc_nit = '7404'"), "5551234");
    // S1 is the row stored from outside, still without a district. The window's own branch, now
    // S2, ends up with 01, the customer's district, although its field had been emptied by the
    // refusal.
    EXPECT_EQ(lista("select clcu_cod || '|' || coalesce(zona_id, '') from cliente_sucursales where terc_nit = '7404' order by 1"),
              (QStringList{"S1|", "S2|01"}));
    EXPECT_TRUE(w->CTercero->isEditing());
}

TEST_F(ModifyCustomerTest, ButtonsHandTheCustomerAndTheCurrentAssetOn) {
    cliente("7406", "Con todo");
    db.exec("insert into cliente_activos (terc_nit, acfj_cod, clac_fecent) values ('7406', 'EMP-001', '2025-01-02')");
    ajuste("CARTERA", "CLIENTES", "CONTROLAR ACTIVOS EN PODER DEL CLIENTE", "SI");
    // Left on deliberately: the customer's notes opened from here are not limited to receivables,
    // so F8 must switch the flag off, as checked below.
    fdmter->notas_cartera = true;
    auto w = modifique("7406");
    ASSERT_TRUE(w);
    EXPECT_TRUE(pestana_activa(w, "TSActivos"));
    ASSERT_TRUE(w->CActivos->isActive());
    EXPECT_EQ(w->CActivos->field("ACFJ_COD").asString(), "EMP-001");
    // A delivery stored elsewhere shows when the window is active again.
    db.exec("insert into cliente_activos (terc_nit, acfj_cod, clac_fecent) values ('7406', 'ESC-001', '2025-02-03')");
    // Activation is signalled by hand; it is the moment at which the window reads the assets
    // again, so a delivery made in another window appears without reopening this one.
    emit w->activated();
    EXPECT_EQ(w->CActivos->recordCount(), 2);
    // Puts the cursor back on EMP-001, because the withdrawal button hands over whichever asset is
    // current.
    w->CActivos->first();

    tecla(w->BCancelar, Qt::Key_F8);
    auto* notas = s.principal->findChild<Tfbuscnotas*>();
    ASSERT_TRUE(notas);
    EXPECT_EQ(notas->nit, "7406");
    EXPECT_FALSE(fdmter->notas_cartera);
    tecla(w->BCancelar, Qt::Key_F5);
    auto* mapa = s.principal->findChild<Tfubicacli*>();
    ASSERT_TRUE(mapa);
    EXPECT_EQ(mapa->nit, "7406");
    // The map window reads the tax id without clearing it, so it is cleared here; the withdrawal
    // window then gets 7406 from the button and not from a leftover.
    fdmter->nit_consulta.clear();
    w->BRetirar->click();
    auto* retiro = s.principal->findChild<Tfcliactivor*>();
    ASSERT_TRUE(retiro);
    EXPECT_EQ(retiro->nit, "7406");
    EXPECT_EQ(retiro->CActivos->field("ACFJ_COD").asString(), "EMP-001");
    EXPECT_TRUE(retiro->CActivos->isEditing());
}

TEST_F(ModifyCustomerTest, PhotoIsStoredAs24BitBitmapAndShownAtFortyPercent) {
    cliente("7405", "Con foto");
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("grande.jpg"), roto = dir.filePath("roto.png");
    QImage img(3000, 2000, QImage::Format_RGB32);
    img.fill(QColor(10, 120, 200));
    ASSERT_TRUE(img.save(jpeg, "JPG"));
    {
        // The inner block destroys the file object, which closes the file and flushes it to disk
        // before the window tries to read it.
        QFile f(roto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es una imagen");
    }
    auto w = modifique("7405");
    ASSERT_TRUE(w);
    // Nothing shown yet: resampling does nothing.
    w->PFoto->aumente();
    EXPECT_TRUE(w->PFoto->mostrada.isNull());
    // A cancelled dialog and an unreadable file leave the photo as it is.
    guion.file(QString());
    // The empty answer queued above cancels this dialog. Each click uses up one queued answer, so
    // answers and clicks must stay in pairs.
    w->PFoto->BAbrir->click();
    guion.file(roto);
    w->PFoto->BAbrir->click();
    EXPECT_EQ(guion.last(), "No se pudo leer la imagen.");
    EXPECT_TRUE(w->CCliente->field("CLIE_FOTO").isNull());

    guion.file(jpeg);
    w->PFoto->BAbrir->click();
    EXPECT_EQ(w->PFoto->LTamano->text(), L("Tamaño: 3000 x 2000"));
    // 40 % of 3000 x 2000 is 1200 x 800, while the label keeps giving the size of the original.
    EXPECT_EQ(w->PFoto->mostrada.size(), QSize(1200, 800));
    w->PFoto->BAumentar->click();
    EXPECT_EQ(w->PFoto->mostrada.size(), QSize(1320, 880));
    w->PFoto->BDisminuir->click();
    // The steps work on the size being shown: 1200 x 1.1 = 1320, then 1320 x 0.9 = 1188. One step
    // up and one down therefore do not return to 1200.
    EXPECT_EQ(w->PFoto->mostrada.size(), QSize(1188, 792));
    tecla(w->BCancelar, Qt::Key_F2);
    ASSERT_TRUE(w);
    const QByteArray bmp = db.scalar("select clie_foto from clientes where terc_nit = '7405'").toBytes();
    // A bitmap starts with a 14-byte file header and a 40-byte information header, 54 bytes in
    // all, so beyond this check the reads at the start and at offset 28 stay within the data.
    ASSERT_GT(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 24);   // bits per pixel
    // QBuffer takes a non-const array, hence the cast; the buffer is used for reading and the
    // stored bytes are not changed.
    QBuffer b(const_cast<QByteArray*>(&bmp));
    QImageReader r(&b, "BMP");
    // The reader takes the size from the header. It shows that the photo was stored at full size,
    // without the zoom applied on screen.
    EXPECT_EQ(r.size(), QSize(3000, 2000));
    // Read again after the save, the stored photo shows at 40 %.
    EXPECT_EQ(w->PFoto->mostrada.size(), QSize(1200, 800));
}

// ---------------------------------------------------------------- lent assets

class CustomerAssetTest : public ModifyCustomerTest {
protected:
    // Adds a customer without assets to the base state; the tests that need a delivery make it
    // with entregado() before opening a window.
    void SetUp() override {
        ModifyCustomerTest::SetUp();
        cliente("7410", "Con activos");
    }
    // Opens a window of type W for customer 7410, optionally with an asset already handed over.
    // The deferred deletion is flushed as in modifique(), so a window that closes itself because
    // the asset is not held comes back as null.
    template <class W>
    QPointer<W> activo(const QString& elegido = {}) {
        fdmter->nit_consulta = "7410";
        fdmcnt->activo_elegido = elegido;
        auto w = abra(s, new W);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w;
    }
    // The asset list answers `codigo` and the window becomes active again.
    static void elija(kit::Window* w, const QString& codigo) {
        // The code has to be in place before the signal, since the window looks for it when it is
        // activated.
        fdmcnt->activo_elegido = codigo;
        emit w->activated();
    }
    // The fixed delivery date, 2025-05-02, lets the withdrawal test check that the date is left
    // untouched afterwards.
    void entregado(const char* codigo) {
        db.exec("insert into cliente_activos (terc_nit, acfj_cod, clac_fecent, clac_obs, clac_valor) "
                "values ('7410', ?, '2025-05-02', 'Entregado', 100)",
                {QString::fromLatin1(codigo)});
    }
};

TEST_F(CustomerAssetTest, DeliveryIsDatedTodayAndTakesOnlyTheFreshPick) {
    auto w = activo<Tfcliactivoe>("ESC-001");   // left over from an earlier window
    ASSERT_TRUE(w);
    // The delivery window drops the code it finds on opening, so the first activation has nothing
    // to apply and the asset stays empty. The withdrawal window, in contrast, uses such a code to
    // choose its row.
    EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());
    emit w->activated();
    EXPECT_TRUE(w->CActivos->field("ACFJ_COD").isNull());
    EXPECT_EQ(w->CActivos->field("CLAC_FECENT").value().toDate(), QDate::currentDate());
    EXPECT_EQ(w->ENombre->text(), "Con activos");
    elija(w, "EMP-001");
    EXPECT_EQ(w->CActivos->field("ACFJ_COD").asString(), "EMP-001");
    EXPECT_EQ(w->EDescripcion->text(), L("Empacadora al vacío"));
    EXPECT_EQ(w->EMarca->text(), "Selladora Andina");
    // Clearing the pick after use is what protects the code typed next: the following activation
    // finds nothing to apply and leaves ESC-001 in place.
    EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());
    // Typed afterwards, a later activation leaves it as typed.
    w->CActivos->field("ACFJ_COD") = "ESC-001";
    emit w->activated();
    EXPECT_EQ(w->CActivos->field("ACFJ_COD").asString(), "ESC-001");
    w->CActivos->field("CLAC_VALOR") = 250;
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_FALSE(w);
    // The value was entered as 250 and comes back as 250.00, the column's two decimals.
    EXPECT_EQ(uno("select acfj_cod || '|' || clac_fecent || '|' || clac_valor from cliente_activos where terc_nit = '7410'"),
              "ESC-001|" + QDate::currentDate().toString(Qt::ISODate) + "|250.00");
}

TEST_F(CustomerAssetTest, SecondDeliveryOfTheSameAssetIsRefusedAndKept) {
    entregado("ESC-001");
    auto w = activo<Tfcliactivoe>();
    ASSERT_TRUE(w);
    elija(w, "ESC-001");
    w->CActivos->field("CLAC_OBS") = "Otra vez";
    const int antes = guion.shown().size();
    tecla(w->BCancelar, Qt::Key_F2);
    // The refusal arrives from the save, so the window must survive it with the typed
    // observations, and the table must still hold just the first delivery.
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.shown().size(), antes + 1) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(w->CActivos->field("CLAC_OBS").asString(), "Otra vez");
    EXPECT_EQ(uno("select count(*) from cliente_activos where terc_nit = '7410'"), "1");
}

TEST_F(CustomerAssetTest, WithdrawalKeepsTheRowWithDateAndObservations) {
    entregado("ESC-001");
    entregado("EMP-001");
    // The customer holds two assets, so the window has to find the one handed over by its code and
    // edit that row.
    auto w = activo<Tfcliactivor>("EMP-001");
    ASSERT_TRUE(w);
    EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());
    EXPECT_EQ(w->CActivos->field("ACFJ_COD").asString(), "EMP-001");
    EXPECT_TRUE(w->findChild<QLineEdit*>("EFechaEntrega")->isReadOnly());
    EXPECT_TRUE(w->CActivos->field("CLAC_FECRET").isNull());   // no date filled in by itself
    // A pick of an asset the customer does not hold is told; nothing changes.
    elija(w, "NOESTA");
    // A code not found among the customer's assets leaves the current row where it was, so the
    // dates entered next still go to EMP-001.
    EXPECT_EQ(guion.last(), L("El activo NOESTA no está entregado al cliente."));
    EXPECT_EQ(w->CActivos->field("ACFJ_COD").asString(), "EMP-001");
    w->CActivos->field("CLAC_FECRET") = QDate(2026, 1, 10);
    w->CActivos->field("CLAC_OBSREC") = L("Dañado");
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_FALSE(w);
    // Withdrawing updates the delivery's row and does not delete it: both assets are still listed,
    // EMP-001 with its return date and remarks, ESC-001 with neither, and both with the original
    // delivery date.
    EXPECT_EQ(lista("select acfj_cod || '|' || coalesce(clac_fecret, '-') || '|' || coalesce(clac_obsrec, '-') || '|' || "
                    "clac_fecent from cliente_activos where terc_nit = '7410' order by acfj_cod"),
              (QStringList{L("EMP-001|2026-01-10|Dañado|2025-05-02"), "ESC-001|-|-|2025-05-02"}));
}

TEST_F(CustomerAssetTest, AHandedAssetTheCustomerDoesNotHoldClosesWithoutEditing) {
    entregado("ESC-001");
    for (bool foto : {false, true}) {
        // The casts give both branches of the conditional the same type, since the two window
        // classes differ. data() is null when the window has already closed itself, which is what
        // is expected here.
        QPointer<kit::Window> w = foto ? static_cast<kit::Window*>(activo<Tfcliactivoimg>("EMP-001").data())
                                       : static_cast<kit::Window*>(activo<Tfcliactivor>("EMP-001").data());
        EXPECT_FALSE(w) << foto;
        EXPECT_EQ(guion.last(), L("El activo EMP-001 no está entregado al cliente.")) << foto;
    }
    EXPECT_EQ(lista("select acfj_cod || '|' || coalesce(clac_fecret, '-') from cliente_activos where terc_nit = '7410'"),
              QStringList{"ESC-001|-"});
}

TEST_F(CustomerAssetTest, PhotoStoresTheChosenFileAndACancelledDialogNothing) {
    entregado("ESC-001");
    QTemporaryDir dir;
    const QString archivo = dir.filePath("foto.bmp");
    QImage img(20, 10, QImage::Format_RGB888);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(archivo, "BMP"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's own bytes are the reference: an asset's picture is stored as it is on disk, while
    // the customer's photo is converted before it is stored.
    const QByteArray bytes = f.readAll();
    auto w = activo<Tfcliactivoimg>("ESC-001");
    ASSERT_TRUE(w);
    guion.file(QString());
    w->cargue_imagen();
    EXPECT_TRUE(w->CActivos->field("CLAC_IMAGEN").isNull());
    guion.file(archivo);
    w->cargue_imagen();
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_FALSE(w);
    EXPECT_EQ(db.scalar("select clac_imagen from cliente_activos where terc_nit = '7410'").toBytes(), bytes);
}


// ---------------------------------------------------------------- notes

class CustomerNotesTest : public ModifyCustomerTest {
protected:
    // The invoice has id 7431, prefix AB, number 12345678 and branch 2. These differ from a new
    // note's defaults, so the tests can see which values came from the document.
    void SetUp() override {
        ModifyCustomerTest::SetUp();
        cliente("7430", "Con notas");
        // Invoice AB 12345678 of the customer, at its branch 2.
        db.exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_sucursal, "
                "fact_total) values (7431, 'AB', '12345678', ?, '7430', '01', 2, 500)",
                {QDate::currentDate().addDays(-3)});
    }
    // The flag, the note id and the document number are shared with the windows and outlive a
    // test; left set, they would change how the next notes window opens.
    void TearDown() override {
        fdmter->notas_cartera = false;
        fdmter->nota_cliente.clear();
        s.dm->numero_doc.clear();
        ModifyCustomerTest::TearDown();
    }
    // Opens a new note for customer 7430. The flag is written in both cases, so a value left by an
    // earlier window has no effect.
    QPointer<Tfnotascliente> nueva(bool cartera = false) {
        fdmter->nit_consulta = "7430";
        fdmter->notas_cartera = cartera;
        return abra(s, new Tfnotascliente);
    }
    // The values are bound in the order of the SQL's placeholders, date, text and type, which is
    // not the order of the parameters.
    void nota(int tipo, const char* texto, const QDate& fecha) {
        db.exec("insert into notas_clientes (nocl_id, terc_nit, nocl_fecha, nocl_texto, tino_cod) values (1, '7430', ?, ?, ?)",
                {fecha, QString::fromUtf8(texto), tipo});
    }
};

TEST_F(CustomerNotesTest, NewNoteDefaultsAndItsDocumentLookup) {
    auto w = nueva();
    ASSERT_TRUE(w);
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    EXPECT_EQ(w->CNota->field("NOCL_ALARMA").value().toDate(), QDate::currentDate().addDays(30));
    EXPECT_EQ(w->CNota->field("NOCL_FECHA").value().toDate(), QDate::currentDate());
    // The branch of a new note starts as the text 01; it is replaced when an invoice with its own
    // branch is found.
    EXPECT_EQ(w->CNota->field("CLSU_COD").asString(), "01");
    EXPECT_EQ(w->CNota->field("TINO_COD").asInt(), 1);
    EXPECT_EQ(w->ENombre->text(), "Con notas");
    EXPECT_FALSE(w->ENumero->isEnabled());
    EXPECT_TRUE(w->BBuscar->isVisibleTo(w));
    // Type 3 is the kind of note that refers to a document, so choosing it is what enables the
    // document boxes.
    w->CNota->field("TINO_COD") = 3;
    EXPECT_TRUE(w->ENumero->isEnabled());
    EXPECT_TRUE(w->CBDocumento->isEnabled());

    // A document that does not exist is told and emptied; the invoice splits 2 + 8.
    struct Caso {
        // The three cases run from an unusable number, through the right number under another
        // document type, to the invoice itself. The found one must come last, because the checks
        // after the loop look at what it left in the note.
        const char *documento, *texto;
        bool encontrado;
    } casos[] = {{"FACTVENT", "X1", false}, {"NOTADBCL", "AB12345678", false}, {"FACTVENT", "AB12345678", true}};
    for (const Caso& c : casos) {
        w->CBDocumento->setCurrentText(c.documento);
        w->ENumero->setText(c.texto);
        w->busque_documento();
        if (!c.encontrado) {
            EXPECT_EQ(guion.last(), "No existe el documento a pagar") << c.texto;
            EXPECT_TRUE(w->ENumero->text().isEmpty()) << c.texto;
            // A document id of 0 means no document; a failed search must leave that and not the id
            // of an earlier match.
            EXPECT_EQ(w->CNota->field("NOCL_IDDOC").asInt(), 0) << c.texto;
        }
    }
    EXPECT_EQ(w->CNota->field("NOCL_NUMDOC").asString(), "AB12345678");
    // The document type FACTVENT is stored as the number 31, the same code that the receivables
    // statement hands over in the test below.
    EXPECT_EQ(w->CNota->field("NOCL_TIPODOC").asInt(), 31);
    EXPECT_EQ(w->CNota->field("NOCL_IDDOC").asInt(), 7431);
    EXPECT_EQ(w->CNota->field("CLSU_COD").asString(), "2");
    w->CNota->field("NOCL_TEXTO") = "Cobrar la factura";
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_FALSE(w);
    // Subtracting the two dates gives whole days, 30, so the reminder's distance is checked
    // without depending on the day the test runs.
    EXPECT_EQ(lista("select nocl_texto || '|' || tino_cod || '|' || nocl_tipodoc || '|' || nocl_iddoc || '|' || clsu_cod "
                    "|| '|' || (nocl_alarma - nocl_fecha) from notas_clientes where terc_nit = '7430'"),
              QStringList{"Cobrar la factura|3|31|7431|2|30"});
}

TEST_F(CustomerNotesTest, UnknownDocumentStillLetsTheNoteBeSaved) {
    auto w = nueva();
    ASSERT_TRUE(w);
    w->CNota->field("TINO_COD") = 3;
    w->ENumero->setText("X1");
    w->busque_documento();
    EXPECT_EQ(guion.last(), "No existe el documento a pagar");
    w->CNota->field("NOCL_TEXTO") = "Sin documento";
    // The failed search emptied the number and left type and id at 0, so there is nothing half
    // filled in that would block the save.
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_FALSE(w);
    EXPECT_EQ(uno("select nocl_tipodoc || '|' || nocl_iddoc || '|' || clsu_cod from notas_clientes where terc_nit = '7430'"),
              "0|0|01");
}

TEST_F(CustomerNotesTest, ReceivablesModeFixesTheTypeAndTakesAHandedDocument) {
    auto w = nueva(true);
    ASSERT_TRUE(w);
    // The flag is taken on opening, like the tax id, so the next notes window starts without it;
    // this one keeps behaving in receivables mode.
    EXPECT_FALSE(fdmter->notas_cartera);
    EXPECT_EQ(w->CNota->field("TINO_COD").asInt(), 3);
    EXPECT_FALSE(w->CBTipo->isEnabled());
    EXPECT_FALSE(w->BBuscar->isVisibleTo(w));
    EXPECT_TRUE(w->ENumero->isEnabled());
    // The receivables statement hands a document back.
    s.dm->tipo_doc_cartera = "31";
    s.dm->prefijo_doc = "AB";
    s.dm->numero_doc = "12345678";
    // The window picks up the handed document on activation, so type, prefix and number must be
    // set beforehand. It joins prefix and number, AB + 12345678, and runs the search, which is
    // where id 7431 comes from.
    emit w->activated();
    // The emptied number marks the document as used, so a later activation does not apply it
    // again.
    EXPECT_TRUE(s.dm->numero_doc.isEmpty());
    EXPECT_EQ(w->CBDocumento->currentText(), "FACTVENT");
    EXPECT_EQ(w->ENumero->text(), "AB12345678");
    EXPECT_EQ(w->CNota->field("NOCL_IDDOC").asInt(), 7431);
}

TEST_F(CustomerNotesTest, RefusedNoteKeepsTheWindowAndItsText) {
    // A customer whose third party is not stored (yet): the database refuses the note.
    fdmter->nit_consulta = "7439";
    auto w = abra(s, new Tfnotascliente);
    ASSERT_TRUE(w);
    w->CNota->field("NOCL_TEXTO") = "Pendiente";
    const int antes = guion.shown().size();
    tecla(w->BCancelar, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.shown().size(), antes + 1) << guion.texts().join(" / ").toStdString();
    // The refused row returns to edit with its text, which lets the user press F2 again once the
    // cause is gone, as the test does after storing the third party.
    EXPECT_TRUE(w->CNota->isEditing());
    EXPECT_EQ(w->CNota->field("NOCL_TEXTO").asString(), "Pendiente");
    db.exec("insert into terceros (terc_nit, terc_nom, terc_tipoid, terc_clie, terc_estado) "
            "values ('7439', 'Tarde', 'J', 'S', 'S')");
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_FALSE(w);
    EXPECT_EQ(lista("select nocl_texto from notas_clientes where terc_nit = '7439'"), QStringList{"Pendiente"});
}

TEST_F(CustomerNotesTest, ListNewestFirstDeletesAndEdits) {
    nota(1, "Vieja", QDate(2026, 1, 1));
    nota(3, "De cartera", QDate(2026, 2, 1));
    nota(1, "Reciente", QDate(2026, 3, 1));
    // Walks the whole list and then returns to the first row. The deletion and the editing below
    // act on the current row, so that last step decides which note they reach.
    auto textos = [](Tfbuscnotas* w) {
        QStringList t;
        for (w->CNotas->first(); !w->CNotas->eof(); w->CNotas->next()) t << w->CNotas->field("NOCL_TEXTO").asString();
        w->CNotas->first();
        return t;
    };
    // In receivables mode just the note of type 3 is listed, otherwise the three. The flag is set
    // on each pass because opening a window may already have consumed it.
    for (bool cartera : {true, false}) {
        fdmter->nit_consulta = "7430";
        fdmter->notas_cartera = cartera;
        auto w = abra(s, new Tfbuscnotas);
        ASSERT_TRUE(w);
        EXPECT_EQ(textos(w), cartera ? QStringList{"De cartera"} : (QStringList{"Reciente", "De cartera", "Vieja"}));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    fdmter->nit_consulta = "7430";
    auto w = abra(s, new Tfbuscnotas);
    ASSERT_TRUE(w);
    // The answer is queued before F3 because the key asks for confirmation before it deletes.
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Desea borrar definitivamente la Nota Reciente");
    EXPECT_EQ(textos(w), (QStringList{"De cartera", "Vieja"}));
    // F4 opens the editor on the current note; the type stays as it is.
    tecla(w->DBGridEh1, Qt::Key_F4);
    QPointer<Tfmodnotacliente> e = s.principal->findChild<Tfmodnotacliente*>();
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->CBTipo->isEnabled());
    EXPECT_EQ(e->CNota->field("NOCL_TEXTO").asString(), "De cartera");
    e->CNota->field("NOCL_TEXTO") = "Cambiada";
    tecla(e->BCancelar, Qt::Key_F2);
    EXPECT_FALSE(e);
    // The list reads its notes again when it is activated, which is how the change made in the
    // editor becomes visible in it.
    emit w->activated();
    EXPECT_EQ(textos(w), (QStringList{"Cambiada", "Vieja"}));

    // An id that no note has: the editor reports it and closes itself while opening, so the
    // pending deletion must be flushed before the pointer is checked.
    fdmter->nota_cliente = "999999";
    auto falta = abra(s, new Tfmodnotacliente);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(falta);
    EXPECT_EQ(guion.last(), L("No se encontró la nota de cliente."));
}

// ---------------------------------------------------------------- map position

class CustomerMapTest : public ModifyCustomerTest {
protected:
    // The customer starts without a stored position; tests that need one write it before opening
    // the map.
    void SetUp() override {
        ModifyCustomerTest::SetUp();
        cliente("7420", "En el mapa");
    }
    // The tax id is set on each call, so a test can close the map and open it again and still get
    // customer 7420.
    QPointer<Tfubicacli> mapa() {
        fdmter->nit_consulta = "7420";
        return abra(s, new Tfubicacli);
    }
    // Gives both coordinates as one text, with a missing one spelled null, so an empty column
    // cannot be mistaken for a stored zero. The stored numbers come back with four decimals, as in
    // 5.0000.
    QString guardado() {
        return uno("select coalesce(clie_lati, 'null') || '|' || coalesce(clie_lngt, 'null') from clientes "
                   "where terc_nit = '7420'");
    }
};

TEST(CustomerMapPosition, ReadsDotDecimalsWithinTheGlobe) {
    struct Caso {
        const char *latitud, *longitud;
        const char* leida;   // "lat|lng", or null when refused
    } casos[] = {{"4.6", "-74.10001", "4.6|-74.1"}, {"-90", "180", "-90|180"},     {" 4.5 ", "-74", "4.5|-74"},
                 {"4,6", "-74.1", nullptr},         {"1;drop", "1", nullptr},       {"91", "0", nullptr},
                 {"0", "-180.0001", nullptr},       {"", "1", nullptr},             {"1e2", "1", nullptr}};
    // The limits themselves are allowed, as in -90 and 180, while -180.0001 is already outside.
    // Surrounding blanks are accepted, and a decimal comma, an exponent, an empty text or trailing
    // characters are refused. -74.10001 is read as -74.1, because the fifth decimal is lost.
    for (const Caso& c : casos) {
        const auto p = ubicacion::lea(QString::fromLatin1(c.latitud), QString::fromLatin1(c.longitud));
        if (!c.leida) {
            EXPECT_FALSE(p) << c.latitud << " " << c.longitud;
            continue;
        }
        ASSERT_TRUE(p) << c.latitud << " " << c.longitud;
        EXPECT_EQ(p->latitud.toString() + "|" + p->longitud.toString(), c.leida);
    }
}

TEST_F(CustomerMapTest, OneStoredValueOpensAtTheDefaultAndTheAddressCarriesIt) {
    // With only a latitude stored there is no usable position, so 7.1 is ignored and both boxes
    // show the default, rather than half of one place and half of another.
    db.exec("update clientes set clie_lati = 7.1 where terc_nit = '7420'");
    ajuste("FACTURACION", "CLIENTES", "URL TESELAS MAPA", "http://127.0.0.1:9/{z}/{x}/{y}.png");
    auto w = mapa();
    ASSERT_TRUE(w);
    EXPECT_EQ(fdmter->nit_consulta, "7420");   // read, not taken
    EXPECT_EQ(w->ELatitud->text(), "4.5980");
    EXPECT_EQ(w->ELongitud->text(), "-74.0760");
    const QUrl url = w->direccion();
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), "ubicacli.html");
    const QUrlQuery q(url);
    // The address carries the number without padding, 4.598, while the box shows it with four
    // decimals, 4.5980.
    EXPECT_EQ(q.queryItemValue("lat"), "4.598");
    EXPECT_EQ(q.queryItemValue("lng"), "-74.076");
    // The braces and slashes of the template are percent-encoded in an address, so the value is
    // decoded fully before it is compared.
    EXPECT_EQ(q.queryItemValue("tiles", QUrl::FullyDecoded), "http://127.0.0.1:9/{z}/{x}/{y}.png");

    // The browser button opens the page at the boxes' position.
    Navegador navegador;
    // While this handler is set, addresses with the file scheme go to the local object and no real
    // browser is started.
    QDesktopServices::setUrlHandler("file", &navegador, "abra");
    w->ELatitud->setText("4.7");
    w->ELongitud->setText("-74.05");
    w->BNavegador->click();
    // Removed before the assertions: the receiver is a local variable, and a failed ASSERT leaves
    // the function at once.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(navegador.abiertas.size(), 1);
    EXPECT_EQ(QUrlQuery(navegador.abiertas[0]).queryItemValue("lat"), "4.7");
    EXPECT_EQ(QUrlQuery(navegador.abiertas[0]).queryItemValue("lng"), "-74.05");
}

// The page is read from the application directory: without it the window says so, naming
// the file it looked for, in Spanish; with it the notice stays hidden.
TEST_F(CustomerMapTest, AMissingMapPageIsToldNamingItsPath) {
    const QString pagina = s.directorio.filePath("ubicacli.html");
    // Makes sure that the first half of the test really runs without the page; the temporary
    // application folder must not contain a copy yet.
    ASSERT_FALSE(QFile::exists(pagina));
    {
        auto w = mapa();
        ASSERT_TRUE(w);
        // isHidden() reports whether the label itself was hidden on purpose, whatever the state of
        // the window around it.
        EXPECT_FALSE(w->LSinPagina->isHidden());
        EXPECT_TRUE(w->LSinPagina->text().startsWith(L("No se encontró la página del mapa ")))
            << w->LSinPagina->text().toStdString();
        EXPECT_TRUE(w->LSinPagina->text().contains(QDir::toNativeSeparators(pagina)));
        EXPECT_EQ(Tfubicacli::pagina_faltante(), QDir::toNativeSeparators(pagina));
        // Closes the first window; the page is looked for on opening, so a new window is needed to
        // see the copied file.
        tecla(w->ELatitud, Qt::Key_Escape);
    }
    ASSERT_TRUE(QFile::copy(VELMORA_PAGINA_MAPA, pagina));
    auto w = mapa();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->LSinPagina->isHidden());
    EXPECT_TRUE(Tfubicacli::pagina_faltante().isEmpty());
    tecla(w->ELatitud, Qt::Key_Escape);
}

TEST_F(CustomerMapTest, StoresNumbersOnlyWhenBothReadAndCloses) {
    db.exec("update clientes set clie_lati = 5, clie_lngt = -75 where terc_nit = '7420'");
    {
        auto w = mapa();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->ELatitud->text(), "5.0000");
        EXPECT_EQ(w->ELongitud->text(), "-75.0000");
        // Esc never writes.
        w->ELatitud->setText("1");
        tecla(w->ELatitud, Qt::Key_Escape);
        EXPECT_FALSE(w);
        EXPECT_EQ(guardado(), "5.0000|-75.0000");
    }
    for (auto [lat, lng] : std::initializer_list<std::pair<const char*, const char*>>{
             {"4,6", "-74.1"}, {"1;drop", "-74.1"}, {"91", "-74.1"}, {"4.6", "-181"}}) {
        // Each pass opens a new window, so the boxes start from the stored position and not from
        // the previous pass's text.
        auto w = mapa();
        ASSERT_TRUE(w);
        w->ELatitud->setText(lat);
        w->ELongitud->setText(lng);
        tecla(w->BCancelar, Qt::Key_F2);
        ASSERT_TRUE(w) << lat;
        EXPECT_EQ(guion.last(), L("La ubicación no es válida.")) << lat;
        // One bad coordinate is enough to keep both from being stored, even when the other is
        // valid, as in 4.6 with -181.
        EXPECT_EQ(guardado(), "5.0000|-75.0000") << lat;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An empty or blank box is not an error: F2 closes without a message and leaves the stored
    // position, even when the other box holds a valid 4.6.
    for (auto [lat, lng] : std::initializer_list<std::pair<const char*, const char*>>{{"", ""}, {"4.6", " "}}) {
        auto w = mapa();
        ASSERT_TRUE(w);
        w->ELatitud->setText(lat);
        w->ELongitud->setText(lng);
        tecla(w->BCancelar, Qt::Key_F2);
        EXPECT_FALSE(w) << lat;
        EXPECT_EQ(guardado(), "5.0000|-75.0000") << lat;
    }
    auto w = mapa();
    ASSERT_TRUE(w);
    w->ELatitud->setText("4.6");
    w->ELongitud->setText("-74.10001");
    tecla(w->BCancelar, Qt::Key_F2);
    EXPECT_FALSE(w);
    // The longitude typed with five decimals is stored with four, the same rounding that the
    // reading test expects.
    EXPECT_EQ(guardado(), "4.6000|-74.1000");
}

#ifdef VELMORA_MAPA_WEB
// Every address the map page asks for.
class Peticiones : public QWebEngineUrlRequestInterceptor {
public:
    QList<QUrl> vistas;
    // Records the address and lets the request go on unchanged, so the page behaves as it would
    // without this object.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override { vistas << info.requestUrl(); }
};

// Waits (events running) until `hecho` answers true or about 30 s have gone.
bool espere(const std::function<bool()>& hecho) {
    // 600 waits of 50 ms make the 30 s. The condition is asked once more at the end, so it must
    // give the same answer when it is called repeatedly.
    for (int i = 0; i < 600 && !hecho(); ++i) QTest::qWait(50);
    return hecho();
}

// runJavaScript answers later through a callback, so events are kept running until it arrives. If
// no answer comes in time the result is an empty text, which the callers' comparisons treat as a
// mismatch.
QString evalue(QWebEnginePage* page, const QString& js) {
    QString out;
    bool listo = false;
    page->runJavaScript(js, [&](const QVariant& v) {
        out = v.toString();
        listo = true;
    });
    espere([&] { return listo; });
    return out;
}
#endif

TEST_F(CustomerMapTest, PageHoldsThePositionAndTalksToTheBoxes) {
#ifndef VELMORA_MAPA_WEB
    GTEST_SKIP() << "built without Qt WebEngine";
#else
    ASSERT_TRUE(QFile::copy(VELMORA_PAGINA_MAPA, s.directorio.filePath("ubicacli.html")));
    const QString teselas = "http://127.0.0.1:9/{z}/{x}/{y}.png";   // nothing listens there
    ajuste("FACTURACION", "CLIENTES", "URL TESELAS MAPA", teselas);
    Peticiones peticiones;
    // Installed before the window exists, so that the page's first requests are recorded too.
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&peticiones);
    auto w = mapa();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->WMapa);
    QSignalSpy cargada(w->WMapa, &QWebEngineView::loadFinished);
    ASSERT_TRUE(espere([&] { return !cargada.isEmpty(); }));
    // The signal's only argument tells whether the page loaded correctly; waiting for the signal
    // alone would also accept a failed load.
    EXPECT_TRUE(cargada.first().first().toBool());
    QWebEnginePage* page = w->WMapa->page();
    EXPECT_EQ(evalue(page, "document.getElementById('latciu').value"), "4.5980");
    EXPECT_EQ(evalue(page, "document.getElementById('lonciu').value"), "-74.0760");
    // A click on the map fills the boxes.
    ASSERT_TRUE(espere([&] { return evalue(page, "typeof QWebChannel") == "function"; }));
    page->runJavaScript("clic(4.7, -74.05)");
    EXPECT_TRUE(espere([&] { return w->ELatitud->text() == "4.7000"; })) << w->ELatitud->text().toStdString();
    EXPECT_EQ(w->ELongitud->text(), "-74.0500");
    // A position typed in a box reaches the page.
    w->ELatitud->clear();
    // Typed key by key, so the box reports edits by the user, which setText() would not do. The
    // page may see 5 and 5. on the way, hence the wait for the final value.
    QTest::keyClicks(w->ELatitud, "5.1");
    EXPECT_TRUE(espere([&] { return evalue(page, "document.getElementById('latciu').value") == "5.1000"; }));
    // Only local files, the program's resources and the tiles address were asked for.
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
    ASSERT_FALSE(peticiones.vistas.isEmpty());
    for (const QUrl& u : peticiones.vistas)
        EXPECT_TRUE(u.scheme() == "file" || u.scheme() == "qrc" || u.toString().startsWith("http://127.0.0.1:9/"))
            << u.toString().toStdString();
    // Shows that the tiles setting really reached the page; the loop above would also pass if no
    // tile had been requested.
    EXPECT_TRUE(std::any_of(peticiones.vistas.begin(), peticiones.vistas.end(),
                            [](const QUrl& u) { return u.toString().startsWith("http://127.0.0.1:9/"); }));
    tecla(w->ELatitud, Qt::Key_Escape);
#endif
}

// A relative application folder: the page address is absolute, so the browser finds it.
TEST_F(CustomerMapTest, ARelativeApplicationFolderGivesAnAbsoluteAddress) {
    ASSERT_TRUE(QFile::copy(VELMORA_PAGINA_MAPA, s.directorio.filePath("ubicacli.html")));
    const QString antes = QDir::currentPath();
    // The working folder becomes the parent of the application folder, so the bare folder name set
    // in the variable below leads to it.
    QDir::setCurrent(QFileInfo(s.directorio.path()).absolutePath());
    qputenv("VELMORA_DIRECTORIO", QFileInfo(s.directorio.path()).fileName().toLocal8Bit());
    auto w = mapa();
    ASSERT_TRUE(w);
    // The address is taken while the relative name still resolves. The checks come after the
    // working folder is restored, so they would fail if the address still depended on it.
    const QUrl url = w->direccion();
    QDir::setCurrent(antes);   // the address does not depend on the working folder any more
    qputenv("VELMORA_DIRECTORIO", s.directorio.path().toLocal8Bit());
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_TRUE(QFileInfo(url.toLocalFile()).isAbsolute()) << url.toString().toStdString();
    // Canonical paths are compared on both sides, because the temporary folder may be reached
    // through a symbolic link.
    EXPECT_EQ(QFileInfo(url.toLocalFile()).canonicalFilePath(),
              QFileInfo(s.directorio.filePath("ubicacli.html")).canonicalFilePath());
    EXPECT_TRUE(w->LSinPagina->isHidden());
    tecla(w->ELatitud, Qt::Key_Escape);
}

// The map window under a display, as the program opens it and by the user the tests run
// as (root on the build machines, where the browser's sandbox would end the program), with
// a relative application folder: a child process under the environment's display, else
// under a display of its own (xvfb-run); skipped only when neither can be had.
TEST(CustomerMapOnADisplay, OpensForTheUserRunningItWithARelativeFolder) {
#ifndef VELMORA_MAPA_WEB
    GTEST_SKIP() << "built without Qt WebEngine";
#else
    // A copy of the environment: the removals and additions below affect the child process and not
    // this one.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // As the program starts: nothing of this process's own preparation of the browser.
    e.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    e.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QString programa = QStringLiteral(VELMORA_MAP_CHILD);
    QStringList argumentos = {QStringLiteral(VELMORA_PAGINA_MAPA)};
    if (e.value(QStringLiteral("DISPLAY")).isEmpty()) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty()) GTEST_SKIP() << "no display, and no xvfb-run to make one";
        // With -a xvfb-run looks for a free display number, and -s passes the screen size to the
        // server. The program to run and its own argument follow as the last items.
        argumentos = QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                                 programa} + argumentos;
        programa = xvfb;
    }
    QProcess hijo;
    hijo.setProcessEnvironment(e);
    // Error output is merged with the rest, so the text attached to a failed check also contains
    // what the child or the browser complained about.
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(programa, argumentos);
    ASSERT_TRUE(hijo.waitForFinished(180000)) << "the map window did not end within 3 minutes";
    const QString salida = QString::fromUtf8(hijo.readAll());
    // Checked before the exit code, which has a meaning only if the process ended by itself and
    // did not crash.
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit) << salida.toStdString();
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    const QStringList lineas = salida.split(u'\n');
    // Finds the first line that starts with the key and a blank and returns what follows: "latitud
    // 4.5980" gives 4.5980. A key the child did not print gives an empty text, which then fails
    // the comparison.
    auto linea = [&](const QString& clave) {
        for (const QString& l : lineas)
            if (l.startsWith(clave + u' ')) return l.mid(clave.size() + 1);
        return QString();
    };
    // Unlike the others, this line has no value after its name; its presence is the whole message.
    EXPECT_TRUE(lineas.contains(QStringLiteral("activa"))) << "the main window was not the active window once shown\n"
                                                            << salida.toStdString();
    const QUrl url(linea(QStringLiteral("direccion")));
    EXPECT_TRUE(url.isLocalFile() && QFileInfo(url.toLocalFile()).isAbsolute()) << salida.toStdString();
    EXPECT_EQ(linea(QStringLiteral("titulo")), L("Ubicación del cliente")) << salida.toStdString();
    // The child must show the default latitude, the same 4.5980 that the window gives when a
    // customer has no complete position stored.
    EXPECT_EQ(linea(QStringLiteral("latitud")), QStringLiteral("4.5980")) << salida.toStdString();
#endif
}

} // namespace

#include "test_modcliente.moc"
