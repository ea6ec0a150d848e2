// "Impuestos en compras" offscreen on the test company: the bases and VAT split by the
// company's VAT rates, returns negative, the bound arguments, the title, the VAT column
// names taken from the rates in the recorded report, and the export.

#include "document_fixture.h"
#include "support/testdb.h"

#include "platform/grid/grid.h"
#include "reports/impoventas.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiSubWindow>

using namespace shelltest;
using namespace informestest;

namespace {

struct PurchaseTaxesTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        // The report reads the test's documents: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(db);
        compras::prepare(db);
        // 100.00 at 0 %, 1,000.00 at 19 % (code 1) and 200.00 at 5 % (code 2).
        Documento f;
        f.numero = "000001";
        f.cabecera = {{"TOTAL", Decimal(1500)}, {"IVAMONTO", Decimal(200)}, {"RTFTEMONTO", Decimal(25)},
                      {"RTCREEM", Decimal(5)}, {"NUMPROV", QStringLiteral("F-77")}};
        f.lineas = {LineaDoc{"P1", Decimal(1), Decimal(100), Decimal(0), Decimal(0), Decimal(100)},
                    LineaDoc{"P1", Decimal(10), Decimal(100), Decimal(19), Decimal(190), Decimal(1190)},
                    LineaDoc{"P2", Decimal(2), Decimal(100), Decimal(5), Decimal(10), Decimal(210)}};
        escriba(db, f);
        Documento d;   // a return at 19 %
        d.tipo = 24;
        d.fecha = QDate(2024, 5, 12);
        d.cabecera = {{"TOTAL", Decimal(119)}, {"IVAMONTO", Decimal(19)}};
        d.lineas = {LineaDoc{"P1", Decimal(1), Decimal(100), Decimal(19), Decimal(19), Decimal(119)}};
        escriba(db, d);
        db.exec("update terceros set terc_dv = '7', terc_dir = 'Calle 1', terc_tel = '555' where terc_nit = '800'");
    }
    QPointer<Tfimpoventas> ventana() {
        auto w = abra<Tfimpoventas>(s);
        EXPECT_TRUE(w && w->construida());
        w->EFecIni->setText("2024/05/01");
        w->EFecFin->setText("2024/05/31");
        w->campos->commit();
        return w;
    }
    static const QStringList& columnas() {
        static const QStringList c = {"TIPO", "NUMERO", "EXENTOS", "GRAVADOS1", "IVA1", "GRAVADOS2", "IVA2",
                                      "GRAVADOS3", "IVA3", "CONSUMO", "SUBTOTAL", "TOTAL", "NETO"};
        return c;
    }
};

TEST_F(PurchaseTaxesTest, BasesAndVatSplitByTheCompanysRatesAndReturnsNegative) {
    auto w = ventana();
    EXPECT_EQ(w->windowTitle(), "Impuestos en compras");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(376, 212)));
    EXPECT_FALSE(w->Panel7);   // no branch panel
    EXPECT_TRUE(w->CkDetalle->isChecked());
    EXPECT_EQ(valores(w->compone_consulta()),
              (QStringList{"FECINI=2024/05/01", "FECFIN=2024/05/31", "PREFIJO=", "ANULADOS=N"}));
    EXPECT_EQ(filas(lea(w), columnas()), (QStringList{"21|000001|100|1000|190|200|10|0|0|0|1300|1500|1470",
                                                      "24|000001|0|-100|-19|0|0|0|0|0|-100|-119|-119"}));
    ds::ClientDataset* r = lea(w);
    EXPECT_EQ(r->field("NUMPROV").asString(), "F-77");
    EXPECT_EQ(r->field("DV").asString(), "7");
    EXPECT_EQ(r->field("DIR").asString(), "Calle 1");

    // A rate of no code goes with code 3; a rate two codes share goes to the lower one;
    // the consumption tax completes the subtotal.
    Documento o;
    o.numero = "000002";
    o.fecha = QDate(2024, 5, 20);
    o.lineas = {LineaDoc{"P1", Decimal(1), Decimal(50), Decimal(8), Decimal(4), Decimal(57)},
                LineaDoc{"P2", Decimal(1), Decimal(10), Decimal(19), *Decimal::parse("1.9"), *Decimal::parse("11.9")}};
    const auto lineas = escriba(db, o).second;
    db.exec("update facturas_compras_detalle set fcde_consumo = 3 where fcde_id = ?", {lineas[0]});
    db.exec("update tarifa_iva set taiv_porc = 19 where taiv_cod = 2");
    EXPECT_EQ(filas(lea(w), columnas()).last(), "21|000002|0|10|1.9|0|0|50|4|3|63|0|0");
    for (r = lea(w), r->first(); !r->eof(); r->next()) {
        Decimal partes;
        for (const char* c : {"EXENTOS", "GRAVADOS1", "GRAVADOS2", "GRAVADOS3", "CONSUMO"}) partes += r->field(c).asDecimal();
        EXPECT_EQ(partes, r->field("SUBTOTAL").asDecimal()) << r->field("NUMERO").asString().toStdString();
    }

    // Annulled documents only when asked for; one prefix, or every prefix with an empty box.
    db.exec("update facturas_compra set faco_anulado = 'S', pref_pre = 'X' where faco_numero = '000002'");
    EXPECT_EQ(lea(w)->rowCount(), 2);
    w->CkAnulados->setChecked(true);
    EXPECT_EQ(lea(w)->rowCount(), 3);
    w->Pref->setText("X");
    EXPECT_EQ(filas(lea(w), {"PREF", "NUMERO", "ANULADO"}), QStringList{"X|000002|S"});
    w->EFecIni->setText("2024/05/21");
    w->campos->commit();
    EXPECT_EQ(lea(w)->rowCount(), 0);
}

