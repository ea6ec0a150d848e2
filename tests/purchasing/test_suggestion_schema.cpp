// What to buy, on a copy of the test company database: articles below their minimum,
// the suggested purchases and a supplier's suggested order per warehouse, read from the
// stock ledger and the pending purchase orders. The articles live in a family of their own
// ("T9") so the demo articles stay out of the ranges.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;
using namespace compras;

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

struct SuggestionSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    const QDate hoy = QDate(2026, 6, 30);
    int orden_ = 0;

    void SetUp() override {
        prepare(*db);
        exec(L("insert into familia_inventario (fain_cod, fain_nom) values ('T9', 'Familia prueba')"));
        exec(L("insert into grupo_inventario (fain_cod, grin_cod, grin_nom) values ('T9', '001', 'Grupo prueba')"));
        exec(L("update articulo set fain_cod = 'T9', grin_cod = '001' where arti_cod in ('P1', 'P2')"));
        exec(L("insert into proveedores (terc_nit, grpr_cod) values ('800', (select min(grpr_cod) from grupos_proveedores))"));
        exec(L("insert into proveedores (terc_nit, grpr_cod) values ('801', (select min(grpr_cod) from grupos_proveedores))"));
    }

    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    // A ledger row: positive enters, negative leaves.
    void libro(const char* art, const char* bod, QDate fecha, int cant, int costo = 0) {
        exec(L("insert into movimiento_articulo (arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_cant, mvar_costo) "
               "values (?, ?, ?, 11, ?, ?)"),
             {L(art), L(bod), fecha, cant, cant > 0 ? fb::Value(costo) : fb::Value()});
    }
    // A purchase order line of `cant` units in `bod`, of which `recibido` went into deliveries.
    void orden(const char* art, const char* bod, int cant, const char* aprobado, const char* anulado = "N",
               int recibido = 0) {
        const int id = nuevo_id(*db, 23);
        inserte(*db, Cabecera{23, id, QString::number(900 + ++orden_).rightJustified(6, '0'), 0, L("0000"), L(bod),
                              L("800"), hoy.addDays(-1)});
        exec(L("update ordenes_compra set ordc_aprobado = ?, ordc_anulado = ? where ordc_id = ?"),
             {L(aprobado), L(anulado), id});
        const int linea = inserte(*db, Linea{23, id, 1, L(art), L(bod), Decimal(cant)});
        exec(L("update ordenes_compra_detalle set ocde_remisionado = ? where ocde_id = ?"), {recibido, linea});
    }
};

TEST_F(SuggestionSchemaTest, BelowMinimumListsTheShortageAndDropsWhatWasReplenished) {
    exec(L("update articulo set arti_min = 10 where arti_cod = 'P1'"));
    exec(L("update articulo set arti_min = 0 where arti_cod = 'P2'"));
    // The stand's minimum holds in "02"; P2 has none anywhere.
    exec(L("insert into stands (arti_cod, stand_bodega, stand_cod, stand_min) values ('P1', '02', 'A-1', 3)"));
    libro("P1", "01", hoy.addDays(-5), 10, 7);
    libro("P1", "01", hoy.addDays(-2), -6);
    libro("P1", "02", hoy.addDays(-3), 5, 9);
    const QString sql = L("select codigo || ':' || codbod || ':' || cant || ':' || minimo || ':' || faltante || ':' || "
                          "ultcosto || ':' || fechacosto || ':' || coalesce(stand, '') "
                          "from existencias_bajo_minimo(?, 'T9', 'T9', ' ', 'zz', '', 'zz', 'C', 'G')");
    const QString c = hoy.addDays(-3).toString(Qt::ISODate);
    EXPECT_EQ(columna(sql, {hoy}), QStringList{L("P1:01:4.0000:10.0000:6.0000:9.00:") + c + L(":")});
    // Before the exit "01" held its 10; "02" had not received yet (its stand's minimum 3).
    EXPECT_EQ(columna(L("select codigo || codbod from existencias_bajo_minimo(?, 'T9', 'T9', ' ', 'zz', '', 'zz', 'C', "
                        "'G')"),
                      {hoy.addDays(-4)}),
              QStringList{L("P102")});
    // A delivery of 6 fills it; an inactive article or warehouse is not listed either.
    libro("P1", "01", hoy.addDays(-1), 6, 8);
    EXPECT_TRUE(columna(sql, {hoy}).isEmpty());
    libro("P1", "01", hoy, -8);
    EXPECT_EQ(columna(sql, {hoy}).size(), 1);
    exec(L("update bodega set bode_activa = 'N' where bode_cod = '01'"));
    EXPECT_TRUE(columna(sql, {hoy}).isEmpty());
    exec(L("update bodega set bode_activa = 'S' where bode_cod = '01'"));
    exec(L("update articulo set esar_cod = 'I' where arti_cod = 'P1'"));
    EXPECT_TRUE(columna(sql, {hoy}).isEmpty());
    // The warehouse range narrows the list.
    exec(L("update articulo set esar_cod = 'A' where arti_cod = 'P1'"));
    EXPECT_TRUE(columna(L("select codigo from existencias_bajo_minimo(?, 'T9', 'T9', ' ', 'zz', '02', 'zz', 'C', 'G')"),
                        {hoy})
                    .isEmpty());
}

