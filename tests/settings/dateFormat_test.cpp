/*
 * Tests formatDate's pattern letters, its genitive month names, literal text in quotes and invalid
 * input.
 */
#include "dateFormat.h"
#include "qtPrinting.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(DateFormat, ShortMonthNameIsTheGenitive)
{
    // Three m's give the genitive month name, the form used after a day number, while four give
    // the nominative.
    EXPECT_EQ(formatDate(QDate(2026, 12, 14), u"d mmm yyyy"), QStringLiteral("14 декабря 2026"));
    const QStringList genitive = {"января", "февраля", "марта", "апреля", "мая", "июня",
                                  "июля", "августа", "сентября", "октября", "ноября", "декабря"};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(formatDate(QDate(2025, month, 1), u"mmm"), genitive[month - 1]);
}

TEST(DateFormat, Patterns)
{
    const QDate date(2009, 3, 5); // a Thursday
    // Pattern letters ignore case, three y's still give the full year, and five m's give the full
    // name. Text in single or double quotes is copied literally, and an unclosed quote runs to the
    // end.
    const std::pair<const char16_t *, const char *> cases[] = {
        {u"dd.mm.yyyy", "05.03.2009"},
        {u"d.m.yy", "5.3.09"},
        {u"DD.MM.YYYY", "05.03.2009"},
        {u"mmmm yyyy", "март 2009"},
        {u"dddd, d mmm", "четверг, 5 марта"},
        {u"\"«\"d mmm\"» \"yyyy' г.'", "«5 марта» 2009 г."},
        {u"'dd' dd", "dd 05"},
        {u"yyy-mmmmm", "2009-март"},
        {u"'unclosed", "unclosed"},
    };
    for (const auto &[pattern, expected] : cases)
        EXPECT_EQ(formatDate(date, pattern), QString::fromUtf8(expected)) << QString::fromUtf16(pattern).toStdString();
}

TEST(DateFormat, OutOfRangeGivesEmptyText)
{
    EXPECT_EQ(formatDate(QDate(), u"dd.mm.yyyy"), QString());
    EXPECT_EQ(genitiveMonthName(0), QString());
    EXPECT_EQ(genitiveMonthName(13), QString());
}

} // namespace
} // namespace tav
