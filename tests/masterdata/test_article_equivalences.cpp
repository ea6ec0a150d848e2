// The article equivalences window offscreen on the test company, the article search
// standing in as the picker.

#include "detail_fixture.h"

#include "masterdata/equivaleart.h"
#include "platform/grid/grid_navigator.h"
#include "support/opening.h"

using namespace shelltest;
using namespace mdtest;

namespace {

using EquivalenciasTest = DetalleTest;

// Checks how Tfequivaleart numbers, edits and stores the equivalent articles in
// articulo_equivalencia. Each test opens the window with detalle and works on CArtEquivale; codes
// arrive by typing or through elija, and F2 stores the lines and closes the window. A new line
// takes the number after the highest one used since opening, so removed and dropped lines leave
// gaps. The article being edited is never accepted as its own equivalent.
TEST_F(EquivalenciasTest, LinesAreNumberedFromTheHighestStoredAndNumbersStayUsed) {
    auto w = detalle<Tfequivaleart>("2001");
    EXPECT_EQ(w->windowTitle(), "Equivalencias");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(476, 216)));
    ds::ClientDataset* d = w->CArtEquivale;
    ASSERT_EQ(d->state(), ds::State::Insert);
    for (const char* equivalente : {"1001", "1002", "3001"}) {
        // The window opens already inserting, so the first pass must not ask for another line;
        // after each post the next pass has to.
        if (!d->isEditing()) w->DBNavigator1->click(kit::NavInsert);
        d->field("AREQ_EQUIVALE") = equivalente;
        d->post();
    }
    EXPECT_EQ(d->field("Descripcion").asString(), "Desinfectante multiusos lavanda 1 litro");
    pulse(w, Qt::Key_F2);
    ASSERT_TRUE(w.isNull());
    EXPECT_TRUE(fdmArt->articulo_modificado);

    w = detalle<Tfequivaleart>("2001");
    d = w->CArtEquivale;
    EXPECT_EQ(d->recNo(), 0);
    EXPECT_EQ(d->state(), ds::State::Edit);
    d->next();
    EXPECT_EQ(d->state(), ds::State::Edit);   // arriving at a line with an equivalent
    d->remove();   // line 2 of 3
    w->DBNavigator1->click(kit::NavInsert);
    EXPECT_EQ(d->field("AREQ_ITEM").asString(), "4");
    d->field("AREQ_EQUIVALE") = "9001";
    w->DBNavigator1->click(kit::NavInsert);
    EXPECT_EQ(d->field("AREQ_ITEM").asString(), "5");
    w->DBNavigator1->click(kit::NavInsert);   // the empty line 5 vanishes when posted
    EXPECT_EQ(d->state(), ds::State::Browse);
    w->DBNavigator1->click(kit::NavInsert);
    // Number 5 went to the empty line that vanished and is not handed out again.
    EXPECT_EQ(d->field("AREQ_ITEM").asString(), "6");
    d->field("AREQ_EQUIVALE") = "9002";
    d->post();
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // The gaps at 2 and 5 are stored as they are; saving does not renumber.
    EXPECT_EQ(lea("select areq_item, areq_equivale from articulo_equivalencia where arti_cod = '2001' order by 1"),
              (QStringList{"1|1001", "3|3001", "4|9001", "6|9002"}));
}

// A picked code must meet the same refusal as a typed one, with the field emptied and one message
// each time.
TEST_F(EquivalenciasTest, TheArticleItselfIsRefusedTypedOrPicked) {
    Buscador buscador;
    auto w = detalle<Tfequivaleart>("9002");
    ds::ClientDataset* d = w->CArtEquivale;
    ASSERT_EQ(d->state(), ds::State::Edit);   // its stored line 1
    EXPECT_EQ(d->field("Descripcion").asString(), "Martillo de uña mango fibra 16 oz");
    d->field("AREQ_EQUIVALE") = "9002";
    EXPECT_EQ(guion.last(), Tfequivaleart::kMismoArticulo);
    EXPECT_TRUE(d->field("AREQ_EQUIVALE").isNull());
    doble_clic(w->DBGridEh1, 0, 1);
    EXPECT_EQ(buscador.abiertas, 1);
    EXPECT_FALSE(buscador.consulta);
    elija(w, "9002");
    EXPECT_EQ(guion.shown().size(), 2);
    EXPECT_TRUE(d->field("AREQ_EQUIVALE").isNull());
    EXPECT_EQ(d->recordCount(), 1);   // into the line being edited
}

// Shows both destinations of a pick and that a second pick replaces the first while the line is
// still open.
TEST_F(EquivalenciasTest, APickGoesIntoTheLineBeingEditedElseIntoANewLine) {
    Buscador buscador;
    auto w = detalle<Tfequivaleart>("9002");
    ds::ClientDataset* d = w->CArtEquivale;
    d->post();
    elija(w, "1001");
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    ASSERT_EQ(d->recordCount(), 2);
    EXPECT_EQ(d->field("AREQ_ITEM").asString(), "2");
    EXPECT_EQ(d->field("Descripcion").asString(), "Tornillo hexagonal acero 1/4 x 2 pulg");
    elija(w, "1002");   // still being edited: replaced
    EXPECT_EQ(d->recordCount(), 2);
    EXPECT_EQ(d->field("AREQ_EQUIVALE").asString(), "1002");
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lea("select areq_item, areq_equivale from articulo_equivalencia where arti_cod = '9002' order by 1"),
              (QStringList{"1|2001", "2|1002"}));
}

} // namespace
