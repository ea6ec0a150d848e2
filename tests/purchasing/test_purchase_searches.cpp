// The selectable procedures behind the purchase order search (every order with its
// pending base quantity, its state letter and the branch filter of its prefixes) and the
// cost before a date (the article's entry costs, the latest first), on a copy of the test
// company database.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;
using namespace compras;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

const QDate kHoy = QDate::currentDate();

struct PurchaseSearchProcTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override { prepare(*db); }

    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    int documento(int t, const char* prefijo, const char* numero, int run = 0) {
        const int id = nuevo_id(*db, t);
        inserte(*db, Cabecera{t, id, L(numero), run, L(prefijo), QStringLiteral("01"), QStringLiteral("800"), kHoy});
        return id;
    }
    void linea(int t, int id, const char* cant, const char* unidad = "UND", const char* factor = "1") {
        inserte(*db, Linea{t, id, 1, QStringLiteral("P1"), QStringLiteral("01"), D(cant), L(unidad), D(factor)});
    }
    void prefijo(const char* pre, int sucursal) {
        exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (23, ?, 'S', ?) "
                            "matching (tido_cod, pref_pre)"),
             {L(pre), sucursal});
    }
};

TEST_F(PurchaseSearchProcTest, OrdersWithPendingQuantityStateAndBranchPrefixes) {
    prefijo("0000", 0);
    prefijo("0300", 3);
    prefijo("0500", 5);
    // 2 boxes of 12 with 4 units invoiced: 20 pending.
    const int pendiente = documento(23, "0000", "000001");
    linea(23, pendiente, "2", "CAJA", "12");
    linea(21, documento(21, "0000", "000001", corrida(*db, 21, {{23, pendiente}})), "4");
    // Wholly invoiced.
    const int tomada = documento(23, "0000", "000002");
    linea(23, tomada, "3");
    linea(21, documento(21, "0000", "000002", corrida(*db, 21, {{23, tomada}})), "3");
    // Discharged with quantities left; of branch 3, in state 2.
    const int descargada = documento(23, "0300", "000003");
    linea(23, descargada, "5");
    exec(QStringLiteral("update ordenes_compra set ordc_validez = -1, ordc_estado = 2 where ordc_id = ?"), {descargada});
    // Annulled, of branch 5.
    const int anulada = documento(23, "0500", "000004");
    linea(23, anulada, "5");
    exec(QStringLiteral("update ordenes_compra set ordc_anulado = 'S' where ordc_id = ?"), {anulada});

    const QString sql = QStringLiteral(
        "select pref_pre || ordc_numero || '|' || terc_nom || '|' || cant || '|' || estado || '|' || coalesce(idest, '-') "
        "from busqueda_ordenes_compra(?) where ordc_numero in ('000001', '000002', '000003', '000004') "
        "and pref_pre <> 'DEMO' order by ordc_numero");
    EXPECT_EQ(columna(sql, {0}), (QStringList{"0000000001|Proveedor uno|20.00|P|-", "0000000002|Proveedor uno|0.00|T|-",
                                              "0300000003|Proveedor uno|0.00|D|2", "0500000004|Proveedor uno|0.00|T|-"}));
    // Branch 3: its own prefixes and those of branch 0.
    EXPECT_EQ(columna(sql, {3}), (QStringList{"0000000001|Proveedor uno|20.00|P|-", "0000000002|Proveedor uno|0.00|T|-",
                                              "0300000003|Proveedor uno|0.00|D|2"}));
}

// The cost in force at the date comes first (what the invoice consultation shows), then
// every later change.
TEST_F(PurchaseSearchProcTest, CostsFromADateTheOneInForceFirst) {
    const int factura = documento(21, "0000", "000077");
    const auto mov = [&](int dias, const char* cant, const char* costo, int tipo, int id) {
        exec(QStringLiteral("insert into movimiento_articulo (arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
                            "mvar_item, mvar_cant, mvar_costo) values ('P2', '01', ?, ?, ?, 1, ?, ?)"),
             {kHoy.addDays(-dias), tipo, id, L(cant), costo ? fb::Value(L(costo)) : fb::Value()});
    };
    mov(3, "5", "100", 11, 900);
    mov(2, "5", "120", 21, factura);
    mov(2, "-1", "130", 31, 901);   // an exit is no entry cost
    mov(1, "5", nullptr, 11, 902);  // nor an entry without cost
    mov(0, "5", "150", 11, 903);    // after the date: a later change

    const QString sql = QStringLiteral(
        "select costo || '|' || coalesce(tipodoc, '') || '|' || coalesce(numerodoc, '-') || '|' || tipo || '|' || id "
        "from variacion_costos(?, ?, 0)");
    EXPECT_EQ(columna(sql, {QStringLiteral("P2"), kHoy.addDays(-1)}),
              (QStringList{QStringLiteral("120.00|FACCOMP|0000000077|21|%1").arg(factura), "150.00|ENTRADA|-|11|903"}));
    EXPECT_EQ(columna(QStringLiteral("select first 1 costo from variacion_costos(?, ?, 0)"), {QStringLiteral("P2"), kHoy}),
              QStringList{"150"});
    // Before the first entry nothing is in force: every change from there on.
    EXPECT_EQ(columna(sql, {QStringLiteral("P2"), kHoy.addDays(-4)}),
              (QStringList{"100.00|ENTRADA|-|11|900", QStringLiteral("120.00|FACCOMP|0000000077|21|%1").arg(factura),
                           "150.00|ENTRADA|-|11|903"}));
    EXPECT_EQ(columna(sql, {QStringLiteral("P1"), kHoy}), QStringList{});
}

} // namespace
