// "Artículos comprados por proveedor" offscreen on the test company: the call's bound
// arguments and defaults, the rows per supplier and article, the zero flag and the picker.

#include "document_fixture.h"

#include "reports/rango_articulos.h"
#include "reports/rngarticompra.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QTest>

using namespace shelltest;
using namespace informestest;

namespace {

// Runs the purchases report against documents that each test writes itself. SetUp prepares the
// purchase tables and gives P1 and P2 different fain_cod values. The tests write their lines with
// documento() or escriba(), open the window with ventana(), fix the dates with mayo() and then
// compare the composed query or the rows read through lea().
struct SupplierArticlesBoughtTest : WindowTest {
    // Bound while the fixture is constructed, before SetUp runs, so s.dm has to be ready by then.
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        compras::prepare(db);
        db.exec("update articulo set fain_cod = '01', grin_cod = '001' where arti_cod = 'P1'");
        db.exec("update articulo set fain_cod = '02', grin_cod = '001' where arti_cod = 'P2'");
    }
    // A document of `nit` with one line of `cant` x 100 plus 19% VAT.
    void documento(int tipo, const char* numero, const QDate& fecha, const char* nit, const char* art, int cant) {
        // `total` includes the VAT, so the base is the difference: 3 units give IVA 57 and TOTAL
        // 357, and the report shows BASE 300.
        escriba(db, {.tipo = tipo, .numero = numero, .fecha = fecha, .nit = nit,
                     .lineas = {{.articulo = art, .cant = Decimal(cant), .iva = Decimal(cant * 19),
                                 .total = Decimal(cant * 119)}}});
    }
    QPointer<Tfrngarticompra> ventana() {
        auto w = abra<Tfrngarticompra>(s);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. After a failure here the test goes on with whatever pointer came back.
        EXPECT_TRUE(w && w->construida());
        return w;
    }
    static void mayo(Tfrngarticompra* w) {
        w->EFecIni->setText("2024/05/01");
        w->EFecFin->setText("2024/05/31");
        // Committed once both texts are in, so the commit does not meet a new first date beside an
        // old last one.
        w->campos->commit();
    }
};

TEST_F(SupplierArticlesBoughtTest, ArgumentsAreBoundInOrderWithOpenSuppliersAndTheTitleComposed) {
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Artículos comprados por proveedor");
    EXPECT_EQ(w->subWindow()->size(), QSize(379, 478));
    EXPECT_EQ(w->BExportar->text(), "F4:Exportar");
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Articompra");
    EXPECT_EQ(Tfrngarticompra::kColumnasExportacion.size(), 21);
    EXPECT_FALSE(w->CboAgencia);   // no branch panel
    mayo(w);
    const QStringList nombres = {"TIPO", "DETALLE", "TERINI", "TERFIN", "FECINI", "FECFIN", "ARTINI", "ARTFIN",
                                 "R1", "R2", "R3", "R4", "ORDEN", "AGRUPA", "CEROS"};
    // Composes the query anew at each call, so the result follows the boxes as they stand at that
    // moment. It also checks the parameter names, since the joined values mean something only by
    // their position.
    const auto valores = [&] {
        QStringList out, vistos;
        for (const auto& [n, v] : w->compone_consulta().parametros) {
            vistos << n;
            out << (v.type() == fb::Type::Date ? v.toDate().toString("yyyy/MM/dd") : v.toString());
        }
        EXPECT_EQ(vistos, nombres);
        return out.join(',');
    };
    // Read against `nombres`: TIPO 21, DETALLE N, suppliers 0 to zz, the two dates, articles 0 to
    // zz, then R1 empty (the two commas together), R2 zz, R3 0, R4 zz, ORDEN C, AGRUPA G and CEROS
    // N.
    EXPECT_EQ(valores(), "21,N,0,zz,2024/05/01,2024/05/31,0,zz,,zz,0,zz,C,G,N");
    // Looked at after the query was composed: the boxes show the same open bounds that were bound.
    EXPECT_EQ(w->TerIni->text(), "0");
    EXPECT_EQ(w->TerFin->text(), "zz");
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" order by nit, articulo"));
    EXPECT_EQ(w->compone_titulo_informe(), "FacturasCódigo :0...zz Fechas:2024/05/01...2024/05/31 Agrup:Ninguno");
    w->Devoluciones->setChecked(true);
    w->CkDetalle->setChecked(true);
    w->CkCeros->setChecked(true);
    w->rango->Subt->setCurrentText("Tarifa IVA");
    // TIPO, DETALLE and CEROS change. AGRUPA stays G although "Tarifa IVA" is chosen, as that
    // choice shows in the order clause, where codiva comes between supplier and article.
    EXPECT_EQ(valores(), "24,S,0,zz,2024/05/01,2024/05/31,0,zz,,zz,0,zz,C,G,S");
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" order by nit, codiva, articulo"));
    EXPECT_TRUE(w->compone_titulo_informe().startsWith("DevolucionesCódigo :"));
    // The checks above compare text; this one runs the query, so a wrong column or parameter would
    // show here. The rows themselves are not looked at.
    EXPECT_NO_THROW(lea(w));
}

