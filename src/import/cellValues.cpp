/*
 * Turns cell contents into dates, kopeck amounts, whole numbers and flags; each reader returns
 * either the value or a Russian reason that quotes the cell. Numbers go through parseDecimal,
 * which splits text into a sign, significant digits and a point position, and then through scaled,
 * which rounds them to an integer at a fixed number of decimals. Cells that are not stored numbers
 * are first cleaned by typedNumber. Dates come from ISO text for Date cells, from serial day
 * numbers for Number cells, and from Russian or ISO text otherwise, and every one ends in
 * wallClock.
 */
#include "cellValues.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace tav::import {

namespace {

// A decimal number split into its sign, digits and the position of the point.
struct Decimal {
    bool negative = false;
    QString digits;       // without leading zeros, may be empty (zero)
    qsizetype point = 0;  // digits before the decimal point; may be negative or beyond the digits
};

// [+-]digits[.digits][e[+-]digits], read by hand: it runs for every number of a sheet.
std::optional<Decimal> parseDecimal(QStringView text) {
    Decimal d;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) d.negative = text[i++] == u'-';
    qsizetype whole = 0, fraction = 0;
    // Only ASCII digits are taken, because isDigit also accepts other scripts' digits, and later
    // arithmetic subtracts u'0' from each digit.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++whole) d.digits += text[i];
    if (i < text.size() && text[i] == u'.')
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++fraction) d.digits += text[i];
    // A lone sign or point, or an empty text, is not a number.
    if (whole + fraction == 0) return std::nullopt;
    qsizetype exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
        qsizetype digits = 0;
        // At most five exponent digits are read, so a fifth digit is refused below and the
        // exponent stays within ±9999.
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128 && digits < 5; ++i, ++digits)
            exponent = exponent * 10 + (text[i].unicode() - u'0');
        if (digits == 0 || digits > 4) return std::nullopt;
        if (negative) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;
    // Example: "-0.0450e2" gives whole 1, digits "00450" and exponent 2, so point 3. Dropping two
    // leading zeros leaves "450" with point 1, and chopping the trailing zero leaves "45": that is
    // 4.5, negative.
    d.point = whole + exponent;
    qsizetype lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == u'0') ++lead;
    d.digits.remove(0, lead);
    d.point -= lead;
    while (!d.digits.isEmpty() && d.digits.endsWith(u'0')) d.digits.chop(1);
    // All zeros leave no digits, and the sign is dropped so that -0 reads as 0.
    if (d.digits.isEmpty()) d.negative = false;
    return d;
}

// The number times 10^scale rounded half away from zero; nothing when it does
// not fit 15 digits (beyond that a double no longer holds every kopeck).
std::optional<qint64> scaled(const Decimal& d, int scale) {
    // These are the digits left of the point after scaling; the count is negative for values well
    // below one unit.
    const qsizetype integerDigits = d.point + scale;
    if (d.digits.isEmpty()) return 0;
    if (integerDigits > 15) return std::nullopt;
    qint64 value = 0;
    // Positions past the stored digits count as zeros: digits "45" with point 1 at scale 2 gives
    // integerDigits 3 and value 450.
    for (qsizetype i = 0; i < integerDigits; ++i)
        value = value * 10 + (i < d.digits.size() ? d.digits[i].unicode() - u'0' : 0);
    // Only the first dropped digit decides the rounding: 1.005 at scale 2 is digits "1005" with
    // integerDigits 3, so value 100, and the next digit 5 makes it 101.
    if (integerDigits >= 0 && integerDigits < d.digits.size() && d.digits[integerDigits] >= u'5') ++value;
    return d.negative ? -value : value;
}

// Digits "45" with point 1 have one decimal; a point beyond the digits, as in 4500, gives none.
qsizetype decimalsOf(const Decimal& d) { return qMax(qsizetype(0), d.digits.size() - d.point); }

QString quoted(const Cell& cell) { return QStringLiteral("«%1»").arg(cell.shown()); }

