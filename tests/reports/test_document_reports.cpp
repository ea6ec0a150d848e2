// The document reports offscreen on the test company: "Comprobantes cronológicos",
// "Consecutivo de Comprobantes" and "Faltantes por documento" — their bound arguments,
// the rows of their procedures, the calculated columns, titles, the printed reports read
// back from PDF and the exports read back from the spreadsheet.

#include "document_fixture.h"
#include "support/testdb.h"

#include "platform/grid/grid.h"
#include "reports/comprobantes_compra.h"
#include "reports/origen_usos.h"
#include "reports/rngconsecutivo.h"
#include "reports/rngcronologico.h"
#include "reports/rngfaltantes.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

using namespace shelltest;
using namespace informestest;

namespace {

// Shared ground for the three document reports. Each case stores its own documents with escriba,
// opens a window with ventana and, where the report has dates, limits it to May 2024 with mayo. It
// then compares the bound values, the rows that lea brings, the titles or the output. The windows
// are kept in QPointers, so a null one means that the window has closed.
struct DocumentReportsTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        // The report reads the test's documents: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(db);
        // Runs after the removal, so nothing it sets up can be taken away with the demo's
        // documents.
        compras::prepare(db);
    }
    // Opens any of the three report windows. As in the other report tests, a failed opening is
    // reported but does not stop the case here.
    template <class W>
    QPointer<W> ventana() {
        auto w = abra<W>(s);
        EXPECT_TRUE(w && w->construida());
        return w;
    }
    // Takes the base window class, so the chronological and the shortages windows share it. Both
    // dates are in place before the single commit(), which therefore never runs on half a range.
    static void mayo(VentanaInforme* w) {
        w->EFecIni->setText("2024/05/01");
        w->EFecFin->setText("2024/05/31");
        w->campos->commit();
    }
};

// ---------------------------------------------------------------- chronological

