#include "scriptValue.h"

#include <cmath>
#include <limits>

namespace tav::script {

namespace {

// Being noreturn lets the conversions below end on this call without a return statement.
[[noreturn]] void cannotConvert(const QVariant& v, const char* type) {
    throw ConversionError(QStringLiteral("Значение «%1» нельзя преобразовать в %2")
                              .arg(toText(v), QString::fromUtf8(type)));
}

// A text that reads as a number: a point or a comma as the decimal separator.
bool readNumber(const QString& text, double& out) {
    // Surrounding blanks are ignored and a comma becomes the point, so ' 2,5 ' reads as 2.5.
    // '1.234,5' turns into '1.234.5' and fails.
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

} // namespace

bool isEmpty(const QVariant& v) { return !v.isValid() || v.isNull(); }
bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }
// Only these six integer metatypes count; Bool is not an integer here.
bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
bool isNumber(const QVariant& v) {
    return isInteger(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}
bool isDate(const QVariant& v) { return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime; }

double toDouble(const QVariant& v) {
    if (isEmpty(v)) return 0;
    if (isNumber(v)) return v.toDouble();
    // As with Pascal variants, True converts to -1.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    if (isText(v)) {
        double d = 0;
        if (readNumber(v.toString(), d)) return d;
    }
    // Dates and any other type end here.
    cannotConvert(v, "число");
}

qint64 toInt64(const QVariant& v) {
    if (isInteger(v)) return v.toLongLong();
    const double d = toDouble(v);
    const double r = std::nearbyint(d);   // the default rounding mode: half to even
    // The upper test is >= because double(max) rounds up to 2^63, which does not fit, while -2^63
    // is exact and allowed. NaN and the infinities fail isfinite.
    if (!std::isfinite(r) || r < double(std::numeric_limits<qint64>::min()) ||
        r >= double(std::numeric_limits<qint64>::max()))
        cannotConvert(v, "целое число");
    return qint64(r);
}

qint32 toInt32(const QVariant& v) {
    // Rounds through toInt64 first, so 2.5 becomes 2 and 3e9 is refused by the range test.
    const qint64 n = toInt64(v);
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        cannotConvert(v, "целое число");
    return qint32(n);
}

bool toBool(const QVariant& v) {
    if (isEmpty(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (isNumber(v)) return v.toDouble() != 0;
    // A text is True or False in any letter case, or else a number compared with 0: '1,0' is True,
    // and 'yes' throws.
    if (isText(v)) {
        const QString t = v.toString().trimmed();
        if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
        double d = 0;
        if (readNumber(t, d)) return d != 0;
    }
    cannotConvert(v, "логическое значение");
}

QDateTime toDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    if (isText(v)) {
        const QString t = v.toString().trimmed();
        // The forms are tried in this order and the first valid parse wins. A form without a time
        // gives midnight.
        for (const char* format : {"dd.MM.yyyy", "dd.MM.yyyy hh:mm", "dd.MM.yyyy hh:mm:ss", "yyyy-MM-dd",
                                   "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss"}) {
            const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(format));
            if (d.isValid()) return d;
        }
    }
    cannotConvert(v, "дату");
}

// Doubles get 15 significant digits with a point and no trailing zeros, so 0.1 + 0.2 prints 0.3.
// Dates use ISO forms that do not depend on the locale.
QString toText(const QVariant& v) {
    if (isEmpty(v)) return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default: return v.toString();
    }
}

QString displayText(const QVariant& v, const QLocale& locale) {
    if (isEmpty(v)) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale plain = locale;
        // Group separators are turned off, so 1234.5 prints as 1234,5 in a Russian locale instead
        // of gaining a space.
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(v.toDouble(), 'g', 15);
    }
    case QMetaType::QDate: return locale.toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A date and time at exactly midnight prints as the date alone.
        if (d.time() == QTime(0, 0)) return locale.toString(d.date(), QLocale::ShortFormat);
        return locale.toString(d.date(), QLocale::ShortFormat) + u' ' + d.time().toString(QStringLiteral("hh:mm:ss"));
    }
    default: return toText(v);
    }
}

QString textConstant(const QString& text) {
    // The copy is needed because replace changes its string in place: it's becomes 'it''s'.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace tav::script
