// Firebird layer throughput: fetching and inserting 100,000 rows of a six-column table,
// against the floor of the same inserts done through the bare object API.
//
// Headline figures (see bench/run): rows per second fetched and inserted through the
// layer, and the ratio of the layer's insert time to the bare API's.

#include "platform/fb/firebird.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

namespace {

// Three cases share one temporary database and its table B, which each case recreates before
// working, so they can run alone or in any order. Each iteration is timed from the start of its
// transaction to just after the commit, and the seconds go to record, which keeps the shortest
// time under the case's name. main runs the cases and then turns those best times into the summary
// lines, leaving out any line whose case did not run.
constexpr int kRows = 100000;

// recreate drops B if it exists and creates it either way, so this one text serves both the first
// creation and the emptying between iterations. B has no key or index, so the inserts pay for no
// index upkeep.
const QString kTable = QStringLiteral(
    "recreate table B (ID integer not null, CODIGO varchar(20), NOMBRE varchar(60), IMPORTE numeric(15,2), "
    "FECHA date, CANTIDAD numeric(15,4))");
const QString kInsert = QStringLiteral("insert into B (ID, CODIGO, NOMBRE, IMPORTE, FECHA, CANTIDAD) values (?, ?, ?, ?, ?, ?)");

// dir is declared before db, so db is destroyed first and the folder holding its file goes only
// afterwards.
struct Fixture {
    QTemporaryDir dir;
    fb::Database db;
    Fixture()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        db.create({dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}});
        db.execRaw(kTable);
    }
    QString path() const { return dir.filePath(QStringLiteral("bench.fdb")); }
};

// Built on the first call and kept until the program exits. Each case calls it ahead of its loop,
// which leaves the creation of the database out of the measured time.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Best time (seconds) of each measured case, for the summary.
std::map<std::string, double> g_best;

