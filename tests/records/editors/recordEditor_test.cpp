/*
 * Tests TkfEditDialog, the record editor built from a RecordGrid. It makes one editor per visible
 * column and groups them into tab pages by the caption before a "|". The dialog lays out labels
 * and editors by fixed measures, posts to the dataset through OK, Apply or the record navigator,
 * and reports refused posts to an error handler. Its editors reload whenever the dataset moves to
 * another row.
 */
#include "recordEditor.h"

#include "editorWidgets.h"
#include "personsFixture.h"
#include "recordNavigator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace tav;

namespace {

struct RecordEditorTest : test::PersonsFixture {
    std::unique_ptr<test::TableGrid> grid;
    QStringList errors;

    void SetUp() override {
        PersonsFixture::SetUp();
        grid = std::make_unique<test::TableGrid>(persons);
    }

    // Errors are collected in errors rather than shown, so tests can count them.
    std::unique_ptr<TkfEditDialog> open() {
        auto dialog = std::make_unique<TkfEditDialog>(*grid);
        dialog->setErrorHandler([this](const QString& text) { errors << text; });
        return dialog;
    }

    static QStringList pageCaptions(const TkfEditDialog& dialog) {
        QStringList captions;
        for (int i = 0; i < dialog.pageControl()->count(); ++i) captions << dialog.pageControl()->tabText(i);
        return captions;
    }

    // selectAll comes first so that the typed text replaces the old value. It is typed as key
    // events so the dialog sees a user edit.
    void type(TkfEditDialog& dialog, const QString& field, const QString& text) {
        auto* line = qobject_cast<QLineEdit*>(dialog.editorOf(field));
        ASSERT_NE(line, nullptr) << field.toStdString();
        line->selectAll();
        test::typeText(line, text);
    }
};

// The caption before the first "|" names a page, and the last part becomes the label with a colon
// added. Pages appear in the order the columns first use them, after a first page "Основные
// сведения" that is present even with no editors on it. The hidden PHONE column gets no editor.
TEST_F(RecordEditorTest, PagesFollowTheColumnGroupsAndLabelsTheTitles) {
    grid->add("PASSPORT_NUMBER", "Паспорт|серия и номер");
    grid->add("PHONE", "Телефон").visible = false;
    grid->add("PASSPORT_GRAND", "Паспорт|кем выдан");
    grid->add("F", "Человек|Фамилия");
    grid->add("O", "Человек|Отчество|полностью");
    auto dialog = open();

    EXPECT_EQ(pageCaptions(*dialog), (QStringList{"Основные сведения", "Паспорт", "Человек"}));
    EXPECT_TRUE(dialog->pageControl()->widget(0)->findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(dialog->labelOf("PASSPORT_NUMBER")->text(), "серия и номер:");
    EXPECT_EQ(dialog->labelOf("PASSPORT_GRAND")->text(), "кем выдан:");
    EXPECT_EQ(dialog->labelOf("O")->text(), "полностью:");
    EXPECT_TRUE(dialog->pageControl()->widget(1)->isAncestorOf(dialog->editorOf("PASSPORT_GRAND")));
    EXPECT_TRUE(dialog->pageControl()->widget(2)->isAncestorOf(dialog->editorOf("F")));
    EXPECT_EQ(dialog->editorOf("PHONE"), nullptr);
}

// With no caption, the field's label is used; with a caption, the caption is used. Both go to the
// first page.
TEST_F(RecordEditorTest, UngroupedColumnsGoToTheFirstPageUnderTheirCaptionOrLabel) {
    persons.field("EMAIL").label = "Электронная почта";
    grid->add("EMAIL");
    grid->add("PHONE", "Телефон");
    auto dialog = open();
    EXPECT_EQ(pageCaptions(*dialog), QStringList{"Основные сведения"});
    EXPECT_EQ(dialog->labelOf("EMAIL")->text(), "Электронная почта:");
    EXPECT_EQ(dialog->labelOf("PHONE")->text(), "Телефон:");
}

// The key list combo shows the text for stored key 1. Choosing the second item and emitting
// activated writes key 2 to the dataset at once. A read-only column gives a read-only editor of
// the field's own kind.
TEST_F(RecordEditorTest, EachFieldGetsTheEditorOfItsKind) {
    GridColumn& kind = grid->add("KIND", "Вид");
    kind.pickList = {"Член", "Арендатор"};
    kind.keyList = {"1", "2"};
    grid->add("STAMP", "Изменено");
    grid->add("PASSPORT_DATE", "Паспорт|дата выдачи");
    grid->add("ACTUAL", "Актуально");
    grid->add("CANDIDAT", "Кандидат").checkBox = true;
    grid->add("BALANS", "Баланс").readOnly = true;
    grid->add("ID", "Номер");
    grid->add("COMMENT", "Примечание");
    grid->add("CATEGORY", "Категория");
    grid->add("PHONE", "Телефон").readOnly = true;
    auto dialog = open();

    auto* kindCombo = qobject_cast<QComboBox*>(dialog->editorOf("KIND"));
    ASSERT_NE(kindCombo, nullptr);
    EXPECT_EQ(kindCombo->currentText(), "Член");
    kindCombo->setCurrentIndex(1);
    emit kindCombo->activated(1);
    EXPECT_EQ(persons.value(0, "KIND").toInt(), 2);

    EXPECT_NE(qobject_cast<QLineEdit*>(dialog->editorOf("STAMP")), nullptr);
    EXPECT_NE(qobject_cast<DateEdit*>(dialog->editorOf("PASSPORT_DATE")), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(dialog->editorOf("ACTUAL")), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(dialog->editorOf("CANDIDAT")), nullptr);
    EXPECT_TRUE(qobject_cast<DecimalEdit*>(dialog->editorOf("BALANS"))->isReadOnly());
    EXPECT_NE(qobject_cast<IntegerEdit*>(dialog->editorOf("ID")), nullptr);
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(dialog->editorOf("COMMENT")), nullptr);
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog->editorOf("CATEGORY"))->currentText(), "Член кооператива");
    EXPECT_TRUE(qobject_cast<QLineEdit*>(dialog->editorOf("PHONE"))->isReadOnly());
}

