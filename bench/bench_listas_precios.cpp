// The recalculation's replication of a price list: 20,000 automatic price rows of an
// automatic list read from the own company and written into one related company by the
// payload the price-list window runs (listas_precios::precios_automaticos, one transaction),
// against the same prepared updates with the same values run raw on that connection in one
// transaction, on two copies of the company template. Prints "SUMMARY <name> <value>
// <unit> <target>" lines.

#include "masterdata/listas_precios.h"
#include "bench_util.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

constexpr int kFilas = 20000;
constexpr int kRondas = 5;

bool copie(const QTemporaryDir& dir, const char* nombre, fb::Database& db) {
    const QString base = dir.filePath(QString::fromLatin1(nombre));
    if (!QFile::copy(QStringLiteral(VELMORA_TEMPLATE_DIR) + "/velmora.fdb", base)) return false;
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    db.attach(fb::ConnectParams{base, "SYSDBA", "masterkey", {}});
    return true;
}

// kFilas articles, each with an automatic price in the automatic list 1.
void prepare(fb::Database& db) {
    db.exec("UPDATE LISTA_PRECIOS SET LIPR_AUTO = 'S' WHERE LIPR_COD = 1");
    db.execRaw(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD) "
                       "VALUES ('B' || LPAD(:I, 6, '0'), 'Articulo de prueba ' || :I, 'UND', 0); "
                       "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_MARGEN, PRAR_AUTO) "
                       "VALUES (1, 'B' || LPAD(:I, 6, '0'), 1000 + :I, 20, 'S'); I = I + 1; END END")
                   .arg(kFilas));
}

// The baseline: the rows read beforehand, the updates prepared once, one transaction.
double directo(fb::Database& destino, const std::vector<std::vector<fb::Value>>& filas) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(destino);
    fb::Statement st(destino, "UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = ?, PRAR_MARGEN = ?, PRAR_UTIL = ?, "
                              "PRAR_AUTO = ?, PRAR_CONSUMO = ?, PRAR_COMI = ?, PRAR_COMIMONTO = ?, "
                              "PRAR_CANTMIN = ? WHERE LIPR_COD = ? AND ARTI_COD = ?");
    for (const auto& fila : filas) {
        for (size_t i = 0; i < fila.size(); ++i) st.bind(int(i), fila[i]);
        st.execute(tr);
    }
    tr.commit();
    return ms(t);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    fb::Database propia, destino;
    if (!copie(dir, "propia.fdb", propia) || !copie(dir, "relacionada.fdb", destino)) {
        std::fprintf(stderr, "no company template in %s\n", VELMORA_TEMPLATE_DIR);
        return 1;
    }
    prepare(propia);
    prepare(destino);

    std::vector<double> nuestro, base_ms;
    for (int r = 0; r < kRondas; ++r) {
        // The own prices changed by the recalculation of this round (each write changes the
        // company's prices, so both runs log every price change there).
        propia.exec("UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = PRAR_FIJO + 1 WHERE LIPR_COD = 1");
        QElapsedTimer t;
        t.start();
        {
            const replicacion::Carga carga = listas_precios::precios_automaticos(propia);
            fb::Transaction tr(destino);
            carga(destino, tr);
            tr.commit();
        }
        nuestro.push_back(ms(t));
        const int escritos = destino.scalar("SELECT COUNT(*) FROM PRECIOS_ARTICULO P JOIN LISTA_PRECIOS L "
                                            "ON L.LIPR_COD = P.LIPR_COD WHERE P.PRAR_AUTO = 'S' AND L.LIPR_AUTO = 'S' "
                                            "AND P.ARTI_COD STARTING WITH 'B' "
                                            "AND P.PRAR_FIJO = 1000 + CAST(SUBSTRING(P.ARTI_COD FROM 2) AS INTEGER) + ?",
                                            {2 * r + 1})
                                     .toInt();
        if (escritos != kFilas) {
            std::fprintf(stderr, "round %d: %d rows written\n", r, escritos);
            return 1;
        }

        propia.exec("UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = PRAR_FIJO + 1 WHERE LIPR_COD = 1");
        std::vector<std::vector<fb::Value>> filas;
        fb::Statement st(propia, "SELECT P.PRAR_FIJO, P.PRAR_MARGEN, P.PRAR_UTIL, P.PRAR_AUTO, P.PRAR_CONSUMO, "
                                 "P.PRAR_COMI, P.PRAR_COMIMONTO, P.PRAR_CANTMIN, P.LIPR_COD, P.ARTI_COD "
                                 "FROM PRECIOS_ARTICULO P JOIN LISTA_PRECIOS L ON L.LIPR_COD = P.LIPR_COD "
                                 "WHERE P.PRAR_AUTO = 'S' AND L.LIPR_AUTO = 'S'");
        st.execute();
        while (st.next()) filas.push_back(st.row());
        base_ms.push_back(directo(destino, filas));
    }
    const double a = median(nuestro), b = median(base_ms);
    summary("replica_listas_precios_ms", a, "ms", "-");
    summary("replica_listas_precios_directa_ms", b, "ms", "-");
    summary("replica_listas_precios_ratio", a / b, "x", "<=1.5");
    return 0;
}
