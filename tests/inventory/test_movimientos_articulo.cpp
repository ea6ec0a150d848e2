// The lists of one article offscreen on the shell's test session: its movements per
// document, lot and third party, its cost history with the chart and its print, its
// reservations and orders with the figures of the stock query, and the document each row
// opens (consultation windows replaced by stand-ins that record their hand-off field).

#include "../shell/sesion.h"

#include "inventory/historico_costos.h"
#include "inventory/movimientos_articulo.h"
#include "inventory/pendientes_articulo.h"
#include "masterdata/fdmart.h"
#include "masterdata/grafico_historico.h"
#include "platform/ds/dataset.h"
#include "platform/grid/grid.h"
#include "platform/page/printers.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <map>

using namespace shelltest;


namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// A key pressed where the window has its focus, as a user would.
void pulse(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // The key goes to the focused widget only if it lies inside the window under test. Otherwise
    // the window itself gets it, so a focus left elsewhere cannot swallow the key.
    QWidget* f = QApplication::focusWidget();
    tecla(f && w->isAncestorOf(f) ? f : w, k, m);
}

// Each test writes ledger rows or documents for the article MV1, hands article, lot or date to a
// window through shared fields, opens it and reads its datasets. `abiertas` then tells which
// document a row has opened.
class ArticleListsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('MV1', 'Tuerca', 'UND', 1)");
        // The box of 12 is what turns order quantities in CAJA into base units.
        exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
             "values ('MV1', 'CAJA', 12, 12, 'S')");
        // Every consultation a row may open, replaced by a stand-in recording its field.
        for (const auto& [clase, campo] : std::map<QString, QString>{
                 {L("Tfconsfactcomp"), L("Tfdmfact.id_factura")},
                 {L("Tfconsfactventa"), L("Tfdmfact.id_factura")},
                 {L("Tfconspedido"), L("Tfdmfact.id_orden")},
                 {L("Tfconsordencomp"), L("Tfdmfact.id_orden")},
                 {L("Tfedtreservas"), L("TfdmInv.id_reserva")},
                 {L("Tfedtordenmcia"), L("TfdmInv.id_orden_inventario")},
                 {L("Tfedttraslado"), L("TfdmInv.id_traslado")},
                 {L("Tfedtplanproduc"), L("TfdmInv.id_plan_produccion")}}) {
            ventanas::registre(clase, [this, clase, campo] {
                abiertas << clase + "=" + kit::take(*campos_id::campo(campo));
                return static_cast<QWidget*>(new kit::Window);
            });
        }
    }
    // Branch, lot and third party live outside the fixture and would leak into the next test. They
    // are reset before the base class takes down the session that `s.dm` belongs to.
    void TearDown() override {
        s.dm->sucursal = 0;
        fdmArt->lote_consulta.clear();
        fdmArt->vence_lote.clear();
        fdmArt->tercero_consulta.clear();
        WindowTest::TearDown();
    }
    void exec(const char* sql, const std::vector<fb::Value>& p = {}) { s.dm->Velmora.exec(L(sql), p); }
    // Each row becomes one text with its columns joined by '|', so a whole result set compares in
    // one expectation, with its order included.
    QStringList filas(const char* q, const std::vector<fb::Value>& p = {}) {
        QStringList out;
        fb::Statement st(s.dm->Velmora, L(q));
        for (int i = 0; i < int(p.size()); ++i) st.bind(i, p[i]);
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < int(st.columns().size()); ++i) f << st.value(i).toString();
            out << f.join(u'|');
        }
        return out;
    }
    // A ledger row of a document.
    void mov(int tipo, int id, const char* bod, int cant, const char* costo, const QDate& dia, const char* lote = nullptr,
             const char* nit = nullptr) {
        // The sign of the quantity makes the row an entry or an exit, and the item is 1 in each
        // row. The cost is parsed from text to stay exact; the result is dereferenced unchecked,
        // so it has to be a valid number.
        exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
             "mvar_item, mvar_cant, mvar_costo, mvar_lote, terc_nit) values (0, 'MV1', ?, ?, ?, ?, 1, ?, ?, ?, ?)",
             {L(bod), dia, tipo, id, cant, *Decimal::parse(L(costo)), lote ? fb::Value(L(lote)) : fb::Value(),
              nit ? fb::Value(L(nit)) : fb::Value()});
    }
    // Reading a column moves the dataset's cursor through to the end. Call `vaya` afterwards when
    // a certain row must be the current one.
    static QStringList columna(ds::ClientDataset* d, const char* campo) {
        QStringList r;
        for (d->first(); !d->eof(); d->next()) r << d->field(L(campo)).asString();
        return r;
    }
    // Returns -1 when the grid has no column for the field; a caller using the result as an index
    // has to rule that out.
    static int indice(kit::Grid* g, const char* campo) {
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->column(c).fieldName() == L(campo)) return c;
        return -1;
    }
    // Leaves the cursor on the first match. FAIL returns from this helper only, so after a missing
    // row the test is marked as failed but carries on.
    static void vaya(ds::ClientDataset* d, const char* campo, const QString& valor) {
        for (d->first(); !d->eof(); d->next())
            if (d->field(L(campo)).asString() == valor) return;
        FAIL() << "no row with " << campo << " = " << valor.toStdString();
    }
    // The list is not emptied between steps, so later expectations repeat what was opened earlier
    // in the same test.
    QStringList abiertas;   // "window=id" seen by the stand-ins
};

