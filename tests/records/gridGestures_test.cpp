// How the user starts editing a register grid and changes a value: F2 and
// typing open the cell's editor, a click only makes a cell current, a check
// box changes only on the cell that is current already, and a cell whose
// text is cut shows the whole of it on hover.
#include "childForm.h"
#include "dataGrid.h"
#include "dataset.h"
#include "testDatabase.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "typing.h"

using namespace tav;

namespace {

using test::type;

// A register window over car2 whose update statement finds the row by OLD_PLATE, matching the key
// field set below. PLATE is read-only and frozen, so it is drawn in the frozen view.
class CarsWindow final : public TkfChildForm {
public:
    explicit CarsWindow(Database& db) : TkfChildForm(db) {
        cars->setStatements({.select = "select * from car2 order by plate",
                             .update = "update car2 set mark = :MARK, present = :PRESENT, note = :NOTE, "
                                       "place = :PLACE where plate = :OLD_PLATE"});
        cars->setKeyFields({"PLATE"});
        grid = new DataGrid(this);
        grid->setObjectName("DBGridEh1");
        grid->setDataset(cars);
        grid->setColumns({{.fieldName = "PLATE", .caption = "Гос. номер", .width = 90, .readOnly = true},
                          {.fieldName = "MARK", .caption = "Марка", .width = 90},
                          {.fieldName = "PRESENT", .caption = "В наличии", .width = 80, .checkBox = true},
                          {.fieldName = "NOTE", .caption = "Примечание", .width = 60},
                          {.fieldName = "PLACE", .caption = "Место", .width = 60}});
        grid->setFrozenColumns(1);
        setCentralWidget(grid);
        setUpWindow();
        // Set after setUpWindow, so that closing the window does not delete it while the fixture's
        // unique_ptr still owns it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Errors are collected instead of shown, so a test can assert that none arrived.
        setErrorHandler([this](const QString& text) { errors << text; });
    }
    Dataset* cars = new Dataset(database(), "fdsCar", this);
    DataGrid* grid = nullptr;
    QStringList errors;
};

// Three cars in plate order. The second has present = 0 and a note far longer than its 60-pixel
// column, which the hover test relies on.
struct GridGestures : ::testing::Test {
    test::TestDatabase t{{"create table car2 (plate varchar(10) not null primary key, mark varchar(20), "
                          "present smallint, note varchar(100), place integer)",
                          "insert into car2 values ('А001', 'Лада', 1, 'у ворот', 3)",
                          "insert into car2 values ('В002', 'Волга', 0, "
                          "'ставит на ночь у забора со стороны шоссе, ключи у сторожа', 4)",
                          "insert into car2 values ('Е003', 'Нива', 1, null, 5)"}};
    std::unique_ptr<CarsWindow> window;

    // The window must be active and the grid view focused before keys are sent, and every test
    // starts on row 0 in MARK.
    void SetUp() override {
        window = std::make_unique<CarsWindow>(t.db());
        window->resize(600, 300);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->grid->setCurrentRow(0);
        window->grid->setSelectedField("MARK");
        window->grid->view()->setFocus();
    }
    QTableView* view() { return window->grid->view(); }
    // The cell as the user sees it: frozen columns in their own view.
    QTableView* viewOf(const char* field) {
        return QString(field) == "PLATE" ? window->grid->frozenView() : view();
    }
    // The index comes from the main view's model, with the column taken from the dataset's field
    // order, and is then mapped through whichever view shows that field.
    QPoint centreOf(int row, const char* field) {
        return viewOf(field)->visualRect(view()->model()->index(row, window->cars->fieldIndex(field))).center();
    }
    void click(int row, const char* field) {
        QTest::mouseClick(viewOf(field)->viewport(), Qt::LeftButton, {}, centreOf(row, field));
    }
    int present(int row) { return window->cars->value(row, "PRESENT").toInt(); }
    // An open editor takes focus from the view, so any other focused widget counts as the editor.
    // The result is null while the view still has focus.
    QWidget* openEditor() { return QApplication::focusWidget() != view() ? QApplication::focusWidget() : nullptr; }
};

} // namespace

