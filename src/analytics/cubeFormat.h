#pragma once
// How the cross-table shows values: the cube's display formats (boolean
// "False,True", dates "dd/MM/yyyy", times "h:mm", floats "%2.2n", currency
// "%2.2m", integers "%g") with "." as the decimal separator, the labels of
// date parts, and the status zone's "#0.##".
#include "cube.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace tav::analytics {

class CubeFormat {
public:
    // The separators and the currency sign come from the locale; the decimal
    // separator is always ".".
    explicit CubeFormat(const QLocale& locale = QLocale());

    QString value(ValueKind kind, const QVariant& v) const;   // a label or a measure value
    QString number(ValueKind kind, double v) const;           // numbers in the kind's format
    QString datePart(DatePart part, int value) const;
    static QString status(double v);                          // "#0.##"
    static QString nullText() { return QStringLiteral("(пусто)"); }

private:
    QString grouped(double v, int decimals) const;

    QString groupSeparator;
    QString dateSeparator;
    QString currencySign;
    bool signFirst = false;
};

} // namespace tav::analytics
