// The article windows for a user without the rights they ask for (USUARIO1 holds neither
// (COMPRAS, 0) nor (FACTURACION, 1)), offscreen on the test company.

#include "detail_fixture.h"

#include "masterdata/articulos.h"
#include "masterdata/articulosprod.h"
#include "masterdata/contabilart.h"
#include "masterdata/datosadicart.h"
#include "masterdata/docsarti.h"
#include "masterdata/equivaleart.h"
#include "masterdata/presentaciones.h"

using namespace shelltest;
using namespace mdtest;

namespace {

// Handing the user name to the base constructor is the only change from DetalleTest, so each test
// below differs from the ordinary detail tests just in who is logged in.
struct NoRightsTest : DetalleTest {
    NoRightsTest() : DetalleTest("USUARIO1") {}
};

TEST_F(NoRightsTest, EveryDetailWindowRefusesToSaveAndKeepsItsChanges) {
    // One row per window. `ventana` is the name checked in the registry and the label on failures,
    // `abra` opens the window on an article, `cambie` leaves one unsaved change in it, and
    // `guardado` is what `consulta` must still return after F2.
    struct Caso {
        const char* ventana;
        std::function<QPointer<TMarcoDetalle>()> abra;
        // Takes the base class pointer, so a row that edits a dataset of its own class has to cast
        // down. That holds only while `abra` in the same row opens that very class.
        std::function<void(TMarcoDetalle*)> cambie;
        const char* consulta;
        const char* guardado;
    };
    const Caso casos[] = {
        {"Tfunidadarticulo", [this] { return QPointer<TMarcoDetalle>(detalle<Tfunidadarticulo>("2001").data()); },
         [](TMarcoDetalle* w) {
             cambie(w->maestro, "UNAR_UNIDAD", "PAR");
             w->maestro->field("UNAR_FACCAN") = 2;
         },
         "select count(*) from unidad_articulo where arti_cod = '2001'", "0"},
        {"Tfcodigosbarrart", [this] { return QPointer<TMarcoDetalle>(detalle<Tfcodigosbarrart>("2001").data()); },
         [](TMarcoDetalle* w) { cambie(w->maestro, "COBA_COD", "7709999000033"); },
         "select count(*) from barras_articulo where arti_cod = '2001'", "0"},
        {"Tfcontabilart", [this] { return QPointer<TMarcoDetalle>(detalle<Tfcontabilart>("1001").data()); },
         [](TMarcoDetalle* w) { cambie(w->maestro, "COAR_RTFTE", 5); },
         "select count(*) from contabil_articulo where arti_cod = '1001'", "0"},
        {"Tfarticulosprod", [this] { return QPointer<TMarcoDetalle>(detalle<Tfarticulosprod>("2001").data()); },
         [](TMarcoDetalle* w) { cambie(static_cast<Tfarticulosprod*>(w)->CArticulosProd, "ARPR_CODBAR", "1001"); },
         "select count(*) from articulos_producto where arti_cod = '2001'", "0"},
        {"Tfequivaleart", [this] { return QPointer<TMarcoDetalle>(detalle<Tfequivaleart>("2001").data()); },
         [](TMarcoDetalle* w) { cambie(w->maestro, "AREQ_EQUIVALE", "1001"); },
         "select count(*) from articulo_equivalencia where arti_cod = '2001'", "0"},
        {"Tfdatosadicart", [this] { return QPointer<TMarcoDetalle>(detalle<Tfdatosadicart>("1001").data()); },
         [](TMarcoDetalle* w) { cambie(w->maestro, "ARTI_PESO", 50); },
         "select arti_peso from articulo where arti_cod = '1001'", "12"},
        {"Tfalertas", [this] { return QPointer<TMarcoDetalle>(detalle<Tfalertas>("1001").data()); },
         [](TMarcoDetalle* w) {
             // A row is appended first, so the message goes into a new alert and the stored count
             // must stay at 0.
             w->maestro->append();
             w->maestro->field("ARAL_MENSAJE") = "Revisar";
         },
         "select count(*) from articulo_alertas where arti_cod = '1001'", "0"},
    };
    for (const Caso& c : casos) {
        // The QPointer turns null once the window is destroyed, which is how the check after F2
        // tells a window that stayed from one that closed.
        QPointer<TMarcoDetalle> w = c.abra();
        ASSERT_FALSE(w.isNull()) << c.ventana;
        EXPECT_TRUE(ventanas::registrada(c.ventana)) << c.ventana;
        c.cambie(w);
        // The script keeps the messages of the earlier rows, so the refusal is counted from here:
        // one more message, not one in total.
        const int avisos = guion.shown().size();
        pulse(w, Qt::Key_F2);
        ASSERT_FALSE(w.isNull()) << c.ventana;
        EXPECT_EQ(guion.shown().size(), avisos + 1) << c.ventana;
        EXPECT_EQ(guion.last(), TMarcoDetalle::kSinAcceso) << c.ventana;
        EXPECT_TRUE(w->maestro->hasChanges() || w->maestro->isEditing()) << c.ventana;
        // Read from the database and not from the window, which still shows the change. For
        // Tfdatosadicart the dataset holds 50 while the stored weight must still be 12.
        EXPECT_EQ(valor(c.consulta), c.guardado) << c.ventana;
        EXPECT_FALSE(fdmArt->articulo_modificado) << c.ventana;
        // A refused save leaves the window open, so each turn closes its own before the next row
        // opens another.
        w->closeWindow();
    }
}

TEST_F(NoRightsTest, DeletingADocumentWithoutTheRightClosesTheList) {
    db.exec("insert into articulo_documentos (arti_cod, ardo_item, ardo_nombre) values ('1001', 1, 'Ficha')");
    // The article code is handed over through the data module, so it has to be set before the
    // window opens.
    s.dm->codigo_detalle = "1001";
    QPointer<Tfdocsarti> w = abra<Tfdocsarti>(s);
    pulse(w, Qt::Key_F3);
    // Comparing the whole list, not just the last text, also proves that no question about
    // deleting came before the refusal.
    EXPECT_EQ(guion.texts(), QStringList{Tfdocsarti::kSinAcceso});
    // Here the refusal closes the window, unlike F2 in the detail windows above, which stay open
    // with their changes.
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(valor("select count(*) from articulo_documentos"), "1");
}

TEST_F(NoRightsTest, TheShortArticleDialogsAskForNoRight) {
    QPointer<Tfnvoarticulo> w = abra<Tfnvoarticulo>(s);
    w->CArticulo->field("ARTI_COD") = "N1";
    w->CArticulo->field("ARTI_DES") = "Nuevo sin derechos";
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // Neither a refusal nor an error may appear; on failure the texts that did appear are printed.
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // The test never fills ARTI_USUARIO, so the stored USUARIO1 comes from saving under this
    // login.
    EXPECT_EQ(lea("select arti_des, arti_usuario from articulo where arti_cod = 'N1'"),
              QStringList{"Nuevo sin derechos|USUARIO1"});
}

} // namespace
