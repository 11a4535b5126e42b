/*
 * Checks how spreadsheet cells become typed values. A Cell carries its kind (text as typed, a
 * stored number, or a date) and its text. Each reader returns a Read, a variant holding either the
 * value or a QString with the reason the cell was refused. Dates, kopeck amounts, bounded integers
 * and yes/no flags are covered, along with the text a cell shows back.
 */
#include "cellValues.h"

#include <gtest/gtest.h>

using namespace tav::import;

namespace {

// typed builds a cell as a person entered it; stored builds one holding a number the spreadsheet
// saved, such as a date serial.
Cell typed(const char* text) { return {Cell::Kind::Text, QString::fromUtf8(text)}; }
Cell stored(const char* digits) { return {Cell::Kind::Number, QString::fromLatin1(digits)}; }

struct DateCase {
    Cell cell;
    QDateTime expected;   // invalid: refused
};

// A stored number is a day serial where 1 is 31 December 1899, and its fraction is the time of
// day; 45352.75 is 1 March 2024 at 18:00. Zero, negative and very large serials are refused. Typed
// text accepts day-first dates with dots or slashes and two-digit years (24 gives 2024, 60 gives
// 1960). It also accepts ISO forms and an optional time, but not a number typed as text or a month
// name.
TEST(CellValues, DatesAsSpreadsheetsStoreAndPeopleTypeThem) {
    const DateCase cases[] = {
        {stored("45352"), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {stored("45352.5"), QDateTime(QDate(2024, 3, 1), QTime(12, 0))},
        {stored("45352.75"), QDateTime(QDate(2024, 3, 1), QTime(18, 0))},
        {stored("1"), QDateTime(QDate(1899, 12, 31), QTime(0, 0))},
        {stored("0"), {}},
        {stored("-5"), {}},
        {stored("3000000"), {}},
        {typed("01.03.2024"), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {typed(" 1.3.2024 "), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {typed("01/03/2024"), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {typed("01.03.24"), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {typed("01.03.60"), QDateTime(QDate(1960, 3, 1), QTime(0, 0))},
        {typed("01.03.2024 14:05"), QDateTime(QDate(2024, 3, 1), QTime(14, 5))},
        {typed("2024-03-01"), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {typed("2024-03-01T08:30:15"), QDateTime(QDate(2024, 3, 1), QTime(8, 30, 15))},
        {{Cell::Kind::Date, QStringLiteral("2024-03-01")}, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {{Cell::Kind::Date, QStringLiteral("2024-03-01T09:00:00")}, QDateTime(QDate(2024, 3, 1), QTime(9, 0))},
        {typed("31.02.1970"), {}},
        {typed("01.13.2024"), {}},
        {typed("01.03.2024 25:00"), {}},
        {typed("вчера"), {}},
        {typed("45352"), {}},
        {typed("1 марта 2024"), {}},
    };
    for (const DateCase& c : cases) {
        const Read<QDateTime> read = readDate(c.cell);
        if (c.expected.isValid()) {
            ASSERT_TRUE(std::holds_alternative<QDateTime>(read)) << c.cell.text.toStdString();
            EXPECT_EQ(std::get<QDateTime>(read), c.expected) << c.cell.text.toStdString();
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(read)) << c.cell.text.toStdString();
            // The refusal quotes the cell in guillemets, so the user sees which value failed.
            EXPECT_TRUE(std::get<QString>(read).contains(u'«')) << "the reason quotes the cell";
        }
    }
}

struct MoneyCase {
    Cell cell;
    std::optional<qint64> kopecks;   // nothing: refused
};

// Amounts become whole kopecks. Spaces of any width group thousands, and "1.500,00" and "1,500.25"
// both read, while "1,555" is refused. A trailing "руб." or "р" is dropped, but "$" is refused.
// Stored numbers round to the nearest kopeck: 0.005 gives 1, -0.005 gives -1, 0.0025 gives 0, and
// 0.30000000000000004 gives 30. 9999999999999,99 still fits, one more digit does not, and 1e300 is
// refused.
TEST(CellValues, AmountsExactToTheKopeck) {
    const MoneyCase cases[] = {
        {typed("1 500,00"), 150000},
        {typed("1\u00a0500,50"), 150050},
        {typed("1\u202f500"), 150000},
        {typed("1500.5"), 150050},
        {typed("1.500,00"), 150000},
        {typed("1,500.25"), 150025},
        {typed("-200"), -20000},
        {typed("\u2212200,10"), -20010},
        {typed("1500 руб."), 150000},
        {typed("1500р"), 150000},
        {typed("0,05"), 5},
        {typed(",5"), 50},
        {typed("15о0"), std::nullopt},
        {typed("1500$"), std::nullopt},
        {typed("1,555"), std::nullopt},
        {typed("1.2.3"), std::nullopt},
        {typed("--5"), std::nullopt},
        {typed("9999999999999,99"), 999999999999999},
        {typed("99999999999999,99"), std::nullopt},
        {stored("1500.5"), 150050},
        {stored("0.30000000000000004"), 30},
        {stored("1.5E3"), 150000},
        {stored("2.5e-3"), 0},
        {stored("0.005"), 1},
        {stored("-0.005"), -1},
        {stored("1e300"), std::nullopt},
    };
    for (const MoneyCase& c : cases) {
        const Read<qint64> read = readMoney(c.cell);
        if (c.kopecks) {
            ASSERT_TRUE(std::holds_alternative<qint64>(read)) << c.cell.text.toStdString();
            EXPECT_EQ(std::get<qint64>(read), *c.kopecks) << c.cell.text.toStdString();
        } else {
            EXPECT_TRUE(std::holds_alternative<QString>(read)) << c.cell.text.toStdString();
        }
    }
}

// Without bounds the accepted range matches a 32-bit signed integer: 2147483647 passes and
// 2147483648 is refused. Explicit bounds narrow it, so 1899 fails against 1900 to 2100. A stored
// 1.07E2 counts as whole, while 10.5 does not.
TEST(CellValues, WholeNumbersWithinTheirRange) {
    EXPECT_EQ(std::get<qint64>(readInteger(stored("107"))), 107);
    EXPECT_EQ(std::get<qint64>(readInteger(stored("1.07E2"))), 107);
    EXPECT_EQ(std::get<qint64>(readInteger(typed("-12"))), -12);
    EXPECT_EQ(std::get<qint64>(readInteger(typed("12 000"))), 12000);
    EXPECT_TRUE(std::holds_alternative<QString>(readInteger(stored("10.5"))));
    EXPECT_TRUE(std::holds_alternative<QString>(readInteger(typed("12а"))));
    EXPECT_TRUE(std::holds_alternative<QString>(readInteger(typed("2147483648"))));
    EXPECT_TRUE(std::holds_alternative<QString>(readInteger(typed("1899"), 1900, 2100)));
    EXPECT_EQ(std::get<qint64>(readInteger(typed("2147483647"))), 2147483647);
}

// shown() writes stored numbers without exponent, leading zeros or trailing zeros, and dates as
// dd.MM.yyyy. moneyText turns kopecks back into a dot-decimal amount with two places.
TEST(CellValues, FlagsAndShownNumbers) {
    EXPECT_TRUE(std::get<bool>(readFlag(typed("Да"))));
    EXPECT_FALSE(std::get<bool>(readFlag(typed("0"))));
    EXPECT_TRUE(std::holds_alternative<QString>(readFlag(typed("может быть"))));
    EXPECT_EQ(stored("8.9161234567E10").shown(), QStringLiteral("89161234567"));
    EXPECT_EQ(stored("-1.5E-3").shown(), QStringLiteral("-0.0015"));
    EXPECT_EQ(stored("0100.50").shown(), QStringLiteral("100.5"));
    EXPECT_EQ((Cell{Cell::Kind::Date, QStringLiteral("2024-03-01")}).shown(), QStringLiteral("01.03.2024"));
    EXPECT_EQ(moneyText(-5), QStringLiteral("-0.05"));
    EXPECT_EQ(moneyText(150050), QStringLiteral("1500.50"));
}

} // namespace
