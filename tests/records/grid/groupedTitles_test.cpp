#include "dataGrid.h"
#include "gridFixture.h"
#include "groupedHeader.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace tav;

namespace {

GroupedHeader& titlesOf(const DataGrid& grid) { return *static_cast<GroupedHeader*>(grid.view()->horizontalHeader()); }

// A model of six meter columns, named by the Field role as a dataset model names them.
struct MeterGrid {
    QStandardItemModel model{3, 6};
    DataGrid grid;
    MeterGrid() {
        const QStringList fields{"N", "COUNTER", "OLD_COUNTER", "OLD_DATE", "DIFF", "TARIF"};
        for (int c = 0; c < fields.size(); ++c) model.setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole + 1);
        grid.setModel(&model);
        std::vector<GridColumn> columns;
        for (const char* caption : {"№", "Счетчик|текущее", "Счетчик|предыдущий|показания", "Счетчик|предыдущий|дата",
                                    "Счетчик|разность", "Тариф"})
            columns.push_back({.fieldName = fields[int(columns.size())], .caption = caption, .width = 60});
        grid.setColumns(columns);
        grid.resize(500, 200);
    }
};

} // namespace

TEST(GroupedTitles, ThreeLevelsGroupNeighboursAtEachLevel) {
    MeterGrid m;
    GroupedHeader& titles = titlesOf(m.grid);
    EXPECT_EQ(titles.levelCount(), 3);
    const QRect counter = titles.groupCell(2, 0);
    EXPECT_EQ(counter.left(), titles.sectionViewportPosition(1));     // "Счетчик" from "текущее"...
    EXPECT_EQ(counter.width(), 4 * 60);                               // ...to "разность"
    const QRect previous = titles.groupCell(3, 1);
    EXPECT_EQ(previous.left(), titles.sectionViewportPosition(2));    // "предыдущий" over two columns
    EXPECT_EQ(previous.width(), 2 * 60);
    EXPECT_EQ(titles.groupCell(1, 0), counter);

    // Moving "разность" away and hiding "текущее" splits and narrows the group.
    titles.moveSection(titles.visualIndex(4), 5);
    m.grid.setColumnVisible("COUNTER", false);
    EXPECT_EQ(titles.groupCell(2, 0).width(), 2 * 60);
    EXPECT_EQ(titles.groupCell(4, 0).width(), 60);
}

TEST(GroupedTitles, TwoLevelsFromFieldLabelsWithBoldRequiredAndHints) {
    test::PersonsGrid p;
    p.members.field("F").required = true;
    p.grid.applyColumns();
    p.grid.applyTitleHints();
    GroupedHeader& titles = titlesOf(p.grid);
    const int f = p.members.fieldIndex("F"), i = p.members.fieldIndex("I"), note = p.members.fieldIndex("NOTE");
    EXPECT_EQ(titles.levelCount(), 2);
    EXPECT_EQ(titles.groupCell(f, 0), titles.groupCell(i, 0));
    EXPECT_EQ(titles.title(f)->levels, (QStringList{"Человек", "Фамилия"}));
    EXPECT_TRUE(titles.title(f)->bold);
    EXPECT_FALSE(titles.title(i)->bold);
    EXPECT_EQ(titles.title(note)->levels, QStringList{"Примечание"});
    EXPECT_EQ(titles.title(note)->hint, " что угодно");
    EXPECT_EQ(p.grid.column("NOTE")->caption, "Примечание");

    // A title hook decides instead of the required rule.
    p.grid.setTitleParams([](const GridColumn& c, QFont& font) { font.setBold(c.fieldName == "I"); });
    EXPECT_FALSE(titles.title(f)->bold);
    EXPECT_TRUE(titles.title(i)->bold);
}

TEST(GroupedTitles, TheHeaderGrowsWithTheLevels) {
    MeterGrid three;
    test::PersonsGrid two;
    const int perLevel = titlesOf(two.grid).sizeHint().height() / 2;
    EXPECT_EQ(titlesOf(three.grid).sizeHint().height(), 3 * perLevel);
}

// A group heading over frozen and scrolling columns is read in full: the
// part beside the frozen columns is centred on what is in sight there.
TEST(GroupedTitles, AHeadingReachingOutFromUnderTheFrozenColumnsIsReadInFull) {
    MeterGrid m;
    m.grid.setFrozenColumns(3);   // "№", "текущее", "показания" stay; "Счетчик" goes on over two more
    m.grid.show();
    GroupedHeader& titles = titlesOf(m.grid);
    const QImage picture = m.grid.grab().toImage();
    const QPoint origin = titles.viewport()->mapTo(&m.grid, QPoint(0, 0));
    const QRect heading = titles.groupCell(1, 0).translated(origin);
    const int frozenRight = origin.x() + 3 * 60;
    // From the first to the last column of the picture with a letter's pixels, beside the frozen columns.
    int firstInk = -1, lastInk = -1;
    for (int x = frozenRight + 1; x < heading.right(); ++x)
        for (int y = heading.top() + 2; y < heading.bottom() - 1; ++y)
            if (qGray(picture.pixel(x, y)) < 90) {
                if (firstInk < 0) firstInk = x;
                lastInk = x;
                break;
            }
    const int textWidth = titles.fontMetrics().horizontalAdvance("Счетчик");
    EXPECT_GT(lastInk - firstInk, textWidth * 8 / 10);
    EXPECT_GT(firstInk, frozenRight + 5);   // not cut at the frozen columns' edge
}
