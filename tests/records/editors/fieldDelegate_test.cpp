/*
 * Tests FieldDelegate over a test TableGrid on the persons dataset. The delegate shows pick names
 * for keys, the first line of a memo and no text for a check box. Its editors write back only what
 * changed: a key, a lookup's key field or typed text. A refused value is reported through the
 * model's editFailed signal. A mouse release on a check box cell toggles it, and the ellipsis
 * button stores the typed text before running the column's handler.
 */
#include "fieldDelegate.h"

#include "editorWidgets.h"
#include "personsFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <memory>

using namespace tav;

namespace {

struct FieldDelegateTest : test::PersonsFixture {
    std::unique_ptr<test::TableGrid> grid;
    std::unique_ptr<FieldDelegate> delegate;

    void SetUp() override {
        PersonsFixture::SetUp();
        grid = std::make_unique<test::TableGrid>(persons);
        GridColumn& kind = grid->add("KIND", "Вид");
        kind.pickList = {"Член", "Арендатор"};
        kind.keyList = {"1", "2"};
        // CANDIDAT is shown as a check box and COMMENT gets an ellipsis button. STAMP and CATEGORY
        // have no column options.
        grid->add("CANDIDAT").checkBox = true;
        grid->add("COMMENT").editButton = true;
        grid->add("STAMP");
        grid->add("CATEGORY");
        delegate = std::make_unique<FieldDelegate>(*grid);
        grid->view.setItemDelegate(delegate.get());
    }

    // Maps a field name to the model column through the dataset's field index.
    QModelIndex at(int row, const QString& field) const { return grid->model.index(row, persons.fieldIndex(field)); }

    QString shownText(int row, const QString& field) const { return delegate->shownText(at(row, field)); }

    QAbstractItemDelegate* events() const { return delegate.get(); }

    // The editor is built with no parent and owned by the returned pointer. It is filled from the
    // cell the way a view fills it before showing it.
    std::unique_ptr<QWidget> editorFor(int row, const QString& field) const {
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(delegate->createEditor(nullptr, option, at(row, field)));
        delegate->setEditorData(editor.get(), at(row, field));
        return editor;
    }
};

// Row 0's KIND key 1 shows "Член" and row 1's key 2 shows "Арендатор". COMMENT shows only its
// first line, and the check box column shows no text.
TEST_F(FieldDelegateTest, ShowsPickTextsFirstLinesAndNoTextForFlags) {
    EXPECT_EQ(shownText(0, "KIND"), "Член");
    EXPECT_EQ(shownText(1, "KIND"), "Арендатор");
    EXPECT_EQ(shownText(0, "COMMENT"), "Первая строка");
    EXPECT_EQ(shownText(0, "CANDIDAT"), "");
}

// Choosing index 1, "Арендатор", stores the key 2, not the name, and puts the dataset in Edit.
TEST_F(FieldDelegateTest, AKeyListEditorStoresTheKey) {
    auto editor = editorFor(0, "KIND");
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Член");
    combo->setCurrentIndex(1);
    delegate->setModelData(editor.get(), &grid->model, at(0, "KIND"));
    EXPECT_EQ(persons.value(0, "KIND").toInt(), 2);
    EXPECT_EQ(persons.state(), Dataset::State::Edit);
}

// Each editor is written back without change, and every one of the four must leave the dataset in
// Browse.
TEST_F(FieldDelegateTest, LeavingAnEditorUntouchedDoesNotEditTheRow) {
    persons.setCurrentRow(0);
    for (const char* field : {"STAMP", "KIND", "COMMENT", "CATEGORY"}) {
        auto editor = editorFor(0, field);
        delegate->setModelData(editor.get(), &grid->model, at(0, field));
        EXPECT_EQ(persons.state(), Dataset::State::Browse) << field;
    }
}

// CATEGORY shows a name. Choosing "Арендатор" stores 2 in CATEGORY_ID.
TEST_F(FieldDelegateTest, ChoosingALookupNameSetsTheKeyField) {
    auto editor = editorFor(0, "CATEGORY");
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText("Арендатор"));
    delegate->setModelData(editor.get(), &grid->model, at(0, "CATEGORY"));
    EXPECT_EQ(persons.value(0, "CATEGORY_ID").toInt(), 2);
}

// "вчера" is not a timestamp. The model emits editFailed once, and the signal's first argument
// names the text.
TEST_F(FieldDelegateTest, ARefusedValueIsReportedByTheModelNotShown) {
    QSignalSpy failures(&grid->model, &DatasetModel::editFailed);
    auto editor = editorFor(0, "STAMP");
    static_cast<QLineEdit*>(editor.get())->setText("вчера");
    delegate->setModelData(editor.get(), &grid->model, at(0, "STAMP"));
    ASSERT_EQ(failures.count(), 1);
    EXPECT_TRUE(failures.at(0).at(0).toString().contains("вчера"));
}

TEST_F(FieldDelegateTest, AClickTogglesAFlag) {
    grid->view.show();
    const QModelIndex cell = at(0, "CANDIDAT");
    QStyleOptionViewItem option;
    option.rect = grid->view.visualRect(cell);
    QMouseEvent release(QEvent::MouseButtonRelease, option.rect.center(), grid->view.viewport()->mapToGlobal(option.rect.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // editorEvent returns true for the consumed release. Two releases take CANDIDAT from 0 to 1
    // and back to 0.
    EXPECT_TRUE(events()->editorEvent(&release, &grid->model, option, cell));
    EXPECT_EQ(persons.value(0, "CANDIDAT").toInt(), 1);
    EXPECT_TRUE(events()->editorEvent(&release, &grid->model, option, cell));
    EXPECT_EQ(persons.value(0, "CANDIDAT").toInt(), 0);
}

TEST_F(FieldDelegateTest, TheEllipsisStoresWhatWasTypedThenRunsTheColumnsHandler) {
    auto editor = editorFor(0, "COMMENT");
    auto* frame = qobject_cast<EllipsisFrame*>(editor.get());
    ASSERT_NE(frame, nullptr);
    static_cast<QPlainTextEdit*>(frame->editor())->setPlainText("новое примечание");
    frame->button()->click();
    // editButtonRuns records the field of each handler run. The text is already stored when the
    // run is checked.
    EXPECT_EQ(grid->editButtonRuns, QStringList{"COMMENT"});
    EXPECT_EQ(persons.value(0, "COMMENT").toString(), "новое примечание");
}

} // namespace
