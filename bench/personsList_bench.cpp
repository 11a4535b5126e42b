// The persons list with its balances and box lists, read whole on the scaled
// data, against a plain read of the same persons in the same order.
#include "database.h"
#include "dataset.h"
#include "memberData.h"
#include "scaledDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace tav;

namespace {

const char* const plainList = "select * from member order by f,i,o";

Database& db() {
    static Database database;
    if (!database.isOpen()) database.open(bench::scaledDatabase());
    return database;
}

// The persons window's list over every person (its default filter off).
std::unique_ptr<Dataset> personsList() {
    std::unique_ptr<Dataset> list(createMemberList(db(), nullptr));
    for (const QString& condition : list->conditionNames()) list->setConditionEnabled(condition, false);
    return list;
}

std::unique_ptr<Dataset> plainMemberList() {
    auto list = std::make_unique<Dataset>(db(), "fdsMember");
    list->setStatements({.select = plainList});
    return list;
}

void readAll(benchmark::State& state, std::unique_ptr<Dataset> (*make)()) {
    for (auto _ : state) {
        const std::unique_ptr<Dataset> list = make();
        list->open();
        benchmark::DoNotOptimize(list->rowCount());
        state.counters["rows"] = list->rowCount();
    }
}

void PersonsList(benchmark::State& state) { readAll(state, personsList); }
void PlainMemberList(benchmark::State& state) { readAll(state, plainMemberList); }

BENCHMARK(PlainMemberList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PersonsList)->Unit(benchmark::kMillisecond)->Iterations(5);

// Times one full read of each, several times over, and prints the ratio.
void printRatio() {
    auto best = [](std::unique_ptr<Dataset> (*make)()) {
        double fastest = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            make()->open();
            fastest = std::min(fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return fastest;
    };
    const double plain = best(plainMemberList), persons = best(personsList);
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
