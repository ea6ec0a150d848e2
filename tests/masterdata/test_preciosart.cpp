// The prices window of an article, its shared opening check and the price history,
// offscreen on the test company.

#include "detail_fixture.h"

#include "masterdata/preciosart.h"
#include "platform/kit/statusbar.h"
#include "platform/page/printers.h"
#include "shell/principal.h"

#include <QPushButton>
#include <QRadioButton>

using namespace shelltest;
using namespace mdtest;

namespace {

// Reads a literal exactly, without passing through floating point. The result is dereferenced
// unchecked, so the text must be a valid number.
Decimal D(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

// Common ground for two fixtures that differ in the user. The inherited constructors let a derived
// fixture log in with another user name.
struct PreciosBase : DetalleTest {
    using DetalleTest::DetalleTest;
    void SetUp() override {
        DetalleTest::SetUp();
        // VAT 0 keeps the figures plain; list 51 carries margin 20 and utility 30.
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_precio, arti_dtomax) "
                "values ('PX', 'Pintura', 'UND', 0, 1000, 10)");
        db.exec("insert into lista_precios (lipr_cod, lipr_nom, lipr_margen, lipr_util, lipr_comi, sucu_id) "
                "values (51, 'Mayor', 20, 30, 3, 0)");
        // List 52 has no percentages, so a test that uses it sees nothing but the figures it types
        // itself.
        db.exec("insert into lista_precios (lipr_cod, lipr_nom, sucu_id) values (52, 'Detal', 0)");
    }
    // Writes directly to the database, so it has to run before the window loads its rows. An
    // insert also leaves a row in the price history, which the history tests count.
    void precio(int lista, const char* fijo, int redondeo = 0) {
        db.exec("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_redon) values (?, 'PX', ?, ?)",
                {lista, D(fijo), redondeo});
    }
    // Test-only objects on this session's own database copy, as its owner.
    void ddl(const char* sql) { s.layout.attachCompany()->execRaw(QString::fromUtf8(sql)); }
    QPointer<Tfpreciosart> ventana() { return detalle<Tfpreciosart>("PX"); }
    // Returns a field of the row the dataset is on; callers move to the wanted list first. An
    // assignment runs the window's recalculation rules just as typing does.
    ds::Field& campo(Tfpreciosart* w, const char* nombre) { return w->CPreciosart->field(QString::fromLatin1(nombre)); }
};

using PreciosTest = PreciosBase;

TEST_F(PreciosTest, ArticleWithoutPricesOpensOnANewRowWithTheSettingsRounding) {
    configure("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "2");
    auto w = ventana();
    ASSERT_TRUE(w);
    EXPECT_TRUE(s.dm->codigo_detalle.isEmpty());
    EXPECT_EQ(w->subWindow()->size(), QSize(784, 349));
    EXPECT_EQ(w->CPreciosart->state(), ds::State::Insert);
    // The new row takes its rounding from the setting above, not from the default of the table.
    EXPECT_EQ(campo(w, "PRAR_REDON").asInt(), 2);
    EXPECT_EQ(campo(w, "PRAR_AUTO").asString(), "N");
    EXPECT_EQ(campo(w, "ARTI_COD").asString(), "PX");
    EXPECT_EQ(w->EDescripcion->text(), "Pintura");
    EXPECT_FALSE(w->ECostoprom->isVisible());   // costs hidden unless the setting says "SI"
    EXPECT_FALSE(w->LUltcostoIva->isVisible());
    // the margin column is the editable one unless suggestions come from the utility
    // a price, percentage or rounding that is not a number is refused by its field
    QAbstractItemModel* m = w->DBGridEh1->model();
    // The text begins with a digit on purpose: a lenient conversion would take it as 1. The values
    // checked below show that the refused input left the fields as they were.
    for (int col : {1, 3, 6}) EXPECT_FALSE(m->setData(m->index(0, col), "1x", Qt::EditRole)) << col;
    EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("0"));
    EXPECT_EQ(campo(w, "PRAR_REDON").asInt(), 2);
    EXPECT_TRUE(w->DBGridEh1->columnByField("PRAR_UTIL")->readOnly());
    EXPECT_FALSE(w->DBGridEh1->columnByField("PRAR_MARGEN")->readOnly());
}

