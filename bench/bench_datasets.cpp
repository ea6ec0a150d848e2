// Client dataset figures on an embedded database created in a temporary folder:
//  1. saving 1,000 documents (1 header + 10 lines) through a master/detail dataset pair,
//     against the floor of the same rows inserted with prepared statements, one
//     transaction per document;
//  2. opening a 100,000-row, 10-column query with packets of 1000: time to the first
//     packet, time to the whole set, heap held per 100,000 rows.
// Prints "SUMMARY <name> <value> <unit> <target>" lines for bench/run.

#include "platform/ds/dataset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
// Processor time of this process (the engine is embedded, so its work counts too); less
// noisy than wall time, which is dominated by the commits' disk flushes.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
double lastCpuMs = 0;

constexpr int kDocs = 1000;
constexpr int kLines = 10;

void createSchema(fb::Database& db) {
    db.execRaw(QStringLiteral("CREATE TABLE FACTURA (FACO_ID INTEGER NOT NULL PRIMARY KEY, TERC_NIT VARCHAR(20) NOT NULL, "
                              "FACO_FECHA DATE, FACO_TOTAL NUMERIC(15,2), FACO_OBS VARCHAR(60))"));
    db.execRaw(QStringLiteral("CREATE TABLE LINEA (FACO_ID INTEGER NOT NULL REFERENCES FACTURA(FACO_ID), "
                              "FCDE_ITEM INTEGER NOT NULL, ARTI_COD VARCHAR(15) NOT NULL, BODE_COD VARCHAR(2), "
                              "FCDE_CANT NUMERIC(15,4), FCDE_TOTAL NUMERIC(15,2), PRIMARY KEY (FACO_ID, FCDE_ITEM))"));
    db.execRaw(QStringLiteral("CREATE TABLE GRANDE (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(40), CIUDAD VARCHAR(20), "
                              "CODIGO VARCHAR(15), PRECIO NUMERIC(15,2), COSTO NUMERIC(15,2), CANT NUMERIC(15,4), "
                              "FECHA DATE, VENCE DATE, GRUPO INTEGER)"));
}

double floorSave(fb::Database& db, int firstId) {
    fb::Statement head(db, QStringLiteral("INSERT INTO FACTURA (FACO_ID, TERC_NIT, FACO_FECHA, FACO_TOTAL, FACO_OBS) VALUES (?,?,?,?,?)"));
    fb::Statement line(db, QStringLiteral("INSERT INTO LINEA (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_TOTAL) VALUES (?,?,?,?,?,?)"));
    auto t = Clock::now();
    const double c0 = cpuMs();
    for (int doc = 0; doc < kDocs; ++doc) {
        const int id = firstId + doc;
        fb::Transaction tr(db);
        head.bind(0, id);
        head.bind(1, QStringLiteral("900123"));
        head.bind(2, QDate(2024, 5, 2));
        head.bind(3, Decimal(1000));
        head.bind(4, QStringLiteral("Factura de prueba"));
        head.execute(tr);
        for (int i = 1; i <= kLines; ++i) {
            line.bind(0, id);
            line.bind(1, i);
            line.bind(2, QStringLiteral("ART%1").arg(i));
            line.bind(3, QStringLiteral("01"));
            line.bind(4, Decimal(i));
            line.bind(5, Decimal(100));
            line.execute(tr);
        }
        tr.commit();
    }
    lastCpuMs = cpuMs() - c0;
    return msSince(t);
}

