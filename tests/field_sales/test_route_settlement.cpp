// The route sheet settlement offscreen on the shell's test session: opening (unknown,
// stored choices, closed sheets and the settlement schedule), the footer totals, the
// return, receipt, resale and other-collection panels, the line keys of a reopened sheet,
// the commissions and the save in one apply, never into a sheet annulled or closed
// meanwhile (also while another user's annulment holds the sheet); and the figures of
// liquidacion.h as tables.

#include "../shell/sesion.h"

#include "field_sales/buscrutero.h"
#include "field_sales/legruteros.h"
#include "field_sales/ruteros.h"
#include "field_sales/liquidacion.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/statusbar.h"
#include "platform/kit/window.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "support/lockwait.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// For literals that are known to parse: the result of parse is dereferenced without a check.
Decimal D(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

// ---------------------------------------------------------------- the figures

TEST(SettlementFigures, LineRule) {
    // The three flags and n fill ReglaLinea in that order. With S = 119 and VAT at 19 %: included,
    // 19 is already inside the 119; added, 119 x 0.19 = 22.61; over the base less 10 of
    // consumption, 109 x 0.19 = 20.71. In that third case the total is 119 + 20.71: the
    // consumption lowers the base but is not taken off the total.
    struct Caso {
        const char* nombre;
        bool incluido, redondear, k;
        int n;
        const char *consumo, *iva, *total;
    } casos[] = {
        {"VAT included", true, false, false, 0, "0", "19", "119"},
        {"VAT added, consumption outside the base", false, false, false, 0, "0", "22.61", "141.61"},
        {"VAT added over the base less consumption", false, false, true, 0, "10", "20.71", "139.71"},
        {"rounded to tens", false, true, false, 1, "0", "20", "140"},
    };
    for (const Caso& c : casos) {
        liquidacion::ReglaLinea r{c.incluido, c.redondear, c.k, c.n};
        // S = 119.00: one unit at 119.00 without discount, VAT 19 %.
        const auto l = liquidacion::calcule_linea(Decimal(1), D("119"), Decimal(), Decimal(19), D(c.consumo), r);
        EXPECT_EQ(l.iva, D(c.iva)) << c.nombre;
        EXPECT_EQ(l.total, D(c.total)) << c.nombre;
    }
    // A discount lowers S; no quantity gives no VAT at all.
    const auto d = liquidacion::calcule_linea(Decimal(2), D("50"), Decimal(10), Decimal(19), Decimal(), {});
    // 2 x 50 less 10 % is 90, and the VAT is worked out on that: 90 x 0.19 = 17.1.
    EXPECT_EQ(d.subtotal, D("90"));
    EXPECT_EQ(d.iva, D("17.1"));
    // The consumption of 5 is there on purpose: with no quantity, taking it off the base would
    // otherwise give a negative VAT.
    EXPECT_EQ(liquidacion::calcule_linea(Decimal(), D("50"), Decimal(), Decimal(19), D("5"), {}).iva, Decimal());
    // 1,000 x 1,200,000.00 + 19 %; and a gross of 10,000,000 x 100,000,000.00, past the range,
    // that a 99.99 % discount brings back to 100,000,000,000.00.
    const auto grande = liquidacion::calcule_linea(Decimal(1000), D("1200000"), Decimal(), Decimal(19), Decimal(), {});
    EXPECT_EQ(grande.iva, D("228000000"));
    EXPECT_EQ(grande.total, D("1428000000"));
    Decimal total;
    // Only the net result has to fit the range, not the product before the discount. The net
    // 100,000,000,000 plus 19 % gives the 119,000,000,000 below.
    EXPECT_NO_THROW(
        total = liquidacion::calcule_linea(Decimal(10000000), D("100000000"), D("99.99"), Decimal(19), Decimal(), {}).total);
    EXPECT_EQ(total, D("119000000000"));
}

TEST(SettlementFigures, ScheduleMinutesAreTruncatedAndOnlyLaterIsLate) {
    // The sheet is due at 17:00 with ten minutes of grace. Whole minutes are compared, so the 59
    // seconds of the first case are dropped and 10 is not more than 10.
    const QTime hora(17, 0, 0);
    struct Caso {
        QTime legaliza;
        int minutos;
        bool tarde;
    } casos[] = {
        {QTime(17, 10, 59), 10, false},   // M minutes 59 seconds: not late
        {QTime(17, 11, 0), 11, true},     // M + 1
        {QTime(16, 0, 0), 60, false},     // earlier: never late
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(liquidacion::minutos_diferencia(hora, c.legaliza), c.minutos);
        // Earlier by an hour gives 60, since the difference has no sign; lateness must therefore
        // look at which time comes first and not at the minutes alone.
        EXPECT_EQ(liquidacion::legalizacion_tardia(hora, c.legaliza, 10), c.tarde) << c.legaliza.toString().toStdString();
    }
}

TEST(SettlementFigures, ReturnsAboveThreePercentAndTheCollectedShare) {
    // 30 of 1000 is exactly 3 % and does not count as high; 30.1 is 3.01 % and does. The limit
    // itself belongs to the normal side.
    EXPECT_FALSE(liquidacion::devolucion_alta(liquidacion::porcentaje_devolucion(D("30"), D("1000"))));
    EXPECT_TRUE(liquidacion::devolucion_alta(liquidacion::porcentaje_devolucion(D("30.1"), D("1000"))));
    // With no sale to compare against the percentage is 0, which avoids the division by zero.
    EXPECT_EQ(liquidacion::porcentaje_devolucion(D("5"), Decimal()), Decimal());
    EXPECT_EQ(liquidacion::fraccion_cobrada(D("500"), D("1000")), D("0.5"));
    // An invoice worth 0 counts as fully collected, so its lines enter the commission bases whole.
    // CommissionBases shows the effect in the window.
    EXPECT_EQ(liquidacion::fraccion_cobrada(D("500"), Decimal()), Decimal(1));
}

// ---------------------------------------------------------------- the window

std::vector<std::pair<QString, bool>>& impresos() {
    // A static inside a function is built at the first call and then shared, so the registered
    // window factory and the tests work on the same list. SetUp empties it for each test.
    static std::vector<std::pair<QString, bool>> s;
    return s;
}

// One fixed day for the seeded invoices and the sheet, so these tests do not depend on the day
// they run.
const QDate kDia(2024, 5, 10);

// Each test starts with sheet 900 of district Z9, confirmed and open, carrying invoice 1 as its
// single line. The other invoices stay off the sheet for the tests of other collections, overdue
// customers and added lines. The print window is replaced by one that notes its hand-off.
struct SettlementTest : WindowTest {
    // A reference bound when the fixture is built, which works because the session s belongs to
    // the base class and exists before this member.
    fb::Database& db = s.dm->Velmora;

    void SetUp() override {
        WindowTest::SetUp();
        impresos().clear();
        ventanas::registre(L("Tfimprutero"), [] {
            // Notes the sheet id together with the flag that asks for the sheet with its values,
            // so a test can tell a valued print from a plain one.
            impresos().emplace_back(fdmfact->id_rutero_impr, fdmfact->rutero_valorizado);
            auto* w = new kit::Window;
            w->setObjectName(L("Tfimprutero"));
            return static_cast<QWidget*>(w);
        }, ventanas::Modo::Modal);
        sql("insert into terceros (terc_nit, terc_nom, terc_clie, terc_contacto) values ('LC1', 'Luis Cliente', 'S', "
            "'Tienda Luis')");
        sql("insert into terceros (terc_nit, terc_nom, terc_clie) values ('LC2', 'Lina Morosa', 'S')");
        sql("insert into clientes (terc_nit, clie_cod, clie_estado) values ('LC1', 'LC1', 'A')");
        sql("insert into clientes (terc_nit, clie_cod, clie_estado) values ('LC2', 'LC2', 'A')");
    sql("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre) values ('LC1', '1', 'Sede uno')");
    sql("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre) values ('LC1', '2', 'Sede dos')");
        // The first four percentages are the normal ones: seller 2 general and 3 for the special
        // group, deliverer 1.5 and 1. The last four are the lowered ones: 1 and 0.5 general, 0.7
        // and 0.2 for the group. A column read by mistake would mostly show as a different figure.
        sql("insert into zonas (zona_id, zona_nom, sucu_id, zona_comv, zona_comvg, zona_come, zona_comeg, zona_comvr, "
            "zona_comer, zona_comvrg, zona_comerg) values ('Z9', 'Norte', 0, 2, 3, 1.5, 1, 1, 0.5, 0.7, 0.2)");
        // Written with update or insert because the company may already have a group with one of
        // these codes.
        for (const char* g : {"G1", "GS", "GX"})
            sql("update or insert into familia_inventario (fain_cod, fain_nom) values (?, ?) matching (fain_cod)",
                {L(g), L(g)});
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod) values ('LA1', 'Comun', 'UND', 0, 'G1')");
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod) values ('LA2', 'Especial', 'UND', 0, 'GS')");
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod) values ('LA3', 'Excluido', 'UND', 0, 'GX')");
        // Two return prefixes, so a stored DV02 can be told from a default taken from the top of
        // the list. Both have pref_ivainc 'N', which makes recalculated returns add the VAT on
        // top.
        for (const char* p : {"DV01", "DV02"})
            sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo, sucu_id) "
                "values (33, ?, '000001', 'S', 'N', 'S', 0)", {L(p)});
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
            "values (61, 'RC01', '000001', 'S', 'S', 0)");
        // Two cash boxes for the same reason: the stored 72 must not be confused with a default.
        sql("insert into cajas (caja_id, caja_nombre) values (71, 'Principal')");
        sql("insert into cajas (caja_id, caja_nombre) values (72, 'Ruta')");
        factura(1, "00000501", "LC1", "1000", "190");
        factura(2, "00000502", "LC1", "500", "0");
        factura(3, "00000503", "LC2", "300", "0");   // collected outside the sheet
        factura(4, "00000504", "LC2", "0", "0");     // nothing left to pay
        // Invoice 1: 500 of the general group (VAT 100), 300 of the special one, 100 excluded.
        linea(1, 1, "LA1", "10", "4", "60", "19", "100", "600");
        // The three lines of invoice 1 fall in three different groups. A test gives GS and GX
        // their meaning through the settings; without them the groups are treated alike.
        linea(1, 2, "LA2", "3", "0", "100", "0", "0", "300");
        linea(1, 3, "LA3", "1", "0", "100", "0", "0", "100");
        linea(2, 1, "LA1", "10", "0", "100", "0", "0", "1000");
        // Confirmed and not closed is the state in which a sheet can be settled; tests that need
        // another state update this row before opening the window.
        sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_zona, rute_confimado, rute_cerrado) "
            "values (900, '0000', '000900', ?, 'Z9', 'S', 'N')", {kDia});
        sql("insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_pref, rutd_numero, rutd_valor) "
            "values (900, 1, 1, '0000', '00000501', 1000)");
        // The settlement window takes its sheet from this hand-off, so legalice opens 900 unless a
        // test puts another id here first.
        fdmfact->id_rutero = L("900");
    }
    // The hand-offs in fdmfact are shared by the whole program, so they are reset here to keep the
    // next test from opening this sheet or searching in settlement mode.
    void TearDown() override {
        WindowTest::TearDown();
        fdmfact->id_rutero.clear();
        fdmfact->id_rutero_impr.clear();
        fdmfact->rutero_valorizado = false;
        fdmfact->legalizar_rutero = false;
    }
    void sql(const char* q, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(q), p); }
    QString uno(const char* q, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(q), p).toString();
    }
    void factura(int id, const char* numero, const char* nit, const char* total, const char* iva) {
        sql("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, fact_sucursal, bode_cod, "
            "fact_total, fact_ivamonto, vend_cod, fact_anulado) values (?, '0000', ?, ?, ?, 1, '01', ?, ?, 1, 'N')",
            {id, L(numero), kDia, L(nit), D(total), D(iva)});
    }
    void linea(int fact, int item, const char* art, const char* cant, const char* devuelto, const char* precio,
               const char* ivaporc, const char* iva, const char* total) {
        sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_codbar, fade_cant, fade_factor, "
            "fade_devuelto, fade_unidad, fade_prunit, fade_ivaporc, fade_ivamonto, fade_total, bode_cod) "
            "values (?, ?, ?, ?, ?, 1, ?, 'UND', ?, ?, ?, ?, '01')",
            {fact, item, L(art), L(art), D(cant), D(devuelto), D(precio), D(ivaporc), D(iva), D(total)});
    }
    // Update or insert on the three key columns works whether or not the setting exists. The
    // settings are then loaded again, so this must be called before the window that depends on
    // them is opened.
    void ajuste(const char* categoria, const char* propiedad, const char* valor) {
        sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
            "values ('FACTURACION', ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
            {L(categoria), L(propiedad), L(valor)});
        s.dm->cargue_configuracion();
    }
    QPointer<Tflegruteros> legalice() { return abra(s, new Tflegruteros); }
    static QString pie(Tflegruteros* w, const char* t) { return w->total(L(t))->text(); }
    static ds::Field& f(ds::ClientDataset* d, const char* c) { return d->field(L(c)); }
    // Starts an edit only if the row is not already in one, then leaves it open: several fields
    // can be set in a row, and a test that needs the change posted does so itself.
    static void edite(ds::ClientDataset* d, const char* c, const fb::Value& v) {
        if (!d->isEditing()) d->edit();
        d->field(L(c)) = v;
    }
    // The modal step is queued before F2 because the print opens inside the key press. It also
    // checks that the window which came up is the print and not some other.
    void grabe(Tflegruteros* w) {
        guion.modal([](kit::Window* v) {
            EXPECT_EQ(v->objectName(), L("Tfimprutero"));
            v->done(kit::Chosen);
        });
        tecla(w->DBGridEh1, Qt::Key_F2);
        vuelva(s);
    }
};

