// Purchase orders saved into one automatic numbering series by several users at once, on
// a copy of the company template database:
//  1. one connection alone saves 500 orders of 10 lines (documents per second);
//  2. 8 connections (one thread and one attachment each) save 500 orders of 10 lines
//     each at the same time, all in one automatic series, every one proposing the number
//     the series showed before its save (as a window does);
// three rounds of both, the best rate of each counting.
// Each save is what the order window does: a new id from CAMBIE_ID_ORDENCOMP, the header,
// its lines, the commit, in one transaction. The series row is locked from taking the
// number to the commit, so the saves of the 8 connections take their numbers one after
// another; the figure is how much of the single connection's rate they keep.
// Prints "SUMMARY <name> <value> <unit> <target>" lines for bench/run: the 8-against-1
// rate ratio, the errors that reached a caller and whether the numbers came out exactly
// 1..4,000.

#include "bench_util.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHilos = 8;
constexpr int kOrdenes = 500;
constexpr int kLineas = 10;

const QString kUsuario = QStringLiteral("SYSDBA");
const QString kClave = QStringLiteral("masterkey");

// Saves `n` orders in series `prefijo`; returns the errors that reached this caller.
int guarde(const QString& ruta, const QString& prefijo, int n) {
    fb::Database db;
    db.attach(ruta, kUsuario, kClave);
    fb::Statement propuesto(db, QStringLiteral("select pref_actual from prefijos where tido_cod = 23 and pref_pre = ?"));
    fb::Statement id(db, QStringLiteral("execute procedure cambie_id_ordencomp"));
    fb::Statement cabecera(db, QStringLiteral(
        "insert into ordenes_compra (ordc_id, terc_nit, pref_pre, bode_cod, ordc_numero, ordc_fecha, ordc_validez, "
        "ordc_aprobado, ordc_total) values (?, '800', ?, '01', ?, current_date, 30, 'S', 1000)"));
    fb::Statement linea(db, QStringLiteral(
        "insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, ocde_factor, "
        "ocde_prunit, ocde_total) values (?, ?, 'P1', '01', 10, 'UND', 1, 10, 100)"));
    int errores = 0;
    for (int i = 0; i < n; ++i) {
        try {
            propuesto.bind(0, prefijo);
            propuesto.execute();
            const QString numero = propuesto.next() ? propuesto.value(0).toString() : QString();
            propuesto.close();
            fb::Transaction tr(db);
            id.execute(tr);
            const int ordc = int(id.value(0).toInt());
            cabecera.bind(0, ordc);
            cabecera.bind(1, prefijo);
            cabecera.bind(2, numero);
            cabecera.execute(tr);
            for (int l = 1; l <= kLineas; ++l) {
                linea.bind(0, ordc);
                linea.bind(1, l);
                linea.execute(tr);
            }
            tr.commit();
        } catch (const fb::Error& e) {
            if (errores++ == 0)
                std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());

        }
    }
    return errores;
}

double segundos(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ruta = bench::copie_plantilla(dir, "velmora.fdb", "velmora.fdb");
    constexpr int kRondas = 3;
    {
        fb::Database db;
        db.attach(ruta, kUsuario, kClave);
        db.exec(QStringLiteral("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('P1', 'Prueba', 'UND', 0)"));
        db.exec(QStringLiteral("insert into terceros (terc_nit, terc_nom, terc_prov) values ('800', 'Proveedor', 'S')"));
        for (int r = 0; r < kRondas; ++r)
            for (const QString& serie : {QStringLiteral("S1%1").arg(r), QStringLiteral("S8%1").arg(r)})
                db.exec(QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto) values (23, ?, '000001', 'S')"),
                        {serie});
    }

    // Rounds of (1) one connection alone, (2) eight at once in one series; the best rate of
    // each counts, so a passing disturbance of the machine does not decide the ratio.
    double uno = 0, ocho = 0;
    int errores = 0;
    bool exactos = true;
    const int total = kHilos * kOrdenes;
    for (int r = 0; r < kRondas; ++r) {
        auto t0 = Clock::now();
        errores += guarde(ruta, QStringLiteral("S1%1").arg(r), kOrdenes);
        uno = std::max(uno, kOrdenes / segundos(t0));

        const QString serie = QStringLiteral("S8%1").arg(r);
        std::vector<std::thread> hilos;
        std::atomic<int> erroresHilos{0};
        t0 = Clock::now();
        for (int h = 0; h < kHilos; ++h)
            hilos.emplace_back([&] { erroresHilos += guarde(ruta, serie, kOrdenes); });
        for (std::thread& t : hilos)
            t.join();
        ocho = std::max(ocho, total / segundos(t0));
        errores += erroresHilos;

        fb::Database db;
        db.attach(ruta, kUsuario, kClave);
        auto n = [&](const char* sql) { return db.scalar(QString::fromLatin1(sql), {serie}).toInt(); };
        exactos = exactos &&
                  n("select count(distinct ordc_numero) from ordenes_compra where pref_pre = ?") == total &&
                  n("select min(cast(ordc_numero as integer)) from ordenes_compra where pref_pre = ?") == 1 &&
                  n("select max(cast(ordc_numero as integer)) from ordenes_compra where pref_pre = ?") == total &&
                  n("select cast(pref_actual as integer) from prefijos where tido_cod = 23 and pref_pre = ?") == total + 1 &&
                  n("select count(*) from ordenes_compra_detalle d join ordenes_compra o on o.ordc_id = d.ordc_id "
                    "where o.pref_pre = ?") == total * kLineas;
    }

    std::printf("SUMMARY serie_1_conexion_docs_por_s %.0f docs/s -\n", uno);
    std::printf("SUMMARY serie_compartida_8_conexiones_docs_por_s %.0f docs/s -\n", ocho);
    std::printf("SUMMARY serie_compartida_8_vs_1_ratio %.2f ratio >=0.7\n", ocho / uno);
    std::printf("SUMMARY serie_compartida_errores %d errors ==0\n", errores);
    std::printf("SUMMARY serie_compartida_numeros_1_a_4000 %d ok ==1\n", exactos ? 1 : 0);
    return 0;
}
