// The day balances the ledger's triggers keep (stock per warehouse and day, stock and
// costs per article and day) and the stock query's procedures that read them, on copies of
// the test company database: random ledger operations checked against the rebuild and
// against sums over the ledger, two writers moving one article at once, and the figures
// of EXISTENCIAS_COMPRAS.

#include "../purchasing/purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

using testsupport::TestDb;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// The old way of computing the article figures: a walk over the ledger up to the date.
// Average and last cost in the unit whose factor is given, and the stock over every
// warehouse.
const char* kOraculo = R"(
EXECUTE BLOCK (ARTICULO VARCHAR(15) = ?, FECHA DATE = ?, FACTOR NUMERIC(15,4) = ?)
RETURNS (PROMEDIO_U NUMERIC(15,2), ULTIMO_U NUMERIC(15,2), TOTAL NUMERIC(18,4))
AS
  DECLARE VARIABLE CANT NUMERIC(15,4);
  DECLARE VARIABLE UNITARIO NUMERIC(15,4);
  DECLARE VARIABLE EXISTENCIA NUMERIC(18,4) = 0;
  DECLARE VARIABLE PROMEDIO DOUBLE PRECISION = 0;
  DECLARE VARIABLE ULTIMO NUMERIC(15,4) = 0;
BEGIN
  FOR SELECT MVAR_CANT, MVAR_COSTO FROM MOVIMIENTO_ARTICULO
       WHERE ARTI_COD = :ARTICULO AND MVAR_FECHA <= :FECHA
       ORDER BY MVAR_FECHA, MVAR_CONS
      INTO :CANT, :UNITARIO
  DO
  BEGIN
    IF (CANT > 0 AND UNITARIO IS NOT NULL AND UNITARIO <> 0) THEN
    BEGIN
      IF (EXISTENCIA <= 0) THEN
        PROMEDIO = UNITARIO;
      ELSE
        PROMEDIO = (EXISTENCIA * PROMEDIO + CANT * CAST(UNITARIO AS DOUBLE PRECISION)) / (EXISTENCIA + CANT);
      ULTIMO = UNITARIO;
    END
    EXISTENCIA = EXISTENCIA + CANT;
  END
  PROMEDIO_U = REDONDEE_PAR(CAST(PROMEDIO * FACTOR AS NUMERIC(18,8)), 2);
  ULTIMO_U = REDONDEE_PAR(ULTIMO * FACTOR, 2);
  TOTAL = EXISTENCIA;
  SUSPEND;
END)";

// The same for one warehouse: "stock|month's exits|last purchase day|its quantity|
// suggested" in the unit, and how many rows the warehouse has up to the date.
const char* kOraculoBodega = R"(
EXECUTE BLOCK (A VARCHAR(15) = ?, B VARCHAR(2) = ?, F DATE = ?, FACTOR NUMERIC(15,4) = ?, DIAS INTEGER = ?)
RETURNS (FILA VARCHAR(200), MOVIO INTEGER)
AS
  DECLARE VARIABLE SALDO NUMERIC(18,4);
  DECLARE VARIABLE MES NUMERIC(18,4);
  DECLARE VARIABLE S30 NUMERIC(18,4);
  DECLARE VARIABLE ULTIMA DATE;
  DECLARE VARIABLE CANTC NUMERIC(18,4);
  DECLARE VARIABLE RITMO NUMERIC(18,4);
  DECLARE VARIABLE FALTA NUMERIC(18,4);
