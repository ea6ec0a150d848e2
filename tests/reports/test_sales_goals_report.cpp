// "Cumplimiento metas de ventas" offscreen on the test company: the goals of a vendor and
// date range against the sales of their month with the commission, the bound call and its
// open range, the vendors of a branch, the composed title, the printed report, the export
// and the empty run.

#include "report_fixture.h"

#include "platform/core/literal.h"
#include "reports/rngmetaventas.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QComboBox>
#include <QDate>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

using namespace shelltest;
using namespace informestest;

namespace {

// Seeds three vendors of branches 0, 2 and 1 with goals and invoices whose sums are easy to
// follow, then drives the window through its range dataset and its vendor boxes. In May 2024
// vendor 71 sells 800, vendor 72 sells 1000 and vendor 73 nothing. The tests compare the bound
// parameters, the rows read and the printed or exported text with these figures, so a changed
// amount in the setup changes expectations in several tests.
struct SalesGoalsReportTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;
    // Raised before each use, so the first invoice is 9801; the same number serves as its key and
    // its document number.
    int id = 9800;

    void sql(const QString& q, const std::vector<fb::Value>& p = {}) { db.exec(q, p); }
    // Writes a header that carries the vendor and date, and a single line of one unit at the base
    // price. The fixed 19 of VAT goes into the line total only, so a report that summed totals
    // would show 838 instead of 800 for vendor 71 in May.
    void factura(int vendedor, const QDate& fecha, int base) {
        ++id;
        sql(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, vend_cod) "
              "values (?, '0001', ?, ?, '972002', '01', ?)"),
            {id, QString::number(id), fecha, vendedor});
        sql(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, "
              "fade_prunit, fade_ivamonto, fade_total) values (?, 1, '1001', '01', 1, 'UNIDAD', ?, 19, ?)"),
            {id, base, base + 19});   // VAT is not part of the sales
    }
    // The percentage is bound as text, so a value such as 1.333 does not pass through a binary
    // floating number on its way to the column.
    void meta(int vendedor, const QDate& fecha, int monto, const char* porcentaje) {
        sql(L("insert into vendedor_meta (vend_id, veme_fecha, veme_meta, veme_comipor) values (?, ?, ?, ?)"),
            {vendedor, fecha, monto, L(porcentaje)});
    }
    void SetUp() override {
        WindowTest::SetUp();
        // The customer named by every invoice of factura, so it is inserted before them.
        sql(L("insert into terceros (terc_nit, terc_nom, terc_clie) values ('972002', 'Cliente metas', 'S')"));
        sql(L("insert into vendedores (vend_cod, vend_nombre, sucu_id) values (71, 'Vendedora mayo', 0)"));
        sql(L("insert into vendedores (vend_cod, vend_nombre, sucu_id) values (72, 'Vendedor norte', 2)"));
        sql(L("insert into vendedores (vend_cod, vend_nombre, sucu_id) values (73, 'Vendedor sur', 1)"));
        factura(71, QDate(2024, 5, 3), 500);
        factura(71, QDate(2024, 5, 28), 300);
        factura(71, QDate(2024, 6, 2), 4000);   // another month
        factura(72, QDate(2024, 5, 10), 1000);
        // Goals are dated on the first of the month while the invoices fall on other days, so the
        // two can only meet by month.
        meta(71, QDate(2024, 5, 1), 1000, "2");
        meta(71, QDate(2024, 6, 1), 1500, "2.5");
        meta(72, QDate(2024, 5, 1), 900, "1.333");
        meta(73, QDate(2024, 5, 1), 700, "1");
    }
    // Posts both dates before loading campos, so that the load finds the new range and not the old
    // one.
    static void fechas(Tfrngmetaventas* w, const QDate& desde, const QDate& hasta) {
        w->rangos->edit();
        w->rangos->field("FECINI") = desde;
        w->rangos->field("FECFIN") = hasta;
        w->rangos->post();
        w->campos->load();
    }
    // Returned as a QPointer because printing, exporting and an empty run each destroy the window,
    // and the tests check for that. The null test is needed since a failed EXPECT does not stop
    // the function.
    QPointer<Tfrngmetaventas> ventana(const QDate& desde = QDate(2024, 5, 1), const QDate& hasta = QDate(2024, 5, 31)) {
        auto w = abra<Tfrngmetaventas>(s);
        EXPECT_TRUE(w && w->construida());
        if (w) fechas(w, desde, hasta);
        return w;
    }
    // Lists the parameters in the order the window composes them, without running the statement.
    // Dates get a fixed format so that the comparison does not depend on the locale.
    static QString valores(Tfrngmetaventas* w) {
        QStringList out;
        for (const auto& [n, v] : w->compone_consulta().parametros)
            out << n + u'=' + (v.type() == fb::Type::Date ? v.toDate().toString("yyyy/MM/dd") : v.toString());
        return out.join(',');
    }
};