TEST_F(DocumentReportsTest, ChronologicalBindsItsArgumentsAndShowsTheDateKindsWithOrders) {
    auto w = ventana<Tfrngcronologico>();
    EXPECT_EQ(w->windowTitle(), "Comprobantes cronológicos");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(382, 312)));
    EXPECT_EQ(w->BImprimir->text(), "F2:Imprimir");
    EXPECT_EQ(w->BExportar->text(), "F4:Exportar");
    EXPECT_EQ(w->BSalir->text(), "Esc:Salir");
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Cronologcompras");
    ComprobantesCompra* k = w->comprobantes;
    for (QCheckBox* c : {k->Fact, k->Remi, k->Orde, k->Devo, k->Coti}) EXPECT_FALSE(c->isChecked());
    mayo(w);
    EXPECT_EQ(w->compone_titulo_informe(), "Comprobantes: Fechas:2024/05/01...2024/05/31");
    // No kind checked binds 0.
    EXPECT_EQ(valores(w->compone_consulta()),
              (QStringList{"KINDS=0", "DETALLE=N", "FECINI=2024/05/01", "FECFIN=2024/05/31", "PROVEEDOR=",
                           "ANULADOS=N", "TIPOFECHA=D", "SUCURSAL=0"}));

    // The date kinds only with orders: unchecking hides and clears them; one at a time.
    EXPECT_TRUE(w->CkEntrega->isHidden());
    EXPECT_TRUE(w->CkPago->isHidden());
    // Checking the orders is what brings out the arrival and payment boxes; either of them then
    // replaces the document date.
    k->Orde->setChecked(true);
    EXPECT_FALSE(w->CkEntrega->isHidden());
    EXPECT_FALSE(w->CkPago->isHidden());
    w->CkEntrega->setChecked(true);
    EXPECT_EQ(w->tipo_fecha(), "E");
    // Checking one date kind unchecks the other, so tipo_fecha moves from E to P with no state in
    // which both hold.
    w->CkPago->setChecked(true);
    EXPECT_FALSE(w->CkEntrega->isChecked());
    EXPECT_EQ(w->tipo_fecha(), "P");
    // Hiding alone would not do: a box left checked out of sight would go on choosing the date. It
    // is cleared as well, and the kind falls back to D.
    k->Orde->setChecked(false);
    EXPECT_TRUE(w->CkEntrega->isHidden());
    EXPECT_FALSE(w->CkPago->isChecked());
    EXPECT_EQ(w->tipo_fecha(), "D");

    // The checked kinds travel as one number. Fact alone gives 1, as the consecutive report shows,
    // so Devo and Coti account for the other 20 of the 21 expected.
    k->Fact->setChecked(true);
    k->Devo->setChecked(true);
    k->Coti->setChecked(true);
    k->CkDetalle->setChecked(true);
    k->CkAnulados->setChecked(true);
    // Only the first prefix is given, and it binds as both ends, so A alone means A to A.
    w->Pref->setText("A");
    const auto c = w->compone_consulta();
    EXPECT_EQ(valores(c), (QStringList{"KINDS=21", "DETALLE=S", "FECINI=2024/05/01", "FECFIN=2024/05/31",
                                       "PROVEEDOR=", "ANULADOS=S", "TIPOFECHA=D", "SUCURSAL=0", "PREFINI=A",
                                       "PREFFIN=A"}));
    // The prefixes are no arguments of the procedure: they filter its result from outside, which
    // is why their two values come last in the list.
    EXPECT_TRUE(c.sql.endsWith(" where PREF >= :PREFINI and PREF <= :PREFFIN"));
    w->Prefhasta->setText("B");
    EXPECT_EQ(valores(w->compone_consulta()).last(), "PREFFIN=B");

    // No kind checked: the procedure gives nothing and the window says so and closes.
    for (QCheckBox* c : {k->Fact, k->Devo, k->Coti}) c->setChecked(false);
    // A default document is stored first, so the empty result cannot be put down to a database
    // without documents.
    escriba(db, {});
    tecla(w->BImprimir, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No hay datos para el reporte.");
    EXPECT_TRUE(w.isNull());
}