BEGIN
  SELECT COALESCE(SUM(MVAR_CANT), 0), COUNT(*) FROM MOVIMIENTO_ARTICULO
   WHERE ARTI_COD = :A AND BODE_COD = :B AND MVAR_FECHA <= :F INTO :SALDO, :MOVIO;
  SELECT COALESCE(-SUM(MVAR_CANT), 0) FROM MOVIMIENTO_ARTICULO
   WHERE ARTI_COD = :A AND BODE_COD = :B AND MVAR_CANT < 0
     AND MVAR_FECHA >= :F - EXTRACT(DAY FROM :F) + 1 AND MVAR_FECHA <= :F INTO :MES;
  SELECT COALESCE(-SUM(MVAR_CANT), 0) FROM MOVIMIENTO_ARTICULO
   WHERE ARTI_COD = :A AND BODE_COD = :B AND MVAR_CANT < 0 AND MVAR_FECHA > :F - 30 AND MVAR_FECHA <= :F INTO :S30;
  ULTIMA = NULL;
  CANTC = NULL;
  SELECT FIRST 1 MVAR_FECHA, SUM(MVAR_CANT) FROM MOVIMIENTO_ARTICULO
   WHERE ARTI_COD = :A AND BODE_COD = :B AND MVAR_TIPODOC IN (21, 22) AND MVAR_FECHA <= :F
   GROUP BY MVAR_FECHA HAVING SUM(MVAR_CANT) > 0 ORDER BY MVAR_FECHA DESC INTO :ULTIMA, :CANTC;
  RITMO = S30 / 30;
  FALTA = RITMO * DIAS - SALDO;
  FILA = DIVIDA_PAR(SALDO, FACTOR) || '|' || DIVIDA_PAR(MES, FACTOR) || '|' || COALESCE(ULTIMA, '-') || '|' ||
         COALESCE(DIVIDA_PAR(CANTC, FACTOR), '-') || '|' || DIVIDA_PAR(IIF(FALTA > 0, FALTA, 0), FACTOR);
  SUSPEND;
END)";

