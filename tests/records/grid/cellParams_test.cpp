#include "gridFixture.h"

#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace tav;

namespace {

// The colour near the top-left corner of a cell, away from its text.
QColor cellColour(const QTableView& view, int row, int column) {
    const QImage picture = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(view.model()->index(row, column));
    return picture.pixelColor(cell.topLeft() + QPoint(2, 2));
}

} // namespace

TEST(CellParams, TheHookColoursCellsByRecordNumberAndReadOnly) {
    test::PersonsGrid p;
    p.members.field("BALANS").readOnly = true;
    p.grid.setRowHighlight(false);
    p.grid.applyColumns();
    std::vector<int> numbers;
    p.grid.setCellParams([&](const CellContext& cell, QColor& background, QFont&) {
        if (cell.column.fieldName == "ID") numbers.push_back(cell.recordNumber);
        if (cell.readOnly)
            background = Qt::gray;
        else
            background = cell.recordNumber % 2 ? Qt::yellow : Qt::cyan;
    });
    p.grid.sortBy({{"ID", Qt::DescendingOrder}});   // view row 0 is record 4
    p.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.grid));
    const QTableView& view = *p.grid.view();
    const int surname = p.members.fieldIndex("F"), balance = p.members.fieldIndex("BALANS");
    EXPECT_EQ(cellColour(view, 0, surname), QColor(Qt::cyan));     // record 4
    EXPECT_EQ(cellColour(view, 1, surname), QColor(Qt::yellow));   // record 3
    EXPECT_EQ(cellColour(view, 3, surname), QColor(Qt::yellow));   // record 1
    EXPECT_EQ(cellColour(view, 0, balance), QColor(Qt::gray));
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));

    p.grid.setFilterRowVisible(true);   // the hook learns of the filter row
    p.grid.setCellParams([](const CellContext& cell, QColor& background, QFont&, QColor&) {
        background = cell.filterRowVisible ? Qt::blue : Qt::red;
    });
    EXPECT_EQ(cellColour(view, 2, surname), QColor(Qt::blue));
}

TEST(CellParams, TheCurrentRowIsHighlighted) {
    test::PersonsGrid p;
    p.grid.setCellParams([](const CellContext&, QColor& background, QFont&) { background = Qt::white; });
    p.grid.setCurrentRow(1);
    p.grid.setSelectedField("F");
    p.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.grid));
    const QTableView& view = *p.grid.view();
    const int name = p.members.fieldIndex("I");
    EXPECT_NE(cellColour(view, 1, name), QColor(Qt::white));
    EXPECT_EQ(cellColour(view, 2, name), QColor(Qt::white));
    p.grid.setRowHighlight(false);
    EXPECT_EQ(cellColour(view, 1, name), QColor(Qt::white));
}