TEST_F(DocumentReportsTest, ChronologicalRowsPrefixesAnnulledDateKindsAndProjects) {
    // The project, centre and subcentre codes come back joined in REFPROYECTO as P1-C1-S1 for a
    // document whose NEGOCIO is NEG1.
    db.exec("insert into proyectos_ventas (prvt_numero, prvt_nit, grvt_id, lnvt_id, prvt_proy, prvt_centro, prvt_subc) "
            "values ('NEG1', '800', 'G1', 'L1', 'P1', 'C1', 'S1')");
    Documento f;   // invoice A-000001 of two lines, on project NEG1
    f.prefijo = "A";
    // The header agrees with the two lines: 714 + 476 = 1190 in total and 114 + 76 = 190 of VAT.
    f.cabecera = {{"TOTAL", Decimal(1190)}, {"IVAMONTO", Decimal(190)}, {"DTOMONTO", Decimal(50)},
                  {"NEGOCIO", QStringLiteral("NEG1")}};
    // Quantity, price, VAT rate, VAT and line total: 2 x 300 = 600, and 19% of it, 114, makes 714.
    // The second line goes 400 + 76 = 476.
    f.lineas = {LineaDoc{"P1", Decimal(2), Decimal(300), Decimal(19), Decimal(114), Decimal(714)},
                LineaDoc{"P2", Decimal(4), Decimal(100), Decimal(19), Decimal(76), Decimal(476)}};
    escriba(db, f);
    Documento b = f;   // B-000002, an annulled invoice without project
    b.prefijo = "B";
    b.numero = "000002";
    b.fecha = QDate(2024, 5, 3);
    // Replaces the whole header copied from the first invoice, so the project goes with it and
    // REFPROYECTO comes empty for this one.
    b.cabecera = {{"TOTAL", Decimal(10)}, {"ANULADO", QStringLiteral("S")}};
    b.lineas = {LineaDoc{}};
    escriba(db, b);
    Documento o;   // orders: dated in April arriving in May, dated in May arriving in June
    o.tipo = 23;
    o.fecha = QDate(2024, 4, 20);
    // The dates are set so that each date kind picks one order within May: the first only by its
    // arrival on the 15th, the second by its own date on the 20th and by its payment on the 30th.
    // The totals 5 and 7 tell them apart.
    o.cabecera = {{"FECLLEGA", QDate(2024, 5, 15)}, {"FECPAGO", QDate(2024, 7, 1)}, {"TOTAL", Decimal(5)}};
    escriba(db, o);
    o.numero = "000002";
    o.fecha = QDate(2024, 5, 20);
    o.cabecera = {{"FECLLEGA", QDate(2024, 6, 2)}, {"FECPAGO", QDate(2024, 5, 30)}, {"TOTAL", Decimal(7)}};
    escriba(db, o);

    auto w = ventana<Tfrngcronologico>();
    mayo(w);
    ComprobantesCompra* k = w->comprobantes;
    k->Fact->setChecked(true);
    const QStringList doc = {"NOMTIPO", "PREF", "NUMERO", "ITEM", "REFPROYECTO"};
    // A row per document without detail; the annulled invoice only with "Anulados".
    EXPECT_EQ(filas(lea(w), doc), QStringList{"Factura de compra|A|000001||P1-C1-S1"});
    // The annulled invoice is dated 3 May and the other 10 May, so it comes first when it appears.
    k->CkAnulados->setChecked(true);
    EXPECT_EQ(filas(lea(w), doc),
              (QStringList{"Factura de compra|B|000002||", "Factura de compra|A|000001||P1-C1-S1"}));
    // Only Pref "A": that prefix alone.
    w->Pref->setText("A");
    EXPECT_EQ(filas(lea(w), doc), QStringList{"Factura de compra|A|000001||P1-C1-S1"});
    // The calculated columns: 1,190 - 190 + 50 and 0 + 0 - 50.
    ds::ClientDataset* d = lea(w);
    // displayText checks the format shown to the user, thousands separator included; the next
    // check takes the bare value.
    EXPECT_EQ(d->field("Subtotal").displayText(), "1,050.00");
    EXPECT_EQ(d->field("Diferencia").asDecimal(), Decimal(-50));
    EXPECT_EQ(d->field("NEGOCIO").asString(), "NEG1");
    // A row per line with the detail, its document's columns on each.
    k->CkDetalle->setChecked(true);
    // BASEIT is the line total less its VAT: 714 - 114 = 600 and 476 - 76 = 400. TOTAL and
    // Subtotal repeat on both rows, so adding them up over detail rows would count the document
    // twice.
    EXPECT_EQ(filas(lea(w), {"NUMERO", "ITEM", "ARTICULO", "ARTIDES", "CANT", "SUBTOTALIT", "BASEIT", "TOTAL", "Subtotal"}),
              (QStringList{"000001|1|P1|Tornillo de prueba|2|714|600|1190|1050",
                           "000001|2|P2|Tuerca de prueba|4|476|400|1190|1050"}));

    // Orders by the document date, by arrival ('E') or by payment ('P'); only within May.
    w->Pref->clear();
    // The orders carry the prefix 0000, which a range of A alone would leave out; hence the prefix
    // is cleared before they are asked for.
    k->Fact->setChecked(false);
    k->Orde->setChecked(true);
    k->CkDetalle->setChecked(false);
    const QStringList orden = {"NUMERO", "FECHA", "TOTAL"};
    EXPECT_EQ(filas(lea(w), orden), QStringList{"000002|2024/05/20|7"});
    // FECHA now shows the arrival, 15 May, although the order itself is dated 20 April.
    w->CkEntrega->setChecked(true);
    EXPECT_EQ(filas(lea(w), orden), QStringList{"000001|2024/05/15|5"});
    // This also unchecks the arrival, and FECHA turns into the payment date.
    w->CkPago->setChecked(true);
    EXPECT_EQ(filas(lea(w), orden), QStringList{"000002|2024/05/30|7"});
    // Every kind by the document date, ordered by date.
    k->Orde->setChecked(false);
    // Unchecking the orders just before cleared the payment choice, so checking them again starts
    // from the document date. The April order is therefore absent from the list.
    for (QCheckBox* c : {k->Fact, k->Remi, k->Orde, k->Devo, k->Coti}) c->setChecked(true);
    EXPECT_EQ(filas(lea(w), {"FECHA", "PREF", "NUMERO"}),
              (QStringList{"2024/05/03|B|000002", "2024/05/10|A|000001", "2024/05/20|0000|000002"}));
}

