// The customer ledger on a copy of the company template holding 100,000 generated
// receivables over 1,000 customers (invoices and credit notes, with applications crossing
// a part of them), one customer with 2,000 documents: that customer's documents with a
// balance (VENCIDO_CLIENTE, every open one) against a plain select of his ledger rows, and
// the look-up of one of his documents (BUSCA_ID_DOC_CARTERA), and his statements (his open
// documents, CARTERA_CLIENTE, and a year of movements, MOVIMIENTO_CARTERA_DESDE_HASTA)
// against plain selects of the ledger rows they read. Seven rounds, the median
// counting, on current index statistics. Then what the ledger costs a writer: 1,000
// invoices inserted (and rolled back) with the ledger's invoice trigger on and off.
// Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "bench_util.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <string>
#include <vector>

using bench::ms;
using bench::summary;

namespace {

constexpr int kRondas = 7;

// Runs the statement and reads every row; the time in ms and the rows read.
double corra(fb::Database& db, const QString& sql, const std::vector<fb::Value>& p, int* filas) {
    fb::Transaction tr(db);
    fb::Statement st(db, sql);
    for (size_t i = 0; i < p.size(); ++i)
        st.bind(int(i), p[i]);
    QElapsedTimer t;
    t.start();
    st.execute(tr);
    int n = 0;
    while (st.next()) {
        for (int c = 0; c < int(st.columns().size()); ++c)
            (void)st.value(c);
        ++n;
    }
    const double r = ms(t);
    tr.commit();
    *filas = n;
    return r;
}

// One customer's documents, server-side: `n` invoices (every fifth one a credit note) of
// customer `nit` from id `base` on, dated over 2025, and with every second credit note an
// application crossing a part of it with the invoice before it.
void genere(fb::Database& db, const QString& nit, int base, int n) {
    db.exec(QStringLiteral("update or insert into terceros (terc_nit, terc_nom, terc_clie) values (?, 'Cliente', 'S') "
                           "matching (terc_nit)"),
            {nit});
    db.exec(QStringLiteral(
                "execute block (nit varchar(20) = ?, base integer = ?, n integer = ?) as "
                "declare i integer = 0; declare id integer; declare f date; "
                "begin "
                "  while (i < n) do begin "
                "    id = base + i; f = dateadd(mod(i, 360) day to date '2025-01-01'); "
                "    if (mod(i, 5) = 4) then "
                "      insert into notas_credito_clientes (nccl_id, terc_nit, pref_pre, nccl_numero, nccl_fecha, nccl_monto) "
                "      values (:id, :nit, 'BC', lpad(:id, 6, '0'), :f, 100); "
                "    else "
                "      insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, terc_nit, bode_cod, "
                "        fact_total) values (:id, 'BC', lpad(:id, 8, '0'), :f, dateadd(30 day to :f), :nit, '01', 1000); "
                "    if (mod(i, 10) = 4) then begin "
                "      insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha) "
                "      values (:id, :nit, 'BC', lpad(:id, 6, '0'), dateadd(1 day to :f)); "
                "      insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_aplicado) "
                "      values (:id, 1, 31, :id - 1, 100); "
                "      insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_aplicado) "
                "      values (:id, 2, 42, :id, 100); "
                "    end "
                "    i = i + 1; "
                "  end "
                "end"),
            {nit, base, n});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bool nueva = false;
    const QString ruta = bench::base_de_bench(dir, &nueva);
    if (nueva) bench::ajuste_base(ruta, 0);
    fb::Database db;
    db.attach(fb::ConnectParams{ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}});

    const QString nit = QStringLiteral("CB0000");
    if (nueva) {
        // The bench's documents take ids from 100 up: the demo's own (above 8000) go first.
        testsupport::removeDemoCustomerDocuments(db);
        QElapsedTimer carga;
        carga.start();
        for (int c = 1; c < 1000; ++c)
            genere(db, QStringLiteral("CB%1").arg(c, 4, 10, QLatin1Char('0')), c * 100, 98);
        genere(db, nit, 200000, 2000);
        std::fprintf(stderr, "loaded 99,902 documents in %.0f ms\n", ms(carga));
    }
    {
        std::vector<QString> indices;
        fb::Statement st(db, QStringLiteral("select trim(rdb$index_name) from rdb$indices where rdb$system_flag = 0"));
        st.execute();
        while (st.next()) indices.push_back(st.value(0).toString());
        for (const QString& i : indices) db.execRaw(QStringLiteral("set statistics index ") + i);
    }