// The main menu's "Documentos" -> "Ruteros": "Nuevo rutero" starts a sheet whatever id was
// left in the hand-off, "Búsqueda ruteros" lists it, and once confirmed "Legalizar
// ruteros" lists it and opens its settlement.
TEST_F(SettlementTest, TheMainMenuCreatesSearchesAndSettlesASheet) {
    sql("insert into terceros (terc_nit, terc_nom, terc_conductor) values ('LD1', 'Diego Conductor', 'S')");
    sql("insert into vehiculos (vehi_cod, terc_nit, vehi_capacidad, vehi_conductor) values ('ABC123', 'LD1', 12, 'LD1')");
    sql("insert into rutas_entrega (ruta_id, ruta_nom) values (5, 'Norte')");
    // Triggers the action by its object name, as a click on the menu would. ASSERT_TRUE leaves
    // just this lambda, so the callers check the window that should have opened.
    auto menu = [&](const char* nombre) {
        auto* a = s.principal->findChild<QAction*>(L(nombre));
        ASSERT_TRUE(a) << nombre;
        a->trigger();
    };
    auto activa = [&] { return s.principal->workspace()->activeChild(); };

    fdmfact->id_rutero = L("900");   // left by an earlier opening
    menu("Nuevorutero1");
    QPointer<Tfruteros> c = qobject_cast<Tfruteros*>(activa());
    ASSERT_TRUE(c);
    // Id 0 is a sheet not stored yet: the 900 left in the hand-off was ignored.
    EXPECT_EQ(c->CRutero->field(L("RUTE_ID")).asInt(), 0);
    EXPECT_EQ(uno("select count(*) from prefijos where tido_cod = 37 and pref_pre = ?",
                  {c->CRutero->field(L("PREF_PRE")).asString()}),
              L("1"));
    const QString numero = c->CRutero->field(L("RUTE_NUMERO")).asString();
    ASSERT_FALSE(numero.isEmpty());
    c->CRutero->edit();
    c->CRutero->field(L("RUTE_FECHA")) = kDia;
    c->CRutero->field(L("RUTE_VEHICULO")) = L("ABC123");
    c->CRutero->field(L("RUTE_RUTA")) = 5;
    // Invoice 2 is used because it is on no sheet; invoice 1 already belongs to sheet 900.
    c->CRuterodet->append();
    c->CRuterodet->field(L("RUTD_PREF")) = L("0000");
    c->CRuterodet->field(L("RUTD_NUMERO")) = L("00000502");
    c->CRuterodet->post();
    guion.modal([](kit::Window* v) { v->done(kit::Chosen); });   // the print
    tecla(c->DBGridEh1, Qt::Key_F2);
    vuelva(s);
    // The new id is found by the number the window showed, which also proves that this number was
    // the one stored.
    const int id = uno("select rute_id from rutero where rute_numero = ? and rute_id <> 900", {numero}).toInt();
    ASSERT_GT(id, 0) << guion.texts().join('|').toStdString();
    c->closeWindow();
    vuelva(s);

    auto busqueda = [&](const char* entrada) -> QPointer<Tfbuscrutero> {
        menu(entrada);
        return qobject_cast<Tfbuscrutero*>(activa());
    };
    auto b = busqueda("Busquedaruteros1");
    ASSERT_TRUE(b);
    // The same search window serves both menu entries, and this flag tells it which one opened it.
    // Each entry has to set it, since a value left by the other would change what the window does.
    EXPECT_FALSE(fdmfact->legalizar_rutero);
    EXPECT_TRUE(b->resultado->locate(L("RUTE_ID"), fb::Value(id)));
    b->closeWindow();
    vuelva(s);

    sql("update rutero set rute_confimado = 'S' where rute_id = ?", {id});
    auto l = busqueda("Legalizarruteros1");
    ASSERT_TRUE(l);
    EXPECT_TRUE(fdmfact->legalizar_rutero);
    ASSERT_TRUE(l->resultado->locate(L("RUTE_ID"), fb::Value(id)));
    // F4 on the located row opens the settlement on that sheet; the id checked below is that of
    // the new sheet and not of 900.
    tecla(l->DBGridEh1, Qt::Key_F4);
    QPointer<Tflegruteros> w = qobject_cast<Tflegruteros*>(activa());
    ASSERT_TRUE(w) << guion.texts().join('|').toStdString();
    EXPECT_EQ(w->windowTitle(), L("Legalización Rutero"));
    EXPECT_EQ(w->CRutero->field(L("RUTE_ID")).asInt(), id);

    // The search opened from the menu again is a plain search.
    w->closeWindow();
    vuelva(s);
    // The flag was left true by the settlement search, so a plain search that did not reset it
    // would be noticed here.
    auto otra = busqueda("Busquedaruteros1");
    ASSERT_TRUE(otra);
    EXPECT_FALSE(fdmfact->legalizar_rutero);
}

