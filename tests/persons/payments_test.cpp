/*
 * Tests the payment list that follows the current person: a member list, a payment-kind list and a
 * payment list are built over a fresh fixture database. Each test first writes rows straight into
 * the pay table, then opens the lists and moves to a person. It then drives the payment list and
 * checks both the list and what reached the database. Checks cover the values a new payment starts
 * with, the meter difference, recalculation by tariff with its explanatory text, and refused posts
 * that must leave the typed row in place.
 */
#include "payments.h"

#include "dataset.h"
#include "error.h"
#include "memberData.h"
#include "personsFixture.h"
#include "qtPrinting.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace tav;

TEST(AmountRecalcText, FillsTheFormatWithTheLocalesSeparatorAndRoundsHalvesToEven) {
    const QLocale comma(QLocale::Russian, QLocale::Russia);
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    struct Case {
        int counter, oldCounter;
        QDate oldDate;
        double tarif, amount;
        QLocale locale;
        const char* text;
    };
    const Case cases[] = {
        {1250, 1100, QDate(2020, 2, 1), 4.5, 675, comma, "(1250-1100[01.02.2020])*4,50=675"},
        {1250, 1100, QDate(2020, 2, 1), 4.5, 675, point, "(1250-1100[01.02.2020])*4.50=675"},
        {105, 100, QDate(2021, 3, 4), 2.5, 12.5, comma, "(105-100[04.03.2021])*2,50=12"},
        {107, 100, QDate(2021, 3, 4), 2.5, 17.5, comma, "(107-100[04.03.2021])*2,50=18"},
        {107, 100, QDate(2021, 3, 4), 7.02, 49.14, comma, "(107-100[04.03.2021])*7,02=49"},
        {300, 0, QDate(), 0, 0, comma, "(300-0[])*0,00=0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amountRecalcText(c.counter, c.oldCounter, c.oldDate, c.tarif, c.amount, c.locale),
                  QString::fromUtf8(c.text));
}

namespace {

// The lists are initialized in declaration order, after data, so the database exists when they are
// created. The payment list receives the member list both as its master and as its last argument.
struct PaymentsTest : ::testing::Test {
    test::PersonsDatabase data;
    Dataset* members = createMemberList(data.db(), nullptr);
    Dataset* kinds = createPaykindList(data.db(), members);
    Dataset* pay = createPayments(data.db(), members, kinds, members);

    // Only the member list is deleted here, although the kind and payment lists are created with
    // it among their arguments.
    ~PaymentsTest() override { delete members; }

    // Opens the lists (after the test has stored its payments) at the person.
    void goTo(int person) {
        // The lists are opened only on the first call, so rows written by store() beforehand are
        // read. The kind list is opened before the member list, and the payment list last. Later
        // calls only move the current row, and that move can throw when a pending payment is
        // refused.
        if (!members->isOpen()) {
            kinds->open();
            members->open();
            pay->open();
        }
        // locate finds the row whose ID matches the person, and making it current switches the
        // payment list to that person's payments.
        members->setCurrentRow(members->locate("ID", person));
    }
    // Stores a payment of the person directly, the way another cashier would.
    void store(int person, const char* stamp, double amount, int kind, int box, QVariant counter = {}) {
        // Bypasses the datasets and writes through named parameters. The stamp is parsed as ISO
        // text, and an empty counter is bound as a null value.
        data.db().execute("insert into pay (member_id, stamp, amount, kind, box_id, counter) "
                          "values (:M, :S, :A, :K, :B, :C)",
                          {{"M", person}, {"S", QDateTime::fromString(stamp, Qt::ISODate)}, {"A", amount},
                           {"K", kind}, {"B", box}, {"C", counter}});
    }
};

} // namespace

// Person 2 has no payments in the fixture. The new row must carry that person, kind 1 with its
// name from the kind list, box 0, amount 0, and a stamp no earlier than one second before the
// append.
TEST_F(PaymentsTest, TheFirstPaymentStartsWithNoBoxNoAmountAndTheCurrentTime) {
    goTo(test::Borisova);
    ASSERT_EQ(pay->rowCount(), 0);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    pay->append();
    EXPECT_EQ(pay->value("MEMBER_ID").toInt(), test::Borisova);
    EXPECT_EQ(pay->value("KIND").toInt(), 1);
    EXPECT_EQ(pay->value("BOX_ID").toInt(), 0);
    EXPECT_EQ(pay->value("AMOUNT").toDouble(), 0.0);
    EXPECT_GE(pay->value("STAMP").toDateTime(), before);
    EXPECT_LE(pay->value("STAMP").toDateTime(), QDateTime::currentDateTime());
    EXPECT_EQ(pay->value("PAYNAME").toString(), "Членские взносы");
}

// Person 1 already has -500 from the fixture, and the stored -1500.75 is newer, so it becomes row
// 0. The inserted row takes box 17 and the whole part of 1500.75, which is 1500. After posting
// 1500.5, the member's balance is -500 - 1500.75 + 1500.5 = -500.25.
TEST_F(PaymentsTest, ANewPaymentRepeatsTheBoxAndTheWholePositivePartOfTheCurrentOne) {
    store(test::Abramov, "2025-06-01T09:00:00", -1500.75, 1, 17);
    goTo(test::Abramov);
    ASSERT_EQ(pay->rowCount(), 2);
    EXPECT_DOUBLE_EQ(pay->value(0, "AMOUNT").toDouble(), -1500.75);   // newest first
    pay->insert();
    EXPECT_EQ(pay->value("BOX_ID").toInt(), 17);
    EXPECT_EQ(pay->value("AMOUNT").toDouble(), 1500.0);
    pay->setValue("AMOUNT", 1500.5);
    pay->post();
    EXPECT_DOUBLE_EQ(members->value("BALANS").toDouble(), -500 - 1500.75 + 1500.5);   // the person's row follows
}

// With only one reading stored there is no previous one, so the difference is 1250 - 0.
TEST_F(PaymentsTest, TheMeterDifferenceCountsAnEmptyPreviousReadingAsZero) {
    store(test::Borisova, "2025-02-01T10:00:00", 0, 2, 17, 1250);
    goTo(test::Borisova);
    ASSERT_EQ(pay->rowCount(), 1);
    EXPECT_TRUE(pay->value("OLD_COUNTER").isNull());
    EXPECT_EQ(pay->value("DIFFCOUNTER").toInt(), 1250);
}

// The 2020-01-01 tariff is set to 4.50 before the two readings are stored. Row 0, the March
// reading, sees February as its previous reading. Recalculation must post the row, leaving Browse
// state. The database must hold amount (1250-1100)*4.5 = 675 with the matching text, and the
// member's ELBALANS must show 675.
TEST_F(PaymentsTest, RecalculationStoresTheAmountAndExplainsItInTheDocument) {
    data.db().execute("update electro set tarif = 4.50 where date_ = '2020-01-01'");
    store(test::Borisova, "2020-02-01T10:00:00", 0, 2, 17, 1100);
    store(test::Borisova, "2020-03-01T10:00:00", 0, 2, 17, 1250);
    goTo(test::Borisova);
    ASSERT_EQ(pay->rowCount(), 2);
    pay->setCurrentRow(0);
    EXPECT_EQ(pay->value("OLD_DATE").toDate(), QDate(2020, 2, 1));
    EXPECT_DOUBLE_EQ(pay->value("TARIF").toDouble(), 4.5);
    AmountRecalc(*pay, QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(pay->state(), Dataset::State::Browse);
    const QVariantMap key{{"M", test::Borisova}, {"S", QDateTime(QDate(2020, 3, 1), QTime(10, 0))}};
    EXPECT_DOUBLE_EQ(data.stored("select amount from pay where member_id = :M and stamp = :S", key).toDouble(), 675);
    EXPECT_EQ(data.stored("select doc from pay where member_id = :M and stamp = :S", key).toString(),
              "(1250-1100[01.02.2020])*4,50=675");
    EXPECT_DOUBLE_EQ(members->value("ELBALANS").toDouble(), 675);
}

// (105-100)*2.5 = 12.5: the stored amount keeps the half, while the text rounds it to even, giving
// 12.
TEST_F(PaymentsTest, RecalculationKeepsTheKopecksThatTheTextRoundsAway) {
    data.db().execute("update electro set tarif = 2.50 where date_ = '2020-01-01'");
    store(test::Borisova, "2020-02-01T10:00:00", 0, 2, 17, 100);
    store(test::Borisova, "2020-03-01T10:00:00", 0, 2, 17, 105);
    goTo(test::Borisova);
    pay->setCurrentRow(0);
    AmountRecalc(*pay, QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_DOUBLE_EQ(pay->value("AMOUNT").toDouble(), 12.5);
    EXPECT_TRUE(pay->value("DOC").toString().endsWith("=12"));
}

// The stamp falls before the 2020 tariff row, so the payment has no tariff. Recalculating with the
// default locale then replaces the stored 99 with 0.
TEST_F(PaymentsTest, APaymentBeforeTheFirstTariffHasNoneAndRecalculatesToZero) {
    store(test::Borisova, "2019-05-01T10:00:00", 99, 2, 17, 300);
    goTo(test::Borisova);
    ASSERT_EQ(pay->rowCount(), 1);
    EXPECT_TRUE(pay->value("TARIF").isNull());
    AmountRecalc(*pay);
    EXPECT_EQ(data.stored("select amount from pay where member_id = 2").toDouble(), 0.0);
}

// On an empty payment list, recalculation must neither append a row nor leave an edit open.
TEST_F(PaymentsTest, RecalculationWithoutPaymentsStoresNothing) {
    goTo(test::Borisova);
    ASSERT_EQ(pay->rowCount(), 0);
    AmountRecalc(*pay);
    EXPECT_EQ(pay->rowCount(), 0);
    EXPECT_EQ(pay->state(), Dataset::State::Browse);
    EXPECT_EQ(data.stored("select count(*) from pay where member_id = 2").toInt(), 0);
}

// The new payment reuses the stamp of person 1's fixture payment, so posting throws the
// duplicate-time error. The row must stay in Insert with the typed amount and document, and the
// database must still hold only the -500 payment.
TEST_F(PaymentsTest, ARefusedPaymentStaysAsTypedAndNothingReachesTheDatabase) {
    goTo(test::Abramov);
    const QDateTime taken(QDate(2025, 1, 10), QTime(10, 0));   // the stamp of the stored payment
    pay->append();
    pay->setValue("STAMP", taken);
    pay->setValue("AMOUNT", 777.77);
    pay->setValue("DOC", "квитанция 15");
    try {
        pay->post();
        FAIL() << "a second payment with the same stamp was accepted";
    } catch (const Error& refused) {
        EXPECT_TRUE(refused.text.contains("У этого человека уже есть платеж с таким временем")) << refused.text.toStdString();
    }
    EXPECT_EQ(pay->state(), Dataset::State::Insert);
    EXPECT_DOUBLE_EQ(pay->value("AMOUNT").toDouble(), 777.77);
    EXPECT_EQ(pay->value("DOC").toString(), "квитанция 15");
    EXPECT_EQ(data.stored("select count(*) from pay where member_id = 1").toInt(), 1);
    EXPECT_DOUBLE_EQ(data.stored("select amount from pay where member_id = 1").toDouble(), -500);
}

// Moving to another person posts the pending row first, so 250 reaches person 2. A second row
// repeating person 3's fixture stamp is refused, which makes the move throw. The current person
// then stays 3, and the insert is kept as typed.
TEST_F(PaymentsTest, APaymentTypedBeforeMovingToAnotherPersonIsWrittenAndARefusedOneHoldsThePerson) {
    goTo(test::Borisova);
    pay->append();
    pay->setValue("AMOUNT", 250.0);
    goTo(test::Volkov);
    EXPECT_EQ(members->value("ID").toInt(), test::Volkov);
    EXPECT_DOUBLE_EQ(data.stored("select sum(amount) from pay where member_id = 2").toDouble(), 250);

    const QDateTime taken(QDate(2025, 1, 11), QTime(10, 0));   // Volkov's stored payment
    pay->append();
    pay->setValue("STAMP", taken);
    pay->setValue("AMOUNT", 99.0);
    EXPECT_THROW(goTo(test::Dmitriev), Error);
    EXPECT_EQ(members->value("ID").toInt(), test::Volkov);
    EXPECT_EQ(pay->state(), Dataset::State::Insert);
    EXPECT_DOUBLE_EQ(pay->value("AMOUNT").toDouble(), 99);
}