    const QDate hasta(2025, 12, 31);
    const QString vencido = QStringLiteral("select * from vencido_cliente(?, ?, 0, 'N')");
    const QString plano = QStringLiteral("select * from movimiento_clientes where terc_nit = ? and mvcl_fecha <= ?");
    std::vector<double> tv, tp, tb;
    int fv = 0, fp = 0, fb_ = 0;
    for (int i = 0; i < kRondas; ++i) {
        tv.push_back(corra(db, vencido, {nit, hasta}, &fv));
        tp.push_back(corra(db, plano, {nit, hasta}, &fp));
        tb.push_back(corra(db, QStringLiteral("select * from busca_id_doc_cartera(31, 'BC', ?, ?, ?, 0)"),
                           {QStringLiteral("00201000"), nit, hasta}, &fb_));
    }
    const double v = bench::median(tv), p = bench::median(tp), b = bench::median(tb);
    std::fprintf(stderr, "vencido_cliente: %d rows %.2f ms; its ledger rows: %d rows %.2f ms; look-up %.2f ms\n", fv, v,
                 fp, p, b);
    summary("vencido_cliente_ratio", v / p, "ratio", "<=1.5");
    summary("vencido_cliente_ms", v, "ms", "<=50");
    summary("busca_id_doc_cartera_ms", b, "ms", "<=50");

    // The statements of the customer: his open documents at the date and a year of his
    // movements, each against a plain select of the ledger rows it reads.
    const QDate desde(2025, 1, 1);
    const struct {
        const char *nombre, *sql, *filas;
        std::vector<fb::Value> valores;
    } estados[] = {
        {"cartera_cliente", "select * from cartera_cliente(?, ?, '0', 0, 'N', 0)",
         "select * from movimiento_clientes where terc_nit = ? and mvcl_fecha <= ?", {nit, hasta}},
        {"movimiento_cartera", "select * from movimiento_cartera_desde_hasta(?, ?, ?, 0, 0)",
         "select * from movimiento_clientes where terc_nit = ? and mvcl_fecha between ? and ?", {nit, desde, hasta}},
    };
    for (const auto& e : estados) {
        std::vector<double> te, tf;
        int fe = 0, ff = 0;
        for (int i = 0; i < kRondas; ++i) {
            te.push_back(corra(db, QString::fromLatin1(e.sql), e.valores, &fe));
            tf.push_back(corra(db, QString::fromLatin1(e.filas), e.valores, &ff));
        }
        const double me = bench::median(te), mf = bench::median(tf);
        std::fprintf(stderr, "%s: %d rows %.2f ms; its ledger rows: %d rows %.2f ms\n", e.nombre, fe, me, ff, mf);
        summary((std::string(e.nombre) + "_ratio").c_str(), me / mf, "ratio", "<=1.5");
        summary((std::string(e.nombre) + "_ms").c_str(), me, "ms", "<=50");
    }

    // 1,000 invoices of the customer written and rolled back, the ledger's trigger on and off.
    fb::Statement ins(db, QStringLiteral("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, "
                                         "terc_nit, bode_cod, fact_total) values (?, 'BW', ?, ?, ?, ?, '01', 1000)"));
    auto lote = [&]() {
        fb::Transaction tr(db);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 1000; ++i) {
            ins.bind(0, 3000000 + i);
            ins.bind(1, QString::number(3000000 + i));
            ins.bind(2, hasta);
            ins.bind(3, hasta);
            ins.bind(4, nit);
            ins.execute(tr);
        }
        const double r = ms(t);
        tr.rollback();
        return r;
    };
    auto active = [&](bool si) {
        db.execRaw(QStringLiteral("alter trigger facturas_cartera %1").arg(si ? QStringLiteral("active")
                                                                              : QStringLiteral("inactive")));
    };
    std::vector<double> con, sin;
    for (int ronda = 0; ronda < 3; ++ronda) {
        for (int i = 0; i < 3; ++i) con.push_back(lote());
        active(false);
        for (int i = 0; i < 3; ++i) sin.push_back(lote());
        active(true);
    }
    const double e_con = bench::median(con), e_sin = bench::median(sin);
    std::fprintf(stderr, "1,000 invoices: %.1f ms with the ledger trigger, %.1f ms without\n", e_con, e_sin);
    summary("cartera_escritura_ratio", e_con / e_sin, "ratio", "<=1.3");
    return 0;
}
