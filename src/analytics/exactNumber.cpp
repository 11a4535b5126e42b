#include "exactNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace tav::analytics {

namespace {

using Magnitude = unsigned __int128;

// This is the largest signed 128-bit value, the cap on rounded results.
constexpr WideInt wideMax = WideInt(~Magnitude(0) >> 1);
constexpr int largestPower = 38;   // 10^38 < 2^127

// Powers of ten that a double holds exactly.
constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The negation is done unsigned, so the most negative value still has a magnitude.
Magnitude magnitudeOf(WideInt v) { return v < 0 ? Magnitude(0) - Magnitude(v) : Magnitude(v); }

} // namespace

QString withoutTrailingZeros(QString text) {
    // A text without a point is returned as is, so "100" keeps its zeros.
    if (!text.contains(u'.')) return text;
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

WideInt powerOfTen(int n) {
    WideInt p = 1;
    // Powers above 10^38 are capped at 10^38 instead of overflowing.
    for (int i = 0; i < n && i < largestPower; ++i) p *= 10;
    return p;
}

QString wideText(WideInt value) {
    if (value == 0) return QStringLiteral("0");
    Magnitude m = magnitudeOf(value);
    char digits[48];
    // Digits are written backwards from the buffer's end; 48 characters hold all 39 digits and a
    // minus.
    int at = sizeof digits;
    while (m != 0) {
        digits[--at] = char('0' + int(m % 10));
        m /= 10;
    }
    if (value < 0) digits[--at] = '-';
    return QString::fromLatin1(digits + at, qsizetype(sizeof digits) - at);
}

ExactNumber::ExactNumber(WideInt units, int scale, int64_t divisor)
    : whole(units), places(scale), by(divisor > 0 ? divisor : 1) {}

std::optional<WideInt> ExactNumber::rounded(int decimals) const {
    const Magnitude magnitude = magnitudeOf(whole);
    Magnitude divisor = Magnitude(by);
    Magnitude q = 0, r = 0;
    if (decimals < places) {
        // Fewer places than held: a further division by a power of ten. When
        // that power overflows, the value is below half a unit.
        const int down = places - decimals;
        if (down > largestPower || __builtin_mul_overflow(divisor, Magnitude(powerOfTen(down)), &divisor)) return 0;
        // For example, 12345 units at scale 3 rounded to 1 decimal: divisor 100, q 123, r 45, and
        // since 45 < 55 the result is 123, that is 12.3.
        q = magnitude / divisor;
        r = magnitude % divisor;
    } else {
        // More places: one digit at a time, so that nothing overflows before the result does.
        q = magnitude / divisor;
        r = magnitude % divisor;
        for (int i = places; i < decimals; ++i) {
            if (__builtin_mul_overflow(q, Magnitude(10), &q)) return std::nullopt;
            r *= 10;   // below the divisor before, so below 2^67 now
            q += r / divisor;
            r %= divisor;
        }
    }
    // This test is 2r >= divisor without overflowing; with a divisor of 4, r = 2 rounds up.
    if (r >= divisor - r) ++q;   // half a unit or more rounds away from zero
    if (q > Magnitude(wideMax)) return std::nullopt;
    // The sign is put back on the rounded magnitude.
    return whole < 0 ? -WideInt(q) : WideInt(q);
}

QString ExactNumber::fixed(int decimals) const {
    const std::optional<WideInt> units = rounded(decimals);
    if (!units) return QString::number(toDouble(), 'f', decimals);
    QString digits = wideText(*units < 0 ? -*units : *units);
    // Leading zeros leave at least one digit before the point: 5 units at 2 decimals become "005",
    // then "0.05".
    if (digits.size() <= decimals) digits = QString(decimals - digits.size() + 1, u'0') + digits;
    if (decimals > 0) digits.insert(digits.size() - decimals, u'.');
    // The sign comes only from the rounded units, so a value that rounds to zero has none.
    return *units < 0 ? u'-' + digits : digits;
}

QString ExactNumber::plain() const {
    // Without a divisor, all held places are written and trailing zeros dropped: 1250 at scale 2
    // gives "12.5".
    if (by == 1) return withoutTrailingZeros(fixed(places));
    const double approximate = std::fabs(double(whole) / double(by)) / std::pow(10.0, places);
    if (approximate == 0) return QStringLiteral("0");
    const int integerDigits = int(std::floor(std::log10(approximate))) + 1;
    // Averages get 15 significant digits. About 123.4 has 3 integer digits, so 12 decimals are
    // written, clamped to 0 to 40.
    return withoutTrailingZeros(fixed(std::clamp(15 - integerDigits, 0, 40)));
}

double ExactNumber::toDouble() const {
    // The fast path needs no divisor, a scale whose power of ten is an exact double, and units
    // within 2^53 so they convert exactly.
    if (by == 1 && places < int(std::size(exactPowers)) && magnitudeOf(whole) <= (Magnitude(1) << 53))
        return double(int64_t(whole)) / exactPowers[places];   // two exact operands, one rounding
    const double approximate = double(whole) / double(by) / std::pow(10.0, places);
    const int integerDigits = approximate == 0 ? 1 : int(std::floor(std::log10(std::fabs(approximate)))) + 1;
    // Otherwise 20 significant digits are written exactly and parsed, giving the double nearest
    // that text.
    const QByteArray text = fixed(std::clamp(20 - integerDigits, 0, 60)).toLatin1();
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);   // whatever the C locale says
    return value;
}

std::optional<ExactNumber> ExactNumber::ofDouble(double value, int maxScale) {
    if (!std::isfinite(value)) return std::nullopt;
    char text[40];
    // Without a format, to_chars gives the shortest text that reads back as the same double,
    // possibly in exponent form.
    const auto [end, failure] = std::to_chars(text, text + sizeof text, value);
    if (failure != std::errc()) return std::nullopt;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    WideInt digits = 0;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + (*p - '0');   // at most 17 digits
        if (afterPoint) ++fractionDigits;
    }
    int exponent = 0;
    if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    // The scale is fraction digits minus the exponent: "1.25e-3" has 2 fraction digits and
    // exponent -3, so 125 units at scale 5.
    int scale = fractionDigits - exponent;
    if (scale < 0) {
        // A positive leftover exponent scales the digits up to scale 0; "1e+20" gives 10^20, which
        // then fails the 64-bit limit.
        if (-scale > 19 || __builtin_mul_overflow(digits, powerOfTen(-scale), &digits)) return std::nullopt;
        scale = 0;
    }
    if (scale > maxScale || digits > std::numeric_limits<int64_t>::max()) return std::nullopt;
    return ExactNumber(negative ? -digits : digits, scale);
}

} // namespace tav::analytics