// A typed amount or number with its separators taken out: group spaces and
// apostrophes, a currency word, a decimal comma. Nothing when letters remain.
std::optional<QString> typedNumber(QString text) {
    text = text.trimmed();
    static const QRegularExpression currency(QStringLiteral("\\s*(руб\\.?|р\\.?|₽)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The currency word is removed only at the end of the text, together with any spaces before
    // it.
    text.remove(currency);
    text.replace(u'\u2212', u'-');
    static const QRegularExpression separators(QStringLiteral("[\\s\\x{00A0}\\x{202F}'’]"));
    text.remove(separators);
    const qsizetype comma = text.lastIndexOf(u','), dot = text.lastIndexOf(u'.');
    // When both marks are present, the later one is the decimal point and every copy of the other
    // is removed: "1.500,00" becomes "1500,00" and then "1500.00".
    if (comma >= 0 && dot >= 0) {
        const QChar group = comma > dot ? u'.' : u',';
        text.remove(group);
    }
    text.replace(u',', u'.');
    // Several points left means a group mark was repeated, as in "1,500,000", and that text is
    // refused.
    if (text.count(u'.') > 1) return std::nullopt;
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(text).hasMatch()) return std::nullopt;
    return text;
}

Read<QDateTime> fromSerial(const Decimal& d, const Cell& cell) {
    const std::optional<qint64> milli = scaled(d, 5);   // 1e-5 of a day is under a second
    // Scale 5 keeps hundred-thousandths of a day. Values below 100000, which is day 1, or at or
    // above the upper bound are refused.
    if (!milli || *milli < 100000 || *milli >= 295846600000LL)
        return QStringLiteral("%1 — не дата").arg(quoted(cell));
    // Example: 45000.5 scales to 4500050000, which gives day 45000 and a fraction of 50000, that
    // is 43200 seconds, or 12:00.
    qint64 day = *milli / 100000;
    qint64 second = qRound64(double(*milli % 100000) * 86400.0 / 100000.0);
    if (second == 86400) {
        ++day;
        second = 0;
    }
    return wallClock(QDate(1899, 12, 30).addDays(day), QTime(0, 0).addSecs(int(second)));
}

Read<QDateTime> fromText(const Cell& cell) {
    static const QRegularExpression russian(
        QStringLiteral("^(\\d{1,2})[./](\\d{1,2})[./](\\d{4}|\\d{2})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T\\s](\\d{2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?)?$"));
    const QString text = cell.text.trimmed();
    int year = 0, month = 0, day = 0;
    QRegularExpressionMatch m = russian.match(text);
    if (m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        // Two-digit years below 50 fall in the 2000s and the others in the 1900s: 05 is 2005 and
        // 87 is 1987.
        if (m.capturedLength(3) == 2) year += year < 50 ? 2000 : 1900;
    } else if ((m = iso.match(text)).hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        return QStringLiteral("%1 — не дата").arg(quoted(cell));
    }
    const QDate date(year, month, day);
    // Time groups that did not match capture empty text, which toInt reads as 0, so a bare date is
    // midnight. A fraction of a second in ISO text is matched but dropped.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return QStringLiteral("%1 — нет такой даты").arg(quoted(cell));
    return wallClock(date, time);
}

} // namespace