TEST_F(SupplierArticlesBoughtTest, DetailAndSummaryAgreePerSupplierAndTheZeroFlagAddsIdleArticles) {
    documento(21, "000001", QDate(2024, 5, 2), "800", "P1", 3);
    documento(21, "000002", QDate(2024, 5, 9), "800", "P1", 2);
    documento(21, "000003", QDate(2024, 5, 9), "801", "P1", 1);
    documento(25, "000001", QDate(2024, 5, 9), "801", "P2", 9);   // a quotation: another type
    documento(21, "000004", QDate(2024, 6, 1), "801", "P2", 4);   // outside the dates
    // Ties P2 to supplier 801, which has no invoice line of it in May. The zero flag needs this
    // link to list the article further down.
    db.exec("insert into proveedores (terc_nit, grpr_cod) values ('801', '01')");
    db.exec("insert into proveedor_articulo (terc_nit, arti_cod) values ('801', 'P2')");

    auto w = ventana();
    mayo(w);
    const QStringList campos = {"NIT", "NOMBRE", "ARTICULO", "NUMERO", "CANTIDAD", "BASE", "IVA", "TOTAL"};
    // One row per supplier and article. The two invoices of 800 add up to 3 + 2 = 5 units, so 500
    // + 95 = 595. NUMERO is empty because a summary row may cover several documents.
    EXPECT_EQ(filas(lea(w), campos),
              (QStringList{"800|Proveedor uno|P1||5|500|95|595", "801|Proveedor dos|P1||1|100|19|119"}));
    w->CkDetalle->setChecked(true);
    QStringList detalle = filas(lea(w), campos);
    detalle.sort();   // the order clause leaves the lines of one article unordered
    EXPECT_EQ(detalle,
              (QStringList{"800|Proveedor uno|P1|000001|3|300|57|357", "800|Proveedor uno|P1|000002|2|200|38|238",
                           "801|Proveedor dos|P1|000003|1|100|19|119"}));
    // The zero flag: the supplier's own article without lines, at 0.
    w->CkDetalle->setChecked(false);
    w->CkCeros->setChecked(true);
    // With 801 as both bounds, supplier 800 drops out and the idle P2 can be told from the P1 that
    // was bought.
    w->TerIni->setText("801");
    w->TerFin->setText("801");
    EXPECT_EQ(filas(lea(w), campos),
              (QStringList{"801|Proveedor dos|P1||1|100|19|119", "801|Proveedor dos|P2||0|0|0|0"}));
    // The quotations alone.
    w->Cotizaciones->setChecked(true);
    // Off again, so that the P2 row below has to come from the quotation of 9 units and not from
    // the idle article at 0. The supplier range is still 801 alone.
    w->CkCeros->setChecked(false);
    EXPECT_EQ(filas(lea(w), {"NIT", "NOMTIPO", "ARTICULO", "CANTIDAD"}).size(), 1);
    EXPECT_TRUE(filas(lea(w), {"NIT", "ARTICULO", "CANTIDAD"}).contains("801|P2|9"));
}

