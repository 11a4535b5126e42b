// The cash receipt order from real payments of the demo database: its eight
// variables and the printed form of report 123.
#include "cashReceipt.h"
#include "report.h"
#include "reportStorage.h"
#include "reportsFixture.h"
#include "testDatabase.h"

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::report {
namespace {

using namespace test;
using tav::test::TestDatabase;

// Fixture over the demo database. It renames the member with the lowest id to О'Нил Джон Петрович,
// so an apostrophe runs through every quoted value.
struct ReceiptTest : ::testing::Test {
    TestDatabase t{TestDatabase::Content::Demo};
    int member = 0;
    const QLocale russian{QLocale::Russian, QLocale::Russia};

    ReceiptTest() {
        member = t.db().selectValue(QStringLiteral("select min(id) from member")).toInt();
        // The apostrophe is doubled inside the SQL literal.
        t.db().execute(QStringLiteral("update member set f = 'О''Нил', i = 'Джон', o = 'Петрович' where id = :id"), {{"id", member}});
    }
    // Inserts one payment of `member`. `stamp` is an ISO date-time, `n` may be a null QVariant,
    // and kind and box default to 1 and 17.
    void pay(const QString& stamp, double amount, const QVariant& n, const QString& doc, int kind = 1, int box = 17) {
        t.db().execute(QStringLiteral("insert into pay (member_id, stamp, amount, doc, kind, box_id, n) "
                                      "values (:m, :s, :a, :d, :k, :b, :n)"),
                       {{"m", member}, {"s", QDateTime::fromString(stamp, Qt::ISODate)}, {"a", amount}, {"d", doc},
                        {"k", kind}, {"b", box}, {"n", n}});
    }
};

TEST_F(ReceiptTest, SetsTheEightVariablesFromThePayment) {
    pay(QStringLiteral("2030-01-15T14:35:00"), 1500.50, 77, QStringLiteral("Квитанция О'Нила"));
    Report report;
    SetReceiptVariables(report, ReadReceiptPayment(t.db(), member), russian);
    // Texts are quoted in single quotes with inner apostrophes doubled; numbers stay bare, so
    // 1500.50 reads 1500.5. Names are checked by index, so the order of the eight variables is
    // part of the result.
    const QList<std::pair<QString, QString>> expected = {
        {"Сумма", "1500.5"},
        {"Номер", "77"},
        {"Клиент", "'О''Нил Джон Петрович'"},
        {"Сумма прописью", "'Одна тысяча пятьсот рублей 50 копеек'"},
        {"Вид платежа", "'Членские взносы'"},
        {"Основание", "'Квитанция О''Нила'"},
        {"Дата", "'15.01.2030'"},
        {"Бокс", "17"},
    };
    ASSERT_EQ(report.variables().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report.variables()[i].name, expected[i].first);
        EXPECT_EQ(report.variables()[i].expression, expected[i].second) << expected[i].first.toStdString();
    }
}

TEST_F(ReceiptTest, EmptyNumberIsZeroAndANegativeAmountStopsAtTheWords) {
    // Both payments have a null number and an empty document.
    pay(QStringLiteral("2030-01-15T10:00:00"), -100, QVariant(), QString());
    pay(QStringLiteral("2030-01-16T10:00:00"), 10, QVariant(), QString());
    Report report;
    SetReceiptVariables(report, ReadReceiptPayment(t.db(), member), russian);
    // A null number becomes 0, and an empty document becomes the empty literal.
    EXPECT_EQ(report.variable(QStringLiteral("Номер")), QStringLiteral("0"));
    EXPECT_EQ(report.variable(QStringLiteral("Основание")), QStringLiteral("''"));
    Report negative;
    const ReceiptPayment refund = ReadReceiptPayment(t.db(), member, QDateTime::fromString("2030-01-15T10:00:00", Qt::ISODate));
    try {
        // Setting variables for the −100 refund throws an error that names the words, and the
        // words variable stays empty.
        SetReceiptVariables(negative, refund, russian);
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.text.contains(QStringLiteral("прописью"))) << e.text.toStdString();
    }
    EXPECT_EQ(negative.variable(QStringLiteral("Сумма прописью")), QString());
    // An unknown member and a stamp with no payment both throw Error.
    EXPECT_THROW(ReadReceiptPayment(t.db(), -5), Error);
    EXPECT_THROW(ReadReceiptPayment(t.db(), member, QDateTime(QDate(1990, 1, 1), QTime(0, 0))), Error);
}

TEST_F(ReceiptTest, TheStoredOrderPrintsThePaymentOnTheFormAndItsSlip) {
    // The Russian default locale holds only while the report prepares, and is set back to C before
    // the checks.
    QLocale::setDefault(russian);
    // Kind 2 and box 296 produce the basis text "Электроэнергия, бокс № 296" checked at the end.
    pay(QStringLiteral("2030-01-15T14:35:00"), 1500.50, 77, QStringLiteral("Квитанция О'Нила"), 2, 296);
    Report report;
    report.setDatabase(&t.db());
    LoadReport(cashReceiptReportId, t.db(), report, false);
    EXPECT_EQ(report.fileName, QStringLiteral("Приходный кассовый ордер"));
    SetReceiptVariables(report, ReadReceiptPayment(t.db(), member), russian);
    const PreparedReport prepared = report.prepare();
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(prepared.pages.size(), 1);
    const PreparedPage& page = prepared.pages[0];
    const QStringList shown = texts(page);
    // The order on the left, its slip right of the cut line at 127 mm from the margin.
    const QStringList expected{QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"), QStringLiteral("77"), QStringLiteral("15.01.2030"),
                               QStringLiteral("О'Нила Джона Петровича"), QStringLiteral("Одна тысяча пятьсот рублей 50 копеек"),
                               russian.toString(1500.5, 'f', 2), QStringLiteral("КВИТАНЦИЯ"),
                               QStringLiteral("к приходному кассовому ордеру № 77"), QStringLiteral("от 15.01.2030"),
                               russian.toString(1500) + QStringLiteral(" руб. 50 коп.")};
    // Stops at the first missing text and prints every text on the page, joined with '|'.
    for (const QString& text : expected)
        ASSERT_NE(findText(page, text), nullptr) << text.toStdString() << "\n" << shown.join(u'|').toStdString();
    // 10 + 127 mm: the order ends left of the cut line and the slip starts right of it.
    EXPECT_LT(findText(page, QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"))->rect.right(), 10 + 127);
    EXPECT_GT(findText(page, QStringLiteral("КВИТАНЦИЯ"))->rect.left(), 10 + 127);
    EXPECT_EQ(shown.count(QStringLiteral("Одна тысяча пятьсот рублей 50 копеек")), 2);   // on the order and on the slip
    EXPECT_EQ(shown.count(QStringLiteral("О'Нила Джона Петровича")), 2);   // "Принято от" takes the genitive
    EXPECT_EQ(shown.filter(QStringLiteral("Электроэнергия, бокс № 296. Квитанция О'Нила")).size(), 2);
}

} // namespace
} // namespace tav::report
