// The purchase invoice's lines and totals through the window: the line rules as codes,
// units, quantities, costs, warehouses and lots are typed, the order verification, the
// footer with its withholdings, the scale, the suggested quantities and the cancel question.

#include "factcomp_fixture.h"

#include "masterdata/fdmart.h"
#include "platform/kit/reading_order.h"
#include "platform/pos/devices_sim.h"
#include "purchasing/fdmcmp.h"

#include <QTest>

#include <functional>

namespace factcomptest {
namespace {

struct LineasTest : FactcompTest {
    void SetUp() override {
        FactcompTest::SetUp();
        // 1001: VAT 19 %, levy 1 %, a box of 12 at 10.00 a unit from the credit supplier.
        s.dm->Velmora.exec("update articulo set arti_fomento = 1 where arti_cod = '1001'");
        s.dm->Velmora.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa, "
                           "unar_compra, unar_venta, unar_ptovta) values ('1001', 'CAJA', 12, 12, 'S', 'S', 'S', 'N')");
        s.dm->Velmora.exec("update proveedor_articulo set pvar_costo = 10 where terc_nit = '900123456' and arti_cod = '1001'");
        // 1002: VAT 5 %.
        s.dm->Velmora.exec("update articulo set taiv_cod = 2 where arti_cod = '1002'");
    }
    // A window with the credit supplier chosen and the levy on.
    QPointer<Tffactcomp> abra_con_proveedor(const char* nit = "900123456") {
        auto w = abra_factura();
        if (!w) return w;
        h(w, "TERC_NIT") = QString::fromLatin1(nit);
        h(w, "FACO_CKFOM") = "S";
        return w;
    }
};

TEST_F(LineasTest, AmountsOfTypedLines) {
    struct Caso {
        const char* nombre;
        const char* imptos;
        const char *codigo, *cantidad, *costo, *dto;
        const char *dto_unitario, *iva, *fomento, *total, *total_factura;
    };
    const Caso casos[] = {
        {"included", "S", "1001", "2", "119", nullptr, "0.00", "38.00", "2.00", "238.00", "236.00"},
        {"not included", "N", "1001", "2", "119", nullptr, "0.00", "45.22", "2.38", "283.22", "280.84"},
        {"discount", "N", "9001", "10", "50", "10", "5.00", "0.00", "0.00", "450.00", "450.00"},
        {"half cent to even", "N", "1002", "1", "0.50", nullptr, "0.00", "0.02", "0.00", "0.52", "0.52"},
    };
    for (const Caso& c : casos) {
        auto w = abra_con_proveedor();
        ASSERT_TRUE(w);
        h(w, "FACO_IMPTOS") = QString::fromLatin1(c.imptos);
        linea(w, c.codigo, c.cantidad, c.costo, c.dto);
        EXPECT_EQ(dinero(l(w, "FCDE_DTOMONTO")), c.dto_unitario) << c.nombre;
        EXPECT_EQ(dinero(l(w, "FCDE_IVAMONTO")), c.iva) << c.nombre;
        EXPECT_EQ(dinero(l(w, "FCDE_FOMM")), c.fomento) << c.nombre;
        EXPECT_EQ(dinero(l(w, "FCDE_TOTAL")), c.total) << c.nombre;
        EXPECT_EQ(dinero(h(w, "FACO_TOTAL")), c.total_factura) << c.nombre;
        EXPECT_EQ(w->DBGridEh1->footerText(12), c.total) << c.nombre;
        w->done(kit::Cancelled);
    }
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

// By keys alone: Tab from the control before the lines lands on the empty grid, the code
// typed there starts the first line (no Down first), Tab goes along the line's cells, and
// past its last cell out of the lines to the window's next control, the line kept.
TEST_F(LineasTest, AFirstLineTypedByKeysAloneThenTabOutOfTheLines) {
    auto w = abra_con_proveedor();
    ASSERT_TRUE(w);
    kit::Grid* g = w->DBGridEh1;
    const auto pulse = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
    };
    const auto enRejilla = [g] { return g->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == g; };
    QWidget* antes = kit::nextInReadingOrder(w, g, false);
    QWidget* despues = kit::nextInReadingOrder(w, g, true);
    ASSERT_TRUE(antes && despues);
    antes->setFocus(Qt::TabFocusReason);
    pulse(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), g);
    ASSERT_EQ(w->CDetalle->rowCount(), 0);

