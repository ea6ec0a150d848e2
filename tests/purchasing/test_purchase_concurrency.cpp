// Two users saving purchase documents at the same moment: connection A saves and keeps
// its transaction open, connection B (own attachment, own thread) saves meanwhile and has
// to wait for A's locks; then A commits (or rolls back). B goes on with what A left: the
// next number of an automatic series, what is left pending of one order line (beyond it
// B's save is refused), the returned quantities of both returns against one invoice.
// Then four users at once on fifty orders.

#include "purchase_fixture.h"
#include "support/lockwait.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using testsupport::TestDb;
using namespace compras;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

using Trabajo = testsupport::LockWork;

// A runs `trabajoA` and keeps its transaction open; B runs `trabajoB` on its own
// attachment and thread and commits. Once B has met A's lock (or is done), A commits, or
// rolls back with `deshacerA` (testsupport::whileAHolds).
testsupport::LockWaitResult mientrasAEsperaB(const TestDb& copia, const Trabajo& trabajoA, const Trabajo& trabajoB, bool deshacerA = false) {
    auto dbA = copia.attach();
    fb::Transaction trA(*dbA);
    trabajoA(*dbA, trA);
    return testsupport::whileAHolds(copia.path(), [&] { return copia.attach(); }, trabajoB, [&] {
        if (deshacerA)
            trA.rollback();
        else
            trA.commit();
    });
}

struct PurchaseConcurrencyTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    void SetUp() override {
        // The tests count every document: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(*db);
        prepare(*db);
    }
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
        db->exec(QStringLiteral("delete from ordenes_compra where pref_pre <> 'DEMO'"));
        db->exec(QStringLiteral("update prefijos set pref_actual = '000001' where tido_cod = 23 and pref_pre = '0000'"));
        int idA = 0, idB = 0;
        const testsupport::LockWaitResult r = mientrasAEsperaB(copia, orden(idA), orden(idB), deshacerA);
        EXPECT_TRUE(r.bWaited) << "B did not wait for A's series";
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

TEST_F(PurchaseConcurrencyTest, TwoInvoicesCrossingOneOrderLineTakeNoMoreThanItHolds) {
    struct Caso {
        const char* tomaA;
        const char* tomaB;
        bool bRechazada;
        const char* facturado;
    };
    // Both windows consolidated the order before either saved: 10 pending for each. B
    // waits for A's lock on the order line and then sees what A took.
    for (const Caso& c : {Caso{"4", "5", false, "9"}, Caso{"6", "5", true, "6"}}) {
        SCOPED_TRACE(std::string(c.tomaA) + " + " + c.tomaB);
        db->exec(QStringLiteral("delete from facturas_compra where pref_pre <> 'DEMO'"));
        db->exec(QStringLiteral("delete from ordenes_compra where pref_pre <> 'DEMO'"));
        const int orden = nuevo_id(*db, 23);
        inserte(*db, Cabecera{23, orden, QStringLiteral("000001")});
        const int ocde = inserte(*db, Linea{23, orden, 1, QStringLiteral("P1"), QStringLiteral("01"), D("10")});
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
        const testsupport::LockWaitResult r = mientrasAEsperaB(copia, factura(runA, "A1", c.tomaA), factura(runB, "B1", c.tomaB));
        EXPECT_TRUE(r.bWaited) << "B did not wait for A's crossing";
        if (c.bRechazada)
            EXPECT_TRUE(r.errorB.contains(QStringLiteral("La orden 0000000001 ya fue facturada por otro usuario.")))
                << r.errorB.toStdString();
        else
            EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
        EXPECT_EQ(texto(QStringLiteral("select count(*) from facturas_compra where pref_pre <> 'DEMO'")), c.bRechazada ? QStringLiteral("1") : QStringLiteral("2"));
        EXPECT_EQ(D(qPrintable(texto(QStringLiteral("select ocde_facturado from ordenes_compra_detalle where ocde_id = ?"), {ocde}))),
                  D(c.facturado));
        EXPECT_EQ(D(qPrintable(texto(QStringLiteral("select sum(cofa_cantcr) from consolidado_faltantes where cofa_id in (?, ?)"),
                                     {runA, runB}))),
                  D(c.facturado));
    }
}

TEST_F(PurchaseConcurrencyTest, TwoReturnsAgainstOneInvoiceCountAndTheCheckSeesTheFirst) {
    struct Caso {
        const char* devuelveA;
        const char* devuelveB;
        bool bRechazada;
        const char* devuelto;
        const char* valor;
    };
    for (const Caso& c : {Caso{"6", "3", false, "9", "900"}, Caso{"6", "5", true, "6", "600"}}) {
        SCOPED_TRACE(std::string(c.devuelveA) + " + " + c.devuelveB);
        db->exec(QStringLiteral("delete from devoluciones_compras where pref_pre <> 'DEMO'"));
        db->exec(QStringLiteral("delete from facturas_compra where pref_pre <> 'DEMO'"));
        const int factura = nuevo_id(*db, 21);
        inserte(*db, Cabecera{21, factura, QStringLiteral("000001")});
        const int fl = inserte(*db, Linea{21, factura, 1, QStringLiteral("P1"), QStringLiteral("01"), D("10")});
        // Its 10 units at the returns' 100.00 each: what they give back stays within its total.
        db->exec(QStringLiteral("update facturas_compra set faco_total = 1000 where faco_id = ?"), {factura});
        // Each in a series of its own, so that the invoice is the only row both need; each
        // checked as a return window in restricted mode checks it before its commit.
        auto devolucion = [&](const char* serie, const char* cant) {
            return [=](fb::Database& d, fb::Transaction& tr) {
                const int id = nuevo_id(d, 24, &tr);
                inserte(d, Cabecera{24, id, QStringLiteral("000001"), 0, QString::fromLatin1(serie)}, &tr);
                d.exec(tr, QStringLiteral("update devoluciones_compras set dvco_factid = ?, dvco_total = ? where dvco_id = ?"),
                       {factura, D(cant) * Decimal(100), id});
                inserte(d, Linea{24, id, 1, QStringLiteral("P1"), QStringLiteral("01"), D(cant)}, &tr);
                d.exec(tr, QStringLiteral("execute procedure revise_devolucion(?)"), {id});
            };
        };
        const testsupport::LockWaitResult r = mientrasAEsperaB(copia, devolucion("A1", c.devuelveA), devolucion("B1", c.devuelveB));
        EXPECT_TRUE(r.bWaited) << "B did not wait for A's recomputation";
        if (c.bRechazada)
            EXPECT_TRUE(r.errorB.contains(QStringLiteral("La factura 0000000001 ya fue devuelta por otro usuario.")))
                << r.errorB.toStdString();
        else
            EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
        EXPECT_EQ(D(qPrintable(texto(QStringLiteral("select fcde_devuelto from facturas_compras_detalle where fcde_id = ?"), {fl}))),
                  D(c.devuelto));
        EXPECT_EQ(D(qPrintable(texto(QStringLiteral("select faco_devuelto from facturas_compra where faco_id = ?"), {factura}))),
                  D(c.valor));
    }
}

