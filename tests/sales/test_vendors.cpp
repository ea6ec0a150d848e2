// The vendors and collectors masters with their satellites and the vendor's sales goals,
// offscreen on the shell's test session, with stand-ins for the windows they open.

#include "../shell/sesion.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "sales/vendedores.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "support/opening.h"

#include <QDate>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using namespace shelltest;

// Tests that open the vendor, collector, zone, salary, group, commission and goal windows, drive
// them with keys, clicks and dataset rows, and compare the result with the database. Codes pass
// between windows through fdmter's vendedor_elegido and cobrador_elegido, so a test sets them
// before opening a dependent window. Windows opened from a button are swapped by name in the
// ventanas registry for plain ones that log to abiertas(). Messages shown to the user gather in
// guion, and tests count the ones added by a step. GoalsTest builds on VendorsTest and adds dated
// sales for the goal calculations.
const QString kRechazo = L("Acceso no permitido. comuníquese con el administrador del sistema.");

// Windows the masters open, replaced by stand-ins that note the vendor or collector handed
// over ("Class:vendor/collector") each time they open.
const QStringList kSustituidas = {L("Tfcomiventa"), L("Tfnvopresup"), L("Tfptosvend"), L("Tfentregamues"),
                                  L("Tfgrupvend"),  L("Tfzonavend"),  L("Tfmetasventas"), L("Tfcomicobro"),
                                  L("Tfrngmetaventas"), L("Tfsalariovend")};

// One list for the whole run, because the registered factories append to it without holding a
// fixture. It outlives a test, so SetUp empties it.
QStringList& abiertas() {
    static QStringList a;
    return a;
}

// Common ground for the tests: vendors 7 and 8, collector 7, short SQL helpers and the means to
// replace windows, rights and settings. Tests refer to those codes without creating them.
struct VendorsTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    void sql(const QString& q, const std::vector<fb::Value>& p = {}) { db().exec(q, p); }
    QString uno(const QString& q, const std::vector<fb::Value>& p = {}) { return db().scalar(q, p).toString(); }

    // The base SetUp runs first because the inserts need its session and database. Vendor 7
    // belongs to branch 0 and vendor 8 to branch 2. Collector 7 shares its number with vendor 7,
    // so only the position around the slash in abiertas() tells which of the two was handed over.
    void SetUp() override {
        WindowTest::SetUp();
        abiertas().clear();
        sql(L("insert into vendedores (vend_cod, vend_nombre, sucu_id) values (7, 'Vendedor siete', 0)"));
        sql(L("insert into vendedores (vend_cod, vend_nombre, sucu_id) values (8, 'Vendedor ocho', 2)"));
        sql(L("insert into cobradores (cobr_cod, cobr_nom) values (7, 'Cobrador siete')"));
    }
    // Retires all ten names whichever ones the test replaced, so a test need not undo its own
    // sustituya and no replacement reaches the next test. A class newly passed to sustituya must
    // also be in kSustituidas, or it stays registered.
    void TearDown() override {
        for (const QString& c : kSustituidas) ventanas::retire(c);
        WindowTest::TearDown();
    }
    // Stand-ins for `clases` (the real windows of the others stay).
    void sustituya(const QStringList& clases) {
        // The factory captures the name by value: it runs later, when a button opens the window,
        // and by then the loop's reference is gone.
        for (const QString& c : clases)
            ventanas::registre(c, [c] {
                // The chosen codes are read when the window opens, not when it is registered. With
                // vendor 7 and no collector the note reads "Tfptosvend:7/"; with collector 70
                // alone, "Tfcomicobro:/70".
                abiertas() << c + ":" + fdmter->vendedor_elegido + "/" + fdmter->cobrador_elegido;
                auto* w = new kit::Window;
                w->setObjectName(c);
                return static_cast<QWidget*>(w);
            });
    }
    // Clears the administrator flag as well as the user's stored rights, so that access depends on
    // the rows a test then inserts into acceso_usuario.
    void sin_derechos() {
        s.principal->administrador = false;
        sql(L("delete from acceso_usuario where user_cod = ?"), {s.dm->usuario});
    }
    // Stores one setting, replacing the row that has the same module, category and property
    // instead of adding a second one. The session reloads its configuration afterwards, so call
    // this before opening the window that depends on the setting.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        sql(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
              "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)"),
            {L(modulo), L(categoria), L(propiedad), L(valor)});
        s.dm->cargue_configuracion();
    }
    // Adds one row as a user would: append, fill the given fields, then try to post. Fields left
    // out keep the defaults the window gives them. A row the window rejects is dropped without an
    // exception, so callers compare rowCount. An accepted row stays current, and callers go on to
    // read or edit it.
    static void fila(ds::ClientDataset* d, std::initializer_list<std::pair<const char*, fb::Value>> valores) {
        d->append();
        for (const auto& [campo, valor] : valores) d->field(L(campo)) = valor;
        d->tryPost();
    }
};

