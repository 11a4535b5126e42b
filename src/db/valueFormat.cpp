/*
 * Parses a format in the program's notation once, in the constructor, into settings for the
 * field's kind: grouping and a decimal count for numbers, a Qt pattern for dates and times (plus a
 * 24-hour variant when the format has "AMPM"), and the format text itself for binaries. text()
 * applies them to a QVariant under a given locale. qtDateFormat translates the notation by
 * matching the longer tokens first, left to right.
 */
#include "valueFormat.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace tav {

namespace {

// Used when the format is empty; kinds without a date get an empty pattern.
QString defaultDateFormat(FieldKind kind) {
    switch (kind) {
    case FieldKind::Date: return QStringLiteral("dd.MM.yyyy");
    case FieldKind::DateTime: return QStringLiteral("dd.MM.yyyy hh:mm");
    case FieldKind::Time: return QStringLiteral("hh:mm:ss");
    default: return {};
    }
}

} // namespace

ValueFormat::ValueFormat(FieldKind fieldKind, const QString& format) : kind(fieldKind) {
    // An empty format keeps decimals at -1. For "#,##0.00" the comma turns grouping on and the
    // point at index 5 of 8 characters gives 8 − 5 − 1 = 2 decimals; "0" gives 0.
    if (kind == FieldKind::Integer || kind == FieldKind::Number) {
        if (format.isEmpty()) return;
        grouping = format.contains(u',');
        const qsizetype point = format.indexOf(u'.');
        decimals = point < 0 ? 0 : int(format.size() - point - 1);
        return;
    }
    if (kind == FieldKind::Binary) {
        storedText = format;
        return;
    }
    // Every other kind, Text and Boolean included, gets a pattern here; text() reads it only for
    // Date, DateTime and Time.
    dateFormat = format.isEmpty() ? defaultDateFormat(kind) : qtDateFormat(format);
    if (format.contains(QStringLiteral("AMPM"), Qt::CaseInsensitive)) dateFormat24 = qtDateFormat(format, false);
}

QString ValueFormat::qtDateFormat(const QString& format, bool dayPeriods) {
    QString out;
    bool afterHour = false;
    bool twelveHour = dayPeriods && format.contains(QStringLiteral("AMPM"), Qt::CaseInsensitive);
    for (qsizetype i = 0; i < format.size();) {
        const QStringView rest = QStringView(format).mid(i);
        auto take = [&](QStringView token, const QString& qt) {
            if (!rest.startsWith(token, Qt::CaseInsensitive)) return false;
            out += qt;
            i += token.size();
            return true;
        };
        // The text before "AMPM" is trimmed so no trailing space stays: "hh:nn AMPM" becomes
        // "HH:mm".
        if (!dayPeriods && rest.startsWith(u"AMPM", Qt::CaseInsensitive)) {
            out = out.trimmed();
            i += 4;
            continue;
        }
        if (take(u"AMPM", QStringLiteral("AP"))) continue;
        // Longer tokens are tried first (yyyy before yy, dd before d, hh before h); a year or day
        // token ends the hour context for "mm".
        if (take(u"yyyy", QStringLiteral("yyyy")) || take(u"yy", QStringLiteral("yy"))) { afterHour = false; continue; }
        if (take(u"dd", QStringLiteral("dd")) || take(u"d", QStringLiteral("d"))) { afterHour = false; continue; }
        if (take(u"hh", twelveHour ? QStringLiteral("hh") : QStringLiteral("HH")) ||
            take(u"h", twelveHour ? QStringLiteral("h") : QStringLiteral("H"))) {
            afterHour = true;
            continue;
        }
        if (take(u"nn", QStringLiteral("mm")) || take(u"ss", QStringLiteral("ss"))) continue;
        // Month names: the full name, which reads "14 декабря 2026" next to a day.
        if (take(u"mmmm", QStringLiteral("MMMM")) || take(u"mmm", QStringLiteral("MMMM"))) continue;
        // A bare "mm" means minutes only when an hour came after the last day or year token:
        // "dd.mm.yyyy hh:mm" becomes "dd.MM.yyyy HH:mm".
        if (rest.startsWith(u"mm", Qt::CaseInsensitive)) {
            out += afterHour ? QStringLiteral("mm") : QStringLiteral("MM");
            i += 2;
            afterHour = false;
            continue;
        }
        // Any other letter is quoted so Qt shows it as it stands, "T" becoming "'T'"; other
        // characters pass unchanged.
        const QChar c = format[i++];
        if (c.isLetter()) out += u'\'' + QString(c) + u'\'';
        else out += c;
    }
    return out;
}

QString ValueFormat::text(const QVariant& value, const QLocale& locale) const {
    if (!value.isValid() || value.isNull()) return {};
    // Russian has no day periods of its own ("PM" is English): a Russian locale
    // writes the hours of an "AMPM" format on the 24-hour clock.
    const QString& shownDate =
        !dateFormat24.isEmpty() && locale.language() == QLocale::Russian ? dateFormat24 : dateFormat;
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Number: {
        QLocale l = locale;
        // Without a comma in the format the locale's group separator is left out.
        l.setNumberOptions(grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
        // With decimals -1 an Integer prints as a whole number and a Number with up to 15
        // significant digits.
        if (decimals < 0)
            return kind == FieldKind::Integer ? l.toString(value.toLongLong()) : l.toString(value.toDouble(), 'g', 15);
        // A value that rounds to zero shows as zero, without a minus sign.
        const double number = value.toDouble();
        // With 2 decimals, −0.004 scales to 0.4, rounds to 0 and prints "0.00" rather than
        // "-0.00"; −0.03 keeps its sign.
        return l.toString(std::round(std::abs(number) * std::pow(10.0, decimals)) == 0 ? 0.0 : number, 'f', decimals);
    }
    case FieldKind::Date: return locale.toString(value.toDate(), shownDate);
    case FieldKind::DateTime: return locale.toString(value.toDateTime(), shownDate);
    case FieldKind::Time: return locale.toString(value.toTime(), shownDate);
    // Boolean shows "1" or "0", whatever the format.
    case FieldKind::Boolean: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Any non-null binary value shows the format's text, not its bytes.
    case FieldKind::Binary: return storedText;
    default: return value.toString();
    }
}

} // namespace tav