// Four users invoicing the same fifty orders, each taking every order whole as the
// invoice window takes it: the run read, then one line per pending row in one
// transaction. Whoever saves an order first invoices it; the others' saves are refused
// (or find nothing pending), and no order line ends beyond its quantity.
TEST_F(PurchaseConcurrencyTest, FourWritersOnFiftySharedOrdersInvoiceEachOnce) {
    constexpr int kOrdenes = 50, kUsuarios = 4;
    std::vector<int> ordenes;
    {
        fb::Transaction tr(*db);
        for (int o = 1; o <= kOrdenes; ++o) {
            const int id = nuevo_id(*db, 23, &tr);
            inserte(*db, Cabecera{23, id, QStringLiteral("%1").arg(o, 6, 10, QLatin1Char('0'))}, &tr);
            inserte(*db, Linea{23, id, 1, QStringLiteral("P1"), QStringLiteral("01"), D("5")}, &tr);
            inserte(*db, Linea{23, id, 2, QStringLiteral("P2"), QStringLiteral("01"), D("3")}, &tr);
            inserte(*db, Linea{23, id, 3, QStringLiteral("P1"), QStringLiteral("01"), D("2"), QStringLiteral("CAJA"), D("12")}, &tr);
            ordenes.push_back(id);
        }
        tr.commit();
    }
    std::atomic<int> guardadas{0}, rechazadas{0};
    std::vector<QString> errores(kUsuarios);
    std::vector<std::thread> hilos;
    for (int u = 0; u < kUsuarios; ++u) {
        hilos.emplace_back([&, u] {
            try {
                auto d = copia.attach();
                const QString serie = QStringLiteral("U%1").arg(u);
                for (int k = 0; k < kOrdenes; ++k) {
                    // Each user goes through the orders in an order of its own.
                    const int orden = ordenes[size_t((k * (2 * u + 1) + 7 * u) % kOrdenes)];
                    const int run = corrida(*d, 21, {{23, orden}});
                    const QStringList pendientes = columna(*d, nullptr,
                        QStringLiteral("select arti_cod || '|' || cofa_cant || '|' || cofa_unidad || '|' || cofa_factor "
                                       "from consolidado_faltantes where cofa_id = ? order by cofa_cons"),
                        {run});
                    if (pendientes.isEmpty()) continue;   // nothing left to bring
                    fb::Transaction tr(*d);
                    try {
                        const int id = nuevo_id(*d, 21, &tr);
                        inserte(*d, Cabecera{21, id, QStringLiteral("%1").arg(k + 1, 6, 10, QLatin1Char('0')), run, serie}, &tr);
                        int item = 0;
                        for (const QString& p : pendientes)
                            inserte(*d, Linea{21, id, ++item, p.section(u'|', 0, 0), QStringLiteral("01"),
                                              *Decimal::parse(p.section(u'|', 1, 1)), p.section(u'|', 2, 2),
                                              *Decimal::parse(p.section(u'|', 3, 3))},
                                    &tr);
                        tr.commit();
                        ++guardadas;
                    } catch (const fb::Error& e) {
                        tr.rollback();
                        if (e.kind() != fb::ErrorKind::Raised ||
                            !e.detail().endsWith(QStringLiteral(" ya fue facturada por otro usuario.")))
                            throw;
                        ++rechazadas;
                    }
                }
            } catch (const std::exception& e) {
                errores[size_t(u)] = QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread& h : hilos) h.join();
    for (int u = 0; u < kUsuarios; ++u) EXPECT_TRUE(errores[size_t(u)].isEmpty()) << u << ": " << errores[size_t(u)].toStdString();
    EXPECT_EQ(guardadas.load(), kOrdenes) << rechazadas.load() << " saves refused";
    EXPECT_EQ(texto(QStringLiteral("select count(*) from ordenes_compra_detalle "
                                   "where ocde_facturado <> cant_base(ocde_cant, ocde_factor)")),
              QStringLiteral("0"));
    // Each order's lines crossed by one invoice alone.
    EXPECT_EQ(texto(QStringLiteral("select count(*) from (select cofa_idori from consolidado_faltantes "
                                   "where cofa_tipoori = 23 and cofa_cantcr > 0 group by cofa_idori "
                                   "having count(distinct cofa_iddes) <> 1)")),
              QStringLiteral("0"));
}

} // namespace