double datasetSave(fb::Database& db, int firstId) {
    ds::ClientDataset head(nullptr, QStringLiteral("CFactura"));
    ds::ClientDataset lines(nullptr, QStringLiteral("CDetalle"));
    head.setDatabase(&db);
    head.setCommandText(QStringLiteral("SELECT * FROM FACTURA WHERE FACO_ID = :ID"));
    head.setParam(QStringLiteral("ID"), QStringLiteral("0"));
    lines.setCommandText(QStringLiteral("SELECT * FROM LINEA WHERE FACO_ID = :FACO_ID"));
    lines.setMaster(&head, QStringLiteral("FACO_ID"));
    head.open();
    auto t = Clock::now();
    const double c0 = cpuMs();
    for (int doc = 0; doc < kDocs; ++doc) {
        head.append();
        head["FACO_ID"] = 0;
        head["TERC_NIT"] = QStringLiteral("900123");
        head["FACO_FECHA"] = QDate(2024, 5, 2);
        head["FACO_TOTAL"] = Decimal(1000);
        head["FACO_OBS"] = QStringLiteral("Factura de prueba");
        for (int i = 1; i <= kLines; ++i) {
            lines.append();   // posts the header first
            lines["FCDE_ITEM"] = i;
            lines["ARTI_COD"] = QStringLiteral("ART%1").arg(i);
            lines["BODE_COD"] = QStringLiteral("01");
            lines["FCDE_CANT"] = Decimal(i);
            lines["FCDE_TOTAL"] = Decimal(100);
            lines.post();
        }
        head.edit();
        head["FACO_ID"] = firstId + doc;   // the id issued just before the save
        head.post();
        if (head.applyUpdates(0) != 0) {
            std::fprintf(stderr, "apply failed\n");
            std::exit(1);
        }
    }
    lastCpuMs = cpuMs() - c0;
    return msSince(t);
}

size_t heapInUse() {
    malloc_trim(0);
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    fb::Database db;
    db.create({dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}});
    createSchema(db);

    // 1. Document saves: three rounds each, interleaved; the best round of each counts.
    double floorMs = 1e18, oursMs = 1e18, floorCpu = 1e18, oursCpu = 1e18;
    int next = 1;
    auto runFloor = [&] { floorMs = std::min(floorMs, floorSave(db, next)); floorCpu = std::min(floorCpu, lastCpuMs); next += kDocs; };
    auto runOurs = [&] { oursMs = std::min(oursMs, datasetSave(db, next)); oursCpu = std::min(oursCpu, lastCpuMs); next += kDocs; };
    for (int round = 0; round < 3; ++round) {
        // alternate which side goes first: the tables grow as the rounds go on
        if (round % 2 == 0) { runFloor(); runOurs(); }
        else { runOurs(); runFloor(); }
    }
    std::printf("SUMMARY dataset_save_1000_docs_ms %.1f ms -\n", oursMs);
    std::printf("SUMMARY prepared_insert_1000_docs_ms %.1f ms -\n", floorMs);
    std::printf("SUMMARY dataset_save_ratio %.2f x <=1.3\n", oursMs / floorMs);
    std::printf("SUMMARY dataset_save_cpu_ratio %.2f x <=1.3\n", oursCpu / floorCpu);

    // 2. 100,000 rows of 10 columns in packets of 1000.
    db.execRaw(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 100000) DO BEGIN "
        "INSERT INTO GRANDE VALUES (:I, 'Articulo de prueba numero ' || :I, 'Bogota', 'COD' || :I, "
        ":I * 1.25, :I * 0.75, MOD(:I, 97) + 0.5, DATE '2024-01-01' + MOD(:I, 365), DATE '2025-01-01', MOD(:I, 13)); "
        "I = I + 1; END END"));
    double firstMs = 0, allMs = 0, mb = 0;
    {
        const size_t before = heapInUse();
        ds::ClientDataset big(nullptr, QStringLiteral("CGrande"));
        big.setDatabase(&db);
        big.setCommandText(QStringLiteral("SELECT * FROM GRANDE ORDER BY ID"));
        big.setPacketSize(1000);
        auto t = Clock::now();
        big.open();
        firstMs = msSince(t);
        big.last();
        allMs = msSince(t);
        if (big.recordCount() != 100000) {
            std::fprintf(stderr, "fetched %d rows\n", big.recordCount());
            return 1;
        }
        // Scrolling reads the fetched rows only.
        auto s = Clock::now();
        int64_t sum = 0;
        for (int r = 0; r < big.rowCount(); ++r) sum += big.value(r, 0).toInt();
        double scrollMs = msSince(s);
        benchmark::DoNotOptimize(sum);
        mb = double(heapInUse() - before) / (1024.0 * 1024.0);
        std::printf("SUMMARY dataset_scan_100k_rows_ms %.1f ms -\n", scrollMs);
    }
    std::printf("SUMMARY dataset_open_first_packet_ms %.1f ms -\n", firstMs);
    std::printf("SUMMARY dataset_open_100k_rows_ms %.1f ms -\n", allMs);
    std::printf("SUMMARY dataset_memory_100k_rows_10_cols %.1f MB <100\n", mb);
    return 0;
}