    QTest::keyClicks(g, "1");   // the first key opens the new line's cell, the rest go into it
    QTest::keyClicks(QApplication::focusWidget(), "001");
    pulse(Qt::Key_Tab);
    ASSERT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), "1001");
    const int cantidad = g->columnByField("FCDE_CANT")->index();
    for (int i = 0; i < g->columnCount() && g->currentColumn() != cantidad; ++i) pulse(Qt::Key_Tab);
    ASSERT_EQ(g->currentColumn(), cantidad);
    // Tab opened the cell's editor, its value selected: the typing replaces it.
    if (!g->editorOpen()) QTest::keyClicks(g, "3");
    else QTest::keyClicks(QApplication::focusWidget(), "3");
    for (int i = 0; i <= g->columnCount() && enRejilla(); ++i) pulse(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), despues) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(l(w, "FCDE_CANT").asString(), "3");
    EXPECT_EQ(dinero(l(w, "FCDE_TOTAL")), "35.70");   // 3 at 10.00 and VAT 19 %

    // Shift+Tab goes back into the lines and, cell by cell, out before them.
    pulse(Qt::Key_Backtab);
    ASSERT_TRUE(enRejilla());
    for (int i = 0; i <= g->columnCount() && enRejilla(); ++i) pulse(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), antes);
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

TEST_F(LineasTest, UnitCostFromTheSupplierAndTheUnit) {
    auto w = abra_con_proveedor();
    ASSERT_TRUE(w);
    escriba_linea(w, "1001", "1");
    EXPECT_EQ(dinero(l(w, "FCDE_PRUNIT")), "10.00");
    EXPECT_EQ(l(w, "FCDE_DESC").asString(), "Tornillo hexagonal acero 1/4 x 2 pulg");
    EXPECT_EQ(l(w, "FCDE_CODPROV").asString(), "AM-TH-1402");
    EXPECT_EQ(w->unidades(), (QStringList{"UNIDAD", "CAJA", "CAJA100"}));
    l(w, "FCDE_UNIDAD") = "CAJA";
    EXPECT_EQ(dinero(l(w, "FCDE_FACTOR")), "12.00");
    EXPECT_EQ(dinero(l(w, "FCDE_PRUNIT")), "120.00");
    // A unit the article lacks becomes its first unit.
    l(w, "FCDE_UNIDAD") = "BULTO";
    EXPECT_EQ(l(w, "FCDE_UNIDAD").asString(), "UNIDAD");
    EXPECT_EQ(dinero(l(w, "FCDE_PRUNIT")), "10.00");
    w->CDetalle->cancel();

    h(w, "FACO_IMPTOS") = "S";
    escriba_linea(w, "1001", "1");
    l(w, "FCDE_UNIDAD") = "CAJA";
    EXPECT_EQ(dinero(l(w, "FCDE_PRUNIT")), "142.80");
    w->CDetalle->cancel();
    w->done(kit::Cancelled);

    // The consumption tax in the base price: 12 x 0.50 more on the box's cost.
    s.dm->Velmora.exec("update articulo set arti_consumo = 0.50 where arti_cod = '1001'");
    ajuste("FACTURACION", "ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA", "SI");
    w = abra_con_proveedor();
    ASSERT_TRUE(w);
    h(w, "FACO_IMPTOS") = "S";
    escriba_linea(w, "1001", "2");
    l(w, "FCDE_UNIDAD") = "CAJA";
    EXPECT_EQ(dinero(l(w, "FCDE_PRUNIT")), "148.80");
    EXPECT_EQ(dinero(l(w, "FCDE_CONSUMO")), "12.00");   // 0.50 x 2 boxes of 12
}

