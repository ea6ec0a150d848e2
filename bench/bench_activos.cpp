// A depreciation run over 10,000 fixed assets with two years of history (24 months of
// detail and vouchers), on a copy of the company template: the run's heading inserted and
// committed (the database computes every asset, writes its detail and the run's voucher
// with the expense split 60/40 over two cost centres), against the same detail and
// voucher rows written by plain prepared inserts from the client. Three rounds, the
// median counting; each round deletes what it wrote. Prints "SUMMARY <name> <value>
// <unit> <target>" lines.

#include "bench_util.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

using bench::ms;
using bench::summary;

namespace {

// VELMORA_BENCH_ACTIVOS may take a smaller register for a quick look.
const int kActivos = qEnvironmentVariableIsSet("VELMORA_BENCH_ACTIVOS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_ACTIVOS") : 10000;
constexpr int kRondas = 3;

// Literals are read as UTF-8, so accented text such as "Depreciación" reaches the database intact
// whatever the system's locale.
QString L(const char* s) { return QString::fromUtf8(s); }

// Loads everything the rounds rely on, in order: voucher types and accounts first, then the group,
// then the block that uses their codes. The purchase voucher takes number 700000 and the monthly
// ones 700001 to 700024. Each asset gets 24 months of one detail row and two voucher lines in each
// of two books, 24 * 5 = 120 rows, so 10,000 assets make 1,200,000 rows of depreciation history.
void cargue(fb::Database& db) {
    db.execRaw(L("update or insert into tipo_comprobante (tico_cod, tico_nom) values ('DP', 'Depreciaciones') "
                 "matching (tico_cod)"));
    db.execRaw(L("update or insert into tipo_comprobante (tico_cod, tico_nom) values ('CP', 'Compras') matching (tico_cod)"));
    // Both account tables need the same six codes, because the block below posts every line to
    // both books. A table name cannot be a statement parameter, so it is spliced into the text
    // while the code is bound.
    for (const char* tabla : {"cuentas", "cuentas_niif"})
        for (const char* c : {"152405", "159205", "159705", "516015", "519905", "220505"})
            db.exec(QStringLiteral("update or insert into %1 (cuen_cod, cuen_nom) values (?, 'Cuenta') matching (cuen_cod)")
                        .arg(L(tabla)),
                    {L(c)});
    // Assets go before their groups, since each asset row carries a group id. Emptying both tables
    // leaves the loaded assets as the only ones in the register.
    db.execRaw(L("delete from activos_fijos"));
    db.execRaw(L("delete from activos_grupos"));
    // The 120 here agrees with the history written below: 1,200,000 / 120 = 10,000 a month. Change
    // one and the other has to follow.
    db.execRaw(L("insert into activos_grupos (acgr_id, acgr_nom, acgr_mesdep, acgr_mesdepn, acgr_dep, acgr_tipodep) "
                 "values (1, 'Equipo', 120, 120, 'S', 1)"));
    // The assets, bought in December 2023 for 1,200,000.00 each in one voucher, with 24
    // months of depreciation written as it would stand (10,000.00 a month in each book).
    db.execRaw(QStringLiteral(
        "execute block as "
        "declare i integer = 0; declare m integer; declare c varchar(15); declare f char(8); "
        "declare consec integer = 700000; declare item integer = 0; "
        "begin "
        "  insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha) "
        "  values (:consec, 'CP', '0001', '000001', '20231215'); "
        "  while (i < %1) do begin "
        "    c = 'AF' || lpad(i, 6, '0'); "
        "    insert into activos_fijos (acfj_cod, acfj_desc, acgr_id, acfj_ctaconta, acfj_ctadepd, acfj_ctadepc, "
        "      acfj_ctaniif, acfj_ctaniifd, acfj_ctaniifc, acfj_ctadeterd, acfj_ctadeterc) "
        "    values (:c, 'Activo ' || :i, 1, '152405', '516015', '159205', '152405', '516015', '159205', '519905', '159705'); "
        "    insert into activos_centros (acfj_cod, acce_item, acce_proy, acce_centro, acce_porc) values (:c, 1, 'P1', 'C1', 60); "
        "    insert into activos_centros (acfj_cod, acce_item, acce_proy, acce_centro, acce_porc) values (:c, 2, 'P1', 'C2', 40); "
        "    item = item + 1; "
        "    insert into comprobante_detalle (enco_consec, code_item, cuen_cod, arti_cod, code_debito, code_credito) "
        "    values (:consec, :item, '152405', :c, 1200000, 0); "
        "    insert into comprobante_detalle_niif (enco_consec, code_item, cuen_cod, arti_cod, code_debito, code_credito) "
        "    values (:consec, :item, '152405', :c, 1200000, 0); "
        "    i = i + 1; "
        "  end "
        "  insert into comprobante_detalle (enco_consec, code_item, cuen_cod, code_debito, code_credito) "
        "  values (:consec, :item + 1, '220505', 0, 1200000.00 * %1); "
        "  insert into comprobante_detalle_niif (enco_consec, code_item, cuen_cod, code_debito, code_credito) "
        "  values (:consec, :item + 1, '220505', 0, 1200000.00 * %1); "
        "  m = 0; "
        "  while (m < 24) do begin "
        "    f = cast(extract(year from dateadd(month, :m, date '2024-01-31')) * 10000 "
        "       + extract(month from dateadd(month, :m, date '2024-01-31')) * 100 "
        "       + extract(day from dateadd(month, :m, date '2024-01-31')) as char(8)); "
        "    consec = consec + 1; "
        "    insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha) "
        "    values (:consec, 'DP', '0009', lpad(:m + 1, 6, '0'), :f); "
        "    insert into depreciacion (depr_id, depr_fecha, tico_cod, prco_pref, enco_numero, depr_conc, depr_tipo) "
        "    values (:m + 1, :f, 'DP', '0009', lpad(:m + 1, 6, '0'), 'Historia', 'B'); "
        "    update depreciacion set enco_consec = :consec where depr_id = :m + 1; "
        "    i = 0; item = 0; "
        "    while (i < %1) do begin "
        "      c = 'AF' || lpad(i, 6, '0'); "
        "      insert into depreciacion_detalle (depr_id, acfj_cod, dede_periodo, dede_valor, dede_valorniif) "
        "      values (:m + 1, :c, left(:f, 6), 10000, 10000); "
        "      insert into comprobante_detalle (enco_consec, code_item, cuen_cod, arti_cod, code_debito, code_credito) "
        "      values (:consec, :item + 1, '516015', :c, 10000, 0); "
        "      insert into comprobante_detalle (enco_consec, code_item, cuen_cod, arti_cod, code_debito, code_credito) "
        "      values (:consec, :item + 2, '159205', :c, 0, 10000); "
        "      insert into comprobante_detalle_niif (enco_consec, code_item, cuen_cod, arti_cod, code_debito, code_credito) "
        "      values (:consec, :item + 1, '516015', :c, 10000, 0); "
        "      insert into comprobante_detalle_niif (enco_consec, code_item, cuen_cod, arti_cod, code_debito, code_credito) "
        "      values (:consec, :item + 2, '159205', :c, 0, 10000); "
        "      item = item + 2; i = i + 1; "
        "    end "
        "    m = m + 1; "
        "  end "
        "end").arg(kActivos));
    // Keeps three ranges of ids apart: the history holds 1 to 24, the plain inserts take 50 +
    // round, and ids drawn from this generator start beyond 100.
    db.execRaw(L("set generator gen_depreciacion to 100"));
    // Index statistics as a company database keeps them.
    std::vector<QString> indices;
    // Firebird does not refresh index selectivity as rows are inserted, so after a bulk load the
    // optimizer would plan on outdated figures. The system flag leaves out the system tables'
    // indexes, and trim removes the padding of the name column.
    fb::Statement st(db, L("select trim(rdb$index_name) from rdb$indices where rdb$system_flag = 0"));
    st.execute();
    while (st.next()) indices.push_back(st.value(0).toString());
    // Runs once the whole list is in memory, so no cursor is being read while the statistics
    // change. The names go in unquoted, which suits ordinary upper-case identifiers.
    for (const QString& i : indices) db.execRaw(QStringLiteral("set statistics index ") + i);
}

// A voucher line held between reading and rewriting. The amounts stay as fb::Value, so they are
// bound again as they were read, without passing through a floating-point number.
struct Linea {
    int item;
    QString cuenta, proyecto, centro, activo;
    fb::Value debito, credito;
};
// Filled in two steps: corra sets the id, and lea uses it to find the voucher number and the rows.
// Each row of detalle keeps the column order of lea's select, on which inserte depends.
struct Corrida {
    int id = 0, consec = 0;
    std::vector<std::vector<fb::Value>> detalle;
    std::vector<Linea> local, niif;
};

// The run of January 2026 by the database; the time in ms.
double corra(fb::Database& db, Corrida* c) {
    // The clock covers opening the transaction, taking the id, the insert and the commit; inserte
    // measures the same span, so the two times compare.
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(db);
    c->id = int(db.scalar(tr, L("execute procedure cambie_id_deprecia")).toInt());
    // Prefix '0001' sets this voucher apart from the plain one under '0002' and the history under
    // '0009'; all three use type 'DP' and the number '000001'.
    db.exec(tr, L("insert into depreciacion (depr_id, depr_fecha, tico_cod, prco_pref, enco_numero, depr_conc, depr_tipo) "
                  "values (?, '20260131', 'DP', '0001', '000001', 'Depreciación enero', 'D')"),
            {c->id});
    tr.commit();
    return ms(t);
}

// What the run wrote, read back so the plain inserts write the very same rows.
void lea(fb::Database& db, Corrida* c) {
    // corra never supplies a voucher number, so the one the database stored in the heading is read
    // here. The queries on the voucher lines below depend on it.
    c->consec = int(db.scalar(L("select enco_consec from depreciacion where depr_id = ?"), {c->id}).toInt());
    c->detalle.clear();
    c->local.clear();
    c->niif.clear();
    // The order of these five columns is a contract with inserte, which binds them by position
    // after the heading's id.
    fb::Statement d(db, L("select acfj_cod, dede_periodo, dede_valor, dede_valorniif, dede_unidades from "
                          "depreciacion_detalle where depr_id = ?"));
    d.bind(0, c->id);
    d.execute();
    while (d.next()) c->detalle.push_back(d.row());
    // The same query serves both books; only the table changes, and with it the list that receives
    // the lines.
    for (bool niif : {false, true}) {
        fb::Statement l(db, QStringLiteral("select code_item, cuen_cod, proy_cod, cent_cod, arti_cod, code_debito, "
                                           "code_credito from %1 where enco_consec = ?")
                                .arg(niif ? "comprobante_detalle_niif" : "comprobante_detalle"));
        l.bind(0, c->consec);
        l.execute();
        while (l.next())
            (niif ? c->niif : c->local)
                .push_back({int(l.value(0).toInt()), l.value(1).toString(), l.value(2).toString(), l.value(3).toString(),
                            l.value(4).toString(), l.value(5), l.value(6)});
    }
}

// The same heading (as a write-off, which computes nothing), detail, voucher header and
// lines by prepared inserts in one transaction; the time in ms.
double inserte(fb::Database& db, const Corrida& c, int id) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(db);
    // The voucher takes its number inside the timed transaction, so the plain side pays for that
    // call too.
    const int consec = int(db.scalar(tr, L("execute procedure cambie_id_comproba")).toInt());
    db.exec(tr, L("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
                  "enco_concepto) values (?, 'DP', '0002', '000001', '20260131', 'Depreciación enero')"),
            {consec});
    // The heading goes in without its voucher number; the update at the end of the function fills
    // it in.
    db.exec(tr, L("insert into depreciacion (depr_id, depr_fecha, tico_cod, prco_pref, enco_numero, depr_conc, depr_tipo) "
                  "values (?, '20260131', 'DP', '0002', '000001', 'Depreciación enero', 'B')"),
            {id});
    // Prepared once and executed for each asset row, so the baseline does not pay for parsing the
    // statement every time.
    fb::Statement det(db, L("insert into depreciacion_detalle (depr_id, acfj_cod, dede_periodo, dede_valor, dede_valorniif, "
                            "dede_unidades) values (?, ?, ?, ?, ?, ?)"));
    for (const auto& r : c.detalle) {
        det.bind(0, id);
        // Parameter 0 is the new heading id, so column i of the stored row goes to parameter i +
        // 1: the asset code to 1, the units to 5.
        for (int i = 0; i < 5; ++i) det.bind(i + 1, r[size_t(i)]);
        det.execute(tr);
    }
    for (bool niif : {false, true}) {
        // Nine columns but eight parameters: the concept is a literal, so the asset code is
        // parameter 5, directly after the cost centre at 4.
        fb::Statement lin(db, QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, proy_cod, cent_cod, "
                                             "code_concepto, arti_cod, code_debito, code_credito) "
                                             "values (?, ?, ?, ?, ?, 'Depreciación enero', ?, ?, ?)")
                                  .arg(niif ? "comprobante_detalle_niif" : "comprobante_detalle"));
        for (const Linea& l : niif ? c.niif : c.local) {
            lin.bind(0, consec);
            lin.bind(1, l.item);
            lin.bind(2, l.cuenta);
            // An empty project or centre is written as null, not as empty text, so lines without
            // one do not carry a blank code.
            lin.bind(3, l.proyecto.isEmpty() ? fb::Value() : fb::Value(l.proyecto));
            lin.bind(4, l.centro.isEmpty() ? fb::Value() : fb::Value(l.centro));
            lin.bind(5, l.activo);
            lin.bind(6, l.debito);
            lin.bind(7, l.credito);
            lin.execute(tr);
        }
    }
    // Main relies on this link: it reads the voucher number back from the heading when it cleans
    // up the round.
    db.exec(tr, L("update depreciacion set enco_consec = ? where depr_id = ?"), {consec, id});
    tr.commit();
    return ms(t);
}

} // namespace

