// The routes window offscreen on the test company, the dialogs scripted: routes without
// code, a refused save, a vehicle picked in the vehicles search and "Selecciona".

#include "field_sales_support.h"

#include "field_sales/rutas.h"
#include "field_sales/vehiculos.h"
#include "platform/grid/grid_navigator.h"
#include "support/opening.h"

#include <QSize>

using namespace fstest;

namespace {

// Checks the routes window from the keyboard down to the table. Tests open it with rutas(), add
// rows through ruta() and save with F2, then compare the dataset, the scripted dialogs and what
// rutas_entrega really holds. Plates and route codes travel between windows in fields of fdmter
// and fdmfact, so the tests look there too. A QPointer that has turned null is the sign that the
// window closed.
struct RoutesTest : FieldSalesTest {
    QPointer<Tfrutas> rutas() { return abra<Tfrutas>(s); }
    // A null code leaves RUTA_ID untouched, which is how a test gets a route without code; the
    // final tryPost lets the window's own rules decide whether the row stays.
    static void ruta(Tfrutas* w, const fb::Value& codigo, const QString& nombre) {
        w->DBNavigator1->click(kit::NavInsert);
        if (!codigo.isNull()) w->CRutas->field("RUTA_ID") = codigo;
        w->CRutas->field("RUTA_NOM") = nombre;
        w->CRutas->tryPost();
    }
};

TEST_F(RoutesTest, ARouteWithoutCodeVanishesAndARefusedOneKeepsTheWindowWithTheRestSaved) {
    auto w = rutas();
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Definición de rutas");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(335, 350)));
    EXPECT_EQ(columna(w->CRutas, "RUTA_ID"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Rutas");

    ruta(w, {}, "Sin código");
    EXPECT_EQ(w->CRutas->rowCount(), 3);
    EXPECT_FALSE(w->CRutas->hasChanges());

    // Code 2 is already stored and 4 is free. F2 writes Oriente and is refused Repetida, so one
    // error shows, one change stays pending and the window remains open.
    ruta(w, 2, "Repetida");
    ruta(w, 4, "Oriente");
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(uno("select ruta_nom from rutas_entrega where ruta_id = 4"), "Oriente");
    EXPECT_EQ(uno("select ruta_nom from rutas_entrega where ruta_id = 2"), "Occidente");
    EXPECT_EQ(w->CRutas->changeCount(), 1);   // the refused one, still pending

    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    // A second window reads the table afresh: Oriente is there, and Repetida went with the Esc.
    auto v = rutas();
    EXPECT_EQ(columna(v->CRutas, "RUTA_NOM"), (QStringList{"Norte", "Occidente", "Sur", "Oriente"}));
    ASSERT_TRUE(v->CRutas->locate("RUTA_ID", 4));
    tecla(v->DBGridEh1, Qt::Key_F2);   // nothing pending: saved, closed
    EXPECT_TRUE(v.isNull());
}

TEST_F(RoutesTest, APickedVehicleOfTenCharactersLandsOnTheCurrentRoute) {
    tercero("7401", "Transportes Largos", "NNNN");
    vehiculo("ABCD123456", "7401");
    auto w = rutas();
    ASSERT_TRUE(w->CRutas->locate("RUTA_ID", 3));
    doble_clic(w->DBGridEh1, w->CRutas->recNo(), 1);
    auto* busca = activa<Tfvehiculos>();
    ASSERT_NE(busca, nullptr);
    EXPECT_FALSE(busca->consulta());
    ASSERT_TRUE(busca->resultado->locate("VEHI_COD", "ABCD123456"));
    fdmter->nit_elegido = "resto";   // left by another picker: cleared with the plate
    tecla(busca->DBGridEh1, Qt::Key_F10);
    procese();
    // The routes window takes the picked plate when it is activated, so the activation is run here
    // by hand after the search has closed.
    w->runActivation();
    EXPECT_TRUE(fdmter->vehiculo_elegido.isEmpty());
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    // The plate is so far just an edit on route 3, the row that was double-clicked; the table gets
    // it with F2.
    EXPECT_TRUE(w->CRutas->isEditing());
    EXPECT_EQ(w->CRutas->field("RUTA_ID").asString(), "3");
    EXPECT_EQ(w->CRutas->field("VEHI_COD").asString(), "ABCD123456");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select vehi_cod from rutas_entrega where ruta_id = 3"), "ABCD123456");
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(RoutesTest, SeleccionaLeavesTheCodeForTheOpenerAndCloses) {
    // The name must resolve to the very address of the field, since the opener reads the chosen
    // code from there.
    EXPECT_EQ(campos_id::campo("Tfdmfact.ruta_elegida"), &fdmfact->ruta_elegida);
    auto w = rutas();
    ASSERT_TRUE(w->CRutas->locate("RUTA_ID", 2));
    w->BSelecciona->click();
    procese();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fdmfact->ruta_elegida, "2");
}

} // namespace