struct StockBalancesTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    const QDate inicio = QDate(2025, 1, 1);

    void SetUp() override {
        compras::prepare(*db);   // P1 (UND, CAJA of 12), P2; suppliers 800, 801
        exec(L("update or insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('03', 'Tercera', 0, 'S') "
               "matching (bode_cod)"));
        for (const char* a : {"S1", "S2", "S3", "S4"})
            exec(L("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values (?, ?, 'UND', 0)"),
                 {L(a), L("Artículo ") + L(a)});
    }
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}, fb::Transaction* tr = nullptr) {
        return compras::columna(*db, tr, sql, p);
    }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toString();
    }
    // A ledger row; returns its MVAR_CONS.
    int mov(fb::Database& base, fb::Transaction* tr, const QString& art, const QString& bod, const QDate& fecha,
            const Decimal& cant, const fb::Value& costo = {}, int tipo = 11, int doc = 1) {
        return int(compras::uno(base, tr,
                                L("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, "
                                  "mvar_idref, mvar_item, mvar_cant, mvar_costo) values (0, ?, ?, ?, ?, ?, 1, ?, ?) "
                                  "returning mvar_cons"),
                                {art, bod, fecha, tipo, doc, cant, costo})
                       .toInt());
    }
    // Both balance tables as text, row by row (the average with every digit), and each
    // article's latest day, last row applied and that day's figures on its summary row.
    QStringList saldos(fb::Transaction* tr = nullptr) {
        QStringList filas = columna(
            L("select arti_cod || '/' || bode_cod || '/' || sbdi_fecha || ' n=' || sbdi_filas || ' e=' || sbdi_entradas || "
              "' s=' || sbdi_salidas || ' c=' || sbdi_compras || ' saldo=' || sbdi_saldo || ' acum=' || sbdi_salacum || "
              "' ult=' || coalesce(sbdi_ultcompra, '-') || ':' || coalesce(sbdi_cantcompra, '-') "
              "from saldo_bodega_dia order by arti_cod, bode_cod, sbdi_fecha"),
            {}, tr);
        filas += columna(L("select arti_cod || '/' || sadi_fecha || ' saldo=' || sadi_saldo || ' prom=' || "
                           "cast(sadi_promedio as varchar(40)) || ' ult=' || coalesce(sadi_ultcosto, '-') || ' cons=' || "
                           "sadi_ultcons from saldo_articulo_dia order by arti_cod, sadi_fecha"),
                         {}, tr);
        filas += columna(L("select arti_cod || ' dia=' || coalesce(arre_saldia, '-') || ' cons=' || "
                           "coalesce(arre_salcons, '-') || ' saldo=' || arre_salexist || ' prom=' || "
                           "cast(arre_salprom as varchar(40)) || ' ult=' || coalesce(arre_salucosto, '-') "
                           "from articulo_resumen order by arti_cod"),
                         {}, tr);
        return filas;
    }
    // What RECONSTRUYA_SALDOS builds from the ledger, undone afterwards.
    QStringList reconstruidos() {
        fb::Transaction tr(*db);
        compras::exec(*db, &tr, L("execute procedure reconstruya_saldos(null)"));
        QStringList filas = saldos(&tr);
        tr.rollback();
        return filas;
    }
    // Every stock and cost procedure of the article at `fecha` (quantities and costs in
    // `unidad`, of `factor` base units) against sums and walks over the ledger.
    void compare_con_el_libro(const QString& art, const QDate& fecha, const QString& unidad, int factor) {
        SCOPED_TRACE((art + " " + fecha.toString(Qt::ISODate) + " " + unidad).toStdString());
        auto oraculo = fb::Statement::raw(*db, QString::fromLatin1(kOraculo));
        oraculo->bind(0, art);
        oraculo->bind(1, fecha);
        oraculo->bind(2, Decimal(factor));
        oraculo->execute();
        ASSERT_TRUE(oraculo->next());
        EXPECT_EQ(uno(L("select costo from costo_promedio_unidad(?, ?, ?)"), {art, fecha, unidad}),
                  oraculo->value(0).toString());
        EXPECT_EQ(uno(L("select ucosto from ultimo_costo(?, ?, ?)"), {art, fecha, unidad}), oraculo->value(1).toString());
        EXPECT_EQ(uno(L("select existencia_total(?, ?) from rdb$database"), {art, fecha}), oraculo->value(2).toString());
        const QString dias = uno(L("select coalesce(arti_dias, 0) from articulo where arti_cod = ?"), {art});
        for (const char* b : {"01", "02", "03"}) {
            const QString bod = L(b);
            auto libro = fb::Statement::raw(*db, QString::fromLatin1(kOraculoBodega));
            libro->bind(0, art);
            libro->bind(1, bod);
            libro->bind(2, fecha);
            libro->bind(3, Decimal(factor));
            libro->bind(4, dias.toInt());
            libro->execute();
            ASSERT_TRUE(libro->next());
            const QString esperado = libro->value(0).toString();
            const QString movio = libro->value(1).toString();
            EXPECT_EQ(uno(L("select saldo from saldo_inventario(?, ?, ?)"), {art, bod, fecha}),
                      uno(L("select coalesce(sum(mvar_cant), 0) from movimiento_articulo "
                            "where arti_cod = ? and bode_cod = ? and mvar_fecha <= ?"),
                          {art, bod, fecha}))
                << b;
            EXPECT_EQ(columna(L("select cast(existencia as varchar(30)) from existencias_unidad_bod(?, ?, ?, ?)"), {art, fecha, unidad, bod}),
                      movio == L("0") ? QStringList{} : QStringList{esperado.section('|', 0, 0)})
                << b;
            EXPECT_EQ(uno(L("select existencia || '|' || ventames || '|' || coalesce(fechacmp, '-') || '|' || "
                            "coalesce(cantcmp, '-') || '|' || sugerido from existencias_compras(?, ?, ?) where bodega = ?"),
                          {art, fecha, unidad, bod}),
                      esperado)
                << b;
        }
    }
};

