// The accounting concepts window offscreen on the test company: Enter selects and discards,
// F2 saves or keeps everything after a refusal, rows without code are dropped.

#include "fixed_assets_fixture.h"

#include "accounting/conceptos.h"
#include "support/opening.h"

using namespace shelltest;
using namespace aftest;

namespace {

struct ConceptsTest : ActivosTest {
    void SetUp() override {
        ActivosTest::SetUp();
        // The list holds the test's two concepts only, not the demo's.
        db.exec("delete from concepto_contable");
        // The tests rely on exactly these rows: C1 is the grid's first row, and the counts start
        // from 2.
        db.exec("insert into concepto_contable (conc_cod, conc_nombre) values ('C1', 'Compras')");
        db.exec("insert into concepto_contable (conc_cod, conc_nombre) values ('C2', 'Gastos')");
    }
};

// Enter is pressed with a cell editor open, so the test can tell that the typed name is thrown
// away while the row's code is still handed over in concepto_elegido.
TEST_F(ConceptsTest, EnterWhileEditingClosesLosesTheEditAndRecordsTheCode) {
    // Must be set before the window opens, which reads the flag and resets it.
    s.dm->modo_consulta = true;
    QPointer<Tfconceptos> w = abra<Tfconceptos>(s);
    EXPECT_EQ(w->windowTitle(), "Conceptos");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(270, 201)));
    EXPECT_TRUE(w->consulta());
    EXPECT_FALSE(s.dm->modo_consulta);   // taken at creation
    ASSERT_TRUE(w->CConceptos->locate("CONC_COD", "C2"));
    w->DBGridEh1->setFocus();
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(w->CConceptos->recNo(), 1));
    w->DBGridEh1->edit(w->DBGridEh1->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    // Without an open editor the keys would go to the grid and the test would prove nothing about
    // a lost edit.
    ASSERT_TRUE(editor && editor != w->DBGridEh1);
    QTest::keySequence(editor, QKeySequence::SelectAll);
    QTest::keyClicks(editor, "Otro nombre");
    pulse(w, Qt::Key_Return);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fdmcnt->concepto_elegido, "C2");
    EXPECT_EQ(lea("select conc_nombre from concepto_contable where conc_cod = 'C2'"), QStringList{"Gastos"});
}

// Consultation mode stops the double click only: Enter still selects in that mode, as the test
// above shows.
TEST_F(ConceptsTest, ADoubleClickSelectsUnlessInConsultationMode) {
    for (bool consulta : {true, false}) {
        fdmcnt->concepto_elegido.clear();
        s.dm->modo_consulta = consulta;
        QPointer<Tfconceptos> w = abra<Tfconceptos>(s);
        doble_clic(w->DBGridEh1, 0, 0);
        EXPECT_EQ(w.isNull(), !consulta) << consulta;
        EXPECT_EQ(fdmcnt->concepto_elegido, consulta ? "" : "C1") << consulta;
        if (w) w->closeWindow();
        // Runs the pending deletion, so the window of one round is gone before the next opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The rows go from 2 to 4: the one without code is dropped, then the repeated C1 and C3 are added.
// The dataset accepts the repeated code, and the clash shows up on saving.
TEST_F(ConceptsTest, F2SavesDropsRowsWithoutCodeAndKeepsEverythingWhenRefused) {
    QPointer<Tfconceptos> w = abra<Tfconceptos>(s);
    w->CConceptos->append();
    w->CConceptos->field("CONC_NOMBRE") = "Sin código";
    EXPECT_FALSE(w->CConceptos->tryPost());   // dropped silently
    EXPECT_EQ(w->CConceptos->rowCount(), 2);
    w->CConceptos->append();
    w->CConceptos->field("CONC_COD") = "C1";   // taken
    w->CConceptos->field("CONC_NOMBRE") = "Repetido";
    w->CConceptos->post();
    w->CConceptos->append();
    w->CConceptos->field("CONC_COD") = "C3";
    w->CConceptos->field("CONC_NOMBRE") = "Nómina";
    // C3 is still being edited here, so F2 has to post it before saving.
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    // A single message in all: the dropped row gave none. The table still has 2 rows, so C3 was
    // not stored on its own.
    EXPECT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(w->CConceptos->rowCount(), 4);
    EXPECT_EQ(valor("select count(*) from concepto_contable"), "2");
    // Corrected, all is stored and the window closes.
    ASSERT_TRUE(w->CConceptos->locate("CONC_NOMBRE", "Repetido"));
    // Found by name, because two rows now carry the code C1.
    w->CConceptos->edit();
    w->CConceptos->field("CONC_COD") = "C4";
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lea("select conc_cod, conc_nombre from concepto_contable order by conc_cod"),
              (QStringList{"C1|Compras", "C2|Gastos", "C3|Nómina", "C4|Repetido"}));
}

TEST_F(ConceptsTest, AConceptInUseCannotBeDeleted) {
    comprobante(1, "20240115", "A0", "152405", "10.00");
    // Puts C1 on the voucher's local line, which is what makes the concept in use.
    db.exec("update comprobante_detalle set conc_cod = 'C1'");
    QPointer<Tfconceptos> w = abra<Tfconceptos>(s);
    ASSERT_TRUE(w->CConceptos->locate("CONC_COD", "C1"));
    // Removes the row from the dataset only; the refusal comes when F2 tries to save.
    w->CConceptos->remove();
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.last().contains("El concepto C1 está en uso.")) << guion.last().toStdString();
    EXPECT_EQ(valor("select count(*) from concepto_contable where conc_cod = 'C1'"), "1");
    // Esc leaves without saving.
    pulse(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    // Both concepts remain, so the pending removal was discarded on leaving.
    EXPECT_EQ(valor("select count(*) from concepto_contable"), "2");
}

} // namespace
