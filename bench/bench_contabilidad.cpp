// Vouchers made from provisional postings, on a copy of the company template: 1,000
// postings of 10 local and 10 NIIF lines each turned into their vouchers by
// CONTABILIZA_PENDIENTE, one transaction each, against the same rows written by prepared
// statements (the posting and its lines read, the id and the series' number taken, the
// header and its 20 lines inserted, the posting marked), with the commit guard's triggers
// inactive in both; then the procedure again with the guard active. Three rounds, the
// best time of each way counting. Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "bench_util.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <vector>

using bench::ms;
using bench::summary;

namespace {

// Measures how long it takes to turn provisional postings into vouchers. Each round creates three
// fresh batches with contabilizaciones: one goes through the stored procedure and one through
// directo with the guard triggers off, and the third through the procedure with them on. Every
// batch has its own document range, and each way has its own series, so no way finds postings
// already processed or shares a number with another. At the end the vouchers and their NIIF lines
// are counted, and the figures are printed only if the totals are exact.
constexpr int kContabilizaciones = 1000;
constexpr int kLineas = 10;
constexpr int kRondas = 3;

const char* const kGuardia[] = {"COMPROBANTES_CUADRE", "COMPROBANTE_ENCABEZADO_TOCADO", "COMPROBANTE_DETALLE_TOCADO",
                                "COMPROBANTE_DET_NIIF_TOCADO"};

// ALTER TRIGGER changes the database itself, not just this connection's session, so the state
// lasts until the next call. main calls it only between timed runs, which keeps the cost of the
// change out of the figures.
void guardia(fb::Database& db, bool activa) {
    for (const char* t : kGuardia)
        db.execRaw(QStringLiteral("alter trigger %1 %2").arg(QString::fromLatin1(t), activa ? "active" : "inactive"));
}

// `n` postings of documents (21, desde...) in series (tico, prco): lines 1..9 debit 10 and
// line 10 credits 90, the same from item 100001. Returns their ids.
std::vector<int> contabilizaciones(fb::Database& db, int desde, int n, const char* tico, const char* prco) {
    // One block creates the whole batch on the server. Each posting's id is read back with
    // RETURNING because its lines need it. Accounts run from '9101' to '9110' and must exist in
    // both account tables beforehand. The chained arg() calls fill the lowest remaining marker
    // first, so their order has to follow %1 to %5.
    db.execRaw(QStringLiteral(
                   "execute block as declare i integer = 0; declare idc integer; declare l integer; begin "
                   "while (i < %1) do begin "
                   "  insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, cntb_prefref, cntb_numref, "
                   "  cntb_fecha, cntb_tipocomp, cntb_prefcnt, cntb_ref, cntb_concepto, cntb_terc) values (0, 21, "
                   "  %2 + :i, '0000', '1', '20240315', '%3', '%4', 'REF', 'Contabilizacion de prueba', '800') "
                   "  returning cntb_id into :idc; "
                   "  l = 1; "
                   "  while (l <= %5) do begin "
                   "    insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_terc, cnde_conc, "
                   "    cnde_ref, cnde_debitos, cnde_creditos) values (:idc, :l, '91' || lpad(:l, 2, '0'), '800', "
                   "    'Linea', 'R', iif(:l < %5, 10, 0), iif(:l < %5, 0, 10 * (%5 - 1))); "
                   "    insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_terc, cnde_conc, "
                   "    cnde_ref, cnde_debitos, cnde_creditos) values (:idc, 100000 + :l, '91' || lpad(:l, 2, '0'), "
                   "    '800', 'Linea', 'R', iif(:l < %5, 10, 0), iif(:l < %5, 0, 10 * (%5 - 1))); "
                   "    l = l + 1; end "
                   "  i = i + 1; end end")
                   .arg(n)
                   .arg(desde)
                   .arg(QString::fromLatin1(tico), QString::fromLatin1(prco))
                   .arg(kLineas));
    std::vector<int> ids;
    // The range is half open: with desde 1 and n 1000 it covers documents 1 to 1000, and the next
    // batch starts at 1001. Only postings still marked 'N' are returned.
    fb::Statement st(db, QStringLiteral("select cntb_id from contabilizacion where cntb_procesado = 'N' and "
                                        "cntb_idref >= ? and cntb_idref < ? order by cntb_id"));
    st.bind(0, desde);
    st.bind(1, desde + n);
    st.execute();
    while (st.next()) ids.push_back(int(st.value(0).toInt()));
    return ids;
}

// The call is prepared once before the clock starts, as the statements in directo are, so both
// times hold only execution and commits. Each posting has its own transaction.
double procedimiento(fb::Database& db, const std::vector<int>& ids) {
    fb::Statement st(db, QStringLiteral("execute procedure contabiliza_pendiente(?)"));
    QElapsedTimer t;
    t.start();
    for (int idc : ids) {
        fb::Transaction tr(db);
        st.bind(0, idc);
        st.execute(tr);
        tr.commit();
    }
    return ms(t);
}

// The same rows by prepared statements.
double directo(fb::Database& db, const std::vector<int>& ids) {
    // The column order matters: the values are later taken by position as c[0] to c[7].
    fb::Statement cab(db, QStringLiteral("select cntb_tiporef, cntb_idref, cntb_fecha, cntb_tipocomp, cntb_prefcnt, "
                                         "cntb_concepto, cntb_ref, cntb_terc from contabilizacion where cntb_id = ?"));
    // Position 0 is the item, which tells local lines from NIIF ones, and position 11 is the debit
    // that adds up to the voucher's amount.
    fb::Statement lin(db, QStringLiteral("select cnde_item, cnde_cuenta, cnde_terc, cnde_proy, cnde_centro, cnde_subc, "
                                         "cnde_conc, cnde_concod, cnde_ref, cnde_base, cnde_porc, cnde_debitos, "
                                         "cnde_creditos from contabilizacion_det where cntb_id = ? order by cnde_item"));
    fb::Statement id(db, QStringLiteral("select gen_id(gen_comprobante, 1) from rdb$database"));
    // Takes the number and advances the series in one statement. With '000001' stored, it returns
    // '000001' and leaves '000002'. The updated row stays locked until the transaction ends, so no
    // other transaction can take the same number.
    fb::Statement numero(db, QStringLiteral("update prefijos_conta set pref_numero = lpad(cast(pref_numero as integer) "
                                            "+ 1, 6, '0') where tico_cod = ? and prco_pref = ? "
                                            "returning old.pref_numero"));
    fb::Statement enc(db, QStringLiteral("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                                         "enco_numero, enco_fecha, enco_concepto, enco_refer, enco_tiporef, enco_idref, "
                                         "terc_nit, enco_monto, enco_repniif) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S')"));
    // Both detail tables take the same 14 columns, so one list serves both inserts and the loop
    // below can bind either statement alike.
    const QString columnas = QStringLiteral("(enco_consec, code_item, cuen_cod, terc_nit, proy_cod, cent_cod, subc_cod, "
                                            "code_concepto, conc_cod, code_refer, code_base, code_porc, code_debito, "
                                            "code_credito) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    fb::Statement local(db, QStringLiteral("insert into comprobante_detalle ") + columnas);
    fb::Statement niif(db, QStringLiteral("insert into comprobante_detalle_niif ") + columnas);
    fb::Statement marca(db, QStringLiteral("update contabilizacion set cntb_procesado = 'S', cntb_numero = ? "
                                           "where cntb_id = ?"));
    QElapsedTimer t;
    t.start();
    for (int idc : ids) {
        fb::Transaction tr(db);
        cab.bind(0, idc);
        cab.execute(tr);
        cab.next();
        std::vector<fb::Value> c;
        // The values are copied out before the cursor is closed, since the header insert and the
        // series update need them afterwards.
        for (int i = 0; i < 8; ++i) c.push_back(cab.value(i));
        cab.close();
        std::vector<std::vector<fb::Value>> filas;
        Decimal monto;
        lin.bind(0, idc);
        lin.execute(tr);
        while (lin.next()) {
            std::vector<fb::Value> f;
            for (int i = 0; i < 13; ++i) f.push_back(lin.value(i));
            // Only local lines count towards the amount: nine debits of 10 give 90. Adding the
            // NIIF lines, which repeat the same figures, would double it to 180.
            if (f[0].toInt() < 100000) monto += f[11].toDecimal();
            filas.push_back(std::move(f));
        }
        id.execute(tr);
        id.next();
        const fb::Value consec = id.value(0);
        id.close();
        numero.bind(0, c[3]);
        numero.bind(1, c[4]);
        numero.execute(tr);   // UPDATE ... RETURNING: its row at once
        const fb::Value n = numero.value(0);
        // The order here is that of the insert's placeholders, not that of the select, hence the
        // jumping indexes. The final 'S' is a literal in the SQL and is not bound.
        const std::vector<fb::Value> cabecera{consec, c[3], c[4], n, c[2], c[5], c[6], c[0], c[1], c[7], monto};
        for (size_t i = 0; i < cabecera.size(); ++i) enc.bind(int(i), cabecera[i]);
        enc.execute(tr);
        int item_local = 0, item_niif = 0;
        for (const auto& f : filas) {
            const bool es_niif = f[0].toInt() >= 100000;
            fb::Statement& st = es_niif ? niif : local;
            st.bind(0, consec);
            st.bind(1, es_niif ? ++item_niif : ++item_local);
            // Column 0, the posting's item, is skipped because the new line number replaces it.
            // Columns 1 to 12 go to parameters 2 to 13, after the voucher id and the line number.
            for (int i = 1; i < 13; ++i) st.bind(i + 1, f[size_t(i)]);
            st.execute(tr);
        }
        // Marking the posting in the same transaction as its voucher means both are committed
        // together or not at all.
        marca.bind(0, n);
        marca.bind(1, idc);
        marca.execute(tr);
        tr.commit();
    }
    return ms(t);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ruta = bench::copie_plantilla(dir, "velmora.fdb", "velmora.fdb");
    fb::Database db;
    db.attach(fb::ConnectParams{ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}});
    db.exec(QStringLiteral("insert into terceros (terc_nit, terc_nom, terc_prov) values ('800', 'Proveedor', 'S')"));
    // Creates accounts 9101 to 9110 in both tables; the two-digit padding has to match the lpad in
    // the block that writes the posting lines.
    for (int l = 1; l <= kLineas; ++l)
        for (const char* tabla : {"cuentas", "cuentas_niif"})
            db.exec(QStringLiteral("insert into %1 (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba')").arg(tabla),
                    {QStringLiteral("91%1").arg(l, 2, 10, QChar(u'0'))});
    for (const char* serie : {"P1", "P2", "P3"})
        db.exec(QStringLiteral("insert into prefijos_conta (tico_cod, prco_pref, pref_numero) values ('CC', ?, '000001')"),
                {QString::fromLatin1(serie)});

    double nuestro = 0, base = 0, con_guardia = 0;
    // First document of the next batch. It moves on by 1,000 after each one, so the nine batches
    // cover documents 1 to 9000 without overlap.
    int documento = 1;
    for (int r = 0; r < kRondas; ++r) {
        guardia(db, false);
        const std::vector<int> a = contabilizaciones(db, documento, kContabilizaciones, "CC", "P1");
        documento += kContabilizaciones;
        const std::vector<int> b = contabilizaciones(db, documento, kContabilizaciones, "CC", "P2");
        documento += kContabilizaciones;
        const double t_nuestro = procedimiento(db, a);
        const double t_base = directo(db, b);
        // The guard comes on before the third batch is created and stays on until the next round
        // turns it off; after the last round it remains active.
        guardia(db, true);
        const std::vector<int> g = contabilizaciones(db, documento, kContabilizaciones, "CC", "P3");
        documento += kContabilizaciones;
        const double t_guardia = procedimiento(db, g);
        // The first round sets the value, since a starting 0 would win every min().
        nuestro = r == 0 ? t_nuestro : std::min(nuestro, t_nuestro);
        base = r == 0 ? t_base : std::min(base, t_base);
        con_guardia = r == 0 ? t_guardia : std::min(con_guardia, t_guardia);
    }
    // The bench's own vouchers (its series P1 to P3): the demo company's stay beside them.
    const QString suyos = QStringLiteral(" where e.tico_cod = 'CC' and e.prco_pref in ('P1', 'P2', 'P3')");
    const int hechos = int(db.scalar(QStringLiteral("select count(*) from comprobante_encabezado e") + suyos).toInt());
    const int lineas = int(db.scalar(QStringLiteral("select count(*) from comprobante_detalle_niif n join comprobante_encabezado e "
                                                    "on e.enco_consec = n.enco_consec") + suyos)
                               .toInt());
    // Three ways, three rounds and 1,000 postings make 9,000 vouchers, with 90,000 NIIF lines. Any
    // other total returns 1 before a summary is printed.
    if (hechos != 3 * kRondas * kContabilizaciones || lineas != hechos * kLineas) {
        std::fprintf(stderr, "expected %d vouchers of %d NIIF lines, found %d vouchers and %d lines\n",
                     3 * kRondas * kContabilizaciones, kLineas, hechos, lineas);
        return 1;
    }
    summary("comprobantes_1000_ms", nuestro, "ms", "-");
    summary("comprobantes_directo_1000_ms", base, "ms", "-");
    summary("comprobantes_ratio", nuestro / base, "ratio", "<=1.5");
    // Both times here come from the procedure, so the ratio isolates what the guard adds: 1,200 ms
    // against 1,000 ms gives 1.2.
    summary("comprobantes_con_guardia_ratio", con_guardia / nuestro, "ratio", "-");
    return 0;
}
