// The invoice picker's list of route sheets: FACTURAS_RUTERO for one week over 100,000 sales
// invoices of which 20,000 sit on live route sheets, against a plain select of the same
// rows (the week's live invoices on no live sheet: eight of the procedure's sixteen
// columns, the invoice's own name, no look-ups and no boxes sum) through the date index, on
// a copy of the company template. Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "bench_util.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

constexpr int kFacturas = 100000;
constexpr int kEnRutero = 20000;
constexpr int kDias = 200;   // invoices spread over these days from kInicio
constexpr int kRondas = 7;
const QDate kInicio(2024, 1, 1);

void prepare(fb::Database& db) {
    db.exec("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CLIE) VALUES ('B1', 'Cliente bench', 'S')");
    db.exec("INSERT INTO CLIENTES (TERC_NIT, CLIE_COD, CLIE_ESTADO, CLIE_RUTA) VALUES ('B1', 'B1', 'A', NULL)");
    db.exec("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_NOMBRE) VALUES ('B1', '1', 'Sede')");
    db.exec("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_ACTIVO, SUCU_ID) "
            "VALUES (37, 'RB', '000001', 'N', 'S', 0)");
    db.execRaw(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_SUCURSAL, "
                       "FACT_TOTAL, FACT_NOMCLIENTE) VALUES (:I, 'BN', LPAD(:I, 8, '0'), DATEADD(MOD(:I, %2) DAY TO "
                       "DATE '2024-01-01'), 'B1', 1, 100, 'Cliente bench'); I = I + 1; END END")
                   .arg(kFacturas)
                   .arg(kDias));
    // Sheets of 100 invoices: every fifth invoice is held.
    db.execRaw(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE R INTEGER; BEGIN WHILE (I < %1) DO BEGIN "
                       "R = 1 + I / 100; IF (MOD(I, 100) = 0) THEN INSERT INTO RUTERO (RUTE_ID, PREF_PRE, RUTE_NUMERO, "
                       "RUTE_FECHA) VALUES (:R, 'RB', LPAD(:R, 6, '0'), DATE '2024-01-01'); "
                       "INSERT INTO RUTERO_DETALLE (RUTE_ID, RUTD_ITEM, RUTD_FACTID) VALUES (:R, MOD(:I, 100) + 1, "
                       "5 * :I + 1); I = I + 1; END END")
                   .arg(kEnRutero));
}

// The rows of st for the span, each as the text of the chosen columns (all when empty).
std::vector<QStringList> filas_de(fb::Statement& st, const QDate& desde, const QDate& hasta,
                                  const std::vector<int>& columnas = {}) {
    st.bind(0, desde);
    st.bind(1, hasta);
    st.execute();
    std::vector<QStringList> filas;
    while (st.next()) {
        QStringList fila;
        const auto texto = [&st](int c) {
            const fb::Value v = st.value(c);
            return v.isNull() ? QStringLiteral("<null>") : v.toString();
        };
        if (columnas.empty())
            for (int c = 0; c < int(st.columns().size()); ++c) fila << texto(c);
        else
            for (int c : columnas) fila << texto(c);
        filas.push_back(fila);
    }
    return filas;
}

int lea(fb::Statement& st, const QDate& desde, const QDate& hasta) {
    st.bind(0, desde);
    st.bind(1, hasta);
    st.execute();
    int filas = 0;
    while (st.next()) {
        for (int c = 0; c < int(st.columns().size()); ++c) (void)st.value(c);
        ++filas;
    }
    return filas;
}