TEST_F(SettlementTest, AnUnknownSheetIsRefusedAndTheWindowCloses) {
    // An id with no sheet behind it. The message comes during the opening, and the window is gone
    // once vuelva has run.
    fdmfact->id_rutero = L("4711");
    auto w = legalice();
    EXPECT_TRUE(guion.texts().contains(L("No se encontró el rutero a legalizar")));
    vuelva(s);
    EXPECT_FALSE(w);
}

TEST_F(SettlementTest, StoredChoicesAreKeptAndTheValuedSheetIsPrintedAfterTheSave) {
    // Neither value is the first of its list, so finding them in the window proves that they were
    // read from the sheet and not replaced by defaults.
    sql("update rutero set rute_prefdev = 'DV02', rute_caja = 72 where rute_id = 900");
    auto w = legalice();
    ASSERT_TRUE(w);
    EXPECT_EQ(f(w->CRutero, "RUTE_PREFDEV").asString(), L("DV02"));
    EXPECT_EQ(f(w->CRutero, "RUTE_CAJA").asInt(), 72);
    // An empty receipt prefix takes the list's first row.
    const QString primero =
        uno("select first 1 pref_pre from prefijos where tido_cod = 61 and pref_activo = 'S' order by pref_pre");
    EXPECT_EQ(f(w->CRutero, "RUTE_PREFRDC").asString(), primero);
    // Percentages come from the district at every opening.
    EXPECT_EQ(f(w->CRutero, "RUTE_COMIVND").asDecimal(), Decimal(2));
    EXPECT_EQ(f(w->CRutero, "RUTE_COMIENT").asDecimal(), D("1.5"));
    grabe(w);
    EXPECT_FALSE(w);
    ASSERT_EQ(impresos().size(), 1u);
    // The second value is the valued flag: after a settlement the sheet is printed with its
    // figures.
    EXPECT_EQ(impresos()[0], std::make_pair(L("900"), true));
    // The receipt prefix chosen by default on opening is stored along with the two that were
    // already there.
    EXPECT_EQ(uno("select rute_prefdev || '/' || rute_caja || '/' || rute_prefrdc from rutero where rute_id = 900"),
              L("DV02/72/") + primero);
}

TEST_F(SettlementTest, FooterTotals) {
    auto w = legalice();
    ASSERT_TRUE(w);
    // Nothing received: the portfolio is the whole sale.
    EXPECT_EQ(pie(w, "Cartera:"), L("1,000.00"));
    EXPECT_EQ(pie(w, "Recibido:"), L("0.00"));
    // With 1000 received of a sale of 1000 nothing is left as portfolio, and the 50 of expenses
    // lowers only the net to receive: 1000 - 50 = 950.
    edite(w->CRuterodet, "RUTD_VRRECIBO", D("1000"));
    w->CRuterodet->post();
    edite(w->CRutero, "RUTE_GASTOS", D("50"));
    // RUTE_GASTOS has not been posted at this point: the footer follows the value while it is
    // still being edited.
    EXPECT_EQ(pie(w, "Neto a recibir:"), L("950.00"));
    EXPECT_EQ(pie(w, "Cartera:"), L("0.00"));
    EXPECT_EQ(pie(w, "Venta neta:"), L("1,000.00"));
    // Both datasets are put back before closing, so there is no pending change and no question to
    // answer.
    w->CRutero->cancel();
    w->CRuterodet->cancelUpdates();
    w->closeWindow();
}

