// The drivers search and the new and modify driver windows offscreen on the test company,
// the dialogs scripted: who is listed in each mode, literal searches, picking, the rights,
// removal by roles, and the rules of the driver's data.

#include "field_sales_support.h"

#include "field_sales/buscconductor.h"
#include "field_sales/conductores.h"
#include "support/opening.h"

#include <QRadioButton>
#include <QSize>

using namespace fstest;

namespace {

// The tests compare this text character by character with what the dialogs show, so the message in
// the program and this copy have to change together.
const char* const kRechazo = "Acceso no permitido. comuníquese con el administrador del sistema.";

// Adds five third parties to the ones the base fixture brings, each there for one case. In the
// four-letter flags the first letter is customer, the second supplier and the fourth driver; the
// optional last argument "N" makes the third party inactive. The tests reach the windows through
// three helpers, and hand them their mode or tax id in shared data-module fields before opening.
struct DriversTest : FieldSalesTest {
    void SetUp() override {
        FieldSalesTest::SetUp();
        // The apostrophe and the letters outside ASCII are deliberate: a search that pasted the
        // text into its SQL would break on this name.
        tercero("7101", "O'Neil Patiño", "NNNS");
        // The inactive driver, whose name holds a percent sign to tell a literal search from a
        // pattern.
        tercero("7102", "Conductor 100% Inactivo", "NNNS", "N");
        tercero("7103", "Cliente Conductor", "SNNS");
        // Makes 7103 a customer with a row of its own, so that a test can see this row survive
        // when the driver flag is taken away.
        db.exec("insert into clientes (terc_nit, clie_cod) values ('7103', '7103')");
        tercero("7104", "Proveedor sin licencia", "NSNN");
        tercero("7105", "Dueño de camión", "NNNS");
        // The vehicle refers to its owner, and that reference is what makes the database refuse to
        // delete 7105.
        vehiculo("XYZ987", "7105");
    }
    // The mode has to be set before the window opens, because the rows listed and the visible
    // buttons already depend on it when the helper returns.
    QPointer<Tfbusconductor> busqueda(bool consulta) {
        s.dm->modo_consulta = consulta;
        return abra<Tfbusconductor>(s);
    }
    // The order matters: Qt gives a widget the focus only inside the active window, so the window
    // is activated before setFocus, and the text must be in the box before Enter starts the
    // search.
    void busque(Tfbusconductor* w, QRadioButton* en, const QString& texto) {
        en->setChecked(true);
        QApplication::setActiveWindow(w->window());
        w->EBuscar->setFocus();
        w->EBuscar->setText(texto);
        tecla(w->EBuscar, Qt::Key_Return);   // Enter in the search box searches
    }
    // The tax id travels in nit_consulta, which the window empties as it opens. The returned
    // pointer is null when the window has closed itself, as with an unknown tax id.
    QPointer<Tfmodconductor> modifique(const QString& nit) {
        fdmter->nit_consulta = nit;
        return abra<Tfmodconductor>(s);
    }
};

TEST_F(DriversTest, PickersListActiveDriversAndConsultationAllTextsAreLiteralAndEnterPicks) {
    fdmter->busqueda_tercero = "resto de otra búsqueda";
    fdmter->nit_elegido = "7103";   // the row to show first
    auto w = busqueda(false);
    EXPECT_EQ(w->windowTitle(), "Búsqueda de Conductores");
    EXPECT_FALSE(s.dm->modo_consulta);
    EXPECT_TRUE(fdmter->busqueda_tercero.isEmpty());
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    EXPECT_TRUE(w->BSeleccionar->isVisibleTo(w));
    EXPECT_TRUE(w->RBNombre->isChecked());
    // Sorted by name: "Cliente", "Dueño", "O'Neil" and then the drivers of the test company. The
    // inactive 7102 is left out, and 1010998877 too, which appears only in the consultation below.
    EXPECT_EQ(columna(w->resultado, "TERC_NIT"), (QStringList{"7103", "7105", "7101", "1018456321", "1032789654"}));
    EXPECT_EQ(w->resultado->field("TERC_NIT").asString(), "7103");

    busque(w, w->RBNombre, "O'Neil");
    EXPECT_EQ(columna(w->resultado, "TERC_NIT"), QStringList{"7101"});
    busque(w, w->RBNombre, "o'neil");   // case counts
    EXPECT_TRUE(columna(w->resultado, "TERC_NIT").isEmpty());
    busque(w, w->RBTelefono, "555 710");
    EXPECT_EQ(columna(w->resultado, "TERC_NIT"), (QStringList{"7101", "7103", "7105"}));
    busque(w, w->RBNit, "7103");
    ASSERT_EQ(columna(w->resultado, "TERC_NIT"), QStringList{"7103"});
    // The same key searches in the box and picks in the grid, so the focus has to move first. The
    // pick closes the window and leaves the tax id in nit_elegido for whoever asked.
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fdmter->nit_elegido, "7103");

