// Two users saving purchase documents at the same moment: connection A saves and keeps
// its transaction open, connection B (own attachment, own thread) saves meanwhile and has
// to wait for A's locks; then A commits (or rolls back). B must succeed with what A left:
// the next number of an automatic series, the sum of both crossings of one order line,
// the returned quantities of both returns against one invoice.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using testsupport::TestDb;
using namespace compras;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

using Trabajo = std::function<void(fb::Database&, fb::Transaction&)>;

struct Resultado {
    QString errorB;
    bool bEspero = false;  // B was seen waiting for a lock while A held it
};

// Whether attachment `id` has waited for a record lock, from the monitoring tables (a
// new snapshot for each look).
bool haEsperado(fb::Database& monitor, int64_t id) {
    return monitor.scalar(QStringLiteral("select r.mon$record_waits from mon$attachments a "
                                         "join mon$record_stats r on r.mon$stat_id = a.mon$stat_id "
                                         "where a.mon$attachment_id = ?"),
                          {id})
               .toInt() > 0;
}

// A runs `trabajoA` and keeps its transaction open; B runs `trabajoB` on its own thread
// and commits. Once B is seen waiting (or done), A commits, or rolls back with
// `deshacerA`.
Resultado mientrasAEsperaB(const TestDb& copia, const Trabajo& trabajoA, const Trabajo& trabajoB, bool deshacerA = false) {
    auto dbA = copia.attach();
    auto monitor = copia.attach();
    auto trA = std::make_unique<fb::Transaction>(*dbA);
    trabajoA(*dbA, *trA);

    std::atomic<int64_t> idB{0};
    std::atomic<bool> hecho{false};
    QString errorB;
    std::thread hilo([&] {
        try {
            auto dbB = copia.attach();
            idB = dbB->scalar(QStringLiteral("select current_connection from rdb$database")).toInt();
            fb::Transaction trB(*dbB);
            trabajoB(*dbB, trB);
            trB.commit();
        } catch (const fb::Error& e) {
            errorB = e.text();
        } catch (const std::exception& e) {
            errorB = QString::fromUtf8(e.what());
        }
        hecho = true;
    });
    Resultado r;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!hecho && std::chrono::steady_clock::now() < limite) {
        if (idB != 0 && haEsperado(*monitor, idB)) {
            r.bEspero = !hecho;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));   // polling a condition, not a delay
    }
    if (deshacerA)
        trA->rollback();
    else
        trA->commit();
    hilo.join();
    r.errorB = errorB;
    return r;
}

struct PurchaseConcurrencyTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    void SetUp() override { prepare(*db); }
    QString texto(const QString& sql, const std::vector<fb::Value>& p = {}) { return db->scalar(sql, p).toString(); }
};

