/*
 * Checks the Russian wording helpers against tables of expected text: choosing a plural form,
 * numbers and money amounts spelled out in words, calendar periods between two moments, name
 * formatting and zero-padded digit strings. Each test walks an array of cases and streams the
 * input into the failure message, so a failing row names itself.
 */
#include "wording.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tav {
namespace {

// Texts are compared as UTF-8 so that a failure prints readable Russian.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The form follows the last two digits. Endings 11 to 14 take form 3 whatever the last digit, so
// 111 and 112 give 3 while 101 gives 1 and 22 gives 2. Endings 0 and 5 to 9 also take form 3.
TEST(PluralForm, ChoosesTheNounFormByTheLastTwoDigits)
{
    const struct {
        std::uint64_t count;
        int form;
    } cases[] = {{0, 3},  {1, 1},  {2, 2},   {3, 2},   {4, 2},   {5, 3},  {10, 3},
                 {11, 3}, {12, 3}, {14, 3},  {19, 3},  {21, 1},  {22, 2}, {25, 3},
                 {101, 1}, {111, 3}, {112, 3}, {1000, 3}, {1001, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(PluralForm(c.count), c.form) << c.count;
}

// A group is one block from 1 to 999. The flag picks the feminine words for one and two, and this
// carries into compound groups such as 302. Values outside that range (0, 1000 and -5) give empty
// text.
TEST(GroupInWords, WritesHundredsTensAndUnits)
{
    const struct {
        int group;
        bool female;
        const char *words;
    } cases[] = {
        {1, false, "один"},
        {1, true, "одна"},
        {2, true, "две"},
        {3, true, "три"},
        {10, false, "десять"},
        {12, true, "двенадцать"},
        {19, false, "девятнадцать"},
        {40, false, "сорок"},
        {90, false, "девяносто"},
        {110, false, "сто десять"},
        {115, false, "сто пятнадцать"},
        {200, false, "двести"},
        {302, true, "триста две"},
        {999, false, "девятьсот девяносто девять"},
        {0, false, ""},
        {1000, false, ""},
        {-5, false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8(GroupInWords(c.group, c.female)), c.words) << c.group;
}

// Negative numbers are written by their magnitude. The int32 minimum is expected as 2147483648,
// one past the largest int32, so negation must not overflow. Thousands take feminine words and
// millions masculine ones whatever the flag, so the flag changes only the last group: 1000001
// gives один миллион одна, while 2000000 stays два миллиона.
TEST(NumberInWords, WritesTheMagnitudeWithGenderOnlyInTheUnits)
{
    const struct {
        std::int32_t n;
        bool female;
        const char *words;
    } cases[] = {
        {0, false, ""},
        {-21, false, "двадцать один"},
        {1, false, "один"},
        {2, false, "два"},
        {1, true, "одна"},
        {2, true, "две"},
        {22, true, "двадцать две"},
        {1000, false, "одна тысяча"},
        {2000, false, "две тысячи"},
        {5000, false, "пять тысяч"},
        {11000, false, "одиннадцать тысяч"},
        {12000, false, "двенадцать тысяч"},
        {14000, false, "четырнадцать тысяч"},
        {21000, false, "двадцать одна тысяча"},
        {1001, false, "одна тысяча один"},
        {2000000, true, "два миллиона"},
        {1000001, true, "один миллион одна"},
        {1002000, false, "один миллион две тысячи"},
        {5000000, false, "пять миллионов"},
        {1000000000, false, "один миллиард"},
        {2147483647, false,
         "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот "
         "сорок семь"},
        {std::numeric_limits<std::int32_t>::min(), false,
         "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот "
         "сорок восемь"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8(NumberInWords(c.n, c.female)), c.words) << c.n;
}

// The text is capitalised, with rubles in words and kopecks as two digits, each with its own
// plural form. With no whole rubles only the kopecks are written, so 0 gives 00 копеек.
TEST(MoneyInWords, WritesRublesAndKopecks)
{
    const struct {
        double amount;
        const char *words;
    } cases[] = {
        {1500.50, "Одна тысяча пятьсот рублей 50 копеек"},
        {21.01, "Двадцать один рубль 01 копейка"},
        {2, "Два рубля 00 копеек"},
        {111.12, "Сто одиннадцать рублей 12 копеек"},
        {2000000.03, "Два миллиона рублей 03 копейки"},
        {0.5, "50 копеек"},
        {0, "00 копеек"},
        {0.0001, "00 копеек"},
        {0.01, "01 копейка"},
        {0.11, "11 копеек"},
        {0.21, "21 копейка"},
        {0.22, "22 копейки"},
        {0.29, "29 копеек"},  // 0.29 * 100 lies just below 29
        {1, "Один рубль 00 копеек"},
        {1000, "Одна тысяча рублей 00 копеек"},
        {1000000, "Один миллион рублей 00 копеек"},
        {2001000, "Два миллиона одна тысяча рублей 00 копеек"},
        {999999999999999,
         "Девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов "
         "девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч "
         "девятьсот девяносто девять рублей 00 копеек"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8(MoneyInWords(c.amount)), c.words) << c.amount;
}

TEST(MoneyInWords, RoundsKopecksHalfToEvenAndCarriesAWholeRuble)
{
    const struct {
        double amount;
        const char *words;
    } cases[] = {
        {0.125, "12 копеек"},  // exactly 12.5 kopecks
        {0.375, "38 копеек"},  // exactly 37.5 kopecks
        {0.994, "99 копеек"},
        {0.999, "Один рубль 00 копеек"},
        {0.9999999999999999, "Один рубль 00 копеек"},
        {1.996, "Два рубля 00 копеек"},
        {999.999, "Одна тысяча рублей 00 копеек"},
        // Thirteen integer digits: the fraction rounds up within fifteen significant
        // digits, and the carried ruble must be counted once.
        {1234567890123.996,
         "Один триллион двести тридцать четыре миллиарда пятьсот шестьдесят семь миллионов "
         "восемьсот девяносто тысяч сто двадцать четыре рубля 00 копеек"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8(MoneyInWords(c.amount)), c.words) << c.amount;
}

// Refused are negative amounts, infinities, NaN, 0.00009 (below the 0.0001 that still writes as 00
// копеек), 1e15 (one past the accepted fifteen nines) and 1e20.
TEST(MoneyInWords, RefusesAmountsThatCannotBeWritten)
{
    const double amounts[] = {-1,
                              -0.01,
                              0.00009,
                              1e15,
                              1e20,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (const double amount : amounts)
        EXPECT_THROW(MoneyInWords(amount), ConversionError) << amount;
}

TEST(MoneyInWords, ErrorNamesTheAmount)
{
    try {
        MoneyInWords(-12.5);
        FAIL() << "no error for a negative amount";
    } catch (const ConversionError &error) {
        // The message must quote the amount as -12.5, and what() must carry the same text as
        // message() in UTF-8.
        EXPECT_TRUE(error.message().contains(QStringLiteral("-12.5"))) << error.what();
        EXPECT_EQ(utf8(error.message()), error.what());
    }
}

// Builds a local-time moment on the given day at a whole hour, with zero minutes.
QDateTime at(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// Whole anniversaries are counted first, then whole calendar months of the remainder, and an
// incomplete part is dropped: a start on the 15th of June against the 14th of December gives 5
// months, not 6. A start day past the end of a shorter month is cut to that month's last day, so
// the 31st of January reaches one month on the 28th of February.
TEST(PeriodInWords, CountsWholeCalendarYearsThenWholeCalendarMonths)
{
    const QDateTime today = at(2026, 12, 14);
    const struct {
        QDateTime start;
        QDateTime today;
        const char *words;
    } cases[] = {
        {at(2020, 1, 15), today, "6 лет 10 мес"},
        {at(2015, 6, 1), today, "11 лет 6 мес"},
        {at(2024, 2, 29), today, "2 года 9 мес"},
        {at(1995, 12, 14), today, "31 год"},
        // Anniversaries are whole years, whatever number of days they span.
        {at(2005, 12, 14), today, "21 год"},
        {at(2025, 12, 14), today, "1 год"},
        {at(1990, 1, 10), at(1991, 1, 10), "1 год"},
        {at(1990, 1, 10), at(1996, 1, 10), "6 лет"},
        {at(2023, 12, 14), at(2024, 12, 14), "1 год"},
        {at(2024, 2, 29), at(2025, 2, 28), "1 год"},  // 29 February cut to the 28th
        {at(2025, 6, 14), today, "1 год 6 мес"},
        {at(2025, 6, 15), today, "1 год 5 мес"},
        {at(2026, 11, 14), today, "1 мес"},
        {at(2026, 11, 15), today, ""},
        {at(2026, 1, 31), at(2026, 2, 28), "1 мес"},   // the day cut to the month's end
        {at(2026, 1, 31), at(2026, 2, 27), ""},
        {at(2026, 1, 31), at(2026, 4, 30), "3 мес"},
        {at(2026, 1, 31), at(2026, 4, 29), "2 мес"},
        {today, today, ""},
        // The time of day counts: a year is over at the hour it began.
        {at(2025, 12, 13, 23), today, "1 год"},
        {at(2025, 12, 14, 1), today, "11 мес"},
    };
    for (const auto &c : cases) {
        const auto trace = utf8(c.start.toString(Qt::ISODate)) + " - " + utf8(c.today.toString(Qt::ISODate));
        EXPECT_EQ(utf8(PeriodInWords(c.start, c.today)), c.words) << trace;
        // Each case also runs with the moments swapped, so the argument order must not change the
        // text.
        EXPECT_EQ(utf8(PeriodInWords(c.today, c.start)), c.words) << trace << " swapped";
    }
}

TEST(PeriodInWords, IgnoresTheChangeOfUtcOffset)
{
    // Without the system time zone data the test is skipped, not failed.
    const QTimeZone moscow("Europe/Moscow");
    if (!moscow.isValid())
        GTEST_SKIP() << "no time zone data for Europe/Moscow";
    // Moscow moved from UTC+3 to UTC+4 on 27 March 2011. On the calendar and the
    // clock these moments are exactly 365.25 days apart, an hour more than elapsed.
    const QDateTime start(QDate(2010, 3, 27), QTime(18, 0), moscow);
    const QDateTime today(QDate(2011, 3, 28), QTime(0, 0), moscow);
    // One year is expected from the calendar and clock readings in the zone, whatever the elapsed
    // time across the offset change.
    EXPECT_EQ(utf8(PeriodInWords(start, today)), "1 год");
}

// The short form follows the surname with the first character of each other part plus a dot.
// Neither form trims blanks or changes case, so a leading blank yields a blank before its dot and
// an empty part yields a lone dot. Styles other than the two named constants, here 1 and -2, give
// empty text.
TEST(FormatFIO, WritesTheFullOrShortFormAsGiven)
{
    const struct {
        const char *surname;
        const char *firstName;
        const char *patronymic;
        int style;
        const char *text;
    } cases[] = {
        {"Иванов", "Иван", "Петрович", FioShort, "Иванов И. П."},
        {"Иванов", "Иван", "Петрович", FioFull, "Иванов Иван Петрович"},
        {"Иванов", "", "", FioShort, "Иванов . ."},
        {"петрова ", " Анна", "ивановна", FioShort, "петрова   . и."},
        {"петрова ", " Анна", "ивановна", FioFull, "петрова   Анна ивановна"},
        {"Иванов", "Иван", "Петрович", 1, ""},
        {"Иванов", "Иван", "Петрович", -2, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8(FormatFIO(QString::fromUtf8(c.surname), QString::fromUtf8(c.firstName),
                                 QString::fromUtf8(c.patronymic), c.style)),
                  c.text)
            << c.surname << ' ' << c.style;
}

// The magnitude's digits are zero-padded to an even count of at least four: 123 gives 0123 and
// 12345 gives 012345. The int64 minimum has the 19-digit magnitude 9223372036854775808 and is
// padded to 20.
TEST(EvenDigits, PadsToAnEvenCountOfAtLeastFour)
{
    const struct {
        std::int64_t n;
        const char *digits;
    } cases[] = {
        {0, "0000"},
        {5, "0005"},
        {-7, "0007"},
        {12, "0012"},
        {99, "0099"},
        {123, "0123"},
        {1234, "1234"},
        {12345, "012345"},
        {100000, "100000"},
        {std::numeric_limits<std::int64_t>::min(), "09223372036854775808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8(EvenDigits(c.n)), c.digits) << c.n;
}

}  // namespace
}  // namespace tav