// What was returned of a line is kept in base units: a line of 5 boxes of 12 with 36 units
// returned still has 2 boxes to return; one wholly returned has none.
TEST_F(SettlementTest, AReturnableLineInBoxesCountsWhatWasReturnedInUnits) {
    // Both lines sell 5 boxes of 12, that is 60 units. 36 returned are 3 boxes and leave 2; 60
    // returned are the 5 and leave nothing.
    for (const auto& [item, devuelto] : {std::pair{4, "36"}, std::pair{5, "60"}})
        sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_codbar, fade_cant, fade_factor, "
            "fade_devuelto, fade_unidad, fade_prunit, fade_ivaporc, fade_ivamonto, fade_total, bode_cod) "
            "values (1, ?, 'LA1', 'LA1', 5, 12, ?, 'CAJA', 600, 0, 0, 3000, '01')",
            {item, D(devuelto)});
    auto w = legalice();
    ASSERT_TRUE(w);
    w->abra_devolucion();
    ASSERT_EQ(w->panel(), Tflegruteros::Panel::Devolucion);
    QStringList filas;
    for (w->CDevolucion->first(); !w->CDevolucion->eof(); w->CDevolucion->next())
        filas << f(w->CDevolucion, "RTDV_ARTIC").asString() + u' ' + f(w->CDevolucion, "RTDV_CANT").asDecimal().toString(2) +
                     u' ' + f(w->CDevolucion, "RTDV_UNIDAD").asString();
    // Four rows: the three seeded lines and the box line with 2 left. The fifth line is absent,
    // since a line with nothing to return is not proposed.
    EXPECT_EQ(filas, (QStringList{L("LA1 6.00 UND"), L("LA2 3.00 UND"), L("LA3 1.00 UND"), L("LA1 2.00 CAJA")}));
    tecla(w->DBGridEh1, Qt::Key_Escape);
    // The answer for the question on closing is queued first; the sheet still has pending changes
    // after the panel was emptied.
    guion.yes();
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, ReturnsProposeTheReturnableLinesAndEscapeRemovesThem) {
    auto w = legalice();
    ASSERT_TRUE(w);
    w->abra_devolucion();
    ASSERT_EQ(w->panel(), Tflegruteros::Panel::Devolucion);
    ASSERT_EQ(w->CDevolucion->rowCount(), 3);
    w->CDevolucion->first();
    // Quantity 10 with 4 returned: 6, with the invoice line's VAT and total.
    EXPECT_EQ(f(w->CDevolucion, "RTDV_CANT").asDecimal(), Decimal(6));
    EXPECT_EQ(f(w->CDevolucion, "RTDV_IVAMONTO").asDecimal(), Decimal(100));
    EXPECT_EQ(f(w->CDevolucion, "RTDV_TOTAL").asDecimal(), Decimal(600));
    // A changed quantity follows the line rule (return prefix without VAT included).
    edite(w->CDevolucion, "RTDV_CANT", Decimal(2));
    EXPECT_EQ(f(w->CDevolucion, "RTDV_IVAMONTO").asDecimal(), D("22.8"));
    EXPECT_EQ(f(w->CDevolucion, "RTDV_TOTAL").asDecimal(), D("142.8"));
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(w->panel(), Tflegruteros::Panel::Ninguno);
    // 142.8 of the changed line plus 300 and 100 of the other two. Accepting the panel writes this
    // sum on the invoice line, and the footer takes it from there.
    EXPECT_EQ(f(w->CRuterodet, "RUTD_VRDEV").asDecimal(), D("542.8"));
    EXPECT_EQ(pie(w, "Dev.Total:"), L("542.80"));
    w->abra_devolucion();
    EXPECT_EQ(w->CDevolucion->rowCount(), 3);   // kept, not proposed again
    // Escape on a panel with accepted lines removes them and brings the line's return value back
    // to zero, so both stay in step.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_EQ(w->CDevolucion->rowCount(), 0);
    EXPECT_EQ(f(w->CRuterodet, "RUTD_VRDEV").asDecimal(), Decimal());
    EXPECT_TRUE(w);   // Esc went to the panel, not to the window
    guion.yes();
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, ReceiptPanel) {
    // A return of 1000 with no return document covers the whole invoice, so there is nothing to
    // collect and the panel does not open.
    sql("update rutero_detalle set rutd_vrdev = 1000 where rute_id = 900");
    auto w = legalice();
    ASSERT_TRUE(w);
    w->abra_recibo();
    EXPECT_EQ(guion.last(), L("Documento previamente cancelado."));
    EXPECT_EQ(w->panel(), Tflegruteros::Panel::Ninguno);
    // With a return document the balance is still open.
    edite(w->CRuterodet, "RUTD_DEVID", 77);
    edite(w->CRuterodet, "RUTD_VRDEV", D("200"));
    w->CRuterodet->post();
    w->abra_recibo();
    ASSERT_EQ(w->panel(), Tflegruteros::Panel::Recibo);
    ASSERT_EQ(w->CRecibo->rowCount(), 1);
    EXPECT_EQ(f(w->CRecibo, "RTRC_FORMAP").asInt(), 1);
    EXPECT_EQ(f(w->CRecibo, "RTRC_MONTO").asDecimal(), Decimal(1000));   // a return document: not less the return
    EXPECT_EQ(f(w->CRecibo, "RTRC_IVAMONTO").asDecimal(), Decimal(190));
    // Discount then withholding, each lowering the received value and the single line.
    edite(w->CRuterodet, "RUTD_DSCTO", D("10"));
    edite(w->CRuterodet, "RUTD_RTFTE", D("5"));
    EXPECT_EQ(f(w->CRuterodet, "RUTD_VRRECIBO").asDecimal(), D("985"));
    EXPECT_EQ(f(w->CRecibo, "RTRC_MONTO").asDecimal(), D("985"));
    // The other order gives the same.
    edite(w->CRuterodet, "RUTD_DSCTO", Decimal());
    edite(w->CRuterodet, "RUTD_RTFTE", Decimal());
    edite(w->CRuterodet, "RUTD_RTFTE", D("5"));
    edite(w->CRuterodet, "RUTD_DSCTO", D("10"));
    EXPECT_EQ(f(w->CRecibo, "RTRC_MONTO").asDecimal(), D("985"));
    // Payments above the received value keep the panel open.
    w->CRecibo->append();
    // 985 + 20 = 1005, which is 20 more than the received value; F2 refuses it and leaves the
    // lines for correction.
    w->CRecibo->field(L("RTRC_MONTO")) = D("20");
    w->CRecibo->post();
    EXPECT_EQ(f(w->CRecibo, "RTRC_ITERC").asInt(), 2);
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), L("La suma de las formas de pago debe ser menor o igual al monto recibido."));
    EXPECT_EQ(w->panel(), Tflegruteros::Panel::Recibo);
    w->CRecibo->remove();
    w->CRecibo->first();
    // 900 is below 985 and is accepted. The received value of the invoice line then becomes the
    // sum of the payments, 900, and not the 985 worked out before.
    edite(w->CRecibo, "RTRC_MONTO", D("900"));
    w->CRecibo->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(w->panel(), Tflegruteros::Panel::Ninguno);
    EXPECT_EQ(f(w->CRuterodet, "RUTD_VRRECIBO").asDecimal(), D("900"));
    EXPECT_EQ(pie(w, "Recibido:"), L("900.00"));
    guion.yes();
    w->closeWindow();
    vuelva(s);
}

// The counterpart of the case with a return document in ReceiptPanel: here the 200 returned is
// taken off, 1000 - 200 = 800. Escape then removes the payment and sets the received value back to
// zero.
TEST_F(SettlementTest, AReceiptWithoutReturnDocumentIsTheBalanceLessTheReturn) {
    sql("update rutero_detalle set rutd_vrdev = 200 where rute_id = 900");
    auto w = legalice();
    ASSERT_TRUE(w);
    w->abra_recibo();
    ASSERT_EQ(w->panel(), Tflegruteros::Panel::Recibo);
    EXPECT_EQ(f(w->CRecibo, "RTRC_MONTO").asDecimal(), D("800"));
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_EQ(w->CRecibo->rowCount(), 0);
    EXPECT_EQ(f(w->CRuterodet, "RUTD_VRRECIBO").asDecimal(), Decimal());
    guion.yes();
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, OtherCollectionsChecksInOrder) {
    // An invoice with a blank prefix and a number of five characters, needed by the last case of
    // the table.
    sql("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, fact_total, fact_anulado) "
        "values (5, '', '12345', ?, 'LC2', 70, 'N')", {kDia});
    auto w = legalice();
    ASSERT_TRUE(w);
    w->abra_otros();
    ASSERT_EQ(w->panel(), Tflegruteros::Panel::Otros);
    // The order of the cases matters: the second repeats the invoice accepted by the first, and
    // would be accepted itself if it came before it. Invoice 1 is refused because it is on the
    // sheet, and invoice 4 because its balance is zero.
    struct Caso {
        const char* texto;
        const char* mensaje;   // nullptr: accepted
        const char* monto;
    } casos[] = {
        // Prefix "0000" and the 8-character number.
        {"000000000503", nullptr, "300"},
        {"000000000503", "El documento a pagar ya existe en este rutero.", nullptr},
        {"0000999999", "No se encontró la factura 0000999999", nullptr},
        {"000000000501", "Cancele la factura desde la columna recibo del rutero. Esta opción es para otros recuados "
                         "diferentes a facturas del rutero.", nullptr},
        {"000000000504", "La factura indicada ya esta totalmente cancelada.", nullptr},
        {"12345", nullptr, "70"},   // shorter than 8: an empty prefix, the whole text the number
    };
    for (const Caso& c : casos) {
        // A refused text leaves the row open with its box cleared, so the next case types into
        // that same row. Only after an accepted one, which is posted, is a new row needed.
        if (!w->COtros->isEditing()) w->COtros->append();
        w->COtros->field(L("RTOR_NUMFAC")) = L(c.texto);
        if (c.mensaje) {
            EXPECT_EQ(guion.last(), L(c.mensaje)) << c.texto;
            EXPECT_TRUE(f(w->COtros, "RTOR_NUMFAC").isNull()) << c.texto;
            EXPECT_TRUE(f(w->COtros, "RTOR_FACTID").isNull()) << c.texto;
        } else {
            EXPECT_EQ(f(w->COtros, "RTOR_MONTO").asDecimal(), D(c.monto)) << c.texto;
            w->COtros->post();
        }
    }
    // "?" opens no search: the box is cleared.
    w->COtros->append();
    w->COtros->field(L("RTOR_NUMFAC")) = L("?abc");
    EXPECT_TRUE(f(w->COtros, "RTOR_NUMFAC").isNull());
    tecla(w->DBGridEh1, Qt::Key_F2);
    // The two accepted invoices, 300 + 70 = 370. The row emptied by "?" does not survive F2, so it
    // neither blocks the panel nor reaches the total.
    EXPECT_EQ(w->COtros->rowCount(), 2);
    EXPECT_EQ(pie(w, "Otros Recaudos:"), L("370.00"));
    guion.yes();
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, AReopenedSheetNumbersNewLinesAfterTheStoredOnesAndSaves) {
    sql("insert into rutero_devolucion (rute_id, rutd_item, rtdv_itedv, rtdv_artic, rtdv_total) values (900, 1, 1, 'LA1', 10)");
    sql("insert into rutero_devolucion (rute_id, rutd_item, rtdv_itedv, rtdv_artic, rtdv_total) values (900, 1, 2, 'LA1', 10)");
    sql("insert into rutero_refactura (rute_id, rute_item, rutf_item, rutf_artic, rutf_total) values (900, 1, 1, 'LA1', 5)");
    sql("insert into rutero_refactura (rute_id, rute_item, rutf_item, rutf_artic, rutf_total) values (900, 1, 2, 'LA1', 5)");
    // The two stored returns of 10 each, so the invoice line agrees with its detail before the
    // third is added.
    sql("update rutero_detalle set rutd_vrdev = 20 where rute_id = 900");
    auto w = legalice();
    ASSERT_TRUE(w);
    w->abra_devolucion();
    w->CDevolucion->append();
    EXPECT_EQ(f(w->CDevolucion, "RTDV_ITEDV").asInt(), 3);
    w->CDevolucion->field(L("RTDV_ARTIC")) = L("LA1");
    w->CDevolucion->field(L("RTDV_TOTAL")) = D("10");
    tecla(w->DBGridEh1, Qt::Key_F2);
    w->abra_reventa();
    // Opening the resale panel begins a new line by itself, already numbered 3; the return panel
    // needed an append because it had lines to show.
    EXPECT_EQ(f(w->CRefactura, "RUTF_ITEM").asInt(), 3);
    w->CRefactura->field(L("RUTF_ARTIC")) = L("LA1");
    w->CRefactura->field(L("RUTF_TOTAL")) = D("5");
    tecla(w->DBGridEh1, Qt::Key_F2);
    // Three resales of 5: the two stored ones count in the footer together with the new one.
    EXPECT_EQ(pie(w, "Reventa:"), L("15.00"));
    grabe(w);
    EXPECT_FALSE(w);
    EXPECT_EQ(uno("select count(*) from rutero_devolucion where rute_id = 900"), L("3"));
    EXPECT_EQ(uno("select count(*) from rutero_refactura where rute_id = 900"), L("3"));
    // 20 stored plus the new 10: accepting the panel adds up the stored lines as well as the typed
    // one.
    EXPECT_EQ(uno("select rutd_vrdev from rutero_detalle where rute_id = 900"), L("30"));
}