// Random ledger operations on five articles in three warehouses over three months:
// entries and exits at any date (most of them before the latest), quantities, dates,
// warehouses, costs and articles changed, rows deleted, whole documents annulled.
TEST_F(StockBalancesTest, RandomLedgerOperationsKeepTheBalancesOfTheRebuildAndTheLedger) {
    const QStringList articulos{L("S1"), L("S2"), L("S3"), L("S4"), L("P1")};
    const QStringList bodegas{L("01"), L("02"), L("03")};
    exec(L("update articulo set arti_dias = 10 where arti_cod in ('S1', 'S2', 'S3', 'S4', 'P1')"));
    std::mt19937 azar(20250101);
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    auto cantidad = [&] {
        int q = entre(-15, 25);
        if (q == 0)
            q = 7;
        return entre(0, 4) == 0 ? Decimal::fromRaw(int64_t(q) * 10000 + 5000) : Decimal(q);
    };
    auto costo = [&]() -> fb::Value {
        switch (entre(0, 5)) {
        case 0: return {};
        case 1: return Decimal(0);
        default: return Decimal::fromRaw(int64_t(entre(10000, 5000000)));
        }
    };
    struct Fila { int cons, doc; };
    std::vector<Fila> vivas;
    auto tipo_de = [](int doc) { return std::array<int, 4>{11, 12, 21, 22}[size_t(doc % 4)]; };

    for (int lote = 0; lote < 10; ++lote) {
        for (int i = 0; i < 200; ++i) {
            const int op = entre(0, 99);
            if (vivas.empty() || op < 45) {
                const int doc = entre(1, 300);
                vivas.push_back({mov(*db, nullptr, articulos[entre(0, 4)], bodegas[entre(0, 2)],
                                     inicio.addDays(entre(0, 90)), cantidad(), costo(), tipo_de(doc), doc),
                                 doc});
                continue;
            }
            const size_t k = size_t(entre(0, int(vivas.size()) - 1));
            const int cons = vivas[k].cons;
            if (op < 55)
                exec(L("update movimiento_articulo set mvar_cant = ? where mvar_cons = ?"), {cantidad(), cons});
            else if (op < 65)
                exec(L("update movimiento_articulo set mvar_fecha = ? where mvar_cons = ?"), {inicio.addDays(entre(0, 90)), cons});
            else if (op < 73)
                exec(L("update movimiento_articulo set bode_cod = ? where mvar_cons = ?"), {bodegas[entre(0, 2)], cons});
            else if (op < 81)
                exec(L("update movimiento_articulo set mvar_costo = ? where mvar_cons = ?"), {costo(), cons});
            else if (op < 85)
                exec(L("update movimiento_articulo set arti_cod = ? where mvar_cons = ?"), {articulos[entre(0, 4)], cons});
            else if (op < 96) {
                exec(L("delete from movimiento_articulo where mvar_cons = ?"), {cons});
                vivas.erase(vivas.begin() + std::ptrdiff_t(k));
            } else {
                const int doc = vivas[k].doc;
                exec(L("delete from movimiento_articulo where mvar_tipodoc = ? and mvar_idref = ?"), {tipo_de(doc), doc});
                std::erase_if(vivas, [doc](const Fila& f) { return f.doc == doc; });
            }
        }
        ASSERT_EQ(uno(L("select count(*) from movimiento_articulo where arti_cod in ('S1', 'S2', 'S3', 'S4', 'P1')")),
                  QString::number(vivas.size()));
        const QStringList guardados = saldos();
        ASSERT_FALSE(guardados.isEmpty());
        ASSERT_EQ(guardados, reconstruidos()) << "batch " << lote;
        // the summary row's stock and latest date, written by the balance upkeep for rows
        // taken as appends and by the ledger's own trigger for the rest
        EXPECT_EQ(columna(L("select arti_cod || ' ' || arre_saldo || ' ' || coalesce(arre_ultima, '-') "
                            "from articulo_resumen where arti_cod in ('S1', 'S2', 'S3', 'S4', 'P1') order by 1")),
                  columna(L("select a.arti_cod || ' ' || coalesce((select sum(m.mvar_cant) from movimiento_articulo m "
                            "where m.arti_cod = a.arti_cod), 0) || ' ' || coalesce((select max(m.mvar_fecha) from "
                            "movimiento_articulo m where m.arti_cod = a.arti_cod), '-') from articulo a "
                            "where a.arti_cod in ('S1', 'S2', 'S3', 'S4', 'P1') order by 1")))
            << "batch " << lote;
        if (lote % 3 == 0 || lote == 9)
            for (const QString& art : articulos)
                for (const QDate& d : {inicio.addDays(-1), inicio, inicio.addDays(17), inicio.addDays(31),
                                       inicio.addDays(59), inicio.addDays(76), inicio.addDays(120)})
                    compare_con_el_libro(art, d, art == L("P1") ? L("CAJA") : L("UND"), art == L("P1") ? 12 : 1);
    }
}

