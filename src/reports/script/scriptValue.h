#pragma once
// Values of the report language and their conversions. A value is a QVariant
// holding nothing (an empty field or variable), a Boolean, a 64-bit integer, a
// double, a text, a date or a date and time. Conversions follow the rules of
// Pascal variants: a text becomes a number only when it reads as one, and an
// empty value counts as 0, False or the empty text.
#include "error.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace tav::script {

// A value that cannot be converted to the type an operation or function needs.
class ConversionError final : public Error {
public:
    using Error::Error;
};

bool isEmpty(const QVariant& v);
bool isText(const QVariant& v);
bool isInteger(const QVariant& v);
bool isNumber(const QVariant& v);   // integer or double
bool isDate(const QVariant& v);     // date or date and time

double toDouble(const QVariant& v);
qint64 toInt64(const QVariant& v);   // doubles round half to even, as Pascal's Round does
qint32 toInt32(const QVariant& v);
bool toBool(const QVariant& v);
QDateTime toDateTime(const QVariant& v);
QString toText(const QVariant& v);   // numbers with a point, dates as ISO texts

// How a value is printed in a report when its object gives no format: numbers
// with the locale's decimal separator, dates in the locale's short format.
QString displayText(const QVariant& v, const QLocale& locale = QLocale());

// A text as a constant of the language: in apostrophes, its own ones doubled.
QString textConstant(const QString& text);

} // namespace tav::script