TEST_F(PreciosTest, CostsShowWithTaxesInWholeUnitsWhenAllowed) {
    db.exec("update articulo set taiv_cod = 1 where arti_cod = 'PX'");   // 19 %
    // One purchase at 850.5 gives the article its last cost. It is dated yesterday so that it
    // precedes the opening of the window.
    db.exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
            "mvar_item, mvar_cant, mvar_costo) values (0, 'PX', '01', ?, 11, 1, 1, 5, 850.5)",
            {QDate::currentDate().addDays(-1)});
    configure("FACTURACION", "ARTICULOS", "VER COSTOS EN CONSULTA DE PRECIOS", "SI");
    auto w = ventana();
    EXPECT_TRUE(w->ECostoprom->isVisible());
    EXPECT_EQ(w->EUltcosto->text(), "850");        // 850.5 to the even unit
    // Tax is applied to the unrounded cost: 850.5 x 1.19 = 1012.095, shown as 1012.
    EXPECT_EQ(w->EUltcostoIva->text(), "1012");    // 1012.095
    // The minimum price of 1000 with 19 % tax. Unlike the costs it is shown with two decimals.
    EXPECT_EQ(w->EPrmasiva->text(), "1190.00");
}

TEST_F(PreciosTest, ATypedPriceRecomputesThePercentageTheSettingNames) {
    configure("FACTURACION", "ARTICULOS", "CALCULAR EL PORCENTAJE DE UTILIDAD/MARGEN AL DIGITAR PRECIO FIJO MANUAL", "SI");
    for (const char* modo : {"UTILIDAD", "MARGEN"}) {
        configure("FACTURACION", "ARTICULOS", "SUGERIR PRECIOS CON PORCENTAJE DE MARGEN O UTILIDAD", modo);
        auto w = ventana();
        campo(w, "LIPR_COD") = 52;
        // The minimum price of 1000 is the base. Utility is the gain over the base, 200 / 1000 =
        // 20 %; margin is the gain over the price, 200 / 1200 = 16.67 %.
        campo(w, "PRAR_FIJO") = 1200;
        const bool utilidad = QLatin1String(modo) == "UTILIDAD";
        EXPECT_EQ(campo(w, "PRAR_UTIL").asDecimal(), utilidad ? D("20") : D("0")) << modo;
        EXPECT_EQ(campo(w, "PRAR_MARGEN").asDecimal(), utilidad ? D("0") : D("16.67")) << modo;
        // Writing the percentage must not trigger its own suggestion: a margin of 16.67 would give
        // 1000 / 0.8333, about 1200.05, and replace the price just typed.
        EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("1200")) << modo;   // no suggestion from the percentage
        // a price of 0 or an automatic row leave the percentages as they are
        campo(w, "PRAR_FIJO") = 0;
        // If the automatic row were recalculated, 1500 would give a utility of 50 or a margin of
        // 33.33 instead of the values kept from before.
        campo(w, "PRAR_AUTO") = "S";
        campo(w, "PRAR_FIJO") = 1500;
        EXPECT_EQ(campo(w, utilidad ? "PRAR_UTIL" : "PRAR_MARGEN").asDecimal(), utilidad ? D("20") : D("16.67"));
        // Closed without saving, so the second pass again finds an article without prices and
        // starts on a new row.
        w->closeWindow();
    }
}

TEST_F(PreciosTest, ChoosingAListCopiesItsValuesAndTheUtilitysSuggestionWins) {
    auto w = ventana();
    // The list's margin, utility and commission are copied into the row. Both percentages would
    // suggest a price, 1000 / 0.8 = 1250 and 1000 x 1.3 = 1300, and the second one stays.
    campo(w, "LIPR_COD") = 51;
    EXPECT_EQ(campo(w, "PRAR_MARGEN").asDecimal(), D("20"));
    EXPECT_EQ(campo(w, "PRAR_UTIL").asDecimal(), D("30"));
    EXPECT_EQ(campo(w, "PRAR_COMI").asDecimal(), D("3"));
    EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("1300"));   // 1000 x 1.3, not the margin's 1250
    campo(w, "PRAR_UTIL") = 10;
    EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("1100"));
    // The percentage just edited decides the price, even with a utility present: 1000 / (1 - 0.5)
    // = 2000.
    campo(w, "PRAR_MARGEN") = 50;
    EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("2000"));
    // Changing the rounding recalculates from the utility of 10, not the margin of 50: 1100 to the
    // nearest thousand is 1000. The former price of 2000 does not stay.
    campo(w, "PRAR_REDON") = 3;   // both set: the utility's suggestion, to the thousand
    EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("1000"));
    // a price typed into a row the rules wrote is kept: the row saves as shown
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(fdmArt->articulo_modificado);
    // Margin and utility no longer agree with one another or with the price, and saving does not
    // recalculate them.
    EXPECT_EQ(lea("select lipr_cod, prar_fijo, prar_margen, prar_util, prar_redon from precios_articulo "
                  "where arti_cod = 'PX'"),
              QStringList{"51|1000|50|10|3"});
}