// ---------------------------------------------------------------- vendors

TEST_F(VendorsTest, VendorRowsTakeDefaultsAndVanishWithoutCodeOrName) {
    auto w = abra<Tfvendedores>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Vendedores");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(815, 276)));
    // Rows already stored count too, so the check is made against this figure and not a fixed
    // number.
    const int antes = w->CVendedores->rowCount();
    fila(w->CVendedores, {{"VEND_COD", 50}});                      // code, no name
    fila(w->CVendedores, {{"VEND_NOMBRE", L("Sin código")}});     // name, no code
    EXPECT_EQ(w->CVendedores->rowCount(), antes);
    fila(w->CVendedores, {{"VEND_COD", 51}, {"VEND_NOMBRE", L("Nuevo")}});
    // Neither field was given, so these values come from the window's handling of a new row,
    // before anything is saved.
    EXPECT_EQ(w->CVendedores->field(L("VEND_ESTADO")).asString(), "A");
    EXPECT_EQ(w->CVendedores->field(L("VEND_CONTADO")).asString(), "N");
    // F2 saves and closes. The QPointer turns null once the window is destroyed, which is how the
    // tests tell closed from still open.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno(L("select vend_nombre || '|' || vend_estado || '|' || vend_contado from vendedores where vend_cod = 51")),
              "Nuevo|A|N");
    EXPECT_EQ(uno(L("select count(*) from vendedores where vend_cod = 50")), "0");
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

