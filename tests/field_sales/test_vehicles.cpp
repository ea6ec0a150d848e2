// The vehicles search and the new and modify vehicle windows offscreen on the test
// company, the dialogs scripted: who is listed, the owner filter, picking, deleting, and
// the rules of a vehicle's data with its pickers.

#include "field_sales_support.h"

#include "field_sales/vehiculos.h"
#include "support/opening.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSize>

using namespace fstest;

namespace {

// Checks the vehicles search and the windows that create and modify a vehicle against real rows.
// SetUp adds an owner, a driver and an inactive third party with two vehicles, on top of the demo
// ones. The windows take their input from shared fields set beforehand (modo_consulta,
// vehiculo_elegido, nit_consulta), and pickers answer through nit_elegido, which a window reads
// when it is activated. Tests therefore fill the field first and then open or activate. Results
// are read from the dataset, the dialog script and the vehiculos table.
struct VehiclesTest : FieldSalesTest {
    // The base set-up comes first because these rows go into the company it prepares. ABC123 is
    // active, owned by 7301 and driven by 7302, while ABC124 has the same owner but is inactive;
    // 7303 exists just to be refused as inactive.
    void SetUp() override {
        FieldSalesTest::SetUp();
        tercero("7301", "Transportes Ortiz", "NNNN");
        tercero("7302", "Conductor Díaz", "NNNS");
        tercero("7303", "Inactivo Gómez", "NNNN", "N");
        vehiculo("ABC123", "7301", "S", QStringLiteral("7302"));
        vehiculo("ABC124", "7301", "N");
    }
    // The mode has to be set before the window opens: false gives a picker with active vehicles,
    // true a consultation that lists inactive ones as well.
    QPointer<Tfvehiculos> busqueda(bool consulta) {
        s.dm->modo_consulta = consulta;
        return abra<Tfvehiculos>(s);
    }
    QPointer<Tfnvovehiculo> nuevo() { return abra<Tfnvovehiculo>(s); }
    // The plate is handed over in vehiculo_elegido before opening. The pointer returned may
    // already be null, as the window closes itself on a plate it can't find.
    QPointer<Tfmodvehiculo> modifique(const QString& placa) {
        fdmter->vehiculo_elegido = placa;
        return abra<Tfmodvehiculo>(s);
    }
    // Qt gives keyboard focus to a widget of the active window, so the window is activated before
    // EBuscar takes the focus and Return starts the search.
    void busque(Tfvehiculos* w, QRadioButton* en, const QString& texto) {
        en->setChecked(true);
        QApplication::setActiveWindow(w->window());
        w->EBuscar->setFocus();
        w->EBuscar->setText(texto);
        tecla(w->EBuscar, Qt::Key_Return);
    }
};

TEST_F(VehiclesTest, PickersListActiveVehiclesConsultationAllAndF10PicksThePlate) {
    fdmter->vehiculo_elegido = "WPT915";
    auto w = busqueda(false);
    EXPECT_EQ(w->windowTitle(), "Vehículos");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(690, 480)));
    // The plate left in the field is used up on opening, and it also sets the current row: WPT915
    // is current although SNK482 comes first in the list.
    EXPECT_TRUE(fdmter->vehiculo_elegido.isEmpty());
    EXPECT_TRUE(w->RBNit->isChecked());
    EXPECT_TRUE(w->BSeleccionar->isVisibleTo(w));
    // Ordered by the owner's tax id; the demo motorbike TGK27D is inactive.
    EXPECT_EQ(columna(w->resultado, "VEHI_COD"), (QStringList{"SNK482", "WPT915", "ABC123"}));
    EXPECT_EQ(w->resultado->field("VEHI_COD").asString(), "WPT915");
    ASSERT_TRUE(w->resultado->locate("VEHI_COD", "ABC123"));
    EXPECT_EQ(w->resultado->field("TERC_NOM").asString() + "|" + w->resultado->field("TICH_NOM").asString() + "|" +
                  w->resultado->field("CONDUCTOR").asString(),
              "Transportes Ortiz|Camión|Conductor Díaz");

    busque(w, w->RBNombre, "Ortiz");
    EXPECT_EQ(columna(w->resultado, "VEHI_COD"), QStringList{"ABC123"});
    // An apostrophe must reach the query as plain text. No plate contains one, so the list is
    // empty, and the check at the end of the test proves that no error was shown.
    busque(w, w->RBPlaca, "'");
    EXPECT_TRUE(columna(w->resultado, "VEHI_COD").isEmpty());
    busque(w, w->RBNumero, "0");
    EXPECT_EQ(columna(w->resultado, "VEHI_COD"), (QStringList{"SNK482", "WPT915"}));
    w->DBGridEh1->clickTitle(0);   // the title orders by its column
    EXPECT_TRUE(w->resultado->commandText().endsWith("order by VEHI_COD")) << w->resultado->commandText().toStdString();
    tecla(w->DBGridEh1, Qt::Key_F9);   // does nothing
    EXPECT_FALSE(w.isNull());
    ASSERT_TRUE(w->resultado->locate("VEHI_COD", "WPT915"));
    tecla(w->DBGridEh1, Qt::Key_F10);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fdmter->vehiculo_elegido, "WPT915");

    auto c = busqueda(true);
    EXPECT_FALSE(c->BSeleccionar->isVisibleTo(c));
    // The list is ordered by owner, and ABC123 and ABC124 share theirs, so the plates are sorted
    // here before comparing.
    QStringList todos = columna(c->resultado, "VEHI_COD");
    todos.sort();
    EXPECT_EQ(todos, (QStringList{"ABC123", "ABC124", "SNK482", "TGK27D", "WPT915"}));
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(VehiclesTest, TheOwnerFilterAndATaxIdWaitingAtActivation) {
    fdmter->nit_consulta = "7301";
    s.dm->modo_consulta = true;
    auto w = abra<Tfvehiculos>(s);
    // The filter is moved out of the shared field into the window, so the next search opened does
    // not inherit it; propietario() keeps the value.
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    EXPECT_EQ(w->propietario(), "7301");
    QStringList suyos = columna(w->resultado, "VEHI_COD");
    suyos.sort();
    EXPECT_EQ(suyos, (QStringList{"ABC123", "ABC124"}));

    // A tax id waiting when the search is active again is searched for.
    fdmter->nit_elegido = "1032789654";
    auto v = busqueda(false);
    // Activation does what a user would do by hand: it puts the tax id in the search box and runs
    // the search, which leaves the one vehicle of that owner.
    ASSERT_TRUE(v->runActivation());
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    EXPECT_EQ(v->EBuscar->text(), "1032789654");
    EXPECT_EQ(columna(v->resultado, "VEHI_COD"), QStringList{"WPT915"});
}

