// The product composition window offscreen on the test company, the article search
// standing in as the picker.

#include "detail_fixture.h"

#include "masterdata/articulosprod.h"
#include "platform/grid/grid_navigator.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>

using namespace shelltest;
using namespace mdtest;

namespace {

// Runs the Tfarticulosprod window against a test database and then reads back what reached
// articulo, articulos_producto and producto_montaje. A test opens the window on a product code
// with detalle, changes the header boxes or the datasets CArticulosProd and CMontaje, and where it
// saves it presses F2. After F2 a null window pointer means the save was accepted and the window
// closed, while a live one means it was refused and still holds the changes. Messages pile up in
// guion, so the counts checked are totals since the test began. The production setting goes in
// before the window is opened.
struct ComposicionTest : DetalleTest {
    void produccion(bool si) {
        configure("INVENTARIO", "ENSAMBLES", "HABILITAR EL CONTROL DE ORDENES DE PRODUCCION", si ? "SI" : "NO");
    }
    QStringList componentes(const char* producto) {
        return lea("select arpr_item, arpr_codbar, arpr_comp, arpr_unidad, arpr_merma from articulos_producto "
                   "where arti_cod = ? order by arpr_item",
                   {producto});
    }
    // The product's header as one string; value(0) yields an empty string instead of failing when
    // no row comes back.
    QString cabecera(const char* producto) {
        return lea("select arti_ciclo, arti_merma, arti_sobrante, arti_porcsobr, arti_prodcant, arti_ensamble "
                   "from articulo where arti_cod = ?",
                   {producto})
            .value(0);
    }
};

TEST_F(ComposicionTest, NewProductNumbersFromOneTakesTheWasteAndStoresBarcodeAndCode) {
    produccion(true);
    // Raised beforehand so the test can see the window lower it while open and restore it on
    // closing.
    s.dm->desde_nuevo_articulo = true;
    auto w = detalle<Tfarticulosprod>("2001");
    EXPECT_EQ(w->windowTitle(), "Composición producto");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(497, 265)));
    EXPECT_FALSE(s.dm->desde_nuevo_articulo);
    EXPECT_TRUE(w->PProduccion->isVisible());
    EXPECT_TRUE(w->BMontaje->isVisible());
    EXPECT_EQ(w->EDescripcion->text(), "Martillo de uña mango fibra 16 oz");
    for (QLineEdit* e : {w->ECiclo, w->EMerma, w->ESobrante, w->EPorcsobr}) EXPECT_TRUE(e->text().isEmpty());
    EXPECT_FALSE(w->CBEnsamble->isChecked());
    ds::ClientDataset* d = w->CArticulosProd;
    ASSERT_EQ(d->state(), ds::State::Insert);
    EXPECT_EQ(d->field("ARPR_ITEM").asString(), "1");
    EXPECT_TRUE(d->field("ARPR_MERMA").isNull());   // the box was empty when the line started

    d->field("ARPR_CODBAR") = "7701234000028";   // the screws' box barcode
    // Assigning the barcode alone has to fill the component, the unit and the description:
    // 7701234000028 leads to article 1001 in unit CAJA100.
    EXPECT_EQ(d->field("ARPR_COMP").asString(), "1001");
    EXPECT_EQ(d->field("ARPR_UNIDAD").asString(), "CAJA100");
    EXPECT_EQ(d->field("Desc").asString(), "Tornillo hexagonal acero 1/4 x 2 pulg");
    // The units offered are those of the component just entered, not those of product 2001.
    EXPECT_EQ(w->DBGridEh1->column(3).pickList(), (QStringList{"UNIDAD", "CAJA100"}));
    d->field("ARPR_CANT") = 2;
    w->EMerma->setText("3");
    w->DBNavigator1->click(kit::NavInsert);
    EXPECT_EQ(d->field("ARPR_ITEM").asString(), "2");
    EXPECT_EQ(d->field("ARPR_MERMA").asString(), "3");
    // A main code is accepted in the barcode field as well. It is stored both there and as the
    // component, hence "2|1002|1002|UNIDAD|3" below.
    d->field("ARPR_CODBAR") = "1002";
    EXPECT_EQ(d->field("ARPR_UNIDAD").asString(), "UNIDAD");
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(fdmArt->articulo_modificado);
    EXPECT_TRUE(s.dm->desde_nuevo_articulo);
    EXPECT_EQ(componentes("2001"), (QStringList{"1|7701234000028|1001|CAJA100|", "2|1002|1002|UNIDAD|3"}));
    EXPECT_EQ(cabecera("2001"), "0|3||0|N|N");   // empty boxes saved as 0
}