// Keeps the minimum, since outside load can only lengthen a run: 0.9, 0.7 and 0.8 s leave 0.7.
void record(const std::string& name, double seconds)
{
    auto it = g_best.find(name);
    if (it == g_best.end() || seconds < it->second)
        g_best[name] = seconds;
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs with the library's timer paused, and the callers take their own start time after it
// returns, so neither measure includes the recreation.
void resetTable(benchmark::State& state)
{
    state.PauseTiming();
    fixture().db.execRaw(kTable);
    state.ResumeTiming();
}

const QDate kBaseDate(2024, 1, 1);

void BM_InsertLayer(benchmark::State& state)
{
    fb::Database& db = fixture().db;
    for (auto _ : state) {
        resetTable(state);
        const double t0 = now();
        fb::Transaction tr(db);
        fb::Statement s(db, kInsert);
        for (int i = 0; i < kRows; ++i) {
            s.bind(0, i);
            s.bind(1, QStringLiteral("C%1").arg(i));
            s.bind(2, QStringLiteral("ARTÍCULO NÚMERO %1").arg(i));
            // The raw value counts ten-thousandths: row 0 gives 5000, or 0.50, which the bare API
            // case writes as 50 at two decimals.
            s.bind(3, Decimal::fromRaw(int64_t(i) * 100 + 5000));
            s.bind(4, kBaseDate.addDays(i % 1000));
            s.bind(5, Decimal::fromRaw(int64_t(i % 97) * 2500));
            s.execute(tr);
        }
        tr.commit();
        record("insert_layer", now() - t0);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same rows through the bare object API: one prepared statement, the engine's own
// input message filled in place.
void BM_InsertRawApi(benchmark::State& state)
{
    using namespace Firebird;
    Fixture& f = fixture();
    IMaster* master = fb_get_master_interface();
    for (auto _ : state) {
        resetTable(state);
        state.PauseTiming();
        // A separate attachment so nothing of the layer takes part.
        IStatus* raw = master->getStatus();
        // The wrapper turns a failed call into a C++ exception, which is why no call below looks
        // at a status.
        ThrowStatusWrapper st(raw);
        IProvider* prov = master->getDispatcher();
        IUtil* util = master->getUtilInterface();
        IXpbBuilder* dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        // The connection character set has to agree with the Latin-1 bytes of the texts built
        // below.
        dpb->insertString(&st, isc_dpb_lc_ctype, "ISO8859_1");
        const QByteArray path = f.path().toLocal8Bit();
        IAttachment* att = prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        // The builder owns the buffer handed to attachDatabase, so it can be disposed of only once
        // the attachment is made.
        dpb->dispose();
        state.ResumeTiming();

        const double t0 = now();
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_wait};
        ITransaction* tra = att->startTransaction(&st, sizeof tpb, tpb);
        const QByteArray sql = kInsert.toLatin1();
        IStatement* stmt = att->prepare(&st, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getInputMetadata(&st);
        // Eight-byte words keep the message aligned for its 64-bit fields. The division rounds
        // down and the two extra words cover the remainder: 121 bytes give 17 words, or 136 bytes.
        std::vector<int64_t> storage(meta->getMessageLength(&st) / 8 + 2, 0);
        unsigned char* buf = reinterpret_cast<unsigned char*>(storage.data());
        unsigned off[6], nul[6];
        // The layout is the same for every row, so the offsets are looked up once. The null flags
        // are set to 0, not null, and no later write touches them.
        for (unsigned c = 0; c < 6; ++c) {
            off[c] = meta->getOffset(&st, c);
            nul[c] = meta->getNullOffset(&st, c);
            *reinterpret_cast<short*>(buf + nul[c]) = 0;
        }
        char text[80];
        for (int i = 0; i < kRows; ++i) {
            const int32_t id = i;
            std::memcpy(buf + off[0], &id, 4);
            // A varchar in the message is a two-byte length followed by the characters, with no
            // terminator: C42 goes in as 3 and three bytes.
            uint16_t len = uint16_t(std::snprintf(text, sizeof text, "C%d", i));
            std::memcpy(buf + off[1], &len, 2);
            std::memcpy(buf + off[1] + 2, text, len);
            // The literal is split after \xcd because a hex escape swallows every hex digit that
            // follows, and the C of CULO is one.
            len = uint16_t(std::snprintf(text, sizeof text, "ART\xcd" "CULO N\xdaMERO %d", i));
            std::memcpy(buf + off[2], &len, 2);
            std::memcpy(buf + off[2] + 2, text, len);
            const int64_t importe = int64_t(i) + 50;  // NUMERIC(15,2) scaled
            std::memcpy(buf + off[3], &importe, 8);
            // Firebird counts days from 17 November 1858, Julian day 2400001 in Qt. 2024-01-01 is
            // 2460311, so row 0 stores 60310.
            const ISC_DATE d = ISC_DATE(kBaseDate.toJulianDay() - 2400001 + i % 1000);
            std::memcpy(buf + off[4], &d, 4);
            const int64_t cantidad = int64_t(i % 97) * 2500;
            std::memcpy(buf + off[5], &cantidad, 8);
            stmt->execute(&st, tra, meta, buf, nullptr, nullptr);
        }
        meta->release();
        stmt->free(&st);
        tra->commit(&st);
        record("insert_raw", now() - t0);

        state.PauseTiming();
        // Detaching in every iteration leaves no second attachment on B when the next one
        // recreates it.
        att->detach(&st);
        prov->release();
        raw->dispose();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FetchLayer(benchmark::State& state)
{
    fb::Database& db = fixture().db;
    db.execRaw(kTable);
    // The engine generates the rows itself, ahead of the timed loop. The literal 100000 has to
    // equal kRows, or the row count check below fails.
    db.execRaw(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < 100000) do begin "
        "insert into B values (:i, 'C' || :i, 'ARTÍCULO NÚMERO ' || :i, :i + 50.00, "
        "dateadd(mod(:i, 1000) day to date '2024-01-01'), mod(:i, 97) * 0.25); i = i + 1; end end"));
    int64_t checksum = 0;
    for (auto _ : state) {
        const double t0 = now();
        fb::Transaction tr(db);
        fb::Statement s(db, QStringLiteral("select ID, CODIGO, NOMBRE, IMPORTE, FECHA, CANTIDAD from B"));
        s.execute(tr);
        int rows = 0;
        while (s.next()) {
            checksum += s.value(0).toInt() + s.value(3).toDecimal().raw() + s.value(2).toString().size();
            ++rows;
        }
        tr.commit();
        record("fetch_layer", now() - t0);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_FetchLayer)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsertRawApi)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsertLayer)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv, so anything left over is unknown and ends
    // the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "bench_firebird: %s\n", qPrintable(e.text()));
        return 1;
    }
    benchmark::Shutdown();
    // The key is checked first because operator[] would add a missing case as 0 and the division
    // would use it. A best time of 0.5 s gives 200000 rows/s.
    const auto rate = [](const char* key) { return g_best.count(key) ? kRows / g_best[key] : 0.0; };
    if (g_best.count("fetch_layer"))
        std::printf("SUMMARY firebird_fetch_rows %.0f rows/s >=100000\n", rate("fetch_layer"));
    if (g_best.count("insert_layer"))
        std::printf("SUMMARY firebird_insert_rows %.0f rows/s >=50000\n", rate("insert_layer"));
    if (g_best.count("insert_layer") && g_best.count("insert_raw"))
        std::printf("SUMMARY firebird_insert_vs_raw_api %.2f ratio <=1.5\n", g_best["insert_layer"] / g_best["insert_raw"]);
    return 0;
}