TEST_F(SettlementTest, ARefusedRowLeavesNothingWrittenAndTheWindowOpen) {
    auto w = legalice();
    ASSERT_TRUE(w);
    // An expense typed in the same settlement is the witness: if the save were written piece by
    // piece, this 80 would be stored although the collection was refused.
    edite(w->CRutero, "RUTE_GASTOS", D("80"));
    w->abra_otros();
    w->COtros->field(L("RTOR_NUMFAC")) = L("000000000503");
    // The first F2 accepts the panel; the same key pressed again below, with no panel open, saves
    // the settlement.
    tecla(w->DBGridEh1, Qt::Key_F2);
    // Another session stored that key meanwhile.
    sql("insert into rutero_otros_recibos (rute_id, rtor_iterc, rtor_numfac) values (900, 1, 'X')");
    // The typed collection also has number 1 on sheet 900, so its key collides with the row just
    // inserted and the whole save is undone.
    tecla(w->DBGridEh1, Qt::Key_F2);
    vuelva(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(impresos().empty());
    EXPECT_EQ(uno("select coalesce(rute_gastos, 0) from rutero where rute_id = 900"), L("0"));
    // The changes are still pending in the window, in edit and counted as unsaved, so the user
    // loses nothing and could try again.
    EXPECT_TRUE(w->CRutero->isEditing());
    EXPECT_EQ(w->COtros->changeCount(), 1);
    guion.yes();
    w->closeWindow();
    vuelva(s);
}

// A settlement under way on a sheet that is annulled (from the settlement search, F3) or
// closed (by another user) before its save: the save is refused naming the sheet, nothing
// is written into it, and the typed settlement stays in the window.
TEST_F(SettlementTest, NothingIsWrittenIntoASheetAnnulledOrClosedMeanwhile) {
    // Each case brings its own way of changing the sheet, run between the accepted return and the
    // save, and the message that should name what happened.
    const struct {
        const char* caso;
        std::function<void()> entretanto;
        QString mensaje;
    } casos[] = {
        {"annulled",
         [&] {
             // The annulment goes through the real search window in settlement mode, opened over
             // the settlement that is still unsaved.
             fdmfact->legalizar_rutero = true;
             auto b = abra(s, new Tfbuscrutero);
             ASSERT_TRUE(b);
             ASSERT_TRUE(b->resultado->locate(L("RUTE_ID"), fb::Value(900)));
             guion.yes();
             tecla(b->DBGridEh1, Qt::Key_F3);
             // The question joins prefix and number, 0000 and 000900, without the dash that the
             // message of the refused save has.
             EXPECT_EQ(guion.last(), L("Esta seguro de anular el rutero 0000000900?"));
             b->closeWindow();
             vuelva(s);
         },
         L("El rutero 0000-000900 ya fue anulado: no se grabaron los cambios.")},
        {"closed", [&] { sql("update rutero set rute_cerrado = 'S' where rute_id = 900"); },
         L("El rutero 0000-000900 ya fue cerrado: no se grabaron los cambios.")},
    };
    for (const auto& c : casos) {
        // Both cases work on sheet 900, so the mark left by the first is taken off before the
        // second.
        sql("update rutero set rute_anulado = 'N', rute_cerrado = 'N' where rute_id = 900");
        auto w = legalice();
        ASSERT_TRUE(w);
        // A return recorded on the invoice and accepted in its panel.
        w->abra_devolucion();
        ASSERT_EQ(w->panel(), Tflegruteros::Panel::Devolucion);
        // Accepts the return panel, which writes nothing to the database yet; the save is the
        // second F2, after the sheet has changed.
        tecla(w->DBGridEh1, Qt::Key_F2);
        const Decimal devuelto = f(w->CRuterodet, "RUTD_VRDEV").asDecimal();
        ASSERT_FALSE(devuelto.isZero());
        c.entretanto();
        tecla(w->DBGridEh1, Qt::Key_F2);
        vuelva(s);
        ASSERT_TRUE(w) << c.caso;
        EXPECT_EQ(guion.last(), c.mensaje) << c.caso;
        EXPECT_TRUE(impresos().empty()) << c.caso;
        // Counts 1 only if the sheet has no settlement time and its line no return value, so a
        // part of the settlement written into either would make it 0.
        EXPECT_EQ(uno("select count(*) from rutero r join rutero_detalle d on d.rute_id = r.rute_id "
                      "where r.rute_id = 900 and r.rute_horaleg is null and d.rutd_vrdev is null"),
                  L("1"))
            << c.caso;
        EXPECT_EQ(uno("select count(*) from rutero_devolucion where rute_id = 900"), L("0")) << c.caso;
        EXPECT_EQ(f(w->CRuterodet, "RUTD_VRDEV").asDecimal(), devuelto) << c.caso;
        // The three returned lines are still in the window after the refusal, with the value they
        // add up to.
        EXPECT_EQ(w->CDevolucion->rowCount(), 3) << c.caso;
        guion.yes();
        w->closeWindow();
        vuelva(s);
    }
}

// Another user's annulment holds the sheet when the settlement is saved: the save waits for
// it, then is refused once it commits, or goes through once it is rolled back.
TEST_F(SettlementTest, ASettlementSavedWhileTheSheetIsBeingAnnulledWaitsForTheAnnulment) {
    // The same wait with both endings: false commits the annulment and the save must be refused,
    // true rolls it back and the save must go through.
    for (bool deshacer : {false, true}) {
        sql("update rutero set rute_anulado = 'N' where rute_id = 900");
        auto w = legalice();
        ASSERT_TRUE(w);
        // This 80 shows afterwards whether the save reached the sheet: it is stored after the
        // rollback and not after the commit.
        edite(w->CRutero, "RUTE_GASTOS", D("80"));
        auto otro = s.layout.attachCompany();
        fb::Transaction tr(*otro);
        // The update is left uncommitted, so the other connection holds the sheet's row when F2 is
        // pressed.
        otro->exec(tr, "update rutero set rute_anulado = 'S', rute_usuario = 'OTRO' where rute_id = 900");
        const auto r = testsupport::whileBRunsHere(
            s.layout.companyPath(),
            [&] {
                // After a rollback the save succeeds and opens the print, so grabe has to be there
                // to close it. After a commit no print comes, and a modal step queued for it would
                // be left over.
                if (deshacer) grabe(w);
                else {
                    tecla(w->DBGridEh1, Qt::Key_F2);
                    vuelva(s);
                }
            },
            [&] {
                if (deshacer) tr.rollback();
                else tr.commit();
            });
        EXPECT_TRUE(r.bWaited);
        EXPECT_EQ(uno("select rute_anulado from rutero where rute_id = 900"), deshacer ? L("N") : L("S"));
        EXPECT_EQ(uno("select cast(rute_gastos as integer) from rutero where rute_id = 900"), deshacer ? L("80") : L("0"));
        // The save that went through has closed the window already, so there is nothing more to
        // check or close.
        if (deshacer) continue;
        ASSERT_TRUE(w);
        EXPECT_EQ(guion.last(), L("El rutero 0000-000900 ya fue anulado: no se grabaron los cambios."));
        guion.yes();
        w->closeWindow();
        vuelva(s);
    }
}

// The other order: another user's settlement holds the sheet when it is annulled from the
// settlement search. The annulment waits for it, then annuls the sheet as that settlement
// left it.
TEST_F(SettlementTest, AnAnnulmentWhileASettlementIsSavedWaitsForItAndKeepsIt) {
    auto otro = s.layout.attachCompany();
    fb::Transaction tr(*otro);
    // Takes hold of the sheet through the database procedure, and the update below then plays the
    // settlement's own writing. Both stay uncommitted until the annulment is waiting.
    otro->exec(tr, "execute procedure bloquee_rutero(900, 1)");
    otro->exec(tr, "update rutero set rute_gastos = 80 where rute_id = 900");
    fdmfact->legalizar_rutero = true;
    auto b = abra(s, new Tfbuscrutero);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->resultado->locate(L("RUTE_ID"), fb::Value(900)));
    // Queued before F3, because the question is asked inside the key press that then waits for the
    // other transaction.
    guion.yes();
    const auto r = testsupport::whileBRunsHere(
        s.layout.companyPath(), [&] { tecla(b->DBGridEh1, Qt::Key_F3); }, [&] { tr.commit(); });
    EXPECT_TRUE(r.bWaited);
    EXPECT_EQ(guion.last(), L("Esta seguro de anular el rutero 0000000900?"));   // nothing told after it
    // 'S' with 80: the annulment marks the sheet and leaves the expense of the settlement that
    // finished before it.
    EXPECT_EQ(uno("select rute_anulado || '|' || cast(rute_gastos as integer) from rutero where rute_id = 900"),
              L("S|80"));
    b->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, ASheetWithoutInvoicesIsNotSaved) {
    // The sheet stays without lines, which the save refuses before printing or writing. Nothing
    // was changed in the window, so it closes without a question.
    sql("delete from rutero_detalle where rute_id = 900");
    auto w = legalice();
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), L("Debe incluir al menos una factura en el rutero."));
    EXPECT_TRUE(impresos().empty());
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, CommissionBases) {
    // These two settings give the groups their meaning: GS is paid at the special percentages, GX
    // counts in no base. They are set before the window opens.
    ajuste("RUTERO", "GRUPO DE MERCANCIA CON PORCENTAJE DE COMISION ESPECIAL EN RUTERO", "GS");
    ajuste("RUTERO", "GRUPO DE MERCANCIA A EXCLUIR DE LAS COMISIONES EN RUTERO", "GX");
    // 500 received of an invoice of 1000 makes a collected share of 0.5, applied to the lines of
    // that invoice but not to the resales.
    sql("update rutero_detalle set rutd_vrrecibo = 500 where rute_id = 900");
    // Resales: one ordinary (total 119, VAT 19), one excluded.
    sql("insert into rutero_refactura (rute_id, rute_item, rutf_item, rutf_artic, rutf_total, rutf_ivamonto) "
        "values (900, 1, 1, 'LA1', 119, 19)");
    sql("insert into rutero_refactura (rute_id, rute_item, rutf_item, rutf_artic, rutf_total, rutf_ivamonto) "
        "values (900, 1, 2, 'LA3', 50, 0)");
    auto w = legalice();
    ASSERT_TRUE(w);
    w->BotCalClick();
    // Half collected: half of 300 special, half of 500 general, plus the ordinary resale's 100.
    EXPECT_EQ(f(w->CRutero, "RUTE_BASEGR").asDecimal(), D("150"));
    // 500 x 0.5 = 250 plus the ordinary resale without its VAT, 119 - 19 = 100. The resale of LA3
    // adds nothing, because its group is excluded.
    EXPECT_EQ(f(w->CRutero, "RUTE_BASEG").asDecimal(), D("350"));
    EXPECT_EQ(w->comisiones.vendedor_general, D("7"));       // 350 x 2 %
    EXPECT_EQ(w->comisiones.vendedor_grupo, D("4.5"));       // 150 x 3 %
    EXPECT_EQ(w->comisiones.total_entregador, D("6.75"));    // 350 x 1.5 % + 150 x 1 %
    // An invoice of value 0 with a received value counts whole.
    w->CRuterodet->edit();
    // With a value of 0 the share is taken as 1 and not as a division by zero: the special base
    // becomes 300 and the general one 500 + 100 = 600.
    w->CRuterodet->field(L("RUTD_VALOR")) = Decimal();
    w->CRuterodet->post();
    w->BotCalClick();
    EXPECT_EQ(f(w->CRutero, "RUTE_BASEGR").asDecimal(), D("300"));
    EXPECT_EQ(f(w->CRutero, "RUTE_BASEG").asDecimal(), D("600"));
    guion.yes();
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, HighReturnsReplaceTheGeneralPercentages) {
    // Invoice 2 collected whole: general base 1000; returns 30.00 (3 %) and 30.10.
    sql("update rutero_detalle set rutd_factid = 2, rutd_valor = 500, rutd_vrrecibo = 500 where rute_id = 900");
    struct Caso {
        const char* devuelto;
        const char* vendedor;
        const char* entregador;
    } casos[] = {{"30", "2", "1.5"}, {"30.1", "1", "0.5"}};
    // Against a base of 1000, a return of 30 is 3 % and keeps the seller at 2 and the deliverer at
    // 1.5; 30.1 passes the limit and brings the lowered 1 and 0.5 of the district.
    for (const Caso& c : casos) {
        // Takes away the return line of the previous case, whose key the insert below would
        // repeat.
        sql("delete from rutero_devolucion");
        sql("update rutero_detalle set rutd_vrdev = ? where rute_id = 900", {D(c.devuelto)});
        sql("insert into rutero_devolucion (rute_id, rutd_item, rtdv_itedv, rtdv_artic, rtdv_total, rtdv_ivamonto) "
            "values (900, 1, 1, 'LA1', ?, 0)", {D(c.devuelto)});
        auto w = legalice();
        ASSERT_TRUE(w);
        w->BotCalClick();
        EXPECT_EQ(f(w->CRutero, "RUTE_COMIVND").asDecimal(), D(c.vendedor)) << c.devuelto;
        EXPECT_EQ(f(w->CRutero, "RUTE_COMIENT").asDecimal(), D(c.entregador)) << c.devuelto;
        // The percentage for the special group stays at 3 in both cases: high returns lower the
        // general ones, and the 0.7 of the district is not used here.
        EXPECT_EQ(f(w->CRutero, "RUTE_COMIVGR").asDecimal(), Decimal(3)) << c.devuelto;
        // The answer is queued only if closing is going to ask, that is, when the calculation left
        // the sheet with changes.
        if (w->CRutero->changeCount() > 0) guion.yes();
        w->closeWindow();
        vuelva(s);
    }
}

