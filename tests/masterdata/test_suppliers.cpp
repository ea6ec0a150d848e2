// The supplier windows offscreen on the test company, the dialogs scripted: new suppliers
// (access, known tax ids, an inactive third party marked as supplier, the supplier row's
// defaults, a refused save), the modification window's keys and panels, the supplier's
// accounts, and the supplier groups.

#include "third_party_support.h"

#include "masterdata/proveedores.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/statusbar.h"

#include <QGroupBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>

using namespace shelltest;
using namespace mdtest;

namespace {

// Exercises the windows that write a supplier, which is kept as two rows: the third party in
// CTercero and its supplier data in CProveedor. F2 saves both or neither, so after a refused save
// the tests check the database for leftovers and the window for the typed values. Creation starts
// empty, begins the supplier row once the required third-party fields are there, and offers a
// fresh row after a save; modification takes its tax id from fdmter->nit_consulta and closes once
// saved. Both share the accounts picker and its check with the groups grid. Constraints added by
// some tests force the second of the two writes to fail.
struct SuppliersTest : ThirdPartyWindowTest {
    QPointer<Tfnvoproveedor> nuevo() { return abra<Tfnvoproveedor>(s); }
    // The tax id has to be in nit_consulta before the window is created, which takes it and
    // empties the field.
    QPointer<Tfmodproveedor> modifique(const QString& nit) {
        fdmter->nit_consulta = nit;
        return abra<Tfmodproveedor>(s);
    }
    // Closing happens in steps: the queued events run first and may post a deletion, which needs
    // its own sendPostedEvents call. The second round handles whatever the first one queued.
    // Without this a QPointer could still look alive after its window had closed.
    void cierre_pendientes() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(SuppliersTest, NewSupplierNeedsOption10) {
    solo_opciones({1, 11});
    // The window opens and then closes itself, so its pointer can only be checked after the
    // pending closes have run.
    auto w = nuevo();
    cierre_pendientes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
}

TEST_F(SuppliersTest, NewSupplierSavedWithoutThePanelGetsTheDefaultSupplierRow) {
    auto w = nuevo();
    EXPECT_EQ(w->windowTitle(), "Nuevo acreedor");
    EXPECT_EQ(w->CTercero->field("TERC_PROV").asString(), "S");
    escriba(w, w->ENit, "900555111");
    escriba(w, w->ENombre, "Suministros del Llano SAS");
    tecla(w->ENombre, Qt::Key_F2);
    // A save leaves the creation window open for the next supplier, whereas modification closes.
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // The letters are supplier S, active S and identification type J, the values a new row gets
    // without being touched; the number after the bar is the check digit computed from the tax id.
    EXPECT_EQ(uno("select terc_prov || terc_estado || terc_tipoid || '|' || terc_dv from terceros where terc_nit = '900555111'"),
              "SSJ|" + QString::number(Tfdmter::dv("900555111")));
    // Nothing was typed for the supplier, yet a full row is written: group 01, the tax id as its
    // code, zero rates and N for the three flags. The four decimals come from the column's scale.
    EXPECT_EQ(uno("select grpr_cod || '|' || prov_cod || '|' || prov_retefte || '|' || prov_rteiva || '|' || prov_rteica || '|' || "
                  "prov_simplificado || prov_exento || prov_fomento from proveedores where terc_nit = '900555111'"),
              "01|900555111|0.0000|0.0000|0.0000|NNN");
    // A fresh row for the next one.
    EXPECT_TRUE(w->CTercero->field("TERC_NIT").isNull());
    // No supplier row exists until a tax id and name are there to begin one.
    EXPECT_TRUE(w->CProveedor->isEmpty());

    // With the name typed first, the tax id starts the supplier row, shown at once.
    escriba(w, w->ENombre, "Segundo proveedor");
    escriba(w, w->ENit, "900555222");
    ASSERT_EQ(w->CProveedor->rowCount(), 1);
    EXPECT_EQ(editor(w, "ECodigo")->text(), "900555222");
    // These edits land in the row begun by the tax id, so the save must keep them and not write
    // the defaults over them.
    escriba(w, editor(w, "EReteiva"), "15");
    elija_en(w->CBGrupo, "02");
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(uno("select grpr_cod || '|' || prov_cod || '|' || prov_rteiva from proveedores where terc_nit = '900555222'"),
              "02|900555222|15.0000");
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

// "Grupo:" shows, from the window's opening, the group the new supplier is saved in: the
// one the group list stands on, again for the next supplier and after an activation; a
// group picked by keys is the one saved.
TEST_F(SuppliersTest, TheGroupBoxShowsTheGroupTheNewSupplierIsSavedIn) {
    auto w = nuevo();
    ASSERT_TRUE(w);
    // Key events depend on focus, and focus needs an active window.
    QApplication::setActiveWindow(s.principal);
    // Sends real key strokes and leaves with Tab, so the text is handed to the row the way it is
    // for a user.
    const auto teclee = [&](QLineEdit* e, const char* texto) {
        e->setFocus();
        QTest::keyClicks(e, QString::fromUtf8(texto));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    // The expected name is read from the table, so the check compares the box with the stored
    // group and not with a text repeated in the test.
    const auto nombre = [&](const char* grupo) {
        return uno("select grpr_nom from grupos_proveedores where grpr_cod = ?", {QString::fromLatin1(grupo)});
    };
    EXPECT_EQ(w->CBGrupo->currentData().toString(), "01");
    EXPECT_EQ(w->CBGrupo->currentText(), nombre("01"));
    teclee(w->ENit, "900555333");
    teclee(w->ENombre, "Tercero de grupo visto");
    tecla(w->ENombre, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_EQ(uno("select grpr_cod from proveedores where terc_nit = '900555333'"), "01");
    // With no supplier row after the save, the box has nothing of its own to show. The group must
    // come from the list of groups, and it must survive an activation as well.
    EXPECT_TRUE(w->CProveedor->isEmpty());
    EXPECT_EQ(w->CBGrupo->currentText(), nombre("01"));
    w->runActivation();
    EXPECT_EQ(w->CBGrupo->currentText(), nombre("01"));

    // The supplier row started by the tax id and name shows the same group; another one
    // picked by keys is the one saved.
    teclee(w->ENombre, "Tercero del grupo dos");
    teclee(w->ENit, "900555444");
    ASSERT_EQ(w->CProveedor->rowCount(), 1);
    EXPECT_EQ(w->CBGrupo->currentText(), nombre("01"));
    w->CBGrupo->setFocus();
    // Down moves from 01 to 02 through the box's own key handling, which has to reach the supplier
    // row just as a choice with the mouse would.
    QTest::keyClick(w->CBGrupo, Qt::Key_Down);
    EXPECT_EQ(w->CBGrupo->currentData().toString(), "02");
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(uno("select grpr_cod from proveedores where terc_nit = '900555444'"), "02");
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

// Esc closes an untouched new supplier at once; with a tax id and name typed (or only
// typed in a box, not yet left) it asks the cancel question first, Enter answering No.
TEST_F(SuppliersTest, EscOnANewSupplierWithDataTypedAsksFirst) {
    auto w = nuevo();
    ASSERT_TRUE(w);
    // Nothing has been typed, so Esc closes without a question.
    tecla(w->ENit, Qt::Key_Escape);
    cierre_pendientes();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.texts().isEmpty());

    w = nuevo();
    ASSERT_TRUE(w);
    escriba(w, w->ENit, "900555333");
    escriba(w, w->ENombre, "Proveedor a medias");
    // Return goes to whatever has the focus in the real message box, so this tests the default
    // button and not a scripted answer. If nothing has the focus, the box itself receives the key.
    guion.box([](QMessageBox* caja) {
        QApplication::setActiveWindow(caja);
        QTest::keyClick(caja->focusWidget() ? caja->focusWidget() : caja, Qt::Key_Return);
    });
    tecla(w->ENombre, Qt::Key_Escape);
    cierre_pendientes();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{QString::fromUtf8(kit::kCancelQuestion)});
    EXPECT_EQ(w->CTercero->field("TERC_NOM").asString(), "Proveedor a medias");
    // Asking to cancel must not save the half-typed supplier on the way.
    EXPECT_EQ(uno("select count(*) from terceros where terc_nit = '900555333'"), "0");
    guion.yes();
    tecla(w->ENombre, Qt::Key_Escape);
    cierre_pendientes();
    EXPECT_TRUE(w.isNull());

    // Typing not yet handed to the row counts as well.
    w = nuevo();
    ASSERT_TRUE(w);
    QLineEdit* direccion = editor(w, "EDireccion");
    ASSERT_TRUE(direccion);
    // setText leaves the address in the box without the row knowing about it, so a check limited
    // to changed rows would close the window and lose the text.
    direccion->setText("Calle 1");
    guion.no();
    tecla(direccion, Qt::Key_Escape);
    cierre_pendientes();
    EXPECT_FALSE(w.isNull());
    // The questions add up over the test: one answered with Return, one with yes and one with no.
    // The first, untouched window added none.
    EXPECT_EQ(guion.texts().size(), 3);
}

TEST_F(SuppliersTest, AnActiveThirdPartysTaxIdIsAnnouncedAndARefusedSaveKeepsTheRow) {
    auto w = nuevo();
    escriba(w, w->ENit, "860001234");   // an active customer
    EXPECT_EQ(guion.texts(), QStringList{"Proveedor previamente registrado, use la opción modificar para consultar o "
                                         "modificar los datos."});
    EXPECT_EQ(w->CTercero->field("TERC_NIT").asString(), "860001234");   // it stays
    escriba(w, w->ENombre, "Otra vez");
    // The notice does not block saving; it is the save that is refused, which gives the second
    // message.
    tecla(w->ENombre, Qt::Key_F2);
    ASSERT_EQ(guion.shown().size(), 2);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(w->CTercero->field("TERC_NIT").asString(), "860001234");   // not a fresh row
    EXPECT_EQ(w->CTercero->field("TERC_NOM").asString(), "Otra vez");
    // The final N is terc_prov joined to the name: the customer is neither renamed nor turned into
    // a supplier.
    EXPECT_EQ(uno("select terc_nom || terc_prov from terceros where terc_nit = '860001234'"), "Ferretería El Tornillo S.A.S.N");
    EXPECT_EQ(uno("select count(*) from proveedores where terc_nit = '860001234'"), "0");
}

TEST_F(SuppliersTest, AnInactiveThirdPartyMarkedAsSupplierStaysInactiveAndTheWindowCloses) {
    db.exec("insert into terceros (terc_nit, terc_nom, terc_estado) values ('70111222', 'Antiguo cliente', 'N')");
    auto w = nuevo();
    // Answering no leaves the third party as it was and the window open for another tax id.
    guion.no();
    escriba(w, w->ENit, "70111222");
    EXPECT_EQ(guion.last(), "NIT ya registrado, marcar como proveedor?");
    cierre_pendientes();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(uno("select terc_prov from terceros where terc_nit = '70111222'"), "N");

    guion.yes();
    // The box is emptied first so that entering the same tax id counts as a change and the
    // question is asked again.
    escriba(w, w->ENit, "");
    escriba(w, w->ENit, "70111222");
    cierre_pendientes();
    EXPECT_TRUE(w.isNull());
    // S for supplier, N for still inactive: marking does not reactivate the third party.
    EXPECT_EQ(uno("select terc_prov || terc_estado from terceros where terc_nit = '70111222'"), "SN");
    EXPECT_EQ(lista("select grpr_cod || prov_simplificado from proveedores where terc_nit = '70111222'"), QStringList{"01N"});

    // An inactive supplier keeps its one supplier row.
    auto v = nuevo();
    guion.yes();
    escriba(v, v->ENit, "52789456");
    cierre_pendientes();
    EXPECT_TRUE(v.isNull());
    // The text is the count followed by the group: one row, in group 02. Marking must not add a
    // second row with the default group 01 or move the existing one.
    EXPECT_EQ(uno("select count(*) || grpr_cod from proveedores where terc_nit = '52789456' group by grpr_cod"), "102");
    EXPECT_EQ(guion.shown().size(), 3);   // the three questions, no error
}

TEST_F(SuppliersTest, MarkingAsSupplierIsAllOrNothing) {
    db.exec("insert into terceros (terc_nit, terc_nom, terc_estado) values ('70111333', 'Otro antiguo', 'N')");
    // New supplier rows start in group 01, so this constraint lets the third party be marked and
    // then rejects the insert of its supplier row.
    s.layout.attachCompany()->execRaw("ALTER TABLE PROVEEDORES ADD CONSTRAINT CK_PRUEBA_GRUPO CHECK (GRPR_COD <> '01')");
    auto w = nuevo();
    guion.yes();
    escriba(w, w->ENit, "70111333");
    cierre_pendientes();
    ASSERT_FALSE(w.isNull());   // refused: the window stays
    ASSERT_EQ(guion.shown().size(), 2);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(guion.last().contains("CK_PRUEBA_GRUPO")) << guion.last().toStdString();
    // Still N, so the mark was undone together with the failed insert. Otherwise there would be a
    // supplier without a supplier row.
    EXPECT_EQ(uno("select terc_prov from terceros where terc_nit = '70111333'"), "N");
    EXPECT_EQ(uno("select count(*) from proveedores where terc_nit = '70111333'"), "0");
}

TEST_F(SuppliersTest, ANaturalPersonSupplierIsNamedFromItsParts) {
    auto w = nuevo();
    escriba(w, w->ENit, "1010");
    // The type comes first because it decides how the person is named: for C from the surname and
    // name boxes, for a legal person from the single name box.
    elija_en(w->CBTipoid, "C");
    escriba(w, w->EApellido1, "Lozano");
    escriba(w, w->EApellido2, "Peña");
    escriba(w, w->ENombre1, "Rosa");
    escriba(w, w->ENombre2, "Elena");
    tecla(w->ENombre, Qt::Key_F2);
    // The parts are joined surnames first, separated by single spaces.
    EXPECT_EQ(uno("select terc_nom from terceros where terc_nit = '1010'"), "Lozano Peña Rosa Elena");
    EXPECT_EQ(uno("select count(*) from proveedores where terc_nit = '1010'"), "1");
}

// ---------------------------------------------------------------- modification

TEST_F(SuppliersTest, ModificationKeysPanelsAndHandOffs) {
    Relevo calificacion("Tfcalificaprov", [] { return kit::take(fdmter->nit_consulta); });
    Relevo documentos("Tfdocsterc", [] { return kit::take(fdmter->nit_consulta); });
    auto w = modifique("79456123");
    EXPECT_EQ(w->windowTitle(), "Modificar acreedor");
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    // The tax id is what identifies both rows, so it can be seen here but not changed.
    EXPECT_TRUE(w->ENit->isReadOnly());
    EXPECT_FALSE(w->ENombre->isEnabled());   // a natural person: the parts name it
    EXPECT_TRUE(w->EApellido1->isEnabled());
    EXPECT_EQ(editor(w, "ECodigo")->text(), "79456123");

    tecla(w->ENombre, Qt::Key_F11);
    EXPECT_TRUE(w->PContabilidad->isVisible());
    EXPECT_EQ(w->PContabilidad->title(), " Contabilización ");
    // F5 has two meanings: while the accounts panel is open it only hides it, and otherwise it
    // opens the rating window. The empty list below proves that one key press does not do both.
    tecla(w->ENombre, Qt::Key_F5);   // hides the panel only
    EXPECT_FALSE(w->PContabilidad->isVisible());
    EXPECT_TRUE(calificacion.vistos.isEmpty());
    tecla(w->ENombre, Qt::Key_F11);
    tecla(w->ENombre, Qt::Key_Escape);   // hides the panel only
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->PContabilidad->isVisible());

    // With the panel hidden the same key now opens the window. Each opening sets nit_consulta
    // anew, since the window before it has emptied the field.
    tecla(w->ENombre, Qt::Key_F5);
    w->BDocumento->click();
    EXPECT_EQ(calificacion.vistos, QStringList{"79456123"});
    EXPECT_EQ(documentos.vistos, QStringList{"79456123"});
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    tecla(w->ENombre, Qt::Key_F8);   // the key is not bound
    EXPECT_EQ(documentos.vistos.size(), 1);

    // A legal person: the name is typed.
    w->closeWindow();
    auto j = modifique("900123456");
    EXPECT_TRUE(j->ENombre->isEnabled());
    EXPECT_FALSE(j->EApellido1->isEnabled());
    // Nothing was changed, so Esc closes at once and no question is recorded.
    tecla(j->ENombre, Qt::Key_Escape);
    EXPECT_TRUE(j.isNull());
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(SuppliersTest, ModificationSavesBothRowsClosesAndARefusedSaveKeepsTheChanges) {
    // The limit concerns only the supplier row, so a save can fail after the third party's changes
    // have already been sent.
    s.layout.attachCompany()->execRaw("ALTER TABLE PROVEEDORES ADD CONSTRAINT CK_PRUEBA_DIAS CHECK (PROV_DIASPAGO < 1000)");
    auto w = modifique("800456789");
    escriba(w, editor(w, "EContacto"), "Andrea Gil");
    escriba(w, editor(w, "EDiaspago"), "5000");
    w->RBInactivo->setChecked(true);
    tecla(w->ENombre, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.last().contains("CK_PRUEBA_DIAS")) << guion.last().toStdString();
    // The changes must stay pending after the refusal, because the second F2 only corrects the
    // days and relies on the contact and the state still being there to save.
    EXPECT_TRUE(w->CTercero->hasChanges());
    EXPECT_EQ(w->CProveedor->field("PROV_DIASPAGO").asInt(), 5000);
    // The final S is the old state: the third party's part was undone along with the supplier's.
    EXPECT_EQ(uno("select terc_contacto || terc_estado from terceros where terc_nit = '800456789'"), "Andrés RestrepoS");

    escriba(w, editor(w, "EDiaspago"), "60");
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select t.terc_contacto || t.terc_estado || p.prov_diaspago from terceros t join proveedores p "
                  "on p.terc_nit = t.terc_nit where t.terc_nit = '800456789'"),
              "Andrea GilN60");
}

TEST_F(SuppliersTest, ModificationWithoutOption10CannotSave) {
    solo_opciones({11});
    auto w = modifique("800456789");
    EXPECT_FALSE(w->BGrabar->isEnabled());
    escriba(w, editor(w, "EContacto"), "Nadie");
    // A disabled button does not stop the F2 key, so the key has to obey the missing option on its
    // own.
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_FALSE(w.isNull());
    EXPECT_EQ(uno("select terc_contacto from terceros where terc_nit = '800456789'"), "Andrés Restrepo");
}

TEST_F(SuppliersTest, SupplierAccountsPickOnDoubleClickAndAreChecked) {
    auto w = modifique("900123456");
    tecla(w->ENombre, Qt::Key_F11);
    // The answer is queued before the double click, since the chart is modal and the click does
    // not return until it is closed.
    guion.modal(elija("24080501"));
    QTest::mouseDClick(editor(w, "PROV_CTAPAGAR"), Qt::LeftButton);
    vuelva(s);
    EXPECT_EQ(CatalogoPrueba::inicial(), "22050501");
    EXPECT_EQ(w->CProveedor->field("PROV_CTAPAGAR").asString(), "24080501");
    guion.modal(elija("61350501"));
    // A leading question mark opens the chart instead of being taken as an account, and the rest
    // of the text, 6135, is where it starts.
    escriba(w, editor(w, "PROV_CTACAUSA"), "?6135");
    EXPECT_EQ(CatalogoPrueba::inicial(), "6135");
    EXPECT_EQ(w->CProveedor->field("PROV_CTACAUSA").asString(), "61350501");
    // Account 11 has accounts below it, so it cannot be posted to: the user is told and the field
    // is emptied rather than keeping a wrong value.
    escriba(w, editor(w, "PROV_CTARTIVA"), "11");
    EXPECT_EQ(guion.last(), "La cuenta indicada tiene auxiliares definidos.");
    EXPECT_TRUE(w->CProveedor->field("PROV_CTARTIVA").isNull());
    // Counting before and after shows that this field accepts the same account 11 without a
    // message; it is then saved as typed.
    const qsizetype antes = guion.shown().size();
    escriba(w, editor(w, "PROV_CTARTCREE"), "11");   // not checked
    EXPECT_EQ(guion.shown().size(), antes);
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select prov_ctapagar || '|' || prov_ctacausa || '|' || coalesce(prov_ctartiva, '-') || '|' || prov_ctartcree "
                  "from proveedores where terc_nit = '900123456'"),
              "24080501|61350501|-|11");
}

