// The persons list with its balances and box lists, read whole on the scaled
// data, against a plain read of the same persons in the same order.
#include "database.h"
#include "dataset.h"
#include "scaledDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tav;

namespace {

const char* const personsList =
    "select member.*,"
    " (select sum(amount) from pay where member_id=member.id and kind<>2) balans,"
    " (select sum(amount) from pay where member_id=member.id and kind=2) elbalans,"
    " (select boxlist from box_list(id)) box_list,"
    " (select boxlist from under_list(id)) under_list,"
    " (select boxlist from rent_list(id)) rent_list,"
    " (select boxlist from rentunder_list(id)) rentunder_list,"
    " (select count(*) from car where car.owner=id and out_door=1) present"
    " FROM MEMBER order by f,i,o";
const char* const plainList = "select * from member order by f,i,o";

Database& db() {
    static Database database;
    if (!database.isOpen()) database.open(bench::scaledDatabase());
    return database;
}

void readAll(benchmark::State& state, const char* sql) {
    for (auto _ : state) {
        Dataset list(db(), "fdsMember");
        list.setStatements({.select = sql});
        list.open();
        benchmark::DoNotOptimize(list.rowCount());
        state.counters["rows"] = list.rowCount();
    }
}

void PersonsList(benchmark::State& state) { readAll(state, personsList); }
void PlainMemberList(benchmark::State& state) { readAll(state, plainList); }

BENCHMARK(PlainMemberList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PersonsList)->Unit(benchmark::kMillisecond)->Iterations(5);

// Times one full read of each, several times over, and prints the ratio.
void printRatio() {
    auto best = [](const char* sql) {
        double fastest = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            Dataset list(db(), "fdsMember");
            list.setStatements({.select = sql});
            list.open();
            fastest = std::min(fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return fastest;
    };
    const double plain = best(plainList), persons = best(personsList);
    std::printf("persons list %.1f ms, plain list %.1f ms, ratio %.2f\n", persons, plain, persons / plain);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatio();
    benchmark::Shutdown();
    return 0;
}