// An apply here goes on past a refused row: of the three rows added, 7 and 8 clash with the
// vendors from SetUp while 60 is stored. One failure is still enough to keep the next window from
// opening.
TEST_F(VendorsTest, ApplyingButtonsOpenNothingWhenARowFailsAndHandTheVendorOtherwise) {
    sustituya(kSustituidas);
    auto w = abra<Tfvendedores>(s);
    ASSERT_TRUE(w && w->construida());
    // Two failing rows (codes already stored) and a good one.
    fila(w->CVendedores, {{"VEND_COD", 7}, {"VEND_NOMBRE", L("Repetido")}});
    fila(w->CVendedores, {{"VEND_COD", 8}, {"VEND_NOMBRE", L("Repetido también")}});
    fila(w->CVendedores, {{"VEND_COD", 60}, {"VEND_NOMBRE", L("Bueno")}});
    tecla(w->DBGridEh1, Qt::Key_F5);
    ASSERT_TRUE(w);
    EXPECT_TRUE(abiertas().isEmpty()) << abiertas().join(' ').toStdString();
    EXPECT_EQ(guion.texts().size(), 2) << guion.texts().join('|').toStdString();   // each failing row told
    EXPECT_EQ(uno(L("select count(*) from vendedores where vend_cod = 60")), "1");   // the rest stored
    EXPECT_EQ(w->CVendedores->changeCount(), 2);                                   // the failed rows pending

    // Once nothing fails, each applying button hands the current vendor to its window.
    w->CVendedores->cancelUpdates();
    // One way of asking for a window: a label for the failure trace, the key press or click, and
    // the exact entry expected in abiertas().
    struct Caso {
        const char* como;
        std::function<void()> pulse;
        QString abierta;   // "" = nothing opens
    };
    // F5, F8 and F6 work from the keyboard, while points, groups, zones and goals answer the mouse
    // alone although their captions name a key. An entry ending in "7/" means the vendor was
    // handed over; ":/" means the window opened with no vendor chosen, as for F8, F6 and the
    // groups.
    const std::vector<Caso> casos = {
        {"F5", [&] { tecla(w->DBGridEh1, Qt::Key_F5); }, L("Tfcomiventa:7/")},
        {"F8", [&] { tecla(w->DBGridEh1, Qt::Key_F8); }, L("Tfnvopresup:/")},
        {"F6", [&] { tecla(w->DBGridEh1, Qt::Key_F6); }, L("Tfentregamues:/")},
        {"Ctrl+F5", [&] { tecla(w->DBGridEh1, Qt::Key_F5, Qt::ControlModifier); }, {}},
        {"F9", [&] { tecla(w->DBGridEh1, Qt::Key_F9); }, {}},
        {"F7", [&] { tecla(w->DBGridEh1, Qt::Key_F7); }, {}},
        {"F4", [&] { tecla(w->DBGridEh1, Qt::Key_F4); }, {}},
        {"F11", [&] { tecla(w->DBGridEh1, Qt::Key_F11); }, {}},
        {"F9: Puntos", [&] { w->BPuntos->click(); }, L("Tfptosvend:7/")},
        {"F7:Grupos", [&] { w->BGrupos->click(); }, L("Tfgrupvend:/")},
        {"F4:Zonas", [&] { w->BZonas->click(); }, L("Tfzonavend:7/")},
        {"F11:Metas", [&] { w->BMetas->click(); }, L("Tfmetasventas:7/")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        // The code handed over comes from the current row, so each case starts again on vendor 7.
        ASSERT_TRUE(w->CVendedores->locate(L("VEND_COD"), 7));
        // Without this, the 7 left by an earlier case would show up in the entries that expect no
        // vendor.
        fdmter->vendedor_elegido.clear();
        abiertas().clear();
        c.pulse();
        ASSERT_TRUE(w);
        // Comparing the whole list also catches a window that opens twice or a second one that
        // opens along with it.
        EXPECT_EQ(abiertas(), c.abierta.isEmpty() ? QStringList() : QStringList{c.abierta});
    }
    // The zones apply the pending vendor changes first; the goals do not.
    ASSERT_TRUE(w->CVendedores->locate(L("VEND_COD"), 8));
    w->CVendedores->edit();
    w->CVendedores->field(L("VEND_NOMBRE")) = L("Ocho cambiado");
    // Posting leaves the new name in the dataset as a pending change; the table keeps "Vendedor
    // ocho" until an apply.
    w->CVendedores->post();
    w->BMetas->click();
    EXPECT_EQ(uno(L("select vend_nombre from vendedores where vend_cod = 8")), "Vendedor ocho");
    EXPECT_EQ(abiertas().last(), "Tfmetasventas:8/");
    w->BZonas->click();
    EXPECT_EQ(uno(L("select vend_nombre from vendedores where vend_cod = 8")), "Ocho cambiado");
    EXPECT_EQ(abiertas().last(), "Tfzonavend:8/");
}

TEST_F(VendorsTest, ABranchUserIsOfferedThePointsOfSaleOfItsBranchAndBranchZero) {
    // One point of sale for each of branches 0, 1 and 2. For a user of branch 2, 901 and 903 must
    // be offered and 902 left out.
    for (const auto& [id, sucursal] : std::vector<std::pair<int, int>>{{901, 0}, {902, 1}, {903, 2}})
        sql(L("insert into punto_venta (ptvt_id, ptvt_nom, sucu_id) values (?, ?, ?)"),
            {id, L("Punto ") + QString::number(id), sucursal});
    // Set before the window opens, so that its list of points is built for this branch.
    s.dm->sucursal = 2;
    auto w = abra<Tfvendedores>(s);
    ASSERT_TRUE(w && w->construida());
    QStringList ids;
    // Record numbers start at 0 here. Each row is checked by its branch, and the ids below with
    // contains, so other points already in the database do not upset the test.
    for (int r = 0; r < w->CPtoventa->rowCount(); ++r) {
        w->CPtoventa->setRecNo(r);
        const int sucursal = int(w->CPtoventa->field(L("SUCU_ID")).asInt());
        EXPECT_TRUE(sucursal == 0 || sucursal == 2) << sucursal;
        ids << w->CPtoventa->field(L("PTVT_ID")).asString();
    }
    EXPECT_TRUE(ids.contains("901") && ids.contains("903"));
    EXPECT_FALSE(ids.contains("902"));
}

TEST_F(VendorsTest, MastersAndGoalsCloseWithoutTheirRight) {
    sin_derechos();
    struct Caso {
        const char* clase;
        std::function<kit::Window*()> cree;
        const char* modulo;
        int opcion;
    };
    // Each window with the module and option that open it. Vendors and goals share FACTURACION 70,
    // while collectors use CARTERA 61.
    const std::vector<Caso> casos = {
        {"Tfvendedores", [] { return new Tfvendedores; }, "FACTURACION", 70},
        {"Tfcobrador", [] { return new Tfcobrador; }, "CARTERA", 61},
        {"Tfmetasventas", [] { return new Tfmetasventas; }, "FACTURACION", 70},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        // Removes the right granted by the case before. Otherwise the goals window would open in
        // its refused half, since the vendors case has just granted the same FACTURACION 70.
        sql(L("delete from acceso_usuario where user_cod = ?"), {s.dm->usuario});
        const int dichos = int(guion.texts().size());
        QPointer<kit::Window> w = c.cree();
        abra_ventana(s, w);
        EXPECT_TRUE(w.isNull());
        // Looks at the messages added since this case began: exactly one, the refusal.
        EXPECT_EQ(guion.texts().mid(dichos), QStringList{kRechazo});
        sql(L("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, 'S')"),
            {s.dm->usuario, L(c.modulo), c.opcion});
        // The refused window has been destroyed, so a new one is created once the right is stored.
        w = c.cree();
        abra_ventana(s, w);
        ASSERT_FALSE(w.isNull());
        w->closeWindow();
    }
}

// A single customer names both vendor 7 and collector 7, so the same steps serve both masters
// through their common base TMarcoMaestro.
TEST_F(VendorsTest, AVendorOrCollectorThatCustomersNameIsToldOnceAndKept) {
    sql(L("insert into terceros (terc_nit, terc_nom, terc_clie) values ('972003', 'Cliente', 'S')"));
    sql(L("insert into clientes (terc_nit, clie_cod, clie_estado, vend_cod, cobr_cod) values ('972003', 'C1', 'A', 7, 7)"));
    struct Caso {
        const char* maestro;
        std::function<TMarcoMaestro*()> cree;
        const char* consulta;
    };
    const std::vector<Caso> casos = {
        {"vendors", [] { return new Tfvendedores; }, "select count(*) from vendedores where vend_cod = 7"},
        {"collectors", [] { return new Tfcobrador; }, "select count(*) from cobradores where cobr_cod = 7"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.maestro);
        QPointer<TMarcoMaestro> w = c.cree();
        abra_ventana(s, w);
        ASSERT_TRUE(w);
        // The code is the first field of either master, which lets one line find row 7 whatever
        // the column is called.
        ASSERT_TRUE(w->maestro->locate(w->maestro->fieldNames().first(), 7));
        w->maestro->remove();
        const int dichos = int(guion.texts().size());
        // The grid is found by its object name because the pointer here is of the base type.
        tecla(w->findChild<kit::Grid*>(L("DBGridEh1")), Qt::Key_F2);
        ASSERT_TRUE(w);
        ASSERT_EQ(guion.texts().size(), dichos + 1);
        EXPECT_TRUE(guion.texts().last().contains(L("asignado a clientes"))) << guion.texts().last().toStdString();
        // The refused deletion stays pending in the dataset while the row is still in the table.
        EXPECT_EQ(w->maestro->changeCount(), 1);
        EXPECT_EQ(uno(L(c.consulta)), "1");
        w->closeWindow();
    }
}

// ---------------------------------------------------------------- satellites

TEST_F(VendorsTest, ZonesAndSalariesServeTheHandedVendor) {
    // One zone with two subzones, one for each vendor. Each vendor also gets salary rows, so a
    // window that ignored the chosen vendor would show too many.
    sql(L("insert into zonas (zona_id, zona_nom) values ('D1', 'Distrito uno')"));
    sql(L("insert into subzona (zona_id, subz_cod, subz_nom) values ('D1', 'Z1', 'Zona uno')"));
    sql(L("insert into subzona (zona_id, subz_cod, subz_nom) values ('D1', 'Z2', 'Zona dos')"));
    sql(L("insert into vendedores_zonas (vend_cod, zona_id, subz_cod) values (7, 'D1', 'Z1')"));
    sql(L("insert into vendedores_zonas (vend_cod, zona_id, subz_cod) values (8, 'D1', 'Z2')"));
    sql(L("insert into vendedor_comision_salario (vend_cod, vcsa_item, vcsa_salario) values (7, 1, 100)"));
    sql(L("insert into vendedor_comision_salario (vend_cod, vcsa_item, vcsa_salario) values (7, 2, 200)"));
    // Vendor 8's item 9 shows that numbering is by vendor: vendor 7's next item must be 3, not 10.
    sql(L("insert into vendedor_comision_salario (vend_cod, vcsa_item, vcsa_salario) values (8, 9, 900)"));
    fdmter->vendedor_elegido = "7";

    auto z = abra<Tfzonavend>(s);
    ASSERT_TRUE(z && z->construida());
    EXPECT_TRUE(testsupport::opensFrom(z, QSize(510, 213)));
    ASSERT_EQ(z->CZonavend->rowCount(), 1);   // vendor 8's zone is not shown
    // vendedores_zonas holds codes alone; the names come from zonas and subzona.
    EXPECT_EQ(z->CZonavend->field(L("NOMZONA")).asString(), "Distrito uno");
    EXPECT_EQ(z->CZonavend->field(L("NOMSUBZONA")).asString(), "Zona uno");
    // Z2 already belongs to vendor 8, and vendor 7 may have it too.
    fila(z->CZonavend, {{"ZONA_ID", L("D1")}, {"SUBZ_COD", L("Z2")}});
    fila(z->CZonavend, {{"ZONA_ID", L("D1")}});   // without its zone: dropped
    EXPECT_EQ(z->CZonavend->rowCount(), 2);
    // "F5: Salarios" works by mouse only.
    sustituya({L("Tfsalariovend")});
    tecla(z->DBGridEh1, Qt::Key_F5);
    EXPECT_TRUE(abiertas().isEmpty());
    z->BSalarios->click();
    EXPECT_EQ(abiertas(), QStringList{"Tfsalariovend:7/"});
    tecla(z->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(z.isNull());
    // The inner query sorts the codes so that the joined text comes out in a known order.
    EXPECT_EQ(uno(L("select list(subz_cod, ',') from (select subz_cod from vendedores_zonas where vend_cod = 7 "
                    "order by subz_cod)")),
              "Z1,Z2");

    // Opened by its type and not through the registry, so the real window appears although a
    // replacement is still registered under its name.
    auto w = abra<Tfsalariovend>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->CSalariovend->rowCount(), 2);
    fila(w->CSalariovend, {{"VCSA_SALARIO", 300}});
    // Items 1 and 2 are stored, so the new row gets 3.
    EXPECT_EQ(w->CSalariovend->field(L("VCSA_ITEM")).asInt(), 3);
    EXPECT_EQ(w->CSalariovend->field(L("VEND_COD")).asInt(), 7);
    // A refused apply stops at the first error and keeps the window with the rows.
    fila(w->CSalariovend, {{"VCSA_SALARIO", 400}});
    w->CSalariovend->edit();
    // Item 1 is already stored for vendor 7, so this row will clash when applied. The row of 300
    // before it is valid.
    w->CSalariovend->field(L("VCSA_ITEM")) = 1;
    w->CSalariovend->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.texts().size(), 1) << guion.texts().join('|').toStdString();
    // Both new rows are still pending and the table still has its two, so the valid row was not
    // stored on its own. The vendors master differs: there the good rows go in.
    EXPECT_EQ(w->CSalariovend->changeCount(), 2);
    EXPECT_EQ(uno(L("select count(*) from vendedor_comision_salario where vend_cod = 7")), "2");
    // The clashing row was added last. With it removed, the next F2 stores item 3 and closes.
    w->CSalariovend->last();
    w->CSalariovend->remove();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno(L("select cast(vcsa_salario as varchar(20)) from vendedor_comision_salario where vend_cod = 7 "
                    "and vcsa_item = 3")),
              "300.00");
}