// Each round runs the database's version, copies its rows into memory, removes them, and then
// writes the same rows from the client. Both sides therefore start from the same loaded history
// and write the same amount of detail and voucher lines.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // With the variable set, the directory outlives the program and the database can be inspected;
    // its path is printed below. The directory is declared before the connection, so it is
    // destroyed after it.
    dir.setAutoRemove(!qEnvironmentVariableIsSet("VELMORA_BENCH_GUARDE"));
    const QString ruta = bench::copie_plantilla(dir, "velmora.fdb", "activos.fdb");
    fb::Database db;
    db.attach(fb::ConnectParams{ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}});
    QElapsedTimer carga;
    carga.start();
    cargue(db);
    std::fprintf(stderr, "%s: ", qPrintable(ruta));
    std::fprintf(stderr, "loaded %d assets with 24 months of history in %.0f ms\n", kActivos, ms(carga));

    std::vector<double> corridas, planos;
    size_t filas = 0;
    for (int r = 0; r < kRondas; ++r) {
        Corrida c;
        corridas.push_back(corra(db, &c));
        lea(db, &c);
        filas = c.detalle.size() + c.local.size() + c.niif.size();
        // Must come after lea: from here on the run's rows are needed only as the copies in c.
        db.exec(L("delete from depreciacion where depr_id = ?"), {c.id});
        planos.push_back(inserte(db, c, 50 + r));
        db.exec(L("delete from depreciacion_detalle where depr_id = ?"), {50 + r});
        // inserte does not return the voucher number, so it is read before the heading that holds
        // it is deleted.
        const int consec = int(db.scalar(L("select enco_consec from depreciacion where depr_id = ?"), {50 + r}).toInt());
        db.exec(L("delete from depreciacion where depr_id = ?"), {50 + r});
        db.exec(L("delete from comprobante_encabezado where enco_consec = ?"), {consec});
        std::fprintf(stderr, "round %d: run %.0f ms, plain inserts %.0f ms (%zu detail and voucher rows)\n", r + 1,
                     corridas.back(), planos.back(), filas);
    }
    // The ratio below divides one median by the other; it is not the median of each round's ratio.
    // Medians of 3,000 ms and 1,500 ms would give 3 s and a ratio of 2.
    const double corrida = bench::median(corridas), plano = bench::median(planos);
    summary("depreciacion_corrida_s", corrida / 1000.0, "s", "<=5");
    summary("depreciacion_corrida_ratio", corrida / plano, "ratio", "<=3");
    return 0;
}
