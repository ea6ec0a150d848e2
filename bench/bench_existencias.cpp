// The stock query over day balances.
//
// Fixture (built once per build tree and kept beside the templates, built again when the
// company template changes): 10,000 articles, 20 warehouses in 2 branches, 1,000,000 ledger
// rows over the last two years (ten articles with 40,000 rows each, the rest about 60
// each), stands and purchase orders; the ledger is loaded with its balance triggers off,
// then RECONSTRUYA_SALDOS builds the balances.
//
// Fifty articles (the ten heavy ones and 40 others at random), each at today and a year
// before; one untimed pass, then three timed ones, medians:
// - existencias_primer_paquete_ms: TFExistencias created offscreen after the hand-off,
//   until its grid holds every row (cost boxes included, no stock company);
// - existencias_vs_sql: the list read again through the window's dataset against one plain
//   SELECT of the same rows and columns (correlated look-ups on the same tables) through
//   fb::Statement; both must give the same rows;
// - existencias_mantenimiento_ratio: on a copy of the fixture, 2,000 documents of 10 ledger
//   rows dated today, one transaction each, with the balance trigger on against inactive
//   (in turns of 200 documents; the rows written with it inactive are left as they are);
//   the pages each arm read, wrote, fetched and marked per document (MON$IO_STATS) are
//   printed beside it;
// - existencias_mantenimiento_atrasado_ms: one document of 10 rows a month back on the
//   heavy articles, trigger on (median of three).
//
// VELMORA_BENCH_SECCIONES (a comma-separated list of consulta, mantenimiento; empty: both)
// runs only the sections it names. Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "bench_util.h"

#include "inventory/existencias.h"
#include "masterdata/fdmart.h"
#include "platform/ds/dataset.h"
#include "platform/fb/firebird.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

// Loads the synthetic ledger in one server-side block. K walks an article's rows from the oldest
// day to the newest: with 60 rows, K = 0 falls on HOY - 729 and K = 59 on HOY - 729 + 717, twelve
// days back, while a 40,000-row article reaches HOY itself. As 7 and 20 share no factor, 20
// consecutive K visit all 20 warehouses. The types cycle 21, 12, 11; type 12 rows are negative,
// from -1 to -5, with a NULL cost, and the others add 2 to 8. In all it makes 1,005,394 rows.
const char* kCarga = R"(
EXECUTE BLOCK (HOY DATE = ?)
AS
  DECLARE VARIABLE I INTEGER;
  DECLARE VARIABLE K INTEGER;
  DECLARE VARIABLE N INTEGER;
  DECLARE VARIABLE ART VARCHAR(15);
  DECLARE VARIABLE BOD VARCHAR(2);
  DECLARE VARIABLE TIPO INTEGER;
  DECLARE VARIABLE CANT NUMERIC(15,4);
BEGIN
  UPDATE OR INSERT INTO SUCURSALES (SUCU_ID, SUCU_NOMBRE) VALUES (1, 'Norte') MATCHING (SUCU_ID);
  UPDATE OR INSERT INTO SUCURSALES (SUCU_ID, SUCU_NOMBRE) VALUES (2, 'Sur') MATCHING (SUCU_ID);
  UPDATE OR INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('900000001', 'Proveedor de banco') MATCHING (TERC_NIT);
  I = 10;
  WHILE (I < 30) DO
  BEGIN
    INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA) VALUES (:I, 'Bodega ' || :I, IIF(:I < 20, 1, 2), 'S');
    I = I + 1;
  END
  I = 0;
  WHILE (I < 10000) DO
  BEGIN
    ART = 'E' || LPAD(I, 5, '0');
    INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD, ARTI_DIAS)
    VALUES (:ART, 'Articulo de banco ' || :I, 'UND', 0, 15);
    IF (MOD(I, 10) = 0) THEN
      INSERT INTO STANDS (ARTI_COD, STAND_BODEGA, STAND_COD) VALUES (:ART, '10', 'S-' || :I);
    -- ten heavy articles of 40,000 rows, the others 60 (66 every tenth)
    N = IIF(I < 10, 40000, IIF(MOD(I, 10) = 0, 66, 60));
    K = 0;
    WHILE (K < N) DO
    BEGIN
      BOD = 10 + MOD(K * 7 + I, 20);
      TIPO = IIF(MOD(K, 3) = 0, 21, IIF(MOD(K, 3) = 1, 12, 11));
      CANT = IIF(TIPO = 12, -(1 + MOD(K, 5)), 2 + MOD(K, 7));
      INSERT INTO MOVIMIENTO_ARTICULO (MVAR_CONS, ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_ITEM,
                                       MVAR_CANT, MVAR_COSTO, TERC_NIT)
      VALUES (0, :ART, :BOD, :HOY - 729 + (:K * 730) / :N, :TIPO, :K, 1, :CANT,
              IIF(:TIPO = 12, NULL, 100 + MOD(:K * 13 + :I, 400)), '900000001');
      K = K + 1;
    END
    I = I + 1;
  END