TEST_F(SettlementTest, SettlementScheduleLowersTheDelivererPercentage) {
    ajuste("RUTERO", "VALIDAR HORA DE LEGALIZACION DE LA ZONA", "SI");
    ajuste("RUTERO", "MAXIMO NUMERO DE MINUTOS DE ESPERA PARA LEGALIZAR RUTERO SEGUN HORARIO ASIGNADO", "10");
    // The schedule is kept by day of the week, and the window looks up the one for today, so the
    // row is seeded for whatever day the test runs.
    const int hoy = QDate::currentDate().dayOfWeek();
    struct Caso {
        bool con_horario;
        QTime legaliza;
        const char* mensaje;
        const char* entregador;
    } casos[] = {
        {false, QTime(17, 0), "No se encontró hora de legalización para este día, se disminuirá la comisión al entregador.",
         "0.5"},
        {true, QTime(17, 10, 59), nullptr, "1.5"},
        {true, QTime(17, 11), "Se ha excedido el máximo tiempo para legalizar, se disminuirá la comisión al entregador.",
         "0.5"},
        {true, QTime(16, 0), nullptr, "1.5"},
    };
    for (const Caso& c : casos) {
        sql("delete from zona_legaliza");
        if (c.con_horario)
            sql("insert into zona_legaliza (zona_id, zole_dia, zole_hora) values ('Z9', ?, '17:00:00')", {hoy});
        // The stored settlement time is the one compared, so the outcome does not depend on the
        // hour at which the test runs.
        sql("update rutero set rute_horaleg = ? where rute_id = 900", {c.legaliza});
        const int antes = int(guion.texts().size());
        auto w = legalice();
        ASSERT_TRUE(w);
        // The script keeps the messages of the earlier cases, so just those added by this opening
        // are compared.
        const QStringList nuevos = guion.texts().mid(antes);
        if (c.mensaje) EXPECT_EQ(nuevos, QStringList{L(c.mensaje)}) << c.legaliza.toString().toStdString();
        else EXPECT_TRUE(nuevos.isEmpty()) << c.legaliza.toString().toStdString();
        EXPECT_EQ(f(w->CRutero, "RUTE_COMIENT").asDecimal(), D(c.entregador)) << c.legaliza.toString().toStdString();
        // The label can give a difference only when there is a scheduled time to compare with.
        if (c.con_horario) {
            EXPECT_TRUE(w->LHoraMax->text().contains(L(" Dif:"))) << w->LHoraMax->text().toStdString();
        }
        w->closeWindow();
        vuelva(s);
    }
}

