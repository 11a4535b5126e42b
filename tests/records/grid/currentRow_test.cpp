#include "gridFixture.h"

#include <QSignalSpy>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "typing.h"

using namespace tav;

namespace {

using test::type;

} // namespace

TEST(GridCurrentRow, FollowsTheDatasetBothWays) {
    test::PersonsGrid p;
    p.grid.sortBy({{"F", Qt::AscendingOrder}});   // view rows differ from dataset rows
    p.grid.view()->setCurrentIndex(p.grid.view()->model()->index(0, 1));
    EXPECT_EQ(p.members.currentRow(), 1);         // Абрамов
    p.members.setCurrentRow(3);
    EXPECT_EQ(p.grid.view()->currentIndex().row(), 3);
    EXPECT_EQ(p.grid.selectedField(), "F");
    p.grid.setSelectedField("BALANS");
    EXPECT_EQ(p.grid.selectedField(), "BALANS");
    EXPECT_EQ(p.grid.currentRow(), 3);
}

TEST(GridCurrentRow, AFailedPostOnMovingKeepsTheRowAndReportsTheError) {
    test::PersonsGrid p;
    p.members.field("F").required = true;
    QSignalSpy failures(&p.grid, &DataGrid::failed);
    p.grid.setCurrentRow(0);
    p.members.setValue(0, p.members.fieldIndex("F"), QVariant());
    p.grid.view()->setCurrentIndex(p.grid.view()->model()->index(2, 1));
    ASSERT_EQ(failures.count(), 1);
    EXPECT_FALSE(failures[0][0].toString().isEmpty());
    EXPECT_EQ(p.members.currentRow(), 0);
    EXPECT_EQ(p.grid.view()->currentIndex().row(), 0);
    EXPECT_EQ(p.members.state(), Dataset::State::Edit);
}

TEST(GridSearch, TypingFindsByTheBeginningOfTheCurrentColumn) {
    test::PersonsGrid p;
    p.grid.setSearchBeforeTyping(true);   // else typing into an editable cell edits it
    p.grid.show();
    p.grid.setSelectedField("I");
    type(p.grid.view(), "Ол");
    EXPECT_EQ(p.members.currentRow(), 3);
    type(p.grid.view(), "x");   // nothing begins with "Олx": the row stays
    EXPECT_EQ(p.members.currentRow(), 3);
}

TEST(GridSearch, FindTextLooksInOneColumnOrInAll) {
    test::PersonsGrid p;
    p.grid.setCurrentRow(0);
    EXPECT_TRUE(p.grid.findText("третий"));               // in the notes
    EXPECT_EQ(p.members.currentRow(), 2);
    EXPECT_TRUE(p.grid.findText("петров", "F"));          // next one, wrapping round, case ignored
    EXPECT_EQ(p.members.currentRow(), 0);
    EXPECT_FALSE(p.grid.findText("третий", "F"));
    EXPECT_EQ(p.members.currentRow(), 0);
    EXPECT_TRUE(p.grid.findText("Петров", {}, false));    // backwards from the first row wraps to the last Петров
    EXPECT_EQ(p.members.currentRow(), 2);
}

TEST(GridKeys, EscapeDropsWhatWasTypedIntoTheRow) {
    test::PersonsGrid p;
    p.grid.show();
    p.grid.setCurrentRow(1);
    p.members.setValue(1, p.members.fieldIndex("F"), QStringLiteral("Опечатка"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(p.grid.view(), &escape);
    EXPECT_EQ(p.members.state(), Dataset::State::Browse);
    EXPECT_EQ(p.shown("F").at(1), "Абрамов");

    p.members.insert();
    ASSERT_EQ(p.members.rowCount(), 5);
    QApplication::sendEvent(p.grid.view(), &escape);
    EXPECT_EQ(p.members.state(), Dataset::State::Browse);
    EXPECT_EQ(p.members.rowCount(), 4);
    EXPECT_EQ(p.base.db().selectValue("select count(*) from member").toInt(), 4);
}

// A register window sets its columns before its list opens: the first row
// then takes the first column in sight, not the list's first field, which
// may be shown far to the right, and the grid stays at its left edge.
TEST(GridCurrentRow, AListOpensOnTheFirstShownColumnAtTheLeftEdge) {
    test::PersonsGrid p;
    p.members.close();
    p.grid.setColumns({{.fieldName = "F", .width = 200},
                       {.fieldName = "I", .width = 200},
                       {.fieldName = "BALANS", .width = 200},
                       {.fieldName = "NOTE", .width = 200},
                       {.fieldName = "ID", .width = 200}});
    p.grid.setFrozenColumns(1);
    p.grid.show();
    p.members.open();
    EXPECT_EQ(p.grid.selectedField(), "F");
    EXPECT_EQ(p.grid.view()->horizontalScrollBar()->value(), 0);
}