TEST_F(VendorsTest, GroupsDropRowsWithoutCodeAndEscForgets) {
    auto w = abra<Tfgrupvend>(s);
    ASSERT_TRUE(w && w->construida());
    const int antes = w->CGrupvend->rowCount();
    fila(w->CGrupvend, {{"GRVE_NOM", L("Sin código")}});
    EXPECT_EQ(w->CGrupvend->rowCount(), antes);
    // This row has its code and is kept, so its absence from the table below is due to Esc and not
    // to the check for a missing code.
    fila(w->CGrupvend, {{"GRVR_COD", 41}, {"GRVE_NOM", L("Olvidado")}});
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno(L("select count(*) from grupo_vendedor where grvr_cod = 41")), "0");
}

// ---------------------------------------------------------------- collectors

TEST_F(VendorsTest, UnifiedCodesDisableF2WhileTheCommissionButtonStillSaves) {
    sustituya({L("Tfcomicobro")});
    // With this setting on, the save button is disabled and F2 neither stores nor closes, but F8
    // still applies the pending rows before it opens the commissions.
    ajuste("CARTERA", "COMISIONES", "UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES", "SI");
    auto w = abra<Tfcobrador>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_FALSE(w->BGrabar->isEnabled());
    fila(w->CCobrador, {{"COBR_COD", 70}, {"COBR_NOM", L("Nuevo cobrador")}});
    // An active collector is marked "S", where a new vendor gets "A".
    EXPECT_EQ(w->CCobrador->field(L("COBR_ESTADO")).asString(), "S");
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_EQ(uno(L("select count(*) from cobradores where cobr_cod = 70")), "0");
    tecla(w->DBGridEh1, Qt::Key_F8);
    ASSERT_TRUE(w);
    EXPECT_EQ(uno(L("select cobr_nom || '|' || cobr_estado from cobradores where cobr_cod = 70")), "Nuevo cobrador|S");
    // The part before the slash is empty: the collector is handed over and no vendor is.
    EXPECT_EQ(abiertas(), QStringList{"Tfcomicobro:/70"});
}

