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

// Moves through the first 100 rows by the arrow key, as a held key repeats it:
// each press handled and painted before the next.
double move100(DataGrid& grid, const Dataset& rows) {
    grid.view()->setFocus();
    QElapsedTimer clock;
    clock.start();
    for (int row = 1; row <= std::min(100, rows.rowCount() - 1); ++row) {
        QTest::keyClick(grid.view(), Qt::Key_Down);
        QApplication::processEvents();
    }
    return milliseconds(clock);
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

double movePlain() {
    PlainGrid plain;
    untilWhole(plain.members);
    return move100(plain.grid, plain.members);
}

int tabReads = 0;   // of the last persons move

// With the detail panel open, so the three tabs follow; `followDelay` as the
// tabs' own (-1) or another. Counts the tabs' readings until they stand on the
// last person.
double movePersons(int followDelay) {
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
    const double elapsed = move100(*w.personsGrid, *w.fdsMember);
    auto pending = [](Dataset* tab) { return tab->isFollowPending(); };
    const bool settled = QTest::qWaitFor([&] { return std::none_of(tabs.begin(), tabs.end(), pending); }, 5000);
    tabReads = settled ? reads : -1;   // -1: the tabs never settled
    return elapsed;
}
double movePersonsDelayed() { return movePersons(-1); }
double movePersonsEveryMove() { return movePersons(0); }

double best(double (*run)(), int times) {
    double fastest = 1e12;
    for (int i = 0; i < times; ++i) fastest = std::min(fastest, run());
    return fastest;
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
        const double plainMove = best(movePlain, 3);
        const double delayedMove = best(movePersonsDelayed, 3);
        const int delayedReads = tabReads;
        const double everyMove = best(movePersonsEveryMove, 3);
        const int everyReads = tabReads;
        std::printf("100 arrow-key moves %s: plain grid %.1f ms (%.2f ms each)\n",
                    timed == Arrival::Arriving ? "while the list arrives" : "once the list is whole", plainMove,
                    plainMove / 100);
        std::printf("  persons window, tabs read once the row stands still: %.1f ms (%.2f ms each), ratio %.2f, "
                    "tab readings %d\n",
                    delayedMove, delayedMove / 100, delayedMove / plainMove, delayedReads);
        std::printf("  persons window, tabs read at every move: %.1f ms (%.2f ms each), ratio %.2f, tab readings "
                    "%d\n",
                    everyMove, everyMove / 100, everyMove / plainMove, everyReads);
    }
    return 0;
}
