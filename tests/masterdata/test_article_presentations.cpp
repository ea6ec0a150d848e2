// The presentations and barcodes windows of an article, offscreen on the test company.

#include "detail_fixture.h"

#include "masterdata/presentaciones.h"
#include "platform/grid/grid_navigator.h"
#include "support/opening.h"

using namespace shelltest;
using namespace mdtest;

namespace {

using PresentacionesTest = DetalleTest;

// Covers two windows on an article's rows: Tfunidadarticulo for its presentations and
// Tfcodigosbarrart for its barcodes. Both open in edit on the existing rows or on a new one if
// there are none, check values as they are entered or posted, and on F2 store the rows and close.
// A refused save keeps the window and its rows. Messages are counted through guion, since some
// rows are refused with a message and others dropped in silence.
TEST_F(PresentacionesTest, ArticleWithoutPresentationsStartsOnANewRowAndThePriceFactorFollows) {
    s.dm->desde_nuevo_articulo = true;
    auto w = detalle<Tfunidadarticulo>("2001");
    EXPECT_TRUE(s.dm->codigo_detalle.isEmpty());
    EXPECT_FALSE(s.dm->desde_nuevo_articulo);   // taken while the window is open
    EXPECT_EQ(w->windowTitle(), "Presentaciones");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(360, 206)));
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Presentaciones");
    ds::ClientDataset* d = w->CArticuloUnidad;
    ASSERT_EQ(d->state(), ds::State::Insert);
    EXPECT_EQ(d->field("UNAR_ACTIVA").asString(), "S");
    EXPECT_EQ(d->field("UNAR_COMPRA").asString(), "N");
    EXPECT_TRUE(d->field("UNAR_VENTA").isNull());
    EXPECT_FALSE(w->DBGridEh1->column(2).readOnly());

    d->field("UNAR_UNIDAD") = "CAJA12";
    d->field("UNAR_FACCAN") = 12;
    EXPECT_EQ(d->field("UNAR_FACPRE").asString(), "12");
    d->field("UNAR_FACPRE") = 10;
    d->field("UNAR_UNIDAD") = "CAJA x12";
    EXPECT_EQ(d->field("UNAR_FACPRE").asString(), "10");   // until the quantity factor changes
    d->field("UNAR_FACCAN") = 12;
    EXPECT_EQ(d->field("UNAR_FACPRE").asString(), "12");
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(fdmArt->articulo_modificado);
    EXPECT_TRUE(s.dm->desde_nuevo_articulo);   // given back as found
    EXPECT_EQ(lea("select unar_unidad, unar_faccan, unar_facpre, unar_activa, unar_compra from unidad_articulo "
                  "where arti_cod = '2001'"),
              QStringList{"CAJA x12|12|12|S|N"});
}

// Runs twice, with the setting off and on. The setting decides only whether the price factor can
// be typed; opening, moving and leaving behave the same.
TEST_F(PresentacionesTest, OpensOnTheFirstRowInEditAndEditsEachRowItArrivesAt) {
    for (const char* valor : {"NO", "SI"}) {
        // Set before the window is opened, so that each pass gets a window built under its own
        // value.
        configure("INVENTARIO", "ARTICULOS", "INACTIVAR FACTOR DE PRECIO DE FORMA QUE SIEMPRE SEA IGUAL AL DE CANTIDAD",
                  valor);
        auto w = detalle<Tfunidadarticulo>("1001");
        ds::ClientDataset* d = w->CArticuloUnidad;
        EXPECT_EQ(d->recordCount(), 2);   // the article's rows only
        EXPECT_EQ(d->recNo(), 0);
        EXPECT_EQ(d->state(), ds::State::Edit);
        // Arriving at another row must put it in edit without a further action.
        d->next();
        EXPECT_EQ(d->state(), ds::State::Edit) << valor;
        // Row 1, column 2 is the price factor of the row just reached. The model's flags tell
        // whether a user could type there.
        const QModelIndex precio = w->DBGridEh1->model()->index(1, 2);
        const bool tecleable = w->DBGridEh1->model()->flags(precio) & Qt::ItemIsEditable;
        EXPECT_EQ(tecleable, QLatin1String(valor) == "NO") << valor;
        // Esc on the grid closes at once, dropping the row being edited.
        d->field("UNAR_FACCAN") = 500;
        w->DBGridEh1->setFocus();
        pulse(w, Qt::Key_Escape);
        EXPECT_TRUE(w.isNull()) << valor;
        EXPECT_TRUE(guion.shown().isEmpty());
    }
    // The 500 entered in both passes is not among the stored factors, so closing with Esc saved
    // nothing.
    EXPECT_EQ(lea("select unar_unidad, unar_faccan from unidad_articulo where arti_cod = '1001' order by 1"),
              (QStringList{"BOLSA50|50", "CAJA100|100"}));
}

// Takes one new row through each rule in turn: no quantity factor, no price factor, and finally no
// unit, which drops the row without a message.
TEST_F(PresentacionesTest, RowsWithoutFactorsAreRefusedAndRowsWithoutUnitVanish) {
    auto w = detalle<Tfunidadarticulo>("2001");
    ds::ClientDataset* d = w->CArticuloUnidad;
    d->field("UNAR_UNIDAD") = "PAR";
    EXPECT_FALSE(d->tryPost());
    EXPECT_EQ(guion.last(), Tfunidadarticulo::kSinFactorCantidad);
    d->field("UNAR_FACCAN") = 2;
    // Entering the quantity factor has just copied 2 into the price factor, so it must be cleared
    // for the second rule to be reached.
    d->field("UNAR_FACPRE").clear();
    pulse(w, Qt::Key_F2);   // refused as well: nothing saved, the window stays
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.last(), Tfunidadarticulo::kSinFactorPrecio);
    EXPECT_EQ(guion.shown().size(), 2);
    // The refused row stays as an insertion, so it can still be corrected.
    EXPECT_EQ(d->state(), ds::State::Insert);
    // An empty unit marks the row as unwanted. The post still returns false, but because the row
    // is discarded, not because a rule was broken.
    d->field("UNAR_UNIDAD") = "";
    EXPECT_FALSE(d->tryPost());
    EXPECT_EQ(guion.shown().size(), 2);   // dropped silently
    EXPECT_TRUE(d->isEmpty());
    pulse(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(valor("select count(*) from unidad_articulo where arti_cod = '2001'"), "0");
}

