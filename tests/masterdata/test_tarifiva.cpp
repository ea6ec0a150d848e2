// The VAT rates window offscreen on the test company, the charts standing in as pickers.

#include "support.h"

#include "masterdata/tarifiva.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/statusbar.h"

using namespace shelltest;
using namespace mdtest;

namespace {

// Tests compare two views of a rate: CTarifiva in the window, where edits wait until F2 applies
// them, and guardada, which reads tarifa_iva through the database and so shows what was really
// stored.
struct TarifivaTest : WindowTest {
    fb::Database& db = s.dm->Velmora;

    // A locate that fails is reported with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The QPointer turns null once the window is destroyed, which is how the
    // tests see that it closed.
    QPointer<Tftarifiva> ventana(int tarifa) {
        auto w = abra<Tftarifiva>(s);
        EXPECT_TRUE(w->CTarifiva->locate("TAIV_COD", tarifa));
        return w;
    }
    // The column is pasted into the SQL because a parameter cannot stand for a name; an expression
    // such as two columns joined with || works as well. The rate code is bound.
    QString guardada(const char* columna, int tarifa) {
        return db.scalar(QString("select %1 from tarifa_iva where taiv_cod = ?").arg(columna), {tarifa}).toString();
    }
};

TEST_F(TarifivaTest, WindowsOfTheClassificationAreRegisteredByClassName) {
    for (const char* clase : {"TFGrupinve", "TFMarcas", "Tftarifiva"})
        EXPECT_TRUE(ventanas::registrada(clase)) << clase;
    auto w = ventana(1);
    EXPECT_EQ(w->windowTitle(), "Tarifas de IVA");
    EXPECT_EQ(w->DBGridEh1->columnCount(), 21);
    EXPECT_EQ(w->DBGridEh1->column(5).title(), "Cta.IVA compra");
    EXPECT_EQ(w->DBGridEh1->column(20).fieldName(), "TAIV_CTACOSNIIF");
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "TarifasIVA");
}

TEST_F(TarifivaTest, DoubleClicksPickIntoTheCellsOwnColumn) {
    Catalogos catalogos;
    auto w = ventana(1);
    const int fila = w->CTarifiva->recNo();
    for (int columna : {0, 1, 2}) doble_clic(w->DBGridEh1, fila, columna);   // code, "Porc.%", "Nombre"
    EXPECT_TRUE(guion.shown().isEmpty());

    struct Caso {
        int columna;
        const char* catalogo;
        const char* inicial;
        const char* campo;
    };
    for (const Caso& c : {Caso{5, "Tfcuentas", "24080501", "TAIV_CTAIVACMP"}, Caso{11, "Tfcuentas", "", "TAIV_CTACOSTO"},
                          Caso{12, "Tfcuentasniif", "", "TAIV_CTAVTANIIF"}, Caso{20, "Tfcuentasniif", "", "TAIV_CTACOSNIIF"}}) {
        // The answer is queued before the double click because the chart opens during it. Column 5
        // already holds 24080501, so the chart must start there; the other three cells are empty
        // and start it with no text.
        guion.modal(elija("1105"));
        doble_clic(w->DBGridEh1, fila, c.columna);
        EXPECT_EQ(guion.last(), c.catalogo) << c.columna;
        EXPECT_EQ(CatalogoPrueba::inicial(), c.inicial) << c.columna;
        EXPECT_EQ(w->CTarifiva->field(c.campo).asString(), "1105") << c.columna;
    }
    vuelva(s);
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // Four picks of 1105 joined give sixteen characters, so one missing or misplaced pick changes
    // the text. The next check covers a neighbouring account that was not picked and must keep its
    // value.
    EXPECT_EQ(guardada("taiv_ctaivacmp || taiv_ctacosto || taiv_ctavtaniif || taiv_ctacosniif", 1), "1105110511051105");
    EXPECT_EQ(guardada("taiv_ctaivavnt", 1), "24080101");
}

TEST_F(TarifivaTest, WithoutTheChartsTheCellKeepsItsValue) {
    ventanas::retire("Tfcuentas");   // the chart is not available
    auto w = ventana(1);
    doble_clic(w->DBGridEh1, w->CTarifiva->recNo(), 5);
    // A chart that cannot be opened is announced in the main window's status bar and not in a
    // dialog, so the script records nothing and the cell is left as it was.
    EXPECT_EQ(s.principal->StatusBar1->text(), "Advertencia: La ventana Tfcuentas no está disponible.");
    EXPECT_EQ(w->CTarifiva->field("TAIV_CTAIVACMP").asString(), "24080501");
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(TarifivaTest, OnlyCtaVentasIsCheckedWhenTyped) {
    Catalogos catalogos;
    auto w = ventana(2);
    w->CTarifiva->edit();
    // Assigning the field runs the check at once, without a post: the message appears and the
    // field is emptied. The same 11 put into TAIV_CTACOMP below stays.
    w->CTarifiva->field("TAIV_CTAVTA") = "11";
    EXPECT_EQ(guion.texts(), QStringList{"La cuenta indicada tiene auxiliares definidos."});
    EXPECT_TRUE(w->CTarifiva->field("TAIV_CTAVTA").isNull());
    w->CTarifiva->field("TAIV_CTACOMP") = "11";
    EXPECT_EQ(w->CTarifiva->field("TAIV_CTACOMP").asString(), "11");
    guion.modal(elija("41350502"));
    // The question mark asks for the chart and is dropped from the search text, so the chart
    // receives 4135. The picked account then replaces what was typed.
    w->CTarifiva->field("TAIV_CTAVTA") = "?4135";
    EXPECT_EQ(CatalogoPrueba::inicial(), "4135");
    EXPECT_EQ(w->CTarifiva->field("TAIV_CTAVTA").asString(), "41350502");
    EXPECT_EQ(guion.texts().size(), 2);
}

TEST_F(TarifivaTest, RefusedApplyStopsAtTheFirstRowAndKeepsTheWindow) {
    auto w = ventana(1);
    w->CTarifiva->remove();   // used by articles
    ASSERT_TRUE(w->CTarifiva->locate("TAIV_COD", 2));
    w->CTarifiva->remove();   // used by articles too
    w->DBNavigator1->click(kit::NavInsert);
    w->CTarifiva->field("TAIV_NOMBRE") = "Sin código";
    EXPECT_FALSE(w->CTarifiva->tryPost());
    w->CTarifiva->append();
    w->CTarifiva->field("TAIV_COD") = 3;
    w->CTarifiva->field("TAIV_NOMBRE") = "Especial";
    w->CTarifiva->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 1);   // the first refused row ends the apply
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    // Two deletions and the new rate 3 are still pending. The row without a code was refused by
    // tryPost and does not count as a change.
    EXPECT_EQ(w->CTarifiva->changeCount(), 3);
    EXPECT_EQ(db.scalar("select count(*) from tarifa_iva").toInt(), 3);   // nothing written
    // The new rate alone saves and closes the window.
    w->CTarifiva->cancelUpdates();
    // Code 3 can be used again because cancelUpdates dropped the earlier pending row along with
    // the two deletions.
    w->CTarifiva->append();
    w->CTarifiva->field("TAIV_COD") = 3;
    w->CTarifiva->field("TAIV_PORC") = "16";
    w->CTarifiva->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guardada("taiv_porc", 3), "16");
}

} // namespace