TEST_F(LineasTest, VatExemptions) {
    // "Decreto 1818" with the article's family marked.
    s.dm->Velmora.exec("update familia_inventario set fain_dec1818 = 'S' where fain_cod = '01'");
    auto w = abra_con_proveedor();
    ASSERT_TRUE(w);
    h(w, "FACO_DEC1818") = "S";
    linea(w, "1001", "1", "100");
    EXPECT_EQ(dinero(l(w, "FCDE_IVAPORC")), "0.00");
    h(w, "FACO_DEC1818") = "N";
    linea(w, "1001", "1", "100");
    EXPECT_EQ(dinero(l(w, "FCDE_IVAPORC")), "19.00");
    w->done(kit::Cancelled);

    // A VAT-exempt supplier.
    s.dm->Velmora.exec("update proveedores set prov_exento = 'S' where terc_nit = '900123456'");
    w = abra_con_proveedor();
    ASSERT_TRUE(w);
    linea(w, "1001", "1", "100");
    EXPECT_EQ(dinero(l(w, "FCDE_IVAMONTO")), "0.00");
}

TEST_F(LineasTest, SimplifiedSupplierVatFollowsTheSubtotal) {
    s.dm->Velmora.exec("update proveedores set prov_rtftebase = 150 where terc_nit = '79456123'");
    auto w = abra_con_proveedor("79456123");
    ASSERT_TRUE(w);
    linea(w, "1001", "1", "200");   // the subtotal was 0, not above the base
    EXPECT_EQ(dinero(l(w, "FCDE_IVAMONTO")), "0.00");
    linea(w, "1001", "1", "100");   // now 200.00 is above it: 19.00 x 15 %
    EXPECT_EQ(dinero(l(w, "FCDE_IVAMONTO")), "2.85");
}

