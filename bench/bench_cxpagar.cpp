// The payables ledger on a copy of the company template holding 100,000 generated
// documents over 1,000 suppliers (with their vouchers and applications), one of them with
// 2,000 documents: that supplier's open documents (CXPAGAR_PROVEEDOR) and a year of his
// movements (MOVIMIENTO_CXPAGAR_DESDE_HASTA), each against a plain select of the same rows
// (the documents, and for the movements also the voucher and application lines). Seven
// rounds, the median counting. Prints "SUMMARY <name> <value> <unit> <target>" lines.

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
    const QString ruta = bench::copie_plantilla(dir, "velmora.fdb", "cxpagar.fdb");
    fb::Database db;
    db.attach(fb::ConnectParams{ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}});

    QElapsedTimer carga;
    carga.start();
    cxpdatos::Parametros muchos;
    muchos.proveedores = 999;
    muchos.documentos = 98000;
    cxpdatos::genere(db, muchos);
    cxpdatos::Parametros uno;
    uno.proveedores = 1;
    uno.documentos = 2000;
    uno.base = 100000;
    uno.prefijo = QStringLiteral("B");
    cxpdatos::genere(db, uno);
    std::fprintf(stderr, "loaded 100,000 documents in %.0f ms\n", ms(carga));

    const QString nit = cxpdatos::nit_de(0, uno.prefijo);
    const QDate desde(2025, 1, 1), hasta(2025, 12, 31);
    int fa = 0, fb_ = 0;

    const auto [proc, plano] = compare(db, QStringLiteral("select * from cxpagar_proveedor(:NIT, :HASTA, 0)"),
                                       QString::fromLatin1(kDocumentos),
                                       {{QStringLiteral("NIT"), nit}, {QStringLiteral("HASTA"), hasta}}, &fa, &fb_);
    std::fprintf(stderr, "cxpagar_proveedor: %d rows %.2f ms; plain select: %d rows %.2f ms\n", fa, proc, fb_, plano);
    summary("cxpagar_proveedor_ratio", proc / plano, "ratio", "<=1.5");
    summary("cxpagar_proveedor_ms", proc, "ms", "<=50");

    const QString movimientos = QString::fromLatin1(kDocumentos).replace(QStringLiteral("<= :HASTA"),
                                                                          QStringLiteral("between :DESDE and :HASTA"))
        + QStringLiteral(" union all select 62, e.egre_id, e.pref_pre, e.egre_numero, e.egre_fecha, e.egre_fecha, null, "
                         "e.egre_conc, l.egde_abono, l.egde_rtfte, l.egde_rtiva, l.egde_rtica "
                         "from egresos e join egresos_detalle l on l.egre_id = e.egre_id "
                         "where e.terc_nit = :NIT and e.egre_fecha between :DESDE and :HASTA and e.egre_anulado <> 'S' "
                         "union all select 53, p.appr_id, p.pref_pre, p.appr_numero, p.appr_fecha, p.appr_fecha, null, "
                         "p.appr_conc, l.appd_aplicado, l.appd_rtfte, l.appd_rtiva, l.appd_rtica "
                         "from aplicacion_provedor p join aplicacion_proveedor_detalle l on l.appr_id = p.appr_id "
                         "where p.terc_nit = :NIT and p.appr_fecha between :DESDE and :HASTA and p.appr_anulado <> 'S'");
    const Valores valores{{QStringLiteral("NIT"), nit}, {QStringLiteral("DESDE"), desde}, {QStringLiteral("HASTA"), hasta}};
    const auto [mov, mov_plano] = compare(
        db, QStringLiteral("select * from movimiento_cxpagar_desde_hasta(:NIT, :DESDE, :HASTA, 0)"), movimientos,
        valores, &fa, &fb_);
    std::fprintf(stderr, "movimiento_cxpagar: %d rows %.2f ms; plain select: %d rows %.2f ms\n", fa, mov, fb_, mov_plano);
    summary("movimiento_cxpagar_ratio", mov / mov_plano, "ratio", "<=1.5");
    summary("movimiento_cxpagar_ms", mov, "ms", "<=50");
    return 0;
}