END)";

const char* kOrdenes = R"(
EXECUTE BLOCK (HOY DATE = ?)
AS
  DECLARE VARIABLE I INTEGER;
  DECLARE VARIABLE L INTEGER;
BEGIN
  UPDATE OR INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTIVO, PREF_AUTO, PREF_ACTUAL)
  VALUES (23, 'E001', 'S', 'N', '000001') MATCHING (TIDO_COD, PREF_PRE);
  I = 1;
  WHILE (I <= 200) DO
  BEGIN
    INSERT INTO ORDENES_COMPRA (ORDC_ID, TERC_NIT, TIDO_COD, PREF_PRE, BODE_COD, ORDC_NUMERO, ORDC_FECHA, ORDC_VALIDEZ,
                                ORDC_APROBADO, ORDC_ANULADO)
    VALUES (900000 + :I, '900000001', 23, 'E001', '10', LPAD(:I, 6, '0'), :HOY - MOD(:I, 400), 30, 'S', 'N');
    L = 1;
    WHILE (L <= 10) DO
    BEGIN
      INSERT INTO ORDENES_COMPRA_DETALLE (ORDC_ID, OCDE_ITEM, ARTI_COD, BODE_COD, OCDE_CANT, OCDE_UNIDAD, OCDE_FACTOR,
                                          OCDE_PRUNIT)
      VALUES (900000 + :I, :L, 'E' || LPAD(MOD(:I * 10 + :L, 60), 5, '0'), 10 + MOD(:L, 20), 5, 'UND', 1, 100);
      L = L + 1;
    END
    I = I + 1;
  END
END)";