// ---------------------------------------------------------------- groups

TEST_F(SuppliersTest, GroupsPickAccountsOnTheirColumnsAndKeepARefusedSave) {
    auto w = abra<Tfgruprov>(s);
    EXPECT_EQ(w->windowTitle(), "Grupos acreedores");
    ASSERT_TRUE(w->CGrupos->locate("GRPR_COD", "02"));
    const int fila = w->CGrupos->recNo();
    doble_clic(w->DBGridEh1, fila, 1);   // the name: no chart
    EXPECT_TRUE(guion.shown().isEmpty());
    // A marker that the chart must overwrite. Finding it empty afterwards proves both that the
    // chart opened and that it got no starting account, unlike in the supplier window.
    CatalogoPrueba::inicial() = "sin abrir";
    guion.modal(elija("24080502"));
    doble_clic(w->DBGridEh1, fila, 4);
    EXPECT_TRUE(CatalogoPrueba::inicial().isEmpty());   // no starting position
    EXPECT_EQ(w->CGrupos->field("GRPR_CTARTIVA").asString(), "24080502");
    // The neighbouring account keeps its value, so the pick went to the double-clicked column
    // only.
    EXPECT_EQ(w->CGrupos->field("GRPR_CTAPROV").asString(), "23355001");
    // Assigning the field directly triggers the same check as typing, so the rule belongs to the
    // field and not to the grid.
    w->CGrupos->field("GRPR_CTARTICA") = "11";
    EXPECT_EQ(guion.last(), "La cuenta indicada tiene auxiliares definidos.");
    EXPECT_TRUE(w->CGrupos->field("GRPR_CTARTICA").isNull());
    w->CGrupos->post();

    w->DBNavigator1->click(kit::NavInsert);
    w->CGrupos->field("GRPR_COD") = "01";   // taken
    w->CGrupos->field("GRPR_NOM") = "Repetido";
    w->CGrupos->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->CGrupos->hasChanges());
    // The valid change to group 02 is held back too: the repeated code makes the whole save fail,
    // not just its own row.
    EXPECT_EQ(uno("select grpr_ctartiva from grupos_proveedores where grpr_cod = '02'"), "23670501");
    // Located by name, because two rows carry the code 01 at this point.
    ASSERT_TRUE(w->CGrupos->locate("GRPR_NOM", "Repetido"));
    w->CGrupos->edit();
    // With a free code the same pending rows are saved together, including the earlier change to
    // group 02, and the window closes.
    w->CGrupos->field("GRPR_COD") = "03";
    w->CGrupos->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lista("select grpr_cod || '|' || grpr_nom || '|' || coalesce(grpr_ctartiva, '-') || '|' || coalesce(grpr_ctartica, '-') "
                    "from grupos_proveedores order by grpr_cod"),
              (QStringList{"01|Proveedores generales|23670501|23680501", "02|Servicios|24080502|-", "03|Repetido|-|-"}));
}

} // namespace