TEST_F(LineasTest, CodesLotsWarehousesAndDroppedLines) {
    auto w = abra_con_proveedor();
    ASSERT_TRUE(w);
    // "?" alone opens the article search, the search text left as it was.
    {
        fdmArt->busqueda_articulo = "tornillo";
        Ventana buscarti("TFBuscarti");
        escriba_linea(w, "?");
        EXPECT_EQ(buscarti.abiertas, 1);
        EXPECT_EQ(fdmArt->busqueda_articulo, "tornillo");
        EXPECT_TRUE(l(w, "ARTI_COD").isNull());
        w->CDetalle->cancel();
    }
    // A code is taken literally; an unknown one is cleared.
    escriba_linea(w, "10'01%");
    EXPECT_EQ(guion.last(), QString::fromUtf8("Código no encontrado"));
    EXPECT_TRUE(l(w, "FCDE_CODBAR").isNull());
    EXPECT_TRUE(l(w, "ARTI_COD").isNull());
    // An inactive article: the status bar tells it, the code is cleared.
    l(w, "FCDE_CODBAR") = "9002";
    EXPECT_TRUE(barra().contains(QString::fromUtf8("Advertencia: El artículo está inactivo."))) << barra().toStdString();
    EXPECT_TRUE(l(w, "ARTI_COD").isNull());
    EXPECT_TRUE(l(w, "FCDE_CODBAR").isNull());

    // A lot article in a warehouse without lots: lot "1", expiring 9999/12/31.
    l(w, "FCDE_CODBAR") = "3001";
    EXPECT_EQ(l(w, "FCDE_LOTE").asString(), "1");
    EXPECT_EQ(l(w, "LOTE_VENCE").asDate(), QDate(9999, 12, 31));
    EXPECT_TRUE(w->DBLote->isEnabled());
    // A known lot takes its expiry.
    l(w, "FCDE_LOTE") = "L2016-10";
    EXPECT_EQ(l(w, "LOTE_VENCE").asDate(), QDate(2018, 3, 31));
    // Without a lot it is not posted.
    l(w, "FCDE_CANT") = 2;
    l(w, "FCDE_LOTE").clear();
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(guion.last(), Tffactcomp::kSinLote);
    EXPECT_TRUE(w->CDetalle->isEditing());
    l(w, "FCDE_LOTE") = "L2016-10";
    w->CDetalle->post();

    // A warehouse not offered: told, the header's back, the assignment stopped.
    escriba_linea(w, "1001", "1");
    EXPECT_THROW(l(w, "BODE_COD") = "09", ds::Abort);
    EXPECT_EQ(guion.last(), "La bodega 09 no existe o no esta disponible para el usuario.");
    EXPECT_EQ(l(w, "BODE_COD").asString(), "01");
    // A quantity that is not a number keeps the old one, with the conversion message.
    const int col = w->DBGridEh1->columnByField("FCDE_CANT")->index();
    EXPECT_FALSE(w->DBGridEh1->model()->setData(w->DBGridEh1->model()->index(w->CDetalle->recNo(), col), "dos"));
    EXPECT_EQ(l(w, "FCDE_CANT").asDecimal(), Decimal(1));
    w->CDetalle->post();
    ASSERT_EQ(w->CDetalle->rowCount(), 2);

    // Quantity 0: the line goes away on posting.
    escriba_linea(w, "1001", "0");
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(w->CDetalle->rowCount(), 2);

    // Clearing the code of a line with a total deletes it; a new empty line takes its place.
    linea(w, "9001", "12", "10");
    ASSERT_EQ(dinero(l(w, "FCDE_TOTAL")), "120.00");
    ASSERT_EQ(w->CDetalle->rowCount(), 3);
    w->CDetalle->edit();
    l(w, "FCDE_CODBAR").clear();
    EXPECT_EQ(w->CDetalle->rowCount(), 3);
    EXPECT_TRUE(w->CDetalle->state() == ds::State::Insert);
    EXPECT_TRUE(l(w, "ARTI_COD").isNull());
    w->CDetalle->cancel();
    EXPECT_EQ(w->CDetalle->rowCount(), 2);
    EXPECT_EQ(w->DBGridEh1->footerText(12), "11.90");   // the lot line (no cost) and the 1001 line left
}