// The rows of EXISTENCIAS_COMPRAS (base unit) by a plain SELECT over the same tables
// (reservations answer 0 in this schema).
const char* kPlano = R"(
SELECT S.SUCU_NOMBRE, X.BODE_COD, X.BODE_NOM,
       (SELECT ST.STAND_COD FROM STANDS ST WHERE ST.ARTI_COD = :A AND ST.STAND_BODEGA = X.BODE_COD),
       X.SALDO, 0, X.ORDEN,
       REDONDEE_PAR(CAST(COALESCE((SELECT FIRST 1 SADI_PROMEDIO FROM SALDO_ARTICULO_DIA WHERE ARTI_COD = :A
                                     AND SADI_FECHA <= :F ORDER BY ARTI_COD DESC, SADI_FECHA DESC), 0)
                         AS NUMERIC(18,8)), 2),
       X.ACUM - X.ACUMMES, X.ULTIMA, X.CANTC, X.DIAS,
       IIF(CAST((X.ACUM - X.ACUM30) / 30 AS NUMERIC(18,4)) * X.DIAS - (X.SALDO + X.ORDEN) > 0,
           CAST((X.ACUM - X.ACUM30) / 30 AS NUMERIC(18,4)) * X.DIAS - (X.SALDO + X.ORDEN), 0)
  FROM (SELECT B.BODE_COD, B.BODE_NOM, B.SUCU_ID, COALESCE(B.BODE_ACTIVA, 'S') AS ACTIVA,
               (SELECT COALESCE(ARTI_DIAS, 0) FROM ARTICULO WHERE ARTI_COD = :A) AS DIAS,
               COALESCE((SELECT FIRST 1 SBDI_SALDO FROM SALDO_BODEGA_DIA WHERE ARTI_COD = :A AND BODE_COD = B.BODE_COD
                          AND SBDI_FECHA <= :F ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC), 0) AS SALDO,
               COALESCE((SELECT FIRST 1 SBDI_SALACUM FROM SALDO_BODEGA_DIA WHERE ARTI_COD = :A AND BODE_COD = B.BODE_COD
                          AND SBDI_FECHA <= :F ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC), 0) AS ACUM,
               COALESCE((SELECT FIRST 1 SBDI_SALACUM FROM SALDO_BODEGA_DIA WHERE ARTI_COD = :A AND BODE_COD = B.BODE_COD
                          AND SBDI_FECHA <= :MES ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC), 0) AS ACUMMES,
               COALESCE((SELECT FIRST 1 SBDI_SALACUM FROM SALDO_BODEGA_DIA WHERE ARTI_COD = :A AND BODE_COD = B.BODE_COD
                          AND SBDI_FECHA <= :F30 ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC), 0) AS ACUM30,
               (SELECT FIRST 1 SBDI_ULTCOMPRA FROM SALDO_BODEGA_DIA WHERE ARTI_COD = :A AND BODE_COD = B.BODE_COD
                 AND SBDI_FECHA <= :F ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC) AS ULTIMA,
               (SELECT FIRST 1 SBDI_CANTCOMPRA FROM SALDO_BODEGA_DIA WHERE ARTI_COD = :A AND BODE_COD = B.BODE_COD
                 AND SBDI_FECHA <= :F ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC) AS CANTC,
               CAST((SELECT COALESCE(SUM(IIF(L.OCDE_CANT * COALESCE(NULLIF(L.OCDE_FACTOR, 0), 1)
                                             - COALESCE(L.OCDE_FACTURADO, 0) - COALESCE(L.OCDE_REMISIONADO, 0) > 0,
                                             L.OCDE_CANT * COALESCE(NULLIF(L.OCDE_FACTOR, 0), 1)
                                             - COALESCE(L.OCDE_FACTURADO, 0) - COALESCE(L.OCDE_REMISIONADO, 0), 0)), 0)
                  FROM ORDENES_COMPRA_DETALLE L JOIN ORDENES_COMPRA O ON O.ORDC_ID = L.ORDC_ID
                 WHERE L.ARTI_COD = :A AND L.BODE_COD = B.BODE_COD AND O.ORDC_ANULADO = 'N' AND O.ORDC_APROBADO = 'S'
                   AND O.ORDC_VALIDEZ <> -1 AND COALESCE(L.OCDE_ANULADO, 'N') = 'N' AND O.ORDC_FECHA <= :F)
                    AS NUMERIC(18,4)) AS ORDEN
          FROM BODEGA B) X
  LEFT JOIN SUCURSALES S ON S.SUCU_ID = X.SUCU_ID
 WHERE X.ACTIVA = 'S' OR X.SALDO <> 0
 ORDER BY X.BODE_COD)";

// The figures of a row as text, whichever way it was read (four decimals).
QString texto(const fb::Value& v) {
    // NULL gets a mark of its own, so that a missing figure never compares equal to a zero, which
    // prints as a number.
    if (v.isNull()) return QStringLiteral("-");
    // Integers and numerics go through the same four-decimal form, because the two reads may give
    // one figure in different types or scales; the literal 0 of the plain SELECT must match a
    // decimal zero from the window.
    if (v.type() == fb::Type::Numeric || v.type() == fb::Type::Integer) return v.toDecimal().toString(4);
    return v.toString();
}

