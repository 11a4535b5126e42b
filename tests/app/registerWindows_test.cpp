// What the register windows have in common for their user: every column
// title is a Russian caption, and the same gestures start editing in each.
#include "box.h"
#include "car.h"
#include "dataGrid.h"
#include "dataset.h"
#include "member.h"
#include "testDatabase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tav {
namespace {

// One kind of register window: a name for failure messages, a factory building the window on the
// test database, and the field the editing test selects.
struct RegisterWindow {
    const char *name;
    std::function<TkfChildForm *(Database &)> open;
    const char *editableField;   // a text column of the master grid
};

// Both tests loop over these entries, so a new register window is covered by adding a row here.
const RegisterWindow registerWindows[] = {
    {"persons", [](Database &db) { return new TfrmMember(db); }, "WORK_PLACE"},
    {"cars", [](Database &db) { return new TfrmCar(db); }, "COLOR"},
    {"boxes", [](Database &db) { return new TfrmBox(db); }, "COMMENT"},
};

// Precondition: the window has a DataGrid child of this object name; the pointer is dereferenced
// without a check.
DataGrid &masterGrid(TkfChildForm &window)
{
    return *window.findChild<DataGrid *>(QStringLiteral("DBGridEh1"));
}

struct RegisterWindows : ::testing::Test {
    // Each test gets its own database with the demo content, which the windows open.
    test::TestDatabase t{test::TestDatabase::Content::Demo};
};

} // namespace

TEST_F(RegisterWindows, EveryVisibleColumnHasARussianCaption)
{
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (const RegisterWindow &kind : registerWindows) {
        std::unique_ptr<TkfChildForm> window(kind.open(t.db()));
        // The window is owned by the unique_ptr; with delete-on-close off, closing it never makes
        // Qt delete it as well.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        const QList<DataGrid *> grids = window->findChildren<DataGrid *>();
        ASSERT_FALSE(grids.isEmpty()) << kind.name;
        for (DataGrid *grid : grids)
            for (int c = 0; c < grid->columnCount(); ++c) {
                const GridColumn &column = grid->columnAt(c);
                if (!column.visible)
                    continue;
                const QString title = grid->titleOf(column);
                // A title passes if it has any Cyrillic character; "E-mail" is the one Latin title
                // accepted.
                const bool russian = title.contains(cyrillic) || title == QStringLiteral("E-mail");
                EXPECT_TRUE(russian) << kind.name << " " << grid->objectName().toStdString() << ": "
                                     << column.fieldName.toStdString() << " is titled \"" << title.toStdString() << '"';
            }
    }
}

TEST_F(RegisterWindows, TheSameGesturesStartEditingInEveryWindow)
{
    for (const RegisterWindow &kind : registerWindows) {
        std::unique_ptr<TkfChildForm> window(kind.open(t.db()));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1000, 600);
        window->show();
        window->activateWindow();
        // The clicks and keys below need an active window, so this kind stops here if activation
        // never comes.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << kind.name;
        DataGrid &grid = masterGrid(*window);
        grid.setCurrentRow(0);
        grid.setSelectedField(QString::fromLatin1(kind.editableField));
        QTableView *view = grid.view();
        view->setFocus();

        const QModelIndex cell = view->currentIndex();
        // A single click on the cell that is already current must not open an editor.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        EXPECT_FALSE(grid.hasOpenEditor()) << kind.name << ": a click on the current cell";

        QTest::keyClick(view, Qt::Key_F2);
        EXPECT_TRUE(grid.hasOpenEditor()) << kind.name << ": F2";
        grid.cancelEdit();

        // A key press with no key code but a Cyrillic text, as typing a letter sends; a printable
        // character is expected to open the editor.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Ж"));
        QApplication::sendEvent(view, &typed);
        EXPECT_TRUE(grid.hasOpenEditor()) << kind.name << ": typing";
        grid.cancelEdit();
        // Drops whatever editing left pending in the dataset before the window is destroyed and
        // the next kind opens.
        grid.dataset()->cancel();
    }
}

} // namespace tav
