// The sales documents' schema on copies of the test company database: the ledger rows of
// invoices, deliveries and returns as their documents change, the headers' audit rows,
// series and keys, the copy name of printed documents and DOCUMENTO_INVENTARIO's sales
// types.

#include "../purchasing/purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

struct SalesSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    const QDate dia = QDate(2025, 3, 10);

    void SetUp() override {
        compras::prepare(*db);   // P1 (UND, CAJA of 12), P2; third parties 800, 801
        // 100 units of P1 at 50.00 a month before.
        exec(L("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, terc_nit, bode_cod) "
               "values (900, 11, '0000', '900', ?, '800', '01')"),
             {dia.addDays(-30)});
        exec(L("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo) "
               "values (900, 1, 'P1', '01', 100, 50)"));
    }
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toString();
    }
    // The document's ledger rows as "article/warehouse:quantity@cost".
    QStringList filas(int tipo, int id) {
        return columna(L("select arti_cod || '/' || bode_cod || ':' || cast(mvar_cant as numeric(15,1)) || '@' || "
                         "cast(mvar_costo as numeric(15,2)) from movimiento_articulo "
                         "where mvar_tipodoc = ? and mvar_idref = ? order by arti_cod, mvar_item"),
                       {tipo, id});
    }
    // A sales invoice of the customer "800" in warehouse 01 with one line of `cant` `unidad`
    // of P1; `remision` the deliveries it bills.
    void factura(int id, const char* numero, int cant, const char* unidad, const char* remision = nullptr) {
        exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, fact_nomterc, bode_cod, "
               "fact_remision) values (?, '0000', ?, ?, '800', 'Cliente uno', '01', ?)"),
             {id, L(numero), dia, remision ? fb::Value(L(remision)) : fb::Value()});
        exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad) "
               "values (?, 1, 'P1', ?, ?)"),
             {id, cant, L(unidad)});
    }
};

// ---------------------------------------------------------------- ledger

TEST_F(SalesSchemaTest, InvoiceLinesLeaveAtTheAverageUnlessTheInvoiceBillsDeliveries) {
    factura(1, "000001", 2, "CAJA");
    EXPECT_EQ(filas(31, 1), QStringList{L("P1/01:-24.0@50.00")});
    EXPECT_EQ(uno(L("select terc_nit from movimiento_articulo where mvar_tipodoc = 31 and mvar_idref = 1")), L("800"));

    // Annulled: the rows go; revoked: they come back; deleted: gone again.
    exec(L("update facturas set fact_anulado = 'S' where fact_id = 1"));
    EXPECT_TRUE(filas(31, 1).isEmpty());
    exec(L("update facturas set fact_anulado = 'N' where fact_id = 1"));
    EXPECT_EQ(filas(31, 1), QStringList{L("P1/01:-24.0@50.00")});
    // Naming the deliveries it bills afterwards takes the goods back out of the ledger.
    exec(L("update facturas set fact_remision = '0000-000001' where fact_id = 1"));
    EXPECT_TRUE(filas(31, 1).isEmpty());

    factura(2, "000002", 3, "UND", "0000-000001");
    EXPECT_TRUE(filas(31, 2).isEmpty());

    // An unsaved invoice (id 0) moves nothing until it takes its id.
    factura(0, "000003", 1, "UND");
    EXPECT_TRUE(filas(31, 0).isEmpty());
    exec(L("update facturas set fact_id = 7 where fact_id = 0"));
    EXPECT_EQ(filas(31, 7), QStringList{L("P1/01:-1.0@50.00")});
    exec(L("delete from facturas where fact_id = 7"));
    EXPECT_TRUE(filas(31, 7).isEmpty());
}

TEST_F(SalesSchemaTest, DeliveriesLeaveAndReturnsEnter) {
    exec(L("insert into remisiones_venta (revt_id, pref_pre, revt_numero, revt_fecha, terc_nit, bode_cod) "
           "values (5, '0000', '000001', ?, '800', '01')"),
         {dia});
    exec(L("insert into remisiones_venta_detalle (revt_id, rvde_item, arti_cod, bode_cod, rvde_cant, rvde_unidad) "
           "values (5, 1, 'P1', '02', 1, 'CAJA')"));
    EXPECT_EQ(filas(32, 5), QStringList{L("P1/02:-12.0@50.00")});   // the line's own warehouse

    exec(L("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod) "
           "values (6, '0000', '000001', ?, '800', '01')"),
         {dia});
    exec(L("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, dvde_cant, dvde_unidad) "
           "values (6, 1, 'P1', 4, 'UND')"));
    EXPECT_EQ(filas(33, 6), QStringList{L("P1/01:4.0@50.00")});
    exec(L("update devoluciones_ventas_detalle set dvde_anulado = 'S' where devt_id = 6"));
    EXPECT_TRUE(filas(33, 6).isEmpty());
    exec(L("update remisiones_venta set revt_anulado = 'S' where revt_id = 5"));
    EXPECT_TRUE(filas(32, 5).isEmpty());
}

