/*
 * Tests the boxes window TfrmBox against a fresh demo database. Each test opens the window through
 * the fixture and works its datasets or grids: boxes, renters of the current box, and payments of
 * the current box. It then reads the tables directly through stored() to see what was written.
 * Texts the window reports go through setErrorHandler into the fixture's errors list, so refusals
 * can be counted and read. Several tests rely on the demo content holding an owned box with
 * renters, payments, and more than one category, relation and member.
 */
#include "box.h"

#include "dataGrid.h"
#include "dataset.h"
#include "fieldEditor.h"
#include "storedEdit.h"
#include "testDatabase.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tav;

namespace {

// Each test gets its own TestDatabase, so rows a test inserts or edits never reach another test.
struct BoxWindowTest : ::testing::Test {
    test::TestDatabase t{test::TestDatabase::Content::Demo};
    QStringList errors;

    std::unique_ptr<TfrmBox> openWindow() {
        auto window = std::make_unique<TfrmBox>(t.db());
        // Turning off WA_DeleteOnClose means closing the window cannot delete an object the
        // returned unique_ptr still owns.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // The handler only appends, so a test can assert exactly how many refusals were reported
        // and what they said.
        window->setErrorHandler([this](const QString& text) { errors.append(text); });
        return window;
    }

    // Reads straight from the database, bypassing the window's datasets, so assertions compare
    // what the window shows against what is stored.
    QVariant stored(const QString& sql, const QVariantMap& params) { return t.db().selectValue(sql, params); }

    // A box that has an owner and at least one renter.
    int rentedBox() {
        // Takes the lowest id that is both owned and rented. If the demo holds no such box, the
        // null result turns into 0 through toInt.
        return stored("select min(r.box_id) from renter r join box b on b.id = r.box_id where b.owner_id is not null",
                      {})
            .toInt();
    }
};

} // namespace

TEST_F(BoxWindowTest, ShowsEveryBoxByNumberWithItsOwnersName) {
    auto window = openWindow();
    Dataset& boxes = *window->fdsBox;
    // This is an ASSERT because the row indices used below are only valid when every box is shown.
    ASSERT_EQ(boxes.rowCount(), stored("select count(*) from box", {}).toInt());
    // Comparing the first and last ID checks that boxes are listed by rising number.
    EXPECT_LT(boxes.value(0, "ID").toInt(), boxes.value(boxes.rowCount() - 1, "ID").toInt());
    // locate gives a negative row when no box has that ID.
    const int owned = boxes.locate("ID", rentedBox());
    ASSERT_GE(owned, 0);
    EXPECT_EQ(boxes.value(owned, "FIO").toString(),
              stored("select fio(m.f, m.i, m.o) from box b join member m on m.id = b.owner_id where b.id = :ID",
                     {{"ID", boxes.value(owned, "ID")}})
                  .toString());
    // Without this check, the comparison above would also pass when both the window's name and the
    // stored name are empty.
    EXPECT_FALSE(boxes.value(owned, "FIO").toString().isEmpty());
}

TEST_F(BoxWindowTest, AnOwnerWithoutHisPersonShowsAnEmptyName) {
    auto window = openWindow();
    // A person and a box stored after the names list was read: the box's owner is not on the list.
    t.db().execute("insert into member (id, f, i, o, check_info) values (999999, 'Новиков', 'Олег', 'Ильич', 1)");
    // max(id) + 1 gives a number no box has yet. The owner 999999 is the person just inserted.
    t.db().execute("insert into box (id, owner_id) values ((select max(id) + 1 from box), 999999)");
    // Only the boxes dataset is read again, so the new box appears while its owner is still
    // unknown to the names.
    window->fdsBox->reopen();
    const int row = window->fdsBox->locate("OWNER_ID", 999999);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(window->fdsBox->value(row, "FIO").toString().isEmpty());
}

// Expects a changed ID not to renumber the box. The post writes the comment to the row under its
// stored number. No row appears under the new number, and the dataset reads back the stored
// number.
TEST_F(BoxWindowTest, TheUpdateKeepsTheStoredBoxNumber) {
    auto window = openWindow();
    Dataset& boxes = *window->fdsBox;
    const int number = rentedBox();
    // max(id) + 1000 is a number certainly not taken, so a renumbering would not collide with
    // another box.
    const int free = stored("select max(id) + 1000 from box", {}).toInt();
    boxes.setCurrentRow(boxes.locate("ID", number));
    boxes.setValue("ID", free);
    boxes.setValue("COMMENT", "перенумерован?");
    boxes.post();
    EXPECT_EQ(stored("select comment from box where id = :ID", {{"ID", number}}).toString(), "перенумерован?");
    EXPECT_EQ(stored("select count(*) from box where id = :ID", {{"ID", free}}).toInt(), 0);
    EXPECT_EQ(boxes.rowCount(), stored("select count(*) from box", {}).toInt());
    EXPECT_EQ(boxes.value("ID").toInt(), number);   // the window shows the box as it is stored
}

