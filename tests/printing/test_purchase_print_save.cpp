// A purchase invoice saved in its capture window prints through the invoice print window
// on the default series' format.

#include "../page/pagetest.h"
#include "../purchasing/save_fixture.h"
#include "printing/impresion_compras.h"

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
