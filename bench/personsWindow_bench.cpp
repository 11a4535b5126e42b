// The persons window on the scaled data: the time until its first rows are
// painted, the time until every person is read (the footer sums final), and
// the time to move through 100 persons by the arrow key with the three tabs
// following (as the window does it: once the row stands still; and at every
// move, as before) with the number of times the tabs read their rows, against
// a plain grid over "select * from member" in the same run.
// The moves are timed twice: at once after opening, while the rest of the list
// is still arriving, and once the list is whole. The plain grid reads its rows
// the way the persons list does (the first 100 at once, the rest in batches),
// so both pay for the same arrival.
#include "processorTime.h"
#include "dataGrid.h"
#include "dataset.h"
#include "member.h"
#include "scaledDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace tav;

namespace {

Database& db() {
    static Database database;
    if (!database.isOpen()) database.open(bench::scaledDatabase());
    return database;
}

// Shows the widget and waits until its grid's body has painted once.
void untilPainted(QWidget& window, QTableView& body) {
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    body.viewport()->repaint();
}

double milliseconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

constexpr int kFirstRows = 100;   // as the persons list reads them at once

// A plain grid over the persons table, shown.
struct PlainGrid {
    Dataset members{db(), QStringLiteral("fdsMember")};
    DataGrid grid;
    PlainGrid() {
        members.setStatements({.select = QStringLiteral("select * from member order by f,i,o")});
        members.setFetchInBatches(kFirstRows);
        members.open();
        grid.setDataset(&members);
        untilPainted(grid, *grid.view());
    }
};

// The persons window, shown.
struct PersonsWindow {
    TfrmMember window{db()};
    PersonsWindow() {
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        untilPainted(window, *window.personsGrid->view());
    }
};

template <typename Shown>
double timeToOpen() {
    QElapsedTimer clock;
    clock.start();
    Shown shown;
    return milliseconds(clock);
}

// The elapsed time of the moves and the processor time of the program (the
// database's threads included), the steadier one on a shared machine.
struct Cost {
    double elapsed = 0;
    double processor = 0;
};

// Moves through the first 100 rows by the arrow key, as a held key repeats it:
// each press handled and painted before the next.
Cost move100(DataGrid& grid, const Dataset& rows) {
    grid.view()->setFocus();
    QElapsedTimer clock;
    clock.start();
    const double processor = bench::processorMs();
    for (int row = 1; row <= std::min(100, rows.rowCount() - 1); ++row) {
        QTest::keyClick(grid.view(), Qt::Key_Down);
        QApplication::processEvents();
    }
    return {milliseconds(clock), bench::processorMs() - processor};
}

double openPlain() { return timeToOpen<PlainGrid>(); }
double openPersons() { return timeToOpen<PersonsWindow>(); }

// Until every person is read and the footer sums are final.
double openPersonsWhole() {
    QElapsedTimer clock;
    clock.start();
    PersonsWindow persons;
    while (persons.window.fdsMember->isFetching()) QApplication::processEvents();
    return milliseconds(clock);
}

enum class Arrival { Arriving, Whole };
Arrival arrival = Arrival::Arriving;   // of the moves timed next

void untilWhole(const Dataset& rows) {
    if (arrival == Arrival::Whole)
        while (rows.isFetching()) QApplication::processEvents();
}

Cost movePlain() {
    PlainGrid plain;
    untilWhole(plain.members);
    return move100(plain.grid, plain.members);
}

int tabReads = 0;   // of the last persons move

// With the detail panel open, so the three tabs follow; `followDelay` as the
// tabs' own (-1) or another. Counts the tabs' readings until they stand on the
// last person.
Cost movePersons(int followDelay) {
    PersonsWindow persons;
    TfrmMember& w = persons.window;
    w.personsGrid->setRowDetailVisible(true);
    const std::initializer_list<Dataset*> tabs{w.fdsBoxOwner, w.fdsCar, w.fdsPaym};
    if (followDelay >= 0)
        for (Dataset* tab : tabs) tab->setFollowDelay(followDelay);
    QApplication::processEvents();
    untilWhole(*w.fdsMember);
    int reads = 0;
    for (Dataset* tab : tabs) QObject::connect(tab, &Dataset::reset, tab, [&reads, tab] { reads += tab->isOpen(); });
    const Cost elapsed = move100(*w.personsGrid, *w.fdsMember);
    auto pending = [](Dataset* tab) { return tab->isFollowPending(); };
    const bool settled = QTest::qWaitFor([&] { return std::none_of(tabs.begin(), tabs.end(), pending); }, 5000);
    tabReads = settled ? reads : -1;   // -1: the tabs never settled
    return elapsed;
}
Cost movePersonsDelayed() { return movePersons(-1); }
Cost movePersonsEveryMove() { return movePersons(0); }

double best(double (*run)(), int times) {
    double fastest = 1e12;
    for (int i = 0; i < times; ++i) fastest = std::min(fastest, run());
    return fastest;
}

Cost best(Cost (*run)(), int times) {
    Cost fastest{1e12, 1e12};
    for (int i = 0; i < times; ++i) {
        const Cost cost = run();
        fastest = {std::min(fastest.elapsed, cost.elapsed), std::min(fastest.processor, cost.processor)};
    }
    return fastest;
}

void printMoves(const char* what, const Cost& cost, const Cost& plain, int reads) {
    std::printf("  %s: %.1f ms (%.2f ms each), ratio %.2f; processor %.1f ms, ratio %.2f; tab readings %d\n", what,
                cost.elapsed, cost.elapsed / 100, cost.elapsed / plain.elapsed, cost.processor,
                cost.processor / plain.processor, reads);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    db();
    openPersons();   // warms the database's cache for both
    const double plainOpen = best(openPlain, 5), personsOpen = best(openPersons, 5);
    std::printf("open: persons window %.1f ms, plain grid %.1f ms, ratio %.2f\n", personsOpen, plainOpen,
                personsOpen / plainOpen);
    const double personsWhole = best(openPersonsWhole, 3);
    std::printf("open until every person is read: persons window %.1f ms, ratio %.2f\n", personsWhole,
                personsWhole / plainOpen);
    for (const Arrival timed : {Arrival::Arriving, Arrival::Whole}) {
        arrival = timed;
        const Cost plainMove = best(movePlain, 3);
        const Cost delayedMove = best(movePersonsDelayed, 3);
        const int delayedReads = tabReads;
        const Cost everyMove = best(movePersonsEveryMove, 3);
        const int everyReads = tabReads;
        std::printf("100 arrow-key moves %s: plain grid %.1f ms (%.2f ms each), processor %.1f ms\n",
                    timed == Arrival::Arriving ? "while the list arrives" : "once the list is whole",
                    plainMove.elapsed, plainMove.elapsed / 100, plainMove.processor);
        printMoves("persons window, tabs read once the row stands still", delayedMove, plainMove, delayedReads);
        printMoves("persons window, tabs read at every move", everyMove, plainMove, everyReads);
    }
    return 0;
}