TEST_F(PreciosTest, ARefusedRowStoresNothingAndKeepsTheEdits) {
    precio(52, "900");
    ddl("create exception e_precio 'Precio rechazado'");
    // The trigger rejects one figure only, so the same window can fail with 777 and then succeed
    // with 950.
    ddl("create trigger t_precio for precios_articulo before update as begin "
        "if (new.prar_fijo = 777) then exception e_precio; end");
    // The objects are created by the owner of the database, while the window works as another user
    // and needs the right to raise the exception.
    ddl("grant usage on exception e_precio to public");
    auto w = ventana();
    cambie(w->CArticulo, "ARTI_PRECIO", 1500);
    cambie(w->CPreciosart, "PRAR_FIJO", 777);
    pulse(w, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_TRUE(guion.texts().join(" ").contains("Precio rechazado")) << guion.texts().join(" / ").toStdString();
    EXPECT_FALSE(fdmArt->articulo_modificado);
    // The minimum price was acceptable by itself, but it is undone together with the refused row.
    // Neither half of the save may remain alone.
    EXPECT_EQ(valor("select arti_precio from articulo where arti_cod = 'PX'"), "1000");
    EXPECT_EQ(valor("select prar_fijo from precios_articulo where arti_cod = 'PX'"), "900");
    // The edits stay on screen after the failure, so the user can correct the price and press F2
    // again.
    EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("777"));
    EXPECT_EQ(w->CArticulo->field("ARTI_PRECIO").asDecimal(), D("1500"));
    // the minimum price is stored with the rows, in one transaction
    cambie(w->CPreciosart, "PRAR_FIJO", 950);
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull()) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(valor("select arti_precio from articulo where arti_cod = 'PX'"), "1500");
    EXPECT_EQ(valor("select prar_fijo from precios_articulo where arti_cod = 'PX'"), "950");
}

TEST_F(PreciosTest, OnlyTheMinimumPriceChangedWritesTheArticleAndTheHistoryShowsPriceChanges) {
    precio(0, "1200");
    precio(52, "900");
    // The trigger adds a row to this table for every update of an article, so the count tells how
    // many times the save wrote it.
    ddl("create table conteo (n integer)");
    ddl("create trigger t_conteo for articulo after update as begin insert into conteo values (1); end");
    ddl("grant all on conteo to public");
    auto w = ventana();
    cambie(w->CArticulo, "ARTI_PRECIO", 1100);
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(valor("select count(*) from conteo"), "1");
    // The maximum discount keeps its value: saving the minimum price does not disturb the
    // article's other figures.
    EXPECT_EQ(valor("select arti_precio || '|' || arti_dtomax from articulo where arti_cod = 'PX'"), "1100.00|10.0000");
    EXPECT_EQ(valor("select count(*) from cambia_precios where arti_cod = 'PX'"), "2");   // the two inserts above

    // a changed price leaves a change row that the history lists and draws
    w = ventana();
    w->CPreciosart->locate("LIPR_COD", 52);
    cambie(w->CPreciosart, "PRAR_FIJO", 950);
    pulse(w, Qt::Key_F2);
    // The negative key keeps this row out of the query on capr_id > 0 below. Its date, the last
    // day of the previous year, is one day before the default start of the history.
    db.exec("insert into cambia_precios (capr_id, arti_cod, lipr_cod, capr_fecha, capr_precio) "
            "values (-1, 'PX', 52, ?, 500)", {QDate(QDate::currentDate().year() - 1, 12, 31)});   // before the year
    w = ventana();
    w->CPreciosart->locate("LIPR_COD", 52);
    w->BVariacion->click();
    auto* h = qobject_cast<Tfhistprecios*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(h);
    EXPECT_TRUE(s.dm->articulo_consulta.isEmpty());
    EXPECT_EQ(h->EDescripcion->text(), "Pintura");
    EXPECT_EQ(h->desde(), QDate(QDate::currentDate().year(), 1, 1));
    EXPECT_EQ(lea("select capr_precio from cambia_precios where arti_cod = 'PX' and lipr_cod = 52 and capr_id > 0 "
                  "order by capr_id"),
              (QStringList{"900", "950"}));
    // The 900 from the insert and the 950 from the save. The row of 500 lies before the first of
    // January and is left out of both grid and chart.
    EXPECT_EQ(h->CCambios->recordCount(), 2);
    EXPECT_EQ(h->puntos(), 2);
    EXPECT_EQ(h->BHistorico->text(), "F5:Gráfico");
    pulse(h, Qt::Key_F5);
    EXPECT_TRUE(h->muestra_grafico());
    // The caption names the view the key would switch to, not the one being shown.
    EXPECT_EQ(h->BHistorico->text(), "F5:Tabla");
    h->fije_desde(QDate(QDate::currentDate().year() - 1, 1, 1));
    // Moving the start back a year brings in the row of 500, and the chart is rebuilt at once.
    EXPECT_EQ(h->puntos(), 3);
    h->closeWindow();

    // a list without changes since the first of the year: empty grid and chart
    w->CPreciosart->locate("LIPR_COD", 52);
    // The history follows the list shown in the row, not the stored one: the row now reads 51, for
    // which this article has no changes.
    cambie(w->CPreciosart, "LIPR_COD", 51);   // unsaved: list 1 has no changes stored
    w->BVariacion->click();
    h = qobject_cast<Tfhistprecios*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->CCambios->recordCount(), 0);
    EXPECT_EQ(h->puntos(), 0);
}