// Page fetches of this attachment so far (each statement runs in a transaction of its own,
// so every call sees a fresh monitoring snapshot).
int64_t paginas_leidas(fb::Database& db) {
    fb::Statement st(db, QStringLiteral("SELECT S.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A "
                                        "JOIN MON$IO_STATS S ON S.MON$STAT_ID = A.MON$STAT_ID "
                                        "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    st.execute();
    return st.next() ? st.value(0).toInt() : 0;
}

// The engine's page fetches for one run of st: a figure the machine's load does not move.
int64_t paginas_de(fb::Database& db, fb::Statement& st, const QDate& desde, const QDate& hasta) {
    const int64_t antes = paginas_leidas(db);
    lea(st, desde, hasta);
    const int64_t despues = paginas_leidas(db);
    // The second monitoring read is charged too: take off what one read alone costs.
    const int64_t sola = paginas_leidas(db) - despues;
    return despues - antes - sola;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = bench::copie_plantilla(dir, "velmora.fdb", "velmora.fdb");
    fb::Database db;
    db.attach(fb::ConnectParams{base, "SYSDBA", "masterkey", {}});
    // The bench's invoices take the ids the demo's own use (above 8000): those go first.
    testsupport::removeDemoCustomerDocuments(db);
    prepare(db);

    fb::Statement proc(db, QStringLiteral("SELECT * FROM FACTURAS_RUTERO(?, ?, 0, 0) ORDER BY ID"));
    // The same rows and columns through one plain select (the procedure's own cost).
    fb::Statement igual(db, QStringLiteral(
        "SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.TERC_NIT, F.FACT_SUCURSAL, "
        "COALESCE(F.FACT_NOMCLIENTE, T.TERC_NOM), COALESCE(S.CLSU_DIR, T.TERC_DIR), F.VEND_COD, V.VEND_NOMBRE, "
        "S.ZONA_ID, Z.ZONA_NOM, F.FACT_TOTAL, "
        "(SELECT COALESCE(SUM(D.FADE_CAJAS), 0) FROM FACTURAS_DETALLE D WHERE D.FACT_ID = F.FACT_ID), "
        "S.SUBZ_COD, SZ.SUBZ_NOM FROM FACTURAS F LEFT JOIN TERCEROS T ON T.TERC_NIT = F.TERC_NIT "
        "LEFT JOIN CLIENTE_SUCURSALES S ON S.TERC_NIT = F.TERC_NIT AND S.CLCU_COD = CAST(F.FACT_SUCURSAL AS VARCHAR(10)) "
        "LEFT JOIN VENDEDORES V ON V.VEND_COD = F.VEND_COD LEFT JOIN ZONAS Z ON Z.ZONA_ID = S.ZONA_ID "
        "LEFT JOIN SUBZONA SZ ON SZ.ZONA_ID = S.ZONA_ID AND SZ.SUBZ_COD = S.SUBZ_COD "
        "WHERE F.FACT_FECHA BETWEEN ? AND ? AND COALESCE(F.FACT_ANULADO, 'N') <> 'S' "
        "AND NOT EXISTS (SELECT 1 FROM RUTERO_DETALLE D JOIN RUTERO R ON R.RUTE_ID = D.RUTE_ID "
        "WHERE D.RUTD_FACTID = F.FACT_ID AND COALESCE(R.RUTE_ANULADO, 'N') <> 'S') ORDER BY F.FACT_ID"));
    fb::Statement crudo(db, QStringLiteral(
        "SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.TERC_NIT, F.FACT_SUCURSAL, F.FACT_NOMCLIENTE, "
        "F.FACT_TOTAL FROM FACTURAS F WHERE F.FACT_FECHA BETWEEN ? AND ? AND COALESCE(F.FACT_ANULADO, 'N') <> 'S' "
        "AND NOT EXISTS (SELECT 1 FROM RUTERO_DETALLE D JOIN RUTERO R ON R.RUTE_ID = D.RUTE_ID "
        "WHERE D.RUTD_FACTID = F.FACT_ID AND COALESCE(R.RUTE_ANULADO, 'N') <> 'S') ORDER BY F.FACT_ID"));
    // The procedure without the caller's ORDER BY: how much of its time is that sort.
    fb::Statement sin_orden(db, QStringLiteral("SELECT * FROM FACTURAS_RUTERO(?, ?, 0, 0)"));
    const QDate desde = kInicio.addDays(70), hasta = desde.addDays(6);
    // Every arm gives the same rows in the same order: the plain select's eight columns are
    // the procedure's ID, PREF, NUMERO, FECHA, CLIENTE, SUCURSAL, NOMBRE and MONTO, and the
    // same-columns select gives all sixteen.
    const auto del_crudo = filas_de(crudo, desde, hasta);
    const auto del_proc = filas_de(proc, desde, hasta);
    if (del_crudo.empty() || filas_de(proc, desde, hasta, {0, 1, 2, 3, 4, 5, 6, 12}) != del_crudo
        || filas_de(igual, desde, hasta) != del_proc) {
        std::fprintf(stderr, "the procedure and the plain selects disagree (%d rows, procedure %d)\n",
                     int(del_crudo.size()), int(del_proc.size()));
        return 1;
    }
    std::vector<double> tp, tc, ti, ts;
    for (int r = 0; r < kRondas; ++r) {
        QElapsedTimer t;
        t.start();
        lea(crudo, desde, hasta);
        tc.push_back(ms(t));
        t.restart();
        lea(igual, desde, hasta);
        ti.push_back(ms(t));
        t.restart();
        lea(proc, desde, hasta);
        tp.push_back(ms(t));
        t.restart();
        lea(sin_orden, desde, hasta);
        ts.push_back(ms(t));
    }
    const double a = median(tp), b = median(tc), c = median(ti);
    summary("facturas_rutero_ms", a, "ms", "-");
    summary("facturas_rutero_plain_ms", b, "ms", "-");
    summary("facturas_rutero_same_columns_ms", c, "ms", "-");
    summary("facturas_rutero_unsorted_ms", median(ts), "ms", "-");
    const int64_t fp = paginas_de(db, proc, desde, hasta), fc = paginas_de(db, crudo, desde, hasta);
    summary("facturas_rutero_fetches", double(fp), "pages", "-");
    summary("facturas_rutero_plain_fetches", double(fc), "pages", "-");
    summary("facturas_rutero_ratio", a / b, "x", "<=1.5");
    summary("facturas_rutero_same_columns_ratio", a / c, "x", "-");
    return 0;
}