QDateTime wallClock(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

std::optional<QString> plainNumber(QStringView stored) {
    const std::optional<Decimal> d = parseDecimal(stored.trimmed());
    // A point beyond ±30 is refused, which bounds the zeros written out around the digits.
    if (!d || d->point > 30 || d->point < -30) return std::nullopt;
    if (d->digits.isEmpty()) return QStringLiteral("0");
    QString text = d->negative ? QStringLiteral("-") : QString();
    // Examples: digits "25" with point 0 gives "0.25"; digits "45" with point 4 gives "4500";
    // digits "45" with point 1 gives "4.5".
    if (d->point <= 0) text += QStringLiteral("0.") + QString(-d->point, u'0') + d->digits;
    else if (d->point >= d->digits.size()) text += d->digits + QString(d->point - d->digits.size(), u'0');
    else text += d->digits.left(d->point) + u'.' + d->digits.mid(d->point);
    return text;
}

Read<QDateTime> readDate(const Cell& cell) {
    if (cell.kind == Cell::Kind::Date) {
        // A date and time is tried first, then a bare date, which is placed at midnight.
        const QDateTime stamp = QDateTime::fromString(cell.text, Qt::ISODate);
        if (stamp.isValid()) return wallClock(stamp.date(), stamp.time());
        const QDate date = QDate::fromString(cell.text, Qt::ISODate);
        if (date.isValid()) return wallClock(date, QTime(0, 0));
        return QStringLiteral("%1 — не дата").arg(quoted(cell));
    }
    if (cell.kind == Cell::Kind::Number) {
        const std::optional<Decimal> d = parseDecimal(cell.text);
        if (!d || d->negative) return QStringLiteral("%1 — не дата").arg(quoted(cell));
        return fromSerial(*d, cell);
    }
    return fromText(cell);
}

Read<qint64> readMoney(const Cell& cell) {
    const bool stored = cell.kind == Cell::Kind::Number;
    // Stored numbers go straight to parseDecimal; typed cells are first cleared of separators and
    // currency.
    const std::optional<QString> text = stored ? std::optional<QString>(cell.text) : typedNumber(cell.text);
    const std::optional<Decimal> d = text ? parseDecimal(*text) : std::nullopt;
    if (!d) return QStringLiteral("сумма %1 — не число").arg(quoted(cell));
    // Only typed amounts are limited to two decimals. A stored 1500.505 is rounded by scaled to
    // 150051 kopecks.
    if (!stored && decimalsOf(*d) > 2)
        return QStringLiteral("в сумме %1 больше двух знаков после запятой").arg(quoted(cell));
    const std::optional<qint64> kopecks = scaled(*d, 2);
    if (!kopecks) return QStringLiteral("сумма %1 слишком велика").arg(quoted(cell));
    return *kopecks;
}

Read<qint64> readInteger(const Cell& cell, qint64 lowest, qint64 highest) {
    const std::optional<QString> text = cell.kind == Cell::Kind::Number ? std::optional<QString>(cell.text)
                                                                         : typedNumber(cell.text);
    const std::optional<Decimal> d = text ? parseDecimal(*text) : std::nullopt;
    // Any fractional digit refuses the cell, even in a stored number. "12.0" passes because its
    // trailing zero was dropped.
    if (!d || decimalsOf(*d) > 0) return QStringLiteral("%1 — не целое число").arg(quoted(cell));
    const std::optional<qint64> value = scaled(*d, 0);
    if (!value || *value < lowest || *value > highest)
        return QStringLiteral("число %1 вне допустимых пределов").arg(quoted(cell));
    return *value;
}

Read<bool> readFlag(const Cell& cell) {
    // Matching is done after trimming and lowering the case, so "Да" and " TRUE " both count.
    const QString text = cell.text.trimmed().toLower();
    static const QStringList yes{QStringLiteral("1"), QStringLiteral("да"), QStringLiteral("+"), QStringLiteral("true"),
                                 QStringLiteral("истина"), QStringLiteral("д")};
    static const QStringList no{QStringLiteral("0"), QStringLiteral("нет"), QStringLiteral("-"), QStringLiteral("false"),
                                QStringLiteral("ложь"), QStringLiteral("н")};
    if (yes.contains(text)) return true;
    if (no.contains(text)) return false;
    return QStringLiteral("%1 — не «да» и не «нет»").arg(quoted(cell));
}

QString moneyText(qint64 kopecks) {
    // The sign is written separately because -5 / 100 is 0, which would lose the minus in "-0.05".
    const qint64 whole = std::abs(kopecks);
    return QStringLiteral("%1%2.%3")
        .arg(kopecks < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

} // namespace tav::import
