// The cash desk in the persons window: the receipt prints the payment as
// typed (posted and numbered first, or not at all), and the meter
// recalculation is offered only for the payments it applies to.
#include "member.h"

#include "dataGrid.h"
#include "dataset.h"
#include "memberData.h"
#include "payments.h"
#include "personsFixture.h"
#include "qtPrinting.h"
#include "report.h"
#include "reportPreview.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace tav;

namespace {

// Visible report previews among the top-level widgets. Tests count them to tell whether a receipt
// was printed.
QList<report::ReportPreview*> openPreviews() {
    QList<report::ReportPreview*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<report::ReportPreview*>(w); preview && preview->isVisible()) shown << preview;
    return shown;
}

// The window is shown and activated because amounts are typed with real key clicks, which go only
// to a focused widget.
struct CashDesk : ::testing::Test {
    test::PersonsDatabase data;
    QStringList errors;
    std::unique_ptr<TfrmMember> window;

    void SetUp() override {
        window = std::make_unique<TfrmMember>(data.db());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setErrorHandler([this](const QString& text) { errors.append(text); });
        window->resize(1200, 700);
        window->show();
        window->activateWindow();
        // Without an active window the key clicks in typeAmount would reach nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        // Previews left open are closed so none are counted by the next test.
        for (report::ReportPreview* preview : openPreviews()) preview->close();
    }
    Dataset& payments() { return *window->fdsPaym; }
    // Moves to the person and makes the payments follow at once instead of waiting. Then it opens
    // the detail panel and switches the detail tabs to index 2.
    void goTo(int person) {
        Dataset& members = *window->fdsMember;
        members.setCurrentRow(members.locate("ID", person));
        payments().followMasterNow();
        window->personsGrid->setRowDetailVisible(true);
        window->detailTabs->setCurrentIndex(2);
    }
    // Types over the amount of the current payment in its cell editor, and leaves the editor open.
    void typeAmount(const QString& text) {
        DataGrid& grid = *window->paymentsGrid;
        grid.setSelectedField("AMOUNT");
        grid.view()->setFocus();
        QTest::keyClick(grid.view(), Qt::Key_F2);
        ASSERT_TRUE(grid.hasOpenEditor());
        // F2 opens the editor with its text selected. The editor is left open, so the receipt
        // command itself must carry the typed value into the post.
        QTest::keyClicks(QApplication::focusWidget(), text);   // over the selected text
    }
    // Reads one column of person 1's payment with the given stamp straight from the database, not
    // from the dataset.
    QVariant stored(const char* column, const QDateTime& stamp) {
        return data.stored(QStringLiteral("select %1 from pay where member_id = 1 and stamp = :S").arg(column),
                           {{"S", stamp}});
    }
};

} // namespace

TEST_F(CashDesk, TheReceiptPostsAndNumbersWhatIsTypedAndPrintsIt) {
    // Number 6 is stored this year for another person. The new receipt is expected to get 7, so
    // numbering runs per year across all persons.
    data.db().execute("insert into pay (member_id, stamp, amount, kind, n) values (2, :S, 10, 1, 6)",
                      {{"S", QDateTime(QDate(QDate::currentDate().year(), 1, 2), QTime(9, 0))}});
    goTo(test::Abramov);
    payments().insert();   // starts with the whole part of the current payment
    const QDateTime stamp = payments().value("STAMP").toDateTime();
    typeAmount("1500");
    // The receipt is triggered while the amount editor is still open. The typed 1500 must be
    // posted, numbered and printed.
    window->aPKO->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(payments().state(), Dataset::State::Browse);
    EXPECT_EQ(stored("amount", stamp).toDouble(), 1500.0);
    EXPECT_EQ(stored("n", stamp).toInt(), 7);   // after the year's last number, whoever paid
    // The report receives the amount and the number as text.
    EXPECT_EQ(report::applicationReport().variable("Сумма"), "1500");
    EXPECT_EQ(report::applicationReport().variable("Номер"), "7");
    EXPECT_EQ(openPreviews().size(), 1);
    EXPECT_EQ(payments().value("AMOUNT").toDouble(), 1500.0);   // the grid keeps what was typed
}

// A payment that fails to post must open no preview, stay in Insert with the typed amount, and add
// no row to the database.
TEST_F(CashDesk, APaymentThatCannotBePostedIsNotPrintedAndTheReasonIsShown) {
    goTo(test::Abramov);
    payments().insert();
    // Gives the new payment the same stamp as Abramov's stored one, so the post is expected to
    // fail.
    payments().setValue("STAMP", QDateTime(QDate(2025, 1, 10), QTime(10, 0)));   // the time of his stored payment
    typeAmount("700");
    window->aPKO->trigger();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(openPreviews().isEmpty());
    EXPECT_EQ(payments().state(), Dataset::State::Insert);
    EXPECT_EQ(payments().value("AMOUNT").toDouble(), 700.0);   // still as typed, to be mended
    EXPECT_EQ(data.stored("select count(*) from pay where member_id = 1").toInt(), 1);
}