// The dialog starts at 504 × 201. Each label sits at x 10 and is 110 × 24, each editor sits at x
// 124 and is 130 narrower than the dialog, and rows are 4 apart. The editors widen with the
// dialog: at 700 wide they are 570.
TEST_F(RecordEditorTest, RowsAreLaidOutByTheFixedMeasures) {
    grid->add("F", "Фамилия");
    grid->add("I", "Имя").titleBold = true;
    grid->add("O", "Отчество");
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Редактор");
    EXPECT_EQ(dialog->size(), QSize(504, 201));

    int top = 10;
    for (const char* field : {"F", "I", "O"}) {
        const QWidget* editor = dialog->editorOf(field);
        EXPECT_EQ(dialog->labelOf(field)->geometry(), QRect(10, top, 110, 24)) << field;
        EXPECT_EQ(editor->geometry().topLeft(), QPoint(124, top)) << field;
        EXPECT_EQ(editor->width(), 504 - 130) << field;
        top += editor->height() + 4;
    }
    // Required fields and bold titles have bold labels.
    EXPECT_TRUE(dialog->labelOf("F")->font().bold());
    EXPECT_TRUE(dialog->labelOf("I")->font().bold());
    EXPECT_FALSE(dialog->labelOf("O")->font().bold());
    EXPECT_TRUE(dialog->labelOf("O")->alignment() & Qt::AlignRight);

    dialog->show();
    dialog->resize(700, dialog->height());
    EXPECT_EQ(dialog->editorOf("O")->width(), 700 - 130);
}

// The height is the next row top on the tallest page plus 100. The same value is the minimum
// height, so a resize to 150 is ignored.
TEST_F(RecordEditorTest, GrowsToTheTallestPageAndCannotBeMadeShorter) {
    const char* fields[] = {"F", "I", "O", "PHONE", "EMAIL", "PASSPORT_NUMBER", "PASSPORT_GRAND"};
    for (const char* field : fields) grid->add(field, QString("Много|") + field);
    grid->add("ID", "Мало|номер");
    auto dialog = open();

    const QWidget* last = dialog->editorOf("PASSPORT_GRAND");
    const int nextTop = last->y() + last->height() + 4;
    EXPECT_EQ(dialog->height(), nextTop + 100);
    EXPECT_EQ(dialog->minimumHeight(), nextTop + 100);
    dialog->resize(dialog->width(), 150);
    EXPECT_EQ(dialog->height(), nextTop + 100);
}

// Apply stays disabled until an edit puts the dataset in Edit. A click posts the record and leaves
// the dialog open, with OK then disabled as well.
TEST_F(RecordEditorTest, ApplyPostsAndStaysOpen) {
    grid->add("F", "Фамилия");
    auto dialog = open();
    dialog->show();
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    type(*dialog, "F", "Иваненко");
    EXPECT_EQ(persons.state(), Dataset::State::Edit);
    ASSERT_TRUE(dialog->applyButton()->isEnabled());
    dialog->applyButton()->click();
    EXPECT_EQ(persons.state(), Dataset::State::Browse);
    EXPECT_EQ(stored(1, "F").toString(), "Иваненко");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->okButton()->isEnabled());
}

