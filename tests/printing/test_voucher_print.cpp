// The accounting voucher print: the voucher report and its paper, local and NIIF lines,
// the voucher type's own format with carry-over marks, F10, and what is refused.

#include "../page/pagetest.h"
#include "print_fixture.h"
#include "printing/imprcomproba.h"

#include "accounting/fdmcnt.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace formatos;
using namespace impresiontest;
using namespace shelltest;

namespace {

const double kH = 0.0057;

class VoucherPrintTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        ajuste("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
        db->exec("delete from formatos where tido_cod = 1");
        db->exec("insert into cuentas (cuen_cod, cuen_nom) values ('9105', 'Caja local')");
        db->exec("insert into cuentas_niif (cuen_cod, cuen_nom) values ('9105', 'Caja NIIF')");
        db->exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
                 "enco_concepto, enco_monto) values (9001, 'CE', 'CE', '000044', '20260305', 'Pago proveedor', 150)");
    }
    // n lines in both charts: line 1 a credit of 150 with reference "R9" on P1/C1/S1, the
    // others debits of 10 with reference "12".
    void lineas(int n) {
        for (const char* t : {"comprobante_detalle", "comprobante_detalle_niif"})
            for (int i = 1; i <= n; ++i)
                db->exec(QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, proy_cod, cent_cod, subc_cod, "
                                        "code_debito, code_credito, code_refer) values (9001, ?, '9105', ?, ?, ?, ?, ?, ?)")
                             .arg(QString::fromLatin1(t)),
                         {i, i == 1 ? fb::Value("P1") : fb::Value(), i == 1 ? fb::Value("C1") : fb::Value(),
                          i == 1 ? fb::Value("S1") : fb::Value(), i == 1 ? 0 : 10, i == 1 ? 150 : 0,
                          QString::fromLatin1(i == 1 ? "R9" : "12")});
    }
    // Opens the window on the voucher and presses `tecla`, the options dialog accepted when
    // `dialogo` (on "Archivo" as a PDF at `pdf` when one is named).
    QPointer<Tfimprcomproba> imprima(Qt::Key tecla, bool niif = false, bool dialogo = true, const QString& pdf = {}) {
        fdmcnt->consecutivo_comprobante = "9001";
        QPointer<Tfimprcomproba> w = new Tfimprcomproba;
        guion.modal([tecla, niif](kit::Window* v) {
            v->findChild<QCheckBox*>("CheckBox1")->setChecked(niif);
            QTest::keyClick(v, tecla);
        });
        if (dialogo)
            guion.modal([pdf](kit::Window* f) {
                EXPECT_EQ(f->objectName(), "TdtSetupForm");
                if (pdf.isEmpty())
                    f->findChild<QPushButton*>("bbtnOK")->click();
                else
                    chooseAsPdf(f, pdf);
            });
        w->showModal(s.principal);
        vuelva(s);
        EXPECT_EQ(fdmcnt->consecutivo_comprobante, "9001");   // left in place
        return w;
    }
    void formato_tipo(const QString& pref) {
        formato(*db, {.prefijo = pref, .nro_items = 10, .paginas = "S", .impresora = "CAJA", .ancho = 8.5, .alto = 5.5,
                      .documento = 1});
        linea(*db, pref, 1, {.tipo = "T", .posx = 100, .posy = 50, .cadena = "FORMATO " + pref, .documento = 1});
        const Dato datos[] = {
            {.dato = "CUENTA", .posx = 100, .posy = 400, .repite = "S", .longitud = 10},
            {.dato = "NOMBRE SUBCEBTRO COSTO", .posx = 300, .posy = 400, .repite = "S"},
            {.dato = "REFERENCIA ITEM", .posx = 900, .posy = 400, .repite = "S", .formato = "0"},
            {.dato = "NETO ITEM", .posx = 1100, .posy = 400, .repite = "S", .formato = "2"},
            {.dato = "TOTAL DEBITOS", .posx = 1200, .posy = 1800, .liquida = "S", .formato = "2"},
            {.dato = "TOTAL CREDITOS", .posx = 1400, .posy = 1800, .liquida = "S", .formato = "2"},
            {.dato = "FECHA", .posx = 1200, .posy = 100},
        };
        int n = 0;
        for (Dato d : datos) {
            d.documento = 1;
            dato(*db, pref, ++n, d);
        }
    }
};

