// Saving a confirmed price revision of 10,000 lines as the revision windows save it: the
// header and its nested lines in client datasets, applied in one call (the header's and
// the lines' triggers number it, audit it and write every new price into the list),
// against the same rows inserted with prepared statements in one transaction under the
// same triggers, on a copy of the company template. Prints "SUMMARY <name> <value> <unit>
// <target>" lines.

#include "bench_util.h"
#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

constexpr int kLineas = 10000;
constexpr int kRondas = 5;

// CPU time of the last save (the embedded engine works in this thread): less moved by
// other work on the machine than the elapsed time.
double cpu_ultimo = 0;

QString articulo(int i) { return QStringLiteral("R%1").arg(i, 6, 10, QChar(u'0')); }

void prepare(fb::Database& db) {
    db.exec("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_ACTIVO, SUCU_ID) "
            "VALUES (39, 'RB', '000001', 'S', 'S', 0)");
    db.exec("UPDATE OR INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM) VALUES (1, 'Lista') MATCHING (LIPR_COD)");
    db.execRaw(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD) "
                       "VALUES ('R' || LPAD(:I, 6, '0'), 'Articulo de prueba ' || :I, 'UND', 0); "
                       "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_MARGEN) "
                       "VALUES (1, 'R' || LPAD(:I, 6, '0'), 1000 + :I, 20); I = I + 1; END END")
                   .arg(kLineas));
}

// The price of line i in round r (every round changes every price).
fb::Value precio(int r, int i) { return *Decimal::parse(QString::number(2000 + 10 * r + i)); }

// The windows' way: header and nested lines applied in one call.
double datasets(fb::Database& db, int id, int r) {
    ds::ClientDataset cab(nullptr, QStringLiteral("CRevision"), &db,
                          QStringLiteral("SELECT * FROM REVISION_PRECIOS WHERE RVPR_ID = :ID"));
    ds::ClientDataset det(nullptr, QStringLiteral("CRevidetalle"), &db,
                          QStringLiteral("SELECT * FROM REVPRECIOS_DETALLE WHERE RVPR_ID = :RVPR_ID ORDER BY RVPD_ITEM"));
    det.setMaster(&cab, QStringLiteral("RVPR_ID"));
    cab.setParam(QStringLiteral("ID"), -1);
    cab.open();
    QElapsedTimer t;
    t.start();
    const double c0 = bench::cpu_ms();
    cab.append();
    cab.field("RVPR_ID") = id;
    cab.field("RVPR_PREF") = QStringLiteral("RB");
    cab.field("RVPR_NUMERO") = QStringLiteral("000001");
    cab.field("RVPR_FECHA") = QDate::currentDate();
    cab.field("RVPR_LISTA") = 1;
    cab.field("RVPR_CONFIRMA") = QStringLiteral("S");
    cab.field("RVPR_ANULADO") = QStringLiteral("N");
    cab.field("RVPR_NUMOK") = QStringLiteral("N");
    cab.post();
    for (int i = 1; i <= kLineas; ++i) {
        det.append();
        det.field("RVPD_ITEM") = i;
        det.field("ARTI_COD") = articulo(i);
        det.field("RVPD_DESC") = QStringLiteral("Articulo de prueba");
        det.field("RVPD_UNIDAD") = QStringLiteral("UND");
        det.field("RVPD_PRVIEJO") = 1000;
        det.field("RVPR_PRNUEVO") = precio(r, i);
        det.field("RVPD_COSTO") = 800;
        det.field("RVPD_PORC") = 20;
        det.field("RPVD_SUGERIDO") = 1000;
        det.field("RVPR_ANULADO") = QStringLiteral("N");
        det.post();
    }
    if (cab.applyUpdates(0) != 0) return -1;
    cpu_ultimo = bench::cpu_ms() - c0;
    return ms(t);
}

// The baseline: prepared inserts of the same rows in one transaction.
double directo(fb::Database& db, int id, int r) {
    QElapsedTimer t;
    t.start();
    const double c0 = bench::cpu_ms();
    fb::Transaction tr(db);
    db.exec(tr, QStringLiteral("INSERT INTO REVISION_PRECIOS (RVPR_ID, RVPR_PREF, RVPR_NUMERO, RVPR_FECHA, RVPR_LISTA, "
                               "RVPR_CONFIRMA, RVPR_ANULADO, RVPR_NUMOK) VALUES (?, 'RB', '000001', ?, 1, 'S', 'N', 'N')"),
            {id, QDate::currentDate()});
    // Every value bound, as the datasets bind them.
    fb::Statement st(db, QStringLiteral("INSERT INTO REVPRECIOS_DETALLE (RVPR_ID, RVPD_ITEM, ARTI_COD, RVPD_DESC, "
                                        "RVPD_UNIDAD, RVPD_PRVIEJO, RVPR_PRNUEVO, RVPD_COSTO, RVPD_PORC, RPVD_SUGERIDO, "
                                        "RVPR_ANULADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= kLineas; ++i) {
        const std::vector<fb::Value> fila{id,   i,   articulo(i), QStringLiteral("Articulo de prueba"), QStringLiteral("UND"),
                                          1000, precio(r, i), 800, 20, 1000, QStringLiteral("N")};
        for (size_t c = 0; c < fila.size(); ++c) st.bind(int(c), fila[c]);
        st.execute(tr);
    }
    tr.commit();
    cpu_ultimo = bench::cpu_ms() - c0;
    return ms(t);
}

// Every article of the list carries the round's price.
bool escritos(fb::Database& db, int r) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM PRECIOS_ARTICULO WHERE LIPR_COD = 1 AND ARTI_COD STARTING "
                                    "WITH 'R' AND PRAR_FIJO = 2000 + ? + CAST(SUBSTRING(ARTI_COD FROM 2) AS INTEGER)"),
                     {10 * r})
               .toInt() == kLineas;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("velmora.fdb"));
    if (!QFile::copy(QStringLiteral(VELMORA_TEMPLATE_DIR) + "/velmora.fdb", base)) {
        std::fprintf(stderr, "no company template in %s\n", VELMORA_TEMPLATE_DIR);
        return 1;
    }
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    fb::Database db;
    db.attach(fb::ConnectParams{base, "SYSDBA", "masterkey", {}});
    prepare(db);

    std::vector<double> nuestro, base_ms, nuestro_cpu, base_cpu;
    int id = 1;
    for (int k = 0; k < kRondas; ++k) {
        // Alternate which side runs first; each save writes new prices.
        const bool ds_primero = k % 2 == 0;
        for (int lado = 0; lado < 2; ++lado) {
            const int r = 2 * k + lado;
            const bool es_ds = (lado == 0) == ds_primero;
            const double x = es_ds ? datasets(db, id++, r) : directo(db, id++, r);
            if (x < 0 || !escritos(db, r)) {
                std::fprintf(stderr, "save %d: refused or prices left unwritten\n", r);
                return 1;
            }
            (es_ds ? nuestro : base_ms).push_back(x);
            (es_ds ? nuestro_cpu : base_cpu).push_back(cpu_ultimo);
        }
    }
    const double a = median(nuestro), b = median(base_ms);
    summary("revision_precios_save_ms", a, "ms", "-");
    summary("revision_precios_save_direct_ms", b, "ms", "-");
    summary("revision_precios_save_ratio", a / b, "x", "<=1.3");
    summary("revision_precios_save_cpu_ratio", median(nuestro_cpu) / median(base_cpu), "x", "-");
    return 0;
}
