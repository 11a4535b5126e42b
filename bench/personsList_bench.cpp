// The persons list with its balances and box lists, every row read, on the
// scaled data, against two baselines measured in the same run:
//  - the same statement fetched through Firebird's bare interface, rows left
//    in the fetch buffer: what the program's own data layer adds;
//  - a plain read of the persons in the same order through the data layer:
//    what the balances and box lists cost the server.
// It also times rewrites of the statement that return the same rows, to see
// whether one is cheaper for the server.
#include "bareFetch.h"
#include "database.h"
#include "dataset.h"
#include "memberData.h"
#include "scaledDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace tav;

namespace {

const QString plainList = QStringLiteral("select * from member order by f,i,o");

// The balances summed in one grouped pass over the payments instead of two
// correlated sums per person; the box lists as in the program's statement.
const QString groupedBalances = QStringLiteral(
    "select MEMBER.*, p.balans, p.elbalans,"
    " (select boxlist from box_list(id)) box_list,"
    " (select boxlist from under_list(id)) under_list,"
    " (select boxlist from rent_list(id)) rent_list,"
    " (select boxlist from rentunder_list(id)) rentunder_list,"
    " (select count(*) from car where car.owner=id and out_door=1) present"
    " FROM MEMBER left join (select member_id,"
    " sum(iif(kind<>2, amount, null)) balans, sum(iif(kind=2, amount, null)) elbalans"
    " from pay group by member_id) p on p.member_id = member.id"
    " order by f,i,o");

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

QString personsStatement() { return personsList()->statements().select; }

// Opens the list and reads every row; the number of rows read.
int readWhole(Dataset& list) {
    list.open();
    list.fetchRest();
    return list.rowCount();
}

int readPersons() {
    const std::unique_ptr<Dataset> list = personsList();
    return readWhole(*list);
}

int readThroughDataLayer(const QString& select) {
    Dataset list(db(), QStringLiteral("list"));
    list.setStatements({.select = select});
    return readWhole(list);
}

void PersonsList(benchmark::State& state) {
    for (auto _ : state) state.counters["rows"] = readPersons();
}
void PersonsStatementBare(benchmark::State& state) {
    const QString persons = personsStatement();
    for (auto _ : state) state.counters["rows"] = bareFetch(db(), persons);
}
void PlainPersons(benchmark::State& state) {
    for (auto _ : state) state.counters["rows"] = readThroughDataLayer(plainList);
}
BENCHMARK(PersonsList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PersonsStatementBare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainPersons)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows of a statement by person: the values that the rewrite must give alike.
std::map<int, QVariantList> rowsById(const QString& select) {
    Dataset list(db(), QStringLiteral("list"));
    list.setStatements({.select = select});
    readWhole(list);
    std::map<int, QVariantList> rows;
    for (int r = 0; r < list.rowCount(); ++r) {
        QVariantList values;
        // Sums of doubles in another order may differ in the last bits: compared to the kopeck.
        for (const char* f : {"BALANS", "ELBALANS"}) {
            const QVariant v = list.value(r, QString::fromLatin1(f));
            values << (v.isNull() ? QVariant() : QVariant(QString::number(v.toDouble(), 'f', 2)));
        }
        for (const char* f : {"BOX_LIST", "UNDER_LIST", "RENT_LIST", "RENTUNDER_LIST", "PRESENT"})
            values << list.value(r, QString::fromLatin1(f));
        rows[list.value(r, QStringLiteral("ID")).toInt()] = values;
    }
    return rows;
}

struct Measure {
    const char* name;
    std::function<int()> read;
    double bestMs = 1e12;
    int rows = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QString persons = personsStatement();
    std::vector<Measure> measures{
        {"persons list, data layer", readPersons},
        {"persons statement, bare interface", [&] { return bareFetch(db(), persons); }},
        {"plain persons, data layer", [] { return readThroughDataLayer(plainList); }},
        {"plain persons, bare interface", [] { return bareFetch(db(), plainList); }},
        {"balances grouped, bare interface", [] { return bareFetch(db(), groupedBalances); }},
    };
    readPersons();   // warms the page cache for every reading
    // Rounds in turn, so that a busy moment of the machine falls on all of them alike.
    for (int round = 0; round < 5; ++round)
        for (Measure& m : measures) {
            QElapsedTimer clock;
            clock.start();
            m.rows = m.read();
            m.bestMs = std::min(m.bestMs, double(clock.nsecsElapsed()) / 1e6);
        }
    for (const Measure& m : measures) std::printf("%-36s %8.1f ms  %6d rows\n", m.name, m.bestMs, m.rows);
    const double list = measures[0].bestMs, bare = measures[1].bestMs, plain = measures[2].bestMs;
    std::printf("persons list: data layer / bare interface (own overhead) %.2f\n", list / bare);
    std::printf("persons list / plain persons (what balances and box lists cost) %.2f\n", list / plain);
    std::printf("balances grouped / program's statement, both bare %.2f\n", measures[4].bestMs / bare);

    // The rewrite counts only if it returns the same rows.
    const bool same = rowsById(persons) == rowsById(groupedBalances);
    std::printf("grouped balances return the same rows: %s\n", same ? "yes" : "no");
    return 0;
}
