// "Compras x proveedor anual" offscreen on the test company: the months of the reference
// year (invoices less returns), the bound call, one heading per supplier group, the keys,
// the wait panel and the export with the supplier's phone and city.

#include "document_fixture.h"
#include "support/testdb.h"

#include "reports/rngcomprasprvano.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QLabel>
#include <QMdiSubWindow>

using namespace shelltest;
using namespace informestest;

namespace {

struct SupplierYearlyPurchasesTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;
    const int ano = QDate::currentDate().year();

    void SetUp() override {
        WindowTest::SetUp();
        // The report reads the test's documents: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(db);
        compras::prepare(db);
        db.exec("update terceros set terc_tel = '555 0101', terc_ciu = 'Cali' where terc_nit = '800'");
    }
    // A document of `nit` with one line whose total less VAT is `subtotal`.
    void documento(int tipo, const char* numero, const QDate& fecha, const char* nit, int subtotal,
                   const char* prefijo = "0000") {
        escriba(db, {.tipo = tipo, .prefijo = prefijo, .numero = numero, .fecha = fecha, .nit = nit,
                     .lineas = {{.iva = Decimal(subtotal * 19 / 100), .total = Decimal(subtotal + subtotal * 19 / 100)}}});
    }
    QPointer<Tfrngcomprasprvano> ventana() {
        auto w = abra<Tfrngcomprasprvano>(s);
        EXPECT_TRUE(w && w->construida());
        return w;
    }
    static QString valores(Tfrngcomprasprvano* w) { return informestest::valores(w->compone_consulta()).join(','); }
    static QStringList meses(ds::ClientDataset* d) {
        QStringList campos = {"NIT"};
        for (int m = 1; m <= 12; ++m) campos << QStringLiteral("TOTAL%1").arg(m);
        return filas(d, campos);
    }
};

TEST_F(SupplierYearlyPurchasesTest, MonthsOfTheReferenceYearAreInvoicesLessReturns) {
    documento(21, "000001", QDate(ano, 3, 10), "800", 1000);
    documento(24, "000001", QDate(ano, 3, 20), "800", 200);
    documento(21, "000002", QDate(ano - 1, 11, 5), "800", 5000);   // the previous year
    documento(23, "000001", QDate(ano, 3, 10), "800", 300);        // an order buys nothing
    documento(21, "000003", QDate(ano, 12, 31), "801", 100);
    documento(21, "000004", QDate(ano, 1, 1), "801", 10);

    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Compras x proveedor anual");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(367, 289)));
    EXPECT_EQ(w->EFecIni->text(), QDate::currentDate().toString("yyyy/MM/dd"));
    EXPECT_EQ(w->BSalir->text(), "Esc: Cancelar");
    EXPECT_EQ(w->BExportar->text(), "F4: Exportar");
    EXPECT_EQ(valores(w), QStringLiteral("TERINI=0,TERFIN=zz,FECHA=%1,ORDEN=C,SUCURSAL=0")
                              .arg(QDate::currentDate().toString("yyyy/MM/dd")));
    EXPECT_TRUE(w->compone_consulta().sql.contains(":ORDEN, 'N', :SUCURSAL)"));
    EXPECT_EQ(w->Terini->text(), "0");
    EXPECT_EQ(w->Terfin->text(), "zz");
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" ORDER BY NIT"));
    // Suppliers without purchases that year (the demo's, and 800 in other years) are absent.
    EXPECT_EQ(meses(lea(w)), (QStringList{"800|0|0|800|0|0|0|0|0|0|0|0|0", "801|10|0|0|0|0|0|0|0|0|0|0|100"}));
    w->EFecIni->setText(QStringLiteral("%1/06/15").arg(ano - 1));
    w->campos->commit();
    EXPECT_EQ(meses(lea(w)), QStringList{"800|0|0|0|0|0|0|0|0|0|0|5000|0"});
    // Bounds on the name with "Nombre".
    w->EFecIni->setText(QDate::currentDate().toString("yyyy/MM/dd"));
    w->campos->commit();
    w->Ordenamiento->opcion(1)->setChecked(true);
    w->Terini->setText("Proveedor d");
    w->Terfin->setText("Proveedor e");
    EXPECT_EQ(filas(lea(w), {"NIT", "NOMBRE"}), QStringList{"801|Proveedor dos"});
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" ORDER BY NOMBRE"));
}