TEST_F(VehiclesTest, F3DeletesAfterItsQuestionAndAVehicleOnARouteIsRefused) {
    // Consultation mode is needed here, because a picker would not list the inactive ABC124.
    auto w = busqueda(true);
    ASSERT_TRUE(w->resultado->locate("VEHI_COD", "ABC124"));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.texts(), QStringList{"Desea borrar definitivamente el vehículo con placa ABC124 ?"});
    EXPECT_EQ(uno("select count(*) from vehiculos where vehi_cod = 'ABC124'"), "0");
    EXPECT_FALSE(columna(w->resultado, "VEHI_COD").contains("ABC124"));

    ASSERT_TRUE(w->resultado->locate("VEHI_COD", "SNK482"));   // route 1's vehicle
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    // Three dialogs so far: the question for ABC124, the question for SNK482 and the error that
    // refuses the second deletion.
    EXPECT_EQ(guion.shown().size(), 3);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(uno("select count(*) from vehiculos where vehi_cod = 'SNK482'"), "1");
    // After the refusal the list must still stand on SNK482, since the next F3 acts on the current
    // row.
    EXPECT_EQ(w->resultado->field("VEHI_COD").asString(), "SNK482");

    guion.no();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select count(*) from vehiculos where vehi_cod = 'SNK482'"), "1");
}