TEST_F(LineasTest, QuantityZeroStaysWhenTheSettingSaysSo) {
    ajuste("COMPRAS", "ORDENES", "TRAER A LAS ORDENES ARTICULOS CON CANTIDAD EN CERO", "SI");
    auto w = abra_con_proveedor();
    ASSERT_TRUE(w);
    escriba_linea(w, "1001", "0");
    EXPECT_TRUE(w->CDetalle->tryPost());
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

TEST_F(LineasTest, TaxesIncludedChangeConvertsCosts) {
    for (const char* recalcular : {"SI", "NO"}) {
        ajuste("COMPRAS", "DOCUMENTOS", "RECALCULAR COSTOS UNITARIOS AL CAMBIAR IMPUESTOS INCLUIDOS", QString::fromLatin1(recalcular));
        auto w = abra_con_proveedor();
        ASSERT_TRUE(w);
        h(w, "FACO_CKFOM") = "N";
        linea(w, "1001", "1", "100");
        EXPECT_EQ(dinero(l(w, "FCDE_TOTAL")), "119.00");
        h(w, "FACO_IMPTOS") = "S";
        const bool si = QString::fromLatin1(recalcular) == QLatin1String("SI");
        EXPECT_EQ(dinero(l(w, "FCDE_PRUNIT")), si ? "119.00" : "100.00") << recalcular;
        EXPECT_EQ(dinero(l(w, "FCDE_TOTAL")), si ? "119.00" : "100.00") << recalcular;
        EXPECT_EQ(dinero(l(w, "FCDE_IVAMONTO")), si ? "19.00" : "15.97") << recalcular;
        EXPECT_EQ(dinero(h(w, "FACO_TOTAL")), si ? "119.00" : "100.00") << recalcular;
        w->done(kit::Cancelled);
    }
}

// ---------------------------------------------------------------- order verification

struct OrdenTest : LineasTest {
    static constexpr int kRun = 777;
    void SetUp() override {
        LineasTest::SetUp();
        ajuste("COMPRAS", "FACTURAS", "VERIFICAR CODIGOS DE LA ORDEN", "SI");
        ajuste("COMPRAS", "DOCUMENTOS", "PERMITIR CANTIDADES MAYORES A LAS ORDENADAS", "NO");
        // The order's pending lines: 1001 twice in the header's warehouse, 1002 once.
        pendiente("1001", "01", "4", "UNIDAD", "9.50", 3);
        pendiente("1001", "01", "6", "UNIDAD", "9.00", 5);
        pendiente("1001", "02", "8", "UNIDAD", "9.00", 6);
        pendiente("1002", "01", "10", "UNIDAD", "2.00", 7);
    }
    void pendiente(const char* articulo, const char* bodega, const char* cantidad, const char* unidad, const char* costo,
                   int item) {
        s.dm->Velmora.exec("insert into consolidado_faltantes (cofa_cons, cofa_id, arti_cod, cofa_codbar, cofa_bodega, "
                           "cofa_cant, cofa_unidad, cofa_factor, cofa_prunit, cofa_dtoite, cofa_item, cofa_pediid) "
                           "values (gen_id(gen_consolidado_faltantes, 1), ?, ?, ?, ?, ?, ?, 1, ?, 0, ?, 40)",
                           {kRun, QString::fromLatin1(articulo), QString::fromLatin1(articulo), QString::fromLatin1(bodega),
                            QString::fromLatin1(cantidad), QString::fromLatin1(unidad), QString::fromLatin1(costo), item});
    }
    // The order fetched by its number, as the source-document fetch leaves the window.
    QPointer<Tffactcomp> abra_con_orden() {
        auto w = abra_con_proveedor();
        if (!w) return w;
        w->lineas_de_orden = true;
        w->id_orden = QStringLiteral("17");
        h(w, "FACO_CONSOLIDA") = kRun;
        return w;
    }
};

TEST_F(OrdenTest, CodesAreCheckedAgainstTheOrder) {
    auto w = abra_con_orden();
    ASSERT_TRUE(w);
    escriba_linea(w, "1001");
    ASSERT_EQ(w->CDetalle->rowCount(), 2);
    const int item = l(w, "FCDE_ITEM").index(), cant = l(w, "FCDE_CANT").index(), costo = l(w, "FCDE_PRUNIT").index(),
              pedido = l(w, "FCDE_PEDIID").index();
    EXPECT_EQ(w->CDetalle->value(0, item).toInt(), 3);
    EXPECT_EQ(w->CDetalle->value(1, item).toInt(), 5);
    EXPECT_EQ(w->CDetalle->value(0, cant).toDecimal(), Decimal(4));
    EXPECT_EQ(w->CDetalle->value(1, cant).toDecimal(), Decimal(6));
    EXPECT_EQ(w->CDetalle->value(0, costo).toDecimal().toString(2), "9.50");
    EXPECT_EQ(w->CDetalle->value(1, pedido).toInt(), 40);
    EXPECT_EQ(w->CDetalle->rowStatus(0), ds::RowStatus::Inserted);
    EXPECT_TRUE(w->CDetalle->isEditing());   // the last one back in edit
    w->CDetalle->post();

    escriba_linea(w, "2001");
    EXPECT_EQ(guion.last(), Tffactcomp::kNoOrdenado);
    EXPECT_TRUE(l(w, "ARTI_COD").isNull());
    EXPECT_TRUE(l(w, "FCDE_CODBAR").isNull());
    w->CDetalle->cancel();

    // More than pending: told, and the pending quantity comes back.
    escriba_linea(w, "1002");
    EXPECT_EQ(dinero(l(w, "FCDE_CANT")), "10.00");
    l(w, "FCDE_CANT") = 12;
    EXPECT_EQ(guion.last(), Tffactcomp::kMayorOrdenado);
    EXPECT_EQ(dinero(l(w, "FCDE_CANT")), "10.00");
    l(w, "FCDE_CANT") = 9;
    EXPECT_EQ(dinero(l(w, "FCDE_CANT")), "9.00");
    w->CDetalle->post();

    // Closing without saving deletes the kept run's rows.
    w->done(kit::Cancelled);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from consolidado_faltantes where cofa_id = ?", {kRun}).toInt(), 0);
}

// ---------------------------------------------------------------- totals

TEST_F(LineasTest, FooterTotalsAndWithholdings) {
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "0");
    s.dm->Velmora.exec("update proveedores set prov_retefte = 2.5, prov_rtftebase = 0, prov_rteiva = 15, prov_rteica = 6.9, "
                       "prov_rticabase = 0, prov_rtcree = 0.4 where terc_nit = '900123456'");
    auto w = abra_con_proveedor();
    ASSERT_TRUE(w);
    h(w, "FACO_CKFOM") = "N";
    linea(w, "1001", "1", "1000");
    EXPECT_EQ(w->subtotal().toString(2), "1000.00");
    EXPECT_EQ(dinero(h(w, "FACO_IVAMONTO")), "190.00");
    EXPECT_EQ(dinero(h(w, "FACO_TOTAL")), "1190.00");
    EXPECT_EQ(dinero(h(w, "FACO_RTFTEMONTO")), "25.00");
    EXPECT_EQ(dinero(h(w, "FACO_RTIVAMONTO")), "28.00");
    EXPECT_EQ(dinero(h(w, "FACO_RTICAMONTO")), "7.00");
    EXPECT_EQ(dinero(h(w, "FACO_RTCREEM")), "4.00");
    EXPECT_EQ(w->ENeto->text(), "1,126.00");
    EXPECT_EQ(w->ESubtotal->text(), "1,000.00");

    // A typed withholding is replaced at once without a footer discount...
    h(w, "FACO_RTFTEMONTO") = 30;
    EXPECT_EQ(dinero(h(w, "FACO_RTFTEMONTO")), "25.00");
    // ... and stays with one.
    h(w, "FACO_DTOPORC") = 10;
    EXPECT_EQ(dinero(h(w, "FACO_DTOMONTO")), "100.00");
    EXPECT_EQ(dinero(h(w, "FACO_IVAMONTO")), "171.00");
    EXPECT_EQ(dinero(h(w, "FACO_TOTAL")), "1071.00");
    EXPECT_EQ(dinero(h(w, "FACO_RTFTEMONTO")), "22.00");
    const Decimal neto = w->neto();
    h(w, "FACO_RTFTEMONTO") = 30;
    EXPECT_EQ(dinero(h(w, "FACO_RTFTEMONTO")), "30.00");
    EXPECT_EQ(w->neto(), neto - Decimal(8));

    // Prompt payment: 2 % of total less VAT, outside the net.
    h(w, "FACO_DTOFPOR") = 2;
    EXPECT_EQ(dinero(h(w, "FACO_DTOFMONTO")), "18.00");
    EXPECT_EQ(w->neto(), neto - Decimal(8));
    h(w, "FACO_DTOFMONTO") = 901;
    EXPECT_EQ(guion.last(), Tffactcomp::kDescuentoMayor);
    EXPECT_EQ(dinero(h(w, "FACO_DTOFMONTO")), "0.00");

    // A discount above the subtotal.
    h(w, "FACO_DTOMONTO") = 1500;
    EXPECT_EQ(guion.last(), Tffactcomp::kDescuentoMayor);
    EXPECT_EQ(dinero(h(w, "FACO_DTOMONTO")), "0.00");
    // An emptied amount becomes 0.
    h(w, "FACO_EXTRA").clear();
    EXPECT_EQ(dinero(h(w, "FACO_EXTRA")), "0.00");
}

