// "Faltantes por artículo" offscreen on the test company: what stays pending of purchase
// lines as documents cross them, the call's bound arguments, the title and the report.

#include "report_fixture.h"
#include "support/testdb.h"

#include "../purchasing/purchase_fixture.h"
#include "reports/origen_usos.h"
#include "reports/rango_articulos.h"
#include "reports/rngfaltaarti.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiSubWindow>

using namespace shelltest;
using namespace informestest;

namespace {

// Checks how much of each purchase line is still pending once later documents have crossed it,
// both in the window's rows and directly in the database procedure. Tests build one-line documents
// with documento(), link them with cruce(), set the May dates with mayo() and read the rows
// through lea(). The other tests cover the bound arguments, the title and the printed report.
// Document types are plain numbers throughout: 21 invoices, 22 remissions, 23 orders and 25
// quotations.
struct ArticleShortagesTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        // The report reads the test's documents: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(db);
        compras::prepare(db);
        // P1 and P2 get different families and VAT types so that grouping separates them. Both
        // must already exist, since an update of a missing row changes nothing and raises no
        // error.
        db.exec("update articulo set fain_cod = '01', grin_cod = '001', taiv_cod = 1 where arti_cod = 'P1'");
        db.exec("update articulo set fain_cod = '02', grin_cod = '001', taiv_cod = 0 where arti_cod = 'P2'");
    }
    // A document of one line; returns {header id, line id}.
    std::pair<int, int> documento(int tipo, const char* numero, const QDate& fecha, const char* art, int cant,
                                  const char* unidad = "UND", int factor = 1) {
        // The id is drawn first because header and line both carry it.
        const int id = compras::nuevo_id(db, tipo);
        compras::Cabecera c;
        c.tipo = tipo;
        c.id = id;
        c.numero = QString::fromLatin1(numero);
        c.fecha = fecha;
        compras::inserte(db, c);
        compras::Linea l;
        l.tipo = tipo;
        l.id = id;
        l.articulo = QString::fromLatin1(art);
        l.cant = Decimal(cant);
        l.unidad = QString::fromLatin1(unidad);
        l.factor = Decimal(factor);
        const int linea = compras::inserte(db, l);
        const compras::Tipo& t = compras::tipo(tipo);
        // Table and column names cannot be bound, so they are put into the text, while the values
        // stay bound. The total is quantity times 100 and ignores the factor: 1 CAJA of 12 has a
        // base of 100, not 1200.
        db.exec(QStringLiteral("update %1 set %2_PRUNIT = 100, %2_TOTAL = ? where %3 = ?")
                    .arg(QString::fromLatin1(t.detalle), QString::fromLatin1(t.col), QString::fromLatin1(t.linea)),
                {Decimal(cant * 100), linea});
        return {id, linea};
    }
    // `base` units of a source line crossed by a document of type `tipodes`.
    void cruce(int tipoori, std::pair<int, int> origen, int tipodes, int iddes, int base) {
        // The article is fixed to P1, so this suits only source lines of P1. The quantity is in
        // base units whatever unit the line was bought in.
        db.exec("insert into consolidado_faltantes (cofa_id, arti_cod, cofa_tipoori, cofa_idori, cofa_idlin, "
                "cofa_tipodes, cofa_iddes, cofa_cantcr, cofa_ok) values (1, 'P1', ?, ?, ?, ?, ?, ?, 'S')",
                {tipoori, origen.first, origen.second, tipodes, iddes, base});
    }
    QPointer<Tfrngfaltaarti> ventana() {
        auto w = abra<Tfrngfaltaarti>(s);
        EXPECT_TRUE(w && w->construida());
        return w;
    }
    // Sets the range to the whole of May and the cut-off separately, which may lie outside it. The
    // commit comes last, once all three texts are in place.
    static void mayo(Tfrngfaltaarti* w, const char* corte = "2024/05/31") {
        w->EFecIni->setText("2024/05/01");
        w->EFecFin->setText("2024/05/31");
        w->EFecCorte->setText(QString::fromLatin1(corte));
        w->campos->commit();
    }
};