// The fixture's file: built when missing or older than the company template.
QString fixture() {
    const QString plantilla = QDir(QStringLiteral(VELMORA_TEMPLATE_DIR)).filePath(QStringLiteral("velmora.fdb"));
    const QString ruta = QDir(QStringLiteral(VELMORA_TEMPLATE_DIR)).filePath(QStringLiteral("../bench_existencias.fdb"));
    const QString sello = ruta + QStringLiteral(".sello");
    // The stamp joins the template's modification time with today's date. The ledger is dated
    // backwards from the current day, so a file built yesterday no longer has rows up to today and
    // is built again.
    const QString esperado = QFileInfo(plantilla).lastModified().toString(Qt::ISODateWithMs) + u' ' +
                             QDate::currentDate().toString(Qt::ISODate);
    QFile s(sello);
    // The file is reused only if it exists and its stamp reads exactly as expected; a missing or
    // unreadable stamp leads to a new build.
    if (QFileInfo::exists(ruta) && s.open(QIODevice::ReadOnly) && QString::fromLatin1(s.readAll()) == esperado)
        return ruta;
    s.close();
    // QFile::copy refuses to overwrite an existing file, so the old fixture has to go first.
    QFile::remove(ruta);
    if (!QFile::copy(plantilla, ruta)) throw std::runtime_error("cannot copy the company template");
    // The copy takes over the template's permissions, which may be read-only; the load needs to
    // write.
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    bench::ajuste_base(ruta, 0);
    QElapsedTimer t;
    t.start();
    {
        // The inner block closes this connection before the stamp is written and before main
        // attaches to the same file.
        fb::Database db;
        db.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        // Both ledger triggers are off while the million rows go in, so the load does not pay for
        // them row by row. What they would have kept is computed in bulk further down, after they
        // are active again.
        for (const char* tr : {"MOVIMIENTO_ARTICULO_AI_SALDOS", "MOVIMIENTO_ARTICULO_AIUD_SALDO"})
            db.execRaw(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QString::fromLatin1(tr)));
        // The day is the block's single input, the question mark bound at position 0. The names
        // with a colon inside the text are the block's own variables, not parameters to bind.
        auto carga = fb::Statement::raw(db, QString::fromLatin1(kCarga));
        carga->bind(0, QDate::currentDate());
        carga->execute();
        // Runs second because its orders name the supplier, warehouses and articles that the first
        // block inserts.
        auto ordenes = fb::Statement::raw(db, QString::fromLatin1(kOrdenes));
        ordenes->bind(0, QDate::currentDate());
        ordenes->execute();
        std::fprintf(stderr, "ledger loaded in %.1f s\n", ms(t) / 1000);
        for (const char* tr : {"MOVIMIENTO_ARTICULO_AI_SALDOS", "MOVIMIENTO_ARTICULO_AIUD_SALDO"})
            db.execRaw(QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(QString::fromLatin1(tr)));
        db.exec(QStringLiteral("execute procedure reconstruya_saldos(null)"));
        // Sets each article summary straight from the ledger: stock as the sum of its movements, 0
        // when it has none, and the date of the latest one. It has to follow the load, as it reads
        // the finished ledger.
        db.exec(QStringLiteral("update articulo_resumen r set arre_saldo = coalesce((select sum(mvar_cant) from "
                               "movimiento_articulo m where m.arti_cod = r.arti_cod), 0), arre_ultima = (select "
                               "max(mvar_fecha) from movimiento_articulo m where m.arti_cod = r.arti_cod)"));
        std::fprintf(stderr, "balances built, %.1f s in all\n", ms(t) / 1000);
    }
    // Reached only once the load and the balances are complete. Opening with WriteOnly truncates,
    // so the new stamp replaces an older one whole.
    if (!s.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the fixture's stamp");
    s.write(esperado.toLatin1());
    return ruta;
}

// One stock question: an article and the day up to which its balances count.
struct Consulta {
    QString articulo;
    QDate fecha;
};

// The window's rows as text.
QStringList filas_ventana(const ds::ClientDataset& d) {
    QStringList r;
    // These 13 names follow the order of the columns in kPlano. Rows are compared as joined text,
    // by position, so a column added or moved in one place must change in the other too.
    const char* columnas[] = {"SUCURSAL", "BODEGA", "NOMBOD", "STAND", "EXISTENCIA", "RESERVADO", "ORDENADO",
                              "PROMEDIO", "VENTAMES", "FECHACMP", "CANTCMP", "DIAS", "SUGERIDO"};
    for (int i = 0; i < d.rowCount(); ++i) {
        QStringList f;
        for (const char* c : columnas)
            f << texto(d.value(i, int(d.fieldNames().indexOf(QString::fromLatin1(c)))));
        r << f.join(u'|');
    }
    return r;
}

// Runs kPlano and returns its rows in the text form of filas_ventana. The time left in `tiempo`
// covers building the statement, executing, fetching every row and committing, but not the
// conversion to text.
QStringList filas_planas(fb::Database& db, const Consulta& c, double* tiempo) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(db);
    fb::Statement st(db, QString::fromLatin1(kPlano));
    st.bind(QStringLiteral("A"), c.articulo);
    st.bind(QStringLiteral("F"), c.fecha);
    // Taking away the day of the month gives the last day of the month before: 15 March less 15
    // days is 28 February in a common year. The accumulated figure at the query date less the one
    // at this day is the current month's part.
    st.bind(QStringLiteral("MES"), c.fecha.addDays(-c.fecha.day()));
    // Base of the suggested purchase. If the accumulated figure grew by 60 since this day, the
    // daily mean is 60 / 30 = 2; with 15 days of cover that asks for 30, and with 12 in stock and
    // 5 on order the suggestion is 13. A negative result becomes 0.
    st.bind(QStringLiteral("F30"), c.fecha.addDays(-30));
    st.execute(tr);
    // Rows are kept as raw values while the clock runs and turned into text afterwards, so
    // formatting does not weigh on the plain side of the ratio.
    std::vector<std::vector<fb::Value>> filas;
    while (st.next())
        filas.push_back(st.row());
    tr.commit();
    *tiempo = ms(t);
    QStringList r;
    for (const auto& f : filas) {
        QStringList campos;
        for (const fb::Value& v : f)
            campos << texto(v);
        r << campos.join(u'|');
    }
    return r;
}

