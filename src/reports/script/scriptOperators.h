#pragma once
// The operators of the report language on values: arithmetic, logic and
// comparison. Integers stay 64-bit and never wrap: a result that does not fit
// is an error, as is a date moved outside the years 1 to 9999.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tav::script {

// The result of `a op b` for the binary operators (op in lower case: "+", "div", "<=", ...).
QVariant applyBinary(const QString& op, const QVariant& a, const QVariant& b);
// The result of a unary "-", "+" or "not".
QVariant applyUnary(const QString& op, const QVariant& v);

// The absolute value; an integer keeps its type.
QVariant absolute(const QVariant& v);
// The whole part towards zero as an integer.
qint64 truncated(const QVariant& v);

// The dates the language handles: 01.01.0001 to 31.12.9999. Throws Error for another.
QDateTime checkedDate(const QDateTime& date);

// The longest text an operator makes.
inline constexpr qsizetype maxTextLength = 10'000'000;

} // namespace tav::script
