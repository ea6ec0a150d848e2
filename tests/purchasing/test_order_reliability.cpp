// The purchase order window's save under faults and concurrency, each order saved by a
// child process running the window offscreen: killed (SIGKILL) at 30 random moments (half
// of them after its first stored order), the database keeps whole orders with their audit
// rows, quotations whose ordered quantities are exactly what the crossings took, and an
// automatic series without a gap; the window saving 200 orders while a second user saves
// 200 at once on another attachment into the same automatic series: 400 consecutive
// numbers.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <random>

using testsupport::TestDb;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr int kLineas = 5;
constexpr int kCotizaciones = 1200;

// Quotations "Q001" 000001.. of supplier 900123456, each of kLineas lines of 1001 and
// 1002 (1, 2, 3 ... units), and the order series "A2" (automatic, next 000001) as the only
// active one of its type, so the window proposes it.
void prepare(fb::Database& db) {
    db.exec(QStringLiteral("update compromisos_prov set copr_cumplido = 'S'"));
    db.exec(QStringLiteral("update configuracion set conf_valor = 'SI' where conf_propiedad = "
                           "'REQUERIR APROBACION PARA CONFIRMAR LAS ORDENES DE COMPRA'"));   // no print
    db.exec(QStringLiteral("update prefijos set pref_activo = 'N' where tido_cod = 23"));
    db.exec(QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
                           "values (23, 'A2', '000001', 'S', 'S', 0)"));
    db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
                           "values (25, 'Q001', 'S', 'N', '000001') matching (tido_cod, pref_pre)"));
    fb::Transaction tr(db);
    for (int i = 1; i <= kCotizaciones; ++i) {
        db.exec(tr, QStringLiteral("insert into cotizacion_proveedor (copr_id, terc_nit, tido_cod, pref_pre, bode_cod, "
                                   "copr_numero, copr_fecha, copr_anulado) values (?, '900123456', 25, 'Q001', '01', ?, "
                                   "current_date, 'N')"),
                {300000 + i, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
        for (int l = 1; l <= kLineas; ++l)
            db.exec(tr, QStringLiteral("insert into cotizaciones_proveedor_det (copr_id, cprd_item, arti_cod, bode_cod, "
                                       "cprd_cant, cprd_unidad, cprd_factor, cprd_prunit, cprd_dtoporc) "
                                       "values (?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0)"),
                    {300000 + i, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"), l});
    }
    tr.commit();
}

QProcess* hijo(const QString& ruta, int primera, int ordenes, QStringList otro = {}) {
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QStringLiteral(VELMORA_ORDER_CHILD), QStringList{ruta, QString::number(primera), QString::number(ordenes)} + otro);
    return p;
}

// Waits for a whole line `linea` from the child; false when it ended or stayed silent.
bool espere(QProcess& p, const QByteArray& linea, QString& salida) {
    for (;;) {
        while (p.canReadLine()) {
            const QByteArray l = p.readLine().trimmed();
            salida += QString::fromLatin1(l) + QLatin1Char(' ');
            if (l == linea) return true;
        }
        if (!p.waitForReadyRead(60000)) return false;
    }
}

// The database after the children: returns the number of stored orders.
int compruebe(const TestDb& copia) {
    auto db = copia.attach();
    auto n = [&](const char* sql) { return int(db->scalar(QString::fromLatin1(sql)).toInt()); };
    const int ordenes = n("select count(*) from ordenes_compra where pref_pre = 'A2'");
    EXPECT_EQ(n("select count(*) from ordenes_compra where ordc_id = 0"), 0);
    // Numbers 1..n without a gap, and the series' next one.
    EXPECT_EQ(n("select count(distinct ordc_numero) from ordenes_compra where pref_pre = 'A2'"), ordenes);
    if (ordenes > 0) {
        EXPECT_EQ(n("select min(cast(ordc_numero as integer)) from ordenes_compra where pref_pre = 'A2'"), 1);
        EXPECT_EQ(n("select max(cast(ordc_numero as integer)) from ordenes_compra where pref_pre = 'A2'"), ordenes);
    }
    EXPECT_EQ(n("select cast(pref_actual as integer) from prefijos where tido_cod = 23 and pref_pre = 'A2'"), ordenes + 1);
    // Whole orders with their one audit row, and no line without its order.
    EXPECT_EQ(n("select count(*) from ordenes_compra h where h.pref_pre = 'A2' and (select count(*) from "
                "ordenes_compra_detalle l where l.ordc_id = h.ordc_id) <> 5"), 0);
    EXPECT_EQ(n("select count(*) from ordenes_compra_detalle l where not exists "
                "(select 1 from ordenes_compra h where h.ordc_id = l.ordc_id)"), 0);
    EXPECT_EQ(n("select count(*) from ordenes_compra h where h.pref_pre = 'A2' and (select count(*) from auditoria a "
                "where a.tido_cod = 23 and a.audi_oper = 'I' and a.audi_iddoc = h.ordc_id) <> 1"), 0);
    // Each quotation ordered whole or not at all, as often as orders were stored, and its
    // ordered quantities exactly what the crossings took.
    EXPECT_EQ(n("select count(*) from cotizaciones_proveedor_det where cprd_ordenado not in (0, cprd_cant)"), 0);
    EXPECT_EQ(n("select count(*) from cotizaciones_proveedor_det where copr_id > 300000 and cprd_ordenado > 0"),
              kLineas * ordenes);
    EXPECT_EQ(n("select cast(coalesce(sum(cprd_ordenado), 0) as integer) from cotizaciones_proveedor_det"),
              n("select cast(coalesce(sum(cofa_cantcr), 0) as integer) from consolidado_faltantes where cofa_tipoori = 25 "
                "and cofa_tipodes = 23"));
    EXPECT_EQ(n("select cast(coalesce(sum(cprd_ordenado), 0) as integer) from cotizaciones_proveedor_det"),
              n("select cast(coalesce(sum(ocde_cant), 0) as integer) from ordenes_compra_detalle l join ordenes_compra h "
                "on h.ordc_id = l.ordc_id where h.pref_pre = 'A2'"));
    return ordenes;
}

TEST(OrderWindowReliability, KilledSavesLeaveWholeOrdersExactQuotationsAndNoGap) {
    TestDb copia;
    testsupport::requireWholePageWrites(copia.path());
    prepare(*copia.attach());
    std::mt19937 azar(20261213);
    std::uniform_int_distribution<int> espera(0, 400);
    int antes = 0;
    for (int i = 0; i < 30; ++i) {
        // Every other kill is timed from the child's first stored order rather than from its
        // window opening, so the kills fall inside later saves however slow the machine is.
        const bool tras_guardar = i % 2;
        const int ms = tras_guardar ? espera(azar) / 4 : espera(azar);
        const QByteArray desde = tras_guardar ? QByteArray("guardado 1") : QByteArray("listo");
        SCOPED_TRACE(QStringLiteral("kill %1 %2 ms after %3").arg(i).arg(ms).arg(QString::fromLatin1(desde)).toStdString());
        std::unique_ptr<QProcess> p(hijo(copia.path(), 1, kCotizaciones));
        ASSERT_TRUE(p->waitForStarted(10000));
        QString salida;
        ASSERT_TRUE(espere(*p, desde, salida)) << salida.toStdString() << p->readAllStandardError().toStdString();
        QThread::msleep(ms);
        p->kill();
        p->waitForFinished(10000);
        salida += QString::fromLatin1(p->readAllStandardOutput());
        EXPECT_FALSE(salida.contains(QLatin1String("caja "))) << salida.toStdString();
        const int ordenes = compruebe(copia);
        EXPECT_GE(ordenes, antes);
        antes = ordenes;
    }
    EXPECT_GT(antes, 0);
    // The window still saves afterwards.
    std::unique_ptr<QProcess> p(hijo(copia.path(), 1, 2));
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString() << p->readAllStandardError().toStdString();
    EXPECT_EQ(compruebe(copia), antes + 2);
}

TEST(OrderWindowReliability, WindowAndASecondUserFillOneAutomaticSeriesWithoutGaps) {
    TestDb copia;
    prepare(*copia.attach());
    std::unique_ptr<QProcess> p(hijo(copia.path(), 1, 200, {QStringLiteral("201"), QStringLiteral("200")}));
    ASSERT_TRUE(p->waitForFinished(280000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString() << p->readAllStandardError().toStdString();
    EXPECT_EQ(compruebe(copia), 400);
}

} // namespace
