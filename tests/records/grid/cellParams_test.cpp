#include "gridFixture.h"

#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <map>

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
    std::map<int, int> rowOfNumber;   // record number -> the dataset's row
    p.grid.setCellParams([&](const CellContext& cell, QColor& background, QFont&) {
        if (cell.column.fieldName == "ID") rowOfNumber[cell.recordNumber] = cell.row;
        if (cell.readOnly)
            background = Qt::gray;
        else
            background = cell.recordNumber % 2 ? Qt::yellow : Qt::cyan;
    });
    // Sorted, the records are numbered as they are shown: the stripes keep alternating.
    p.grid.sortBy({{"ID", Qt::DescendingOrder}});   // shown: 4, 3, 2, 1
    p.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.grid));
    const QTableView& view = *p.grid.view();
    const int surname = p.members.fieldIndex("F"), balance = p.members.fieldIndex("BALANS");
    EXPECT_EQ(cellColour(view, 0, surname), QColor(Qt::yellow));   // record 1
    EXPECT_EQ(cellColour(view, 1, surname), QColor(Qt::cyan));     // record 2
    EXPECT_EQ(cellColour(view, 3, surname), QColor(Qt::cyan));     // record 4
    EXPECT_EQ(cellColour(view, 0, balance), QColor(Qt::gray));
    // The hook still reads the dataset's own row: the first shown is its last.
    EXPECT_EQ(rowOfNumber, (std::map<int, int>{{1, 3}, {2, 2}, {3, 1}, {4, 0}}));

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
