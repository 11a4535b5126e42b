// The cross-table on a generated payments query of 1,000,000 rows: the time
// to fetch the rows, to build the cube from them, and to re-arrange a built
// cube (a field moved from the rows to the columns), against the server's own
// GROUP BY of the same arrangement measured in the same run; fetching and
// building together against the same rows fetched through Firebird's bare
// interface (values left in the message buffer); peak memory.
#include "processorTime.h"
#include "bareFetch.h"
#include "crossTable.h"
#include "cube.h"
#include "database.h"
#include "error.h"
#include "statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <limits>

using namespace tav;
using namespace tav::analytics;

namespace {

// benchDatabase generates exactly this many payments, and both readPayments and readBare throw an
// Error unless the query returns this count.
constexpr int paymentRows = 1000000;
// Rows asked for in each fetch call in readPayments; each batch goes to the cube whole.
constexpr int batchRows = 2048;

// The quoted aliases are the field names arranged() refers to; the cube takes its column names
// from this query's output.
const char* const paymentsQuery =
    "select cast(p.stamp as date) as \"Дата\", k.name as \"Вид платежа\", p.box_id as \"Бокс\", "
    "p.amount as \"Сумма\" from pay p left join paykind k on k.id = p.kind";

// The arrangement after the move, as the server computes it.
const char* const serverGroupBy =
    "select p.box_id, extract(year from p.stamp), extract(month from p.stamp), k.name, sum(p.amount) "
    "from pay p left join paykind k on k.id = p.kind group by 1, 2, 3, 4";

// Payments spread over three years, five kinds and 460 boxes, made by the
// server itself; the file is kept beside the benchmark for later runs.
QString benchDatabase() {
    // TAV_BENCH_OLAP_DB, when set, names the file; otherwise it sits beside the executable.
    const QString file = qEnvironmentVariableIsSet("TAV_BENCH_OLAP_DB")
                             ? qEnvironmentVariable("TAV_BENCH_OLAP_DB")
                             : QDir(QCoreApplication::applicationDirPath()).filePath("tav-bench-olap.fdb");
    // An existing file is used as it is, with no check of its contents; a file with other rows
    // makes the row-count checks fail.
    if (QFileInfo::exists(file)) return file;
    std::fprintf(stderr, "Generating %d payments into %s ...\n", paymentRows, qPrintable(file));
    {
        // The tables are committed (by closing) before rows go into them.
        Database db;
        db.create({.database = file});
        db.execute("create table PAYKIND (ID smallint not null primary key, NAME varchar(50))");
        db.execute("create table PAY (MEMBER_ID integer, STAMP timestamp, AMOUNT double precision, KIND smallint, "
                   "BOX_ID integer)");
        // N only serves as a source of numbers for crossing below.
        db.execute("create table N (I integer)");
        db.close();
    }
    Database db;
    db.open({.database = file});
    const char* kinds[] = {"Членские взносы", "Электроэнергия", "Целевой взнос", "Вступительный взнос", "Пени"};
    // Kinds get ids 1 to 5, the same range mod(k * 13, 5) + 1 yields below.
    for (int k = 0; k < 5; ++k) db.execute("insert into paykind values (:ID, :NAME)", {{"ID", k + 1}, {"NAME", kinds[k]}});
    // A thousand numbers, crossed with themselves: k runs from 0 to 999,999.
    db.execute("insert into n (i) with recursive r (i) as (select 0 from rdb$database union all "
               "select i + 1 from r where i < 999) select i from r");
    // One payment per k; for k = 3: member mod(21, 10000) + 1 = 22, stamp 111 days and 3 minutes
    // after the start, amount -5556 because mod(3, 3) = 0, kind mod(39, 5) + 1 = 5, box mod(303,
    // 400) + 1 = 304. Every eighth k gets a box from -1 to -60, the others 1 to 400, which makes
    // the 460 boxes.
    db.execute("insert into pay select mod(k * 7919, 10000) + 1, "
               "dateadd(mod(k * 37, 1096) day to timestamp '2023-12-01 09:00') + mod(k, 480) / 1440.0, "
               "iif(mod(k, 3) = 0, -5556, mod(k * 7, 20000) / 4.0), mod(k * 13, 5) + 1, "
               "iif(mod(k, 8) = 0, -(mod(k * 3, 60) + 1), mod(k * 101, 400) + 1) "
               "from (select a.i * 1000 + b.i as k from n a cross join n b)");
    db.close();
    return file;
}

// One attachment, opened on the first call and kept open for the rest of the run, is shared by
// every benchmark.
Database& db() {
    static Database database;
    if (!database.isOpen()) database.open({.database = benchDatabase()});
    return database;
}

// Only differences between two readings are used, so the steady clock's epoch does not matter.
double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process's peak resident size so far; it never falls, so each later reading includes the
// earlier stages. The printing divides it by 1024, taking it as kilobytes.
long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Times start at the largest double so the first run replaces them through std::min; the memory
// fields keep the last reading rather than a minimum.
struct Best {
    double bare = std::numeric_limits<double>::max();
    double bareCpu = std::numeric_limits<double>::max();
    double fetchAndBuildCpu = std::numeric_limits<double>::max();
    double fetchAndBuild = std::numeric_limits<double>::max();
    double fetch = std::numeric_limits<double>::max();
    double build = std::numeric_limits<double>::max();
    double rearrange = std::numeric_limits<double>::max();
    double groupBy = std::numeric_limits<double>::max();
    size_t cubeBytes = 0;
    long peakAfterFetch = 0;
    long peakAfterBuild = 0;
    long peakAfterRearrange = 0;
} best;

// Reads the query's rows in batches, as the window does; `cube` (when given)
// is fed each batch, and only that part is timed as building.
double readPayments(Cube* cube, double* building) {
    // The returned time covers preparing, fetching and building together; only the cube's own
    // calls are added to *building.
    const double start = nowMs();
    auto statement = db().prepare(paymentsQuery);
    statement->openCursor();
    if (cube) {
        QList<CubeColumn> columns;
        // The cube's columns take names and kinds from the opened statement's output, and begin is
        // called before any batch is appended.
        for (const ColumnInfo& c : statement->columns()) columns.append({c.name, kindOfColumn(c)});
        cube->begin(columns);
    }
    size_t rows = 0;
    // A million rows at 2,048 a call arrive as 488 full batches and one of 576.
    while (statement->cursorOpen()) {
        const QList<QVariantList> batch = statement->fetch(batchRows);
        rows += size_t(batch.size());
        // Without a cube only the fetch is timed, and building is never touched, so callers may
        // pass nullptr for both.
        if (!cube) continue;
        const double at = nowMs();
        cube->append(batch);
        *building += nowMs() - at;
    }
    // finish counts as building too, so the build time covers all the cube's work on the rows.
    if (cube) {
        const double at = nowMs();
        cube->finish();
        *building += nowMs() - at;
    }
    // The Error thrown here reaches main, which prints it and exits with 1.
    if (rows != size_t(paymentRows)) throw Error("the payments query gave " + QString::number(rows) + " rows");
    return nowMs() - start;
}

// Unmoved: rows by box then kind, columns by the date's year and month. Moved: the kind follows
// year and month in the columns, the same four groups as serverGroupBy.
Slice arranged(bool moved) {
    Slice s;
    s.rows = {{"Бокс"}};
    if (!moved) s.rows.append({"Вид платежа"});
    s.columns = {{"Дата", {DatePart::Year, DatePart::Month}}};
    if (moved) s.columns.append({"Вид платежа"});
    s.measures = {{"Сумма", Aggregate::Sum}};
    return s;
}

// The query's rows through Firebird's own interface in the program's read
// transaction, one row a call as the program fetches them; nothing converted.
double readBare() {
    const double start = nowMs();
    // The query text is passed as UTF-8 and converted inside bareFetch; the returned count is
    // checked like readPayments'.
    const size_t rows = size_t(bareFetch(db(), QString::fromUtf8(paymentsQuery)));
    if (rows != size_t(paymentRows)) throw Error("the bare fetch gave " + QString::number(rows) + " rows");
    return nowMs() - start;
}

void BareFetch(benchmark::State& state) {
    for (auto _ : state) {
        const double cpuStart = bench::processorMs();
        const double ms = readBare();
        best.bareCpu = std::min(best.bareCpu, bench::processorMs() - cpuStart);
        best.bare = std::min(best.bare, ms);
        // With manual time the reported iteration time is the measured milliseconds in seconds.
        state.SetIterationTime(ms / 1000);
    }
}

void Fetch(benchmark::State& state) {
    for (auto _ : state) {
        // A null cube means building is never written, so the null pointer passed for it is never
        // dereferenced.
        const double ms = readPayments(nullptr, nullptr);
        best.fetch = std::min(best.fetch, ms);
        state.SetIterationTime(ms / 1000);
    }
    best.peakAfterFetch = peakKb();
}

void BuildWhileFetching(benchmark::State& state) {
    for (auto _ : state) {
        Cube cube;
        double building = 0;
        const double cpuStart = bench::processorMs();
        // The whole read is kept as fetch + build and the cube's share alone as build, while the
        // iteration reports only the building time.
        best.fetchAndBuild = std::min(best.fetchAndBuild, readPayments(&cube, &building));
        best.fetchAndBuildCpu = std::min(best.fetchAndBuildCpu, bench::processorMs() - cpuStart);
        best.build = std::min(best.build, building);
        // The cube's size is the same on each iteration, so the last one stands for all.
        best.cubeBytes = cube.memoryBytes();
        state.SetIterationTime(building / 1000);
        state.counters["cube MB"] = double(cube.memoryBytes()) / 1e6;
    }
    best.peakAfterBuild = peakKb();
}

// The cube and the unmoved table are made once before the loop, so each iteration times only
// building a CrossTable of the moved arrangement over an existing cube.
void Rearrange(benchmark::State& state) {
    Cube cube;
    double building = 0;
    readPayments(&cube, &building);
    const CrossTable before(cube, arranged(false));
    // DoNotOptimize keeps the call to entryCount from being dropped.
    benchmark::DoNotOptimize(before.entryCount(Axis::Rows));
    for (auto _ : state) {
        const double start = nowMs();
        const CrossTable after(cube, arranged(true));
        benchmark::DoNotOptimize(after.entryCount(Axis::Columns));
        const double ms = nowMs() - start;
        best.rearrange = std::min(best.rearrange, ms);
        state.SetIterationTime(ms / 1000);
        state.counters["columns"] = after.entryCount(Axis::Columns);
    }
    best.peakAfterRearrange = peakKb();
}

void ServerGroupBy(benchmark::State& state) {
    for (auto _ : state) {
        const double start = nowMs();
        // select fetches every group, so the time includes bringing the result over, as the cube's
        // re-arrangement includes building its table.
        const QList<QVariantList> rows = db().select(serverGroupBy);
        const double ms = nowMs() - start;
        best.groupBy = std::min(best.groupBy, ms);
        state.SetIterationTime(ms / 1000);
        state.counters["groups"] = double(rows.size());
    }
}

// Each benchmark runs a fixed number of iterations with manual time and also records its best in
// best, which printRatios reads after all have run.
BENCHMARK(BareFetch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(Fetch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BuildWhileFetching)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(Rearrange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ServerGroupBy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void printRatios() {
    std::printf("\nBest of the runs above (%d payment rows):\n", paymentRows);
    std::printf("  bare fetch (Firebird)   %9.1f ms\n", best.bare);
    std::printf("  fetch the rows          %9.1f ms   fetch / bare fetch = %.3f\n", best.fetch, best.fetch / best.bare);
    // The goal figures in these lines are printed only; nothing here compares them or changes the
    // exit code.
    std::printf("  build the cube          %9.1f ms   build / fetch = %.3f (goal at most 0.333)\n", best.build,
                best.build / best.fetch);
    std::printf("  fetch + build           %9.1f ms   (fetch + build) / bare fetch = %.3f (goal at most 1.3)\n",
                best.fetchAndBuild, best.fetchAndBuild / best.bare);
    std::printf("  processor time          %9.1f ms bare fetch, %.1f ms fetch + build, ratio %.3f\n", best.bareCpu,
                best.fetchAndBuildCpu, best.fetchAndBuildCpu / best.bareCpu);
    std::printf("  re-arrange (move kind)  %9.1f ms\n", best.rearrange);
    std::printf("  server GROUP BY         %9.1f ms   re-arrange / GROUP BY = %.3f (goal at most 0.5)\n",
                best.groupBy, best.rearrange / best.groupBy);
    std::printf("  cube storage            %9.1f MB (%.1f bytes per row)\n", double(best.cubeBytes) / 1e6,
                double(best.cubeBytes) / paymentRows);
    // The peaks are read after each stage's benchmark, so a stage shows its own growth only
    // against the reading before it.
    std::printf("  peak resident memory    %9.1f MB after fetching, %.1f MB after building, %.1f MB after re-arranging\n",
                best.peakAfterFetch / 1024.0, best.peakAfterBuild / 1024.0, best.peakAfterRearrange / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        // The database is made before the benchmarks start, so its generation falls in none of
        // their times; an Error from it or from any benchmark ends the run with exit code 1 and no
        // ratios.
        benchDatabase();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text));
        return 1;
    }
    printRatios();
    return 0;
}