// ---------------------------------------------------------------- audit, series, keys

TEST_F(SalesSchemaTest, HeadersAuditAdvanceTheirSeriesAndKeepTheirKeys) {
    struct Caso {
        int tipo;
        const char* insert;
        const char* anula;
    };
    const Caso casos[] = {
        {31, "insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit) values (11, '0000', '000041', ?, '800')",
         "update facturas set fact_anulado = 'S' where fact_id = 11"},
        {32, "insert into remisiones_venta (revt_id, pref_pre, revt_numero, revt_fecha, terc_nit) values (11, '0000', '000041', ?, '800')",
         "update remisiones_venta set revt_anulado = 'S' where revt_id = 11"},
        {33, "insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit) values (11, '0000', '000041', ?, '800')",
         "update devoluciones_ventas set devt_anulado = 'S' where devt_id = 11"},
        {35, "insert into cotizaciones (coti_id, pref_pre, coti_numero, coti_fecha, terc_nit) values (11, '0000', '000041', ?, '800')",
         "update cotizaciones set coti_anulado = 'S' where coti_id = 11"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        exec(L(c.insert), {dia});
        exec(L(c.anula));
        EXPECT_EQ(columna(L("select audi_oper from auditoria where tido_cod = ? and audi_iddoc = 11 order by audi_id"),
                          {c.tipo}),
                  (QStringList{L("I"), L("A")}));
        EXPECT_EQ(uno(L("select audi_cod from auditoria where tido_cod = ? and audi_iddoc = 11 and audi_oper = 'I'"),
                      {c.tipo}),
                  L("0000000041"));
        EXPECT_EQ(uno(L("select pref_actual from prefijos where tido_cod = ? and pref_pre = '0000'"), {c.tipo}),
                  L("000042"));
        // The number is used once per series.
        QString insert = L(c.insert);
        insert.replace(L("(11,"), L("(12,"));
        EXPECT_THROW(exec(insert, {dia}), fb::Error);
    }
    // A third party named by a sales document cannot be deleted.
    EXPECT_THROW(exec(L("delete from terceros where terc_nit = '800'")), fb::Error);
    // A typed number is kept as it is, and a new id comes from the id procedure.
    EXPECT_EQ(uno(L("select fact_numero from facturas where fact_id = 11")), L("000041"));
    const int id = int(compras::uno(*db, nullptr, L("execute procedure cambie_id_factura")).toInt());
    EXPECT_GT(id, 0);
    EXPECT_GT(int(compras::uno(*db, nullptr, L("execute procedure cambie_id_factura")).toInt()), id);
}

TEST_F(SalesSchemaTest, InventoryDocumentAnswersTheSalesTypes) {
    factura(3, "000077", 1, "UND");
    exec(L("insert into remisiones_venta (revt_id, pref_pre, revt_numero, revt_fecha, terc_nit, revt_nomterc) "
           "values (3, '0000', '000078', ?, '801', 'Cliente dos')"),
         {dia});
    exec(L("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, devt_anulado) "
           "values (3, '0000', '000079', ?, '800', 'S')"),
         {dia});
    const QString sql = L("select concepto || '|' || nit || '|' || nombre || '|' || anulado "
                          "from documento_inventario(?, 3)");
    EXPECT_EQ(uno(sql, {31}), L("FV No.0000000077|800|Cliente uno|N"));
    EXPECT_EQ(uno(sql, {32}), L("RV No.0000000078|801|Cliente dos|N"));
    EXPECT_EQ(uno(sql, {33}), L("DV No.0000000079|800|Proveedor uno|S"));   // no name typed: the third party's
    EXPECT_TRUE(columna(L("select concepto from documento_inventario(31, 999)")).isEmpty());
}

TEST_F(SalesSchemaTest, CopyNameCountsThePrints) {
    const QString nombre = L("select nombre from nro_copia(31, 5)");
    EXPECT_EQ(uno(nombre), L("ORIGINAL"));
    exec(L("execute procedure incremente_nrocopia(31, 5)"));
    EXPECT_EQ(uno(nombre), L("COPIA 1"));
    exec(L("execute procedure incremente_nrocopia(31, 5)"));
    EXPECT_EQ(uno(nombre), L("COPIA 2"));
    EXPECT_EQ(uno(L("select nombre from nro_copia(32, 5)")), L("ORIGINAL"));   // counted by type
}

} // namespace
