/*
 * Turns cube values and measures into display text, using separators and a currency sign read once
 * from a locale in the constructor. Every numeric path goes through localized, which swaps the
 * plain "." for the locale's decimal point and may insert group separators; currency results then
 * pass through withSign. value picks a format by the field's kind, number writes measures with two
 * decimals for float and currency, and status writes at most two decimals with no grouping.
 */
#include "cubeFormat.h"

#include "dateFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace tav::analytics {

namespace {

// "-0.00" and the like: no minus before a value that shows as zero.
bool showsZero(const QString& plain) {
    // Only the digits 1 to 9 count, so "-0.00" and "-0" show as zero while "-0.01" does not.
    return std::none_of(plain.begin(), plain.end(), [](QChar c) { return c > u'0' && c <= u'9'; });
}

} // namespace

CubeFormat::CubeFormat(const QLocale& locale) {
    decimalPoint = locale.decimalPoint();
    // An empty decimal point would run whole and fraction digits together, so the plain point is
    // used instead.
    if (decimalPoint.isEmpty()) decimalPoint = QStringLiteral(".");
    groupSeparator = locale.groupSeparator();
    // A group separator that looks like the decimal point would make numbers ambiguous.
    if (groupSeparator == decimalPoint || groupSeparator.isEmpty()) groupSeparator = QStringLiteral("\u00A0");
    // "/" in a date format stands for the system's date separator.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    dateSeparator = QStringLiteral("/");
    // The first non-letter in the short date format decides: a ".", "/" or "-" there becomes the
    // separator, and any other character, such as a space, keeps "/". For "dd.MM.yyyy" the
    // separator is ".".
    for (const QChar c : shortDate)
        if (!c.isLetter()) {
            if (c == u'.' || c == u'/' || c == u'-') dateSeparator = c;
            break;
        }
    currencySign = locale.currencySymbol(QLocale::CurrencySymbol);
    // The sign's side is read off how the locale writes one unit of currency. With no sign,
    // signFirst stays false and withSign leaves the digits alone.
    if (!currencySign.isEmpty()) signFirst = locale.toCurrencyString(1.0).startsWith(currencySign);
}

QString CubeFormat::localized(const QString& plain, bool grouped) const {
    // The minus is stripped from the digits and put back only when a non-zero digit remains.
    const bool negative = plain.startsWith(u'-') && !showsZero(plain);
    QString digits = plain.startsWith(u'-') ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(u'.');
    if (point >= 0) digits.replace(point, 1, decimalPoint);
    if (grouped)
        for (qsizetype at = (point < 0 ? digits.size() : point) - 3; at > 0; at -= 3) digits.insert(at, groupSeparator);
    return negative ? u'-' + digits : digits;
}

QString CubeFormat::withSign(ValueKind kind, const QString& digits) const {
    if (kind != ValueKind::Currency || currencySign.isEmpty()) return digits;
    // When the sign does not lead, it follows the digits after a space.
    return signFirst ? currencySign + digits : digits + u' ' + currencySign;
}

QString CubeFormat::number(ValueKind kind, double v) const {
    if (std::isnan(v)) return {};
    // Float and currency always show exactly two decimals, rounded by QString::number.
    if (kind == ValueKind::Float || kind == ValueKind::Currency)
        return withSign(kind, localized(QString::number(v, 'f', 2), true));
    // Integers within the 64-bit range are rounded to whole numbers and grouped. Larger values and
    // other kinds get 15 significant digits, ungrouped.
    if (kind == ValueKind::Integer && std::fabs(v) < 9.2e18) return localized(QString::number(std::llround(v)), true);
    return localized(QString::number(v, 'g', 15), false);
}

QString CubeFormat::number(ValueKind kind, const ExactNumber& v) const {
    // Every kind other than float and currency shows whole units, rounded half away from zero by
    // ExactNumber::fixed.
    const int decimals = kind == ValueKind::Float || kind == ValueKind::Currency ? 2 : 0;
    return withSign(kind, localized(v.fixed(decimals), true));
}

QString CubeFormat::value(ValueKind kind, const QVariant& v) const {
    // A NULL or invalid variant shows the null text, whatever the kind.
    if (!v.isValid() || v.isNull()) return nullText();
    switch (kind) {
    case ValueKind::Text: return v.toString();
    case ValueKind::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // The pattern's "/" is swapped for the locale's separator, so with "." dates come out as
    // "dd.MM.yyyy".
    case ValueKind::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy").replace(u'/', dateSeparator));
    case ValueKind::DateTime:
        // Date-times show only their date.
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy").replace(u'/', dateSeparator));
    case ValueKind::Time: return v.toTime().toString(QStringLiteral("h:mm"));
    // Integer values are left ungrouped here, unlike integer measures in number.
    case ValueKind::Integer: return localized(QString::number(v.toLongLong()), false);
    default: return number(kind, v.toDouble());
    }
}

QString CubeFormat::datePart(DatePart part, int value) const {
    switch (part) {
    case DatePart::Quarter: return QStringLiteral("%1 квартал").arg(value);
    case DatePart::Month: {
        // The month's name is taken from a date in that month and written with the long month
        // pattern. Its first letter is then capitalised.
        const QString name = formatDate(QDate(2000, value, 1), u"mmmm");
        return name.left(1).toUpper() + name.mid(1);
    }
    default: return QString::number(value);
    }
}

QString CubeFormat::status(double v) const {
    if (std::isnan(v)) return {};
    // Trailing zeros are dropped after rounding to two places: 12.50 shows as "12.5" and 3.00 as
    // "3", with the locale's point.
    return localized(withoutTrailingZeros(QString::number(v, 'f', 2)), false);
}

QString CubeFormat::status(const ExactNumber& v) const { return localized(withoutTrailingZeros(v.fixed(2)), false); }

} // namespace tav::analytics
