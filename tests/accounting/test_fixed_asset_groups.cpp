// The fixed-asset groups window offscreen on the test company: subgroups under their group,
// the method by name, F12 between the grids, and refused writes.

#include "fixed_assets_fixture.h"

#include "accounting/gruposact.h"
#include "support/opening.h"

using namespace shelltest;
using namespace aftest;

namespace {

using FixedAssetGroupTest = ActivosTest;

// These tests work on a window with two linked grids, groups above their subgroups, whose edits
// stay in memory until F2 saves both together. A successful save closes the window; a refused one
// leaves it open with the edits still pending, and Esc leaves without storing them. The database
// is read back after each path to show what was kept.
TEST_F(FixedAssetGroupTest, ANewSubgroupLandsUnderTheSelectedGroup) {
    QPointer<Tfgruposact> w = abra<Tfgruposact>(s);
    EXPECT_EQ(w->windowTitle(), "Grupos de activos");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(415, 415)));
    ASSERT_TRUE(w->CGrupos->locate("ACGR_ID", 2));
    EXPECT_EQ(w->DBGridEh1->cellText(w->CGrupos->recNo(), 5), "Unidades/Horas producción");
    EXPECT_EQ(w->CSubgrupos->rowCount(), 1);
    w->DBGridEh2->setFocus();
    // Only the subgroup's number and name are filled in below; its group, 2, comes from the row
    // selected in the other grid.
    w->DBNavigator2->click(kit::NavInsert);
    w->CSubgrupos->field("ACSG_ID") = 7;
    w->CSubgrupos->field("ACSG_NOMBRE") = "Selladoras";
    // A new group with a method chosen by name.
    w->DBGridEh1->setFocus();
    // Inserting a group moves the selection away from group 2, and the pending subgroup must still
    // be saved under 2, not 3.
    w->DBNavigator1->click(kit::NavInsert);
    w->CGrupos->field("ACGR_ID") = 3;
    w->CGrupos->field("ACGR_NOM") = "Vehículos";
    w->CGrupos->field("ACGR_TIPODEP") = 5;
    EXPECT_EQ(w->DBGridEh1->cellText(w->CGrupos->recNo(), 5), "Decreciente Porcentaje fijo");
    // Neither new row has been posted by the test, so F2 has to post them before it saves.
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lea("select acgr_id, acsg_id, acsg_nombre from activos_subgrupo where acsg_id = 7"),
              QStringList{"2|7|Selladoras"});
    EXPECT_EQ(lea("select acgr_nom, acgr_tipodep from activos_grupos where acgr_id = 3"), QStringList{"Vehículos|5"});
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(FixedAssetGroupTest, F12MovesBetweenTheGridsAndSeleccionaRecordsNothing) {
    QPointer<Tfgruposact> w = abra<Tfgruposact>(s);
    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_F12);
    EXPECT_TRUE(w->DBGridEh2->hasFocus());
    pulse(w, Qt::Key_F12);
    EXPECT_TRUE(w->DBGridEh1->hasFocus());
    QTest::mouseClick(w->BSelecciona, Qt::LeftButton);
    // The button must leave the window open when it was opened on its own.
    EXPECT_FALSE(w.isNull());
    // Esc leaves without saving.
    w->CGrupos->edit();
    w->CGrupos->field("ACGR_NOM") = "Cambiado";
    pulse(w, Qt::Key_Escape);   // the grid cancels the row it edits first
    // The first Esc may be spent on cancelling the row, so the second is sent only if the window
    // still exists.
    if (w) pulse(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(valor("select count(*) from activos_grupos where acgr_nom = 'Cambiado'"), "0");
}

TEST_F(FixedAssetGroupTest, AGroupThatAssetsNameIsRefusedAndTheEditsStay) {
    activo("A1", "Escritorio");   // group 1, subgroup 1
    QPointer<Tfgruposact> w = abra<Tfgruposact>(s);
    ASSERT_TRUE(w->CGrupos->locate("ACGR_ID", 2));
    w->CGrupos->edit();
    w->CGrupos->field("ACGR_NOM") = "Maquinaria pesada";
    // A valid rename is saved together with the forbidden deletion, so the check that 2 is still
    // "Maquinaria" shows that a refusal undoes the whole save.
    w->CGrupos->post();
    ASSERT_TRUE(w->CGrupos->locate("ACGR_ID", 1));
    w->CGrupos->remove();
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(w->CGrupos->hasChanges());
    // In memory the group stays deleted, although the database still has it and its two subgroups.
    EXPECT_FALSE(w->CGrupos->locate("ACGR_ID", 1));
    EXPECT_EQ(lea("select acgr_id, acgr_nom from activos_grupos order by acgr_id"),
              (QStringList{"1|Muebles", "2|Maquinaria"}));
    EXPECT_EQ(valor("select count(*) from activos_subgrupo where acgr_id = 1"), "2");

    // Without the asset, the group goes with its subgroups.
    db.exec("delete from activos_fijos");
    // The same pending changes are sent again without being re-entered, and now both the rename
    // and the deletion go through.
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lea("select acgr_id, acgr_nom from activos_grupos order by acgr_id"), QStringList{"2|Maquinaria pesada"});
    EXPECT_EQ(valor("select count(*) from activos_subgrupo where acgr_id = 1"), "0");
}

} // namespace