// Rows of one day in order of writing: an exit that empties the stock leaves no trace in
// the next entry's average; entries at cost 0 change neither the average nor the last
// cost; a row written before the day's last one walks the day again.
TEST_F(StockBalancesTest, SameDayRowsFollowTheirOrderOfWriting) {
    const QDate d(2025, 2, 3);
    auto promedio = [&] { return uno(L("select costo from costo_promedio_unidad('S1', ?, 'UND')"), {d}); };
    auto ultimo = [&] { return uno(L("select ucosto from ultimo_costo('S1', ?, 'UND')"), {d}); };
    mov(*db, nullptr, L("S1"), L("01"), d, Decimal(10), Decimal(100));
    mov(*db, nullptr, L("S1"), L("02"), d, Decimal(-10), Decimal(100));
    mov(*db, nullptr, L("S1"), L("01"), d, Decimal(10), Decimal(200));
    EXPECT_EQ(promedio(), L("200"));
    mov(*db, nullptr, L("S1"), L("02"), d, Decimal(30), Decimal(0));   // moved in without a cost
    EXPECT_EQ(promedio(), L("200"));
    EXPECT_EQ(ultimo(), L("200"));
    mov(*db, nullptr, L("S1"), L("01"), d, Decimal(10), Decimal(400));   // (40 * 200 + 10 * 400) / 50
    EXPECT_EQ(promedio(), L("240"));
    EXPECT_EQ(ultimo(), L("400"));
    // The first row of the day now weighs 20: (20 at 100, -10, 10 at 200) -> 150, then
    // (50 * 150 + 10 * 400) / 60.
    exec(L("update movimiento_articulo set mvar_cant = 20 where arti_cod = 'S1' and mvar_costo = 100 and mvar_cant > 0"));
    EXPECT_EQ(promedio(), L("191.67"));
    EXPECT_EQ(uno(L("select existencia_total('S1', ?) from rdb$database"), {d}), L("60"));
    EXPECT_EQ(saldos(), reconstruidos());
    // An earlier day's entry reaches the later day's figures.
    mov(*db, nullptr, L("S1"), L("03"), d.addDays(-1), Decimal(40), Decimal(50));
    EXPECT_EQ(uno(L("select costo from costo_promedio_unidad('S1', ?, 'UND')"), {d.addDays(-1)}), L("50"));
    EXPECT_EQ(saldos(), reconstruidos());
}

// Rows on the article's latest day, one after another: the warehouse's day row takes each
// (its last purchase goes back to the previous day's when the day's purchases fall to 0 or
// less, and comes back), and a warehouse new on that day carries its own previous day.
TEST_F(StockBalancesTest, LatestDayRowsKeepEachWarehousesLastPurchase) {
    const QDate d(2025, 6, 1);
    mov(*db, nullptr, L("S4"), L("03"), d.addDays(-1), Decimal(5), Decimal(10), 21, 1);
    mov(*db, nullptr, L("S4"), L("01"), d.addDays(-2), Decimal(7), Decimal(10), 21, 2);
    mov(*db, nullptr, L("S4"), L("03"), d, Decimal(4), Decimal(12), 21, 3);
    auto ultima = [&](const char* bod) {
        return uno(L("select coalesce(sbdi_ultcompra, '-') || ':' || coalesce(sbdi_cantcompra, '-') || ' ' || "
                     "sbdi_saldo || ' ' || sbdi_salacum from saldo_bodega_dia where arti_cod = 'S4' and "
                     "bode_cod = ? and sbdi_fecha = ?"),
                   {QString::fromLatin1(bod), d});
    };
    EXPECT_EQ(ultima("03"), L("2025-06-01:4.0000 9.0000 0.0000"));
    mov(*db, nullptr, L("S4"), L("03"), d, Decimal(-6), {}, 22, 4);
    EXPECT_EQ(ultima("03"), L("2025-05-31:5.0000 3.0000 6.0000"));
    mov(*db, nullptr, L("S4"), L("03"), d, Decimal(-1), {}, 12, 5);
    EXPECT_EQ(ultima("03"), L("2025-05-31:5.0000 2.0000 7.0000"));
    mov(*db, nullptr, L("S4"), L("03"), d, Decimal(3), Decimal(11), 21, 6);
    EXPECT_EQ(ultima("03"), L("2025-06-01:1.0000 5.0000 7.0000"));
    mov(*db, nullptr, L("S4"), L("01"), d, Decimal(-2), {}, 12, 7);
    EXPECT_EQ(ultima("01"), L("2025-05-30:7.0000 5.0000 2.0000"));
    EXPECT_EQ(saldos(), reconstruidos());
}