    auto c = busqueda(true);
    EXPECT_FALSE(c->BSeleccionar->isVisibleTo(c));
    // The consultation lists two drivers more than the picker, 7102 and 1010998877, which makes
    // seven.
    EXPECT_EQ(columna(c->resultado, "TERC_NIT"),
              (QStringList{"7103", "7102", "7105", "1010998877", "7101", "1018456321", "1032789654"}));
    busque(c, c->RBNombre, "100%");
    EXPECT_EQ(columna(c->resultado, "TERC_NIT"), QStringList{"7102"});
    // Taken as a pattern, an underscore would match a character in every name and list everybody.
    // The empty result shows that it is searched as itself.
    busque(c, c->RBNombre, "_");
    EXPECT_TRUE(columna(c->resultado, "TERC_NIT").isEmpty());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(DriversTest, ConsultationModifiesOnEnterAndF4) {
    auto w = busqueda(true);
    ASSERT_TRUE(w->resultado->locate("TERC_NIT", "7102"));
    w->DBGridEh1->setFocus();
    // In consultation Enter opens the modify window on the current row instead of picking, and the
    // search stays open behind it.
    tecla(w->DBGridEh1, Qt::Key_Return);
    auto* mod = activa<Tfmodconductor>();
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->CTercero->field("TERC_NIT").asString(), "7102");
    EXPECT_FALSE(w.isNull());
    // Closed before the next key, so that the window found after F4 is the new one on 7101 and not
    // this one on 7102.
    mod->closeWindow();
    procese();
    ASSERT_TRUE(w->resultado->locate("TERC_NIT", "7101"));
    tecla(w->DBGridEh1, Qt::Key_F4);
    mod = activa<Tfmodconductor>();
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->CTercero->field("TERC_NIT").asString(), "7101");
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
}

TEST_F(DriversTest, WithoutOption147F5IsRefusedAndTheSearchStaysF3IsRefusedAndTheSearchCloses) {
    // Leaves the user a transport right only, so both keys below meet the refusal. They differ in
    // what follows it: F5 keeps the search open and F3 closes it.
    solo_derechos({{"TRANSPORTE", 0}});
    auto w = busqueda(false);
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(guion.texts(), QStringList{kRechazo});
    EXPECT_FALSE(w.isNull());
    EXPECT_EQ(activa<Tfnvoconductor>(), nullptr);
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.texts(), (QStringList{kRechazo, kRechazo}));
    EXPECT_TRUE(w.isNull());
    // Four drivers of this fixture plus three of the test company: the refused F3 removed none.
    EXPECT_EQ(uno("select count(*) from terceros where terc_conductor = 'S'"), "7");
}

TEST_F(DriversTest, F3UnflagsACustomerRemovesADriverAloneAndIsRefusedForAVehicleOwner) {
    solo_derechos({{"FACTURACION", 147}});
    auto w = busqueda(false);
    // Runs one removal and checks its question. The count taken beforehand finds the question even
    // when an error follows it, as with 7105. The lambda returns nothing because a failed ASSERT
    // leaves through a plain return, which ends only the lambda and not the test.
    auto borre = [&](const char* nit) {
        ASSERT_TRUE(w->resultado->locate("TERC_NIT", QString::fromLatin1(nit)));
        const qsizetype antes = guion.shown().size();
        // The answer is scripted before the key, since the question is asked and answered while
        // the key is being handled.
        guion.yes();
        tecla(w->DBGridEh1, Qt::Key_F3);
        ASSERT_GT(guion.shown().size(), antes);
        EXPECT_EQ(guion.shown().at(antes).text,
                  "Desea borrar definitivamente el conductor con NIT " + QString::fromLatin1(nit) + " ?");
    };
    borre("7103");   // also a customer: keeps its rows, stops being a driver
    EXPECT_EQ(uno("select terc_clie || terc_conductor from terceros where terc_nit = '7103'"), "SN");
    EXPECT_EQ(uno("select count(*) from clientes where terc_nit = '7103'"), "1");
    EXPECT_FALSE(columna(w->resultado, "TERC_NIT").contains("7103"));

    borre("7101");   // a driver alone goes
    EXPECT_EQ(uno("select count(*) from terceros where terc_nit = '7101'"), "0");

    borre("7105");   // owns a vehicle: the database refuses
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(uno("select terc_conductor from terceros where terc_nit = '7105'"), "S");
    EXPECT_EQ(w->resultado->field("TERC_NIT").asString(), "7105");
    // Three questions and the one error for 7105.
    EXPECT_EQ(guion.shown().size(), 4);
}