TEST_F(PreciosTest, TheHistoryChartPrintsOnOnePageOrReportsWhyNot) {
    precio(52, "900");
    // These two shared values are what the history window reads on opening; they are set here
    // because no prices window opens it.
    s.dm->articulo_consulta = "PX";
    fdmArt->lista_precios = "52";
    auto h = abra<Tfhistprecios>(s);
    ASSERT_TRUE(h);
    {
        // Without printers the options dialog offers the preview; cancelled, nothing more.
        page::PrinterScript sin_impresoras;
        // The answer is queued before printing starts, since the dialog is modal and imprima()
        // does not return until it is closed.
        guion.modal([](kit::Window* w) {
            EXPECT_TRUE(w->findChild<QRadioButton*>("PreviewRB")->isChecked());
            w->findChild<QPushButton*>("bbtnCancel")->click();
        });
        h->imprima();
        EXPECT_EQ(guion.last(), "TdtSetupForm");
        // Cancelling must not leave a wait cursor behind.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The script without printers has gone out of scope by now, so this one takes its place with a
    // printer installed.
    page::PrinterScript impresoras;
    impresoras.install("Laser", {}, true);
    h->imprima();
    ASSERT_EQ(impresoras.jobs().size(), 1);
    const page::SentJob& job = impresoras.jobs().first();
    EXPECT_EQ(job.printer, "Laser");
    ASSERT_EQ(job.pages, 1);
    const auto& ops = job.document.pages.at(0).ops;
    ASSERT_EQ(ops.size(), 1u);
    const auto* img = std::get_if<page::ImageOp>(&ops[0]);
    ASSERT_TRUE(img);
    // a tenth to nine tenths across, a third to nine tenths down, of a letter page
    EXPECT_NEAR(img->rect.left(), 0.85, 1e-9);
    // Letter paper measures 8.5 by 11 inches: 8.5 x 0.9 = 7.65 for the right edge and 11 x 0.9 =
    // 9.9 for the bottom.
    EXPECT_NEAR(img->rect.right(), 7.65, 1e-9);
    EXPECT_NEAR(img->rect.top(), 11.0 / 3, 1e-9);
    EXPECT_NEAR(img->rect.bottom(), 9.9, 1e-9);
    EXPECT_FALSE(img->image.isNull());
}

TEST_F(PreciosTest, CopyToAllListsChangesOnlyTheScreenUntilSaved) {
    // List 0 is the default list here, so its price and its rounding are the ones F5 copies to the
    // others. The different rounding shows that both travel.
    precio(0, "5000", 2);
    precio(51, "1000");
    precio(52, "2000");
    auto w = ventana();
    pulse(w, Qt::Key_F5);
    EXPECT_EQ(lea("select lipr_cod, prar_fijo, prar_redon from precios_articulo where arti_cod = 'PX' order by 1"),
              (QStringList{"0|5000|2", "51|1000|0", "52|2000|0"}));
    QStringList pantalla;
    for (int r = 0; r < w->CPreciosart->recordCount(); ++r) {
        // Reading a row's fields requires moving to it. The texts are sorted afterwards so that
        // the comparison does not depend on the order on screen.
        w->CPreciosart->setRecNo(r);
        pantalla << campo(w, "LIPR_COD").asString() + "|" + campo(w, "PRAR_FIJO").asString() + "|" +
                        campo(w, "PRAR_REDON").asString();
    }
    pantalla.sort();
    EXPECT_EQ(pantalla, (QStringList{"0|5000|2", "51|5000|2", "52|5000|2"}));
    pulse(w, Qt::Key_F2);
    EXPECT_EQ(lea("select lipr_cod, prar_fijo, prar_redon from precios_articulo where arti_cod = 'PX' order by 1"),
              (QStringList{"0|5000|2", "51|5000|2", "52|5000|2"}));

    // no default list: nothing copied, a warning on the status bar
    db.exec("update lista_precios set lipr_predet = 'N'");
    // Opened again after the default mark was removed from the lists, so F5 has no source to copy
    // from.
    w = ventana();
    cambie(w->CPreciosart, "PRAR_FIJO", 1);
    pulse(w, Qt::Key_F5);
    EXPECT_EQ(s.principal->StatusBar1->text(), "Advertencia: " + Tfpreciosart::kSinPredeterminada);
    w->CPreciosart->last();
    // Had the 1 typed in the first row been copied, the last row would show it instead of 5000.
    EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("5000"));
    // list 0 is a real list and its edit is saved; a row left on list -3 is dropped
    w->CPreciosart->append();
    campo(w, "LIPR_COD") = -3;
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // The row on list -3 disappears without a message and does not stop the save, while the edit
    // of list 0 is stored.
    EXPECT_EQ(lea("select lipr_cod, prar_fijo from precios_articulo where arti_cod = 'PX' order by 1"),
              (QStringList{"0|1", "51|5000", "52|5000"}));
}