// A renamed article or warehouse takes its balance rows along; a deleted article leaves
// none behind.
TEST_F(StockBalancesTest, RenamedArticlesAndWarehousesTakeTheirBalances) {
    const QDate d(2025, 6, 1);
    mov(*db, nullptr, L("S3"), L("03"), d, Decimal(8), Decimal(20));
    mov(*db, nullptr, L("S3"), L("01"), d.addDays(1), Decimal(-3));
    exec(L("update articulo set arti_cod = 'S9' where arti_cod = 'S3'"));
    exec(L("update bodega set bode_cod = '09' where bode_cod = '03'"));
    EXPECT_EQ(uno(L("select saldo from saldo_inventario('S9', '09', ?)"), {d}), L("8"));
    EXPECT_EQ(uno(L("select costo from costo_promedio_unidad('S9', ?, 'UND')"), {d}), L("20"));
    EXPECT_EQ(uno(L("select count(*) from saldo_bodega_dia where arti_cod = 'S3' or bode_cod = '03'")), L("0"));
    EXPECT_EQ(saldos(), reconstruidos());
    exec(L("delete from movimiento_articulo where arti_cod = 'S9'"));
    exec(L("delete from articulo where arti_cod = 'S9'"));
    EXPECT_EQ(uno(L("select count(*) from saldo_articulo_dia where arti_cod = 'S9'")), L("0"));
    EXPECT_EQ(saldos(), reconstruidos());
}

// An article whose summary row is missing gets it back from its first ledger row on,
// with the stock and latest date of its ledger, and its balances stay those of the
// rebuild.
TEST_F(StockBalancesTest, AMissingSummaryRowIsMadeAgain) {
    const QDate d(2025, 6, 1);
    mov(*db, nullptr, L("S2"), L("03"), d, Decimal(8), Decimal(20));
    mov(*db, nullptr, L("S2"), L("01"), d.addDays(2), Decimal(-3));
    exec(L("delete from articulo_resumen where arti_cod = 'S2'"));
    mov(*db, nullptr, L("S2"), L("03"), d.addDays(3), Decimal(5), Decimal(30));
    mov(*db, nullptr, L("S2"), L("01"), d.addDays(1), Decimal(-1));
    EXPECT_EQ(uno(L("select arre_saldo || ' ' || arre_ultima from articulo_resumen where arti_cod = 'S2'")),
              L("9.0000 2025-06-04"));
    EXPECT_EQ(saldos(), reconstruidos());
    exec(L("delete from articulo_resumen where arti_cod = 'S2'"));
    exec(L("delete from movimiento_articulo where arti_cod = 'S2' and mvar_fecha = ?"), {d.addDays(3)});
    EXPECT_EQ(uno(L("select arre_saldo || ' ' || arre_ultima from articulo_resumen where arti_cod = 'S2'")),
              L("4.0000 2025-06-03"));
    EXPECT_EQ(saldos(), reconstruidos());
}

