/*
 * Evaluates the report language's operators on QVariant values. applyBinary picks a helper by the
 * operator text: add, subtract, multiply or divide. It then handles and, or and xor, and treats
 * every remaining operator as a comparison built on compare. Integer arithmetic stays on 64 bits
 * and throws Error on overflow instead of wrapping. Mixed or fractional arithmetic runs on
 * doubles, and number() turns whole results back into integers. Dates move by a count of days and
 * are kept within years 1 to 9999 by checkedDate, and absolute and truncated apply the same
 * overflow rules to single values.
 */
#include "scriptOperators.h"

#include "error.h"
#include "scriptValue.h"

#include <cmath>
#include <limits>

namespace tav::script {

namespace {

// The one 64-bit integer whose negation, absolute value and quotient by -1 do not fit, so each of
// those checks it first.
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
constexpr double msecsPerDay = 86400000.0;
// More days than lie between the first and the last date the language handles.
constexpr double maxDayShift = 3'700'000;

// The message names the operation as the script wrote it, e.g. 9223372036854775807 + 1.
[[noreturn]] void overflow(const QString& operation) {
    throw Error(QStringLiteral("Целочисленное переполнение: %1").arg(operation));
}

// Texts appear in apostrophes with their own ones doubled, as in 'a' + 1; other values appear as
// toText gives them.
QString shown(const QVariant& v) { return isText(v) ? textConstant(v.toString()) : toText(v); }

// A double that holds a whole number small enough to be exact stays an integer.
QVariant number(double d) {
    // For example 2.0 becomes the integer 2, while 2.5, NaN, the infinities and 1e16 stay doubles.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15) return qlonglong(d);
    return d;
}

// Returns negative, zero or positive, and the order of the checks decides the rule. Two texts
// compare by code units, and a date with a non-number compares as date and time. A Boolean on
// either side compares as 0 or 1, and an empty side against a text counts as the empty text.
// Everything else compares as doubles, where a text that does not read as a number throws
// ConversionError.
int compare(const QVariant& a, const QVariant& b) {
    if (isText(a) && isText(b)) return QString::compare(a.toString(), b.toString());
    if ((isDate(a) || isDate(b)) && !isNumber(a) && !isNumber(b)) {
        const QDateTime x = isEmpty(a) ? QDateTime() : toDateTime(a);
        const QDateTime y = isEmpty(b) ? QDateTime() : toDateTime(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) return int(toBool(a)) - int(toBool(b));
    if (isEmpty(a) && isText(b)) return QString().compare(b.toString());
    if (isText(a) && isEmpty(b)) return a.toString().compare(QString());
    const double x = toDouble(a), y = toDouble(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Moves a date by a possibly fractional count of days, rounded to whole milliseconds: 1.5 days
// adds 129600000 ms. The bound is tested first so that days * msecsPerDay fits in qint64 before
// llround, and checkedDate then rejects results outside years 1 to 9999.
QDateTime shifted(const QVariant& date, double days) {
    if (!std::isfinite(days) || std::fabs(days) > maxDayShift)
        throw Error(QStringLiteral("Дата %1 со сдвигом на %2 дн. выходит за пределы 01.01.0001–31.12.9999")
                        .arg(toText(date), toText(days)));
    return checkedDate(toDateTime(date).addMSecs(qint64(std::llround(days * msecsPerDay))));
}

// Works through the cases in order. Texts, or a text with an empty value, join. A date on the left
// plus a number shifts the date. Two integers add with an overflow check. Everything else adds as
// doubles, so 1 + '2' gives the integer 3 and 1 + '2,5' gives 3.5.
QVariant add(const QVariant& a, const QVariant& b) {
    // Texts join; a text and a number add as numbers when the text reads as one.
    if ((isText(a) || isEmpty(a)) && (isText(b) || isEmpty(b)) && (isText(a) || isText(b))) {
        const QString x = a.toString(), y = b.toString();
        // The length is checked before concatenating, so the oversized text is never built.
        if (x.size() + y.size() > maxTextLength)
            throw Error(QStringLiteral("Текст длиннее %1 символов").arg(maxTextLength));
        return x + y;
    }
    if (isDate(a) && isNumber(b)) return shifted(a, toDouble(b));
    if (isInteger(a) && isInteger(b)) {
        qint64 sum = 0;
        // The builtin returns true when the exact sum does not fit, e.g. for the largest qint64
        // plus 1.
        if (__builtin_add_overflow(a.toLongLong(), b.toLongLong(), &sum)) overflow(shown(a) + " + " + shown(b));
        return sum;
    }
    return number(toDouble(a) + toDouble(b));
}

QVariant subtract(const QVariant& a, const QVariant& b) {
    // Two dates give a fractional day count, and it stays a double even when it is whole: noon of
    // one day minus midnight of the day before gives 1.5.
    if (isDate(a) && isDate(b)) return double(toDateTime(b).msecsTo(toDateTime(a))) / msecsPerDay;
    // A date minus a number shifts backwards by that many days.
    if (isDate(a)) return shifted(a, -toDouble(b));
    if (isInteger(a) && isInteger(b)) {
        qint64 difference = 0;
        if (__builtin_sub_overflow(a.toLongLong(), b.toLongLong(), &difference)) overflow(shown(a) + " - " + shown(b));
        return difference;
    }
    return number(toDouble(a) - toDouble(b));
}

QVariant multiply(const QVariant& a, const QVariant& b) {
    if (isInteger(a) && isInteger(b)) {
        qint64 product = 0;
        if (__builtin_mul_overflow(a.toLongLong(), b.toLongLong(), &product)) overflow(shown(a) + " * " + shown(b));
        return product;
    }
    return number(toDouble(a) * toDouble(b));
}

// '/' always divides doubles and returns a double, so 6 / 3 gives 3.0 and not the integer 3. div
// and mod first round both sides with toInt64 (half to even) and then truncate toward zero as C++
// does: -7 div 2 is -3 and -7 mod 2 is -1.
QVariant divide(const QString& op, const QVariant& a, const QVariant& b) {
    if (op == QLatin1String("/")) {
        const double d = toDouble(b);
        if (d == 0) throw Error(QStringLiteral("Деление на ноль"));
        return toDouble(a) / d;
    }
    const qint64 x = toInt64(a), d = toInt64(b);
    if (d == 0) throw Error(QStringLiteral("Деление на ноль"));
    // The one quotient of two 64-bit integers that does not fit; its remainder is 0.
    if (d == -1) {
        // x mod -1 is 0 for every x, and it is returned here because int64Min % -1 is undefined in
        // C++.
        if (op == QLatin1String("mod")) return qint64(0);
        if (x == int64Min) overflow(QStringLiteral("%1 div -1").arg(x));
    }
    return op == QLatin1String("div") ? x / d : x % d;
}

} // namespace

// Invalid values are refused along with years outside 1 to 9999.
QDateTime checkedDate(const QDateTime& date) {
    if (!date.isValid() || date.date().year() < 1 || date.date().year() > 9999)
        throw Error(QStringLiteral("Дата вне пределов 01.01.0001–31.12.9999"));
    return date;
}

// Operator texts are matched exactly, so the caller passes them in lower case. Whatever is not
// matched above is a comparison, and '>=' is taken as the last remaining one.
QVariant applyBinary(const QString& op, const QVariant& a, const QVariant& b) {
    if (op == QLatin1String("+")) return add(a, b);
    if (op == QLatin1String("-")) return subtract(a, b);
    if (op == QLatin1String("*")) return multiply(a, b);
    if (op == QLatin1String("/") || op == QLatin1String("div") || op == QLatin1String("mod")) return divide(op, a, b);
    // and, or and xor are logical when either side is a Boolean and bitwise on 64-bit integers
    // otherwise: 6 and 3 gives 2, True and 3 gives True.
    const bool logical = a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool;
    if (op == QLatin1String("and")) return logical ? QVariant(toBool(a) && toBool(b)) : QVariant(toInt64(a) & toInt64(b));
    if (op == QLatin1String("or")) return logical ? QVariant(toBool(a) || toBool(b)) : QVariant(toInt64(a) | toInt64(b));
    if (op == QLatin1String("xor")) return logical ? QVariant(toBool(a) != toBool(b)) : QVariant(toInt64(a) ^ toInt64(b));
    const int c = compare(a, b);
    if (op == QLatin1String("=")) return c == 0;
    if (op == QLatin1String("<>")) return c != 0;
    if (op == QLatin1String("<")) return c < 0;
    if (op == QLatin1String(">")) return c > 0;
    if (op == QLatin1String("<=")) return c <= 0;
    return c >= 0;
}

// not is logical on a Boolean or an empty value (not of an empty value is True) and bitwise
// otherwise, so not 0 is -1. Unary '+' only converts a non-integer to a number, so +'2' gives the
// integer 2.
QVariant applyUnary(const QString& op, const QVariant& v) {
    if (op == QLatin1String("not"))
        return v.typeId() == QMetaType::Bool || isEmpty(v) ? QVariant(!toBool(v)) : QVariant(~toInt64(v));
    if (op == QLatin1String("-")) {
        if (!isInteger(v)) return number(-toDouble(v));
        if (v.toLongLong() == int64Min) overflow(QStringLiteral("-(%1)").arg(int64Min));
        return -v.toLongLong();
    }
    return isInteger(v) ? v : number(toDouble(v));
}

QVariant absolute(const QVariant& v) {
    // A non-integer, including a numeric text, gives a double without passing through number(), so
    // Abs('-2') gives 2.0.
    if (!isInteger(v)) return std::fabs(toDouble(v));
    if (v.toLongLong() == int64Min) overflow(QStringLiteral("Abs(%1)").arg(int64Min));
    return qlonglong(std::llabs(v.toLongLong()));
}

// Integers pass unchanged, and doubles truncate toward zero: 2.7 gives 2 and -2.7 gives -2. NaN
// fails the range test because every comparison with it is false.
qint64 truncated(const QVariant& v) {
    if (isInteger(v)) return v.toLongLong();
    const double t = std::trunc(toDouble(v));
    // Every double in [-2^63, 2^63) converts exactly.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) overflow(QStringLiteral("Trunc(%1)").arg(toText(v)));
    return qint64(t);
}

} // namespace tav::script