// Result of one pass over all the queries: median milliseconds for opening the window, for reading
// its list again and for the plain SELECT, plus the number of queries whose rows differed.
struct Pase {
    double ventana = 0, lista = 0, plano = 0;
    int distintas = 0;
};

// Takes the three timings of each query back to back, so that both sides of the ratio meet similar
// cache and machine conditions, then reduces each series to its median.
Pase pase(fb::Database& db, const std::vector<Consulta>& consultas) {
    std::vector<double> ventana, lista, plano;
    int distintas = 0;
    for (const Consulta& c : consultas) {
        // The window is constructed without arguments and gets its article and date from these two
        // shared fields, so they must be set before it is created.
        fdm->articulo_consulta = c.articulo;
        fdm->fecha_consulta = Tfdm::fecha_texto(c.fecha);
        QElapsedTimer t;
        t.start();
        auto* w = new TFExistencias;
        // Only the construction is timed here; the second read below has its own clock.
        ventana.push_back(ms(t));
        t.restart();
        w->lea_existencias(false);
        lista.push_back(ms(t));
        double p = 0;
        // The list comparison is strict about order as well as content, so the window must deliver
        // its rows by warehouse code, as kPlano does. Building the window's text falls outside all
        // the timings.
        if (filas_planas(db, c, &p) != filas_ventana(*w->CExistencias)) ++distintas;
        plano.push_back(p);
        // The dataset just compared is reached through the window, so the window is deleted last,
        // with no clock running on it.
        delete w;
    }
    return {median(ventana), median(lista), median(plano), distintas};
}

// `n` documents of 10 rows at `fecha`, one transaction each (on random articles, or on the
// ten heavy ones); ms in all.
double documentos(fb::Database& db, int base, int n, std::mt19937& azar, const QDate& fecha, bool pesados) {
    // One statement serves all the documents. It is built before the clock starts and runs in each
    // document's own transaction.
    fb::Statement mov(db, QStringLiteral("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, "
                                         "mvar_tipodoc, mvar_idref, mvar_item, mvar_cant, mvar_costo) "
                                         "values (0, ?, ?, ?, 21, ?, ?, ?, 150)"));
    QElapsedTimer t;
    t.start();
    for (int d = 0; d < n; ++d) {
        fb::Transaction tr(db);
        for (int l = 1; l <= 10; ++l) {
            // The heavy case takes articles 0 to 9, one for each line of the document; the other
            // draws from all 10,000 and can hit a heavy one or repeat an article.
            const int art = pesados ? l - 1 : int(azar() % 10000);
            mov.bind(0, QStringLiteral("E%1").arg(art, 5, 10, QLatin1Char('0')));
            mov.bind(1, QString::number(10 + int(azar() % 20)));
            mov.bind(2, fecha);
            // The document's number, shared by its ten rows. Callers pass bases far enough apart
            // for the numbers not to overlap: the blocks step by 1,000 and use 200.
            mov.bind(3, base + d);
            mov.bind(4, l);
            mov.bind(5, Decimal(1 + int(azar() % 9)));
            mov.execute(tr);
        }
        // The commit is part of the measured time, once per document, as when documents are saved
        // one by one.
        tr.commit();
    }
    return ms(t);
}

// A block of the upkeep's arms; one function each, so that a profiler tells them apart
// (valgrind --toggle-collect='*bloque_con_disparador*').
[[gnu::noipa]] double bloque_con_disparador(fb::Database& db, int base, std::mt19937& azar, const QDate& hoy) {
    return documentos(db, base, 200, azar, hoy, false);
}
// Same body as its twin; neither one touches the trigger, which main sets before the call. The
// noipa attribute keeps the compiler from inlining the two or folding them into one, which would
// lose the separate names in a profile.
[[gnu::noipa]] double bloque_sin_disparador(fb::Database& db, int base, std::mt19937& azar, const QDate& hoy) {
    return documentos(db, base, 200, azar, hoy, false);
}