// A new line whose quantity is still 0 adds nothing: the net to pay stays the total less
// the withholdings, whether taxes are included or not, with a consumption tax too.
TEST_F(LineasTest, ALineWithoutQuantityLeavesTheNetAsTheTotalLessWithholdings) {
    s.dm->Velmora.exec("update articulo set arti_consumo = 5, taiv_cod = 1 where arti_cod = '1002'");
    struct Caso {
        const char* imptos;
        const char* nit;
    };
    for (const Caso& c : {Caso{"S", "830112233"}, Caso{"N", "830112233"}, Caso{"S", "900123456"}}) {
        SCOPED_TRACE(std::string(c.imptos) + " " + c.nit);
        auto w = abra_con_proveedor(c.nit);
        ASSERT_TRUE(w);
        h(w, "FACO_IMPTOS") = QString::fromLatin1(c.imptos);
        escriba_linea(w, "1002");
        ASSERT_EQ(l(w, "ARTI_COD").asString(), "1002");
        const Decimal retenciones = h(w, "FACO_RTFTEMONTO").asDecimal() + h(w, "FACO_RTIVAMONTO").asDecimal() +
                                    h(w, "FACO_RTICAMONTO").asDecimal() + h(w, "FACO_RTCREEM").asDecimal();
        EXPECT_EQ(dinero(h(w, "FACO_TOTAL")), "0.00");
        EXPECT_EQ(w->neto().toString(2), (h(w, "FACO_TOTAL").asDecimal() - retenciones).toString(2))
            << (dinero(l(w, "FCDE_PRUNIT")) + " " + dinero(l(w, "FCDE_IVAMONTO")) + " " + dinero(l(w, "FCDE_CONSUMO")))
                   .toStdString();
        EXPECT_EQ(w->ENeto->text(), "0.00");
        w->done(kit::Cancelled);
    }
}