// What was bought is net of what went back: 25 invoiced and 2 returned are 23; the detail
// keeps the invoice's line and the return's apart (same number and date).
TEST_F(SupplierArticlesBoughtTest, ReturnsComeOffWhatWasBought) {
    escriba(db, {.tipo = 21, .numero = "000001", .fecha = QDate(2024, 5, 2), .nit = "800",
                 .lineas = {{.articulo = "P1", .cant = Decimal(25), .iva = Decimal(475), .total = Decimal(2975)}}});
    escriba(db, {.tipo = 24, .numero = "000001", .fecha = QDate(2024, 5, 2), .nit = "800",
                 .lineas = {{.articulo = "P1", .cant = Decimal(2), .iva = Decimal(38), .total = Decimal(238)}}});
    auto w = ventana();
    mayo(w);
    const QStringList campos = {"NIT", "ARTICULO", "CANTIDAD", "BASE", "IVA", "TOTAL"};
    // The window stands on its default type, the invoices, and still takes the returns off: 25 - 2
    // = 23 units, 2500 - 200 = 2300, 475 - 38 = 437 and 2975 - 238 = 2737.
    EXPECT_EQ(filas(lea(w), campos), QStringList{"800|P1|23|2300|437|2737"});
    w->CkDetalle->setChecked(true);
    QStringList detalle = filas(lea(w), campos);
    detalle.sort();
    // The sort is by text and the minus sign comes before the digits, so the return's row is the
    // first.
    EXPECT_EQ(detalle, (QStringList{"800|P1|-2|-200|-38|-238", "800|P1|25|2500|475|2975"}));
    // The returns alone come as what they took back.
    w->Devoluciones->setChecked(true);
    w->CkDetalle->setChecked(false);
    EXPECT_EQ(filas(lea(w), campos), QStringList{"800|P1|-2|-200|-38|-238"});
}

TEST_F(SupplierArticlesBoughtTest, ReportPrintsUnderTheSupplierHeadingAndASupplierPickGoesToItsBox) {
    documento(21, "000001", QDate(2024, 5, 2), "800", "P1", 3);
    documento(21, "000002", QDate(2024, 5, 3), "801", "P2", 2);
    {
        auto w = ventana();
        mayo(w);
        EXPECT_EQ(w->nombre_reporte(), "Artixcliecons");
        const QString t = a_pdf(guion, dir, w);
        EXPECT_TRUE(t.contains("Proveedor: 800 Proveedor uno")) << t.toStdString();
        EXPECT_TRUE(t.contains("Total proveedor 801"));
        EXPECT_TRUE(t.contains("595.00"));   // 357 + 238 of both suppliers
        // A QPointer turns null when its object is destroyed, so this checks that printing closed
        // the window. `w` must not be used after this point.
        EXPECT_TRUE(w.isNull());
    }
    {
        // The export: the 21 columns in order, the rows under them.
        auto w = ventana();
        mayo(w);
        const QString cadenas = exporte_hoja(guion, dir, w);
        EXPECT_TRUE(w.isNull());
        en_orden(cadenas, Tfrngarticompra::kColumnasExportacion);
        // The brackets belong to the tags around the text, so the name has to be the whole content
        // and not part of a longer one.
        EXPECT_TRUE(cadenas.contains(">Proveedor uno<"));
        EXPECT_TRUE(cadenas.contains(">Tuerca de prueba<"));
    }
    // Plain windows registered under the pickers' names, so a double click opens something that
    // chooses nothing by itself. They are withdrawn at the end of the test, as the registry is not
    // part of the fixture.
    ventanas::registre("Tfbuscprove", [] { return static_cast<QWidget*>(new kit::Window); });
    ventanas::registre("TFBuscarti", [] { return static_cast<QWidget*>(new kit::Window); });
    auto w = ventana();
    // The shared field where a picker leaves the chosen tax id. The test writes through this
    // pointer to play the pick, hence the ASSERT before it is used.
    QString* nit = campos_id::campo(QStringLiteral("Tfdmter.nit_elegido"));
    ASSERT_TRUE(nit);
    // The click is on an article box, yet what comes back is a supplier. The last article box
    // leads to the last supplier box, so after the activation TerFin has 801 and ArtFin stays
    // empty.
    QTest::mouseDClick(w->rango->ArtFin, Qt::LeftButton);
    *nit = "801";
    w->runActivation();
    EXPECT_EQ(w->TerFin->text(), "801");
    EXPECT_TRUE(w->rango->ArtFin->text().isEmpty());
    ventanas::retire("Tfbuscprove");
    ventanas::retire("TFBuscarti");
}

} // namespace