TEST_F(PurchaseConcurrencyTest, SecondWriterOfAnAutomaticSeriesWaitsAndTakesTheNextNumber) {
    db->exec(QStringLiteral("update prefijos set pref_auto = 'S', pref_actual = '000001' where tido_cod = 23 and pref_pre = '0000'"));
    // Both windows were opened before either saved: both propose "000001".
    auto orden = [](int& id) {
        return [&id](fb::Database& d, fb::Transaction& tr) {
            id = nuevo_id(d, 23, &tr);
            inserte(d, Cabecera{23, id, QStringLiteral("000001")}, &tr);
            for (int i = 1; i <= 3; ++i)
                inserte(d, Linea{23, id, i}, &tr);
        };
    };
    for (bool deshacerA : {false, true}) {
        SCOPED_TRACE(deshacerA ? "A rolls back" : "A commits");
        db->exec(QStringLiteral("delete from ordenes_compra"));
        db->exec(QStringLiteral("update prefijos set pref_actual = '000001' where tido_cod = 23 and pref_pre = '0000'"));
        int idA = 0, idB = 0;
        const Resultado r = mientrasAEsperaB(copia, orden(idA), orden(idB), deshacerA);
        EXPECT_TRUE(r.bEspero) << "B did not wait for A's series";
        EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
        const QString numeroB = texto(QStringLiteral("select ordc_numero from ordenes_compra where ordc_id = ?"), {idB});
        EXPECT_EQ(numeroB, deshacerA ? QStringLiteral("000001") : QStringLiteral("000002"));
        EXPECT_EQ(texto(QStringLiteral("select pref_actual from prefijos where tido_cod = 23 and pref_pre = '0000'")),
                  deshacerA ? QStringLiteral("000002") : QStringLiteral("000003"));
        EXPECT_EQ(texto(QStringLiteral("select count(*) from ordenes_compra_detalle where ordc_id = ?"), {idB}), QStringLiteral("3"));
        EXPECT_EQ(texto(QStringLiteral("select count(*) from ordenes_compra where ordc_id = ?"), {idA}),
                  deshacerA ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(texto(QStringLiteral("select count(*) from auditoria where tido_cod = 23 and audi_oper = 'I' and audi_iddoc in (?, ?)"),
                        {idA, idB}),
                  deshacerA ? QStringLiteral("1") : QStringLiteral("2"));
    }
}

TEST_F(PurchaseConcurrencyTest, TwoInvoicesCrossingOneOrderLineBothStore) {
    const int orden = nuevo_id(*db, 23);
    inserte(*db, Cabecera{23, orden, QStringLiteral("000001")});
    const int ocde = inserte(*db, Linea{23, orden, 1, QStringLiteral("P1"), QStringLiteral("01"), D("10")});
    // Both windows consolidated the order before either saved: 10 pending for each.
    const int runA = corrida(*db, 21, {{23, orden}});
    const int runB = corrida(*db, 21, {{23, orden}});
    // Each in a series of its own, so that the order line is the only row both need.
    auto factura = [](int run, const char* serie, const char* cant) {
        return [=](fb::Database& d, fb::Transaction& tr) {
            const int id = nuevo_id(d, 21, &tr);
            inserte(d, Cabecera{21, id, QStringLiteral("000001"), run, QString::fromLatin1(serie)}, &tr);
            inserte(d, Linea{21, id, 1, QStringLiteral("P1"), QStringLiteral("01"), D(cant)}, &tr);
        };
    };
    const Resultado r = mientrasAEsperaB(copia, factura(runA, "A1", "4"), factura(runB, "B1", "5"));
    EXPECT_TRUE(r.bEspero) << "B did not wait for A's crossing";
    EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
    EXPECT_EQ(texto(QStringLiteral("select count(*) from facturas_compra")), QStringLiteral("2"));
    EXPECT_EQ(D(qPrintable(texto(QStringLiteral("select ocde_facturado from ordenes_compra_detalle where ocde_id = ?"), {ocde}))), D("9"));
    EXPECT_EQ(texto(QStringLiteral("select list(cofa_cantcr, ',') from (select cofa_cantcr from consolidado_faltantes "
                                   "where cofa_id in (?, ?) order by cofa_id)"),
                    {runA, runB}),
              QStringLiteral("4.00000000,5.00000000"));
}

TEST_F(PurchaseConcurrencyTest, TwoReturnsAgainstOneInvoiceBothCount) {
    const int factura = nuevo_id(*db, 21);
    inserte(*db, Cabecera{21, factura, QStringLiteral("000001")});
    const int fl = inserte(*db, Linea{21, factura, 1, QStringLiteral("P1"), QStringLiteral("01"), D("10")});
    // Each in a series of its own, so that the invoice is the only row both need.
    auto devolucion = [&](const char* serie, const char* cant, const char* total) {
        return [=](fb::Database& d, fb::Transaction& tr) {
            const int id = nuevo_id(d, 24, &tr);
            inserte(d, Cabecera{24, id, QStringLiteral("000001"), 0, QString::fromLatin1(serie)}, &tr);
            d.exec(tr, QStringLiteral("update devoluciones_compras set dvco_factid = ?, dvco_total = ? where dvco_id = ?"),
                   {factura, D(total), id});
            inserte(d, Linea{24, id, 1, QStringLiteral("P1"), QStringLiteral("01"), D(cant)}, &tr);
        };
    };
    const Resultado r = mientrasAEsperaB(copia, devolucion("A1", "6", "600"), devolucion("B1", "3", "300"));
    EXPECT_TRUE(r.bEspero) << "B did not wait for A's recomputation";
    EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
    EXPECT_EQ(D(qPrintable(texto(QStringLiteral("select fcde_devuelto from facturas_compras_detalle where fcde_id = ?"), {fl}))), D("9"));
    EXPECT_EQ(D(qPrintable(texto(QStringLiteral("select faco_devuelto from facturas_compra where faco_id = ?"), {factura}))), D("900"));
}

} // namespace
