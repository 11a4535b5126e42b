/*
 * Tests of the data grid's column handling, each built on a fresh persons fixture. They cover a
 * frozen left part that keeps still while the main table scrolls, a checkable menu that hides and
 * shows columns, a column layout saved to a settings file and applied to a new grid, and a
 * title-edge drag that reports a single resize. Each test changes the grid through its public
 * calls or by sending events to the horizontal header. It then checks the table view, its header
 * and the grid's own column records, which must agree. Tests that measure pixels first show the
 * grid and wait for it to be exposed.
 */
#include "gridFixture.h"
#include "settingsStore.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tav;

TEST(FrozenColumns, StayInPlaceWhileTheRestScrolls) {
    test::PersonsGrid p;
    // The window is kept narrower than the columns will be, so the main view gets a horizontal
    // scroll range; the later assertion on a non-zero maximum depends on it.
    p.grid.resize(620, 200);
    p.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.grid));
    // Widths are set on the grid's column records, and applyColumns then carries them to the view.
    for (int i = 0; i < p.grid.columnCount(); ++i) p.grid.columnAt(i).width = 150;
    p.grid.applyColumns();
    p.grid.setFrozenColumns(2);
    QTableView* frozen = p.grid.frozenView();
    ASSERT_TRUE(frozen->isVisible());
    // Two frozen columns of 150 pixels each give the frozen view its width of 300.
    EXPECT_EQ(frozen->width(), 300);
    // F is the second field of the member table, after ID, so in the frozen view its cell starts
    // at 150, right after the 150-pixel ID column.
    const QModelIndex surname = frozen->model()->index(0, p.members.fieldIndex("F"));
    const QModelIndex note = frozen->model()->index(0, p.members.fieldIndex("NOTE"));
    // NOTE lies past the two frozen columns, so the frozen view hides it and only the main view
    // shows it.
    EXPECT_TRUE(frozen->isColumnHidden(note.column()));

    QScrollBar* across = p.grid.view()->horizontalScrollBar();
    across->setValue(across->maximum());
    ASSERT_GT(across->maximum(), 0);
    EXPECT_EQ(frozen->visualRect(surname).left(), 150);               // the frozen view did not move
    EXPECT_LT(p.grid.view()->visualRect(surname).left(), 150);        // the table under it did
    // Scrolled fully right, the last column is seen beside the frozen overlay, not hidden beneath
    // it.
    EXPECT_GE(p.grid.view()->visualRect(note).left(), frozen->width());

    // Moving to a scrolled column from a frozen one brings it out right of the frozen part.
    across->setValue(across->maximum());
    p.grid.view()->setCurrentIndex(p.grid.view()->model()->index(0, p.members.fieldIndex("I")));
    // Scrolling to BALANS while the current cell is elsewhere must stop with BALANS past the
    // frozen view's right edge.
    p.grid.view()->scrollTo(p.grid.view()->model()->index(0, p.members.fieldIndex("BALANS")));
    EXPECT_GE(p.grid.view()->visualRect(p.grid.view()->model()->index(0, p.members.fieldIndex("BALANS"))).left(),
              frozen->width());
}

TEST(ColumnMenu, HidesAndShowsColumns) {
    test::PersonsGrid p;
    QSignalSpy changed(&p.grid, &DataGrid::columnVisibilityChanged);
    QMenu* menu = p.grid.showColumnMenu();
    // The menu has one checkable action per column, in column order.
    ASSERT_EQ(menu->actions().size(), p.grid.columnCount());
    QAction* name = menu->actions().at(2);
    // Index 2 is field I; its caption "Человек|Имя" appears with the bar shown as " / ".
    EXPECT_EQ(name->text(), "Человек / Имя");
    EXPECT_TRUE(name->isChecked());
    // Triggering the checked action hides the header section and clears the column record's
    // visible flag, with exactly one columnVisibilityChanged signal.
    name->trigger();
    const int column = p.members.fieldIndex("I");
    EXPECT_TRUE(p.grid.view()->horizontalHeader()->isSectionHidden(column));
    EXPECT_FALSE(p.grid.column("I")->visible);
    EXPECT_EQ(changed.count(), 1);
    menu->close();

    // A newly shown menu reads the current state, so the action for the hidden column now comes up
    // unchecked.
    menu = p.grid.showColumnMenu();
    EXPECT_FALSE(menu->actions().at(2)->isChecked());
    menu->actions().at(2)->trigger();
    EXPECT_FALSE(p.grid.view()->horizontalHeader()->isSectionHidden(column));
    menu->close();
}

