/*
 * Tests TdlgFormEditor, the frameless memo dialog for one field. It opens at 207×312 with both
 * scroll bars always on, and OK stays disabled until the first change, which also puts the dataset
 * in Edit. OK posts and accepts. Escape rejects but leaves the row in Edit with the draft.
 * ShowFieldEditor places the dialog right under the grid's cell.
 */
#include "fieldEditor.h"

#include "personsFixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tav;

namespace {

struct FieldEditorTest : test::PersonsFixture {
    QStringList errors;

    // Row 0 is person 1, whose COMMENT holds two lines. Errors are collected instead of shown.
    std::unique_ptr<TdlgFormEditor> open() {
        persons.setCurrentRow(0);
        auto dialog = std::make_unique<TdlgFormEditor>(persons, "COMMENT");
        dialog->setErrorHandler([this](const QString& text) { errors << text; });
        dialog->show();
        return dialog;
    }
};

TEST_F(FieldEditorTest, ShowsTheFieldAndEnablesOkWithTheFirstChange) {
    auto dialog = open();
    EXPECT_EQ(dialog->size(), QSize(207, 312));
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog->memo()->toPlainText(), "Первая строка\nвторая строка");
    EXPECT_EQ(dialog->memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(dialog->memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    QTest::keyClicks(dialog->memo(), "!");
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    EXPECT_EQ(persons.state(), Dataset::State::Edit);
}

TEST_F(FieldEditorTest, OkPostsAndAccepts) {
    auto dialog = open();
    dialog->memo()->setPlainText("Новое примечание");
    dialog->okButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(persons.state(), Dataset::State::Browse);
    EXPECT_EQ(stored(1, "COMMENT").toString(), "Новое примечание");
}

TEST_F(FieldEditorTest, EscapeClosesWithoutPostingOrCancelling) {
    auto dialog = open();
    dialog->memo()->setPlainText("Черновик");
    QTest::keyClick(dialog->memo(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(persons.state(), Dataset::State::Edit);
    EXPECT_EQ(persons.value(0, "COMMENT").toString(), "Черновик");
}

TEST_F(FieldEditorTest, ShowFieldEditorDropsDownUnderTheCell) {
    test::TableGrid grid(persons);
    GridColumn& comment = grid.add("COMMENT", "Примечание");
    grid.cell = QRect(150, 120, 90, 22);
    QRect placed;
    // A zero-delay timer runs inside the modal loop of ShowFieldEditor. It records the dialog's
    // geometry and closes the dialog, so the call returns Rejected.
    QTimer::singleShot(0, [&placed] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        placed = dialog->geometry();
        dialog->close();
    });
    EXPECT_EQ(ShowFieldEditor(grid, comment), QDialog::Rejected);
    // The cell spans 120 to 142 vertically, since its top 120 plus height 22 gives 142. The dialog
    // opens at x 150, y 142 and keeps its 207×312 size.
    EXPECT_EQ(placed, QRect(150, 142, 207, 312));
}

} // namespace