// Two connections moving one article on one day, each waiting for the other's commit
// (the first rows of a new article included, and rows dated before the other's): every
// row is stored and the balances are those of the rebuild.
TEST_F(StockBalancesTest, TwoWritersOfOneArticleOnOneDayBothLand) {
    auto otra = copia.attach();
    const QDate d(2025, 5, 20);
    for (int ronda = 0; ronda < 6; ++ronda) {
        SCOPED_TRACE(ronda);
        fb::Transaction primera(*db);
        mov(*db, &primera, L("S2"), L("01"), d, Decimal(ronda % 2 ? -4 : 10), Decimal(100 + ronda));
        std::string error;
        std::thread segunda([&] {
            try {
                fb::Transaction tr(*otra);
                mov(*otra, &tr, L("S2"), L("02"), ronda == 3 ? d.addDays(-2) : d, Decimal(ronda % 2 ? 7 : -3),
                    Decimal(300 + ronda));
                tr.commit();
            } catch (const std::exception& e) {
                error = e.what();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the second one waits meanwhile
        primera.commit();
        segunda.join();
        EXPECT_EQ(error, std::string());
    }
    EXPECT_EQ(uno(L("select count(*) from movimiento_articulo where arti_cod = 'S2'")), L("12"));
    EXPECT_EQ(uno(L("select existencia_total('S2', ?) from rdb$database"), {d}), L("30"));
    EXPECT_EQ(uno(L("select arre_saldo from articulo_resumen where arti_cod = 'S2'")), L("30"));
    EXPECT_EQ(saldos(), reconstruidos());
}

// The stock query's figures in boxes of 12: stock, the month's exits, the last purchase
// and what to order for 20 days at the pace of the last 30, with an order pending; an
// inactive warehouse only while it holds stock.
TEST_F(StockBalancesTest, StockPerWarehouseInAUnit) {
    const QDate d(2025, 3, 20);
    exec(L("update articulo set arti_dias = 20 where arti_cod = 'P1'"));
    exec(L("update bodega set bode_activa = 'N' where bode_cod = '03'"));
    exec(L("insert into stands (arti_cod, stand_bodega, stand_cod) values ('P1', '01', 'A-1')"));
    mov(*db, nullptr, L("P1"), L("01"), QDate(2025, 1, 10), Decimal(120), Decimal(10), 21, 1);
    auto fila = [&](const QDate& f, const char* bod) {
        return uno(L("select sucursal || '|' || nombod || '|' || coalesce(stand, '-') || '|' || existencia || '|' || "
                     "reservado || '|' || ordenado || '|' || promedio || '|' || ventames || '|' || "
                     "coalesce(fechacmp, '-') || '|' || coalesce(cantcmp, '-') || '|' || dias || '|' || sugerido "
                     "from existencias_compras('P1', ?, 'CAJA') where bodega = ?"),
                   {f, L(bod)});
    };
    EXPECT_EQ(fila(QDate(2025, 1, 31), "01"),
              uno(L("select s.sucu_nombre || '|' || b.bode_nom from bodega b join sucursales s on s.sucu_id = b.sucu_id "
                    "where b.bode_cod = '01'")) +
                  L("|A-1|10.0000|0.0000|0.0000|120.0000|0.0000|2025-01-10|10.0000|20|0.0000"));

    mov(*db, nullptr, L("P1"), L("01"), QDate(2025, 1, 20), Decimal(-6));
    mov(*db, nullptr, L("P1"), L("01"), QDate(2025, 2, 25), Decimal(-54));
    mov(*db, nullptr, L("P1"), L("01"), QDate(2025, 3, 5), Decimal(-36));
    exec(L("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (23, '0001', 'S', 'N') "
           "matching (tido_cod, pref_pre)"));
    const int orden = uno(L("select gen_id(gen_ordenes_compra, 1) from rdb$database")).toInt();
    exec(L("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
           "ordc_validez, ordc_aprobado, ordc_anulado) values (?, '800', 23, '0001', '01', '000001', ?, 30, 'S', 'N')"),
         {orden, QDate(2025, 3, 1)});
    exec(L("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
           "ocde_factor, ocde_prunit) values (?, 1, 'P1', '01', 1, 'CAJA', 12, 120)"),
         {orden});
    // 90 out in the 30 days: 3 a day for 20 days is 60, less (24 in stock + 12 ordered).
    EXPECT_EQ(fila(d, "01").section('|', 3), L("2.0000|0.0000|1.0000|120.0000|3.0000|2025-01-10|10.0000|20|2.0000"));
    EXPECT_EQ(columna(L("select bodega from existencias_compras('P1', ?, 'CAJA')"), {d}), (QStringList{L("01"), L("02")}));
    mov(*db, nullptr, L("P1"), L("03"), d, Decimal(5));
    EXPECT_EQ(columna(L("select bodega from existencias_compras('P1', ?, 'CAJA')"), {d}),
              (QStringList{L("01"), L("02"), L("03")}));
    // A unit the article does not have counts in base units; an unknown article has no rows.
    EXPECT_EQ(uno(L("select cast(existencia as varchar(30)) from existencias_compras('P1', ?, 'XX') where bodega = '01'"), {d}), L("24.0000"));
    EXPECT_EQ(columna(L("select bodega from existencias_compras('NOHAY', ?, 'UND')"), {d}), QStringList{});
}

}  // namespace