TEST(ColumnLayout, SavedAndRestoredGivesTheSameOrderWidthsAndVisibility) {
    QTemporaryDir folder;
    // The temporary folder gives the store an empty file of its own, so nothing left from another
    // run can be restored.
    SettingsStore store(folder.filePath("tav.ini"));
    const QString section = "TfrmMemberDBGridEh1";
    std::vector<LayoutColumn> saved;
    {
        test::PersonsGrid p;
        QSignalSpy moved(&p.grid, &DataGrid::columnMoved);
        QSignalSpy resized(&p.grid, &DataGrid::columnResized);
        QHeaderView* titles = p.grid.view()->horizontalHeader();
        // Moving NOTE to visual index 1 makes it the grid's second column, as the columnAt check
        // below shows: the column order follows the header's visual order.
        titles->moveSection(titles->visualIndex(p.members.fieldIndex("NOTE")), 1);   // as the user drags it
        titles->resizeSection(p.members.fieldIndex("F"), 123);
        p.grid.setColumnVisible("CANDIDAT", false);
        p.grid.sortBy({{"I", Qt::DescendingOrder}});
        // One move and one resize of the header each produce exactly one signal.
        EXPECT_EQ(moved.count(), 1);
        EXPECT_EQ(resized.count(), 1);
        EXPECT_EQ(p.grid.columnAt(1).fieldName, "NOTE");
        saved = p.grid.columnLayout();
        ASSERT_TRUE(saveColumnLayout(store, section, "DBGridEh1", saved));
    }
    test::PersonsGrid fresh;
    // The fresh grid's own layout is passed as the base that the stored entries are laid over, and
    // kRegisterWindowLayout is passed both to restore and to apply.
    fresh.grid.applyColumnLayout(
        restoreColumnLayout(store, section, "DBGridEh1", fresh.grid.columnLayout(), kRegisterWindowLayout),
        kRegisterWindowLayout);
    std::vector<LayoutColumn> restored = fresh.grid.columnLayout();
    ASSERT_EQ(restored.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved[i].fieldName.toStdString());
        EXPECT_EQ(restored[i].fieldName, saved[i].fieldName);
        EXPECT_EQ(restored[i].layout.width, saved[i].layout.width);
        EXPECT_EQ(restored[i].layout.visible, saved[i].layout.visible);
        EXPECT_EQ(restored[i].layout.sortMarker, kUnsorted);   // register windows leave the sort alone
    }
    const QHeaderView* titles = fresh.grid.view()->horizontalHeader();
    EXPECT_EQ(titles->visualIndex(fresh.members.fieldIndex("NOTE")), 1);
    EXPECT_EQ(titles->sectionSize(fresh.members.fieldIndex("F")), 123);
    EXPECT_TRUE(titles->isSectionHidden(fresh.members.fieldIndex("CANDIDAT")));

    // With the sort markers chosen, the sort comes back too.
    fresh.grid.applyColumnLayout(saved, kMainWindowLayout);
    EXPECT_EQ(fresh.grid.sortKeys(), (std::vector<DataGrid::FieldSort>{{"I", Qt::DescendingOrder}}));
}

// The user drags a column's right edge: the layout is worth saving once, when
// the drag ends, not at every step of it.
TEST(ColumnResizing, ADragReportsOneResizeWhenItEnds) {
    test::PersonsGrid p;
    p.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.grid));
    QSignalSpy resized(&p.grid, &DataGrid::columnResized);
    QHeaderView* titles = p.grid.view()->horizontalHeader();
    const int column = p.members.fieldIndex("NOTE");
    const int width = titles->sectionSize(column);
    // The last pixel of NOTE's section is its right edge, where a press starts a resize rather
    // than a column move.
    const int edge = titles->sectionViewportPosition(column) + width - 1;
    const int y = titles->height() - 3;   // the lowest title row carries the column's own edge
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(x, y), titles->viewport()->mapToGlobal(QPointF(x, y)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(titles->viewport(), &event);
    };
    send(QEvent::MouseButtonPress, edge, Qt::LeftButton);
    // Five moves of 10 pixels take the edge 50 pixels to the right.
    for (int step = 1; step <= 5; ++step) send(QEvent::MouseMove, edge + 10 * step, Qt::LeftButton);
    EXPECT_EQ(titles->sectionSize(column), width + 50);   // the drag did resize
    EXPECT_EQ(resized.count(), 0);
    send(QEvent::MouseButtonRelease, edge + 50, Qt::NoButton);
    EXPECT_EQ(resized.count(), 1);
    // The column record takes the new width only when the drag ends, at the same time as the
    // single signal.
    EXPECT_EQ(p.grid.column("NOTE")->width, width + 50);
}
