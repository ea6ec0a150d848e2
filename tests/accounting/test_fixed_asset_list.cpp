// The fixed-asset list offscreen on the test company: searches, the pick, the keys and
// buttons that open the other asset windows, and deletes.

#include "fixed_assets_fixture.h"

#include "accounting/activos.h"
#include "accounting/movactivo.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace shelltest;
using namespace aftest;

namespace {

// Drives the asset list window with clicks and key presses over four seeded assets, then checks
// the rows shown, the code left in fdmcnt->activo_elegido and what the database holds. SetUp
// stores the assets before a test opens the window, so its first reading already finds them.
// Searches go through busque and are read back with lista. Windows opened from the list are either
// Suplente substitutes, which count openings, or the real ones, reached with activa. After another
// window has changed the data, vuelva_a makes the list active again.
struct FixedAssetListTest : ActivosTest {
    void SetUp() override {
        ActivosTest::SetUp();
        activo("A1", "Escritorio gerencia");
        activo("B1", "Bodega refrigerada");
        activo("B2", "Equipo Jo'bs");
        activo("C1", "Camión de reparto");
    }
    // Collects one column in the order of the rows, so comparing the result checks the sorting as
    // well as the matches.
    QStringList lista(Tfactivos* w, const char* campo) {
        QStringList l;
        for (int i = 0; i < w->resultado->rowCount(); ++i)
            l << w->resultado->value(i, w->resultado->field(campo).index()).toString();
        return l;
    }
    // The option, the tick and the text are set before the click, because the click runs the
    // search with whatever the window holds then. The text passes through fromUtf8 so accented
    // literals arrive whole.
    void busque(Tfactivos* w, bool descripcion, bool cualquiera, const char* texto) {
        (descripcion ? w->RBDescripcion : w->RBCodigo)->setChecked(true);
        w->CBCualquier->setChecked(cualquiera);
        w->EBuscar->setText(QString::fromUtf8(texto));
        QTest::mouseClick(w->BBuscar, Qt::LeftButton);
    }
};

TEST_F(FixedAssetListTest, SearchesFromTheTypedValueOnOrContainingItWithTheTextBound) {
    QPointer<Tfactivos> w = abra<Tfactivos>(s);
    EXPECT_EQ(w->windowTitle(), "Activos fijos");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(766, 304)));
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Activos");
    EXPECT_FALSE(w->CBCualquier->isChecked());
    EXPECT_TRUE(w->RBCodigo->isChecked());
    EXPECT_EQ(lista(w, "ACFJ_COD"), (QStringList{"A1", "B1", "B2", "C1"}));
    // Without the tick the text is a lower bound, not a prefix: "B" by code leaves out A1 but
    // still gives C1, and "C" by description drops only "Bodega refrigerada". With the tick "B"
    // must occur in the code, so C1 goes. The two texts with quotes are searched literally: one
    // finds "Equipo Jo'bs", the other nothing. An empty text gives the four assets either way.
    struct Caso {
        bool descripcion;
        bool cualquiera;
        const char* texto;
        const char* columna;
        QStringList esperado;
    } casos[] = {
        {false, false, "B", "ACFJ_COD", {"B1", "B2", "C1"}},
        {false, true, "B", "ACFJ_COD", {"B1", "B2"}},
        {true, false, "C", "ACFJ_DESC", {"Camión de reparto", "Equipo Jo'bs", "Escritorio gerencia"}},
        {true, true, "o'b", "ACFJ_DESC", {"Equipo Jo'bs"}},
        {true, true, "x' or '1'='1", "ACFJ_DESC", {}},
        {true, false, "", "ACFJ_DESC",
         {"Bodega refrigerada", "Camión de reparto", "Equipo Jo'bs", "Escritorio gerencia"}},
        {false, true, "", "ACFJ_COD", {"A1", "B1", "B2", "C1"}},
    };
    for (const Caso& c : casos) {
        busque(w, c.descripcion, c.cualquiera, c.texto);
        EXPECT_EQ(lista(w, c.columna), c.esperado) << c.texto << " " << c.descripcion << c.cualquiera;
    }
    // Enter in the search box searches too.
    w->RBCodigo->setChecked(true);
    w->CBCualquier->setChecked(false);
    // The focus decides what Enter means: here it searches and the window stays open, while from
    // the grid it picks and closes.
    w->EBuscar->setFocus();
    w->EBuscar->setText("C");
    pulse(w, Qt::Key_Return);
    EXPECT_EQ(lista(w, "ACFJ_COD"), QStringList{"C1"});
    EXPECT_FALSE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(FixedAssetListTest, EnterPicksTheCodeAndClosesAndTheClickOnlyButtonsIgnoreTheirKeys) {
    Suplente baja("Tfbajaactivo"), depreciar("Tfbuscdep"), reporte("Tfcataactivos");
    // The function reads the chosen code without clearing it, so entregas shows which asset each
    // opening received.
    Suplente deterioro("Tfvalactivo", [] { return fdmcnt->activo_elegido; });
    QPointer<Tfactivos> w = abra<Tfactivos>(s);
    ASSERT_TRUE(w->resultado->locate("ACFJ_COD", "B2"));
    w->DBGridEh1->setFocus();
    // These keys must open nothing even with a row selected; the list stays the one child of the
    // workspace.
    for (Qt::Key k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) pulse(w, k);
    EXPECT_EQ(s.principal->workspace()->children().size(), 1);
    EXPECT_EQ(baja.abiertas + depreciar.abiertas + reporte.abiertas + deterioro.abiertas, 0);
    pulse(w, QKeyCombination(Qt::ShiftModifier, Qt::Key_F12));
    EXPECT_TRUE(w->EBuscar->hasFocus());

    // The buttons: the impairment test and the movements take the asset; the write-off,
    // the depreciation list and the catalogue none.
    QTest::mouseClick(w->BDeterioro, Qt::LeftButton);
    EXPECT_EQ(deterioro.entregas, QStringList{"B2"});
    // Emptied so that the check after the three clicks can tell whether one of those buttons put a
    // code there.
    fdmcnt->activo_elegido.clear();
    for (QPushButton* b : {w->BBaja, w->BDepreciar, w->BReporte}) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(baja.abiertas + depreciar.abiertas + reporte.abiertas, 3);
    EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());
    QTest::mouseClick(w->BMovimiento, Qt::LeftButton);
    QPointer<Tfmovactivo> mov = activa<Tfmovactivo>();
    ASSERT_FALSE(mov.isNull());
    EXPECT_EQ(mov->activo, "B2");
    mov->closeWindow();
    for (kit::Window* x : s.principal->workspace()->children())
        if (x != w) x->closeWindow();
    // Deferred deletions wait for the event loop, so they are delivered here to have the closed
    // windows gone before the pick.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Cleared again, so the "C1" expected at the end can come only from Enter on the grid.
    fdmcnt->activo_elegido.clear();
    ASSERT_TRUE(w->resultado->locate("ACFJ_COD", "C1"));
    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_Return);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fdmcnt->activo_elegido, "C1");
}