TEST_F(VendorsTest, CollectionCommissionsNumberFromTheHighestAndSurviveARefusal) {
    sql(L("insert into comision_cobro (cobr_cod, cmcb_item, cmcb_porc) values (7, 1, 1)"));
    // The gap between items 1 and 5 is deliberate data: the next number must follow the highest,
    // giving 6, and not fill in 2.
    sql(L("insert into comision_cobro (cobr_cod, cmcb_item, cmcb_porc) values (7, 5, 2)"));
    fdmter->cobrador_elegido = "7";
    auto w = abra<Tfcomicobro>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(fdmter->cobrador_elegido, "7");   // not cleared
    EXPECT_EQ(w->CComicobro->rowCount(), 2);
    fila(w->CComicobro, {{"CMCB_PORC", 3}});
    EXPECT_EQ(w->CComicobro->field(L("CMCB_ITEM")).asInt(), 6);
    fila(w->CComicobro, {{"CMCB_PORC", 4}});
    // The pending item 6 counts as well, though it is not yet stored.
    EXPECT_EQ(w->CComicobro->field(L("CMCB_ITEM")).asInt(), 7);
    // A refused apply keeps the window and every pending row.
    fila(w->CComicobro, {{"CMCB_PORC", 5}});
    w->CComicobro->edit();
    // Changes the third new row to 5, which collector 7 already has, so the apply is refused.
    w->CComicobro->field(L("CMCB_ITEM")) = 5;
    w->CComicobro->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.texts().size(), 1) << guion.texts().join('|').toStdString();
    // Items 6 and 7 were valid but stay pending with the clashing row. Removing that one lets them
    // through on the second F2.
    EXPECT_EQ(w->CComicobro->changeCount(), 3);
    w->CComicobro->last();
    w->CComicobro->remove();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno(L("select list(cmcb_item, ',') from (select cmcb_item from comision_cobro where cobr_cod = 7 "
                    "order by cmcb_item)")),
              "1,5,6,7");
}