// The category is chosen by its name. The post is expected to store the matching category_id, and
// the name is expected to still show afterwards.
TEST_F(BoxWindowTest, TheCategoryIsWritten) {
    auto window = openWindow();
    Dataset& boxes = *window->fdsBox;
    const QVariant category = stored("select max(id) from category", {});
    const QString name = stored("select name from category where id = :ID", {{"ID", category}}).toString();
    boxes.setCurrentRow(0);
    boxes.setValue("CategoryName", name);
    boxes.post();
    EXPECT_EQ(stored("select category_id from box where id = :ID", {{"ID", boxes.value("ID")}}).toInt(), category.toInt());
    EXPECT_EQ(boxes.value("CategoryName").toString(), name);
}

// Changes both the person and the relation of a renter row. Only br_id is expected to reach the
// table: the row stays under the original person, and the other person gets no row.
TEST_F(BoxWindowTest, ARentersUpdateWritesOnlyTheRelation) {
    auto window = openWindow();
    const int number = rentedBox();
    window->fdsBox->setCurrentRow(window->fdsBox->locate("ID", number));
    Dataset& renters = *window->fdsRenters;
    ASSERT_GT(renters.rowCount(), 0);
    renters.setCurrentRow(0);
    const QVariant person = renters.value("MEMBER_ID");
    // The other person is neither the current renter nor already on this box, so a written
    // member_id would not be refused as a duplicate.
    const QVariant other = stored("select min(id) from member where id <> :ID and id not in "
                                  "(select member_id from renter where box_id = :BOX)",
                                  {{"ID", person}, {"BOX", number}});
    const QVariant relation = stored("select max(id) from br", {});
    renters.setValue("MEMBER_ID", other);
    renters.setValue("BR_ID", relation);
    renters.post();
    EXPECT_EQ(stored("select br_id from renter where box_id = :BOX and member_id = :ID", {{"BOX", number}, {"ID", person}})
                  .toInt(),
              relation.toInt());
    EXPECT_EQ(stored("select count(*) from renter where box_id = :BOX and member_id = :ID", {{"BOX", number}, {"ID", other}})
                  .toInt(),
              0);
    // After the post, the row is read back as stored: the original person, with the person's name
    // and the new relation's name filled in.
    EXPECT_EQ(renters.value("MEMBER_ID").toInt(), person.toInt());
    EXPECT_FALSE(renters.value("RentFIO").toString().isEmpty());
    EXPECT_EQ(renters.value("brname").toString(),
              stored("select name from br where id = :ID", {{"ID", relation}}).toString());
}

TEST_F(BoxWindowTest, FootersCountTheBoxesAndThoseInOwnership) {
    auto window = openWindow();
    window->show();
    DataGrid& grid = *window->boxesGrid;
    const QLocale locale;
    // Footer numbers may be grouped with spaces or no-break spaces (U+00A0). For example, "1 234"
    // becomes "1234" before it is compared with the count.
    EXPECT_EQ(grid.footerText("ID").remove(QChar(0xA0)).remove(' '),
              QString::number(stored("select count(*) from box", {}).toInt()));
    EXPECT_EQ(grid.footerText("PROPERTY").remove(QChar(0xA0)).remove(' '),
              QString::number(stored("select sum(property) from box", {}).toInt()));
    // The date footer follows the current row. It is checked on a box that has a prop_date,
    // written as dd.MM.yyyy.
    const int row = window->fdsBox->locate("ID", stored("select min(id) from box where prop_date is not null", {}));
    grid.setCurrentRow(row);
    EXPECT_EQ(grid.footerText("PROP_DATE"), window->fdsBox->value(row, "PROP_DATE").toDate().toString("dd.MM.yyyy"));
}

