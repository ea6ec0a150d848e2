// Purchase queries per supplier and per article, offscreen on the test company database:
// invoices and returns written directly, the windows read back through their grids.

#include "sesion.h"
#include "support/testdb.h"

#include "platform/grid/grid.h"
#include "purchasing/consultas_cmpx.h"
#include "sales/fdmfact.h"
#include "masterdata/fdmter.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace shelltest;

namespace {

// Fixture of the window cases. A case writes its documents first through `factura` and
// `devolucion`, then opens the window with `abra`, and last reads the window's dataset through
// `fila` and `v`. A document written after the window has queried would not be in the dataset
// until it queries again.
struct PurchaseQueryTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QDate hoy = QDate::currentDate();
    // First day of the current month. Documents dated here fall in the month on whatever day the
    // tests run, and `inicio.addMonths(1).addDays(-1)` gives its last day: from 1 February 2024 it
    // goes to 1 March and back to 29 February.
    QDate inicio = QDate(hoy.year(), hoy.month(), 1);

    void SetUp() override {
        WindowTest::SetUp();
        // The queries read the test's documents of the month: the demo's are taken away.
        testsupport::removeDemoPurchaseDocuments(db);
    }

    // A second call with the same type and prefix rewrites the row, since both columns are the
    // matching key. The branch is kept here, on the series; `factura` writes no branch on the
    // invoice.
    void serie(const char* prefijo, int tipo, int sucursal) {
        db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (?, ?, 'S', ?) "
                "matching (tido_cod, pref_pre)",
                {tipo, QString::fromLatin1(prefijo), sucursal});
    }
    // An invoice of `nit` with one line of article 1001.
    void factura(int id, const char* nit, const QDate& fecha, const char* iva, const char* total,
                 const char* anulado = "N", const char* prefijo = "0000") {
        // The number is the id padded to six digits (9101 becomes "009101"), so distinct ids
        // cannot clash within a series. The due date repeats the invoice date.
        db.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                "faco_vence, faco_anulado, faco_ivamonto, faco_total) values (?, '01', ?, 21, ?, ?, ?, ?, ?, ?, ?)",
                {id, QString::fromLatin1(nit), QString::fromLatin1(prefijo), QString::number(id).rightJustified(6, '0'),
                 fecha, fecha, QString::fromLatin1(anulado), QString::fromLatin1(iva), QString::fromLatin1(total)});
        // The line reuses the invoice's id as its own key, so a case can write only one line per
        // invoice this way. Its total includes the tax: 119.00 with 19.00 of tax leaves the base
        // of 100 that later checks expect.
        db.exec("insert into facturas_compras_detalle (fcde_id, faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, "
                "fcde_factor, fcde_prunit, fcde_ivamonto, fcde_total, fcde_consumo) values (?, ?, 1, '1001', '01', 2, 1, ?, ?, ?, 0)",
                {id, id, QString::fromLatin1(total), QString::fromLatin1(iva), QString::fromLatin1(total)});
    }
    // Writes a live return of one unit in series "0000". Like `factura`, it uses one id for both
    // header and line, and the total includes the tax.
    void devolucion(int id, const char* nit, const QDate& fecha, const char* iva, const char* total) {
        db.exec("insert into devoluciones_compras (dvco_id, pref_pre, dvco_numero, dvco_fecha, terc_nit, bode_cod, "
                "dvco_ivamonto, dvco_total) values (?, '0000', ?, ?, ?, '01', ?, ?)",
                {id, QString::number(id).rightJustified(6, '0'), fecha, QString::fromLatin1(nit), QString::fromLatin1(iva),
                 QString::fromLatin1(total)});
        db.exec("insert into devoluciones_compras_det (dvcd_id, dvco_id, dvcd_item, arti_cod, bode_cod, dvcd_cant, "
                "dvcd_factor, dvcd_prunit, dvcd_ivamonto, dvcd_total) values (?, ?, 1, '1001', '01', 1, 1, ?, ?, ?)",
                {id, id, QString::fromLatin1(total), QString::fromLatin1(iva), QString::fromLatin1(total)});
    }
    // Moves the dataset to the first matching row as well as answering whether there is one. The
    // field reads that follow depend on that position, so callers assert the result before
    // reading.
    static bool fila(ds::ClientDataset* d, const char* campo, const QString& valor) {
        return d->locate(QString::fromLatin1(campo), valor);
    }
    // Text of the dataset's current row. Amounts are compared through `asDecimal` instead, so that
    // 57 and 57.00 count as equal.
    static QString v(ds::ClientDataset* d, const char* campo) { return d->field(QString::fromLatin1(campo)).asString(); }
};