// Invoices and returns in one run: a return's amounts and quantities come negative (its
// price as kept), so the report's sums are what stays bought.
TEST_F(DocumentReportsTest, ChronologicalReturnsComeOffTheInvoices) {
    Documento f;
    f.cabecera = {{"TOTAL", Decimal(2975)}, {"IVAMONTO", Decimal(475)}};
    // 25 x 100 = 2500, plus 475 of VAT, makes 2975.
    f.lineas = {LineaDoc{"P1", Decimal(25), Decimal(100), Decimal(19), Decimal(475), Decimal(2975)}};
    escriba(db, f);
    Documento r = f;
    // The return keeps the invoice's prefix, number and date; only its type tells the two apart.
    r.tipo = 24;
    // The return is stored with positive amounts. The minus signs expected below come from the
    // report's own query, not from the data.
    r.cabecera = {{"TOTAL", Decimal(238)}, {"IVAMONTO", Decimal(38)}};
    r.lineas = {LineaDoc{"P1", Decimal(2), Decimal(100), Decimal(19), Decimal(38), Decimal(238)}};
    escriba(db, r);
    auto w = ventana<Tfrngcronologico>();
    mayo(w);
    w->comprobantes->Fact->setChecked(true);
    w->comprobantes->Devo->setChecked(true);
    Decimal total, iva;
    ds::ClientDataset* d = lea(w);
    for (d->first(); !d->eof(); d->next()) {
        total += d->field("TOTAL").asDecimal();
        iva += d->field("IVAMONTO").asDecimal();
    }
    // 2975 - 238 = 2737, and for the VAT 475 - 38 = 437.
    EXPECT_EQ(total, Decimal(2737));
    EXPECT_EQ(iva, Decimal(437));
    w->comprobantes->CkDetalle->setChecked(true);
    QStringList lineas = filas(lea(w), {"NOMTIPO", "CANT", "PRECIO", "BASEIT", "SUBTOTALIT"});
    // Both documents bear the same date, so the test sorts the rows itself and does not lean on
    // the order between them.
    lineas.sort();
    EXPECT_EQ(lineas, (QStringList{QString::fromUtf8("Devolución en compras|-2|100|-200|-238"),
                                   "Factura de compra|25|100|2500|2975"}));
}