TEST_F(PreciosTest, ReviewStoresTheTickedPricesAtOnceAndKeepsUnsavedEdits) {
    precio(51, "1000");
    precio(52, "2000");
    // A margin of 50 on both rows gives the review something to suggest from. The base is the last
    // cost of 600, not the minimum price of 1000, which would give 2000.
    db.exec("update precios_articulo set prar_margen = 50 where arti_cod = 'PX'");
    db.exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
            "mvar_item, mvar_cant, mvar_costo) values (0, 'PX', '01', ?, 11, 1, 1, 5, 600)",
            {QDate::currentDate().addDays(-1)});
    auto w = ventana();
    // no row ticked: nothing stored, the panel closes
    pulse(w, Qt::Key_F6);
    // Asked relative to the window, so the answer depends on the panel's own state and not on
    // whether the window is on screen.
    ASSERT_TRUE(w->PRevisa->isVisibleTo(w));
    ASSERT_EQ(w->CRevisa->recordCount(), 2);
    for (int r = 0; r < 2; ++r) {
        w->CRevisa->setRecNo(r);
        EXPECT_EQ(w->CRevisa->field("SUGERIDO").asDecimal(), D("1200"));   // 600 / 0.5
        cambie(w->CRevisa, "OK", "N");
    }
    // While the panel is open F2 belongs to it: it stores the ticked rows and closes the panel,
    // leaving the window open.
    pulse(w, Qt::Key_F2);
    EXPECT_FALSE(w->PRevisa->isVisibleTo(w));
    ASSERT_TRUE(w);
    EXPECT_EQ(lea("select prar_fijo from precios_articulo where arti_cod = 'PX' order by lipr_cod"),
              (QStringList{"1000", "2000"}));

    // list 51 edited and not saved; list 52 ticked: stored at once, list 51 keeps the edit
    w->CPreciosart->locate("LIPR_COD", 51);
    cambie(w->CPreciosart, "PRAR_NOMBRE", "Editada");
    pulse(w, Qt::Key_F6);
    w->CRevisa->locate("LISTA", 51);
    cambie(w->CRevisa, "OK", "N");
    w->CRevisa->locate("LISTA", 52);
    // The user may replace the suggested 1200; the figure in NUEVO is the one that gets stored.
    cambie(w->CRevisa, "NUEVO", 1300);
    pulse(w, Qt::Key_F2);
    // The review writes list 52 directly. The name typed for list 51 is still absent, so the
    // pending edits were not saved along with it.
    EXPECT_EQ(lea("select lipr_cod, prar_fijo, prar_nombre from precios_articulo where arti_cod = 'PX' order by 1"),
              (QStringList{"51|1000|", "52|1300|"}));
    ASSERT_TRUE(w->CPreciosart->locate("LIPR_COD", 52));
    // The window shows the stored price without reloading in a way that would lose the edit of
    // list 51, checked next.
    EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("1300"));
    ASSERT_TRUE(w->CPreciosart->locate("LIPR_COD", 51));
    EXPECT_EQ(campo(w, "PRAR_NOMBRE").asString(), "Editada");
    // Esc closes the panel, a second Esc the window, dropping the edit
    pulse(w, Qt::Key_F6);
    pulse(w, Qt::Key_Escape);
    EXPECT_FALSE(w->PRevisa->isVisibleTo(w));
    pulse(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(valor("select prar_nombre from precios_articulo where arti_cod = 'PX' and lipr_cod = 51"), "");
}