// A new receipt takes one more than the highest number stored in its stamp's calendar year, from
// any person. A number typed in is kept as it is.
TEST(ReceiptNumbers, EachYearCountsOnFromItsHighestNumberAndATypedNumberStays) {
    test::PersonsDatabase data;
    auto store = [&](int person, const QDateTime& stamp, const QVariant& n) {
        data.db().execute("insert into pay (member_id, stamp, amount, kind, n) values (:M, :S, 100, 1, :N)",
                          {{"M", person}, {"S", stamp}, {"N", n}});
    };
    // The two stamps lie one second apart on either side of a new year, testing the year boundary
    // exactly.
    const QDateTime in2023(QDate(2023, 12, 31), QTime(23, 59, 59));
    const QDateTime in2024(QDate(2024, 1, 1), QTime(0, 0));
    store(test::Borisova, in2023, 41);
    store(test::Volkov, in2024.addDays(3), 2);
    // A 2024 payment with no number, which must not affect the count.
    store(test::Volkov, in2024.addDays(4), QVariant());
    struct Case {
        QDateTime stamp;
        QVariant typed;
        int expected;
    };
    // Traced: 2024 holds 2, so the first case gets 3. The typed 25 is stored as is, and then 26
    // follows it as the new highest. For 2023, 41 is the highest, so a stamp the day before gets
    // 42. Nothing is stored in 2025, so its first receipt gets 1.
    const Case cases[] = {
        {in2024.addDays(10), QVariant(), 3},   // Volkov's 2 is the year's highest
        {in2024.addDays(11), 25, 25},          // typed: stays
        {in2024.addDays(12), QVariant(), 26},
        {in2023.addDays(-1), QVariant(), 42},  // the year before goes on from its own
        {QDateTime(QDate(2025, 1, 1), QTime(8, 0)), QVariant(), 1},
    };
    Dataset* members = createMemberList(data.db(), nullptr);
    std::unique_ptr<Dataset> owner(members);
    Dataset* kinds = createPaykindList(data.db(), members);
    Dataset* pay = createPayments(data.db(), members, kinds, members);
    kinds->open();
    members->open();
    // The members are positioned on Borisova before the payments open, so appended payments belong
    // to person 2, which the query below reads.
    members->setCurrentRow(members->locate("ID", test::Borisova));
    pay->open();
    for (const Case& c : cases) {
        pay->append();
        pay->setValue("STAMP", c.stamp);
        pay->setValue("N", c.typed);
        // Expected to post the appended row and write its number, since the check reads the
        // database, not the dataset.
        PreparePaymentForReceipt(*pay);
        EXPECT_EQ(data.stored("select n from pay where member_id = 2 and stamp = :S", {{"S", c.stamp}}).toInt(),
                  c.expected)
            << c.stamp.toString(Qt::ISODate).toStdString();
    }
}

// Recalculation is enabled only for an electricity payment (kind 2) that has a meter reading.
TEST_F(CashDesk, RecalculationIsOfferedForElectricityWithAReadingOnly) {
    // The reading 1250 is what the recalculated doc text is expected to start with.
    data.db().execute("insert into pay (member_id, stamp, amount, kind, counter) values (1, '2025-02-01 10:00', 0, 2, 1250)");
    data.db().execute("insert into pay (member_id, stamp, amount, kind) values (1, '2025-03-01 10:00', 300, 2)");
    data.db().execute("insert into pay (member_id, stamp, amount, kind) values (1, '2025-04-01 10:00', 1500, 1)");
    goTo(test::Abramov);
    payments().reopen();
    // The three inserted rows plus Abramov's stored one. Newest first, rows 0 to 2 are the April
    // dues, the March electricity without a reading and the February electricity with one.
    ASSERT_EQ(payments().rowCount(), 4);   // newest first
    struct Case {
        int row;
        bool offered;
    };
    const Case cases[] = {
        {0, false},   // membership dues
        {1, false},   // electricity without a reading
        {2, true},
    };
    for (const Case& c : cases) {
        payments().setCurrentRow(c.row);
        const QDateTime stamp = payments().value("STAMP").toDateTime();
        const QVariant before = stored("amount", stamp);
        EXPECT_EQ(window->aAmountRecalc->isEnabled(), c.offered) << c.row;
        // Triggered even where disabled. A disabled QAction ignores trigger, so the stored amount
        // must stay unchanged.
        window->aAmountRecalc->trigger();
        if (!c.offered) EXPECT_EQ(stored("amount", stamp), before) << c.row;
        else EXPECT_TRUE(stored("doc", stamp).toString().startsWith("(1250-")) << c.row;
    }
    // A dues payment changed to electricity with a reading becomes one it applies to.
    payments().setCurrentRow(0);
    // Kind and reading are changed in the edit buffer without posting, which must be enough to
    // enable the command.
    payments().setValue("KIND", 2);
    payments().setValue("COUNTER", 10);
    EXPECT_TRUE(window->aAmountRecalc->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}