TEST_F(DocumentReportsTest, ChronologicalPrintsHeadingsLinesAndTotalsAndExportsItsColumns) {
    Documento f;
    f.prefijo = "A";
    f.cabecera = {{"TOTAL", Decimal(1190)}, {"IVAMONTO", Decimal(190)}, {"DTOMONTO", Decimal(50)}};
    f.lineas = {LineaDoc{"P1", Decimal(2), Decimal(300), Decimal(19), Decimal(114), Decimal(714)},
                LineaDoc{"P2", Decimal(4), Decimal(100), Decimal(19), Decimal(76), Decimal(476)}};
    escriba(db, f);
    {
        auto w = ventana<Tfrngcronologico>();
        mayo(w);
        w->comprobantes->Fact->setChecked(true);
        w->comprobantes->CkDetalle->setChecked(true);
        // The detail box also chooses the report to print, so it has to be set before the name is
        // asked for.
        EXPECT_EQ(w->nombre_reporte(), "ComprobantesDet");
        const QString t = a_pdf(guion, dir, w);
        EXPECT_TRUE(t.contains("Comprobantes: Fechas:2024/05/01...2024/05/31")) << t.toStdString();
        EXPECT_TRUE(t.contains("Factura de compra A-000001")) << t.toStdString();
        EXPECT_TRUE(t.contains("Tornillo de prueba"));
        // 1190 - 190 + 50, the same calculated column that the grid shows.
        EXPECT_TRUE(t.contains("Subtotal: 1,050.00"));
        EXPECT_TRUE(t.contains("Diferencia: -50.00"));
        EXPECT_TRUE(t.contains("Total: 1,190.00"));
        EXPECT_TRUE(t.contains("1,000.00"));   // the lines' bases, summed
        EXPECT_TRUE(t.contains("Pág: 1/1"));
        EXPECT_TRUE(w.isNull());
    }
    auto w = ventana<Tfrngcronologico>();
    mayo(w);
    w->comprobantes->Fact->setChecked(true);
    // Scripted ahead of the click, as the export asks for a file name and type.
    guion.file(dir.filePath("c.xlsx"), QStringLiteral("Libro de Microsoft Excel (*.xlsx)"));
    w->BExportar->click();
    // Delivers the pending deletion of the closed window; without it the null check that follows
    // could find the window still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    const QStringList titulos = titulos_xlsx(dir.filePath("c.xlsx"), 60);
    ASSERT_GE(titulos.size(), 53);
    // The sheet is compared with the class's own list, so a change made to both would pass
    // unnoticed. The count of 53 and the literal titles at both ends pin the list itself.
    EXPECT_EQ(titulos.mid(0, 53), Tfrngcronologico::kTitulosExportacion);
    EXPECT_EQ(Tfrngcronologico::kTitulosExportacion.size(), 53);
    EXPECT_EQ(titulos.mid(0, 12).join(','), "FECHA,PREF,NUMERO,VENCE,CODBOD,NOMBOD,NIT,NOMTERCERO,NUMPROV,PROYECTO,"
                                             "Refproyecto,ORDEN");
    EXPECT_EQ(titulos.mid(49, 4).join(','), "Subtotal,Diferencia,BASEIT,NOMTIPO");
}

// ---------------------------------------------------------------- consecutive