TEST_F(PurchaseTaxesTest, TheVatColumnsTakeTheRatesNamesAndTheTitleFollowsTheDates) {
    db.exec("update tarifa_iva set taiv_nombre = 'Tarifa 2' where taiv_cod = 2");
    db.exec("update tarifa_iva set taiv_nombre = '' where taiv_cod = 0");
    {
        // With the detail: code 2's name and the rates of codes 1 and 2; code 3 has no row,
        // code 0 an empty name: their columns keep the layout's texts.
        auto w = ventana();
        EXPECT_EQ(w->nombre_reporte(), "Impuestosdet");
        // Entering the empty title box composes the title; a date change empties it.
        w->ETit->setFocus();
        EXPECT_EQ(w->ETit->text(), "Impuesto a las ventas: Fechas:2024/05/01...2024/05/31");
        w->EFecIni->setText("2024/05/02");
        w->campos->commit();
        EXPECT_TRUE(w->ETit->text().isEmpty());
        w->EFecIni->setText("2024/05/01");
        w->campos->commit();
        // The window's datasets fetch in the main data module's packets; the report reads
        // every packet.
        EXPECT_EQ(w->CRepComproba->packetSize(), 1000);
        w->CRepComproba->setPacketSize(1);
        const QStringList t = a_vista(guion, w);
        for (const char* s : {"Impuesto a las ventas: Fechas:2024/05/01...2024/05/31", "Exentos", "General 19%",
                              "Tarifa 2", "Gravados 3", "I.V.A. 19", "I.V.A. 5", "I.V.A. 3", "Total general"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
        EXPECT_EQ(t.count("000001"), 2);   // both documents
        EXPECT_TRUE(w.isNull());
    }
    // Without the detail only the names of codes 0, 1 and 2 change: a name for code 3 and
    // the rates stay out.
    db.exec("insert into tarifa_iva (taiv_cod, taiv_porc, taiv_nombre) values (3, 8, 'Tarifa 3')");
    auto w = ventana();
    w->CkDetalle->setChecked(false);
    EXPECT_EQ(w->nombre_reporte(), "Impuestos");
    const QStringList t = a_vista(guion, w);
    for (const char* s : {"General 19%", "Tarifa 2", "Gravados 3", "I.V.A."}) EXPECT_TRUE(t.contains(s)) << s;
    for (const char* s : {"Tarifa 3", "I.V.A. 19", "I.V.A. 8"}) EXPECT_FALSE(t.contains(s)) << s;
}

TEST_F(PurchaseTaxesTest, ExportHoldsItsThirtySixColumnsAndNoRowsCloses) {
    {
        auto w = ventana();
        EXPECT_EQ(w->BImprimir->text(), "F2:Imprimir");
        EXPECT_EQ(w->BExportar->text(), "F4:Exportar");
        EXPECT_EQ(w->DBGridEh1->exportFileName(), "impcompras");
        guion.file(dir.filePath("i.xlsx"), QStringLiteral("Libro de Microsoft Excel (*.xlsx)"));
        w->BExportar->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(titulos_xlsx(dir.filePath("i.xlsx"), 36), Tfimpoventas::kColumnasExportacion);
        EXPECT_EQ(Tfimpoventas::kColumnasExportacion.size(), 36);
    }
    auto w = ventana();
    w->Pref->setText("NADA");
    tecla(w->BImprimir, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No hay datos para el reporte.");
    EXPECT_TRUE(w.isNull());
}

} // namespace