TEST_F(VoucherPrintTest, TheVoucherReportOnItsPaperWithLocalOrNiifLines) {
    lineas(2);
    struct Caso {
        QString papel;
        bool niif;
        QSizeF hoja;
    };
    const Caso casos[] = {{"CARTA", false, page::kLetter}, {"MEDIA", false, QSizeF(8.5, 5.5)},
                          {"", true, QSizeF(8.5, 5.5)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.papel.toStdString());
        ajuste("CONTABILIDAD", "COMPROBANTES", "TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES", c.papel);
        const qsizetype antes = printers.jobs().size();
        EXPECT_TRUE(imprima(Qt::Key_F2, c.niif).isNull());
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        const auto& job = printers.jobs().last();
        EXPECT_EQ(job.paper, c.hoja);
        EXPECT_EQ(job.title, "Imprimiendo documento");
        const QString texto = job.document.pages[0].readingOrder().join(u'\n');
        EXPECT_TRUE(texto.contains(c.niif ? "Comprobante contable NIIF" : "Comprobante contable")) << texto.toStdString();
        EXPECT_EQ(texto.contains("Caja NIIF"), c.niif);
        EXPECT_EQ(texto.contains("Caja local"), !c.niif);
        EXPECT_TRUE(texto.contains("Pago proveedor"));
        EXPECT_TRUE(texto.contains("000044"));
    }
    EXPECT_EQ(guion.unused(), 0);
}

// The voucher report of a voucher of nine-digit amounts, long texts and codes in the users'
// shapes (an account of eight digits and one of twenty characters, a NIT with its check
// digit, four-letter project, centre and subcentre codes) on half a sheet: the amount in
// the currency style at the head of its line, every figure and code whole and on the page.
TEST_F(VoucherPrintTest, TheVoucherReportPrintsItsAmountsAndCodesWhole) {
    db->exec("update comprobante_encabezado set enco_monto = 14691357.99, enco_concepto = ? where enco_consec = 9001",
             {QStringLiteral("Pago de la factura de compra de herramientas y ferreteria")});
    const QString nombre = QStringLiteral("Proveedores nacionales de herramientas y ferreteria andina S");
    const QStringList cuentas = {"14350501", "1435050101-MED-00001"};
    for (const QString& c : cuentas)
        db->exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, ?) matching (cuen_cod)", {c, nombre});
    for (int i = 1; i <= 2; ++i)
        db->exec("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, terc_nit, proy_cod, cent_cod, "
                 "subc_cod, code_concepto, code_debito, code_credito) values (9001, ?, ?, '900123456-7', 'MEDE', "
                 "'WMWM', 'MWMW', ?, ?, ?)",
                 {i, cuentas[i - 1], nombre, i == 1 ? *Decimal::parse("987654321.98") : Decimal(0),
                  i == 1 ? Decimal(0) : *Decimal::parse("987654321.98")});
    ajuste("CONTABILIDAD", "COMPROBANTES", "TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES", "MEDIA");
    EXPECT_TRUE(imprima(Qt::Key_F2).isNull());
    ASSERT_FALSE(printers.jobs().isEmpty());
    const page::Document& d = printers.jobs().last().document;
    const QString texto = d.pages[0].readingOrder().join(u'\n');
    EXPECT_TRUE(texto.contains("Monto: $14,691,357.99")) << texto.toStdString();
    EXPECT_EQ(d.find("987,654,321.98").size(), 4u);   // the two lines and the two sums of the totals line
    const QStringList codigos = cuentas + QStringList{"900123456-7", "MEDE", "WMWM", "MWMW"};
    for (const QString& c : codigos) EXPECT_GE(d.find(c).size(), 1u) << c.toStdString();
    for (const page::TextOp* t : d.texts()) {
        EXPECT_LE(t->right(), 8.5 - 10 / 25.4 + 1e-9) << t->text.toStdString();
        for (const QString& c : codigos)
            EXPECT_FALSE(!codigos.contains(t->text) && c.startsWith(t->text)) << t->text.toStdString() << " is " << c.toStdString();
    }
}

