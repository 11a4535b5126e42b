/*
 * Formats a date by scanning its pattern left to right. Quoted text is copied out without its
 * quotes. Every other character is taken together with the run of identical characters that
 * follows it, letter case ignored. Runs of d, m and y become day, month and year parts, and the
 * run's length picks the form; any other run is copied unchanged.
 */
#include "dateFormat.h"

#include <QLocale>

#include <array>

namespace tav {

namespace {

const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

qsizetype runLength(QStringView pattern, qsizetype from)
{
    // Case is ignored within a run, so "Dd" counts as two and prints the padded day.
    const QChar letter = pattern[from].toLower();
    qsizetype end = from;
    while (end < pattern.size() && pattern[end].toLower() == letter)
        ++end;
    return end - from;
}

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString dayPart(const QDate &date, qsizetype count)
{
    switch (count) {
    case 1: return QString::number(date.day());
    case 2: return twoDigits(date.day());
    case 3: return russian().dayName(date.dayOfWeek(), QLocale::ShortFormat);
    default: return russian().dayName(date.dayOfWeek(), QLocale::LongFormat);
    }
}

QString monthPart(const QDate &date, qsizetype count)
{
    switch (count) {
    case 1: return QString::number(date.month());
    case 2: return twoDigits(date.month());
    case 3: return genitiveMonthName(date.month());
    // Four or more m's give the standalone nominative name from the Russian locale, unlike the
    // genitive list used for three.
    default: return russian().standaloneMonthName(date.month(), QLocale::LongFormat);
    }
}

QString yearPart(const QDate &date, qsizetype count)
{
    // "y" as well as "yy" prints two digits: 2026 gives "26", year 5 gives "05". Three or more
    // print the full year.
    return count <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
}

} // namespace

QString genitiveMonthName(int month)
{
    static const std::array<QString, 12> names{
        QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"), QStringLiteral("мая"), QStringLiteral("июня"),
        QStringLiteral("июля"), QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря"),
    };
    // Out-of-range numbers, including 0 and 13, give the empty text instead of indexing past the
    // array.
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString formatDate(const QDate &date, QStringView pattern)
{
    if (!date.isValid())
        return {};
    QString text;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            // The closing quote must be the same character that opened. With none, the rest of the
            // pattern is copied, and i moves past the end, ending the loop.
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            text += pattern.sliced(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const qsizetype count = runLength(pattern, i);
        switch (c.toLower().unicode()) {
        case u'd': text += dayPart(date, count); break;
        case u'm': text += monthPart(date, count); break;
        case u'y': text += yearPart(date, count); break;
        // Non-format characters are copied as a whole run, so "--" is copied in one step.
        default: text += pattern.sliced(i, count); break;
        }
        i += count;
    }
    return text;
}

} // namespace tav