TEST_F(RecordEditorTest, OkPostsAndCloses) {
    grid->add("I", "Имя");
    auto dialog = open();
    dialog->show();
    type(*dialog, "I", "Иоанн");
    dialog->okButton()->click();
    EXPECT_EQ(stored(1, "I").toString(), "Иоанн");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Cancel only closes the dialog: the dataset stays in Edit with the typed value, and the database
// keeps "Иван".
TEST_F(RecordEditorTest, CancelLeavesTheChangeInTheEditBuffer) {
    grid->add("I", "Имя");
    auto dialog = open();
    dialog->show();
    type(*dialog, "I", "Иоанн");
    dialog->cancelButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(persons.state(), Dataset::State::Edit);
    EXPECT_EQ(persons.value(0, "I").toString(), "Иоанн");
    EXPECT_EQ(stored(1, "I").toString(), "Иван");
}

TEST_F(RecordEditorTest, ARefusedPostIsShownAndTheRecordStaysAsTyped) {
    grid->add("F", "Фамилия");
    grid->add("I", "Имя");
    auto dialog = open();
    dialog->show();
    type(*dialog, "I", "Иоанн");
    qobject_cast<QLineEdit*>(dialog->editorOf("F"))->clear();
    // clear() does not emit textEdited, so it is emitted by hand to make the dialog treat the
    // emptying as a user edit.
    emit qobject_cast<QLineEdit*>(dialog->editorOf("F"))->textEdited({});
    dialog->okButton()->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("F"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(persons.state(), Dataset::State::Edit);
    EXPECT_EQ(persons.value(0, "I").toString(), "Иоанн");
}

// Half-typed date-time text stays in its editor through other edits and enables OK, but its post
// is refused with one error. Completed as "01.04.2026 09:15", it posts as 1 April 2026 at 09:15.
TEST_F(RecordEditorTest, HalfTypedDateTimeWaitsAndIsRefusedAtThePost) {
    grid->add("STAMP", "Изменено");
    grid->add("I", "Имя");
    auto dialog = open();
    dialog->show();
    type(*dialog, "STAMP", "01.04");
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    type(*dialog, "I", "Иоанн");   // another change keeps the half-typed text
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->editorOf("STAMP"))->text(), "01.04");
    dialog->applyButton()->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(persons.state(), Dataset::State::Edit);

    type(*dialog, "STAMP", "01.04.2026 09:15");
    dialog->applyButton()->click();
    EXPECT_EQ(stored(1, "STAMP").toDateTime(), QDateTime(QDate(2026, 4, 1), QTime(9, 15)));
}

// The focus editor is known before showing, and showing switches to that editor's page, which is
// index 1 here.
TEST_F(RecordEditorTest, FocusesTheSelectedFieldOnItsPage) {
    grid->add("F", "Фамилия");
    grid->add("EMAIL", "Контакты|почта");
    grid->selected = "EMAIL";
    auto dialog = open();
    EXPECT_EQ(dialog->focusEditor(), dialog->editorOf("EMAIL"));
    dialog->show();
    EXPECT_EQ(dialog->pageControl()->currentIndex(), 1);
}

// Next moves the dataset and reloads the editors, and Insert empties them. Posting the new row is
// refused because the surname is required, and Cancel drops the row, leaving 2.
TEST_F(RecordEditorTest, TheNavigatorMovesTheDatasetAndTheEditorsFollow) {
    grid->add("F", "Фамилия");
    auto dialog = open();
    auto* surname = qobject_cast<QLineEdit*>(dialog->editorOf("F"));
    EXPECT_EQ(surname->text(), "Иванов");
    dialog->navigator()->press(RecordNavigator::Button::Next);
    EXPECT_EQ(persons.currentRow(), 1);
    EXPECT_EQ(surname->text(), "Петрова");
    dialog->navigator()->press(RecordNavigator::Button::Insert);
    EXPECT_EQ(persons.state(), Dataset::State::Insert);
    EXPECT_EQ(surname->text(), "");
    dialog->navigator()->press(RecordNavigator::Button::Post);   // the surname is required
    EXPECT_EQ(errors.size(), 1);
    dialog->navigator()->press(RecordNavigator::Button::Cancel);
    EXPECT_EQ(persons.rowCount(), 2);
}

} // namespace