TEST_F(BoxWindowTest, ANewPaymentGetsTheBoxOwnerAndThisMoment) {
    // The box is inserted before the window opens, so it is already among the boxes read, with an
    // owner and no payments.
    const int number = stored("select max(id) + 1 from box", {}).toInt();
    t.db().execute("insert into box (id, owner_id) values (:ID, (select min(id) from member))", {{"ID", number}});
    auto window = openWindow();
    Dataset& boxes = *window->fdsBox;
    boxes.setCurrentRow(boxes.locate("ID", number));
    Dataset& payments = *window->fdsPay_;
    EXPECT_EQ(payments.rowCount(), 0);
    // With the box chosen, the payments grid is expected to be the detail tab shown.
    EXPECT_EQ(window->detailTabs->currentWidget(), window->paymentsGrid);
    // One second of slack lets a stamp that is kept with less precision, but taken in the same
    // second, still compare as not earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // A new payment is expected to arrive filled: the current box, kind 1, the box owner as payer
    // with the payer's name, and a stamp no earlier than before.
    payments.append();
    EXPECT_EQ(payments.value("BOX_ID").toInt(), number);
    EXPECT_EQ(payments.value("KIND").toInt(), 1);
    EXPECT_EQ(payments.value("MEMBER_ID").toInt(), boxes.value("OWNER_ID").toInt());
    EXPECT_FALSE(payments.value("PayerFIO").toString().isEmpty());
    EXPECT_GE(payments.value("STAMP").toDateTime(), before);
    payments.setValue("AMOUNT", 1234.5);
    payments.post();
    EXPECT_EQ(payments.rowCount(), 1);
    EXPECT_DOUBLE_EQ(stored("select amount from pay where box_id = :BOX and member_id = :ID",
                            {{"BOX", number}, {"ID", boxes.value("OWNER_ID")}})
                         .toDouble(),
                     1234.5);
}

TEST_F(BoxWindowTest, ADuplicateNumberIsRefusedAndTheRowStaysAsTyped) {
    auto window = openWindow();
    Dataset& boxes = *window->fdsBox;
    const int taken = rentedBox();
    const int rows = boxes.rowCount();
    // A new box is expected to start with TfrmBox::DefaultNormativ and PROPERTY 0.
    boxes.append();
    EXPECT_EQ(boxes.value("NORMATIV").toInt(), TfrmBox::DefaultNormativ);
    EXPECT_EQ(boxes.value("PROPERTY").toInt(), 0);
    boxes.setValue("ID", taken);
    boxes.setValue("COMMENT", "второй");
    window->boxesGrid->setCurrentRow(0);   // leaving the row posts it
    // Exactly one refusal is expected, with the window's own text.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().toStdString(), "Бокс с таким номером уже есть");
    // After the refusal the new row stays in Insert with what was typed. It still counts among the
    // rows, and the table still holds a single box with that number.
    EXPECT_EQ(boxes.state(), Dataset::State::Insert);
    EXPECT_EQ(boxes.value("ID").toInt(), taken);
    EXPECT_EQ(boxes.value("COMMENT").toString(), "второй");
    EXPECT_EQ(boxes.rowCount(), rows + 1);
    EXPECT_EQ(stored("select count(*) from box where id = :ID", {{"ID", taken}}).toInt(), 1);
}

// Shows the window at a fixed size and saves pictures to the temp directory: box.png with the
// detail panel open, then box-renters.png after switching to the second detail tab.
TEST_F(BoxWindowTest, LooksRightWithTheDetailPanelOpen) {
    auto window = openWindow();
    window->setWindowTitle("Боксы");
    window->resize(1100, 650);
    window->show();
    window->fdsBox->setCurrentRow(window->fdsBox->locate("ID", rentedBox()));
    window->boxesGrid->setRowDetailVisible(true);
    EXPECT_TRUE(window->boxesGrid->isRowDetailVisible());
    // The chosen box has renters, so the open panel has rows to show in the pictures.
    EXPECT_GT(window->fdsPay_->rowCount() + window->fdsRenters->rowCount(), 0);
    window->grab().save(QDir::temp().filePath("box.png"));
    window->detailTabs->setCurrentIndex(1);
    window->grab().save(QDir::temp().filePath("box-renters.png"));
}