// A field of the supplier row typed before the third party's own required fields: the row
// cannot be begun, the user is told which fields are missing, and what was typed stays in
// its box, with the focus, to be handed over once they are filled.
TEST_F(SuppliersTest, ASupplierFieldTypedBeforeTheTaxIdIsRefusedAndKept) {
    auto w = nuevo();
    ASSERT_TRUE(w);
    QLineEdit* codigo = editor(w, "ECodigo");
    ASSERT_TRUE(codigo);
    // Focus arrives as if by a mouse click, the way a user would skip the tax id and name.
    codigo->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(codigo, "ABC");
    QTest::keyClick(codigo, Qt::Key_Tab);
    ASSERT_EQ(guion.texts().size(), 1);
    EXPECT_TRUE(guion.last().startsWith(QStringLiteral("Los campos NIT"))) << guion.last().toStdString();
    EXPECT_EQ(codigo->text(), "ABC");
    // The Tab had already moved on, so the focus must be brought back for the user to see which
    // text is still waiting.
    EXPECT_EQ(QApplication::focusWidget(), codigo);
    // Both texts are only set, not left with Tab, so commitTyping has to hand them over as well as
    // the waiting code. It succeeds only if the tax id and name reach the third party before the
    // supplier row is begun.
    w->ENit->setText("900555444");
    w->ENombre->setText("Proveedor tardío");
    EXPECT_TRUE(kit::commitTyping(w));
    EXPECT_EQ(guion.texts().size(), 1);
    // The typed code wins over the default, which would have been the tax id.
    EXPECT_EQ(w->CProveedor->field("PROV_COD").asString(), "ABC");
}