TEST_F(VehiclesTest, NewVehicleRulesAndTheNextVehicleAfterASave) {
    auto w = nuevo();
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Nuevo vehículo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(472, 414)));
    ds::ClientDataset* v = w->CVehiculo;
    EXPECT_EQ(v->field("VEHI_ACTIVO").asString(), "S");
    // The default "S" in VEHI_ACTIVO does not count as a change, otherwise Esc on an untouched
    // window would ask about lost data.
    EXPECT_FALSE(w->pendiente());

    escriba(w, w->EPlaca, "ABC123");
    EXPECT_EQ(guion.texts(), QStringList{"Ya existe el vehículo con placa ABC123"});
    // A repeated plate is refused on entry, before any save, and is emptied in the field as well
    // as in the box.
    EXPECT_TRUE(v->field("VEHI_COD").isNull());
    EXPECT_TRUE(w->EPlaca->text().isEmpty());

    // Presses F2 and compares just the messages added since, so it fails on a wrong message, on
    // none and on more than one.
    auto intente = [&](const char* esperado) {
        const qsizetype antes = guion.shown().size();
        tecla(w->EPlaca, Qt::Key_F2);
        EXPECT_EQ(guion.texts().mid(antes), QStringList{QString::fromUtf8(esperado)});
    };
    // The rules are checked in order, plate first and owner next, and a save that breaks one stops
    // there with a single message.
    intente("Falta ingresar la placa del vehículo.");
    escriba(w, w->EPlaca, "JKL12345AB");   // ten characters
    intente("Falta ingresar el NIT o CC del cliente.");
    EXPECT_EQ(uno("select count(*) from vehiculos where vehi_cod = 'JKL12345AB'"), "0");

    // An unknown or inactive owner or holder is told and emptied; a known one is named.
    escriba(w, w->EPropietario, "7303");
    EXPECT_EQ(guion.last(), "No se encontró el tercero.");
    EXPECT_TRUE(v->field("TERC_NIT").isNull());
    escriba(w, w->ETenedor, "999");
    EXPECT_EQ(guion.last(), "Tercero no encontrado.");
    EXPECT_TRUE(v->field("VEHI_TENEDOR").isNull());
    escriba(w, w->EPropietario, "7301");
    EXPECT_EQ(w->ENomPropietario->text(), "Transportes Ortiz");
    // The lists are chosen by stored code, not by visible text; these same codes must come back
    // from the table below.
    elija_en(w->CBTipo, "2");
    elija_en(w->CBMarca, "HIN");
    elija_en(w->CBCarroceria, "3");
    elija_en(w->CBAseguradora, "860037013");
    elija_en(w->CBConductor, "7302");
    EXPECT_EQ(w->CBConductor->findData("1010998877"), -1);   // inactive drivers are not offered
    const qsizetype antes = guion.shown().size();
    tecla(w->EPlaca, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), antes) << guion.texts().join(" / ").toStdString();
    // In SQL a null makes the whole || chain null, so one unsaved column would fail the
    // comparison. The holder was refused earlier and is null by right, hence its coalesce to "-".
    // The piece 2HIN3 is type 2, make HIN and body 3.
    EXPECT_EQ(uno("select terc_nit || '|' || vehi_tipo || vehi_marca || vehi_carroc || '|' || vehi_soataseg || '|' || "
                  "vehi_conductor || '|' || vehi_activo || '|' || coalesce(vehi_tenedor, '-') from vehiculos "
                  "where vehi_cod = 'JKL12345AB'"),
              "7301|2HIN3|860037013|7302|S|-");
    // The next vehicle waits, its names emptied.
    EXPECT_EQ(v->state(), ds::State::Insert);
    EXPECT_TRUE(v->field("VEHI_COD").isNull());
    EXPECT_EQ(v->field("VEHI_ACTIVO").asString(), "S");
    EXPECT_TRUE(w->ENomPropietario->text().isEmpty());
    EXPECT_FALSE(w->pendiente());
}