// ---------------------------------------------------------------- sales goals

struct GoalsTest : VendorsTest {
    // Raised before each document, so the first is 9701, and shared by invoices and returns. After
    // a call to documento it holds the id of the document just made, which a test may use to
    // change it.
    int id = 9700;
    // A live invoice (or return) of `vendedor` dated `fecha` whose one line has `base` as its
    // total without taxes.
    void documento(int tipo, int vendedor, const QDate& fecha, int base, bool anulado = false) {
        // Type 31 writes an invoice and any other type a return. The annulled flag applies to
        // invoices alone. The line has one unit and no tax, so price and total both equal the
        // base.
        ++id;
        if (tipo == 31) {
            sql(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, vend_cod, "
                  "fact_anulado) values (?, '0001', ?, ?, '972001', '01', ?, ?)"),
                {id, QString::number(id), fecha, vendedor, anulado ? "S" : "N"});
            sql(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, "
                  "fade_prunit, fade_ivamonto, fade_total) values (?, 1, '1001', '01', 1, 'UNIDAD', ?, 0, ?)"),
                {id, base, base});
        } else {
            sql(L("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod, "
                  "vend_cod) values (?, '0001', ?, ?, '972001', '01', ?)"),
                {id, QString::number(id), fecha, vendedor});
            sql(L("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, bode_cod, dvde_cant, "
                  "dvde_unidad, dvde_prunit, dvde_ivamonto, dvde_total) values (?, 1, '1001', '01', 1, 'UNIDAD', ?, 0, ?)"),
                {id, base, base});
        }
    }
    // Vendors must exist before their documents, hence the inherited SetUp first. For vendor 7
    // this leaves February 3000, March 2000 and April 1000 - 100 = 900, plus 500 in May 2023.
    // These are the figures behind the expected goals for May 2024.
    void SetUp() override {
        VendorsTest::SetUp();
        sql(L("insert into terceros (terc_nit, terc_nom, terc_clie) values ('972001', 'Cliente metas', 'S')"));
        documento(31, 7, QDate(2024, 2, 10), 3000);
        documento(31, 7, QDate(2024, 3, 10), 2000);
        documento(31, 7, QDate(2024, 4, 10), 1000);
        documento(33, 7, QDate(2024, 4, 20), 100);          // a return counts against April
        documento(31, 7, QDate(2024, 4, 21), 5000, true);   // annulled: nothing
        documento(31, 8, QDate(2024, 4, 22), 7000);         // another vendor's
        documento(31, 7, QDate(2023, 5, 15), 500);
        // Range 4 is inserted before range 2, so taking the first row stored would give 3 and not
        // the expected 1.5.
        sql(L("insert into comisiones (vend_cod, comi_id, comi_porc) values (7, 4, 3)"));
        sql(L("insert into comisiones (vend_cod, comi_id, comi_porc) values (7, 2, 1.5)"));
        fdmter->vendedor_elegido = "7";
    }
    // The window moved to May 2024.
    QPointer<Tfmetasventas> en_mayo() {
        // A window that failed to open or build is returned as it is, for the caller's ASSERT to
        // report, and is not moved.
        auto w = abra<Tfmetasventas>(s);
        if (!w || !w->construida()) return w;
        const QDate hoy = QDate::currentDate();
        // The window opens on the current month, so the step is the signed number of months to May
        // 2024. From August 2025 it is -12 - 3 = -15.
        w->mueva((2024 - hoy.year()) * 12 + (5 - hoy.month()));
        return w;
    }
};