// No schedule is seeded, so the message for a missing one is expected: the check runs even on a
// closed sheet, before the window turns read-only. After that the save button is hidden and the
// panels do not open.
TEST_F(SettlementTest, AClosedSheetShowsTheScheduleMessagesThenIsReadOnly) {
    ajuste("RUTERO", "VALIDAR HORA DE LEGALIZACION DE LA ZONA", "SI");
    sql("update rutero set rute_cerrado = 'S' where rute_id = 900");
    auto w = legalice();
    ASSERT_TRUE(w);
    EXPECT_TRUE(guion.texts().contains(
        L("No se encontró hora de legalización para este día, se disminuirá la comisión al entregador.")));
    EXPECT_TRUE(w->solo_lectura());
    EXPECT_TRUE(w->BGrabar->isHidden());
    w->abra_devolucion();
    EXPECT_EQ(w->panel(), Tflegruteros::Panel::Ninguno);
    // Closing asks nothing (an unscripted question would fail the test).
    tecla(w->DBGridEh1, Qt::Key_Escape);
    vuelva(s);
    EXPECT_FALSE(w);
}

TEST_F(SettlementTest, ResaleToAnOverdueCustomerUnderACreditPrefix) {
    sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo, sucu_id) "
        "values (31, 'FC', '000010', 'S', 'N', 'S', 0)");
    // auto_contado 'N' is what makes FC a credit prefix; the resale test that sells under a cash
    // one has 'S' in the same column.
    sql("insert into autorizaciones (pref_pre, auto_numero, auto_inicial, auto_final, auto_contado) "
        "values ('FC', 'A1', '000001', '099999', 'N')");
    // Invoice 3 of LC2 fell due long ago.
    sql("update facturas set fact_fecha = '2020-01-01', fact_vence = '2020-01-31' where fact_id = 3");
    // The two values of the setting: PROHIBIR shows a message and empties the customer, AVISAR
    // keeps the customer and tells it in the status bar without a dialog.
    for (const char* accion : {"PROHIBIR", "AVISAR"}) {
        ajuste("FACTURAS", "ACCION A TOMAR SI EL CLIENTE TIENE CARTERA VENCIDA", accion);
        auto w = legalice();
        ASSERT_TRUE(w);
        // The resale takes its prefix from the row on which this list stands, so the list is
        // placed on FC before the panel is opened.
        ASSERT_TRUE(w->CPrefFact->locate(L("PREF_PRE"), fb::Value(L("FC"))));
        w->abra_reventa();
        EXPECT_EQ(f(w->CRefactura, "RUTF_PREF").asString(), L("FC"));
        // Counted after the panel is open, so a message from the opening is not mistaken for one
        // about the customer.
        const int antes = int(guion.texts().size());
        w->CRefactura->field(L("RUTF_NIT")) = L("LC2");
        if (QLatin1String(accion) == QLatin1String("PROHIBIR")) {
            EXPECT_EQ(guion.last(), L("El cliente tiene documentos pendientes de pago."));
            EXPECT_TRUE(f(w->CRefactura, "RUTF_NIT").isNull());
            EXPECT_TRUE(w->NomClienteRv->text().isEmpty());
        } else {
            EXPECT_EQ(int(guion.texts().size()), antes);
            EXPECT_EQ(f(w->CRefactura, "RUTF_NIT").asString(), L("LC2"));
            EXPECT_TRUE(s.principal->StatusBar1->text().contains(L("El cliente tiene documentos pendientes de pago")));
        }
        tecla(w->DBGridEh1, Qt::Key_Escape);   // the panel
        tecla(w->DBGridEh1, Qt::Key_Escape);   // the window
        vuelva(s);
        EXPECT_FALSE(w);
    }
}

TEST_F(SettlementTest, ResaleLinesTakeTheArticleAndFollowTheLineRule) {
    sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo, sucu_id) "
        "values (31, 'FC', '000010', 'S', 'N', 'S', 0)");
    sql("insert into autorizaciones (pref_pre, auto_numero, auto_inicial, auto_final, auto_contado) "
        "values ('FC', 'A1', '000001', '099999', 'S')");
    // LA9 gets its 19 % through tariff 77, which proves that the percentage of the resale line
    // comes from the article's tariff and not from a fixed figure.
    sql("insert into tarifa_iva (taiv_cod, taiv_porc, taiv_nombre) values (77, 19, 'General')");
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod) values ('LA9', 'Gravado', 'UND', 77, 'G1')");
    // The 'I' in esar_cod is what makes this article inactive, and the line must refuse it.
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod, esar_cod) "
        "values ('LA8', 'Retirado', 'UND', 0, 'G1', 'I')");
    // The district's warehouse is set because the resale line takes its own from there, as checked
    // below with RUTF_BODEGA.
    sql("update zonas set zona_bodega = '01' where zona_id = 'Z9'");
    auto w = legalice();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->CPrefFact->locate(L("PREF_PRE"), fb::Value(L("FC"))));
    w->abra_reventa();
    // A refused article leaves both the typed code and the article empty, so the same line can
    // take LA9 next. The notice goes to the status bar, not to a dialog.
    w->CRefactura->field(L("RUTF_CODBAR")) = L("LA8");
    EXPECT_TRUE(s.principal->StatusBar1->text().contains(L("El artículo está inactivo.")));
    EXPECT_TRUE(f(w->CRefactura, "RUTF_CODBAR").isNull());
    EXPECT_TRUE(f(w->CRefactura, "RUTF_ARTIC").isNull());
    w->CRefactura->field(L("RUTF_CODBAR")) = L("LA9");
    EXPECT_EQ(f(w->CRefactura, "RUTF_ARTIC").asString(), L("LA9"));
    EXPECT_EQ(f(w->CRefactura, "RUTF_IVAPORC").asDecimal(), Decimal(19));
    EXPECT_EQ(f(w->CRefactura, "RUTF_BODEGA").asString(), L("01"));
    w->CRefactura->field(L("RUTF_CANT")) = Decimal(1);
    w->CRefactura->field(L("RUTF_PRUNIT")) = D("119");
    // FC has pref_ivainc 'N', so the VAT is added: 119 x 0.19 = 22.61 and 141.61 in all, as in the
    // second case of the line rule.
    EXPECT_EQ(f(w->CRefactura, "RUTF_IVAMONTO").asDecimal(), D("22.61"));
    EXPECT_EQ(f(w->CRefactura, "RUTF_TOTAL").asDecimal(), D("141.61"));
    // 10 % of 119 is 11.90, which leaves 107.10; the VAT on that is 20.349, rounded to 20.35. The
    // discount is taken off before the VAT is worked out.
    w->CRefactura->field(L("RUTF_DTOPORC")) = Decimal(10);
    EXPECT_EQ(f(w->CRefactura, "RUTF_DTOMONTO").asDecimal(), D("11.9"));
    EXPECT_EQ(f(w->CRefactura, "RUTF_TOTAL").asDecimal(), D("127.45"));   // 107.10 + 20.35
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(w->panel(), Tflegruteros::Panel::Ninguno);
    EXPECT_EQ(f(w->CRefactura, "RUTE_ITEM").asInt(), 1);   // tied to the current invoice line
    EXPECT_EQ(pie(w, "Reventa:"), L("127.45"));
    guion.yes();
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, TheCommissionBlockShowsOnlyWhenAsked) {
    for (const char* valor : {"NO", "SI"}) {
        ajuste("RUTERO", "PREGUNTAR PORCENTAJE DE COMISION EN RUTERO", valor);
        auto w = legalice();
        ASSERT_TRUE(w);
        const bool visible = QLatin1String(valor) == QLatin1String("SI");
        // The setting decides whether the block is seen, not what can be typed in it: with either
        // value the seller's percentage is open and the two of the deliverer are locked.
        EXPECT_EQ(w->BloqueComision->isVisibleTo(w), visible) << valor;
        EXPECT_FALSE(w->EComiVnd->isReadOnly());
        EXPECT_TRUE(w->EComiEnt->isReadOnly());
        EXPECT_TRUE(w->EComiEgr->isReadOnly());
        w->closeWindow();
        vuelva(s);
    }
}