// The same data and helpers, with a user who lacks the right to change prices.
struct PreciosSinDerechoTest : PreciosBase {
    PreciosSinDerechoTest() : PreciosBase(QStringLiteral("USUARIO1")) {}
};

TEST_F(PreciosSinDerechoTest, WithoutTheRightNothingReachesTheDatabase) {
    precio(0, "5000", 2);
    precio(52, "2000");
    auto w = ventana();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->solo_lectura());
    EXPECT_FALSE(w->BGrabar->isEnabled());
    EXPECT_FALSE(w->BRevisar->isEnabled());
    pulse(w, Qt::Key_F5);
    w->CPreciosart->locate("LIPR_COD", 52);
    // F5 still copies on screen for this user, because it changes the dataset alone; the last
    // check shows that list 52 keeps 2000 in the database.
    EXPECT_EQ(campo(w, "PRAR_FIJO").asDecimal(), D("5000"));
    pulse(w, Qt::Key_F6);
    EXPECT_FALSE(w->PRevisa->isVisibleTo(w));
    pulse(w, Qt::Key_F2);
    // F2 neither saves nor closes the window, unlike the successful save of a user with the right.
    ASSERT_TRUE(w);
    EXPECT_EQ(valor("select prar_fijo from precios_articulo where arti_cod = 'PX' and lipr_cod = 52"), "2000");
}

TEST_F(PreciosSinDerechoTest, TheOpenersCheckByRightAndSetting) {
    // USUARIO1 lacks (COMPRAS, 3): read-only under "SI", refused otherwise
    configure("FACTURACION", "ARTICULOS",
              "PERMITIR ENTRAR A LA OPCION DE PRECIOS EN MODO DE SOLO LECTURA A USUARIOS SIN ACCESO", "NO");
    EXPECT_FALSE(fdmArt->abra_precios("PX"));
    EXPECT_EQ(guion.last(), TfdmArt::kSinAccesoPrecios);
    EXPECT_EQ(s.principal->workspace()->children().size(), 0);
    EXPECT_TRUE(s.dm->codigo_detalle.isEmpty());
    // The user still lacks the right, yet the message is the one about the missing article, so the
    // code is checked before the access.
    EXPECT_FALSE(fdmArt->abra_precios(""));
    EXPECT_EQ(guion.last(), TfdmArt::kSinArticuloPrecios);

    configure("FACTURACION", "ARTICULOS",
              "PERMITIR ENTRAR A LA OPCION DE PRECIOS EN MODO DE SOLO LECTURA A USUARIOS SIN ACCESO", "SI");
    ASSERT_TRUE(fdmArt->abra_precios("PX"));
    auto* w = qobject_cast<Tfpreciosart*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->articulo, "PX");
    // The setting opens the window but does not grant the right: the session stays read-only.
    EXPECT_TRUE(w->solo_lectura());
    w->closeWindow();

    // With the right granted, the setting no longer matters: under "NO" the window now opens for
    // editing, without a new login.
    db.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values ('USUARIO1', 'COMPRAS', 3, 'S')");
    configure("FACTURACION", "ARTICULOS",
              "PERMITIR ENTRAR A LA OPCION DE PRECIOS EN MODO DE SOLO LECTURA A USUARIOS SIN ACCESO", "NO");
    ASSERT_TRUE(fdmArt->abra_precios("PX"));
    w = qobject_cast<Tfpreciosart*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->solo_lectura());
}

} // namespace
