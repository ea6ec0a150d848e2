// The windows of third parties, cities and countries offscreen on the test company, the
// dialogs scripted: new and modified third parties with their rules, role rows, account
// fields and access; the city and country lists.

#include "third_party_support.h"

#include "masterdata/terceros.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/statusbar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace shelltest;
using namespace mdtest;

namespace {

// Windows receive their third party through two texts of the shared fdmter: nit_elegido carries a
// tax id between the new window and its opener, nit_consulta names the one to modify. Both are
// emptied when read, so a test must set them again before each opening that needs them.
struct ThirdPartiesTest : ThirdPartyWindowTest {
    QPointer<Tfnvotercero> nuevo() { return abra<Tfnvotercero>(s); }
    // The tax id has to be in place before the window is built, because opening it is what reads
    // and empties nit_consulta.
    QPointer<Tfmodtercero> modifique(const QString& nit) {
        fdmter->nit_consulta = nit;
        return abra<Tfmodtercero>(s);
    }
    // The box is looked up by object name, so renaming it in the window breaks the lookup here. A
    // failed ASSERT leaves this helper but not the calling test.
    static void marque(QWidget* w, const char* nombre, bool si) {
        auto* c = w->findChild<QCheckBox*>(QString::fromLatin1(nombre));
        ASSERT_NE(c, nullptr) << nombre;
        c->setChecked(si);
    }
};

TEST_F(ThirdPartiesTest, NaturalPersonIsSavedWithItsComposedNameAndOneRowPerRole) {
    fdmter->nit_elegido = "1234567";   // the opener's typed tax id
    auto w = nuevo();
    EXPECT_EQ(w->windowTitle(), "Nuevo tercero");
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    EXPECT_EQ(w->ENit->text(), "1234567");
    // The expected digit comes from the same Tfdmter::dv the application offers, so this checks
    // that the window fills the field, not the arithmetic of the digit.
    EXPECT_EQ(w->CTercero->field("TERC_DV").asString(), QString::number(Tfdmter::dv("1234567")));
    // Defaults; only active cities are offered.
    EXPECT_EQ(w->CTercero->field("TERC_TIPOID").asString(), "J");
    // The default city brings its name into TERC_CIU, and the country has a default too, so a row
    // saved without touching these boxes still carries a complete place.
    EXPECT_EQ(w->CTercero->field("CIUD_COD").asString(), "11001");
    EXPECT_EQ(w->CTercero->field("TERC_CIU").asString(), "Bogotá D.C.");
    EXPECT_EQ(w->CTercero->field("PAIS_ID").asString(), "169");
    // findData returns the position of an entry, or -1 when it is absent; any position from 0 up
    // means that the city is offered.
    EXPECT_GE(w->CBCiudad->findData("05001"), 0);
    EXPECT_EQ(w->CBCiudad->findData("68001"), -1);   // inactive
    EXPECT_FALSE(w->EApellido1->isEnabled());

    // The default type J keeps the name parts disabled. A natural person's type must be chosen
    // first, or the surnames and names below could not be typed.
    elija_en(w->CBTipoid, "C");
    EXPECT_TRUE(w->EApellido1->isEnabled());
    escriba(w, w->EApellido1, "Pérez");
    escriba(w, w->EApellido2, "Gómez");
    escriba(w, w->ENombre1, "Ana");
    marque(w, "CBCliente", true);
    marque(w, "CBProveedor", true);
    tecla(w->ENombre1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());   // it stays for the next one
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // The parts are joined as first surname, second surname, then names, with a space after each.
    // The second name is blank here, which leaves the space after Ana; the stored text keeps it,
    // so the comparison must too.
    EXPECT_EQ(uno("select terc_nom || '|' || terc_tipoid || '|' || terc_dv from terceros where terc_nit = '1234567'"),
              "Pérez Gómez Ana |C|" + QString::number(Tfdmter::dv("1234567")));
    // The customer code is the tax id itself, and the row starts in state A.
    EXPECT_EQ(lista("select clie_cod || '|' || clie_estado from clientes where terc_nit = '1234567'"),
              QStringList{"1234567|A"});
    // The supplier group is not typed in the window: 01 comes from the setting CODIGO DE GRUPO
    // PROVEEDORES, which another test below changes to a group that does not exist.
    EXPECT_EQ(lista("select grpr_cod || '|' || prov_simplificado from proveedores where terc_nit = '1234567'"),
              QStringList{"01|N"});
    EXPECT_EQ(fdmter->nit_elegido, "1234567");   // for the opener's next activation
    // A fresh row with the defaults.
    EXPECT_EQ(w->CTercero->state(), ds::State::Insert);
    EXPECT_TRUE(w->CTercero->field("TERC_NIT").isNull());
    EXPECT_EQ(w->CTercero->field("TERC_TIPOID").asString(), "J");
    EXPECT_TRUE(w->ENit->text().isEmpty());
}

TEST_F(ThirdPartiesTest, LegalPersonKeepsTheTypedNameAndLosesItsNameParts) {
    auto w = nuevo();
    escriba(w, w->ENit, "9001");
    elija_en(w->CBTipoid, "C");
    escriba(w, w->EApellido1, "Ruiz");
    escriba(w, w->ENombre1, "Luis");
    elija_en(w->CBTipoid, "J");
    // Going back to J must clear the parts as well as disable them; otherwise Ruiz and Luis would
    // be saved with a company and could not be edited any more.
    for (QLineEdit* e : {w->EApellido1, w->EApellido2, w->ENombre1, w->ENombre2}) {
        EXPECT_FALSE(e->isEnabled());
        EXPECT_TRUE(e->text().isEmpty());
    }
    EXPECT_TRUE(w->CTercero->field("TERC_APELLIDO1").isNull());
    escriba(w, w->ENombre, "Distribuciones Ruiz SAS");
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // The coalesce is needed because joining a null with || makes the whole result null. The dash
    // shows that the surname was stored as null, and NN that neither role was set.
    EXPECT_EQ(uno("select terc_nom || '|' || coalesce(terc_apellido1, '-') || '|' || terc_clie || terc_prov from terceros "
                  "where terc_nit = '9001'"),
              "Distribuciones Ruiz SAS|-|NN");
    // Both counts are read as text and joined, so 00 means no customer row and no supplier row.
    EXPECT_EQ(uno("select count(*) from clientes where terc_nit = '9001'") + uno("select count(*) from proveedores where terc_nit = '9001'"),
              "00");
}

TEST_F(ThirdPartiesTest, MissingDataIsRefusedInOrderAndNothingTypedIsLost) {
    auto w = nuevo();
    // Tries to save and compares the messages added since the call, by skipping the first antes
    // entries. A second message in the same attempt would therefore fail the check, and so would a
    // missing one.
    auto intente = [&](const QString& esperado) {
        const qsizetype antes = guion.shown().size();
        tecla(w->ENit, Qt::Key_F2);
        EXPECT_EQ(guion.texts().mid(antes), QStringList{esperado});
    };
    escriba(w, w->ENombre, "Sin identificación");
    intente("Falta ingresar el NIT o identificación del tercero.");
    escriba(w, w->ENit, "9002");
    // With the tax id now present, the type is the next thing tested; the name is checked last.
    // Each attempt mends the previous gap and opens the next, which fixes the order of the three
    // messages.
    w->CTercero->field("TERC_TIPOID").clear();
    intente("Falta ingresar el tipo de documento.");
    elija_en(w->CBTipoid, "J");
    escriba(w, w->ENombre, "");
    intente("Falta ingresar el nombre del tercero.");
    // A natural person whose parts are blank has no name, and the name typed stays.
    escriba(w, w->ENombre, "Nombre escrito");
    elija_en(w->CBTipoid, "C");
    // Spaces alone count as blank, so the composed name is empty and the save is refused before it
    // can overwrite the name typed by hand.
    escriba(w, w->EApellido1, "   ");
    intente("Falta ingresar el nombre del tercero.");
    EXPECT_EQ(w->ENombre->text(), "Nombre escrito");
    EXPECT_EQ(uno("select count(*) from terceros where terc_nit = '9002'"), "0");
    EXPECT_TRUE(w->CTercero->isEditing());
}

TEST_F(ThirdPartiesTest, ExistingTaxIdIsEmptiedAlsoForAnInactiveThirdPartyAndARepeatedNameWarns) {
    auto w = nuevo();
    // The loop checks just the latest text, which would be the same if the second tax id raised
    // nothing. The count of 3 at the end settles it: one message for each of the two tax ids and
    // one for the repeated name.
    for (const char* nit : {"900123456", "52789456"}) {   // active; inactive
        escriba(w, w->ENit, nit);
        EXPECT_EQ(guion.last(), "El Nit ya está Registrado.");
        EXPECT_TRUE(w->CTercero->field("TERC_NIT").isNull()) << nit;
        EXPECT_TRUE(w->ENit->text().isEmpty());
    }
    escriba(w, w->ENit, "9003");
    escriba(w, w->ENombre, "Aceros del Meta S.A.S.");
    // The warning names the third party that already has the name, with its tax id, and unlike the
    // repeated tax id it leaves the typed text in place.
    EXPECT_EQ(guion.last(), "Ya existe un tercero con el nombre Aceros del Meta S.A.S. e identificación 900123456");
    EXPECT_EQ(w->CTercero->field("TERC_NOM").asString(), "Aceros del Meta S.A.S.");   // a warning only
    EXPECT_EQ(guion.shown().size(), 3);
}

TEST_F(ThirdPartiesTest, TaxIdMaskAndCheckDigitFollowTheSettings) {
    {
        auto w = nuevo();
        w->ENit->setFocus();
        // Real key presses are sent because the mask acts while typing: the letter and the hyphen
        // are dropped from 80A-1 and leave 801.
        QTest::keyClicks(w->ENit, "80A-1");
        EXPECT_EQ(w->ENit->text(), "801");
        ASSERT_TRUE(kit::commitTyping(w));
        EXPECT_EQ(w->CTercero->field("TERC_DV").asString(), QString::number(Tfdmter::dv("801")));
        EXPECT_TRUE(w->EDv->isReadOnly());
        // The answer is queued before closing, since closeWindow asks its question while it runs.
        guion.yes();   // a tax id typed: closing asks first
        w->closeWindow();
        EXPECT_EQ(guion.last(), QString::fromUtf8(kit::kCancelQuestion));
    }
    // Both settings are written before the second window is opened, so the test says nothing about
    // a window that is already open when they change.
    ajuste("PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT", "SI");
    ajuste("PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT", "SI");
    auto w = nuevo();
    w->ENit->setFocus();
    QTest::keyClicks(w->ENit, "80A");
    ASSERT_TRUE(kit::commitTyping(w));
    EXPECT_EQ(w->CTercero->field("TERC_NIT").asString(), "80A");
    // A tax id with a letter gets no computed check digit. The field stays null, the box can be
    // edited, and the save below goes through without a digit.
    EXPECT_TRUE(w->CTercero->field("TERC_DV").isNull());
    EXPECT_FALSE(w->EDv->isReadOnly());
    escriba(w, w->ENombre, "Con letras");
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(uno("select terc_nom from terceros where terc_nit = '80A'"), "Con letras");
}

TEST_F(ThirdPartiesTest, AccountFieldsPickAndCheckAndF2SavesWhileThePanelShows) {
    auto w = nuevo();
    escriba(w, w->ENit, "9004");
    escriba(w, w->ENombre, "Con cuentas");
    w->BContabilidad->click();
    EXPECT_TRUE(w->PContabilidad->isVisible());
    EXPECT_FALSE(w->PDatos->isVisible());
    QLineEdit* propia = editor(w, "TERC_CTACLIENTE");
    QLineEdit* retencion = editor(w, "TERC_CTARTFTE");

    // "?" + text opens the chart there; the picked account replaces it.
    bool ocultos = false;
    // Picking happens inside escriba, when the typed text is taken, so the scripted choice must be
    // waiting by then. The chart gets 1305, without the question mark, and must be opened as a
    // modal window.
    guion.modal(elija("13050501", &ocultos));
    escriba(w, propia, "?1305");
    EXPECT_EQ(CatalogoPrueba::inicial(), "1305");
    EXPECT_TRUE(CatalogoPrueba::modal());
    EXPECT_TRUE(ocultos);
    EXPECT_EQ(w->CTercero->field("TERC_CTACLIENTE").asString(), "13050501");
    // A refused account is emptied.
    guion.no();
    // An account that does not exist leads to a question, and the no queued above declines to
    // create it. The field is then emptied, so 9999 can never reach the saved row.
    escriba(w, retencion, "9999");
    EXPECT_EQ(guion.last(), "La cuenta especificada no existe. Desea Crearla?");
    EXPECT_TRUE(w->CTercero->field("TERC_CTARTFTE").isNull());
    // A double click opens the chart on the field's text.
    escriba(w, retencion, "24080501");   // an account that may be posted to stays
    guion.modal(elija("24080502"));
    // Here no question mark is involved: the whole text of the field, 24080501, is handed to the
    // chart as its starting point and the pick replaces it.
    QTest::mouseDClick(retencion, Qt::LeftButton);
    vuelva(s);
    EXPECT_EQ(CatalogoPrueba::inicial(), "24080501");
    EXPECT_EQ(w->CTercero->field("TERC_CTARTFTE").asString(), "24080502");

    // F2 is pressed in an account field while the data panel is hidden, so saving must not depend
    // on which panel is showing. Both picks reach the database.
    tecla(propia, Qt::Key_F2);
    EXPECT_EQ(uno("select terc_ctacliente || '|' || terc_ctartfte from terceros where terc_nit = '9004'"),
              "13050501|24080502");
    w->BContinuar->click();
    EXPECT_FALSE(w->PContabilidad->isVisible());
    // No scripted answer is left over, so every dialog the test prepared for did open.
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(ThirdPartiesTest, WithoutTheChartTheFieldKeepsItsText) {
    ventanas::retire("Tfcuentas");   // the chart is not available
    auto w = nuevo();
    escriba(w, w->ENit, "9005");
    // With no chart to pick from, the text is kept as typed, question mark included, and is not
    // emptied like a refused account.
    escriba(w, editor(w, "TERC_CTAVENTA"), "?4135");
    EXPECT_EQ(s.principal->StatusBar1->text(), "Advertencia: La ventana Tfcuentas no está disponible.");
    EXPECT_EQ(w->CTercero->field("TERC_CTAVENTA").asString(), "?4135");
}

TEST_F(ThirdPartiesTest, ARoleRowThatFailsIsReportedAndTheThirdPartyStaysSaved) {
    ajuste("CODIGO DE GRUPO PROVEEDORES", "99");   // no such group
    auto w = nuevo();
    escriba(w, w->ENit, "9006");
    escriba(w, w->ENombre, "Grupo inexistente");
    marque(w, "CBCliente", true);
    marque(w, "CBProveedor", true);
    tecla(w->ENombre, Qt::Key_F2);
    // Two roles are asked for and one fails, giving a single error. The customer row and the third
    // party remain, with the supplier flag still S although no supplier row exists: a role that
    // fails does not undo the others.
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(uno("select terc_prov from terceros where terc_nit = '9006'"), "S");
    EXPECT_EQ(uno("select count(*) from clientes where terc_nit = '9006'"), "1");
    EXPECT_EQ(uno("select count(*) from proveedores where terc_nit = '9006'"), "0");
    EXPECT_TRUE(w->CTercero->field("TERC_NIT").isNull());   // on to the next one
}

// ---------------------------------------------------------------- modification

TEST_F(ThirdPartiesTest, UnknownTaxIdClosesTheModificationWindow) {
    auto w = modifique("000");
    // The window closes itself, and Qt carries out its deferred deletion only when asked to here.
    // The events are sent again after processEvents because that call can close the window and
    // queue its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"No se encontró el NIT seleccionado."});
    // The tax id is used up even when nobody has it, so the next window does not search for it
    // again.
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
}

TEST_F(ThirdPartiesTest, ModificationStampsTheUserAddsMissingRoleRowsOnceAndStaysOpen) {
    // Audit rows of the third party: the newest by date, then time.
    db.exec("update auditoria set audi_fecha = '2020-01-01' where tido_cod = 102");
    // The row with the later time is inserted first. OTRO at 10:11:12 therefore has the lower id
    // and VIEJO at 09:00:00 the higher one, so a label that took the newest id would show the
    // wrong user. Older audit rows were moved back to 2020 so they cannot win.
    for (const auto& [hora, usuario] : {std::pair{"10:11:12", "OTRO"}, {"09:00:00", "VIEJO"}}) {
        db.exec("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_cod) values (102, 0, 'U', '830112233')");
        // The date, time and user are set in a second statement, which finds the row just inserted
        // by its highest id.
        db.exec("update auditoria set audi_fecha = '2021-05-06', audi_hora = ?, audi_usuario = ? "
                "where audi_id = (select max(audi_id) from auditoria)",
                {QString::fromLatin1(hora), QString::fromLatin1(usuario)});
    }
    auto w = modifique("830112233");   // customer and supplier, with both rows
    EXPECT_EQ(w->windowTitle(), "Modificar tercero");
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    EXPECT_EQ(w->LModificado->text(), "Modificado: 2021/05/06  10:11:12  OTRO");
    EXPECT_TRUE(w->ENit->isReadOnly());
    // Opening the window already puts the row in edit and stamps the current user, before anything
    // is changed.
    EXPECT_EQ(w->CTercero->state(), ds::State::Edit);
    EXPECT_EQ(w->CTercero->field("TERC_USUARIO").asString(), "ADMIN");
    EXPECT_TRUE(w->RBActivo->isChecked());

    marque(w, "CBProveedor", true);   // set again
    marque(w, "CBEmpleado", true);
    w->RBInactivo->setChecked(true);
    tecla(w->ENombre, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // The three columns joined read S for the employee flag, N for the inactive state and ADMIN
    // for the stamp.
    EXPECT_EQ(uno("select terc_empl || terc_estado || terc_usuario from terceros where terc_nit = '830112233'"), "SNADMIN");
    EXPECT_EQ(uno("select count(*) from proveedores where terc_nit = '830112233'"), "1");
    EXPECT_EQ(w->CTercero->state(), ds::State::Edit);   // back in edit, stamped again

    // A third party flagged customer without its row gets one.
    w->closeWindow();
    auto m = modifique("900123456");
    marque(m, "CBCliente", true);
    tecla(m->ENombre, Qt::Key_F2);
    EXPECT_EQ(lista("select clie_cod || clie_estado from clientes where terc_nit = '900123456'"),
              QStringList{"900123456A"});
    // The customer row is added when it is missing, not on each save with the flag set; a second
    // F2 must find it and leave it alone.
    tecla(m->ENombre, Qt::Key_F2);   // saved again: still one
    EXPECT_EQ(uno("select count(*) from clientes where terc_nit = '900123456'"), "1");
}

TEST_F(ThirdPartiesTest, ModificationWithoutOption10CannotSaveAndOnlyTheOwnAccountPicks) {
    // Option 10 is left out of the granted ones. The window still opens and can be typed in, but
    // F2 must be refused just like the disabled button, and without a message.
    solo_opciones({1, 11});
    auto w = modifique("79456123");   // a natural person
    EXPECT_FALSE(w->BGrabar->isEnabled());
    EXPECT_TRUE(w->EApellido1->isEnabled());
    escriba(w, w->EApellido1, "Gómez");
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_FALSE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty());
    EXPECT_EQ(uno("select terc_usuario from terceros where terc_nit = '79456123'"), "ADMIN");
    // The audit count is the telling check: the stamp would read ADMIN after a save as well, while
    // an update would leave a U row.
    EXPECT_EQ(uno("select count(*) from auditoria where tido_cod = 102 and audi_cod = '79456123' and audi_oper = 'U'"), "0");

    // Only the own account opens the chart on a double click.
    w->BContabilidad->click();
    // In the window for new third parties a double click on this same field opens the chart; when
    // modifying, it must do nothing.
    QTest::mouseDClick(editor(w, "TERC_CTARTFTE"), Qt::LeftButton);
    vuelva(s);
    EXPECT_TRUE(guion.shown().isEmpty());   // no chart was shown
    guion.modal(elija("13050501"));
    QTest::mouseDClick(editor(w, "TERC_CTACLIENTE"), Qt::LeftButton);
    vuelva(s);
    EXPECT_EQ(w->CTercero->field("TERC_CTACLIENTE").asString(), "13050501");
    EXPECT_NE(w->findChild<QLineEdit*>("TERC_CTARCREE"), nullptr);
}

TEST_F(ThirdPartiesTest, DocumentButtonHandsTheTaxIdToTheDocumentsWindow) {
    // Stands in for the documents window and notes the tax id it finds on opening. The
    // modification window already emptied nit_consulta when it opened, so the button has to fill
    // it again.
    Relevo documentos("Tfdocsterc", [] { return kit::take(fdmter->nit_consulta); });
    auto w = modifique("900123456");
    w->BDocumento->click();
    EXPECT_EQ(documentos.vistos, QStringList{"900123456"});
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
}

// ---------------------------------------------------------------- cities and countries

TEST_F(ThirdPartiesTest, CitiesWithNeighbourhoodsSaveTogetherAndARefusedSaveKeepsEverything) {
    auto w = abra<Tfciudades>(s);
    EXPECT_EQ(w->windowTitle(), "Ciudades");
    // A row without code vanishes silently.
    const int ciudades = w->CCiudades->rowCount();
    w->DBNavigator1->click(kit::NavInsert);
    w->CCiudades->field("CIUD_NOM") = "Sin código";
    // The refused post also removes the row being inserted, so the count returns to what it was
    // before the insert.
    EXPECT_FALSE(w->CCiudades->tryPost());
    EXPECT_EQ(w->CCiudades->rowCount(), ciudades);
    // A new city with a neighbourhood.
    w->DBNavigator1->click(kit::NavInsert);
    w->CCiudades->field("CIUD_COD") = "17001";
    w->CCiudades->field("CIUD_NOM") = "Manizales";
    w->CCiudades->post();
    w->BBarrios->click();
    EXPECT_TRUE(w->PBarrios->isVisible());
    w->DBNavigator2->click(kit::NavInsert);
    w->CBarrios->field("BARR_ID") = 1;
    w->CBarrios->field("BARR_NOMBRE") = "Chipre";
    // Continuar posts the neighbourhood still being typed and hides the panel; BCerrar, used
    // further on, drops the unfinished row instead. That is why one row remains after the second
    // insert.
    w->BContinuar->click();
    EXPECT_FALSE(w->PBarrios->isVisible());
    EXPECT_FALSE(w->CBarrios->isEditing());
    w->BBarrios->click();
    w->DBNavigator2->click(kit::NavInsert);
    w->CBarrios->field("BARR_NOMBRE") = "Descartado";
    w->BCerrar->click();
    EXPECT_EQ(w->CBarrios->rowCount(), 1);

    // A duplicate code refused by the database keeps the window and every change.
    w->DBNavigator1->click(kit::NavInsert);
    w->CCiudades->field("CIUD_COD") = "05001";
    w->CCiudades->field("CIUD_NOM") = "Repetida";
    // The dataset accepts the repeated code 05001. The conflict appears when F2 sends the changes
    // to the database, whose error names the table.
    w->CCiudades->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.last().contains("CIUDADES")) << guion.last().toStdString();
    EXPECT_TRUE(w->CCiudades->hasChanges());
    // Manizales is valid but is not stored either: one refused row undoes the whole save, and its
    // changes wait in the window for another attempt.
    EXPECT_EQ(uno("select count(*) from ciudades where ciud_cod = '17001'"), "0");
    // The row is found by name because two rows now have the code 05001, and removing the wrong
    // one would delete the real city.
    ASSERT_TRUE(w->CCiudades->locate("CIUD_NOM", "Repetida"));
    w->CCiudades->remove();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // The active flag was never set by the test, so S is the default of a new city. The
    // neighbourhood below was saved under the new city's code without the code being typed for it.
    EXPECT_EQ(uno("select ciud_nom || '|' || ciud_activa from ciudades where ciud_cod = '17001'"), "Manizales|S");
    EXPECT_EQ(lista("select barr_id || ' ' || barr_nombre from barrios where ciud_cod = '17001'"), QStringList{"1 Chipre"});
}

TEST_F(ThirdPartiesTest, CountriesDropRowsWithoutCodeAndEscDiscards) {
    auto w = abra<Tfpaises>(s);
    EXPECT_EQ(w->windowTitle(), "Paises");
    w->DBNavigator1->click(kit::NavInsert);
    w->CPaises->field("PAIS_NOM") = "Sin código";
    EXPECT_FALSE(w->CPaises->tryPost());
    w->DBNavigator1->click(kit::NavInsert);
    w->CPaises->field("PAIS_ID") = "170";
    w->CPaises->field("PAIS_NOM") = "Perú";
    w->CPaises->post();
    // One country was there and one was added; the row without a code left nothing behind.
    EXPECT_EQ(w->CPaises->rowCount(), 2);
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lista("select pais_id || ' ' || pais_nom from paises order by pais_id"), (QStringList{"169 Colombia", "170 Perú"}));

    auto e = abra<Tfpaises>(s);
    ASSERT_TRUE(e->CPaises->locate("PAIS_ID", "170"));
    e->CPaises->remove();
    // The deletion exists only in the window's dataset. Esc closes without asking, as the empty
    // script shows, and both countries stay in the table.
    tecla(e->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(uno("select count(*) from paises"), "2");
    EXPECT_TRUE(guion.shown().isEmpty());
}

} // namespace