// Product 5001 comes with two components and one assembly step. Production control is not switched
// on here, so its panel and button are hidden, yet the figures behind them must survive the save.
TEST_F(ComposicionTest, StoredProductContinuesItsNumberingAndHiddenFiguresAreStillSaved) {
    // Gives the hidden boxes values to lose: if the save skipped or blanked them, the header
    // checked at the end would no longer read 45, 9001 and 1.5.
    db.exec("update articulo set arti_ciclo = 45, arti_sobrante = '9001', arti_porcsobr = 1.5 where arti_cod = '5001'");
    auto w = detalle<Tfarticulosprod>("5001");
    EXPECT_FALSE(w->PProduccion->isVisible());
    EXPECT_FALSE(w->BMontaje->isVisible());
    EXPECT_EQ(w->ECiclo->text(), "45");
    EXPECT_EQ(w->ESobrante->text(), "9001");
    EXPECT_TRUE(w->CBEnsamble->isChecked());
    EXPECT_FALSE(w->CBProdcant->isChecked());
    ds::ClientDataset* d = w->CArticulosProd;
    // Record numbers count from 0, so 1 is the second of the two stored lines.
    EXPECT_EQ(d->recNo(), 1);   // the last line, in edit
    EXPECT_EQ(d->state(), ds::State::Edit);
    EXPECT_EQ(w->DBGridEh1->column(3).pickList(), (QStringList{"UNIDAD", "CAJA100"}));   // the nut's units
    // Reads the description of row 0 by position, showing that stored lines other than the current
    // one have theirs filled too.
    EXPECT_EQ(d->value(0, d->field("Desc").index()).toString(), "Tornillo hexagonal acero 1/4 x 2 pulg");
    w->DBNavigator1->click(kit::NavInsert);
    EXPECT_EQ(d->field("ARPR_ITEM").asString(), "3");
    d->field("ARPR_CODBAR") = "2001";
    // The steps dataset takes rows even while its panel is hidden. With step 1 stored, the new one
    // is numbered 2.
    w->CMontaje->append();
    EXPECT_EQ(w->CMontaje->field("PRMO_ITEM").asString(), "2");
    w->CMontaje->field("PRMO_PROCESO") = "Empacar";
    w->CMontaje->field("PRMO_MINUTOS") = 2;
    // Both boxes are flipped from their loaded state, so the last two header columns must end as S
    // and N.
    w->CBProdcant->setChecked(true);
    w->CBEnsamble->setChecked(false);
    // The new component and the new step are both still unposted; one F2 has to post and store the
    // two of them.
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(cabecera("5001"), "45|0|9001|1.5|S|N");
    EXPECT_EQ(componentes("5001").size(), 3);
    EXPECT_EQ(lea("select prmo_item, prmo_proceso from producto_montaje where arti_cod = '5001' order by 1"),
              (QStringList{"1|Enroscar la tuerca", "2|Empacar"}));
}

// With production control on, the button is there but the steps panel stays closed until it is
// clicked. The panel then remains open until BContinuar is clicked.
TEST_F(ComposicionTest, AssemblyStepsShowOnlyFromTheButton) {
    produccion(true);
    auto w = detalle<Tfarticulosprod>("5001");
    EXPECT_FALSE(w->PMontaje->isVisible());
    // F8 must not open the panel, which leaves the click below as the way in.
    pulse(w, Qt::Key_F8);
    EXPECT_FALSE(w->PMontaje->isVisible());
    QTest::mouseClick(w->BMontaje, Qt::LeftButton);
    ASSERT_TRUE(w->PMontaje->isVisible());
    EXPECT_TRUE(w->DBGridEh2->hasFocus());
    EXPECT_EQ(w->DBGridEh2->footerText(0), "Total minutos");
    w->CMontaje->append();
    w->CMontaje->field("PRMO_MINUTOS") = 1200;
    w->CMontaje->post();
    // The stored step accounts for 1 minute and the new one for 1200, giving 1201, shown with a
    // thousands separator. The footer is read after the post, when the new row counts.
    EXPECT_EQ(w->DBGridEh2->footerText(1), "1,201");
    // F5 must leave the open panel alone.
    pulse(w, Qt::Key_F5);
    EXPECT_TRUE(w->PMontaje->isVisible());
    QTest::mouseClick(w->BContinuar, Qt::LeftButton);
    EXPECT_FALSE(w->PMontaje->isVisible());
}

// Tries each numeric box in turn with text that is no number. The check has to come before any
// write, so neither the component line nor the header may change.
TEST_F(ComposicionTest, FiguresThatAreNotNumbersStopTheSaveBeforeAnythingIsStored) {
    auto w = detalle<Tfarticulosprod>("2001");
    w->CArticulosProd->field("ARPR_CODBAR") = "1001";
    for (const char* caja : {"ECiclo", "EMerma", "EPorcsobr"}) {
        // Puts acceptable contents back into all three boxes on every pass, an empty one included,
        // so the box named by caja is the only cause of the refusal.
        w->ECiclo->setText("10");
        w->EMerma->clear();
        w->EPorcsobr->setText("1");
        // Looks the box up by its object name, which therefore has to match the names in the list.
        w->findChild<QLineEdit*>(caja)->setText("abc");
        pulse(w, Qt::Key_F2);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(guion.last(), Tfarticulosprod::kNoNumeros) << caja;
    }
    // Three passes, one message each: a refused save must not warn twice.
    EXPECT_EQ(guion.shown().size(), 3);
    EXPECT_TRUE(componentes("2001").isEmpty());
    // Still the untouched row. A save would have turned the empty figures into 0, as in
    // "0|3||0|N|N" for the same product above.
    EXPECT_EQ(cabecera("2001"), "|||||N");
    EXPECT_EQ(w->CArticulosProd->field("ARPR_COMP").asString(), "1001");   // still there to correct
}