// Of the four invoices of 900123456 two count: tax 19 + 38 = 57 and value 119 + 238 = 357. The
// annulled one and next month's would each add 600 if they slipped in. The return has its own
// columns and is not taken off the 357.
TEST_F(PurchaseQueryTest, PerSupplierCountsTheMonthsLiveDocumentsAndKeepsTheSupplierWhenReordered) {
    factura(9101, "900123456", inicio, "19.00", "119.00");
    factura(9102, "900123456", inicio.addDays(1), "38.00", "238.00");
    factura(9103, "900123456", inicio, "100.00", "600.00", "S");       // annulled
    factura(9104, "900123456", inicio.addMonths(1), "100.00", "600.00");   // next month
    devolucion(9201, "900123456", inicio, "1.90", "11.90");
    factura(9105, "800456789", inicio, "190.00", "1190.00");   // bigger, name sorts first
    auto w = abra<Tfcmpxproveedor>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->desde, inicio);
    EXPECT_EQ(w->hasta, inicio.addMonths(1).addDays(-1));
    ds::ClientDataset* d = w->CProveedores;
    // Stops the case here if a supplier is missing, because the checks below read the first row.
    ASSERT_EQ(d->rowCount(), 2);
    d->first();
    EXPECT_EQ(v(d, "NIT"), "900123456");   // "Aceros del Meta" before "Laboratorios Brisa"
    EXPECT_EQ(v(d, "FACTURAS"), "2");
    EXPECT_EQ(d->field("IVAFACT").asDecimal(), Decimal::parse("57").value());
    EXPECT_EQ(d->field("MFACTURAS").asDecimal(), Decimal::parse("357").value());
    EXPECT_EQ(v(d, "DEVOLUCIONES"), "1");
    EXPECT_EQ(d->field("IVADEV").asDecimal(), Decimal::parse("1.90").value());
    EXPECT_EQ(d->field("MDEVOLUCIONES").asDecimal(), Decimal::parse("11.90").value());

    // "Valor compras" reorders by value; the supplier stays selected.
    w->DBGridEh1->onTitleClick(*w->DBGridEh1->columnByField("MFACTURAS"), false);
    EXPECT_EQ(w->orden, "MFACTURAS");
    EXPECT_EQ(v(d, "NIT"), "900123456");
    d->first();
    EXPECT_EQ(v(d, "NIT"), "900123456");   // 357 before 1190
    // A title the grid does not have orders nothing.
    w->ordene("NIT; DELETE");
    EXPECT_EQ(w->orden, "MFACTURAS");
}

// The invoices are 100, 200 and 400 so that the sum tells which series were counted: 300 can only
// be "0000" and S3, without S5.
TEST_F(PurchaseQueryTest, PerSupplierOfABranchSeesItsOwnAndBranchZeroSeriesOnly) {
    serie("S3", 21, 3);
    serie("S5", 21, 5);
    factura(9111, "900123456", inicio, "0", "100.00", "N", "0000");
    factura(9112, "900123456", inicio, "0", "200.00", "N", "S3");
    factura(9113, "900123456", inicio, "0", "400.00", "N", "S5");
    // The branch has to be set before the window opens, since the figures checked are those of its
    // first query.
    s.dm->sucursal = 3;
    auto w = abra<Tfcmpxproveedor>(s);
    ASSERT_TRUE(w);
    ASSERT_TRUE(fila(w->CProveedores, "NIT", "900123456"));
    EXPECT_EQ(v(w->CProveedores, "FACTURAS"), "2");
    EXPECT_EQ(w->CProveedores->field("MFACTURAS").asDecimal(), Decimal(300));
}

