/*
 * Tests of sorting in the grid's sort model. Sorting reorders rows that are already loaded, so the
 * dataset emits no reset. Keys can be set with sortBy, or built by toggling title columns with or
 * without Ctrl. The current record stays current: its view row changes, its dataset row does not.
 */
#include "gridFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tav;

TEST(GridSorting, ByOneAndTwoColumnsReordersTheLoadedRowsWithoutAQuery) {
    test::PersonsGrid p;
    QSignalSpy reread(&p.members, &Dataset::reset);
    using Keys = std::vector<DataGrid::FieldSort>;

    p.grid.sortBy({{"F", Qt::AscendingOrder}});
    EXPECT_EQ(p.shown("F"), (QStringList{"Абрамов", "Петров", "Петров", "Сидоров"}));
    EXPECT_EQ(p.shown("I"), (QStringList{"Пётр", "Иван", "Андрей", "Олег"}));   // equal keys keep the loaded order

    p.grid.sortBy({{"F", Qt::DescendingOrder}, {"I", Qt::AscendingOrder}});
    EXPECT_EQ(p.shown("I"), (QStringList{"Олег", "Андрей", "Иван", "Пётр"}));

    // Null balance (ID 2), then -20.25 (ID 3), 10 (ID 4) and 100.50 (ID 1).
    p.grid.sortBy({{"BALANS", Qt::AscendingOrder}});   // empty first, then by value
    EXPECT_EQ(p.shown("ID"), (QStringList{"2", "3", "4", "1"}));

    p.grid.sortBy({});
    EXPECT_EQ(p.shown("ID"), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(reread.count(), 0);
    EXPECT_EQ(p.grid.sortKeys(), Keys{});
}

TEST(GridSorting, TitleClicksTurnTheOrderAndCtrlAddsAColumn) {
    test::PersonsGrid p;
    GridSortProxy& sorter = *p.grid.sortModel();
    const int surname = p.members.fieldIndex("F"), name = p.members.fieldIndex("I");
    using Keys = std::vector<DataGrid::FieldSort>;
    // Toggling without Ctrl starts a fresh key list or flips the direction of a lone key; with
    // Ctrl it adds a column or flips the one already listed; without Ctrl on another column it
    // replaces all keys.
    sorter.toggleColumn(surname, false);
    EXPECT_EQ(p.grid.sortKeys(), (Keys{{"F", Qt::AscendingOrder}}));
    sorter.toggleColumn(surname, false);
    EXPECT_EQ(p.grid.sortKeys(), (Keys{{"F", Qt::DescendingOrder}}));
    sorter.toggleColumn(name, true);
    EXPECT_EQ(p.grid.sortKeys(), (Keys{{"F", Qt::DescendingOrder}, {"I", Qt::AscendingOrder}}));
    EXPECT_EQ(p.shown("I"), (QStringList{"Олег", "Андрей", "Иван", "Пётр"}));
    sorter.toggleColumn(name, true);
    EXPECT_EQ(p.grid.sortKeys(), (Keys{{"F", Qt::DescendingOrder}, {"I", Qt::DescendingOrder}}));
    sorter.toggleColumn(name, false);
    EXPECT_EQ(p.grid.sortKeys(), (Keys{{"I", Qt::AscendingOrder}}));
}

TEST(GridSorting, TheCurrentRecordStaysCurrentAcrossASort) {
    test::PersonsGrid p;
    p.grid.setCurrentRow(3);   // Сидоров
    p.grid.sortBy({{"F", Qt::DescendingOrder}});
    // Dataset row 3 comes first in the descending sort, so the view shows it at row 0 while the
    // dataset and the grid still report row 3.
    EXPECT_EQ(p.grid.view()->currentIndex().row(), 0);
    EXPECT_EQ(p.members.currentRow(), 3);
    EXPECT_EQ(p.grid.currentRow(), 3);
}