// B1 has a cost-centre row but no voucher, so it can go and its centre row with it. A1 has a
// voucher line on 152405, which the database counts as a movement.
TEST_F(FixedAssetListTest, DeleteAsksWithTheCodeAndTheDatabaseKeepsAnAssetWithMovements) {
    db.exec("insert into activos_centros (acfj_cod, acce_item, acce_porc) values ('B1', 1, 100)");
    comprobante(1, "20240115", "A1", "152405", "1000.00");
    QPointer<Tfactivos> w = abra<Tfactivos>(s);
    ASSERT_TRUE(w->resultado->locate("ACFJ_COD", "B1"));
    // The answer is set before the key, since the question comes up while the key press is being
    // handled.
    guion.no();
    pulse(w, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Desea borrar definitivamente el activo B1 ?");
    EXPECT_EQ(valor("select count(*) from activos_fijos where acfj_cod = 'B1'"), "1");
    guion.yes();
    pulse(w, Qt::Key_F3);
    // The same window no longer finds B1, so the list has been read again after the delete.
    EXPECT_FALSE(w->resultado->locate("ACFJ_COD", "B1"));
    EXPECT_EQ(valor("select count(*) from activos_centros"), "0");

    ASSERT_TRUE(w->resultado->locate("ACFJ_COD", "A1"));
    guion.yes();
    pulse(w, Qt::Key_F3);
    ASSERT_FALSE(w.isNull());
    // The question was answered yes, so the last dialog is the database's refusal, and the list
    // stays open with A1 still in it.
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(guion.last().contains("El activo A1 tiene movimientos y no puede borrarse.")) << guion.last().toStdString();
    EXPECT_TRUE(w->resultado->locate("ACFJ_COD", "A1"));
    EXPECT_EQ(valor("select count(*) from activos_fijos where acfj_cod = 'A1'"), "1");
}

TEST_F(FixedAssetListTest, ANewOrModifiedAssetShowsOnReturn) {
    QPointer<Tfactivos> w = abra<Tfactivos>(s);
    pulse(w, Qt::Key_F5);
    QPointer<Tfnvoactivo> nuevo = activa<Tfnvoactivo>();
    ASSERT_FALSE(nuevo.isNull());
    // The values go straight into the record's fields; F2 saves them as it would typed ones.
    nuevo->CActivo->field("ACFJ_COD") = "N1";
    nuevo->CActivo->field("ACFJ_DESC") = "Nuevo activo";
    pulse(nuevo, Qt::Key_F2);
    EXPECT_TRUE(nuevo.isNull());
    vuelva_a(w);
    EXPECT_TRUE(w->resultado->locate("ACFJ_COD", "N1"));

    ASSERT_TRUE(w->resultado->locate("ACFJ_COD", "A1"));
    pulse(w, Qt::Key_F4);
    QPointer<Tfedtactivo> edita = activa<Tfedtactivo>();
    ASSERT_FALSE(edita.isNull());
    EXPECT_EQ(edita->codigo, "A1");
    edita->CActivo->field("ACFJ_DESC") = "Escritorio recepción";
    pulse(edita, Qt::Key_F2);
    EXPECT_TRUE(edita.isNull());
    vuelva_a(w);
    // The row is located again because field() reads the current row, and the list was read anew
    // on return.
    ASSERT_TRUE(w->resultado->locate("ACFJ_COD", "A1"));
    EXPECT_EQ(w->resultado->field("ACFJ_DESC").asString(), "Escritorio recepción");
    EXPECT_TRUE(guion.shown().isEmpty());
}

} // namespace