TEST_F(VehiclesTest, PickersAnswerIntoTheBoxThatAskedAndTheListsFollowTheirWindows) {
    // Each Relevo takes the place of a search window and notes in vistos every time it is opened.
    // They return nothing; the test itself writes the answer into nit_elegido.
    Relevo terceros("Tfterceros", [] { return QString(); });
    Relevo conductores("Tfbusconductor", [] { return QString(); });
    auto w = nuevo();
    w->BPropietario->click();
    EXPECT_EQ(terceros.vistos.size(), 1);
    // Owner and holder use the same search and the same answer field, so the window remembers who
    // asked: "A" for the owner, "T" for the holder. Without it, the tax id that comes back could
    // land in the wrong box.
    EXPECT_EQ(w->destino(), "A");
    fdmter->nit_elegido = "7301";
    w->runActivation();
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    EXPECT_EQ(w->CVehiculo->field("TERC_NIT").asString(), "7301");
    EXPECT_EQ(w->ENomPropietario->text(), "Transportes Ortiz");

    QTest::mouseDClick(w->ETenedor, Qt::LeftButton);
    EXPECT_EQ(terceros.vistos.size(), 2);
    EXPECT_EQ(w->destino(), "T");
    fdmter->nit_elegido = "1018456321";
    w->runActivation();
    EXPECT_EQ(w->CVehiculo->field("VEHI_TENEDOR").asString(), "1018456321");
    EXPECT_EQ(w->ENomTenedor->text(), "Ramírez Díaz Carlos Alberto");

    // A driver created while the drivers search was open is offered once it is picked.
    w->BConductor->click();
    EXPECT_EQ(conductores.vistos.size(), 1);
    // The driver is inserted after the window filled its list. Activation must reload the list
    // before selecting, or the field would hold 7304 with nothing to show for it in the box.
    tercero("7304", "Conductor Nuevo", "NNNS");
    fdmter->nit_elegido = "7304";
    w->runActivation();
    EXPECT_EQ(w->CVehiculo->field("VEHI_CONDUCTOR").asString(), "7304");
    EXPECT_EQ(w->CBConductor->currentData().toString(), "7304");

    // A type added in its list window is offered at the next activation.
    db.exec("insert into tipo_vehiculo (tivh_cod, tich_nom) values (9, 'Tractocamión')");
    // The insert alone changes nothing in an open window; the list is read again at the activation
    // that follows.
    EXPECT_EQ(w->CBTipo->findData("9"), -1);
    w->runActivation();
    EXPECT_GE(w->CBTipo->findData("9"), 0);
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(VehiclesTest, EscAsksOnlyWithChangesPending) {
    auto w = nuevo();
    tecla(w->EPlaca, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty());

    auto v = nuevo();
    escriba(v, v->EPlaca, "QWE111");
    // The answer is scripted before the key, because the question is asked while Esc is being
    // handled. "No" keeps the window, and the same key with "yes" discards the plate.
    guion.no();
    tecla(v->EPlaca, Qt::Key_Escape);
    EXPECT_FALSE(v.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"Si cancela ahora perderá los datos no grabados, continuar?"});
    guion.yes();
    tecla(v->EPlaca, Qt::Key_Escape);
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(uno("select count(*) from vehiculos where vehi_cod = 'QWE111'"), "0");
}

TEST_F(VehiclesTest, ModifySavesAndClosesKeepsARefusedSaveInEditAndAnUnknownPlateCloses) {
    auto nadie = modifique("NOEXISTE");
    EXPECT_TRUE(nadie.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"Error. No se encontró el Vehículo."});
    // The plate is cleared even when the vehicle isn't found, so it can't be taken up by the next
    // window.
    EXPECT_TRUE(fdmter->vehiculo_elegido.isEmpty());

    auto m = modifique("ABC123");
    ASSERT_TRUE(m && m->construida());
    EXPECT_EQ(m->windowTitle(), "Modificar vehículo");
    EXPECT_EQ(m->ENomPropietario->text(), "Transportes Ortiz");
    EXPECT_EQ(m->CBConductor->currentData().toString(), "7302");
    // Typing another plate first makes the return to ABC123 a real change, which runs the
    // duplicate check against a plate that is in the table. The dialog count stays at 1, the
    // earlier message for NOEXISTE.
    escriba(m, m->EPlaca, "ABC12");
    escriba(m, m->EPlaca, "ABC123");   // its own plate is no other vehicle's
    EXPECT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(m->CVehiculo->field("VEHI_COD").asString(), "ABC123");
    escriba(m, m->EPlaca, "SNK482");
    EXPECT_EQ(guion.last(), "Ya existe el vehículo con placa SNK482");

    // A plate a route names cannot change: the refused save keeps what was typed.
    auto r = modifique("WPT915");
    escriba(r, r->EPlaca, "WPT916");
    escriba(r, r->findChild<QLineEdit*>("EModelo"), "2022");
    tecla(r->EPlaca, Qt::Key_F2);
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(r->CVehiculo->isEditing());
    EXPECT_EQ(r->EPlaca->text(), "WPT916");
    EXPECT_EQ(r->CVehiculo->field("VEHI_MODELO").asString(), "2022");
    // The refusal covers the whole row: the model was valid, yet the table keeps 2021 while the
    // window keeps 2022.
    EXPECT_EQ(uno("select vehi_modelo from vehiculos where vehi_cod = 'WPT915'"), "2021");
    // The model alone saves, and the window closes.
    escriba(r, r->EPlaca, "WPT915");
    // The same edit goes through once the plate is back to WPT915, so a refused save can be mended
    // without typing the rest again.
    tecla(r->EPlaca, Qt::Key_F2);
    EXPECT_TRUE(r.isNull());
    EXPECT_EQ(uno("select vehi_modelo from vehiculos where vehi_cod = 'WPT915'"), "2022");
}

} // namespace