TEST_F(GoalsTest, CalculatedGoalsFollowTheBaseAndTheGrowth) {
    struct Caso {
        int base;   // index of "Mes anterior", "Promedio trimestre anterior", "Año anterior"
        const char* meta;
    };
    // With 10 % growth: the month before gives 900 x 1.1 = 990. The quarter gives (3000 + 2000 +
    // 900) / 3 x 1.1 = 2163.33, where rounding the average to 1966.67 first would give 2163.34.
    // The same month a year earlier gives 500 x 1.1 = 550.
    for (const Caso& c : {Caso{0, "990.00"}, Caso{1, "2163.33"}, Caso{2, "550.00"}}) {
        SCOPED_TRACE(c.base);
        auto w = en_mayo();
        ASSERT_TRUE(w && w->construida());
        EXPECT_EQ(w->EAno->text(), "2024");
        EXPECT_EQ(w->EMes->text(), fdm->nombres_periodo[5]);
        const int antes = w->CMetas->rowCount();
        tecla(w->DBGridEh1, Qt::Key_F6);
        ASSERT_TRUE(w->PCalculo->isVisible());
        w->CBase->setCurrentIndex(c.base);
        w->ECrecimiento->setText("10");
        w->BCalcular->click();
        EXPECT_FALSE(w->PCalculo->isVisible());
        ASSERT_EQ(w->CMetas->rowCount(), antes + 1);
        // The calculated goal is dated on the first day of the month shown.
        EXPECT_EQ(w->CMetas->field(L("VEME_FECHA")).asDate(), QDate(2024, 5, 1));
        EXPECT_EQ(w->CMetas->field(L("VEME_META")).asDecimal().toString(2), c.meta);
        EXPECT_EQ(w->CMetas->field(L("VEME_COMIPOR")).asDecimal().toString(2), "1.50");   // lowest range
        EXPECT_EQ(w->CMetas->field(L("VEND_ID")).asInt(), 7);
        tecla(w->DBGridEh1, Qt::Key_F2);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(uno(L("select cast(veme_meta as varchar(20)) from vendedor_meta where vend_id = 7 "
                        "and veme_fecha = '2024-05-01'")),
                  c.meta);
        // The next case saves a goal for the same vendor and date, which would be refused as a
        // duplicate if this one stayed.
        sql(L("delete from vendedor_meta"));
    }
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

// A vendor of 90,000 million pesos a month: the suggestion of the month after, and of the
// quarter's average, to the cent (halves away from zero).
TEST_F(GoalsTest, SuggestionsForAVendorOfNinetyThousandMillionPesos) {
    sql(L("insert into vendedores (vend_cod, vend_nombre, sucu_id) values (9, 'Vendedor nueve', 0)"));
    documento(31, 9, QDate(2024, 4, 10), 1);
    // documento takes an int, which cannot hold this amount or its cents, so the line is made with
    // 1 and then rewritten through the id just used.
    sql(L("update facturas_detalle set fade_prunit = 90000000000.05, fade_total = 90000000000.05 where fact_id = ?"), {id});
    struct Caso {
        const char* base;
        const char* crecimiento;
        const char* meta;
    };
    // M: 90000000000.05 x 1.1 = 99000000000.055, rounded up to .06. T: the same sale over three
    // months is 30000000000.0166..., giving .02. A: vendor 9 sold nothing in May 2023, so the
    // suggestion is 0.00 and not null.
    for (const Caso& c : {Caso{"M", "10", "99000000000.06"}, Caso{"T", "0", "30000000000.02"},
                          Caso{"A", "10", "0.00"}}) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(uno(L("select fecha || '|' || ventas from sugiere_metas_ventas(9, '2024-05-01', '2024-05-31', ?, ?)"),
                      {L(c.base), Decimal::parse(L(c.crecimiento)).value()}),
                  L("2024-05-01|") + L(c.meta));
    }
}