TEST_F(DriversTest, NewDriverDefaultsCheckDigitComposedNameAndAFreshRowAfterEachSave) {
    auto w = abra<Tfnvoconductor>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Nuevo Conductor");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(508, 404)));
    ds::ClientDataset* t = w->CTercero;
    EXPECT_EQ(t->state(), ds::State::Insert);
    // Spelt out: document type J, driver S, active S, and N for customer, supplier and employee.
    EXPECT_EQ(t->field("TERC_TIPOID").asString() + t->field("TERC_CONDUCTOR").asString() + t->field("TERC_ESTADO").asString() +
                  t->field("TERC_CLIE").asString() + t->field("TERC_PROV").asString() + t->field("TERC_EMPL").asString(),
              "JSSNNN");
    EXPECT_EQ(t->field("TERC_CIU").asString(), "Bogotá D.C.");
    EXPECT_FALSE(w->EApellido1->isEnabled());
    EXPECT_TRUE(w->EDv->isReadOnly());

    escriba(w, w->ENit, "800197268");
    // The usual NIT weights, 3, 7, 13, 17, 19, 23, 29, 37 and 41 from the right, give 733 here.
    // That leaves 7 when divided by 11, and 11 - 7 = 4.
    EXPECT_EQ(t->field("TERC_DV").asString(), "4");
    // The document type decides which name boxes are open: with J the surnames are disabled, with
    // C the name is entered in parts.
    elija_en(w->CBTipoid, "C");
    EXPECT_TRUE(w->EApellido1->isEnabled());
    escriba(w, w->EApellido1, "Pérez");
    escriba(w, w->EApellido2, "Gómez");
    escriba(w, w->ENombre1, "Ana");
    escriba(w, w->ENombre2, "María");
    escriba(w, w->ECategoria, "C2");
    escriba(w, w->ELicencia, "2027/05/31");
    elija_en(w->CBCiudad, "05001");
    EXPECT_EQ(t->field("TERC_CIU").asString(), "Medellín");
    tecla(w->ENombre2, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // Reads back what the save composed: surnames before given names, the date typed with slashes
    // stored as a date, and the city name found from its code. "SSN" is driver, active, not a
    // customer.
    EXPECT_EQ(uno("select terc_nom || '|' || terc_dv || '|' || terc_conductor || terc_estado || terc_clie || '|' || "
                  "terc_categoria || '|' || terc_licven || '|' || terc_ciu from terceros where terc_nit = '800197268'"),
              "Pérez Gómez Ana María|4|SSN|C2|2027-05-31|Medellín");
    // The next one: an empty row waits on the tax id.
    EXPECT_EQ(t->state(), ds::State::Insert);
    EXPECT_TRUE(t->field("TERC_NIT").isNull());
    EXPECT_TRUE(w->ENit->text().isEmpty());

    // Missing items, in their order; nothing is written.
    auto intente = [&](const char* esperado) {
        const qsizetype antes = guion.shown().size();
        tecla(w->ENit, Qt::Key_F2);
        EXPECT_EQ(guion.texts().mid(antes), QStringList{QString::fromUtf8(esperado)});
    };
    escriba(w, w->ENombre, "Sin identificación");
    intente("Falta ingresar el NIT o identificación del tercero.");
    escriba(w, w->ENit, "7201");
    // Cleared in the dataset because a new row starts with type J, which would pass this check.
    t->field("TERC_TIPOID").clear();
    intente("Falta ingresar el tipo de documento.");
    elija_en(w->CBTipoid, "J");
    escriba(w, w->ENombre, "");
    intente("Falta ingresar el nombre del tercero.");
    EXPECT_EQ(uno("select count(*) from terceros where terc_nit = '7201'"), "0");
    EXPECT_TRUE(t->isEditing());
}

TEST_F(DriversTest, ATaxIdOfADriverIsToldOneOfAnotherThirdPartyBecomesADriverOnYes) {
    auto w = abra<Tfnvoconductor>(s);
    escriba(w, w->ENit, "7101");
    EXPECT_EQ(guion.texts(), QStringList{"Conductor previamente registrado, use la opción modificar para consultar o "
                                         "modificar los datos."});
    // Scripted for the question on 7104. The message about 7101 just before only informs and takes
    // no answer.
    guion.no();
    escriba(w, w->ENit, "7104");
    EXPECT_EQ(guion.last(), "NIT ya registrado, marcar como conductor?");
    procese();
    EXPECT_FALSE(w.isNull());
    EXPECT_EQ(uno("select terc_conductor from terceros where terc_nit = '7104'"), "N");

    const QString terceros = uno("select count(*) from terceros");
    // The box is emptied so that typing the same tax id again counts as a new entry and the
    // question comes back.
    escriba(w, w->ENit, "");
    guion.yes();
    escriba(w, w->ENit, "7104");
    procese();
    EXPECT_TRUE(w.isNull());
    // The stored row itself becomes a driver: it stays a supplier and keeps its name, and the
    // unchanged count below shows that no second row was added.
    EXPECT_EQ(uno("select terc_conductor || terc_prov || terc_nom from terceros where terc_nit = '7104'"),
              "SSProveedor sin licencia");
    EXPECT_EQ(uno("select count(*) from terceros"), terceros);
}

TEST_F(DriversTest, WithoutTheTransportRightNewIsRefusedAndModifyCannotSave) {
    // This right was enough to remove drivers with F3 in the search. Creating and saving them
    // depends on another one, so the new window closes while opening and the modify window opens
    // without a working save.
    solo_derechos({{"FACTURACION", 147}});
    auto w = abra<Tfnvoconductor>(s);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{kRechazo});

    auto m = modifique("7101");
    ASSERT_TRUE(m && m->construida());
    EXPECT_EQ(m->BGrabar->text(), "F2:Guardar");
    EXPECT_FALSE(m->BGrabar->isEnabled());
    escriba(m, m->ENombre, "Otro nombre");
    tecla(m->ENombre, Qt::Key_F2);   // the key does nothing either
    EXPECT_FALSE(m.isNull());
    EXPECT_EQ(uno("select terc_nom from terceros where terc_nit = '7101'"), "O'Neil Patiño");
}