// "Ult.Costo:" shows the last cost of the current line's article: none on a new line
// until its code is typed, the article's own on each line, and the line the cursor is left
// on when a line without quantity is dropped.
TEST_F(LineasTest, LastCostIsTheCurrentLinesArticles) {
    auto w = abra_con_proveedor();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EUltcosto->text(), "");
    // Each article's last cost as the demo's documents of the month left it.
    auto ultimo = [&](const char* articulo) {
        return s.dm->Velmora
            .scalar("select ucosto from ultimo_costo(?, current_date, 'UNIDAD')", {QString::fromLatin1(articulo)})
            .toDecimal()
            .toString(2);
    };
    const QString tornillo = ultimo("1001"), tuerca = ultimo("1002");
    ASSERT_NE(tornillo, tuerca);
    ASSERT_NE(tornillo, "0.00");
    struct Paso {
        const char* titulo;
        std::function<void()> accion;
        QString costo;
    };
    const Paso pasos[] = {
        {"a new line", [&] { w->CDetalle->append(); }, ""},
        {"1001 typed", [&] { l(w, "FCDE_CODBAR") = "1001"; }, tornillo},
        {"its quantity, posted", [&] { l(w, "FCDE_CANT") = 1; w->CDetalle->post(); }, tornillo},
        {"another new line", [&] { w->CDetalle->append(); }, ""},
        {"1002 typed", [&] { l(w, "FCDE_CODBAR") = "1002"; }, tuerca},
        {"posted without quantity: dropped", [&] { EXPECT_FALSE(w->CDetalle->tryPost()); }, tornillo},
    };
    for (const Paso& p : pasos) {
        p.accion();
        EXPECT_EQ(w->EUltcosto->text(), p.costo) << p.titulo;
    }
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