TEST_F(GoalsTest, AGrowthThatIsNotANumberAddsNothingAndKeepsThePanel) {
    auto w = en_mayo();
    ASSERT_TRUE(w && w->construida());
    // Text, nothing at all, and a number followed by a stray letter: the whole entry must be
    // numeric.
    for (const char* crecimiento : {"abc", "", "1,5x"}) {
        SCOPED_TRACE(crecimiento);
        const int dichos = int(guion.texts().size());
        // From the second case on the panel is already showing, and F6 must leave it open.
        tecla(w->DBGridEh1, Qt::Key_F6);
        w->ECrecimiento->setText(L(crecimiento));
        w->BCalcular->click();
        EXPECT_EQ(guion.texts().mid(dichos), QStringList{"El crecimiento debe ser un número."});
        EXPECT_TRUE(w->PCalculo->isVisible());
        EXPECT_EQ(w->CMetas->changeCount(), 0);
    }
    // The panel's Esc closes it without calculating; without commission ranges the
    // percentage is 0.
    w->BSalirCalculo->click();
    EXPECT_FALSE(w->PCalculo->isVisible());
    // Deleted while the window is open, so the percentage of 0 below shows that the ranges are
    // read when calculating.
    sql(L("delete from comisiones where vend_cod = 7"));
    tecla(w->DBGridEh1, Qt::Key_F6);
    w->ECrecimiento->setText("0");
    w->BCalcular->click();
    ASSERT_EQ(w->CMetas->changeCount(), 1);
    // April's 1000 less the return of 100, with no growth. The base was not chosen here, so the
    // month before is what the panel starts with.
    EXPECT_EQ(w->CMetas->field(L("VEME_META")).asDecimal().toString(2), "900.00");
    EXPECT_EQ(w->CMetas->field(L("VEME_COMIPOR")).asDecimal().toString(2), "0.00");
    // Esc discards everything, also while the panel shows.
    tecla(w->DBGridEh1, Qt::Key_F6);
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno(L("select count(*) from vendedor_meta")), "0");
}

TEST_F(GoalsTest, TheListHoldsTheGoalsOfTheOpeningMonthAndDropsUndatedRows) {
    const QDate hoy = QDate::currentDate();
    const QDate este(hoy.year(), hoy.month(), 1);
    // The setting keeps red in the lowest byte, while the style sheet writes red first, so 255
    // becomes #ff0000.
    fdm->color_ventana = "255";   // 0x0000FF: red
    // Of these three goals the list must show the first alone: the second is of the month before
    // and the third is vendor 8's.
    sql(L("insert into vendedor_meta (vend_id, veme_fecha, veme_meta) values (7, ?, 100)"), {este});
    sql(L("insert into vendedor_meta (vend_id, veme_fecha, veme_meta) values (7, ?, 200)"), {este.addMonths(-1)});
    sql(L("insert into vendedor_meta (vend_id, veme_fecha, veme_meta) values (8, ?, 300)"), {este});
    auto w = abra<Tfmetasventas>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Metas Vendedores");
    EXPECT_EQ(w->ENombre->text(), "Vendedor siete");
    EXPECT_TRUE(w->styleSheet().contains("#ff0000")) << w->styleSheet().toStdString();
    EXPECT_EQ(fdmter->vendedor_elegido, "7");   // not cleared
    ASSERT_EQ(w->CMetas->rowCount(), 1);
    EXPECT_EQ(w->CMetas->field(L("VEME_META")).asDecimal().toString(2), "100.00");
    // The arrows move the month across years and read nothing again.
    w->mueva(-hoy.month());
    EXPECT_EQ(w->EAno->text(), QString::number(hoy.year() - 1));
    EXPECT_EQ(w->EMes->text(), fdm->nombres_periodo[12]);
    w->BSiguiente->click();
    EXPECT_EQ(w->EAno->text(), QString::number(hoy.year()));
    EXPECT_EQ(w->EMes->text(), fdm->nombres_periodo[1]);
    EXPECT_EQ(w->CMetas->rowCount(), 1);
    // A new row is the vendor's with goal 0; without a date it vanishes.
    w->CMetas->append();
    EXPECT_EQ(w->CMetas->field(L("VEND_ID")).asInt(), 7);
    EXPECT_EQ(w->CMetas->field(L("VEME_META")).asDecimal().toString(2), "0.00");
    // The row has a vendor and a goal but no date, so posting it drops it.
    w->CMetas->tryPost();
    EXPECT_EQ(w->CMetas->rowCount(), 1);
    // A duplicate goal date is told once and everything stays pending.
    fila(w->CMetas, {{"VEME_FECHA", este}, {"VEME_META", 5}});
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.texts().size(), 1) << guion.texts().join('|').toStdString();
    EXPECT_EQ(w->CMetas->changeCount(), 1);
}

TEST_F(GoalsTest, TheReportButtonOpensTheFulfilmentReport) {
    sustituya({L("Tfrngmetaventas")});
    auto w = abra<Tfmetasventas>(s);
    ASSERT_TRUE(w && w->construida());
    // F12 in the grid does nothing; the report opens by clicking its button, which hands over the
    // vendor.
    tecla(w->DBGridEh1, Qt::Key_F12);
    EXPECT_TRUE(abiertas().isEmpty());
    w->BReporte->click();
    EXPECT_EQ(abiertas(), QStringList{"Tfrngmetaventas:7/"});
}

} // namespace
