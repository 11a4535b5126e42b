#pragma once
// What a cell means to a field: a date, an amount of money, a whole number or
// a text. Each reader returns nothing, or a Russian reason, for a cell that
// does not hold such a value, so the preview can say why a row is refused.
#include "sheet.h"

#include <QDateTime>

#include <optional>
#include <variant>

namespace tav::import {

// A number's stored digits ("4.5E3", "-0.25") as plain decimal text ("4500",
// "-0.25"); nothing when the text is not a number.
std::optional<QString> plainNumber(QStringView stored);

// The value of a cell or why it is not one.
template <typename T>
using Read = std::variant<T, QString>;

// A date and time as written, in no time zone (local time would make every
// comparison and step go through the zone's rules, and a stored payment at
// 02:30 on the night clocks change would not exist).
QDateTime wallClock(const QDate& date, const QTime& time);

// Serial dates (days since 30.12.1899, a fraction for the time), dd.mm.yyyy,
// dd.mm.yy, yyyy-mm-dd, each optionally followed by hh:mm[:ss].
Read<QDateTime> readDate(const Cell& cell);
// Kopecks: "1 500,00", "1500.5", "-200", "1.500,00", "1500 руб."; a stored
// number is rounded to kopecks, a typed one may have at most two decimals.
Read<qint64> readMoney(const Cell& cell);
// A whole number within the range of a 32-bit integer.
Read<qint64> readInteger(const Cell& cell, qint64 lowest = INT_MIN, qint64 highest = INT_MAX);
// "да"/"нет", "1"/"0", "+"/"-", "true"/"false".
Read<bool> readFlag(const Cell& cell);

// Kopecks as "1500.50" / "-0.05".
QString moneyText(qint64 kopecks);

} // namespace tav::import