// Header, components and steps are stored together or not at all. The test makes first the step
// and then the component fail, and each time checks that the other parts were not left behind.
TEST_F(ComposicionTest, ARefusedComponentOrStepStoresNothingAndKeepsTheWindow) {
    db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('T1', 'Tapa', 'UNIDAD', 0)");
    // The window must be open before the rival step is inserted: it has then loaded step 1 only,
    // numbers its own new step 2, and the clash appears at the save.
    auto w = detalle<Tfarticulosprod>("5001");
    // A step numbered meanwhile by someone else.
    db.exec("insert into producto_montaje (arti_cod, prmo_item, prmo_proceso) values ('5001', 2, 'Otro')");
    w->CMontaje->append();
    w->CMontaje->field("PRMO_PROCESO") = "Empacar";
    w->CBProdcant->setChecked(true);
    w->DBNavigator1->click(kit::NavInsert);
    // T1 still exists at this point, so the line accepts it; it is deleted later to make the save
    // itself fail.
    w->CArticulosProd->field("ARPR_CODBAR") = "T1";
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    // One error box for the whole save, however many changes were waiting.
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(componentes("5001").size(), 2);
    // The box was checked before F2, so an N here shows the header was not stored on its own.
    EXPECT_EQ(valor("select arti_prodcant from articulo where arti_cod = '5001'"), "N");
    EXPECT_FALSE(fdmArt->articulo_modificado);
    // A component deleted meanwhile: refused too.
    db.exec("delete from producto_montaje where arti_cod = '5001' and prmo_item = 2");
    // With the rival step gone the numbering no longer clashes, so the missing article is what
    // refuses the second save.
    db.exec("delete from articulo where arti_cod = 'T1'");
    // Nothing is typed again: the window still holds the pending step, component and check box
    // from the first attempt.
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 2);
    EXPECT_EQ(componentes("5001").size(), 2);
    // Only the step that was there from the start; "Empacar" was not stored although its number is
    // free now.
    EXPECT_EQ(valor("select count(*) from producto_montaje where arti_cod = '5001'"), "1");
    EXPECT_EQ(valor("select arti_prodcant from articulo where arti_cod = '5001'"), "N");
}

// Covers the three ways into the search, a question mark in the field, a double click and F9, and
// where the picked article lands: in the line being edited, or in a new one if there is none.
TEST_F(ComposicionTest, ComponentsArePickedInTheArticleSearch) {
    Buscador buscador;
    auto w = detalle<Tfarticulosprod>("2001");
    ds::ClientDataset* d = w->CArticulosProd;
    // The leading question mark asks for a search instead of naming a component; what follows it,
    // "tuer", is handed over as the search text.
    d->field("ARPR_CODBAR") = "?tuer";
    EXPECT_EQ(buscador.abiertas, 1);
    EXPECT_EQ(buscador.texto, "tuer");
    EXPECT_FALSE(buscador.consulta);
    vuelva(s);
    elija(w, "1002");   // into the line being edited
    EXPECT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->field("ARPR_COMP").asString(), "1002");
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    d->post();
    doble_clic(w->DBGridEh1, 0, 2);
    EXPECT_EQ(buscador.abiertas, 2);
    elija(w, "1001");   // no line being edited: a new one
    EXPECT_EQ(d->recordCount(), 2);
    EXPECT_EQ(d->field("ARPR_ITEM").asString(), "2");
    EXPECT_EQ(d->field("ARPR_COMP").asString(), "1001");
    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_F9);
    EXPECT_EQ(buscador.abiertas, 3);
    EXPECT_EQ(buscador.texto, "tuer");   // kept for later openings
}

// A pasted row must go through the same lookup as a typed one, filling component and unit, and the
// blank line the window opened with must not survive among them.
TEST_F(ComposicionTest, PasteDropsAnEmptyLineAndValidatesEachPastedComponent) {
    auto w = detalle<Tfarticulosprod>("2001");
    ds::ClientDataset* d = w->CArticulosProd;
    ASSERT_EQ(d->state(), ds::State::Insert);   // line 1, without component
    // Makes the first cell current, so the paste has a defined starting point.
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(0, 0));
    // Two rows of one column: a main code, and a barcode that leads to article 3001 in unit
    // CAJA12.
    QApplication::clipboard()->setText("1001\n7709876000021\n");
    w->DBGridEh1->pasteClipboard();
    ASSERT_EQ(d->recordCount(), 2);
    QStringList lineas;
    for (int i = 0; i < d->recordCount(); ++i) {
        d->setRecNo(i);
        lineas << d->field("ARPR_ITEM").asString() + "|" + d->field("ARPR_COMP").asString() + "|" +
                      d->field("ARPR_UNIDAD").asString();
    }
    // Numbering starts at 2 because the dropped empty line had already used number 1.
    EXPECT_EQ(lineas, (QStringList{"2|1001|UNIDAD", "3|3001|CAJA12"}));
}

} // namespace