TEST_F(LineasTest, WithholdingPerArticle) {
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "-2");
    ajuste("COMPRAS", "DOCUMENTOS", "CALCULAR RETENCIONES POR ARTICULO", "SI");
    s.dm->Velmora.exec("update or insert into contabil_articulo (arti_cod, coar_rtfte) values ('9001', 2.5) matching (arti_cod)");
    s.dm->Velmora.exec("update proveedores set prov_retefte = 4, prov_rtftebase = 1000 where terc_nit = '900123456'");
    for (const char* base : {"1000", "1200"}) {
        s.dm->Velmora.exec("update proveedores set prov_rtftebase = ? where terc_nit = '900123456'", {QString::fromLatin1(base)});
        auto w = abra_con_proveedor();
        ASSERT_TRUE(w);
        EXPECT_EQ(dinero(h(w, "FACO_RTFTEPORC")), "0.00");   // computed per article
        linea(w, "9001", "1", "600");   // VAT 0
        linea(w, "2001", "1", "500");   // 2001 also at 2.5 % (demo), VAT 19 %
        const bool aplica = QString::fromLatin1(base) == QLatin1String("1000");
        const int r = l(w, "rtfte").index();
        EXPECT_EQ(w->CDetalle->value(0, r).toDecimal().toString(2), aplica ? "15.00" : "0.00") << base;
        EXPECT_EQ(w->CDetalle->value(1, r).toDecimal().toString(2), aplica ? "12.50" : "0.00") << base;
        EXPECT_EQ(dinero(h(w, "FACO_RTFTEMONTO")), aplica ? "27.50" : "0.00") << base;
        w->done(kit::Cancelled);
    }
}

// ---------------------------------------------------------------- scale, suggestions, cancel

TEST_F(LineasTest, ScaleSuggestionsAndCancel) {
    auto* balanza = new pos::SimulatedScale(s.principal);
    balanza->open("sim:b");
    balanza->claimDevice(1000);
    balanza->setDeviceEnabled(true);
    balanza->setWeight(1250);
    s.principal->OPOSScale1 = balanza;
    auto w = abra_con_proveedor();
    ASSERT_TRUE(w);
    escriba_linea(w, "1001");
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(l(w, "FCDE_CANT").asDecimal(), Decimal(1250));
    EXPECT_TRUE(balanza->calls().contains("readWeight(1000)"));
    w->CDetalle->post();
    s.principal->OPOSScale1 = nullptr;

    // Two suggested quantities become two posted lines at the next activation.
    ds::ClientDataset& sug = *fdmcmp->Csugerido;
    if (!sug.isActive()) sug.createDataSet();
    for (auto [art, cant] : {std::pair{"1002", "3"}, {"1001", "5"}}) {
        sug.append();
        sug.field("Articulo") = QString::fromLatin1(art);
        sug.field("Bodega") = "01";
        sug.field("Sugerido") = QString::fromLatin1(cant);
        sug.field("Unidad") = "UNIDAD";
        sug.post();
    }
    fdmcmp->copiar_sugerido = true;
    w->runActivation();
    ASSERT_EQ(w->CDetalle->rowCount(), 3);
    EXPECT_FALSE(w->CDetalle->isEditing());
    EXPECT_EQ(w->CDetalle->value(1, l(w, "ARTI_COD").index()).toString(), "1002");
    EXPECT_EQ(w->CDetalle->value(1, l(w, "FCDE_CANT").index()).toDecimal(), Decimal(3));
    EXPECT_EQ(w->CDetalle->value(2, l(w, "FCDE_PRUNIT").index()).toDecimal(), Decimal(10));
    EXPECT_TRUE(sug.isEmpty());
    EXPECT_FALSE(fdmcmp->copiar_sugerido);

    // Esc with lines asks; No keeps the window.
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_EQ(guion.last(), QString::fromUtf8(kit::kCancelQuestion));
    ASSERT_FALSE(w.isNull());
    w->done(kit::Cancelled);

    // Without lines it closes without asking.
    const qsizetype antes = guion.shown().size();
    w = abra_factura();
    ASSERT_TRUE(w);
    tecla(w->DBNumprov, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.shown().size(), antes);
}

} // namespace
} // namespace factcomptest