// The voucher report as a PDF read back: the voucher's heading lines once, its lines, and
// one totals line under them with both sums.
TEST_F(VoucherPrintTest, TheVoucherReportClosesWithOneTotalsLine) {
    const char* valores[][2] = {{"1234.50", "0"}, {"2000.25", "0"}, {"0", "3000.00"}, {"0", "234.75"}};
    int item = 0;
    for (const auto& v : valores)
        db->exec("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, code_debito, code_credito) "
                 "values (9001, ?, '9105', ?, ?)",
                 {++item, *Decimal::parse(QString::fromLatin1(v[0])), *Decimal::parse(QString::fromLatin1(v[1]))});
    ajuste("CONTABILIDAD", "COMPROBANTES", "TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES", "CARTA");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("comprobante.pdf");
    EXPECT_TRUE(imprima(Qt::Key_F2, false, true, pdf).isNull());
    const QStringList lineas = pdftotext(pdf).split(u'\n');
    ASSERT_GT(lineas.size(), 1) << "no PDF at " << pdf.toStdString();
    auto con = [&](const QString& t) { return lineas.filter(t); };
    EXPECT_EQ(con("Número: 000044").size(), 1);
    EXPECT_EQ(con("Monto: $150.00").size(), 1);
    EXPECT_EQ(con("Caja local").size(), 4);
    const QStringList totales = con("3,234.75");
    ASSERT_EQ(totales.size(), 1) << totales.join(u'\n').toStdString();
    EXPECT_EQ(totales[0].count("3,234.75"), 2) << totales[0].toStdString();   // debits and credits
    EXPECT_TRUE(totales[0].contains("Totales")) << totales[0].toStdString();
    EXPECT_EQ(con("Totales").size(), 1);
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(VoucherPrintTest, TheTypesFormatCarriesTotalsOverPages) {
    db->exec("update tipo_comprobante set tico_formato = 'S' where tico_cod = 'CE'");
    formato_tipo("CE");
    formato_tipo("0000");
    lineas(25);
    EXPECT_TRUE(imprima(Qt::Key_F2).isNull());
    ASSERT_EQ(printers.jobs().size(), 1);
    const auto& doc = printers.jobs()[0].document;
    EXPECT_EQ(printers.jobs()[0].title, "Imprimiendo documento");
    EXPECT_EQ(printers.jobs()[0].paper, page::kLetter);   // the printer's paper, not the format's
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const auto pasan = en(doc.pages[p], "PASAN");
        ASSERT_EQ(pasan.size(), p < 2 ? 2u : 0u);
        if (p < 2) {
            EXPECT_NEAR(pasan[0]->at.x(), 1100 * kH, 1e-9);
            EXPECT_NEAR(pasan[1]->at.x(), 1300 * kH, 1e-9);
        }
        EXPECT_TRUE(textos(doc.pages[p]).contains("FORMATO CE"));
        EXPECT_TRUE(textos(doc.pages[p]).contains("20260305"));   // the date as the voucher keeps it
    }
    const QStringList t = textos(doc);
    EXPECT_EQ(t.count("-150.00"), 1);          // a credit's net
    EXPECT_EQ(t.count("10.00"), 24);
    EXPECT_EQ(t.count("Administración"), 1);   // the second cost-centre level's name
    EXPECT_EQ(t.count("R9"), 1);               // a reference that is no number, as text
    EXPECT_EQ(t.count("12"), 24);
    EXPECT_EQ(t.count("$240.00"), 1);          // both totals on the last page
    EXPECT_EQ(t.count("$150.00"), 1);

    // F10: the "0000" format though the type has its own.
    EXPECT_TRUE(imprima(Qt::Key_F10).isNull());
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_TRUE(textos(printers.jobs()[1].document).contains("FORMATO 0000"));
    EXPECT_FALSE(textos(printers.jobs()[1].document).contains("FORMATO CE"));
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(VoucherPrintTest, MissingFormatAndUnknownVoucher) {
    db->exec("update tipo_comprobante set tico_formato = 'S' where tico_cod = 'CE'");
    lineas(1);
    EXPECT_TRUE(imprima(Qt::Key_Return, false, false).isNull());
    EXPECT_EQ(guion.last(), "No se encontró el formato de impresión para el comprobante CE");
    db->exec("delete from comprobante_encabezado where enco_consec = 9001");
    EXPECT_TRUE(imprima(Qt::Key_F2, false, false).isNull());
    EXPECT_EQ(guion.last(), "No se encontró el comprobante solicitado.");
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_EQ(guion.unused(), 0);
}

} // namespace
