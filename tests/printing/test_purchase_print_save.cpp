// A purchase invoice saved in its capture window prints through the invoice print window
// on the default series' format.

#include "../page/pagetest.h"
#include "../purchasing/save_fixture.h"
#include "printing/impresion_compras.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/ordencomp.h"
#include "sesion.h"

#include "support/smtpserver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace factcomptest {
namespace {

TEST_F(GuardadoTest, ASavedInvoicePrintsThroughItsPrintWindow) {
    page::PrinterScript printers;
    printers.install("PRINTER ONE", "", true);
    // The print window as the program registers it (this binary links its object file).
    ventanas::registre("Tfimprfacturac", [] { return static_cast<QWidget*>(new Tfimprfacturac); },
                       ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    auto w = abra_factura();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "2", "100");
    const QString numero = texto(w, "FACO_NUMERO");
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_EQ(printers.jobs().size(), 1) << guion.texts().join('|').toStdString();
    EXPECT_EQ(printers.jobs().last().title, "Factura de compra No. 0000" + numero);
    // The demo format prints the supplier and the article.
    EXPECT_FALSE(printers.jobs().last().document.find("1001").empty());
    EXPECT_TRUE(guion.failures().isEmpty());
}

} // namespace
} // namespace factcomptest

namespace ordencomptest {
namespace {

using namespace shelltest;

struct OrdenGuardadaTest : WindowTest {};

// A saved order of the demo's supplier 900123456, its print window opened by the save as
// the program does; `guion` holds what the print window (and what it opens) must do.
// Returns the order's number.
QString guarde_orden(Sesion& s, Guion& guion) {
    s.dm->Velmora.exec("update compromisos_prov set copr_cumplido = 'S'");   // no commitments search opens
    ventanas::registre("Tfimprorden", [] { return static_cast<QWidget*>(new Tfimprorden); }, ventanas::Modo::Modal);
    QPointer<Tfordencomp> w = abra(s, new Tfordencomp);
    EXPECT_TRUE(w);
    if (!w)
        return {};
    w->CFactura->edit();
    w->CFactura->field("TERC_NIT") = QStringLiteral("900123456");
    w->CDetalle->append();
    w->CDetalle->field("OCDE_CODBAR") = QStringLiteral("1001");
    w->CDetalle->field("OCDE_CANT") = QStringLiteral("2");
    w->CDetalle->field("OCDE_PRUNIT") = QStringLiteral("100");
    w->CDetalle->tryPost();
    const QString numero = w->CFactura->field("ORDC_NUMERO").asString();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(guion.failures().isEmpty()) << guion.failures().join('|').toStdString();
    return numero;
}

QString texto_pdf(const QString& ruta) { return runTool("pdftotext", {"-layout", ruta, "-"}); }

TEST_F(OrdenGuardadaTest, ASavedOrderPrintsThroughItsPrintWindow) {
    page::PrinterScript printers;
    printers.install("PRINTER ONE", "", true);
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    const QString numero = guarde_orden(s, guion);
    ASSERT_EQ(printers.jobs().size(), 1) << guion.texts().join('|').toStdString();
    EXPECT_EQ(printers.jobs().last().title, "Orden de compra No. 0000" + numero);
    // The demo format prints the supplier's article line.
    EXPECT_FALSE(printers.jobs().last().document.find("1001").empty());
    EXPECT_TRUE(fdmcmp->id_orden_impr.isEmpty());
}

// Without printers and without the preview setting: F2 offers the options dialog on the
// preview; cancelled, the print window stays with "F12:Email" at hand; "Archivo" as PDF
// writes the order, and the window closes.
TEST_F(OrdenGuardadaTest, WithoutPrintersTheOrdersPrintOffersPreviewAndFile) {
    page::PrinterScript ninguna;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("orden.pdf");
    guion.modal([&](kit::Window* v) {
        QTest::keyClick(v, Qt::Key_F2);
        EXPECT_TRUE(v->isVisible());
        auto* correo = v->findChild<QPushButton*>("SpeedButton2");
        ASSERT_TRUE(correo);
        EXPECT_TRUE(correo->isEnabled() && correo->isVisible());
        QTest::keyClick(v, Qt::Key_F2);
    });
    guion.modal([](kit::Window* d) {
        expectOfferedWithoutPrinters(d);
        d->findChild<QPushButton*>("bbtnCancel")->click();
    });
    guion.modal([&](kit::Window* d) { chooseAsPdf(d, pdf); });
    const QString numero = guarde_orden(s, guion);
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_TRUE(texto_pdf(pdf).contains(numero));
    EXPECT_TRUE(ninguna.jobs().isEmpty());
    EXPECT_FALSE(guion.texts().contains("No hay impresoras instaladas."));
    EXPECT_EQ(guion.unused(), 0);
}

// Archivo -> Configurar impresora on a PDF file: F2 on a saved order writes that file.
TEST_F(OrdenGuardadaTest, ThePrinterConfiguredAsAPdfFileTakesTheOrder) {
    page::PrinterScript printers;
    printers.install("PRINTER ONE", "", true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("configurada.pdf");
    guion.printToFile(pdf);
    s.principal->Configurar_impresora();
    EXPECT_EQ(guion.last(), "Configurar impresora");
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    const QString numero = guarde_orden(s, guion);
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_TRUE(texto_pdf(pdf).contains(numero));
    EXPECT_TRUE(printers.jobs().isEmpty());
}

// The demo as shipped: ADMIN's account is complete and points at the demo's SMTP sink; a
// saved order of 900123456 mailed with F12 arrives there as one message carrying the
// order's PDF, kept as a file. (The sink listens on a free port here, not on the demo's
// 2525, which another program of a shared machine may hold.)
TEST_F(OrdenGuardadaTest, TheDemoMailsASavedOrderToItsSink) {
    page::PrinterScript ninguna;
    fb::Database& db = s.dm->Velmora;
    fb::Statement cuenta(db, "select user_email, user_mailserver, user_mailuser, user_mailpass from usuario "
                             "where user_cod = ?");
    cuenta.bind(0, s.principal->usuario);
    cuenta.execute();
    ASSERT_TRUE(cuenta.next());
    EXPECT_EQ(cuenta.value(1).toString(), "127.0.0.1");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(cuenta.value(i).toString().trimmed().isEmpty()) << i;
    cuenta.close();
    EXPECT_EQ(s.dm->configuracion("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO"), "2525");

    QTemporaryDir carpeta;
    const int puerto = testsupport::SmtpServer::closedPort();
    QProcess sumidero;
    sumidero.start(QStringLiteral(VELMORA_SMTPSINK),
                   {"--puerto", QString::number(puerto), "--carpeta", carpeta.filePath("correo")});
    ASSERT_TRUE(sumidero.waitForReadyRead(20000)) << sumidero.readAllStandardError().toStdString();
    EXPECT_TRUE(sumidero.readAllStandardOutput().contains("127.0.0.1:" + QByteArray::number(puerto)));
    db.exec("update configuracion set conf_valor = ? where conf_modulo = 'GENERAL' and conf_categoria = 'GENERAL' "
            "and conf_propiedad = 'PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO'",
            {QString::number(puerto)});
    s.dm->cargue_configuracion();

    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F12); });
    const QString numero = guarde_orden(s, guion);
    ASSERT_FALSE(numero.isEmpty());
    ASSERT_TRUE(sumidero.waitForReadyRead(20000)) << guion.texts().join('|').toStdString();
    const QStringList eml = QDir(carpeta.filePath("correo")).entryList({"*.eml"}, QDir::Files);
    ASSERT_EQ(eml.size(), 1);
    QFile f(QDir(carpeta.filePath("correo")).filePath(eml.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const testsupport::ParsedMail m = testsupport::parseMail(f.readAll());
    QStringList adjuntos;
    for (const auto& p : m.parts)
        if (!p.filename().isEmpty())
            adjuntos << p.filename();
    EXPECT_EQ(adjuntos, QStringList{"Orden de compra No 0000" + numero + ".PDF"});
    EXPECT_EQ(numero, "000001");   // a fresh demo's first order
    EXPECT_TRUE(m.decodedHeader("To").contains("ventas@acerosdelmeta.example"));
    EXPECT_TRUE(m.decodedHeader("To").contains("cartera@acerosdelmeta.example"));
    sumidero.terminate();
    EXPECT_TRUE(sumidero.waitForFinished(10000));
}

} // namespace
} // namespace ordencomptest