// The connection's page counters so far (MON$IO_STATS): reads, writes, fetches, marks.
struct Paginas {
    int64_t leidas = 0, escritas = 0, traidas = 0, marcadas = 0;
};

// Reads the counters in a transaction of its own because Firebird freezes the monitoring tables at
// their first use in a transaction; a second read in the same one would repeat the old figures.
// The counters accumulate over the connection, so callers subtract two readings.
Paginas paginas(fb::Database& db) {
    fb::Transaction tr(db);
    fb::Statement st(db, QStringLiteral("select i.mon$page_reads, i.mon$page_writes, i.mon$page_fetches, "
                                        "i.mon$page_marks from mon$attachments a join mon$io_stats i "
                                        "on i.mon$stat_id = a.mon$stat_id "
                                        "where a.mon$attachment_id = current_connection"));
    st.execute(tr);
    Paginas p;
    if (st.next()) p = {st.value(0).toInt(), st.value(1).toInt(), st.value(2).toInt(), st.value(3).toInt()};
    tr.commit();
    return p;
}

// An unset or empty variable selects every section. Names must match exactly, without blanks
// around the comma: "consulta,mantenimiento" selects both.
bool seccion(const char* nombre) {
    const QString lista = qEnvironmentVariable("VELMORA_BENCH_SECCIONES");
    return lista.isEmpty() || lista.split(u',').contains(QString::fromLatin1(nombre));
}