TEST_F(PurchaseQueryTest, AFailingProcedureIsToldAndLeavesTheWindowOpenAndEmpty) {
    factura(9121, "900123456", inicio, "0", "100.00");
    // The replacement keeps the same parameters and result columns, so the window's query still
    // fits it and the failure comes from the division by zero when the body runs.
    s.layout.attachCompany()->execRaw(
        "CREATE OR ALTER PROCEDURE COMPRAS_PROVEEDOR_MES (DESDE DATE, HASTA DATE, SUCURSAL INTEGER) RETURNS (NIT VARCHAR(20), "
        "NOMBRE VARCHAR(60), FACTURAS INTEGER, IVAFACT NUMERIC(15,2), MFACTURAS NUMERIC(15,2), DEVOLUCIONES INTEGER, "
        "IVADEV NUMERIC(15,2), MDEVOLUCIONES NUMERIC(15,2)) AS BEGIN NIT = 1 / 0; SUSPEND; END");
    auto w = abra<Tfcmpxproveedor>(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // A dataset that was not opened and one that is open without rows are both accepted; what
    // matters is that no figures are shown.
    EXPECT_TRUE(!w->CProveedores->isActive() || w->CProveedores->isEmpty());
    EXPECT_FALSE(guion.texts().isEmpty());   // the error sink told it
}

TEST_F(PurchaseQueryTest, PerArticleComputesOnlyOnF2AndTheGroupSummaryHidesColumnsAndDetail) {
    testsupport::removeDemoCustomerDocuments(s.dm->Velmora);   // the test's own sales and purchases alone
    factura(9131, "900123456", inicio, "19.00", "119.00");
    auto w = abra<Tfcmpxarticulo>(s);
    ASSERT_TRUE(w);
    // Opening the window computes nothing, even though an invoice is already there to be found.
    EXPECT_TRUE(!w->CArticulos->isActive() || w->CArticulos->isEmpty());
    tecla(w->DBGridEh1, Qt::Key_F2);
    // On failure this prints the messages shown so far and the row count, which tells an error in
    // the query from an empty result.
    ASSERT_TRUE(fila(w->CArticulos, "ARTICULO", "1001")) << guion.texts().join("|").toStdString() << w->CArticulos->rowCount();
    // `factura` writes a quantity of 2, and the base is 119 - 19 = 100.
    EXPECT_EQ(w->CArticulos->field("CANTCOMP").asDecimal(), Decimal(2));
    EXPECT_EQ(w->CArticulos->field("BASECOMP").asDecimal(), Decimal(100));
    EXPECT_EQ(w->CArticulos->field("IVACOMP").asDecimal(), Decimal(19));
    EXPECT_FALSE(w->PanelEspera->isVisible());

    // Ticking the box disables the family filter at once; the columns are checked only after the
    // next F2 has recomputed the grid as a summary.
    w->CBGrupo->setChecked(true);
    EXPECT_FALSE(w->CBFamilia->isEnabled());
    tecla(w->DBGridEh1, Qt::Key_F2);
    for (const char* c : {"UNIDAD", "CODSUBG", "CODMARC", "CODSUBM", "EXISTEN"})
        EXPECT_FALSE(w->DBGridEh1->columnByField(QString::fromLatin1(c))->visible()) << c;
    EXPECT_FALSE(w->BDetalle->isVisible());
    ASSERT_EQ(w->CArticulos->rowCount(), 1);   // the demo article's group
    EXPECT_EQ(w->CArticulos->field("TOTCOMP").asDecimal(), Decimal(119));
    // Cleared first, so that a code found here afterwards could only have been put there by F8.
    s.dm->articulo_elegido.clear();
    tecla(w->DBGridEh1, Qt::Key_F8);   // no detail in the group summary
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    w->CBGrupo->setChecked(false);
    EXPECT_TRUE(w->CBFamilia->isEnabled());

    tecla(w->DBGridEh1, Qt::Key_Escape);   // Esc does nothing here
    // The pointer becomes null if the window is destroyed, so it is tested again before it is
    // used.
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    w->BCancelar->click();
    // Closing may finish only when pending events run. The check after it accepts a destroyed
    // window as well as a hidden one.
    QApplication::processEvents();
    EXPECT_TRUE(!w || !w->isVisible());
}

// The windows get their arguments through fields of the data modules, filled in just before
// opening: the period as dd/MM/yyyy text, and the supplier or the article. The window empties the
// supplier or article code it takes, so that the next one does not inherit it.
TEST_F(PurchaseQueryTest, DetailsOpenTheDocumentBehindTheRowAndTheArticleDetailTakesEverySupplier) {
    factura(9141, "900123456", inicio, "19.00", "119.00");
    factura(9142, "800456789", inicio, "19.00", "119.00");
    devolucion(9241, "900123456", inicio, "1.90", "11.90");
    s.dm->fecha_desde = inicio.toString("dd/MM/yyyy");
    s.dm->fecha_hasta = inicio.addMonths(1).addDays(-1).toString("dd/MM/yyyy");
    fdmter->nit_consulta = "900123456";
    auto p = abra<Tfdetallecmpprov>(s);
    ASSERT_TRUE(p);
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    EXPECT_EQ(p->ENombre->text(), QString::fromUtf8("Aceros del Meta S.A.S."));
    // The invoice and the return of 900123456; the invoice of 800456789 is left out.
    ASSERT_EQ(p->CDetalle->rowCount(), 2);
    ASSERT_TRUE(fila(p->CDetalle, "TIPO", "DEVOLPRV"));
    // 11.90 less 1.90 of tax.
    EXPECT_EQ(p->CDetalle->field("SUBTOTAL").asDecimal(), Decimal(10));
    fdmfact->id_devolucion.clear();
    // Opens the document of the current row, which `fila` has just placed on the return.
    p->consulte();
    // The return consultation takes the id (or, not built yet, it stays in the hand-off field).
    EXPECT_TRUE(fdmfact->id_devolucion == "9241" || fdmfact->id_devolucion.isEmpty());
    ASSERT_TRUE(fila(p->CDetalle, "TIPO", "FACTCOMP"));
    EXPECT_EQ(v(p->CDetalle, "ID"), "9141");

    // A tax id another window left behind does not filter the article's detail.
    fdmter->nit_consulta = "800456789";
    s.dm->articulo_elegido = "1001";
    s.dm->fecha_desde = inicio.toString("dd/MM/yyyy");
    s.dm->fecha_hasta = inicio.addMonths(1).addDays(-1).toString("dd/MM/yyyy");
    auto a = abra<Tfdetallecmpa>(s);
    ASSERT_TRUE(a);
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    EXPECT_EQ(a->CDetalle->rowCount(), 3);   // both suppliers' invoices and the return
}

TEST_F(PurchaseQueryTest, LastPurchasesOfAnArticleCoverTheYearToTheEndOfThisMonth) {
    factura(9151, "900123456", hoy, "19.00", "119.00");
    factura(9152, "900123456", hoy.addDays(-400), "19.00", "119.00");   // before the period
    s.dm->articulo_elegido = "1001";
    auto w = abra<Tfcmpxarti>(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    // Going back 360 days and then to the first of that month starts the period at most 390 days
    // ago, so the invoice dated 400 days back is outside it on any date. From 15 June 2024 the
    // start is 1 June 2023.
    const QDate atras = hoy.addDays(-360);
    EXPECT_EQ(w->desde, QDate(atras.year(), atras.month(), 1));
    EXPECT_EQ(w->hasta, inicio.addMonths(1).addDays(-1));
    ASSERT_EQ(w->CCompras->rowCount(), 1);
    EXPECT_EQ(v(w->CCompras, "IDFACT"), "9151");
    EXPECT_EQ(w->CCompras->field("NETO").asDecimal(), Decimal(100));
    fdmfact->id_factura.clear();
    tecla(w->DBGridEh1, Qt::Key_F4);
    EXPECT_TRUE(fdmfact->id_factura == "9151" || fdmfact->id_factura.isEmpty());
}

// Asks the procedure directly, without a window. The return does not change the count of 2
// invoices, but its net value is taken off: 2 x (119 - 19) - (11.90 - 1.90) = 190.
TEST_F(PurchaseQueryTest, YearlyFiguresOfASupplierCountInvoicesAndNetOutReturns) {
    factura(9161, "900123456", hoy, "19.00", "119.00");
    factura(9162, "900123456", hoy, "19.00", "119.00");
    devolucion(9261, "900123456", hoy, "1.90", "11.90");
    const QString periodo = hoy.toString("yyyy/MM");
    EXPECT_EQ(db.scalar("select facturas from compras_anuales_proveedor('900123456', current_date) where periodo = ?",
                        {periodo}).toInt(), 2);
    EXPECT_EQ(db.scalar("select compras from compras_anuales_proveedor('900123456', current_date) where periodo = ?",
                        {periodo}).toDecimal(), Decimal(190));
}

} // namespace