TEST_F(SalesGoalsReportTest, GoalsMeetTheSalesOfTheirMonthAndTheCommissionOnThem) {
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Cumplimiento metas de ventas");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(396, 258)));
    // No vendor chosen: the whole code range.
    EXPECT_EQ(valores(w), "VENDINI=0,VENDFIN=999999,DESDE=2024/05/01,HASTA=2024/05/31,SUCURSAL=0");
    // The commission is sales times percentage over 100: 800 at 2 gives 16, and 1000 at 1.333
    // gives 13.33. A goal without sales keeps its row, with zeros.
    EXPECT_EQ(filas(lea(w), {"CODVEND", "NOMVEND", "FECHA", "META", "VENTAS", "COMIPORC", "COMIMONTO"}),
              (QStringList{"71|Vendedora mayo|2024/05/01|1000|800|2|16",
                           "72|Vendedor norte|2024/05/01|900|1000|1.333|13.33",   // to cents
                           "73|Vendedor sur|2024/05/01|700|0|1|0"}));
    // A first vendor chosen with the last left empty is that one vendor.
    elija(w->EDesde, "71");
    EXPECT_EQ(w->EHasta->currentData().toString(), "71");
    EXPECT_TRUE(valores(w).startsWith("VENDINI=71,VENDFIN=71,"));
    EXPECT_EQ(w->titulo_compuesto(), " Vendedores:71 Vendedora mayo...71 Vendedora mayo Fechas:2024/05/01...2024/05/31");
    // Vendor 71 is still chosen, so only her rows come back. June's goal meets June's invoice
    // alone: 4000 at 2.5 gives 100.
    fechas(w, QDate(2024, 5, 1), QDate(2024, 6, 30));
    EXPECT_EQ(filas(lea(w), {"FECHA", "VENTAS", "COMIMONTO"}),
              (QStringList{"2024/05/01|800|16", "2024/06/01|4000|100"}));
    // Only the last vendor chosen: from the first code on.
    w->EDesde->setCurrentIndex(0);
    elija(w->EHasta, "72");
    EXPECT_TRUE(valores(w).startsWith("VENDINI=0,VENDFIN=72,"));
    EXPECT_EQ(w->titulo_compuesto().left(25), " Vendedores:0...72 Vended");
}

TEST_F(SalesGoalsReportTest, ABranchUserSeesItsBranchAndBranchZero) {
    // Set before the window is made, so that both its vendor lists and its query work with the
    // branch.
    s.dm->sucursal = 2;
    auto w = ventana();
    QStringList codigos;
    // Starts at 1 to skip the entry without a vendor.
    for (int i = 1; i < w->EDesde->count(); ++i) codigos << w->EDesde->itemData(i).toString();
    EXPECT_TRUE(codigos.contains("71") && codigos.contains("72"));
    EXPECT_FALSE(codigos.contains("73"));
    EXPECT_TRUE(valores(w).endsWith("SUCURSAL=2"));
    // The rows are limited as well as the lists: vendor 73 of branch 1 has a May goal and still
    // does not appear.
    EXPECT_EQ(filas(lea(w), {"CODVEND"}), (QStringList{"71", "72"}));
}

TEST_F(SalesGoalsReportTest, PrintsPerVendorWithTotalsExportsSevenColumnsAndAnEmptyRunCloses) {
    auto w = ventana();
    const QString t = a_pdf(guion, dir, w);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(t.contains("Vendedor: 71 Vendedora mayo")) << t.toStdString();
    EXPECT_TRUE(t.contains("Vendedores:0...999999 Fechas:2024/05/01...2024/05/31")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total vendedor 72"));
    EXPECT_TRUE(t.contains("Total general"));
    // 1000 + 900 + 700 for the goals; below, 800 + 1000 + 0 for the sales and 16 + 13.33 + 0 for
    // the commissions.
    EXPECT_TRUE(t.contains("2,600.00")) << t.toStdString();   // the goals' grand total
    EXPECT_TRUE(t.contains("1,800.00"));                      // the sales'
    EXPECT_TRUE(t.contains("29.33"));                         // the commissions'

    // Printing destroyed the first window, so each further run needs a new one.
    w = ventana();
    const QString cadenas = exporte_hoja(guion, dir, w, [&] { tecla(w->EDesde, Qt::Key_F4); });
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(Tfrngmetaventas::kColumnasExportacion,
              (QStringList{"CODVEND", "NOMVEND", "FECHA", "META", "VENTAS", "COMIPORC", "COMIMONTO"}));
    en_orden(cadenas, Tfrngmetaventas::kColumnasExportacion);
    // The angle brackets make this match a whole text of the sheet and not a part of a longer one.
    EXPECT_TRUE(cadenas.contains(">Vendedor norte<")) << cadenas.toStdString();

    // No goal falls in 2023, so F2 finds no rows: the window gives its message and closes instead
    // of printing.
    w = ventana(QDate(2023, 1, 1), QDate(2023, 12, 31));
    tecla(w->EDesde, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
    EXPECT_TRUE(w.isNull());
}

} // namespace