TEST_F(DriversTest, ModifyEditsTheDriverAndItsStateAndAnUnknownTaxIdClosesIt) {
    // The window opens, finds no such third party, says so and closes itself, which leaves the
    // pointer null. The shared tax id is emptied on this path too.
    auto nadie = modifique("999999");
    EXPECT_TRUE(nadie.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"Error. No se encontró el tercero."});
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());

    auto m = modifique("1018456321");
    ASSERT_TRUE(m && m->construida());
    EXPECT_EQ(m->windowTitle(), "Modificar conductor");
    EXPECT_TRUE(testsupport::opensFrom(m, QSize(566, 384)));
    EXPECT_TRUE(m->ENit->isReadOnly());
    EXPECT_TRUE(m->EApellido1->isEnabled());   // a natural person: parts, not the whole name
    EXPECT_FALSE(m->ENombre->isEnabled());
    // The state buttons are looked up by object name, the group and its value, and are checked for
    // null before they are used.
    auto* activo = m->findChild<QRadioButton*>("PEstado_S");
    auto* inactivo = m->findChild<QRadioButton*>("PEstado_N");
    ASSERT_TRUE(activo && inactivo);
    EXPECT_TRUE(activo->isChecked());
    inactivo->setChecked(true);
    EXPECT_FALSE(activo->isChecked());
    escriba(m, m->ENombre2, "");
    escriba(m, m->ECategoria, "C3");
    tecla(m->ECategoria, Qt::Key_F2);
    EXPECT_TRUE(m.isNull());
    // The name is composed again from its parts. The emptied second given name leaves a blank at
    // the end, hence "Carlos " before the bar; N is the new state and C3 the new category.
    EXPECT_EQ(uno("select terc_nom || '|' || terc_estado || terc_categoria from terceros where terc_nit = '1018456321'"),
              "Ramírez Díaz Carlos |NC3");
    // Only the message about the unknown tax id; the modification itself showed none.
    EXPECT_EQ(guion.shown().size(), 1);
}

} // namespace