TEST_F(ArticleShortagesTest, CrossingsUpToTheCutOffReduceWhatIsPending) {
    const auto orden = documento(23, "000001", QDate(2024, 5, 2), "P1", 10);
    const auto f1 = documento(21, "000001", QDate(2024, 5, 10), "P1", 4);
    const auto f2 = documento(21, "000002", QDate(2024, 5, 25), "P1", 3);
    cruce(23, orden, 21, f1.first, 4);
    cruce(23, orden, 21, f2.first, 3);
    cruce(23, orden, 22, 999, 2);   // into another use: not counted for invoices
    auto w = ventana();
    w->CkDetalle->setChecked(true);
    // Rereads the same window with another cut-off. The check boxes keep their state between
    // calls, which the steps below rely on.
    const auto faltante = [&](const char* corte) {
        mayo(w, corte);
        return filas(lea(w), {"ARTICULO", "NUMERO", "CANTIDAD", "FALTANTE", "UNIDAD", "BASE"});
    };
    // Only the invoice of 10 May lies within this cut-off: 10 - 4 = 6. The base stays that of the
    // whole line, 10 x 100.
    EXPECT_EQ(faltante("2024/05/20"), QStringList{"P1|000001|10|6|UND|1000"});
    // The invoice of 25 May now counts too: 10 - 4 - 3 = 3.
    EXPECT_EQ(faltante("2024/05/31"), QStringList{"P1|000001|10|3|UND|1000"});
    EXPECT_EQ(faltante("2024/06/30"), QStringList{"P1|000001|10|3|UND|1000"});   // outside the range, as typed
    db.exec("update facturas_compra set faco_anulado = 'S' where faco_id = ?", {f1.first});
    // Voiding the first invoice gives its 4 units back, leaving 10 - 3 = 7.
    EXPECT_EQ(faltante("2024/05/31"), QStringList{"P1|000001|10|7|UND|1000"});

    // Fully crossed: only with the zero flag.
    cruce(23, orden, 21, f2.first, 7);
    // The second invoice now crosses 3 + 7 = 10 units and the voided one counts for nothing, so 0
    // is pending and the line disappears.
    EXPECT_TRUE(faltante("2024/05/31").isEmpty());
    w->CkCeros->setChecked(true);
    EXPECT_EQ(faltante("2024/05/31"), QStringList{"P1|000001|10|0|UND|1000"});

    // A discharged order is not pending any more.
    db.exec("update ordenes_compra set ordc_validez = -1 where ordc_id = ?", {orden.first});
    // The zero flag is still on, so the order is absent because of its validity and not because
    // nothing is pending.
    EXPECT_TRUE(faltante("2024/05/31").isEmpty());
}

TEST_F(ArticleShortagesTest, PresentationsCountInBaseUnitsAndTheSummarySumsPerArticle) {
    const auto caja = documento(23, "000001", QDate(2024, 5, 2), "P1", 1, "CAJA", 12);
    documento(23, "000002", QDate(2024, 5, 3), "P1", 5);
    documento(23, "000003", QDate(2024, 5, 3), "P2", 2);
    const auto f = documento(21, "000001", QDate(2024, 5, 10), "P1", 6);
    cruce(23, caja, 21, f.first, 6);
    // Calls the procedure itself, with 0 as the last argument to read all branches. The cast fixes
    // two decimals so that the text can be compared.
    const QStringList lineas = compras::columna(db, nullptr,
        "select numero || '|' || cast(faltante as numeric(18,2)) || '|' || unidad from pendientes_compra("
        "23, '2024-05-01', '2024-05-31', 21, '2024-05-31', 0) where articulo = 'P1' order by numero");
    // The box holds 12 units and 6 were crossed, so (12 - 6) / 12 = 0.50 of a CAJA is pending: the
    // procedure answers in the line's own unit.
    EXPECT_EQ(lineas, (QStringList{"000001|0.50|CAJA", "000002|5.00|UND"}));

    // Branches: a series of branch 2 is read for branch 2 and for all, not for branch 1.
    db.exec("insert into prefijos (tido_cod, pref_pre, sucu_id) values (23, 'NOR', 2)");
    // Only order 000003, the one for P2, moves to the new series, so P2 alone shows the effect of
    // the branch.
    db.exec("update ordenes_compra set pref_pre = 'NOR' where ordc_numero = '000003'");
    const auto p2 = [&](int sucursal) {
        return compras::columna(db, nullptr,
            "select numero from pendientes_compra(23, '2024-05-01', '2024-05-31', 21, '2024-05-31', ?) "
            "where articulo = 'P2'", {sucursal});
    };
    EXPECT_EQ(p2(0), QStringList{"000003"});
    EXPECT_EQ(p2(2), QStringList{"000003"});
    EXPECT_TRUE(p2(1).isEmpty());

    auto w = ventana();
    mayo(w);
    w->CkDetalle->setChecked(true);
    QStringList detalle = filas(lea(w), {"ARTICULO", "NUMERO", "CANTIDAD", "FALTANTE"});
    // The statement orders by article only, so the order of the two P1 lines is not fixed; sorting
    // makes the comparison stable.
    detalle.sort();
    // The window shows base units, so the box that the procedure gave as 0.50 CAJA appears here as
    // 12 bought and 6 pending.
    EXPECT_EQ(detalle, (QStringList{"P1|000001|12|6", "P1|000002|5|5", "P2|000003|2|2"}));
    w->CkDetalle->setChecked(false);
    // The summary adds up the lines of an article and leaves the number empty. For P1 that is 12 +
    // 5 = 17 bought, 6 + 5 = 11 pending and 100 + 500 = 600 of base.
    EXPECT_EQ(filas(lea(w), {"ARTICULO", "NUMERO", "CANTIDAD", "FALTANTE", "BASE"}),
              (QStringList{"P1||17|11|600", "P2||2|2|200"}));
}

