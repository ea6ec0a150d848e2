// A purchase invoice saved in its capture window prints through the invoice print window
// on the default series' format.

#include "../page/pagetest.h"
#include "../purchasing/save_fixture.h"
#include "printing/impresion_compras.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/ordencomp.h"
#include "sesion.h"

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

TEST_F(OrdenGuardadaTest, ASavedOrderPrintsThroughItsPrintWindow) {
    page::PrinterScript printers;
    printers.install("PRINTER ONE", "", true);
    s.dm->Velmora.exec("update compromisos_prov set copr_cumplido = 'S'");   // no commitments search opens
    ventanas::registre("Tfimprorden", [] { return static_cast<QWidget*>(new Tfimprorden); }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    QPointer<Tfordencomp> w = abra(s, new Tfordencomp);
    ASSERT_TRUE(w);
    w->CFactura->edit();
    w->CFactura->field("TERC_NIT") = QStringLiteral("900123456");
    w->CDetalle->append();
    w->CDetalle->field("OCDE_CODBAR") = QStringLiteral("1001");
    w->CDetalle->field("OCDE_CANT") = QStringLiteral("2");
    w->CDetalle->field("OCDE_PRUNIT") = QStringLiteral("100");
    w->CDetalle->tryPost();
    const QString numero = w->CFactura->field("ORDC_NUMERO").asString();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_EQ(printers.jobs().size(), 1) << guion.texts().join('|').toStdString();
    EXPECT_EQ(printers.jobs().last().title, "Orden de compra No. 0000" + numero);
    // The demo format prints the supplier's article line.
    EXPECT_FALSE(printers.jobs().last().document.find("1001").empty());
    EXPECT_TRUE(fdmcmp->id_orden_impr.isEmpty());
    EXPECT_TRUE(guion.failures().isEmpty());
}

} // namespace
} // namespace ordencomptest