// For both memo columns, presses the column's edit button on the fourth row and expects the
// dialog's text to be stored in the box.
TEST_F(BoxWindowTest, TheMemoButtonsEditTheirNoteOfTheCurrentBox) {
    auto window = openWindow();
    window->show();
    DataGrid& grid = *window->boxesGrid;
    for (const QString field : {"COMMENT", "HISTORY"}) {
        grid.setCurrentRow(3);
        const QString text = "Запись в поле " + field;
        GridColumn* column = grid.column(field);
        ASSERT_TRUE(column && column->editButton && column->onEditButton) << field.toStdString();
        // onEditButton runs the modal editor and returns only once it closes. The zero-delay timer
        // is therefore queued first and fires inside the dialog's event loop. Capturing text by
        // reference holds because the timer runs before this iteration ends.
        QTimer::singleShot(0, [&text] {
            auto* editor = qobject_cast<TdlgFormEditor*>(QApplication::activeModalWidget());
            if (!editor) {   // some other dialog: close it, so the test fails instead of waiting
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            editor->memo()->setPlainText(text);
            editor->okButton()->click();
        });
        // This uses row 3, so the demo must hold at least four boxes.
        column->onEditButton(grid, *column);
        EXPECT_EQ(stored("select " + field + " from box where id = :ID", {{"ID", window->fdsBox->value(3, "ID")}})
                      .toString(),
                  text);
    }
}

// A new renter row is expected to get the current box and relation 1. Choosing a person already
// renting that box must be refused once, with the row kept in Insert as typed.
TEST_F(BoxWindowTest, ANewRenterJoinsTheCurrentBoxAndARepeatedPersonIsRefused) {
    auto window = openWindow();
    window->show();
    const int number = rentedBox();
    window->fdsBox->setCurrentRow(window->fdsBox->locate("ID", number));
    Dataset& renters = *window->fdsRenters;
    // The name of the box's first renter is typed again into the new row to cause the refusal.
    const QString present = renters.value(0, "RentFIO").toString();
    renters.append();
    EXPECT_EQ(renters.value("BOX_ID").toInt(), number);
    EXPECT_EQ(renters.value("BR_ID").toInt(), 1);
    renters.setValue("RentFIO", present);
    window->rentersGrid->setCurrentRow(0);   // leaving the row posts it
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().toStdString(), "Этот человек уже записан на этот бокс");
    EXPECT_EQ(renters.state(), Dataset::State::Insert);
    EXPECT_EQ(renters.value("RentFIO").toString(), present);
}

TEST_F(BoxWindowTest, EveryColumnOfAStoredBoxIsWritten) {
    auto window = openWindow();
    Dataset& boxes = *window->fdsBox;
    const int number = rentedBox();
    boxes.setCurrentRow(boxes.locate("ID", number));
    const QVariantMap box{{"ID", number}};
    // Each value differs from the stored one, so a column the post skips would show up. The owner
    // is another member and the category is another one.
    const QVariant owner = stored("select min(id) from member where id <> (select owner_id from box where id = :ID)", box);
    const QVariant category = stored("select max(id) from category where id is distinct from "
                                     "(select category_id from box where id = :ID)", box);
    // 1 - property swaps 0 and 1. For example, a stored 0 gives 1.
    const int property = 1 - stored("select property from box where id = :ID", box).toInt();
    // The row's key is given as the condition "id = :ID" with the box number, so the stored box
    // can be found again and compared with the values set.
    test::expectEditStored(boxes, t.db(), "box", "id = :ID", box,
                           {{"OWNER_ID", owner}, {"PROPERTY", property}, {"COMMENT", "угловой, у ворот"},
                            {"NORMATIV", 6000}, {"PROP_DATE", QDate(2019, 9, 30)}, {"HISTORY", "куплен в 2019"},
                            {"CATEGORY_ID", category}});
}

TEST_F(BoxWindowTest, EveryColumnOfAStoredPaymentOfTheBoxIsWritten) {
    auto window = openWindow();
    Dataset& boxes = *window->fdsBox;
    // This takes the lowest positive box number that has payments, so the payments detail is not
    // empty.
    const int number = stored("select min(box_id) from pay where box_id > 0", {}).toInt();
    boxes.setCurrentRow(boxes.locate("ID", number));
    Dataset& payments = *window->fdsPay_;
    ASSERT_GT(payments.rowCount(), 0);
    payments.setCurrentRow(0);
    const QVariant payer = stored("select min(id) from member where id <> :ID", {{"ID", payments.value("MEMBER_ID")}});
    const QVariant otherBox = stored("select min(id) from box where id > :ID", {{"ID", number}});
    const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6));
    // The condition uses the new payer and stamp, because after the edit the row is found by the
    // values just written. Every column, the box included, gets a value unlike the stored one.
    test::expectEditStored(payments, t.db(), "pay", "member_id = :M and stamp = :S", {{"M", payer}, {"S", stamp}},
                           {{"MEMBER_ID", payer}, {"STAMP", stamp}, {"AMOUNT", 321.09}, {"DOC", "чек 12"},
                            {"KIND", 3}, {"BOX_ID", otherBox}, {"INFO", "перенесен с другого бокса"}, {"Y", 2001},
                            {"COUNTER", 4567}, {"N", 89}});
}
