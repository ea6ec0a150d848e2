// The import of a supplier's article codes and costs: a file of 20,000 lines for one
// supplier (half of the articles new to it, half already listed) read, checked and written
// by artxprov::importe, against the same rows written with prepared statements in one
// transaction (each description read per record in both), on a copy of the company
// template. Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "masterdata/importe_artprov.h"
#include "bench_util.h"
#include "platform/fb/firebird.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

constexpr int kLineas = 20000;
constexpr int kRondas = 5;
const char* const kProveedor = "900123456";

// The supplier lists the even half of the articles again, as before each round.
void restablezca(fb::Database& db) {
    db.exec("DELETE FROM PROVEEDOR_ARTICULO WHERE TERC_NIT = ? AND ARTI_COD STARTING WITH 'B'", {QString(kProveedor)});
    db.execRaw(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 2; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO PROVEEDOR_ARTICULO (TERC_NIT, ARTI_COD, PVAR_COD, PVAR_DES, PVAR_COSTO, PVAR_FECHA, PVAR_TRM) "
                       "VALUES ('%2', 'B' || LPAD(:I, 6, '0'), 'R' || :I, 'Articulo ' || :I, 1, DATE '2016-01-01', 1); "
                       "I = I + 2; END END")
                   .arg(kLineas)
                   .arg(kProveedor));
}

// The baseline: each line's description read, then update or insert, all prepared, in one
// transaction.
double directo(fb::Database& db, const std::vector<std::pair<QString, QString>>& lineas, const QDate& fecha) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(db);
    fb::Statement des(db, "select arti_des from articulo where arti_cod = ?");
    fb::Statement up(db, "update or insert into proveedor_articulo (terc_nit, arti_cod, pvar_des, pvar_fecha, pvar_costo, "
                         "pvar_cod) values (?, ?, ?, ?, ?, ?) matching (terc_nit, arti_cod)");
    for (const auto& [articulo, costo] : lineas) {
        des.bind(0, articulo);
        des.execute(tr);
        const QString d = des.next() ? des.value(0).toString() : QString();
        des.close();
        up.bind(0, QString(kProveedor));
        up.bind(1, articulo);
        up.bind(2, d);
        up.bind(3, fecha);
        up.bind(4, *Decimal::parseTyped(costo, 2));
        up.bind(5, QString("P") + articulo);
        up.execute(tr);
    }
    tr.commit();
    return ms(t);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.filePath("velmora.fdb");
    if (!QFile::copy(QStringLiteral(VELMORA_TEMPLATE_DIR) + "/velmora.fdb", base)) {
        std::fprintf(stderr, "no company template in %s\n", VELMORA_TEMPLATE_DIR);
        return 1;
    }
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    fb::Database db;
    db.attach(fb::ConnectParams{base, "SYSDBA", "masterkey", {}});
    db.execRaw(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD) "
                       "VALUES ('B' || LPAD(:I, 6, '0'), 'Articulo de prueba ' || :I, 'UND', 0); I = I + 1; END END")
                   .arg(kLineas));

    QByteArray archivo;
    std::vector<std::pair<QString, QString>> lineas;
    for (int i = 1; i <= kLineas; ++i) {
        const QString articulo = QString("B%1").arg(i, 6, 10, QChar('0'));
        const QString costo = QString("%1.%2").arg(1000 + i).arg(i % 100, 2, 10, QChar('0'));
        archivo += (articulo + "," + costo + ",P" + articulo + "\r\n").toLatin1();
        lineas.emplace_back(articulo, costo);
    }
    const QDate fecha(2026, 1, 15);

    std::vector<double> nuestro, base_ms;
    for (int r = 0; r < kRondas; ++r) {
        restablezca(db);
        QBuffer b(&archivo);
        b.open(QIODevice::ReadOnly);
        QElapsedTimer t;
        t.start();
        const artxprov::Importacion i = artxprov::importe(db, kProveedor, b, fecha);
        nuestro.push_back(ms(t));
        if (!i.importado() || i.escritos != kLineas) {
            std::fprintf(stderr, "import: %s (%d rows)\n", qPrintable(i.error), i.escritos);
            return 1;
        }
        restablezca(db);
        base_ms.push_back(directo(db, lineas, fecha));
    }
    const double a = median(nuestro), b = median(base_ms);
    summary("importacion_articulos_proveedor_ms", a, "ms", "-");
    summary("importacion_articulos_proveedor_directa_ms", b, "ms", "-");
    summary("importacion_articulos_proveedor_ratio", a / b, "x", "<=1.5");
    return 0;
}
