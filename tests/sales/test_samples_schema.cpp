// The sample deliveries' schema on copies of the test company database: the ledger rows
// of a delivery, its audit and numbering, the balances the vendor holds (also held to by
// two users passing samples at once, and against the delivery's annulment under way), the
// warehouse a sales line takes and the postings of deliveries (48) and of samples passed
// on (49).

#include "../purchasing/purchase_fixture.h"
#include "support/lockwait.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

struct SamplesSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    const QDate dia = QDate(2025, 3, 10);

    void SetUp() override {
        compras::prepare(*db);   // P1 (UND, CAJA of 12), P2; third parties 800, 801
        testsupport::removeDemoCustomerDocuments(*db);   // the demo's deliveries: the test's own only
        exec(L("update articulo set arti_exist = 'L' where arti_cod = 'P2'"));
        exec(L("insert into vendedores (vend_cod, vend_nombre, vend_nit) values (70, 'Vendedor prueba', '801')"));
        exec(L("insert into terceros (terc_nit, terc_nom, terc_clie) values ('900', 'Cliente', 'S')"));
        // 100 units of P1 and 50 of P2 at 50.00 a month before, in warehouse 01.
        exec(L("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, terc_nit, bode_cod) "
               "values (900, 11, '0000', '900', ?, '800', '01')"),
             {dia.addDays(-30)});
        exec(L("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo) "
               "values (900, 1, 'P1', '01', 100, 50)"));
        exec(L("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo, ende_lote) "
               "values (900, 2, 'P2', '01', 50, 50, 'L1')"));
    }
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toString();
    }
    void entrega(int id, const char* numero, const char* pref = "0000") {
        exec(L("insert into entrega_muestras (enmu_id, pref_pre, enmu_numero, enmu_fecha, vend_cod, bode_cod) "
               "values (?, ?, ?, ?, 70, '01')"),
             {id, L(pref), L(numero), dia});
    }
    void linea(int id, int item, const char* art, double cant, const char* unidad, double factor,
               const char* lote = nullptr) {
        exec(L("insert into entrega_muestras_detalle (enmu_id, enmd_item, enmd_codbar, arti_cod, enmd_cant, "
               "enmd_unidad, enmd_factor, enmd_lote) values (?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, item, L(art), L(art), cant, L(unidad), factor, lote ? fb::Value(L(lote)) : fb::Value()});
    }
    void cliente(int id, int item, const char* art, double cant, const char* lote, const char* anulado = "N") {
        exec(L("insert into entrega_muestras_clientes (enmu_id, enmc_item, enmc_nit, enmc_fecha, enmc_codbar, arti_cod, "
               "enmc_cant, enmc_unidad, enmc_factor, enmc_lote, enmc_anulado) values (?, ?, '900', ?, ?, ?, ?, 'UND', 1, ?, ?)"),
             {id, item, dia, L(art), L(art), cant, L(lote), L(anulado)});
    }
    QStringList filas(int id) {
        return columna(L("select arti_cod || '/' || bode_cod || ':' || cast(mvar_cant as numeric(15,1)) || '@' || "
                         "cast(mvar_costo as numeric(15,2)) || '/' || coalesce(terc_nit, '') from movimiento_articulo "
                         "where mvar_tipodoc = 48 and mvar_idref = ? order by mvar_item"),
                       {id});
    }
    // The local lines of a posting as "account third D|C amount", sorted.
    QStringList lineas(int idc) {
        QStringList r = columna(
            L("select cnde_cuenta || ' ' || coalesce(cnde_terc, '') || iif(cnde_debitos <> 0, ' D ', ' C ') || "
              "cast(iif(cnde_debitos <> 0, cnde_debitos, cnde_creditos) as numeric(15,2)) "
              "from contabilizacion_det where cntb_id = ?"),
            {idc});
        r.sort();
        return r;
    }
    int interfaz(int tipo) {
        return int(compras::uno(*db, nullptr, L("select inve_id from interfaz_ventas where tido_cod = ? and pref_pre = '0000'"),
                                {tipo})
                       .toInt());
    }
};

TEST_F(SamplesSchemaTest, DeliveryLinesLeaveOnceTheDeliveryHasAnIdAndGoWithItsAnnulment) {
    // An unsaved delivery moves nothing and leaves no audit row.
    entrega(0, "000001");
    linea(0, 1, "P1", 2, "CAJA", 12);
    EXPECT_TRUE(filas(0).isEmpty());
    EXPECT_EQ(uno(L("select count(*) from auditoria where tido_cod = 48")), L("0"));
    exec(L("update entrega_muestras set enmu_id = 5 where enmu_id = 0"));
    EXPECT_EQ(filas(5), QStringList{L("P1/01:-24.0@50.00/801")});
    EXPECT_EQ(uno(L("select concepto || '|' || nit || '|' || nombre from documento_inventario(48, 5)")),
              L("EM No.0000000001|801|Vendedor prueba"));
    EXPECT_EQ(uno(L("select concepto from documento_inventario(31, 5)")), QString());   // 31-33 kept: no invoice 5
    exec(L("update entrega_muestras set enmu_anulado = 'S' where enmu_id = 5"));
    EXPECT_TRUE(filas(5).isEmpty());
    exec(L("delete from entrega_muestras where enmu_id = 5"));
    EXPECT_EQ(uno(L("select count(*) from entrega_muestras_detalle where enmu_id = 5")), L("0"));
    EXPECT_EQ(columna(L("select audi_oper from auditoria where tido_cod = 48 and audi_iddoc = 5 order by audi_id")),
              (QStringList{L("I"), L("A"), L("D")}));
    EXPECT_EQ(uno(L("select pref_actual from prefijos where tido_cod = 48 and pref_pre = '0000'")), L("000002"));
}

TEST_F(SamplesSchemaTest, AnAutomaticSeriesTurnsATakenNumberIntoTheNextFreeOne) {
    exec(L("update prefijos set pref_auto = 'S' where tido_cod = 48 and pref_pre = '0000'"));
    entrega(1, "000001");
    entrega(2, "000001");
    EXPECT_EQ(columna(L("select enmu_numero from entrega_muestras order by enmu_id")),
              (QStringList{L("000001"), L("000002")}));
    EXPECT_EQ(uno(L("select pref_actual from prefijos where tido_cod = 48 and pref_pre = '0000'")), L("000003"));
    // A manual series keeps the typed number and the key refuses it twice.
    exec(L("update prefijos set pref_auto = 'N' where tido_cod = 48 and pref_pre = '0000'"));
    EXPECT_THROW(entrega(3, "000002"), fb::Error);
    EXPECT_GT(uno(L("execute procedure cambie_id_entrega")).toInt(), 0);
}

TEST_F(SamplesSchemaTest, BalancesCountLiveCustomerLinesInBaseUnits) {
    entrega(7, "000007");
    linea(7, 1, "P2", 10, "UND", 1, "L1");
    linea(7, 2, "P2", 4, "UND", 1, "L0");
    exec(L("update lotes set lote_vence = ? where arti_cod = 'P2' and lote_nro = 'L1'"), {dia.addDays(10)});
    exec(L("update lotes set lote_vence = ? where arti_cod = 'P2' and lote_nro = 'L0'"), {dia.addDays(90)});
    cliente(7, 1, "P2", 3, "L1");
    cliente(7, 2, "P2", 2, "L1");
    cliente(7, 3, "P2", 4, "L1", "S");   // annulled: no part of the balance
    EXPECT_EQ(columna(L("select artic || ' ' || lote || ' ' || cant || ' ' || entrega || ' ' || saldo || ' ' || unidad "
                        "from muestras_entregadas(7)")),
              (QStringList{L("P2 L0 4.00 0.00 4.00 UND"), L("P2 L1 10.00 5.00 5.00 UND")}));
    EXPECT_EQ(uno(L("select saldo from saldo_muestras(7, 'P2', 'L1')")), L("5"));
    EXPECT_EQ(uno(L("select saldo from saldo_muestras(7, 'P2', 'XX')")), L("0"));
    // Lots with a balance, the earliest expiry first; a lot used up drops out.
    EXPECT_EQ(columna(L("select lote from lote_muestras(7, 'P2')")), (QStringList{L("L1"), L("L0")}));
    cliente(7, 4, "P2", 5, "L1");
    EXPECT_EQ(columna(L("select lote from lote_muestras(7, 'P2')")), QStringList{L("L0")});
}

// Samples passed on are taken from what the delivery holds, under its lock: a second user
// passing the same samples, or passing them while the delivery is being annulled, waits
// for the first and is refused once that one commits; stored once it rolls back.
TEST_F(SamplesSchemaTest, SamplesPassedOnAtOnceTakeOnlyWhatTheDeliveryHolds) {
    const QString sinSaldo = L("La entrega de muestras 0000-000007 ya no tiene saldo suficiente del artículo P2 lote L1. "
                               "Saldo: 1.00");
    const QString anulada = L("La entrega de muestras 0000-000007 ya fue anulada: no se grabó la entrega al cliente.");
    const struct {
        const char* primero;   // A's work, held open
        bool deshacer;
        QString rechazo;       // of B's passing of 3; empty: stored
    } casos[] = {
        {"insert into entrega_muestras_clientes (enmu_id, enmc_item, enmc_nit, arti_cod, enmc_cant, enmc_factor, "
         "enmc_lote) values (7, 1, '900', 'P2', 4, 1, 'L1')",
         false, sinSaldo},
        {"update entrega_muestras set enmu_anulado = 'S' where enmu_id = 7", false, anulada},
        {"update entrega_muestras set enmu_anulado = 'S' where enmu_id = 7", true, {}},
    };
    for (const auto& c : casos) {
        exec(L("delete from entrega_muestras"));
        entrega(7, "000007");
        linea(7, 1, "P2", 5, "UND", 1, "L1");
        auto dbA = copia.attach();
        fb::Transaction trA(*dbA);
        dbA->exec(trA, L(c.primero));
        const auto r = testsupport::whileAHolds(
            copia.path(), [&] { return copia.attach(); },
            [&](fb::Database& b, fb::Transaction& tr) {
                b.exec(tr, L("insert into entrega_muestras_clientes (enmu_id, enmc_item, enmc_nit, arti_cod, enmc_cant, "
                             "enmc_factor, enmc_lote) values (7, 2, '900', 'P2', 3, 1, 'L1')"));
            },
            [&] {
                if (c.deshacer) trA.rollback();
                else trA.commit();
            });
        EXPECT_TRUE(r.bWaited) << c.primero;
        if (c.rechazo.isEmpty()) EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
        else EXPECT_TRUE(r.errorB.contains(c.rechazo)) << c.primero << ": " << r.errorB.toStdString();
        EXPECT_EQ(uno(L("select count(*) from entrega_muestras_clientes where enmc_item = 2")),
                  c.rechazo.isEmpty() ? L("1") : L("0"));
    }
    // Alone, a passing beyond the balance is refused the same way, and an annulled line
    // takes nothing.
    cliente(7, 3, "P2", 2, "L1", "S");
    EXPECT_THROW(cliente(7, 4, "P2", 3, "L1"), fb::Error);
    cliente(7, 4, "P2", 2, "L1");
    EXPECT_EQ(uno(L("select saldo from saldo_muestras(7, 'P2', 'L1')")), L("0"));
}

TEST_F(SamplesSchemaTest, BillingWarehouseFollowsTheBranch) {
    for (int sucursal : {3, 4})
        exec(L("update or insert into sucursales (sucu_id, sucu_nombre) values (?, 'Sucursal') matching (sucu_id)"),
             {sucursal});
    exec(L("insert into bodega (bode_cod, bode_nom, sucu_id) values ('31', 'Bodega 31', 3)"));
    exec(L("insert into bodega (bode_cod, bode_nom, sucu_id) values ('32', 'Bodega 32', 3)"));
    exec(L("insert into bodega (bode_cod, bode_nom, sucu_id) values ('41', 'Bodega 41', 4)"));
    exec(L("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, terc_nit, bode_cod) "
           "values (901, 11, '0000', '901', ?, '800', '32')"),
         {dia.addDays(-5)});
    exec(L("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo) "
           "values (901, 1, 'P1', '32', 5, 50)"));
    struct Caso {
        int sucursal;
        const char* bodega;
        const char* fecha_dias;   // offset from `dia`
        QString esperada;
    };
    const Caso casos[] = {
        {0, "41", "0", L("41")},     // no branch: as given
        {3, "31", "0", L("31")},     // the branch's own
        {3, "01", "0", L("01")},     // a warehouse of branch 0
        {3, "41", "0", L("32")},     // another branch's: the branch's first with stock
        {3, "41", "-10", QString()}, // before that stock came: none
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((QString::number(c.sucursal) + L(c.bodega) + L(c.fecha_dias)).toStdString());
        exec(L("update bodega set sucu_id = 0 where bode_cod = '01'"));
        EXPECT_EQ(uno(L("select bode_cod from bodega_facturacion('P1', ?, ?, ?, 1)"),
                      {dia.addDays(QString::fromLatin1(c.fecha_dias).toInt()), c.sucursal, L(c.bodega)}),
                  c.esperada);
    }
}

TEST_F(SamplesSchemaTest, DeliveryAndCustomerPostingsBalanceOnTheSamplesAccount) {
    entrega(8, "000008");
    linea(8, 1, "P1", 2, "CAJA", 12);
    linea(8, 2, "P2", 10, "UND", 1, "L1");
    int idc = uno(L("select idc from contabil_entregam(8, ?)"), {interfaz(48)}).toInt();
    ASSERT_GT(idc, 0);
    EXPECT_EQ(lineas(idc), (QStringList{L("14350501 801 C 1200.00"), L("14350501 801 C 500.00"),
                                        L("14650501 801 D 1200.00"), L("14650501 801 D 500.00")}));
    // Posted again: the earlier unprocessed posting goes.
    idc = uno(L("select idc from contabil_entregam(8, ?)"), {interfaz(48)}).toInt();
    EXPECT_EQ(uno(L("select count(*) from contabilizacion where cntb_tiporef = 48 and cntb_idref = 8")), L("1"));

    cliente(8, 1, "P2", 3, "L1");
    cliente(8, 2, "P2", 2, "L1");
    idc = uno(L("select idc from contabil_entregamc(8, ?)"), {interfaz(49)}).toInt();
    ASSERT_GT(idc, 0);
    EXPECT_EQ(lineas(idc), (QStringList{L("14650501 801 C 100.00"), L("14650501 801 C 150.00"),
                                        L("61350501 900 D 100.00"), L("61350501 900 D 150.00")}));

    // No samples account: an error row naming the part, nothing posted.
    exec(L("update interfaz_ventas set inve_ctamuestras = null where tido_cod = 48"));
    EXPECT_EQ(uno(L("select idc from contabil_entregam(8, ?)"), {interfaz(48)}), L("0"));
    EXPECT_EQ(uno(L("select erro_codigo from errores where erro_tipodoc = 48 and erro_iddoc = 8")), L("MUESTRAS"));
    // An annulled delivery posts nothing.
    exec(L("update entrega_muestras set enmu_anulado = 'S' where enmu_id = 8"));
    EXPECT_EQ(uno(L("select count(*) from contabil_entregamc(8, ?)"), {interfaz(49)}), L("0"));
}

} // namespace