// The last cost is the last entry's that carries one: a transfer's entry into the other
// warehouse (a ledger row of cost 0) neither is nor dates it.
TEST_F(SuggestionSchemaTest, BelowMinimumAfterATransferKeepsTheLastPurchaseCost) {
    exec(L("update articulo set arti_min = 10 where arti_cod = 'P1'"));
    libro("P1", "01", hoy.addDays(-10), 8, 24000);
    exec(L("insert into trasferencias (tran_id, pref_pre, bode_cod, tran_boddes, tran_numero, tran_fecha) "
           "values (9001, '0000', '01', '02', '000901', ?)"),
         {hoy.addDays(-4)});
    exec(L("insert into trasferencias_detalle (tran_id, tras_item, arti_cod, tras_cant, tras_unidad, tras_factor) "
           "values (9001, 1, 'P1', 3, 'UND', 1)"));
    ASSERT_EQ(columna(L("select mvar_cant || ':' || coalesce(mvar_costo, 0) from movimiento_articulo "
                        "where mvar_tipodoc = 13 and mvar_idref = 9001 and bode_cod = '02'")),
              QStringList{L("3.0000:0.0000")});
    const QString c = hoy.addDays(-10).toString(Qt::ISODate);
    EXPECT_EQ(columna(L("select codbod || ':' || cant || ':' || ultcosto || ':' || fechacosto "
                        "from existencias_bajo_minimo(?, 'T9', 'T9', ' ', 'zz', '', 'zz', 'C', 'G') order by codbod"),
                      {hoy}),
              (QStringList{L("01:5.0000:24000.00:") + c, L("02:3.0000:24000.00:") + c}));
}

