// A save killed at any moment leaves the database whole: a child process saves invoices
// with pending-quantity runs into an automatic series and is killed (SIGKILL) at 20
// moments, half of them at chosen steps of a save (before the run, with the series
// locked and part of the lines written, just before the commit ...), half while it runs
// freely. After each kill every stored invoice has its 10 lines, its exact crossings and
// its audit row, and the series' numbers run 1..n without a gap.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QProcess>
#include <gtest/gtest.h>

using testsupport::TestDb;
using namespace compras;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr int kLineas = 10;

// Runs the child until it prints `hasta` (a whole line), then kills it. False when the
// child ended or stayed silent first.
bool ejecuteYMate(const QString& ruta, int pausa, const QByteArray& hasta, QString& salida) {
    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::SeparateChannels);
    hijo.start(QStringLiteral(VELMORA_PURCHASE_SAVE_CHILD), {ruta, QStringLiteral("4"), QString::number(pausa)});
    if (!hijo.waitForStarted(10000))
        return false;
    bool visto = false;
    while (!visto) {
        if (!hijo.canReadLine() && !hijo.waitForReadyRead(20000))
            break;
        while (hijo.canReadLine()) {
            const QByteArray l = hijo.readLine().trimmed();
            salida += QString::fromLatin1(l) + QLatin1Char(' ');
            if (l == hasta) {
                visto = true;
                break;
            }
        }
    }
    hijo.kill();
    hijo.waitForFinished(10000);
    salida += QString::fromLocal8Bit(hijo.readAllStandardError());
    return visto;
}

struct Estado {
    int facturas = 0;
};

void compruebe(const TestDb& copia, Estado& e) {
    auto db = copia.attach();
    auto n = [&](const char* sql) { return int(db->scalar(QString::fromLatin1(sql)).toInt()); };
    const int facturas = n("select count(*) from facturas_compra where pref_pre = 'A1'");
    EXPECT_GE(facturas, e.facturas);
    // Numbers 1..n, no gap, and the series' next one.
    EXPECT_EQ(n("select count(distinct faco_numero) from facturas_compra where pref_pre = 'A1'"), facturas);
    if (facturas > 0) {
        EXPECT_EQ(n("select min(cast(faco_numero as integer)) from facturas_compra where pref_pre = 'A1'"), 1);
        EXPECT_EQ(n("select max(cast(faco_numero as integer)) from facturas_compra where pref_pre = 'A1'"), facturas);
    }
    EXPECT_EQ(n("select cast(pref_actual as integer) from prefijos where tido_cod = 21 and pref_pre = 'A1'"), facturas + 1);
    // Whole documents, each with its one audit row and its crossings.
    EXPECT_EQ(n("select count(*) from facturas_compra h where (select count(*) from facturas_compras_detalle l "
                "where l.faco_id = h.faco_id) <> 10"), 0);
    EXPECT_EQ(n("select count(*) from facturas_compras_detalle l where not exists "
                "(select 1 from facturas_compra h where h.faco_id = l.faco_id)"), 0);
    EXPECT_EQ(n("select count(*) from facturas_compra h where (select count(*) from auditoria a where a.tido_cod = 21 "
                "and a.audi_oper = 'I' and a.audi_iddoc = h.faco_id) <> 1"), 0);
    EXPECT_EQ(n("select count(*) from auditoria where tido_cod = 21"), facturas);
    EXPECT_EQ(n("select count(*) from facturas_compra h where (select coalesce(sum(c.cofa_cantcr), 0) from "
                "consolidado_faltantes c where c.cofa_id = h.faco_consolida and c.cofa_iddes = h.faco_id "
                "and c.cofa_ok = 'S') <> 10"), 0);
    EXPECT_EQ(n("select cast(coalesce(sum(cofa_cantcr), 0) as integer) from consolidado_faltantes"), kLineas * facturas);
    EXPECT_EQ(n("select cast(ocde_facturado as integer) from ordenes_compra_detalle"), kLineas * facturas);
    e.facturas = facturas;
}

TEST(PurchaseSaveInterruption, KilledSavesLeaveWholeDocumentsExactCrossingsAndNoGap) {
    TestDb copia;
    testsupport::requireWholePageWrites(copia.path());
    {
        auto db = copia.attach();
        // The checks count every document: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(*db);
        prepare(*db);
        db->exec(QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto) values (21, 'A1', '000001', 'S')"));
        const int orden = nuevo_id(*db, 23);
        inserte(*db, Cabecera{23, orden, QStringLiteral("000001")});
        inserte(*db, Linea{23, orden, 1, QStringLiteral("P1"), QStringLiteral("01"), Decimal(100000)});
    }
    // Steps of a save (13 per document): 0 before the run, 1 before the header, 2..11
    // before each line, 12 before the commit.
    const int pausas[] = {0, 1, 2, 7, 12, 13, 15, 24, 25, 38};
    const int libres[] = {3, 6, 11, 12, 16, 25, 30, 37, 44, 50};
    Estado e;
    for (int i = 0; i < 20; ++i) {
        const bool pausado = i % 2 == 0;
        const int paso = pausado ? pausas[i / 2] : libres[i / 2];
        SCOPED_TRACE(QStringLiteral("%1 at step %2").arg(pausado ? "paused" : "running").arg(paso).toStdString());
        QString salida;
        const bool matado = ejecuteYMate(copia.path(), pausado ? paso : -1,
                                         pausado ? QByteArray("pausa") : QByteArray("paso ") + QByteArray::number(paso), salida);
        // A paused child always waits for its kill; a free one may finish first.
        if (pausado) {
            EXPECT_TRUE(matado) << salida.toStdString();
        }
        compruebe(copia, e);
    }
    EXPECT_GT(e.facturas, 0);
    // The database still takes documents afterwards.
    QProcess hijo;
    hijo.start(QStringLiteral(VELMORA_PURCHASE_SAVE_CHILD), {copia.path(), QStringLiteral("2"), QStringLiteral("-1")});
    ASSERT_TRUE(hijo.waitForFinished(60000));
    EXPECT_EQ(hijo.exitCode(), 0) << hijo.readAllStandardError().toStdString();
    const int antes = e.facturas;
    compruebe(copia, e);
    EXPECT_EQ(e.facturas, antes + 2);
}

// The kill tests run only on copies whose pages a killed writer cannot tear: the templates'
// pages pass, a database of 8 KB pages is refused with the reason.
TEST(PurchaseSaveInterruption, KillTestsRefuseADatabaseWithPagesLargerThanTheKernels) {
    TestDb copia;
    EXPECT_NO_THROW(testsupport::requireWholePageWrites(copia.path()));
    const QString grande = copia.folder() + QStringLiteral("/paginas8k.fdb");
    {
        fb::Database db;
        db.create(fb::ConnectParams{grande, QString::fromLatin1(testsupport::kTestUser),
                                    QString::fromLatin1(testsupport::kTestPassword), {}},
                  8192);
    }
    try {
        testsupport::requireWholePageWrites(grande);
        ADD_FAILURE() << "8 KB pages accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("pages of 8192 bytes"))) << e.what();
    }
}

} // namespace
