// "История изменений" of the record windows: a payment's own history from
// the boxes window, followed back through the change of its time stamp, and
// which lists offer the command.
#include "recordHistory.h"

#include "box.h"
#include "dataGrid.h"
#include "dataset.h"
#include "journalFixture.h"
#include "journalSchema.h"
#include "journalView.h"

#include <QAction>
#include <QMenu>

using namespace tav;

namespace {

// Four journaled days for one payment: posted at 10:15, its amount changed, its time moved to
// 11:00, then a different payment posted at the freed time 10:15.
struct RecordHistoryTest : test::JournalFixture {
    void SetUp() override {
        JournalFixture::SetUp();
        // The hook is set before any window is built. covers decides which datasets offer the
        // history command (those journaledTableOf maps to a journaled table), and show opens the
        // history of the current record.
        TkfChildForm::setRecordHistory({
            .covers = [](const Dataset& data) { return journaledTableOf(data) != nullptr; },
            .show = [](QWidget* parent, Dataset& data) { showRecordHistory(parent, data); },
        });
        // %1 takes the payment's time stamp, so one clause serves before and after the move.
        const QString payment = " where member_id = 1 and stamp = '%1'";
        change("KASSIR1", {2026, 3, 5},
               {"insert into pay (member_id, stamp, amount, kind, box_id) values (1, '2026-03-05 10:15:00', 1500, 1, 12)"});
        change("KASSIR2", {2026, 3, 6}, {"update pay set amount = 500" + payment.arg("2026-03-05 10:15:00")});
        // Both statements run in one connection: the update changes the payment's key from 10:15
        // to 11:00, and the insert adds an unrelated 12:00 payment.
        change("KASSIR1", {2026, 3, 7},
               {"update pay set stamp = '2026-03-05 11:00:00'" + payment.arg("2026-03-05 10:15:00"),
                "insert into pay (member_id, stamp, amount, kind, box_id) values (1, '2026-03-07 12:00:00', 100, 1, 12)"});
        // Another payment takes the time the first one had.
        change("SYSDBA", {2026, 3, 8},
               {"insert into pay (member_id, stamp, amount, kind, box_id) values (1, '2026-03-05 10:15:00', 700, 1, 12)"});
    }
};

// One line per entry, "kind user key", for comparing a whole list at once.
QStringList described(const QList<JournalEntry>& entries) {
    QStringList rows;
    for (const JournalEntry& e : entries) rows.append(e.kind + ' ' + e.user + ' ' + e.key);
    return rows;
}

} // namespace

TEST_F(RecordHistoryTest, APaymentsHistoryGoesBackThroughTheChangeOfItsTime) {
    TfrmBox window(t.db());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QStringList errors;
    window.setErrorHandler([&errors](const QString& text) { errors.append(text); });
    window.show();
    // Selecting box 12 makes the payments grid show that box's payments.
    window.boxesGrid->setCurrentRow(window.fdsBox->locate("ID", 12));
    Dataset& payments = *window.fdsPay_;
    // locate gives the row of the moved payment, or a negative number when none is found.
    const int moved = payments.locate("STAMP", QDateTime(QDate(2026, 3, 5), QTime(11, 0)));
    ASSERT_GE(moved, 0);
    window.paymentsGrid->setCurrentRow(moved);
    // The popup signal is emitted by hand so the window updates aHistory's visibility and
    // enablement as it does when the menu opens.
    emit window.paymentsGrid->popupMenuAboutToShow(window.GridPopupMenu);   // the menu opened on the payments
    ASSERT_TRUE(window.aHistory->isVisible());
    ASSERT_TRUE(window.aHistory->isEnabled());
    window.aHistory->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    auto* dialog = window.findChild<RecordHistoryDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->windowTitle().contains("Платежи")) << dialog->windowTitle().toStdString();
    // Worked case: the 11:00 record is traced back to its 10:15 key, giving the insert and the
    // amount update under the old key and the move under the new one. The 12:00 payment and
    // SYSDBA's later 10:15 insert are left out, although that insert reuses the old key.
    EXPECT_EQ(described(dialog->view->entries()),
              (QStringList{"I KASSIR1 1/2026-03-05 10:15:00.0000", "U KASSIR2 1/2026-03-05 10:15:00.0000",
                           "U KASSIR1 1/2026-03-05 11:00:00.0000"}));

    // A new payment not yet posted has no history to show.
    payments.append();
    emit window.paymentsGrid->popupMenuAboutToShow(window.GridPopupMenu);
    EXPECT_FALSE(window.aHistory->isEnabled());
    // Cancelling drops the appended row, leaving the dataset as it was.
    payments.cancel();
}

TEST(RecordHistoryLists, TheTableALiveListWritesIsNamedByItsDeleteStatement) {
    // No schema content is needed, only a connection for the datasets.
    test::TestDatabase t({});
    const std::pair<QString, QString> cases[] = {
        {"delete from pay where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP", "PAY"},
        {"DELETE FROM \"RENTER\" WHERE BOX_ID = :OLD_BOX_ID", "RENTER"},
        {"  delete\nfrom car where gos_number = :OLD_GOS_NUMBER", "CAR"},
        {"DELETE FROM ANALITIC WHERE ID = :OLD_ID", ""},   // not journaled
        {"delete from payment_plan where id = :OLD_ID", ""},
        {"", ""},                                          // a list that deletes nothing
    };
    // Upper case, quoted names, leading blanks and a line break all name the table. Unjournaled
    // tables and an empty statement give no table.
    for (const auto& [remove, table] : cases) {
        Dataset list(t.db(), "list");
        list.setStatements({.select = "select 1 from rdb$database", .remove = remove});
        const JournaledTable* found = journaledTableOf(list);
        // A null result is compared as an empty name.
        EXPECT_EQ(found ? found->name : QString(), table) << remove.toStdString();
    }
}
