// The persons window on the scaled data: the time until its first rows are
// painted, the time until every person is read (the footer sums final), and
// the time to move through 100 persons with the three tabs following, against
// a plain grid over "select * from member" in the same run.
#include "dataGrid.h"
#include "dataset.h"
#include "member.h"
#include "scaledDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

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

// A plain grid over the persons table, shown.
struct PlainGrid {
    Dataset members{db(), QStringLiteral("fdsMember")};
    DataGrid grid;
    PlainGrid() {
        members.setStatements({.select = QStringLiteral("select * from member order by f,i,o")});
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

// Moves through the first 100 rows one by one, painting after each move.
double move100(DataGrid& grid, const Dataset& rows) {
    QElapsedTimer clock;
    clock.start();
    for (int row = 1; row <= std::min(100, rows.rowCount() - 1); ++row) {
        grid.setCurrentRow(row);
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

double movePlain() {
    PlainGrid plain;
    return move100(plain.grid, plain.members);
}

// With the detail panel open, so the three tabs follow each move.
double movePersons() {
    PersonsWindow persons;
    persons.window.personsGrid->setRowDetailVisible(true);
    return move100(*persons.window.personsGrid, *persons.window.fdsMember);
}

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
    const double plainMove = best(movePlain, 3), personsMove = best(movePersons, 3);
    std::printf("move through 100 persons: persons window %.1f ms (%.2f ms each), plain grid %.1f ms, ratio %.2f\n",
                personsMove, personsMove / 100, plainMove, personsMove / plainMove);
    return 0;
}
