/*
 * Tests DataGridAccess, the per-grid object through which the record editor dialog, the field
 * delegate and the column edit-button handlers reach a DataGrid. DataGridAccess::of returns the
 * same object on every call for one grid. The fixture puts the persons dataset under a grid with a
 * grouped surname caption, a KIND column whose pick list maps keys 1 and 2 to names, and a COMMENT
 * column with an edit button. A grid over a plain model with no dataset opens no editor dialog at
 * all.
 */
#include "dataGridAccess.h"

#include "dataGrid.h"
#include "fieldDelegate.h"
#include "recordEditor.h"
#include "personsFixture.h"
#include "recordNavigator.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>

using namespace tav;

namespace {

struct DataGridAccessTest : test::PersonsFixture {
    DataGrid grid;

    void SetUp() override {
        PersonsFixture::SetUp();
        grid.setObjectName("gridPersons");
        grid.setDataset(&persons);
        std::vector<GridColumn> columns(3);
        columns[0].fieldName = "F";
        columns[0].caption = "Человек|Фамилия";
        columns[1].fieldName = "KIND";
        columns[1].caption = "Вид";
        columns[1].pickList = {"Член", "Арендатор"};
        columns[1].keyList = {"1", "2"};
        columns[2].fieldName = "COMMENT";
        columns[2].editButton = true;
        grid.setColumns(columns);
    }
};

// The dialog's KIND editor is a combo box showing the pick name "Член" for the stored key 1 of the
// current row.
TEST_F(DataGridAccessTest, TheDialogsAndTheDelegateWorkOnADataGrid) {
    installFieldDelegate(grid);
    auto* delegate = qobject_cast<FieldDelegate*>(grid.delegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(&DataGridAccess::of(grid), &DataGridAccess::of(grid));

    TkfEditDialog dialog(DataGridAccess::of(grid));
    EXPECT_EQ(dialog.pageControl()->count(), 2);
    auto* kind = qobject_cast<QComboBox*>(dialog.editorOf("KIND"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->currentText(), "Член");
}

TEST_F(DataGridAccessTest, TheEllipsisHandlerGetsTheGridAndItsColumn) {
    DataGrid* pressedOn = nullptr;
    QString pressedField;
    // The handler records which grid and column it was called with. runEditButton is expected to
    // pass this grid and the COMMENT column.
    grid.column("COMMENT")->onEditButton = [&](DataGrid& g, GridColumn& c) {
        pressedOn = &g;
        pressedField = c.fieldName;
    };
    DataGridAccess::of(grid).runEditButton(*grid.column("COMMENT"));
    EXPECT_EQ(pressedOn, &grid);
    EXPECT_EQ(pressedField, "COMMENT");
}

TEST_F(DataGridAccessTest, TheRecordEditorsNavigatorFollowsTheGridsSortedRows) {
    // Sorted by surname descending, Петрова (dataset row 1) is shown first. Selecting row 1
    // therefore disables First, and Next moves to Иванов, the last shown row, which disables Last.
    grid.sortBy({{"F", Qt::DescendingOrder}});   // shown: Петрова (row 1), Иванов (row 0)
    grid.setCurrentRow(1);
    TkfEditDialog dialog(DataGridAccess::of(grid));
    RecordNavigator& navigator = *dialog.navigator();
    EXPECT_FALSE(navigator.button(RecordNavigator::Button::First)->isEnabled());
    navigator.press(RecordNavigator::Button::Next);
    EXPECT_EQ(persons.value("F").toString(), "Иванов");
    EXPECT_FALSE(navigator.button(RecordNavigator::Button::Last)->isEnabled());
    navigator.press(RecordNavigator::Button::First);
    EXPECT_EQ(persons.value("F").toString(), "Петрова");
}

// A grid over a plain model (no dataset): the editor dialogs have nothing to edit.
TEST(DataGridWithoutDataset, OpensNoEditorDialog) {
    QStandardItemModel model(2, 2);
    // The field name is set under Qt::UserRole + 1 in the header.
    model.setHeaderData(0, Qt::Horizontal, "F", Qt::UserRole + 1);
    DataGrid grid;
    grid.setModel(&model);
    // With no dataset behind the grid, no modal dialog may be left open, and the field editor
    // returns Rejected.
    ShowRecordEditor(grid);
    GridColumn memo;
    memo.fieldName = "F";
    EXPECT_EQ(ShowFieldEditor(grid, memo), QDialog::Rejected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