TEST_F(DocumentReportsTest, ConsecutiveRangesOpenDefaultsAndTitle) {
    // Chosen around the range 10 to 20 used below: both ends, one number inside, and 9 and 21 just
    // outside.
    for (int n : {9, 10, 15, 20, 21}) {
        Documento d;
        d.prefijo = "B";
        // Numbers are compared as text, so they are padded to six digits: 9 becomes 000009.
        // Unpadded, "9" would sort after "20".
        d.numero = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
        d.fecha = QDate(2023, 1, n);   // any date
        escriba(db, d);
    }
    Documento a;
    a.prefijo = "A";
    // Shares its number with one of the B documents, so only the prefix range can keep it out.
    a.numero = "000015";
    escriba(db, a);
    auto w = ventana<Tfrngconsecutivo>();
    EXPECT_EQ(w->windowTitle(), "Consecutivo de Comprobantes");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(384, 338)));
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Consecutcompras");
    EXPECT_EQ(Tfrngconsecutivo::kColumnasExportacion.size(), 51);
    w->comprobantes->Fact->setChecked(true);
    // Empty pairs are written "0" and "zz".
    EXPECT_EQ(valores(w->compone_consulta()), (QStringList{"KINDS=1", "DETALLE=N", "PREFINI=0", "PREFFIN=zz", "NUMINI=0",
                                                           "NUMFIN=zz", "ANULADOS=N", "SUCURSAL=0"}));
    // Composing the statement writes the open ends into the boxes themselves, so these checks and
    // the title come after it.
    EXPECT_EQ(w->PrefIni->text(), "0");
    EXPECT_EQ(w->NumFin->text(), "zz");
    EXPECT_EQ(w->compone_titulo_informe(), "Comprobantes: Pref:0...zz Números:0...zz");
    // The five B documents and the one with prefix A; their dates do not matter.
    EXPECT_EQ(lea(w)->rowCount(), 6);

    w->PrefIni->setText("B");
    w->PrefFin->setText("B");
    w->NumIni->setText("000010");
    w->NumFin->setText("000020");
    const QStringList numeros = {"PREF", "NUMERO"};
    // Both ends count: 000010 and 000020 are in, 000009 and 000021 are out.
    EXPECT_EQ(filas(lea(w), numeros), (QStringList{"B|000010", "B|000015", "B|000020"}));
    w->comprobantes->CkDetalle->setChecked(true);
    EXPECT_EQ(w->compone_titulo_informe(), "Comprobantes detallados: Pref:B...B Números:000010...000020");
    // Only the first number: the last passes empty and the list runs from that number on.
    w->NumFin->clear();
    // Unlike a pair left wholly empty, a pair with its first number filled gets no "zz" at the
    // end. Index 5 is NUMFIN in the list of bound values.
    EXPECT_EQ(valores(w->compone_consulta())[5], "NUMFIN=");
    EXPECT_EQ(filas(lea(w), numeros), (QStringList{"B|000010", "B|000015", "B|000020", "B|000021"}));
}

// ---------------------------------------------------------------- shortages per document