TEST_F(SupplierYearlyPurchasesTest, GroupingPrintsOneHeadingPerGroupWithItsTotals) {
    // By name the groups alternate: Alfa (01), Beta (02), Gama (01).
    db.exec("insert into terceros (terc_nit, terc_nom, terc_prov) values ('810', 'Alfa', 'S')");
    db.exec("insert into terceros (terc_nit, terc_nom, terc_prov) values ('811', 'Beta', 'S')");
    db.exec("insert into terceros (terc_nit, terc_nom, terc_prov) values ('812', 'Gama', 'S')");
    db.exec("insert into proveedores (terc_nit, grpr_cod) values ('810', '01')");
    db.exec("insert into proveedores (terc_nit, grpr_cod) values ('811', '02')");
    db.exec("insert into proveedores (terc_nit, grpr_cod) values ('812', '01')");
    documento(21, "000001", QDate(ano, 2, 1), "810", 100);
    documento(21, "000002", QDate(ano, 2, 1), "811", 20);
    documento(21, "000003", QDate(ano, 2, 1), "812", 3);

    auto w = ventana();
    w->Ordenamiento->opcion(1)->setChecked(true);
    w->Agrupacion->opcion(1)->setChecked(true);
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" ORDER BY CODGRP, NOMBRE"));
    EXPECT_EQ(filas(lea(w), {"CODGRP", "NOMBRE", "TOTAL2", "TOTAL"}),
              (QStringList{"01|Alfa|100|100", "01|Gama|3|3", "02|Beta|20|20"}));
    w->Tit->setText("Compras del año");
    const QString t = a_pdf(guion, dir, w);
    EXPECT_EQ(t.count("Grupo: 01 Proveedores generales"), 1) << t.toStdString();
    EXPECT_EQ(t.count("Total grupo 01"), 1);
    EXPECT_EQ(t.count("Grupo: 02"), 1);
    EXPECT_TRUE(t.contains("Compras del año"));
    EXPECT_TRUE(t.contains("Febrero"));
    EXPECT_TRUE(t.contains("103.00"));   // the group's February
    EXPECT_TRUE(t.contains("123.00"));   // every supplier
    EXPECT_TRUE(w.isNull());

    // "Ninguna": neither the headings nor the order by group.
    w = ventana();
    w->Ordenamiento->opcion(1)->setChecked(true);
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" ORDER BY NOMBRE"));
    const QString n = a_pdf(guion, dir, w);
    EXPECT_FALSE(n.contains("Grupo:")) << n.toStdString();
    EXPECT_TRUE(n.contains("Gama"));
}

TEST_F(SupplierYearlyPurchasesTest, KeysWaitPanelUntouchedTitleAndTheExport) {
    documento(21, "000001", QDate(ano, 3, 10), "800", 1000);
    page::PrinterScript impresoras;
    impresoras.install("Laser", {}, true);
    {
        // F2 with Shift runs nothing; F2 alone runs, the wait panel up until the window
        // closes and the empty title left as it is.
        auto w = ventana();
        tecla(w->Terini, Qt::Key_F2, Qt::ShiftModifier);
        ASSERT_FALSE(w.isNull());
        guion.modal([&](kit::Window* f) {
            EXPECT_FALSE(w->Panel5->isHidden());
            EXPECT_EQ(w->Panel5->text(), "Generando reporte. Espere un momento...");
            EXPECT_TRUE(w->Tit->text().isEmpty());
            hijo<QPushButton>(f, "bbtnOK")->click();
        });
        tecla(w->Terini, Qt::Key_F2);
        EXPECT_TRUE(w.isNull());
        ASSERT_EQ(impresoras.jobs().size(), 1);
        EXPECT_EQ(impresoras.jobs().first().title, "Reportes de inventario");
        EXPECT_FALSE(texto(impresoras.jobs().first().document).contains("Orden"));
    }
    // F4 exports: the 18 columns, the phone and the city filled.
    auto w = ventana();
    const QString cadenas = exporte_hoja(guion, dir, w, [&] { tecla(w->Terini, Qt::Key_F4); });
    EXPECT_TRUE(w.isNull());
    en_orden(cadenas, Tfrngcomprasprvano::kColumnasExportacion);
    EXPECT_EQ(Tfrngcomprasprvano::kColumnasExportacion.size(), 18);
    EXPECT_TRUE(cadenas.contains(">555 0101<")) << cadenas.toStdString();
    EXPECT_TRUE(cadenas.contains(">Cali<"));
    // A range without purchases: the message, and the window closes.
    w = ventana();
    w->Terini->setText("9");
    w->Terfin->setText("9");
    tecla(w->Terini, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
    EXPECT_TRUE(w.isNull());
}

TEST_F(SupplierYearlyPurchasesTest, TheBranchChosenIsBoundAndTodasBindsZero) {
    db.exec("insert into prefijos (tido_cod, pref_pre, sucu_id) values (21, 'NOR', 2)");
    documento(21, "000001", QDate(ano, 4, 1), "800", 0, "NOR");
    documento(21, "000001", QDate(ano, 4, 1), "801", 7);
    auto w = ventana();
    EXPECT_EQ(w->CboAgencia->itemText(0), "Todas");
    EXPECT_TRUE(valores(w).endsWith("SUCURSAL=0"));
    EXPECT_EQ(filas(lea(w), {"NIT"}), (QStringList{"800", "801"}));
    w->CboAgencia->setCurrentText("Sede principal");
    EXPECT_TRUE(valores(w).endsWith("SUCURSAL=1"));
    EXPECT_EQ(filas(lea(w), {"NIT"}), QStringList{"801"});   // the series of branch 0 only
}

} // namespace
