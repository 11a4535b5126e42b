#include "cubeFormat.h"

#include "dateFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace tav::analytics {

CubeFormat::CubeFormat(const QLocale& locale) {
    groupSeparator = locale.groupSeparator();
    // A group separator that looks like the decimal point would make numbers ambiguous.
    if (groupSeparator == u"." || groupSeparator.isEmpty()) groupSeparator = QStringLiteral("\u00A0");
    // "/" in a date format stands for the system's date separator.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    dateSeparator = QStringLiteral("/");
    for (const QChar c : shortDate)
        if (!c.isLetter()) {
            if (c == u'.' || c == u'/' || c == u'-') dateSeparator = c;
            break;
        }
    currencySign = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!currencySign.isEmpty()) signFirst = locale.toCurrencyString(1.0).startsWith(currencySign);
}

QString CubeFormat::grouped(double v, int decimals) const {
    QString digits = QString::number(std::fabs(v), 'f', decimals);
    const qsizetype point = digits.indexOf(u'.');
    for (qsizetype at = (point < 0 ? digits.size() : point) - 3; at > 0; at -= 3) digits.insert(at, groupSeparator);
    const bool negative = v < 0 && std::any_of(digits.begin(), digits.end(), [](QChar c) { return c > u'0' && c <= u'9'; });
    return negative ? u'-' + digits : digits;
}

QString CubeFormat::number(ValueKind kind, double v) const {
    if (std::isnan(v)) return {};
    switch (kind) {
    case ValueKind::Float: return grouped(v, 2);
    case ValueKind::Currency: {
        const QString n = grouped(v, 2);
        if (currencySign.isEmpty()) return n;
        return signFirst ? currencySign + n : n + u' ' + currencySign;
    }
    default: return QString::number(v, 'g', 15);
    }
}

QString CubeFormat::value(ValueKind kind, const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return nullText();
    switch (kind) {
    case ValueKind::Text: return v.toString();
    case ValueKind::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy").replace(u'/', dateSeparator));
    case ValueKind::DateTime:
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy").replace(u'/', dateSeparator));
    case ValueKind::Time: return v.toTime().toString(QStringLiteral("h:mm"));
    default: return number(kind, v.toDouble());
    }
}

QString CubeFormat::datePart(DatePart part, int value) const {
    switch (part) {
    case DatePart::Quarter: return QStringLiteral("%1 квартал").arg(value);
    case DatePart::Month: {
        const QString name = formatDate(QDate(2000, value, 1), u"mmmm");
        return name.left(1).toUpper() + name.mid(1);
    }
    default: return QString::number(value);
    }
}

QString CubeFormat::status(double v) {
    if (std::isnan(v)) return {};
    QString text = QString::number(v, 'f', 2);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

} // namespace tav::analytics