// Switches the day-balance trigger alone. MOVIMIENTO_ARTICULO_AIUD_SALDO stays active in both
// arms, so its cost is on both sides of the ratio.
void trigger_saldos(fb::Database& db, bool activo) {
    db.execRaw(QStringLiteral("ALTER TRIGGER MOVIMIENTO_ARTICULO_AI_SALDOS %1")
                   .arg(activo ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is constructed, so the default has to be in place
    // before that. A value already set by the caller is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SinCajas cajas;
    try {
        QTemporaryDir dir;
        qputenv("VELMORA_DIRECTORIO", dir.path().toLocal8Bit());
        const QString ruta = fixture();
        bench::ajuste_base(ruta, 40000);
        const QDate hoy = QDate::currentDate();

        Tfdm dm;
        TfdmArt art;
        Tfdmcmp cmp;
        dm.Velmora.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        dm.modulo = QStringLiteral("COMPRAS");
        dm.usuario = QStringLiteral("BANCO");
        // These rows are written to the kept fixture, which later runs open again; the matching
        // clause makes the statement update the existing row instead of adding another.
        dm.Velmora.exec(QStringLiteral("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
                                       "values ('BANCO', 'COMPRAS', 4, 'S') matching (user_cod, acus_modulo, acus_opcion)"));
        dm.Velmora.exec(QStringLiteral("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
                                       "values ('BANCO', 'COMPRAS', 5, 'S') matching (user_cod, acus_modulo, acus_opcion)"));
        dm.cargue_configuracion();

        std::vector<double> ventana, razon;
        int distintas = 0;
        if (seccion("consulta")) {
            // A fixed seed picks the same 40 lighter articles on every run, so results can be
            // compared between runs.
            std::mt19937 azar(20251213);
            std::vector<Consulta> consultas;
            for (int i = 0; i < 50; ++i) {
                // The first ten are the heavy articles; the rest fall between 10 and 9999, so a
                // heavy one is not drawn again.
                const int a = i < 10 ? i : 10 + int(azar() % 9990);
                const QString codigo = QStringLiteral("E%1").arg(a, 5, 10, QLatin1Char('0'));
                consultas.push_back({codigo, hoy});
                consultas.push_back({codigo, hoy.addYears(-1)});
            }
            pase(dm.Velmora, consultas);   // untimed
            for (int i = 0; i < 3; ++i) {
                const Pase p = pase(dm.Velmora, consultas);
                std::fprintf(stderr, "pass %d: window %.2f ms, list %.2f ms, plain %.2f ms\n", i + 1, p.ventana,
                             p.lista, p.plano);
                ventana.push_back(p.ventana);
                // The ratio is taken within one pass, list median over plain median, and the
                // median of the three ratios is reported. The floor avoids a division by zero.
                razon.push_back(p.lista / std::max(p.plano, 1e-6));
                // Adds up over the three passes, so a query that differs every time counts three
                // times.
                distintas += p.distintas;
            }
            if (distintas > 0) std::fprintf(stderr, "%d reads differ from the plain SELECT\n", distintas);
        }
        // The connection is closed before the fixture's file is copied below; a database file
        // copied while in use may be inconsistent.
        dm.Velmora.detach();
        // Empty when the section was not selected; there is then no median to take and no summary
        // to print.
        if (!ventana.empty()) {
            summary("existencias_primer_paquete_ms", median(ventana), "ms", "<=50");
            // A fast answer with different rows must not pass, so any difference replaces the
            // ratio with 999, far over the target.
            summary("existencias_vs_sql", distintas > 0 ? 999 : median(razon), "ratio", "<=2");
        }
        if (!seccion("mantenimiento")) return cajas.inesperadas == 0 ? 0 : 1;

        // Upkeep on a copy of the fixture.
        const QString copia = dir.filePath(QStringLiteral("upkeep.fdb"));
        // The upkeep section adds thousands of rows and leaves some without balances, so it works
        // on a copy in the temporary directory and the kept fixture stays as built.
        if (!QFile::copy(ruta, copia)) throw std::runtime_error("cannot copy the fixture");
        QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fb::Database db;
        db.attach(copia, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        // Ten blocks of 200 documents, the trigger on and off in turns, so that both arms
        // meet the same table sizes and the same load of the machine.
        std::mt19937 azar2(7);
        documentos(db, 1000000, 200, azar2, hoy, false);   // warm-up, trigger on
        double con = 0, sin = 0;
        Paginas pag[2];   // [0] without the trigger, [1] with it
        for (int b = 0; b < 10; ++b) {
            // Even blocks run with the trigger and odd ones without: five blocks of 200 each, or
            // 1,000 documents per arm, which is the divisor of the page figures printed below.
            const bool activo = b % 2 == 0;
            trigger_saldos(db, activo);
            // The trigger is switched before this reading, and both readings lie outside the timed
            // call, so neither the time nor the page difference includes the ALTER TRIGGER.
            const Paginas antes = paginas(db);
            const double t = activo ? bloque_con_disparador(db, 2000000 + b * 1000, azar2, hoy)
                                    : bloque_sin_disparador(db, 2000000 + b * 1000, azar2, hoy);
            const Paginas despues = paginas(db);
            (activo ? con : sin) += t;
            Paginas& p = pag[activo ? 1 : 0];
            p.leidas += despues.leidas - antes.leidas;
            p.escritas += despues.escritas - antes.escritas;
            p.traidas += despues.traidas - antes.traidas;
            p.marcadas += despues.marcadas - antes.marcadas;
        }
        for (int a = 1; a >= 0; --a)
            std::fprintf(stderr, "upkeep pages per document %s the balance trigger: %.1f reads, %.1f writes, "
                                 "%.1f fetches, %.1f marks\n",
                         a ? "with" : "without", pag[a].leidas / 1000.0, pag[a].escritas / 1000.0,
                         pag[a].traidas / 1000.0, pag[a].marcadas / 1000.0);
        // The last block, b = 9, ran with the trigger off; the late documents are meant to measure
        // it, so it goes back on.
        trigger_saldos(db, true);
        std::vector<double> atrasado;
        // Each turn times a single document with its own number. Balances are read from the last
        // day row up to a date, so a movement dated a month back also bears on the later day rows
        // of these heavy articles.
        for (int i = 0; i < 3; ++i)
            atrasado.push_back(documentos(db, 4000000 + i, 1, azar2, hoy.addMonths(-1), true));
        std::fprintf(stderr, "upkeep: %.0f ms with the balance trigger, %.0f ms without\n", con, sin);

        // Both totals cover the same number of documents, so their quotient is the cost per
        // document with the trigger relative to without it.
        summary("existencias_mantenimiento_ratio", con / std::max(sin, 1e-6), "ratio", "<=2");
        summary("existencias_mantenimiento_atrasado_ms", median(atrasado), "ms", "-");
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "bench_existencias: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_existencias: %s\n", e.what());
        return 1;
    }
    // The exit code reports unexpected boxes, and the handlers above report exceptions; a missed
    // target shows only in the SUMMARY lines.
    return cajas.inesperadas == 0 ? 0 : 1;
}