TEST_F(ArticleShortagesTest, ArgumentsAreBoundInOrderAndTheTitleComposed) {
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Faltantes por artículo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(379, 421)));
    EXPECT_EQ(w->BExportar->text(), "F5: Exportar");
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Faltacompras");
    EXPECT_EQ(w->EFecCorte->text(), QDate::currentDate().toString("yyyy/MM/dd"));
    mayo(w, "2024/05/20");
    const QStringList nombres = {"ARTINI", "ARTFIN", "FECINI", "FECFIN", "R1", "R2", "R3", "R4",
                                 "AGRUPA", "DETALLE", "ORIGEN", "USO", "ORDEN", "CEROS", "CORTE", "SUCURSAL"};
    // Checks the names and their order on every call and returns the values. Dates are formatted
    // here so that the result does not depend on how a value writes itself as text.
    const auto valores = [&] {
        QStringList out, vistos;
        for (const auto& [n, v] : w->compone_consulta().parametros) {
            vistos << n;
            out << (v.type() == fb::Type::Date ? v.toDate().toString("yyyy/MM/dd") : v.toString());
        }
        EXPECT_EQ(vistos, nombres);
        return out.join(',');
    };
    EXPECT_EQ(valores(), "0,zz,2024/05/01,2024/05/31,,zz,0,zz,G,N,23,21,C,N,2024/05/20,0");
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" order by articulo"));
    EXPECT_EQ(w->compone_titulo_informe(), "OrdenesCódigo :0...zz Fechas:2024/05/01...2024/05/31 Agrup:Ninguno");
    w->documentos->Remisiones->setChecked(true);
    w->rango->Subt->setCurrentText("Tarifa IVA");
    // Choosing remissions changes only the source, from 23 to 22. The VAT grouping leaves the
    // arguments alone and shows up only in the order by clause checked next.
    EXPECT_EQ(valores(), "0,zz,2024/05/01,2024/05/31,,zz,0,zz,G,N,22,21,C,N,2024/05/20,0");
    EXPECT_TRUE(w->compone_consulta().sql.endsWith(" order by codiva, articulo"));
    w->documentos->UsoOrdenes->setChecked(true);
    w->documentos->Cotizaciones->setChecked(true);
    w->CkCeros->setChecked(true);
    // Source and use change independently, here to quotations (25) used by orders (23), and the
    // zero flag turns from N to S.
    EXPECT_EQ(valores(), "0,zz,2024/05/01,2024/05/31,,zz,0,zz,G,N,25,23,C,S,2024/05/20,0");
    // Comparing text does not prove that the database accepts the call, so it is also opened once
    // with these values.
    EXPECT_NO_THROW(lea(w));
}

TEST_F(ArticleShortagesTest, ReportSumsPerGroupAndNoRowsCloses) {
    // One order in each family, 10 x 100 and 2 x 100, so the report has two groups and a grand
    // total of 1,200.00.
    documento(23, "000001", QDate(2024, 5, 2), "P1", 10);
    documento(23, "000002", QDate(2024, 5, 3), "P2", 2);
    {
        auto w = ventana();
        mayo(w);
        w->rango->Subt->setCurrentText("Familia");
        EXPECT_EQ(w->nombre_reporte(), "Faltaarticuloc");
        const QString t = a_pdf(guion, dir, w);
        EXPECT_TRUE(t.contains(QStringLiteral("Familia: 01 Ferretería"))) << t.toStdString();
        EXPECT_TRUE(t.contains("Total familia 01"));
        EXPECT_TRUE(t.contains("1,200.00"));   // the total of both orders' bases
        EXPECT_TRUE(w.isNull());
    }
    auto w = ventana();   // nothing this month
    // No answer for the options dialog is queued, because with no rows the run is expected to end
    // at the message.
    tecla(w->BImprimir, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
    EXPECT_TRUE(w.isNull());
}

} // namespace
