#pragma once
// How the cross-table shows values: the cube's display formats (boolean
// "False,True", dates "dd/MM/yyyy", times "h:mm", floats "%2.2n", currency
// "%2.2m", integers "%g") in the program's locale, as every other window
// shows numbers: its decimal separator, and digits grouped in the values
// of every numeric measure; the labels of date parts; the status zone's "#0.##".
#include "cube.h"
#include "exactNumber.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace tav::analytics {

class CubeFormat {
public:
    // The separators and the currency sign come from the locale.
    explicit CubeFormat(const QLocale& locale = QLocale());

    // A member's label or a field's value in the drill-through rows:
    // integers there are numbers of things (boxes, years) and stay ungrouped.
    QString value(ValueKind kind, const QVariant& v) const;
    // A measure's value in its kind's format, digits grouped.
    QString number(ValueKind kind, double v) const;
    QString number(ValueKind kind, const ExactNumber& v) const;
    QString datePart(DatePart part, int value) const;
    // "#0.##": at most two decimals, no grouping.
    QString status(double v) const;
    QString status(const ExactNumber& v) const;
    static QString nullText() { return QStringLiteral("(пусто)"); }

private:
    // "-1234.5" written with the locale's separators; grouped or not.
    QString localized(const QString& plain, bool grouped) const;
    QString withSign(ValueKind kind, const QString& digits) const;

    QString groupSeparator;
    QString decimalPoint;
    QString dateSeparator;
    QString currencySign;
    bool signFirst = false;
};

} // namespace tav::analytics