// A new barcode row starts with values taken from the article, and its unit is limited to the
// active presentations plus the basic unit.
TEST_F(PresentacionesTest, NewBarcodeRowTakesTheArticlesDescriptionFirstUnitAndActivo) {
    auto w = detalle<Tfcodigosbarrart>("1001");
    EXPECT_EQ(w->windowTitle(), "Códigos de barras");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(510, 200)));
    EXPECT_EQ(w->DBGridEh1->column(2).pickList(), (QStringList{"UNIDAD", "CAJA100"}));   // the inactive bag is not one
    ds::ClientDataset* d = w->CArticuloBarras;
    EXPECT_EQ(d->recordCount(), 2);
    EXPECT_EQ(d->state(), ds::State::Edit);
    w->DBNavigator1->click(kit::NavInsert);
    ASSERT_EQ(d->state(), ds::State::Insert);
    EXPECT_EQ(d->field("COBA_DES").asString(), "Tornillo hexagonal acero 1/4 x 2 pulg");
    EXPECT_EQ(d->field("COBA_UNIDAD").asString(), "UNIDAD");
    EXPECT_EQ(d->field("COBA_ACTIVO").asString(), "S");
    d->field("COBA_UNIDAD") = "BOLSA50";
    // BOLSA50 exists for this article but is inactive, so the assignment is undone and the earlier
    // unit returns.
    EXPECT_EQ(d->field("COBA_UNIDAD").asString(), "UNIDAD");   // not a unit the list offers
    d->field("COBA_UNIDAD") = "CAJA100";
    // A scan goes into the row being edited.
    elija(w, "7701234000042");
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    // The scanned code went into the open row instead of starting another one.
    EXPECT_EQ(d->field("COBA_COD").asString(), "7701234000042");
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(fdmArt->articulo_modificado);
    EXPECT_EQ(lea("select arti_cod, coba_unidad, coba_activo from barras_articulo where coba_cod = '7701234000042'"),
              QStringList{"1001|CAJA100|S"});
}

// A barcode may not repeat another article's barcode nor its main code. Each refused value is
// emptied from the field, so the row never keeps a code in conflict.
TEST_F(PresentacionesTest, CodesOfOtherArticlesAreRefusedAndEmptied) {
    auto w = detalle<Tfcodigosbarrart>("2001");
    ds::ClientDataset* d = w->CArticuloBarras;
    ASSERT_EQ(d->state(), ds::State::Insert);   // no barcodes yet
    EXPECT_EQ(w->DBGridEh1->column(2).pickList(), QStringList{"UNIDAD"});
    struct Caso {
        const char* codigo;
        const char* mensaje;
    };
    // The first two cases are barcodes held by articles 1002 and 1001; the third is a main code,
    // which has a message of its own naming the article by description.
    for (const Caso& c : {Caso{"7701234000035", "El artículo 1002 ya tiene ese código de barras."},
                          Caso{"7701234000011", "El artículo 1001 ya tiene ese código de barras."},
                          Caso{"1002", "El código ya está asignado como código principal del artículo Tuerca "
                                       "hexagonal acero 1/4 pulg"}}) {
        d->field("COBA_COD") = c.codigo;
        EXPECT_EQ(guion.last(), QString::fromUtf8(c.mensaje));
        EXPECT_TRUE(d->field("COBA_COD").isNull()) << c.codigo;
    }
    elija(w, "3001");   // a scanned main code is checked the same way
    // Three typed refusals and one scanned make four messages; the free code entered next must add
    // none.
    EXPECT_EQ(guion.shown().size(), 4);
    EXPECT_TRUE(d->field("COBA_COD").isNull());
    d->field("COBA_COD") = "7709999000019";
    EXPECT_EQ(guion.shown().size(), 4);
    EXPECT_EQ(d->field("COBA_COD").asString(), "7709999000019");
}

// The check on entry can only see codes that exist at that moment. This covers one taken between
// entry and save, which the database refuses.
TEST_F(PresentacionesTest, ABarcodeTakenMeanwhileKeepsTheWindowWithItsChanges) {
    auto w = detalle<Tfcodigosbarrart>("2001");
    ds::ClientDataset* d = w->CArticuloBarras;
    d->field("COBA_COD") = "7709999000026";
    // Inserted after the field accepted the code, so the conflict can only surface at F2.
    db.exec("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) "
            "values ('7709999000026', '1002', 'Otra', 'UNIDAD')");
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    // The row remains as one pending change, ready for another attempt.
    EXPECT_EQ(d->changeCount(), 1);
    // A failed save must not mark the article as changed.
    EXPECT_FALSE(fdmArt->articulo_modificado);
    EXPECT_EQ(lea("select arti_cod from barras_articulo where coba_cod = '7709999000026'"), QStringList{"1002"});
    // The other user's row gone, the pending row saves.
    db.exec("delete from barras_articulo where coba_cod = '7709999000026'");
    // The same pending row is saved without typing it again.
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lea("select arti_cod from barras_articulo where coba_cod = '7709999000026'"), QStringList{"2001"});
}

} // namespace
