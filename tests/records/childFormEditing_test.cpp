// The record commands and the closing of a register window while the user is
// typing: what was typed reaches the database or stays in sight, and a
// refusal is reported, never thrown through the window.
#include "childForm.h"
#include "dataGrid.h"
#include "dataset.h"
#include "questionAnswers.h"
#include "recordNavigator.h"
#include "testDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tav;

namespace {

// A register window with a navigator over its boxes grid, as the drivers and
// renters panels are built.
class BoxesWindow final : public TkfChildForm {
public:
    // Builds the boxes window: the update and delete statements find the row by :OLD_ID, so a
    // changed ID still reaches the stored row, and ID is the key field. The navigator and the grid
    // are placed in one area above each other, and setUpWindow is called last, once statements,
    // key fields and grid are in place.
    explicit BoxesWindow(Database& db) : TkfChildForm(db) {
        boxes->setStatements({.select = "select * from box2 order by id",
                              .insert = "insert into box2 values (:ID, :NORMATIV, :NOTE, :STAMP)",
                              .update = "update box2 set id = :ID, normativ = :NORMATIV, note = :NOTE, stamp = :STAMP "
                                        "where id = :OLD_ID",
                              .remove = "delete from box2 where id = :OLD_ID"});
        boxes->setKeyFields({"ID"});
        auto* area = new QWidget(this);
        auto* layout = new QVBoxLayout(area);
        navigator = new RecordNavigator(*boxes, area);
        grid = new DataGrid(area);
        grid->setObjectName("DBGridEh1");
        grid->setDataset(boxes);
        grid->setColumns({{.fieldName = "ID", .caption = "№"},
                          {.fieldName = "NORMATIV", .caption = "Плата в год"},
                          {.fieldName = "NOTE", .caption = "Примечание"},
                          {.fieldName = "STAMP", .caption = "Отметка"}});
        grid->setRowDetailEnabled(true);
        layout->addWidget(navigator);
        layout->addWidget(grid);
        setCentralWidget(area);
        setUpWindow();
        // By default close() destroys the window, as ClosingUnchecksItsCommandAndRecordsZero
        // relies on. Here the fixture's unique_ptr owns the window, so closing must only hide it.
        // That also lets ARefusedPostOnClosingIsShownAndTheUserMayStay call close() a second time.
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Refusals are collected in errors instead of being shown in a message box, so the tests
        // can count them and read their text. TheMessageAboutARefusedValueLeavesTheTextInTheEditor
        // passes an empty handler to get the box back.
        setErrorHandler([this](const QString& text) { errors << text; });
    }
    // A default member initializer, so it runs after the TkfChildForm base and database() is
    // already usable. The window is its parent.
    Dataset* boxes = new Dataset(database(), "fdsBox", this);
    DataGrid* grid = nullptr;
    RecordNavigator* navigator = nullptr;
    QStringList errors;
};

// Each test gets a fresh box2 with ids 1, 2 and 3, notes 'угловой', null and 'у забора', and every
// stamp null.
struct EditingWindow : ::testing::Test {
    test::TestDatabase t{{"create table box2 (id integer not null primary key, normativ smallint, note varchar(20), "
                          "stamp timestamp)",
                          "insert into box2 values (1, 5556, 'угловой', null)",
                          "insert into box2 values (2, 100, null, null)",
                          "insert into box2 values (3, 200, 'у забора', null)"}};
    std::unique_ptr<BoxesWindow> window;

