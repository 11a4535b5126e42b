#include "wording.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace tav {

namespace {

using WordTable = std::array<QStringView, 10>;  // indexed by digit, 0 has no word
using NounForms = std::array<QStringView, 3>;   // forms 1, 2 and 3 of PluralForm

constexpr WordTable Units{
    u"", u"один", u"два", u"три", u"четыре", u"пять", u"шесть", u"семь", u"восемь", u"девять"};
constexpr std::array<QStringView, 3> FeminineUnits{u"", u"одна", u"две"};
constexpr WordTable Teens{
    u"",           u"одиннадцать", u"двенадцать", u"тринадцать",   u"четырнадцать",
    u"пятнадцать", u"шестнадцать", u"семнадцать", u"восемнадцать", u"девятнадцать"};
constexpr WordTable Tens{
    u"",          u"десять",     u"двадцать",  u"тридцать",    u"сорок",
    u"пятьдесят", u"шестьдесят", u"семьдесят", u"восемьдесят", u"девяносто"};
constexpr WordTable Hundreds{
    u"",        u"сто",      u"двести",  u"триста",    u"четыреста",
    u"пятьсот", u"шестьсот", u"семьсот", u"восемьсот", u"девятьсот"};

// Scale words by group of three digits: 1 thousands, 2 millions and so on.
constexpr std::array<NounForms, 14> ScaleWords{{
    {},
    {u"тысяча", u"тысячи", u"тысяч"},
    {u"миллион", u"миллиона", u"миллионов"},
    {u"миллиард", u"миллиарда", u"миллиардов"},
    {u"триллион", u"триллиона", u"триллионов"},
    {u"квадриллион", u"квадриллиона", u"квадриллионов"},
    {u"квинтиллион", u"квинтиллиона", u"квинтиллионов"},
    {u"секстиллион", u"секстиллиона", u"секстиллионов"},
    {u"сентиллион", u"сентиллиона", u"сентиллионов"},
    {u"октиллион", u"октиллиона", u"октиллионов"},
    {u"нониллион", u"нониллиона", u"нониллионов"},
    {u"дециллион", u"дециллиона", u"дециллионов"},
    {u"ундециллион", u"ундециллиона", u"ундециллионов"},
    {u"додециллион", u"додециллиона", u"додециллионов"},
}};

constexpr NounForms Ruble{u"рубль", u"рубля", u"рублей"};
constexpr NounForms Kopeck{u"копейка", u"копейки", u"копеек"};
constexpr NounForms Year{u"год", u"года", u"лет"};

constexpr int ThousandsGroup = 1;

// MoneyInWords writes 0 and the amounts from 0.0001 up to, not including, 10^15.
constexpr double MoneyLimit = 1e15;
constexpr double SmallestMoney = 1e-4;

constexpr std::int64_t MsecsPerDay = 86'400'000;

QString nounForm(const NounForms &noun, std::uint64_t count)
{
    return noun[PluralForm(count) - 1].toString();
}

// |n| without overflow, also for the most negative value.
std::uint64_t magnitude(std::int64_t n)
{
    return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// A whole number in words, group by group from the most significant down; zero
// groups are skipped. Thousands are feminine, the higher groups masculine, and
// the units group takes the gender of the counted noun.
QString wholeNumberInWords(std::uint64_t value, bool femaleUnits)
{
    std::array<int, 7> groups{};  // least significant first; 2^64 has seven groups
    std::size_t count = 0;
    for (; value > 0; value /= 1000)
        groups[count++] = static_cast<int>(value % 1000);

    QStringList words;
    for (std::size_t g = count; g-- > 0;) {
        if (groups[g] == 0)
            continue;
        const bool female = g == 0 ? femaleUnits : g == ThousandsGroup;
        words << GroupInWords(groups[g], female);
        if (g > 0)
            words << nounForm(ScaleWords[g], groups[g]);
    }
    return words.join(u' ');
}

// Milliseconds since a fixed day, counted on the calendar and the clock as written.
std::int64_t wallClockMsecs(QDate date, QTime time)
{
    return date.toJulianDay() * MsecsPerDay + time.msecsSinceStartOfDay();
}

std::int64_t wallClockMsecs(const QDateTime &moment)
{
    return wallClockMsecs(moment.date(), moment.time());
}

}  // namespace

ConversionError::ConversionError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

int PluralForm(std::uint64_t count)
{
    if (const auto lastTwo = count % 100; lastTwo >= 11 && lastTwo <= 19)
        return 3;
    switch (count % 10) {
    case 1:
        return 1;
    case 2:
    case 3:
    case 4:
        return 2;
    default:
        return 3;
    }
}

QString GroupInWords(int group, bool female)
{
    if (group < 1 || group > 999)
        return {};
    const int hundreds = group / 100;
    const int tens = group / 10 % 10;
    const int units = group % 10;

    QStringList words;
    if (hundreds > 0)
        words << Hundreds[hundreds].toString();
    if (tens == 1 && units > 0) {
        words << Teens[units].toString();
    } else {
        if (tens > 0)
            words << Tens[tens].toString();
        if (units > 0) {
            const bool feminineForm = female && units < int(FeminineUnits.size());
            words << (feminineForm ? FeminineUnits[units] : Units[units]).toString();
        }
    }
    return words.join(u' ');
}

QString NumberInWords(std::int32_t n, bool female)
{
    return wholeNumberInWords(magnitude(n), female);
}

QString MoneyInWords(double amount)
{
    const bool inRange = amount >= 0 && amount < MoneyLimit;  // false for NaN as well
    if (!inRange || (amount > 0 && amount < SmallestMoney))
        throw ConversionError(
            QStringLiteral("Сумму %1 нельзя записать прописью").arg(amount, 0, 'g', 15));

    const double wholeRubles = std::trunc(amount);
    auto rubles = static_cast<std::uint64_t>(wholeRubles);
    // nearbyint rounds halves to even in the default rounding mode; rounding rather
    // than truncating recovers 29 from 0.29 * 100 = 28.999...
    auto kopecks = static_cast<int>(std::nearbyint((amount - wholeRubles) * 100));
    if (kopecks == 100) {  // a fraction of 0.995 and more makes a whole ruble
        ++rubles;
        kopecks = 0;
    }

    QStringList words;
    // The ruble noun agrees with the group of units; PluralForm reads only the last
    // two digits, and a zero group of units gives «рублей» as it should.
    if (rubles > 0)
        words << wholeNumberInWords(rubles, false) << nounForm(Ruble, rubles);
    words << QStringLiteral("%1").arg(kopecks, 2, 10, QLatin1Char('0'))
          << nounForm(Kopeck, static_cast<std::uint64_t>(kopecks));

    QString text = words.join(u' ');
    text[0] = text[0].toUpper();
    return text;
}

QString PeriodInWords(const QDateTime &start, const QDateTime &today)
{
    if (!start.date().isValid() || !today.date().isValid())
        return {};
    // A start after today is counted as the same span, from today to start.
    const bool inOrder = wallClockMsecs(start) <= wallClockMsecs(today);
    const QDateTime &from = inOrder ? start : today;
    const QDateTime &to = inOrder ? today : start;

    // Whole calendar months: n months have passed when the same day of the month n
    // months later (cut to the month's end: 31 January goes to 28 February), at the
    // same time of day, does not lie after `to`. That is the count of months between
    // the two calendar months, less one when that day of `to`'s month is still ahead.
    const QDate first = from.date(), last = to.date();
    int months = (last.year() - first.year()) * 12 + (last.month() - first.month());
    if (months > 0 && wallClockMsecs(first.addMonths(months), from.time()) > wallClockMsecs(to))
        --months;
    const int years = months / 12;
    months %= 12;

    QStringList parts;
    if (years > 0)
        parts << QStringLiteral("%1 %2").arg(years).arg(nounForm(Year, static_cast<std::uint64_t>(years)));
    if (months > 0)
        parts << QStringLiteral("%1 мес").arg(months);
    return parts.join(u' ');
}

QString FormatFIO(const QString &surname, const QString &firstName, const QString &patronymic,
                  int style)
{
    switch (style) {
    case FioShort:
        return QStringLiteral("%1 %2. %3.").arg(surname, firstName.left(1), patronymic.left(1));
    case FioFull:
        return QStringLiteral("%1 %2 %3").arg(surname, firstName, patronymic);
    default:
        return {};
    }
}

QString EvenDigits(std::int64_t n)
{
    QString digits = QString::number(magnitude(n));
    if (digits.size() % 2 != 0)
        digits.prepend(u'0');
    if (digits.size() == 2)
        digits.prepend(u"00");
    return digits;
}

}  // namespace tav