// ---------------------------------------------------------------- movements

TEST_F(ArticleListsTest, MovementsPerDocumentWithTheirSumsBranchesAndDrillDown) {
    // The window proposes the current month, so the rows are dated today to fall inside it on
    // whatever day the test runs.
    const QDate hoy = QDate::currentDate();
    mov(21, 3, "01", 10, "100", hoy);    // a purchase invoice enters 10 in 01
    mov(13, 5, "01", -3, "100", hoy);    // a transfer from 01 to 02
    mov(13, 5, "02", 3, "100", hoy);
    mov(31, 7, "01", -2, "100", hoy);    // a sale
    // Two months back lies outside the current month on any day, so its 50 units must not reach
    // the list or the sums.
    mov(21, 9, "01", 50, "100", hoy.addMonths(-2));   // outside the month

    s.dm->articulo_elegido = L("MV1");
    auto w = abra<Tfmovarti>(s);
    ASSERT_TRUE(w);
    // The window has taken the article and emptied the hand-off, so the next window opened does
    // not inherit it.
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    EXPECT_EQ(w->ECabecera->text(), L("Tuerca"));
    EXPECT_EQ(w->DTPDesde->date(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(w->DTPHasta->date(), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    w->BActualizar->click();
    // All rows have the same date, so the type decides: 13, 21, 31. The transfer shows as one row
    // although it has two in the ledger.
    EXPECT_EQ(columna(w->CMovimientos, "IDMOV"), (QStringList{"5", "3", "7"}));   // by date, type, number
    vaya(w->CMovimientos, "IDMOV", "5");
    // The two warehouses of the transfer are summed apart: 3 entering and 3 leaving, not a net of
    // 0.
    EXPECT_EQ(w->CMovimientos->field(L("CANTENT")).asString(), "3");
    EXPECT_EQ(w->CMovimientos->field(L("CANTSAL")).asString(), "3");
    // Entries are 10 + 3 = 13 and exits 3 + 2 = 5; the old invoice of 50 would show here at once.
    EXPECT_EQ(w->DBGridEh1->footerText(indice(w->DBGridEh1, "CANTENT")), "13");
    EXPECT_EQ(w->DBGridEh1->footerText(indice(w->DBGridEh1, "CANTSAL")), "5");

    // F4 and a double click: the invoice and the sale hand their ids through one field.
    vaya(w->CMovimientos, "IDMOV", "3");
    pulse(w, Qt::Key_F4);
    vaya(w->CMovimientos, "IDMOV", "7");
    // Called directly, this stands for the double click, and the sale's window reads the same
    // `id_factura` field as the purchase's.
    w->consulte();
    EXPECT_EQ(abiertas, (QStringList{"Tfconsfactcomp=3", "Tfconsfactventa=7"}));
    pulse(w, Qt::Key_F4, Qt::ShiftModifier);   // with Shift: nothing
    EXPECT_EQ(abiertas.size(), 2);

    // Branch 2 (warehouse 02) hides branch 1's warehouse 01: only the transfer's entry.
    s.dm->sucursal = 2;
    w->lea();
    EXPECT_EQ(columna(w->CMovimientos, "IDMOV"), (QStringList{"5"}));
    // The exit from warehouse 01 is left out of the sum, not just hidden, so the transfer now
    // reads as an entry alone.
    EXPECT_EQ(w->CMovimientos->field(L("CANTSAL")).asString(), "0");
    s.dm->sucursal = 0;

    // A type that is not in the document types opens nothing; neither does an empty list,
    // which is what a "from" after the "to" gives.
    mov(998, 11, "01", 1, "100", hoy);
    // The row was written behind the window's back, so the list has to be read again before it can
    // be found.
    w->lea();
    vaya(w->CMovimientos, "IDMOV", "11");
    w->consulte();
    // Changing the date reads the list again without the button. The dataset stays open and empty,
    // so F4 has no row to work on and must do nothing.
    w->DTPDesde->setDate(w->DTPHasta->date().addDays(1));
    EXPECT_TRUE(w->CMovimientos->isActive());
    EXPECT_EQ(w->CMovimientos->recordCount(), 0);
    pulse(w, Qt::Key_F4);
    EXPECT_EQ(abiertas.size(), 2);
}

TEST_F(ArticleListsTest, LotAndThirdPartyMovementsLeaveTheirHandOffsSet) {
    const QDate hoy = QDate::currentDate();
    // Each of the other two rows differs from this one in a single respect: document 6 has another
    // lot, document 7 another warehouse. The lot window must leave out both.
    mov(13, 5, "02", 3, "100", hoy, "L1", "900123456");
    mov(13, 6, "02", -1, "100", hoy, "L2", "900123456");
    mov(13, 7, "01", 4, "100", hoy, "L1", "900123456");

    s.dm->articulo_elegido = L("MV1");
    fdmArt->bodega_consulta = L("02");
    fdmArt->lote_consulta = L("L1");
    fdmArt->vence_lote = L("2027/01/31");
    auto lote = abra<Tfmovlote>(s);
    ASSERT_TRUE(lote);
    // The heading shows the lot and its expiry where the movements window shows the article.
    EXPECT_EQ(lote->ECabecera->text(), L("L1"));
    EXPECT_EQ(lote->ENombre->text(), L("2027/01/31"));
    lote->lea();
    EXPECT_EQ(columna(lote->CMovimientos, "IDMOV"), (QStringList{"5"}));
    EXPECT_EQ(lote->CMovimientos->field(L("NIT")).asString(), L("900123456"));
    // Lot and expiry stay set after the window has read them, while warehouse and article are
    // emptied. That is why the next window needs these two again, and why TearDown clears the
    // others.
    EXPECT_EQ(fdmArt->lote_consulta, L("L1"));
    EXPECT_EQ(fdmArt->vence_lote, L("2027/01/31"));
    EXPECT_TRUE(fdmArt->bodega_consulta.isEmpty());
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    lote->consulte();
    EXPECT_EQ(abiertas, (QStringList{"Tfedttraslado=5"}));

    s.dm->articulo_elegido = L("MV1");
    fdmArt->bodega_consulta = L("02");
    fdmArt->tercero_consulta = L("900123456");
    auto tercero = abra<Tfmovtercero>(s);
    ASSERT_TRUE(tercero);
    EXPECT_FALSE(tercero->ENombre->text().isEmpty());
    tercero->lea();
    // The third party's window covers both lots but keeps to warehouse 02, so document 7 is
    // missing again. The sign of the quantity gives 'E' for 3 and 'S' for -1.
    EXPECT_EQ(columna(tercero->CMovimientos, "LOTE"), (QStringList{"L1", "L2"}));
    EXPECT_EQ(columna(tercero->CMovimientos, "ENT"), (QStringList{"E", "S"}));
    EXPECT_EQ(fdmArt->tercero_consulta, L("900123456"));
}

// ---------------------------------------------------------------- cost history

TEST_F(ArticleListsTest, CostHistoryFromADateWithTheChartItsPrintAndDrillDown) {
    const QDate d0(2025, 3, 1);
    // The costs change on known days, 1, 5, 9 and 12 March, so that a starting date can be put
    // between two of them.
    mov(11, 1, "01", 5, "100", d0);
    mov(11, 2, "01", 5, "100", d0.addDays(4));
    mov(11, 3, "01", 5, "120", d0.addDays(8));
    mov(13, 4, "02", 2, "90", d0.addDays(9));    // a transfer never counts
    mov(27, 8, "01", 5, "110", d0.addDays(11));
    // Starting on 6 March, the first row is the cost of 5 March, since that one is still in force
    // on the starting day. The transfer of 10 March at 90 is missing.
    EXPECT_EQ(filas("select fecha, costo, tipo, id from variacion_costos('MV1', ?, 0)", {d0.addDays(5)}),
              (QStringList{"2025/03/05|100|11|2", "2025/03/09|120|11|3", "2025/03/12|110|27|8"}));
    // Before any entry nothing is in force; the first entry on its day is.
    EXPECT_EQ(filas("select count(*) from variacion_costos('MV1', ?, 0)", {d0.addDays(-1)}), QStringList{"3"});

    // A purchase invoice in another currency: flag 1 divides by its exchange rate.
    exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, pref_pre, faco_numero, faco_fecha, faco_vence, "
         "faco_trm) values (9501, '01', '900123456', '0000', '009501', '2025-04-01', '2025-05-01', 4000)");
    // The ledger row carries the invoice's id, which is how the rate of 4000 is found: 400000 /
    // 4000 = 100 with the flag at 1.
    mov(21, 9501, "01", 1, "400000", QDate(2025, 4, 1));
    EXPECT_EQ(filas("select costo from variacion_costos('MV1', '2025-04-01', 1)"), QStringList{"100"});
    EXPECT_EQ(filas("select costo from variacion_costos('MV1', '2025-04-01', 0)"), QStringList{"400000"});

    // This window takes its article from `articulo_consulta`, not from the `articulo_elegido` used
    // by the movement windows.
    s.dm->articulo_consulta = L("MV1");
    auto h = abra<Tfhistcostos>(s);
    ASSERT_TRUE(h);
    EXPECT_TRUE(s.dm->articulo_consulta.isEmpty());
    EXPECT_EQ(h->EDescripcion->text(), L("Tuerca"));
    EXPECT_EQ(h->DTPDesde->date(), QDate::currentDate());
    // Starting today there are no later changes, so only the cost in force is listed, the one of
    // the invoice of April 2025.
    EXPECT_EQ(h->CCostos->recordCount(), 1);   // the invoice's cost, in force today
    h->DTPDesde->setDate(d0.addDays(5));
    // Setting the date has read the list again by itself. The 100 in force on 6 March opens it and
    // the invoice closes it.
    EXPECT_EQ(columna(h->CCostos, "COSTO"), (QStringList{"100", "120", "110", "400000"}));
    EXPECT_EQ(h->Grafico->puntos(), 4);
    h->CBMoneda->setChecked(true);
    // Only the invoice's cost is converted; the other documents have no exchange rate and keep
    // their figures.
    EXPECT_EQ(columna(h->CCostos, "COSTO"), (QStringList{"100", "120", "110", "100"}));
    EXPECT_EQ(h->Grafico->puntos(), 4);

    h->BHistorico->click();
    EXPECT_TRUE(h->muestra_grafico());
    // The button names the view it would switch to, so it offers the table while the chart is
    // showing.
    EXPECT_EQ(h->BHistorico->text(), L("F5:Tabla"));
    h->BHistorico->click();
    EXPECT_FALSE(h->muestra_grafico());
    EXPECT_EQ(h->BHistorico->text(), L("F5:Gráfico"));
    h->Grafico->alterne_3d();
    EXPECT_TRUE(h->Grafico->tres_d());

    {
        // Without printers the options dialog offers the preview; cancelled, nothing more.
        page::PrinterScript sin_impresoras;
        // The answer has to be queued before printing starts, because the dialog is modal and
        // `imprima` does not return until it is closed.
        guion.modal([](kit::Window* w) {
            EXPECT_TRUE(w->findChild<QRadioButton*>("PreviewRB")->isChecked());
            w->findChild<QPushButton*>("bbtnCancel")->click();
        });
        h->Grafico->imprima();
        EXPECT_EQ(guion.last(), L("TdtSetupForm"));
        // No override cursor may be left behind after a cancelled print, or the whole application
        // would go on showing it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(h->isVisible());
    }
    page::PrinterScript impresoras;
    impresoras.install("Laser", {}, true);
    h->Grafico->imprima();
    // The fatal checks guard the accesses that follow: without a job, a page and a single
    // operation there would be nothing to read.
    ASSERT_EQ(impresoras.jobs().size(), 1);
    const page::SentJob& job = impresoras.jobs().first();
    ASSERT_EQ(job.pages, 1);
    const auto& ops = job.document.pages.at(0).ops;
    ASSERT_EQ(ops.size(), 1u);
    // The whole chart goes to the page as one image; `get_if` gives null for any other kind of
    // operation.
    const auto* img = std::get_if<page::ImageOp>(&ops[0]);
    ASSERT_TRUE(img);
    EXPECT_NEAR(img->rect.left(), 0.85, 1e-9);
    EXPECT_NEAR(img->rect.right(), 7.65, 1e-9);
    // The tolerance is needed because a value such as 11 / 3 has no exact floating-point form.
    EXPECT_NEAR(img->rect.top(), 11.0 / 3, 1e-9);
    EXPECT_NEAR(img->rect.bottom(), 9.9, 1e-9);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A production plan's row opens the plan.
    vaya(h->CCostos, "ID", "8");
    h->BConsultar->click();
    EXPECT_EQ(abiertas, (QStringList{"Tfedtplanproduc=8"}));
}

// ---------------------------------------------------------------- reservations and orders

TEST_F(ArticleListsTest, ReservationsAndOrdersExplainTheStockFigures) {
    const QDate hoy = QDate::currentDate();
    // A null expiry means the reservation does not lapse. The three built with this helper are a
    // current one, one that expired yesterday and an annulled one.
    auto reserva = [&](int id, const QDate& dia, const fb::Value& vence, const char* anulado = "N") {
        exec("insert into reservas (rese_id, pref_pre, rese_numero, rese_fecha, rese_vence, bode_cod, rese_anulado) "
             "values (?, '0001', ?, ?, ?, '01', ?)",
             {id, QString::number(id), dia, vence, L(anulado)});
    };
    auto linea = [&](int id, int item, int cant, const char* liberar = "N") {
        exec("insert into reservas_detalle (rese_id, rsde_item, arti_cod, bode_cod, rdse_cant, rsde_unidad, rsde_factor, "
             "rsde_liberar) values (?, ?, 'MV1', '01', ?, 'UND', 1, ?)",
             {id, item, cant, L(liberar)});
    };
    reserva(9001, hoy.addDays(-3), fb::Value());
    linea(9001, 1, 10);
    // Released lines are left out one by one, so this 7 drops away while the 10 of the same
    // reservation still counts.
    linea(9001, 2, 7, "S");                                  // released
    reserva(9002, hoy.addDays(-9), hoy.addDays(-1));         // lapsed
    linea(9002, 1, 5);
    reserva(9003, hoy.addDays(-2), fb::Value(), "S");        // annulled
    linea(9003, 1, 5);
    // An exit linked to reservation 1 took 4 of its 10.
    mov(21, 40, "01", 20, "100", hoy.addDays(-5));
    // The exit is tied to the reservation through `sali_reseid`; its 4 units bring the 10 reserved
    // down to 6.
    exec("insert into salidas (sali_id, tido_cod, pref_pre, bode_cod, sali_numero, sali_fecha, sali_imptos, sali_reseid) "
         "values (9041, 12, '0001', '01', '009041', ?, 'N', 9001)",
         {hoy.addDays(-1)});
    exec("insert into salidas_detalle (sali_id, sade_item, arti_cod, bode_cod, sade_cant, sade_unidad, sade_factor, "
         "sade_costo, sade_ivaporc, sade_ivamonto, sade_consumo, sade_total) "
         "values (9041, 1, 'MV1', '01', 4, 'UND', 1, 100, 0, 0, 0, 400)");
    // A customer order of 5 boxes of 12.
    exec("insert into pedidos (pedi_id, tido_cod, pref_pre, pedi_numero, pedi_fecha, terc_nit, pedi_validez) "
         "values (9050, 34, '0000', '009050', ?, '900123456', 0)",
         {hoy.addDays(-1)});
    // Five boxes of 12 reserve 60 units, so the list has to show both the quantity as ordered and
    // its base amount.
    exec("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, bode_cod, pede_cant, pede_unidad, pede_factor) "
         "values (9050, 1, 'MV1', '01', 5, 'CAJA', 12)");
    // An inventory order of 8 from 01 to 02, and an annulled one.
    for (int id : {9060, 9061}) {
        // The order leaves warehouse 01 and arrives in 02, so it counts as ordered only in 02. The
        // annulled twin, otherwise alike, would double the 8 if it were not left out.
        exec("insert into ordenes_inventario (orin_id, pref_pre, orin_numero, orin_fecha, bode_cod, orin_boddes, "
             "orin_anulado) values (?, '0001', ?, ?, '01', '02', ?)",
             {id, QString::number(id), hoy.addDays(-1), L(id == 9060 ? "N" : "S")});
        exec("insert into ordeninventario_detalle (orin_id, orid_item, arti_cod, orid_cant, orid_unidad, orid_factor) "
             "values (?, 1, 'MV1', 8, 'UND', 1)",
             {id});
    }

    // Only two rows remain: the reservation with 6 in both columns and the customer order with 5
    // boxes, which are 60 units.
    EXPECT_EQ(filas("select tipo, id, cast(cantidad as numeric(15,2)), bodega, cast(base as numeric(15,2)) "
                    "from reservas_articulo_fecha('MV1', ?)",
                    {hoy}),
              (QStringList{"17|9001|6|01|6", "34|9050|5|01|60"}));
    // The 66 is the sum of the base column above, 6 + 60, so the stock figure and the list that
    // explains it agree.
    EXPECT_EQ(filas("select cantidad from reservado('MV1', '01', ?)", {hoy}), QStringList{"66"});
    EXPECT_EQ(filas("select cantidad from reservado('MV1', '02', ?)", {hoy}), QStringList{"0"});
    EXPECT_EQ(filas("select cantidad from ordenado('MV1', '02', ?)", {hoy}), QStringList{"8"});
    EXPECT_EQ(filas("select cantidad from ordenado('MV1', '01', ?)", {hoy}), QStringList{"0"});
    // Seen from warehouse 01 the order only leaves. An empty warehouse stands for all of them, so
    // the same 8 appear as entering and as leaving.
    EXPECT_EQ(filas("select entra, sale from ordenes_inventario_pendientes('MV1', '01', ?)", {hoy}), QStringList{"0|8"});
    EXPECT_EQ(filas("select entra, sale from ordenes_inventario_pendientes('MV1', '', ?)", {hoy}), QStringList{"8|8"});
    EXPECT_EQ(filas("select tipo, id, bodega, base from ordenes_articulo_fecha('MV1', ?)", {hoy}),
              QStringList{"18|9060|02|8"});
    // The stock query's figures follow.
    EXPECT_EQ(filas("select bodega, reservado, ordenado from existencias_unidad('MV1', ?, 'UND') order by bodega", {hoy}),
              (QStringList{"01|66|0"}));
    EXPECT_EQ(filas("select reservado, ordenado from existencias_compras('MV1', ?, 'UND') where bodega = '01'", {hoy}),
              QStringList{"66|0"});
    // Before the order's date nothing was ordered.
    EXPECT_EQ(filas("select cantidad from ordenado('MV1', '02', ?)", {hoy.addDays(-2)}), QStringList{"0"});

    // The windows: article and date read and cleared, the type's short name, F4.
    s.dm->articulo_consulta = L("MV1");
    // The date is handed over as text in the session's own format; the window empties it along
    // with the article.
    s.dm->fecha_consulta = Tfdm::fecha_texto(hoy);
    auto r = abra<Tfreservart>(s);
    ASSERT_TRUE(r);
    EXPECT_TRUE(s.dm->articulo_consulta.isEmpty());
    EXPECT_TRUE(s.dm->fecha_consulta.isEmpty());
    EXPECT_EQ(r->subWindow()->size(), QSize(597, 244));
    EXPECT_EQ(columna(r->CLista, "ID"), (QStringList{"9001", "9050"}));
    // The type's name is looked up, and an empty text would mean that a document type was not
    // found.
    EXPECT_FALSE(columna(r->CLista, "NOMTIPO").contains(QString()));
    vaya(r->CLista, "ID", "9050");
    pulse(r, Qt::Key_F4);
    vaya(r->CLista, "ID", "9001");
    // The key and the direct call must lead to the same kind of opening, each row through the
    // field of its own document: `id_orden` for the order, `id_reserva` for the reservation.
    r->consulte();
    EXPECT_EQ(abiertas, (QStringList{"Tfconspedido=9050", "Tfedtreservas=9001"}));
}

TEST_F(ArticleListsTest, OrdersListSortsByAClickedColumnAndOpensItsDocuments) {
    const QDate hoy = QDate::currentDate();
    exec("insert into terceros (terc_nit, terc_nom) values ('800', 'Zeta Proveedor')");
    // The purchase order uses prefix 0001 of type 23; "update or insert" makes it available
    // whether or not the test database already has it.
    exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (23, '0001', 'S', 'N') "
         "matching (tido_cod, pref_pre)");
    exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
         "ordc_validez, ordc_aprobado, ordc_anulado) values (9070, '800', 23, '0001', '01', '009070', ?, 30, 'S', 'N')",
         {hoy.addDays(-2)});
    // Two boxes of 12 are 24 units ordered into warehouse 01, against 8 units of the inventory
    // order into 02.
    exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
         "ocde_factor, ocde_prunit) values (9070, 1, 'MV1', '01', 2, 'CAJA', 12, 120)");
    // This order has no supplier code, only a written name. "Almacen Alfa" sorts before "Zeta
    // Proveedor", so sorting by name turns the first order of the list round.
    exec("insert into ordenes_inventario (orin_id, pref_pre, orin_numero, orin_fecha, bode_cod, orin_boddes, orin_nomterc) "
         "values (9060, '0001', '009060', ?, '01', '02', 'Almacen Alfa')",
         {hoy.addDays(-1)});
    exec("insert into ordeninventario_detalle (orin_id, orid_item, arti_cod, orid_cant, orid_unidad, orid_factor) "
         "values (9060, 1, 'MV1', 8, 'UND', 1)");
    // Per warehouse the list sums to ORDENADO.
    for (const char* b : {"01", "02"})
        EXPECT_EQ(filas("select coalesce(sum(base), 0) from ordenes_articulo_fecha('MV1', ?) where bodega = ?", {hoy, L(b)}),
                  filas("select cantidad from ordenado('MV1', ?, ?)", {L(b), hoy}))
            << b;

    s.dm->articulo_consulta = L("MV1");
    auto o = abra<Tfordeninvart>(s);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->fecha(), hoy);   // no date handed: today
    EXPECT_EQ(o->subWindow()->size(), QSize(565, 245));
    EXPECT_EQ(columna(o->CLista, "ID"), (QStringList{"9070", "9060"}));
    EXPECT_EQ(columna(o->CLista, "NOMTIPO").size(), 2);
    // Calls the grid's title handler as a click would. The column index is checked first because
    // `indice` gives -1 for a missing field; the lambda returns nothing, as ASSERT_GE requires.
    const auto titulo = [&](const char* campo) {
        const int c = indice(o->DBGridEh1, campo);
        ASSERT_GE(c, 0);
        o->DBGridEh1->onTitleClick(o->DBGridEh1->column(c), false);
    };
    titulo("PROVEEDOR");
    EXPECT_EQ(o->orden(), L("PROVEEDOR"));
    EXPECT_EQ(columna(o->CLista, "PROVEEDOR"), (QStringList{"Almacen Alfa", "Zeta Proveedor"}));
    titulo("NOMTIPO");   // the looked-up type: nothing changes
    // A looked-up column cannot become the order of the list, so the click is ignored and both the
    // field and the sequence stay as they were.
    EXPECT_EQ(o->orden(), L("PROVEEDOR"));
    EXPECT_EQ(columna(o->CLista, "ID"), (QStringList{"9060", "9070"}));
    vaya(o->CLista, "ID", "9070");
    pulse(o, Qt::Key_F4);
    vaya(o->CLista, "ID", "9060");
    o->consulte();
    // The rows are found by id after sorting, so what opens depends on the current row and not on
    // its position.
    EXPECT_EQ(abiertas, (QStringList{"Tfconsordencomp=9070", "Tfedtordenmcia=9060"}));
}

} // namespace
