// The payables ledger on a copy of the company template holding 100,000 generated
// documents over 1,000 suppliers (with their vouchers and applications), one of them with
// 2,000 documents: that supplier's open documents (CXPAGAR_PROVEEDOR) and a year of his
// movements (MOVIMIENTO_CXPAGAR_DESDE_HASTA), each against a plain select of the rows it
// reads (his documents and the lines of his vouchers and applications); the open documents
// also against their documents alone, as detail. Seven
// rounds, the median counting, on current index statistics. Then what keeping the
// documents' balances costs a payment voucher: its header and two lines written (and
// rolled back) with the balance triggers on and, as before they existed, off. Prints
// "SUMMARY <name> <value> <unit> <target>" lines.

#include "bench_util.h"
#include "../tests/accounting/cxpagar_datos.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

using bench::ms;
using bench::summary;

namespace {

constexpr int kRondas = 7;

// Runs the statement and reads every row; the time in ms and the rows read.
using Valores = std::vector<std::pair<QString, fb::Value>>;

double corra(fb::Database& db, const QString& sql, const Valores& p, int* filas) {
    fb::Transaction tr(db);
    fb::Statement st(db, sql);
    for (const auto& [nombre, valor] : p)
        if (st.hasParam(nombre)) st.bind(nombre, valor);
    QElapsedTimer t;
    t.start();
    st.execute(tr);
    int n = 0;
    while (st.next()) {
        (void)st.value(0);
        ++n;
    }
    const double r = ms(t);
    tr.commit();
    *filas = n;
    return r;
}

// The median time of each of the two statements, run alternately.
std::pair<double, double> compare(fb::Database& db, const QString& a, const QString& b, const Valores& p,
                                  int* filas_a, int* filas_b) {
    std::vector<double> ta, tb;
    for (int i = 0; i < kRondas; ++i) {
        ta.push_back(corra(db, a, p, filas_a));
        tb.push_back(corra(db, b, p, filas_b));
    }
    return {bench::median(ta), bench::median(tb)};
}

const char* const kDocumentos =
    "select 21 tipo, faco_id id, pref_pre, faco_numero, faco_fecha, faco_vence, faco_numprov, faco_conc, faco_total, "
    "faco_rtftemonto, faco_rtivamonto, faco_rticamonto from facturas_compra "
    "where terc_nit = :NIT and faco_fecha <= :HASTA and faco_id <> 0 and faco_anulado <> 'S' "
    "union all select 24, dvco_id, pref_pre, dvco_numero, dvco_fecha, dvco_fecha, null, dvco_conc, dvco_total, "
    "dvco_rtftemonto, dvco_rtivamonto, dvco_rticamonto from devoluciones_compras "
    "where terc_nit = :NIT and dvco_fecha <= :HASTA and dvco_id <> 0 and dvco_anulado <> 'S' "
    "union all select 51, ndpr_id, pref_pre, ndpr_numero, ndpr_fecha, ndpr_vence, ndpr_numprov, ndpr_conc, ndpr_monto, "
    "ndpr_rtftemonto, ndpr_rtivamonto, ndpr_rticamonto from notas_debito_proveedor "
    "where terc_nit = :NIT and ndpr_fecha <= :HASTA and ndpr_id <> 0 and ndpr_anulado <> 'S' "
    "union all select 52, ncpr_id, pref_pre, ncpr_numero, ncpr_fecha, ncpr_fecha, ncpr_numprov, ncpr_conc, ncpr_monto, "
    "ncpr_rtftemonto, ncpr_rtivamonto, ncpr_rticamonto from notas_credito_proveedor "
    "where terc_nit = :NIT and ncpr_fecha <= :HASTA and ncpr_id <> 0 and ncpr_anulado <> 'S' "
    "union all select 55, anpr_id, pref_pre, anpr_numero, anpr_fecha, anpr_fecha, null, anpr_conc, anpr_base, "
    "anpr_rtftemonto, anpr_rtivamonto, anpr_rticamonto from anticipos_proveedor "
    "where terc_nit = :NIT and anpr_fecha <= :HASTA and anpr_id <> 0 and anpr_anulado <> 'S'";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bool nueva = false;
    const QString ruta = bench::base_de_bench(dir, &nueva);
    if (nueva) bench::ajuste_base(ruta, 0);
    fb::Database db;
    db.attach(fb::ConnectParams{ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}});

    cxpdatos::Parametros uno;
    uno.proveedores = 1;
    uno.documentos = 2000;
    uno.base = 100000;
    uno.prefijo = QStringLiteral("B");
    // The plain selects below read vouchers and applications only: no receipts here.
    uno.recibos = false;
    if (nueva) {
        // The bench's documents take ids from 100 up: the demo's own (above 8000) go first.
        testsupport::removeDemoPurchaseDocuments(db);
        QElapsedTimer carga;
        carga.start();
        cxpdatos::Parametros muchos;
        muchos.proveedores = 999;
        muchos.documentos = 98000;
        muchos.recibos = false;
        cxpdatos::genere(db, muchos);
        cxpdatos::genere(db, uno);
        std::fprintf(stderr, "loaded 100,000 documents in %.0f ms\n", ms(carga));
    }
    // Index statistics as a company database keeps them (they were taken on empty tables).
    {
        std::vector<QString> indices;
        fb::Statement st(db, QStringLiteral("select trim(rdb$index_name) from rdb$indices where rdb$system_flag = 0"));
        st.execute();
        while (st.next()) indices.push_back(st.value(0).toString());
        for (const QString& i : indices) db.execRaw(QStringLiteral("set statistics index ") + i);
    }

    const QString nit = cxpdatos::nit_de(0, uno.prefijo);
    const QDate desde(2025, 1, 1), hasta(2025, 12, 31);
    int fa = 0, fb_ = 0;

    // The rows the ledger reads: the supplier's documents and the lines of his vouchers and
    // applications, up to the date (open documents) or in the year (movements).
    const QString liquidaciones = QStringLiteral(
        " union all select 62, e.egre_id, e.pref_pre, e.egre_numero, e.egre_fecha, e.egre_fecha, null, "
        "e.egre_conc, l.egde_abono, l.egde_rtfte, l.egde_rtiva, l.egde_rtica "
        "from egresos e join egresos_detalle l on l.egre_id = e.egre_id "
        "where e.terc_nit = :NIT and e.egre_fecha <= :HASTA and e.egre_fecha >= :DESDE and e.egre_anulado <> 'S' "
        "union all select 53, p.appr_id, p.pref_pre, p.appr_numero, p.appr_fecha, p.appr_fecha, null, "
        "p.appr_conc, l.appd_aplicado, l.appd_rtfte, l.appd_rtiva, l.appd_rtica "
        "from aplicacion_provedor p join aplicacion_proveedor_detalle l on l.appr_id = p.appr_id "
        "where p.terc_nit = :NIT and p.appr_fecha <= :HASTA and p.appr_fecha >= :DESDE and p.appr_anulado <> 'S'");
    const QString documentos = QString::fromLatin1(kDocumentos);
    const QDate siempre(1900, 1, 1);
    const Valores abiertos{{QStringLiteral("NIT"), nit}, {QStringLiteral("DESDE"), siempre}, {QStringLiteral("HASTA"), hasta}};
    const QString cxpagar = QStringLiteral("select * from cxpagar_proveedor(:NIT, :HASTA, 0)");

    const auto [solo, solo_plano] = compare(db, cxpagar, documentos, abiertos, &fa, &fb_);
    std::fprintf(stderr, "cxpagar_proveedor: %d rows %.2f ms; its documents alone: %d rows %.2f ms (ratio %.2f)\n", fa,
                 solo, fb_, solo_plano, solo / solo_plano);
    const auto [proc, plano] = compare(db, cxpagar, documentos + liquidaciones, abiertos, &fa, &fb_);
    std::fprintf(stderr, "cxpagar_proveedor: %d rows %.2f ms; its documents and settlements: %d rows %.2f ms\n", fa,
                 proc, fb_, plano);
    summary("cxpagar_proveedor_ratio", proc / plano, "ratio", "<=1.5");
    summary("cxpagar_proveedor_ms", proc, "ms", "<=50");

    const QString movimientos =
        QString(documentos).replace(QStringLiteral("<= :HASTA"), QStringLiteral("between :DESDE and :HASTA")) + liquidaciones;
    const Valores valores{{QStringLiteral("NIT"), nit}, {QStringLiteral("DESDE"), desde}, {QStringLiteral("HASTA"), hasta}};
    const auto [mov, mov_plano] = compare(
        db, QStringLiteral("select * from movimiento_cxpagar_desde_hasta(:NIT, :DESDE, :HASTA, 0)"), movimientos,
        valores, &fa, &fb_);
    std::fprintf(stderr, "movimiento_cxpagar: %d rows %.2f ms; plain select: %d rows %.2f ms\n", fa, mov, fb_, mov_plano);
    summary("movimiento_cxpagar_ratio", mov / mov_plano, "ratio", "<=1.5");
    summary("movimiento_cxpagar_ms", mov, "ms", "<=50");

    // A payment voucher of two of the supplier's unpaid invoices, written and rolled back.
    std::vector<int> facturas;
    {
        fb::Statement st(db, QStringLiteral("select first 2 id from saldos_cxpagar where nit = ? and tipo = 21 "
                                            "and ultimo is null order by id"));
        st.bind(0, nit);
        st.execute();
        while (st.next()) facturas.push_back(int(st.value(0).toInt()));
    }
    fb::Statement cab(db, QStringLiteral("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, "
                                         "terc_nit) values (990001, 62, 'GP', '990001', ?, ?)"));
    fb::Statement lin(db, QStringLiteral("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, "
                                         "egde_abono) values (990001, ?, 21, ?, 1000)"));
    auto egreso = [&]() {
        fb::Transaction tr(db);
        QElapsedTimer t;
        t.start();
        cab.bind(0, hasta);
        cab.bind(1, nit);
        cab.execute(tr);
        for (int i = 0; i < int(facturas.size()); ++i) {
            lin.bind(0, i + 1);
            lin.bind(1, facturas[size_t(i)]);
            lin.execute(tr);
        }
        const double r = ms(t);
        tr.rollback();
        return r;
    };
    const char* const disparadores[] = {"saldos_cxpagar_egre", "saldos_cxpagar_egde"};
    auto active = [&](bool si) {
        for (const char* d : disparadores)
            db.execRaw(QStringLiteral("alter trigger %1 %2").arg(QString::fromLatin1(d),
                                                                 si ? QStringLiteral("active") : QStringLiteral("inactive")));
    };
    std::vector<double> con, sin;
    for (int ronda = 0; ronda < 3; ++ronda) {
        for (int i = 0; i < kRondas; ++i) con.push_back(egreso());
        active(false);
        for (int i = 0; i < kRondas; ++i) sin.push_back(egreso());
        active(true);
    }
    const double e_con = bench::median(con), e_sin = bench::median(sin);
    std::fprintf(stderr, "payment voucher of %d lines: %.3f ms with the balance triggers, %.3f ms without\n",
                 int(facturas.size()), e_con, e_sin);
    summary("egreso_con_saldos_ms", e_con, "ms", "-");
    summary("egreso_sin_saldos_ms", e_sin, "ms", "-");
    return 0;
}
