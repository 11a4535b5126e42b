/*
 * Tests of a detail panel that opens under the grid's current row. DetailGrid puts a label inside
 * the grid's panel, enables the panel at a height of 120, shows the grid and makes row 1 current.
 * The tests open the panel with Ctrl+Down and close it with Ctrl+Up. They check that the row
 * holding the panel grows by the panel's height, that the panel follows the current row through
 * moves and sorts, that a hook can refuse to show it, and that dragging its lower edge resizes it.
 */
#include "gridFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tav;

namespace {

// Each test starts in this state: panel enabled but closed, height 120, row 1 current.
struct DetailGrid : test::PersonsGrid {
    QLabel* inside;
    DetailGrid() {
        // The layout and label are children of the panel, so the label becomes visible and hidden
        // along with it.
        auto* layout = new QVBoxLayout(grid.rowDetailPanel());
        inside = new QLabel("детали", grid.rowDetailPanel());
        layout->addWidget(inside);
        grid.setRowDetailEnabled(true);
        grid.setRowDetailHeight(120);
        grid.resize(640, 400);
        grid.show();
        grid.setCurrentRow(1);
    }
    QTableView& view() const { return *grid.view(); }
    QRect panelInViewport() const {
        const QWidget* panel = grid.rowDetailPanel();
        // The panel's position is mapped into viewport coordinates so it can be compared with
        // rowViewportPosition.
        return QRect(panel->mapTo(view().viewport(), QPoint(0, 0)), panel->size());
    }
    // This is the height of every row that does not hold the panel.
    int rowHeight() const { return view().verticalHeader()->defaultSectionSize(); }
};

} // namespace

TEST(RowDetail, OpensUnderTheCurrentRowAndFollowsIt) {
    DetailGrid d;
    QSignalSpy shown(&d.grid, &DataGrid::rowDetailShown);
    QTest::keyClick(&d.view(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(d.grid.isRowDetailVisible());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(d.inside->isVisible());
    EXPECT_EQ(d.grid.rowDetailPanel()->objectName(), "RowDetailData");
    // If the default row height were 30, for example, row 1 would be 150 pixels tall, the panel
    // would start 30 below its top, and row 2 would start 150 below row 1.
    EXPECT_EQ(d.view().rowHeight(1), d.rowHeight() + 120);
    EXPECT_EQ(d.view().rowHeight(2), d.rowHeight());
    EXPECT_EQ(d.panelInViewport().top(), d.view().rowViewportPosition(1) + d.rowHeight());
    EXPECT_EQ(d.panelInViewport().width(), d.view().viewport()->width());
    EXPECT_EQ(d.view().rowViewportPosition(2), d.view().rowViewportPosition(1) + d.rowHeight() + 120);
    // The row's own cells keep their height: an editor opens there, not over the panel.
    const QModelIndex name = d.view().model()->index(1, d.members.fieldIndex("I"));
    d.view().edit(name);
    ASSERT_NE(d.view().indexWidget(name), nullptr);
    // The editor takes only the default row height; it does not cover the panel.
    EXPECT_EQ(d.view().indexWidget(name)->height(), d.rowHeight());
    QTest::keyClick(d.view().indexWidget(name), Qt::Key_Escape);
    EXPECT_EQ(d.view().indexWidget(name), nullptr);

    d.grid.setCurrentRow(3);   // the panel moves to the new current row
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(d.view().rowHeight(1), d.rowHeight());
    EXPECT_EQ(d.view().rowHeight(3), d.rowHeight() + 120);
    EXPECT_EQ(d.panelInViewport().top(), d.view().rowViewportPosition(3) + d.rowHeight());

    // After the descending sort, the current record (dataset row 3) is view row 0, and the panel
    // moves with it.
    d.grid.sortBy({{"F", Qt::DescendingOrder}});   // Сидоров comes first
    EXPECT_EQ(d.view().rowHeight(0), d.rowHeight() + 120);
    EXPECT_EQ(d.view().rowHeight(3), d.rowHeight());
    EXPECT_EQ(d.panelInViewport().top(), d.view().rowViewportPosition(0) + d.rowHeight());

    d.grid.setRowDetailHeight(200);
    // The panel's parent frame takes the new height.
    EXPECT_EQ(d.grid.rowDetailPanel()->parentWidget()->height(), 200);
    EXPECT_EQ(d.view().rowHeight(0), d.rowHeight() + 200);

    QTest::keyClick(&d.view(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_FALSE(d.grid.isRowDetailVisible());
    EXPECT_FALSE(d.inside->isVisible());
    EXPECT_EQ(d.view().rowHeight(0), d.rowHeight());
}

TEST(RowDetail, StaysClosedWhenTheHookRefuses) {
    DetailGrid d;
    bool allow = false;
    int asked = 0;
    // The hook is asked each time the panel is about to open, including when it is open and the
    // current row changes.
    d.grid.beforeRowDetailShown = [&] {
        ++asked;
        return allow;
    };
    d.grid.setRowDetailVisible(true);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(d.grid.isRowDetailVisible());
    EXPECT_EQ(d.view().rowHeight(1), d.rowHeight());

    allow = true;
    d.grid.setRowDetailVisible(true);
    ASSERT_TRUE(d.grid.isRowDetailVisible());
    allow = false;   // refused for the next row: the panel closes
    d.grid.setCurrentRow(2);
    // The three calls are: the first refused open, the allowed open, and the move to row 2.
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(d.grid.isRowDetailVisible());
    EXPECT_EQ(d.view().rowHeight(1), d.rowHeight());
}

TEST(RowDetail, TheUserDragsTheLowerEdge) {
    DetailGrid d;
    d.grid.setRowDetailResizable(true);
    d.grid.setRowDetailVisible(true);
    QWidget* frame = d.grid.rowDetailPanel()->parentWidget();
    // The grip is whatever child sits in the frame's bottom strip; it must be a widget of its own,
    // not the panel.
    QWidget* grip = frame->childAt(frame->width() / 2, frame->height() - 2);
    ASSERT_NE(grip, nullptr);
    ASSERT_NE(grip, d.grid.rowDetailPanel());
    // The press at y 2 and the release at y 32 drag the grip 30 pixels down, so the height goes
    // from 120 to 150.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 32), grip->mapToGlobal(QPointF(5, 32)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(5, 32));
    EXPECT_EQ(d.grid.rowDetailHeight(), 150);
    EXPECT_EQ(d.view().rowHeight(1), d.rowHeight() + 150);
}
