#pragma once
// An exact number: a whole count of units of 10^-scale, held in 128 bits so
// that no sum of the cube's 64-bit values can overflow it, and for an
// average the count it is divided by. It is rounded once, when it is
// written, half away from zero.
#include <QString>

#include <cstdint>
#include <optional>

namespace tav::analytics {

using WideInt = __int128;

class ExactNumber {
public:
    ExactNumber() = default;
    ExactNumber(WideInt units, int scale, int64_t divisor = 1);

    WideInt units() const { return whole; }
    int scale() const { return places; }
    int64_t divisor() const { return by; }
    bool isNegative() const { return whole < 0; }

    // The value in units of 10^-decimals, rounded half away from zero; none
    // when that does not fit in 128 bits.
    std::optional<WideInt> rounded(int decimals) const;
    // The digits with "." before `decimals` of them, no grouping; a value
    // that rounds to zero has no minus sign.
    QString fixed(int decimals) const;
    // As other programs read a number: "." for the point, no grouping, no
    // trailing zeros; an average to 15 significant digits.
    QString plain() const;
    // The nearest double.
    double toDouble() const;

    // The decimal a double stands for: its shortest text that reads back as
    // the same double, when that has at most `maxScale` decimals and fits
    // in 64 bits at that scale.
    static std::optional<ExactNumber> ofDouble(double value, int maxScale);

private:
    WideInt whole = 0;
    int places = 0;
    int64_t by = 1;
};

// 10^n for 0 <= n <= 38.
WideInt powerOfTen(int n);
// Digits of a 128-bit integer, with a minus sign when negative.
QString wideText(WideInt value);
// "12.50" as "12.5", "3.00" as "3"; a text without a point stays.
QString withoutTrailingZeros(QString number);

} // namespace tav::analytics
