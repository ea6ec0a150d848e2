// The cost-centre register: the three levels saved together under their right, the
// subcentre picked as a child window or modally, the keys.

#include "support.h"

#include "accounting/centros.h"
#include "support/opening.h"

using namespace cnttest;

namespace {

// Fixture for the register's window tests. Its two helpers work on the window's own datasets, not
// on the database, so what they add reaches the tables only through a save with F2. Centres hang
// from the current project and subcentres from the current centre, which makes the order of calls
// part of each test.
struct CentrosTest : AccountingTest {
    // Only the row's own fields are passed. The keys of its parents come from whichever project
    // and centre are current at the call, so a parent has to be added or located before its
    // children.
    void fila(ds::ClientDataset* d, std::initializer_list<std::pair<const char*, fb::Value>> valores) {
        d->append();
        for (const auto& [campo, valor] : valores) d->field(campo) = valor;
        d->tryPost();   // a row without its code drops itself
    }
    // P1 / C2 current, and its subcentre S2.
    static void vaya(Tfcentros* w, const char* proyecto, const char* centro, const char* subcentro) {
        // From the top down: each lower locate searches only among the rows of the parent just
        // made current. A failed assertion here leaves this helper, not the test that called it.
        ASSERT_TRUE(w->CProyectos->locate("PROY_COD", L(proyecto)));
        ASSERT_TRUE(w->CCentros->locate("CENT_COD", L(centro)));
        ASSERT_TRUE(w->CSubcentros->locate("SUBC_COD", L(subcentro)));
    }
};

TEST_F(CentrosTest, ASubcentreIsPickedWithItsProjectAndCentre) {
    auto w = abra<Tfcentros>(s);
    EXPECT_EQ(w->windowTitle(), "Registro de centros de costo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(302, 500)));
    EXPECT_EQ(w->DBGridEh3->column(2).title(), "Dist");
    EXPECT_EQ(w->DBGridEh3->column(4).title(), "Usar");
    // A leftover from an earlier choice, planted so that the activation has something to clear.
    cnt.proyecto_elegido = "viejo";
    w->runActivation();
    EXPECT_TRUE(cnt.proyecto_elegido.isEmpty());

    // F12 moves between the projects and the centres.
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_F12);
    EXPECT_TRUE(w->DBGridEh2->hasFocus());
    tecla(w->DBGridEh2, Qt::Key_F12);
    EXPECT_TRUE(w->DBGridEh1->hasFocus());

    // A double click on the projects picks nothing; on a subcentre it picks.
    vaya(w, "P1", "C2", "S3");
    // The same gesture on two grids: the first must leave the window alive, or the next line would
    // use a deleted one.
    doble_clic(w->DBGridEh1, w->CProyectos->recNo(), 1);
    ASSERT_FALSE(w.isNull());
    doble_clic(w->DBGridEh3, w->CSubcentros->recNo(), 1);
    EXPECT_TRUE(w.isNull());
    // Joining the three codes checks the whole hand-off at once: P1, C2 and S3.
    EXPECT_EQ(cnt.proyecto_elegido + cnt.centro_elegido + cnt.subcentro_elegido, "P1C2S3");

    // Modally, F7 answers kit::Chosen.
    guion.modal([](kit::Window* v) {
        // Registered before showModal, which does not return until the window is closed; this body
        // runs while it is open.
        auto* c = qobject_cast<Tfcentros*>(v);
        ASSERT_TRUE(c);
        vaya(c, "P1", "C2", "S2");
        tecla(c->DBGridEh3, Qt::Key_F7);
    });
    // Set before the window is created, and expected to be down again once the choice is made.
    s.dm->seleccion_modal = true;
    EXPECT_EQ((new Tfcentros)->showModal(), kit::Chosen);
    EXPECT_FALSE(s.dm->seleccion_modal);
    EXPECT_EQ(cnt.proyecto_elegido + cnt.centro_elegido + cnt.subcentro_elegido, "P1C2S2");

    // A centre without subcentres gives nothing to pick.
    auto v = abra<Tfcentros>(s);
    ASSERT_TRUE(v->CProyectos->locate("PROY_COD", "P1"));
    // The new centre becomes the current row, so F7 finds an empty subcentre level below it. C7 is
    // not saved.
    fila(v->CCentros, {{"CENT_COD", "C7"}, {"CENT_NOM", "Sin subcentros"}});
    tecla(v->DBGridEh2, Qt::Key_F7);
    EXPECT_FALSE(v.isNull());
}

TEST_F(CentrosTest, WithoutRightTwentyNothingIsStored) {
    // The list leaves out right 20, the one the save asks for.
    solo_opciones({0, 1});
    auto w = abra<Tfcentros>(s);
    ASSERT_TRUE(w->CProyectos->locate("PROY_COD", "P1"));
    w->CProyectos->edit();
    w->CProyectos->field("PROY_NOM") = "Cambiado";
    // This post ends the edit in the window's dataset only; the table still holds the old name, as
    // the last check proves.
    w->CProyectos->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. NO se grabarán los cambios."});
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(texto("select proy_nom from proyectos where proy_cod = 'P1'"), "Operación general");
}

TEST_F(CentrosTest, ThreeLevelsSaveTogetherAndARefusedSaveKeepsThem) {
    auto w = abra<Tfcentros>(s);
    // Built downwards, each row falling under the one just added: P3, then C1, then its
    // subcentres.
    fila(w->CProyectos, {{"PROY_COD", "P3"}, {"PROY_NOM", "Sede sur"}});
    fila(w->CCentros, {{"CENT_COD", "C1"}, {"CENT_NOM", "Bodega"}});
    fila(w->CSubcentros, {{"SUBC_COD", "S1"}, {"SUBC_NOM", "Recibo"}});
    fila(w->CSubcentros, {{"SUBC_NOM", "Sin código"}});   // dropped
    fila(w->CSubcentros, {{"SUBC_COD", "S2"}, {"SUBC_NOM", "Despacho"}, {"SUCU_ID", 2}, {"SUBC_DIST", "S"}});
    fila(w->CSubcentros, {{"SUBC_COD", "S1"}, {"SUBC_NOM", "Repetido"}});
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.last().startsWith("Ya existe el registro en la tabla")) << guion.last().toStdString();
    // The project itself was valid, yet it is not stored either: one bad subcentre undoes the
    // three levels. The three rows left in the window are S1, S2 and the repeated S1.
    EXPECT_EQ(texto("select count(*) from proyectos where proy_cod = 'P3'"), "0");
    EXPECT_EQ(w->CSubcentros->rowCount(), 3);

    // The duplicate goes: everything else is stored in one save, and the window closes.
    ASSERT_TRUE(w->CSubcentros->locate("SUBC_NOM", "Repetido"));
    w->CSubcentros->remove();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // After the name come the distribution mark, the branch and the active mark. S1 was typed
    // without them and gets N, 0 and S; S2 keeps its S and 2, and is active as well.
    EXPECT_EQ(filas("select c.cent_nom || '/' || s.subc_cod || ':' || s.subc_nom || ':' || s.subc_dist || s.sucu_id || "
                    "s.subc_activo from subcentros s join centros c on c.proy_cod = s.proy_cod and c.cent_cod = s.cent_cod "
                    "where s.proy_cod = 'P3' order by s.subc_cod"),
              (QStringList{"Bodega/S1:Recibo:N0S", "Bodega/S2:Despacho:S2S"}));
}

} // namespace