// The first click on row 1's box only moves the current row and leaves the dataset in Browse. The
// second click, and then Space, each toggle the value.
TEST_F(GridGestures, AClickOnAnotherRowsBoxOnlyMakesItCurrentAndTheNextClickChangesIt) {
    ASSERT_EQ(present(1), 0);
    click(1, "PRESENT");
    EXPECT_EQ(window->cars->currentRow(), 1);
    EXPECT_EQ(present(1), 0);
    EXPECT_EQ(window->cars->state(), Dataset::State::Browse);
    click(1, "PRESENT");
    EXPECT_EQ(present(1), 1);
    QTest::keyClick(view(), Qt::Key_Space);
    EXPECT_EQ(present(1), 0);
    // Another cell of the current row first becomes current as well.
    window->grid->setSelectedField("MARK");
    click(1, "PRESENT");
    EXPECT_EQ(present(1), 0);
    EXPECT_TRUE(window->errors.isEmpty()) << window->errors.join('\n').toStdString();
}

// Clicks, even a repeated one on the current cell, leave no editor open.
TEST_F(GridGestures, AClickNeverOpensAnEditorButF2AndTypingDo) {
    click(0, "MARK");
    click(0, "MARK");   // the current cell again
    EXPECT_FALSE(window->grid->hasOpenEditor());
    click(0, "NOTE");
    EXPECT_FALSE(window->grid->hasOpenEditor());

    struct Case {
        const char* field;
        const char* keys;   // empty: F2
        QString expected;   // what the editor then holds
    };
    const Case cases[] = {
        {"MARK", "", "Лада"},
        {"MARK", "Ж", "Ж"},
        {"PLACE", "7", "7"},
    };
    // Each case ends with cancelEdit and the dataset's cancel, so the next case starts from the
    // stored values rather than the typed ones.
    for (const Case& c : cases) {
        window->grid->setSelectedField(c.field);
        if (*c.keys) type(view(), QString::fromUtf8(c.keys));
        else QTest::keyClick(view(), Qt::Key_F2);
        ASSERT_TRUE(window->grid->hasOpenEditor()) << c.field << c.keys;
        QWidget* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        // Any editor that is not a QLineEdit is read as a QAbstractSpinBox.
        const QString text = qobject_cast<QLineEdit*>(editor) ? static_cast<QLineEdit*>(editor)->text()
                                                               : static_cast<QAbstractSpinBox*>(editor)->text();
        EXPECT_EQ(text, c.expected) << c.field << c.keys;
        window->grid->cancelEdit();
        window->cars->cancel();
    }
}

// In read-only PLATE, typing opens no editor. It moves to the row whose plate starts with the
// typed prefix, row 2.
TEST_F(GridGestures, TypingInAReadOnlyColumnFindsTheRow) {
    window->grid->setSelectedField("PLATE");
    type(view(), QStringLiteral("Е0"));
    EXPECT_FALSE(window->grid->hasOpenEditor());
    EXPECT_EQ(window->cars->currentRow(), 2);
}

TEST_F(GridGestures, ACutCellShowsItsWholeTextOnHover) {
    // Hides any tip and waits up to three seconds for it to go, then sends a ToolTip event at the
    // cell's centre. It returns the tip's text, or an empty string if none shows.
    auto tipAt = [this](int row, const char* field) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
        const QPoint at = centreOf(row, field);
        QHelpEvent hover(QEvent::ToolTip, at, view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view()->viewport(), &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString whole = window->cars->value(1, "NOTE").toString();
    // The tip may be HTML, so the note is looked for in its escaped form.
    EXPECT_TRUE(tipAt(1, "NOTE").contains(whole.toHtmlEscaped())) << tipAt(1, "NOTE").toStdString();
    EXPECT_EQ(tipAt(0, "MARK"), QString());   // "Лада" fits
    QToolTip::hideText();
}