TEST_F(SettlementTest, MissingPrefixesAndCashBoxWarnButLinesAreStillAdded) {
    auto w = legalice();
    ASSERT_TRUE(w);
    // The three defaults filled in on opening are emptied by hand, which is the way to reach the
    // warnings; on opening an empty prefix would be filled again.
    edite(w->CRutero, "RUTE_PREFDEV", fb::Value());
    edite(w->CRutero, "RUTE_PREFRDC", fb::Value());
    edite(w->CRutero, "RUTE_CAJA", fb::Value());
    w->abra_devolucion();
    EXPECT_TRUE(guion.texts().contains(L("Debe indicar el prefijo de las devoluciones.")));
    // The warning does not stop the panel: the three returnable lines are proposed all the same,
    // and further down the receipt line is too.
    EXPECT_EQ(w->CDevolucion->rowCount(), 3);
    tecla(w->DBGridEh1, Qt::Key_Escape);
    w->abra_recibo();
    EXPECT_TRUE(guion.texts().contains(L("Debe indicar el prefijo de los recibos.")));
    EXPECT_TRUE(guion.texts().contains(L("Debe indicar la caja para los recibos.")));
    EXPECT_EQ(w->CRecibo->rowCount(), 1);
    guion.yes();
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, AnAppendedInvoiceLineIsLookedUpByItsPaddedNumber) {
    // A stored prefix different from the first of the list, so the check on the new line shows
    // that it is copied from the sheet.
    sql("update rutero set rute_prefdev = 'DV02' where rute_id = 900");
    auto w = legalice();
    ASSERT_TRUE(w);
    w->CRuterodet->append();
    EXPECT_EQ(f(w->CRuterodet, "RUTD_ITEM").asInt(), 2);
    EXPECT_EQ(f(w->CRuterodet, "RUTD_PREFDEV").asString(), L("DV02"));
    EXPECT_EQ(f(w->CRuterodet, "RUTD_ENTREGADO").asString(), L("N"));
    w->CRuterodet->field(L("RUTD_NUMERO")) = L("502");   // nothing happens without the prefix
    EXPECT_TRUE(f(w->CRuterodet, "RUTD_FACTID").isNull());
    // The prefix arrives last and completes the pair, so the invoice is looked up now: 502 is
    // padded with zeros to 00000502, which is how the number is stored.
    w->CRuterodet->field(L("RUTD_PREF")) = L("0000");
    EXPECT_EQ(f(w->CRuterodet, "RUTD_NUMERO").asString(), L("00000502"));
    EXPECT_EQ(f(w->CRuterodet, "RUTD_FACTID").asInt(), 2);
    EXPECT_EQ(f(w->CRuterodet, "RUTD_VALOR").asDecimal(), Decimal(500));
    w->CRuterodet->post();
    // The sheet's 1000 plus the 500 of invoice 2; the line counts once it is posted.
    EXPECT_EQ(pie(w, "Venta:"), L("1,500.00"));
    // An unknown number is refused and the line is never posted.
    w->CRuterodet->append();
    w->CRuterodet->field(L("RUTD_PREF")) = L("0000");
    w->CRuterodet->field(L("RUTD_NUMERO")) = L("999");
    EXPECT_EQ(guion.last(), L("No se encontró la factura."));
    // The line has no invoice behind it, so it cannot be posted. The save below drops it and
    // stores the two good lines.
    EXPECT_FALSE(w->CRuterodet->tryPost());
    EXPECT_EQ(w->CRuterodet->rowCount(), 2);
    grabe(w);
    // The inner query sorts by item before list joins the ids, so the expected text also checks
    // the order of the lines.
    EXPECT_EQ(uno("select list(rutd_factid, ',') from (select rutd_factid from rutero_detalle where rute_id = 900 "
                  "order by rutd_item)"),
              L("1,2"));
}

TEST_F(SettlementTest, AnAnnulledSheetIsReadOnlyWithItsReason) {
    // The 9 differs from the 2 of the district, so it shows whether the percentages were loaded
    // again. An annulled sheet keeps those it had.
    sql("update rutero set rute_anulado = 'S', rute_comivnd = 9 where rute_id = 900");
    auto w = legalice();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->PAnulado->isVisibleTo(w));
    EXPECT_TRUE(w->solo_lectura());
    EXPECT_FALSE(w->CRutero->isEditing());
    EXPECT_EQ(f(w->CRutero, "RUTE_COMIVND").asDecimal(), Decimal(9));   // no reload from the district
    w->abra_otros();
    EXPECT_EQ(w->panel(), Tflegruteros::Panel::Ninguno);
    // Nothing can have changed in a read-only sheet, so Escape closes it without a question; none
    // is scripted here.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    vuelva(s);
    EXPECT_FALSE(w);
}

TEST_F(SettlementTest, WithoutGroupSettingsEveryResaleIsGeneral) {
    // An article with no group, while neither group setting is given: the two blanks must not be
    // matched with each other, or the resale would be taken as special or excluded.
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('LA0', 'Sin grupo', 'UND', 0)");
    sql("insert into rutero_refactura (rute_id, rute_item, rutf_item, rutf_artic, rutf_total, rutf_ivamonto) "
        "values (900, 1, 1, 'LA0', 119, 19)");
    auto w = legalice();
    ASSERT_TRUE(w);
    w->BotCalClick();
    // Just the resale without its VAT, 119 - 19 = 100. Nothing was received on invoice 1, so its
    // collected share is 0 and its lines add nothing.
    EXPECT_EQ(f(w->CRutero, "RUTE_BASEG").asDecimal(), D("100"));
    EXPECT_EQ(f(w->CRutero, "RUTE_BASEGR").asDecimal(), Decimal());
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, PicksComeBackToTheResaleLine) {
    auto w = legalice();
    ASSERT_TRUE(w);
    w->abra_reventa();
    // "?" asks for the customer search: the box empties and the pick is for the resale.
    w->CRefactura->field(L("RUTF_NIT")) = L("?Lui");
    EXPECT_TRUE(f(w->CRefactura, "RUTF_NIT").isNull());
    bool abierta = false;
    // The search window is recognised by its class name, since its header is not included here and
    // the type cannot be used for a cast.
    for (kit::Window* v : s.principal->workspace()->children())
        abierta = abierta || QLatin1String(v->metaObject()->className()) == QLatin1String("Tfbuscclie");
    EXPECT_TRUE(abierta);
    fdmter->busqueda_tercero.clear();
    // Plays the two searches returning: a customer and an article are left in the hand-offs, and
    // runActivation makes the window take them as it does on coming back to the front. Both go to
    // the open resale line and the hand-offs are emptied.
    fdmter->nit_elegido = L("LC1");
    fdm->articulo_elegido = L("LA1");
    w->runActivation();
    EXPECT_EQ(f(w->CRefactura, "RUTF_NIT").asString(), L("LC1"));
    EXPECT_EQ(w->NomClienteRv->text(), L("Luis Cliente"));
    EXPECT_EQ(f(w->CRefactura, "RUTF_SUCURSAL").asString(), L("1"));   // the first of the customer's branches
    EXPECT_EQ(f(w->CRefactura, "RUTF_ARTIC").asString(), L("LA1"));
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    EXPECT_TRUE(fdm->articulo_elegido.isEmpty());
    // The sheet has a customer id field of its own for the driver, filled from the same kind of
    // search; the pick must follow the box that asked for it.
    EXPECT_TRUE(f(w->CRutero, "RUTE_CONDUCTOR").isNull());   // not the driver
    tecla(w->DBGridEh1, Qt::Key_Escape);
    // The customer search opened by "?" goes too.
    for (kit::Window* v : s.principal->workspace()->children())
        if (v != w.data()) v->closeWindow();
    w->closeWindow();
    vuelva(s);
}

TEST_F(SettlementTest, ClosingWithPostedChangesAsks) {
    auto w = legalice();
    ASSERT_TRUE(w);
    // A change that is posted in the window but not saved: it is enough for the question, even
    // with no row being edited.
    edite(w->CRuterodet, "RUTD_ENTREGADO", L("S"));
    w->CRuterodet->post();
    // "No" keeps the window and its changes; the same key answered with "yes" then closes it and
    // drops them, so the database still has the 'N' checked at the end.
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    vuelva(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), L("Perderá los items previamente digitados, Continuar?"));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    vuelva(s);
    EXPECT_FALSE(w);
    EXPECT_EQ(uno("select rutd_entregado from rutero_detalle where rute_id = 900"), L("N"));
}

} // namespace
