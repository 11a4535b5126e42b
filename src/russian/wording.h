#pragma once
// Russian wording for receipts and reports: whole numbers, money amounts and
// periods in words, zero-padded numbers and a person's name in full or short form.
// Pure functions: no state, no database, no windows.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace tav {

// A value that cannot be written in words.
class ConversionError final : public std::runtime_error {
public:
    explicit ConversionError(const QString &message);
    const QString &message() const noexcept { return message_; }

private:
    QString message_;
};

// The noun form that goes with a count: 1 «рубль», 2 «рубля», 3 «рублей».
int PluralForm(std::uint64_t count);

// One group of three digits (1..999) in words, e.g. «сто двенадцать»; female picks
// «одна» and «две». Any other value gives the empty text.
QString GroupInWords(int group, bool female);

// The magnitude of n in lower-case words, e.g. «двадцать одна тысяча»; female applies
// to the units group only. Zero gives the empty text.
QString NumberInWords(std::int32_t n, bool female);

// An amount of rubles and kopecks, e.g. «Одна тысяча пятьсот рублей 50 копеек».
// Accepts 0 and amounts from 0.0001 up to, but not including, 10^15; throws
// ConversionError for anything else (negative, tiny, too large, not a number).
QString MoneyInWords(double amount);

// Whole calendar years, then whole calendar months between two moments, e.g.
// «6 лет 10 мес»: a month has passed on the same day of the next month at the
// same time (the day cut to the month's end), a year on the same day of the same
// month; empty when the span is shorter than one month. The order of
// the two moments does not matter. Dates and clock times are taken as written,
// with no time zone or daylight-saving shift.
QString PeriodInWords(const QDateTime &start, const QDateTime &today);

// Styles of FormatFIO.
inline constexpr int FioShort = -1;  // «Иванов И. П.»
inline constexpr int FioFull = 0;    // «Иванов Иван Петрович»

// A person's name in the given style; any other style gives the empty text.
// The parts are used as they are: not trimmed, not case-changed.
QString FormatFIO(const QString &surname, const QString &firstName, const QString &patronymic,
                  int style);

// The decimal digits of |n|, padded on the left with zeros to an even count of at
// least four: 7 → «0007», 12345 → «012345».
QString EvenDigits(std::int64_t n);

}  // namespace tav