TEST_F(SuggestionSchemaTest, SuggestedTotalAddsMinimumAndConsumptionLessStockAndApprovedOrders) {
    // P1: minimum 5, 10 days of stock, 20 units left in the last 10 days (average 2) of 30
    // received: stock 10. 5 + 2 x 10 - 10 = 15 before orders.
    exec(L("update articulo set arti_min = 5, arti_dias = 10, arti_tipocmp = 'R' where arti_cod = 'P1'"));
    libro("P1", "01", hoy.addDays(-40), 30, 4);
    libro("P1", "01", hoy.addDays(-9), -12);
    libro("P1", "02", hoy.addDays(-1), -8);
    // The supplier row with the latest cost date gives supplier and cost.
    exec(L("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values ('800', 'P1', 3, ?)"),
         {hoy.addDays(-30)});
    exec(L("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values ('801', 'P1', 2.5, ?)"),
         {hoy.addDays(-3)});
    const QString sql = L("select codart || ':' || promedio || ':' || exist || ':' || cant || ':' || unidad || ':' || "
                          "tipocmp || ':' || nitprov || ':' || nomprov || ':' || costo || ':' || total "
                          "from sugerido_total(?, 'T9', 'T9', '', 'zzz', ?)");
    EXPECT_EQ(columna(sql, {hoy, 10}),
              QStringList{L("P1:2.0000:10.0000:15.0000:UND:ORDEN:801:Proveedor dos:2.50:37.50")});
    // Pending approved orders lower it by what is still pending; unapproved and annulled
    // orders do not.
    orden("P1", "01", 6, "S", "N", 2);
    orden("P1", "02", 50, "N");
    orden("P1", "01", 50, "S", "S");
    EXPECT_EQ(columna(sql, {hoy, 10}).value(0).section(':', 3, 3), L("11.0000"));
    // Over 5 days only the 8 of yesterday count: 5 + 1.6 x 10 - 10 - 4 = 7.
    EXPECT_EQ(columna(sql, {hoy, 5}).value(0).section(':', 1, 3), L("1.6000:10.0000:7.0000"));
    // Enough stock: nothing to suggest; a range without the family lists nothing.
    libro("P1", "01", hoy, 20, 4);
    EXPECT_TRUE(columna(sql, {hoy, 10}).isEmpty());
    EXPECT_TRUE(columna(L("select codart from sugerido_total(?, '01', '02', '', 'zzz', 7) where codart in ('P1', 'P2')"),
                        {hoy})
                    .isEmpty());
}

TEST_F(SuggestionSchemaTest, SuggestedTotalWithoutSupplierTakesTheLastEntryCost) {
    exec(L("update articulo set arti_min = 4 where arti_cod = 'P2'"));
    libro("P2", "01", hoy.addDays(-3), 1, 6);
    EXPECT_EQ(columna(L("select cant || ':' || nitprov || ':' || costo || ':' || total || ':' || tipocmp "
                        "from sugerido_total(?, 'T9', 'T9', '', 'zzz', 7) where codart = 'P2'"),
                      {hoy}),
              QStringList{L("3.0000::6.00:18.00:")});
}

TEST_F(SuggestionSchemaTest, SupplierSuggestionPerWarehouseFollowsTheReplenishmentLevel) {
    // P1 of supplier 800, type "R": 30 days of analysis, 10 ideal days.
    exec(L("update articulo set arti_dias = 10, arti_dianalis = 30, arti_tipocmp = 'R' where arti_cod in ('P1', 'P2')"));
    exec(L("update articulo set arti_tipocmp = 'C' where arti_cod = 'P2'"));
    exec(L("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values ('800', 'P1', 4, ?)"),
         {hoy.addDays(-3)});
    exec(L("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values ('800', 'P2', 1, ?)"),
         {hoy.addDays(-3)});
    // "01": 30 out over 30 days (1 a day), optimum 10, stock 2 -> 8 to buy.
    libro("P1", "01", hoy.addDays(-29), 32, 4);
    libro("P1", "01", hoy.addDays(-10), -30);
    // "02": 3 out (0.1 a day), optimum 1, stock -2 -> 3 to buy.
    libro("P1", "02", hoy.addDays(-29), 1, 4);
    libro("P1", "02", hoy.addDays(-1), -3);
    // A year earlier 12 left "01" in the same 30 days (after entering before them).
    libro("P1", "01", hoy.addYears(-1).addDays(-60), 12, 4);
    libro("P1", "01", hoy.addYears(-1).addDays(-5), -12);
    const QString sql = L("select codart || ':' || codbod || ':' || nombod || ':' || minimo || ':' || exist || ':' || "
                          "promedio || ':' || optimo || ':' || porcr || ':' || ordcmp || ':' || ventant || ':' || cant "
                          "|| ':' || costo || ':' || total from sugerido_proveedor(?, '800', ?, 'R')");
    EXPECT_EQ(columna(sql, {hoy, 50}),
              (QStringList{L("P1:01:Bodega principal:10.00:2.0000:1.0000:10.0000:50.00:0.0000:12.0000:8.0000:4.00:32.00"),
                           L("P1:02:Bodega norte (lotes):10.00:-2.0000:0.1000:1.0000:50.00:0.0000:0.0000:3.0000:4.00:12.00")}));
    // Stock plus pending orders at or above the level's share of the optimum: 0.
    libro("P1", "01", hoy, 2, 4);    // stock 4 against 10 x 50 % = 5: still 6 to buy
    orden("P1", "01", 2, "S");       // 4 + 2 = 6 >= 5: nothing
    EXPECT_EQ(columna(sql, {hoy, 50}).value(0).section(':', 8, 10), L("2.0000:12.0000:0.0000"));
    // With level 80 (limit 8) it is bought up to the optimum: 10 - 4 - 2 = 4.
    EXPECT_EQ(columna(sql, {hoy, 80}).value(0).section(':', 10, 12), L("4.0000:4.00:16.00"));
    // Type "C" gives P2 alone; an article that never moved nor has a stand in a warehouse
    // has no row there.
    EXPECT_TRUE(columna(L("select codart from sugerido_proveedor(?, '800', 50, 'C')"), {hoy}).isEmpty());
    libro("P2", "02", hoy.addDays(-1), 1, 1);
    EXPECT_EQ(columna(L("select codart || codbod from sugerido_proveedor(?, '800', 50, 'C')"), {hoy}), QStringList{L("P202")});
    EXPECT_TRUE(columna(L("select codart from sugerido_proveedor(?, '801', 50, 'R')"), {hoy}).isEmpty());
}