    // Ctrl+S, Insert and F2 are sent as key clicks, so the window must really be active. The
    // ASSERT stops the test if it never becomes active.
    void SetUp() override {
        window = std::make_unique<BoxesWindow>(t.db());
        window->resize(600, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Opens the cell's editor as a double click or F2 does and types over its text.
    QLineEdit* typeInto(int row, const char* field, const QString& text) {
        window->grid->setCurrentRow(row);
        window->grid->setSelectedField(field);
        QTableView* view = window->grid->view();
        view->setFocus();
        view->edit(view->currentIndex());
        auto* line = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        if (!line) return nullptr;
        line->setFocus();
        line->selectAll();
        line->insert(text);
        return line;
    }
    // True while an editor widget is set on the grid's current cell.
    bool editorOpen() const { return window->grid->view()->indexWidget(window->grid->view()->currentIndex()); }

    // Reads straight from the database, not from the dataset, so it only sees what has been
    // posted.
    QVariant stored(int id, const char* column) {
        return t.db().selectValue(QStringLiteral("select %1 from box2 where id = :ID").arg(column), {{"ID", id}});
    }
    int storedRows() { return t.db().selectValue("select count(*) from box2").toInt(); }
};

} // namespace

// Ctrl+S pressed inside the open editor must commit the text and post the row. The dataset goes
// back to Browse and the editor closes, with nothing reported.
TEST_F(EditingWindow, CtrlSPostsWhatIsTypedInTheOpenCell) {
    QLineEdit* line = typeInto(0, "NOTE", "у ворот");
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(stored(1, "note").toString(), "у ворот");
    EXPECT_EQ(window->boxes->state(), Dataset::State::Browse);
    EXPECT_FALSE(editorOpen());
    EXPECT_TRUE(window->errors.isEmpty()) << window->errors.join('\n').toStdString();
}

// Three frozen columns cover ID, NORMATIV and NOTE, so the NOTE editor opens in the frozen part.
// The test therefore finds the editor as the focus widget after F2, not as view()'s index widget.
TEST_F(EditingWindow, CtrlSPostsWhatIsTypedInAFrozenColumn) {
    // The frozen columns' view takes no focus: closing its editor must leave the focus in the grid.
    window->grid->setFrozenColumns(3);
    window->grid->setCurrentRow(0);
    window->grid->setSelectedField("NOTE");
    window->grid->view()->setFocus();
    QTest::keyClick(window->grid->view(), Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    line->insert("у ворот");
    QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(stored(1, "note").toString(), "у ворот");
    EXPECT_TRUE(window->errors.isEmpty()) << window->errors.join('\n').toStdString();
}

// Insert pressed while typing in box 2 first posts "второй" to the database, then appends a row.
// rowCount goes from 3 to 4 and the dataset is left in Insert.
TEST_F(EditingWindow, InsertWhileTypingKeepsTheTextAndStartsANewRow) {
    QLineEdit* line = typeInto(1, "NOTE", "второй");
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_Insert);
    EXPECT_EQ(stored(2, "note").toString(), "второй");
    EXPECT_EQ(window->boxes->state(), Dataset::State::Insert);
    EXPECT_EQ(window->boxes->rowCount(), 4);
    EXPECT_TRUE(window->errors.isEmpty()) << window->errors.join('\n').toStdString();
}

// Answering No keeps the key fields; SharedMenuTitleHintsColoursAndClone shows that Yes clears
// them. The typed note is posted to box 1 first, and then copied into the new row.
TEST_F(EditingWindow, CloningWhileTypingCopiesWhatIsTyped) {
    test::QuestionAnswers keepKeys(QMessageBox::No);
    QLineEdit* line = typeInto(0, "NOTE", "угловой-2");
    ASSERT_NE(line, nullptr);
    emit window->grid->popupMenuAboutToShow(window->GridPopupMenu);   // the menu was opened on this grid
    window->aClonRecord->trigger();
    EXPECT_EQ(stored(1, "note").toString(), "угловой-2");
    ASSERT_EQ(window->boxes->state(), Dataset::State::Insert);
    EXPECT_EQ(window->boxes->value("NOTE").toString(), "угловой-2");
}

// "вчера" cannot be stored in the timestamp STAMP. Exactly one error, naming the text, is
// collected. The editor stays open with the text unchanged, and nothing reaches the database.
TEST_F(EditingWindow, AValueTheRowRefusesIsReportedAndStaysInTheEditor) {
    QLineEdit* line = typeInto(0, "STAMP", "вчера");
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(window->errors.size(), 1);
    EXPECT_TRUE(window->errors[0].contains("вчера")) << window->errors[0].toStdString();
    ASSERT_TRUE(editorOpen());
    EXPECT_EQ(line->text(), "вчера");
    EXPECT_TRUE(stored(1, "stamp").isNull());
}

// The QPointer shows whether the editor survived the modal message box. answers.asked() counts the
// boxes shown, so exactly one is expected.
TEST_F(EditingWindow, TheMessageAboutARefusedValueLeavesTheTextInTheEditor) {
    window->setErrorHandler({});   // the window's own message box
    test::QuestionAnswers answers;
    QPointer<QLineEdit> line = typeInto(0, "STAMP", "вчера");
    ASSERT_TRUE(line);
    QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(answers.asked().size(), 1);
    ASSERT_TRUE(line);
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(line->text(), "вчера");
}

// Renumbering box 1 to 2 clashes with the primary key. The post command must report one error,
// with no exception escaping, and leave the row in Edit.
TEST_F(EditingWindow, ARefusedCommandIsReportedNotThrownThroughTheWindow) {
    window->grid->setFocus();
    window->boxes->setCurrentRow(0);
    window->boxes->setValue("ID", 2);   // another box's number
    EXPECT_NO_THROW(window->DatasetPost1->trigger());
    EXPECT_EQ(window->errors.size(), 1);
    EXPECT_EQ(window->boxes->state(), Dataset::State::Edit);

    // Opening the detail panel of an unposted new row posts it first, when the user agrees.
    window->boxes->cancel();
    // The new row takes ID 1, which is also taken, so the agreed post fails. The detail panel then
    // stays hidden and the row stays in Insert.
    window->boxes->append();
    window->boxes->setValue("ID", 1);
    test::QuestionAnswers post(QMessageBox::Yes);
    window->errors.clear();
    EXPECT_NO_THROW(window->grid->setRowDetailVisible(true));
    EXPECT_EQ(window->errors.size(), 1);
    EXPECT_FALSE(window->grid->isRowDetailVisible());
    EXPECT_EQ(window->boxes->state(), Dataset::State::Insert);
}

// The navigator follows the grid's shown order, not the stored order. After sorting by ID
// descending, First lands on 3 with Prior disabled, and Last lands on 1 with Next disabled.
TEST_F(EditingWindow, TheNavigatorFollowsTheRowsAsShown) {
    window->grid->sortBy({{"ID", Qt::DescendingOrder}});   // shown: 3, 2, 1
    auto shownId = [this] { return window->boxes->value("ID").toInt(); };
    window->navigator->press(RecordNavigator::Button::First);
    EXPECT_EQ(shownId(), 3);
    EXPECT_FALSE(window->navigator->button(RecordNavigator::Button::Prior)->isEnabled());
    window->navigator->press(RecordNavigator::Button::Next);
    EXPECT_EQ(shownId(), 2);
    window->navigator->press(RecordNavigator::Button::Last);
    EXPECT_EQ(shownId(), 1);
    EXPECT_FALSE(window->navigator->button(RecordNavigator::Button::Next)->isEnabled());
    window->navigator->press(RecordNavigator::Button::Prior);
    EXPECT_EQ(shownId(), 2);
}

// Closing the window with a row in edit: what was typed is posted, a new row
// nobody typed into is dropped, and a refused post lets the user stay.
TEST_F(EditingWindow, ClosingPostsTheRowInEdit) {
    // The default QuestionAnswers is used only to prove that no question is asked. Row 2 is box 3,
    // and its NORMATIV changes from 200 to 300 without a post; closing must store it.
    test::QuestionAnswers answers;
    window->boxes->setCurrentRow(2);
    window->boxes->setValue("NORMATIV", 300);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(stored(3, "normativ").toInt(), 300);
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(EditingWindow, ClosingPostsWhatIsTypedInTheOpenCell) {
    test::QuestionAnswers answers;
    // The text is still only in the open cell editor when close() is called.
    ASSERT_NE(typeInto(0, "NOTE", "у въезда"), nullptr);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(stored(1, "note").toString(), "у въезда");
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(EditingWindow, ClosingDropsANewRowNobodyTypedInto) {
    test::QuestionAnswers answers;
    // The appended row has nothing typed into it, so closing drops it silently: the table keeps
    // its 3 rows.
    window->boxes->append();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(storedRows(), 3);
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(EditingWindow, ARefusedPostOnClosingIsShownAndTheUserMayStay) {
    // The first answer, No, means stay. ID 2 is taken, so the post made on closing fails and one
    // question is asked. The window stays visible with the new row and its note still in Insert.
    test::QuestionAnswers answers(QMessageBox::No);
    window->boxes->append();
    window->boxes->setValue("ID", 2);   // taken
    window->boxes->setValue("NOTE", "новый");
    EXPECT_FALSE(window->close());
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->boxes->state(), Dataset::State::Insert);
    EXPECT_EQ(window->boxes->value("NOTE").toString(), "новый");

    answers.reply(QMessageBox::Yes);   // close without it
    // The second close asks again, so two questions have been asked in all. The Yes answer
    // discards the row, and box2 still has 3 rows.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(storedRows(), 3);
}

namespace {

// Destroyed among the window's children, after the window's own destructor ran.
class DestructionProbe final : public QObject {
public:
    // A child of the window, so QObject deletes it while the window is being destroyed, after the
    // window's own destructor has run. QObject::disconnect returns true only if it removed a
    // connection. reached therefore ends up true when the window was still connected to qApp's
    // focusChanged at that point.
    DestructionProbe(QObject* window, bool& reached) : QObject(window), window(window), reached(reached) {}
    ~DestructionProbe() override {
        reached = QObject::disconnect(qApp, SIGNAL(focusChanged(QWidget*, QWidget*)), window, nullptr);
    }

private:
    QObject* window;
    bool& reached;
};

} // namespace

TEST_F(EditingWindow, ADestroyedWindowNoLongerHearsOfFocusChanges) {
    // Starts as true, so the test also fails if the probe's destructor never runs. The probe is
    // owned by the window and deleted with it.
    bool stillConnected = true;
    new DestructionProbe(window.get(), stillConnected);
    // The focus sits in an open editor when the window is destroyed.
    ASSERT_NE(typeInto(0, "NOTE", "фокус здесь"), nullptr);
    window.reset();
    EXPECT_FALSE(stillConnected);
}