TEST_F(DocumentReportsTest, ShortagesPerDocumentInTheLinesUnitWithTheirValue) {
    Documento caja;   // 1 CAJA of 12 at 1,200, crossed by 6 UND
    caja.tipo = 23;
    caja.fecha = QDate(2024, 5, 2);
    caja.lineas = {LineaDoc{"P1", Decimal(1), Decimal(1200), {}, {}, Decimal(1200), "CAJA", Decimal(12)}};
    // The ids of the order and of its lines are needed to record by hand the crossing inserted
    // below.
    const auto [orden, lineas] = escriba(db, caja);
    Documento suelta = caja;   // 5 UND at 10, nothing crossed
    suelta.numero = "000002";
    suelta.lineas = {LineaDoc{"P2", Decimal(5), Decimal(10), {}, {}, Decimal(50)}};
    escriba(db, suelta);
    Documento factura;
    factura.fecha = QDate(2024, 5, 10);
    const int idf = escriba(db, factura).first;
    // The crossed quantity is in base units, not in the line's own: 6 UND against a box of 12 is
    // half a box.
    db.exec("insert into consolidado_faltantes (cofa_id, arti_cod, cofa_tipoori, cofa_idori, cofa_idlin, "
            "cofa_tipodes, cofa_iddes, cofa_cantcr, cofa_ok) values (1, 'P1', 23, ?, ?, 21, ?, 6, 'S')",
            {orden, lineas[0], idf});

    auto w = ventana<Tfrngfaltantes>();
    EXPECT_EQ(w->windowTitle(), "Faltantes por documento");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(379, 300)));
    EXPECT_EQ(w->BExportar->text(), "F5: Exportar");
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Faltacompras");
    EXPECT_EQ(Tfrngfaltantes::kColumnasExportacion.size(), 14);
    mayo(w);
    // The cut-off date is a third date apart from the range, so it needs its own commit after the
    // one in mayo.
    w->EFecCorte->setText("2024/05/31");
    w->campos->commit();
    EXPECT_EQ(valores(w->compone_consulta()),
              (QStringList{"ORIGEN=23", "FECINI=2024/05/01", "FECFIN=2024/05/31", "USO=21", "SINFALTANTE=N",
                           "CORTE=2024/05/31", "SUCURSAL=0"}));
    // First line: 1 box less 6/12 leaves 0.5, worth 0.5 x 1200 = 600. Second line: nothing
    // crossed, so 5 x 10 = 50.
    EXPECT_EQ(filas(lea(w), {"NUMERO", "NIT", "NOMCLIENTE", "ARTICULO", "CANTIDAD", "UNIDAD", "PRECIO", "FALTANTE",
                             "Vrfalta"}),
              (QStringList{"000001|800|Proveedor uno|P1|1|CAJA|1200|0.5|600", "000002|800|Proveedor uno|P2|5|UND|10|5|50"}));
    // Crossed in full: gone, unless lines without shortage are asked for.
    db.exec("update consolidado_faltantes set cofa_cantcr = 12");
    // 12 of 12 units now cover the box, so only the second order still lacks something.
    EXPECT_EQ(lea(w)->rowCount(), 1);
    w->CkCeros->setChecked(true);
    EXPECT_EQ(filas(lea(w), {"NUMERO", "FALTANTE", "Vrfalta"}), (QStringList{"000001|0|0", "000002|5|50"}));
    // Origin and use are chosen apart and bind the document type codes: 22 and 23 here, against 23
    // and 21 at the start.
    w->documentos->Remisiones->setChecked(true);
    w->documentos->UsoOrdenes->setChecked(true);
    EXPECT_EQ(valores(w->compone_consulta()).mid(0, 5).join(','),
              "ORIGEN=22,FECINI=2024/05/01,FECFIN=2024/05/31,USO=23,SINFALTANTE=S");

    // The report: a heading per document and the sum of the values still missing.
    w->documentos->Ordenes->setChecked(true);
    // Back to orders used by invoices before printing. The lines without shortage are still asked
    // for, but the covered order adds 0, so the sum stays at 50.00.
    w->documentos->UsoFacturas->setChecked(true);
    const QString t = a_pdf(guion, dir, w);
    EXPECT_TRUE(t.contains("Ordenes Fechas:2024/05/01...2024/05/31")) << t.toStdString();
    EXPECT_TRUE(t.contains("0000-000002")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total 0000-000002"));
    EXPECT_TRUE(t.contains("Total general"));
    EXPECT_TRUE(t.contains("50.00"));
}

TEST_F(DocumentReportsTest, ShortagesTitleFollowsTheOriginUntilTyped) {
    auto w = ventana<Tfrngfaltantes>();
    mayo(w);
    EXPECT_TRUE(w->ETit->text().isEmpty());
    // The test itself puts the composed title in the box, to have one there when the origin
    // changes.
    w->ETit->setText(w->compone_titulo_informe());
    EXPECT_EQ(w->ETit->text(), "Ordenes Fechas:2024/05/01...2024/05/31");
    // A change of the origin empties a composed title, so it is composed again.
    w->documentos->Cotizaciones->setChecked(true);
    EXPECT_TRUE(w->ETit->text().isEmpty());
    EXPECT_EQ(w->compone_titulo_informe(), "Cotizaciones Fechas:2024/05/01...2024/05/31");
    // A typed title survives while nothing changes after it; a date change empties it.
    w->ETit->setText("Mi título");
    // The composed title names the origin and the dates, not the use or the zero lines, so
    // changing these two leaves the box as it is.
    w->documentos->UsoRemisiones->setChecked(true);
    w->CkCeros->setChecked(true);
    EXPECT_EQ(w->ETit->text(), "Mi título");
    w->EFecFin->setText("2024/06/30");
    // The title is emptied by the new date once it is committed, even though this one was typed by
    // hand.
    w->campos->commit();
    EXPECT_TRUE(w->ETit->text().isEmpty());
}

} // namespace