TEST_F(SuggestionSchemaTest, LiveCustomerOrdersAddWhatTheyStillAwait) {
    // P1 of supplier 800: 2,000 out of "01" in the last 10 days (200 a day), 10 days of
    // stock, none left: 2,000 to buy over all warehouses and in "01".
    exec(L("update articulo set arti_dias = 10, arti_dianalis = 10, arti_tipocmp = 'R' where arti_cod = 'P1'"));
    exec(L("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values ('800', 'P1', 1, ?)"),
         {hoy.addDays(-3)});
    libro("P1", "01", hoy.addDays(-20), 2000, 1);
    libro("P1", "01", hoy.addDays(-5), -2000);
    const QString total = L("select pedido || ':' || cant from sugerido_total(?, 'T9', 'T9', '', 'zzz', 10) "
                            "where codart = 'P1'");
    const QString proveedor = L("select pedido || ':' || cant from sugerido_proveedor(?, '800', 50, 'R') "
                                "where codbod = '01'");
    EXPECT_EQ(columna(total, {hoy}), QStringList{L("0.0000:2000.0000")});
    EXPECT_EQ(columna(proveedor, {hoy}), QStringList{L("0.0000:2000.0000")});

    // A live customer order of 500 in "01" (one of 40 in "02" counts only there).
    exec(L("insert into pedidos (pedi_id, tido_cod, pref_pre, pedi_numero, pedi_fecha, terc_nit, pedi_validez) "
           "values (9050, 34, '0000', '009050', ?, '800', 0)"),
         {hoy.addDays(-1)});
    exec(L("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, bode_cod, pede_cant, pede_unidad, pede_factor) "
           "values (9050, 1, 'P1', '01', 500, 'UND', 1)"));
    exec(L("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, bode_cod, pede_cant, pede_unidad, pede_factor) "
           "values (9050, 2, 'P1', '02', 40, 'UND', 1)"));
    EXPECT_EQ(columna(total, {hoy}), QStringList{L("540.0000:2540.0000")});
    EXPECT_EQ(columna(proveedor, {hoy}), QStringList{L("500.0000:2500.0000")});
    // What was invoiced of it is no longer awaited; annulled, the order counts no more.
    exec(L("update pedidos_detalle set pede_facturad = 40 where pedi_id = 9050 and pede_item = 2"));
    EXPECT_EQ(columna(total, {hoy}), QStringList{L("500.0000:2500.0000")});
    exec(L("update pedidos set pedi_anulado = 'S' where pedi_id = 9050"));
    EXPECT_EQ(columna(total, {hoy}), QStringList{L("0.0000:2000.0000")});
    EXPECT_EQ(columna(proveedor, {hoy}), QStringList{L("0.0000:2000.0000")});
}

// The replenishment level is tested against what will be left: stock and pending purchase
// orders less what customers await and inventory orders take out, as the suggested
// quantity counts them. P1 of supplier 800 in "01": 100 out over the last 10 days (10 a
// day), 10 ideal days: optimum 100; 60 in stock; level 50 (a limit of 50) unless told.
TEST_F(SuggestionSchemaTest, TheLevelTestCountsWhatCustomersAndInventoryOrdersAwait) {
    exec(L("update articulo set arti_dias = 10, arti_dianalis = 10, arti_tipocmp = 'R' where arti_cod = 'P1'"));
    exec(L("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values ('800', 'P1', 1, ?)"),
         {hoy.addDays(-3)});
    libro("P1", "01", hoy.addDays(-20), 160, 1);
    libro("P1", "01", hoy.addDays(-5), -100);
    struct Caso {
        const char* titulo;
        int pedido, ordinv, ordcmp, nivel;
        const char* esperado;   // pedido:ordinv:ordcmp:cant
    };
    const Caso casos[] = {
        {"nothing awaited, 60 above 50", 0, 0, 0, 50, "0.0000:0.0000:0.0000:0.0000"},
        {"a customer order leaves 30", 30, 0, 0, 50, "30.0000:0.0000:0.0000:70.0000"},
        {"an inventory order leaves 30", 0, 30, 0, 50, "0.0000:30.0000:0.0000:70.0000"},
        {"a customer order leaves 55", 5, 0, 0, 50, "5.0000:0.0000:0.0000:0.0000"},
        {"a purchase order makes up for the customer's", 30, 0, 20, 50, "30.0000:0.0000:20.0000:0.0000"},
        {"the same under a higher level", 30, 0, 20, 60, "30.0000:0.0000:20.0000:50.0000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        if (c.pedido) {
            exec(L("insert into pedidos (pedi_id, tido_cod, pref_pre, pedi_numero, pedi_fecha, terc_nit, pedi_validez) "
                   "values (9060, 34, '0000', '009060', ?, '800', 0)"),
                 {hoy.addDays(-1)});
            exec(L("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, bode_cod, pede_cant, pede_unidad, "
                   "pede_factor) values (9060, 1, 'P1', '01', ?, 'UND', 1)"),
                 {c.pedido});
        }
        if (c.ordinv) {
            exec(L("insert into ordenes_inventario (orin_id, pref_pre, orin_numero, orin_fecha, bode_cod, orin_boddes) "
                   "values (9070, '0000', '009070', ?, '01', '02')"),
                 {hoy.addDays(-1)});
            exec(L("insert into ordeninventario_detalle (orin_id, orid_item, arti_cod, bode_cod, orid_cant, orid_unidad, "
                   "orid_factor) values (9070, 1, 'P1', '01', ?, 'UND', 1)"),
                 {c.ordinv});
        }
        if (c.ordcmp) orden("P1", "01", c.ordcmp, "S");
        EXPECT_EQ(columna(L("select pedido || ':' || ordinv || ':' || ordcmp || ':' || cant "
                            "from sugerido_proveedor(?, '800', ?, 'R') where codbod = '01'"),
                          {hoy, c.nivel}),
                  QStringList{L(c.esperado)});
        exec(L("delete from pedidos where pedi_id = 9060"));
        exec(L("delete from ordenes_inventario where orin_id = 9070"));
        exec(L("update ordenes_compra set ordc_anulado = 'S'"));
    }
}

} // namespace
