#include "fieldLimits.h"

#include "database.h"
#include "error.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace tav {
namespace {

// Columns of the program's own tables whose values have a plausible range
// beyond their type's.
struct PlausibleColumn {
    const char* name;        // TABLE.COLUMN
    double largest = 0;      // money: the largest amount either way
    int decimals = -1;
    int earliestYear = 0;    // dates: from the 1st of January of this year
    int yearsAhead = -1;     // to today plus this many years
};

const PlausibleColumn plausibleColumns[] = {
    // A payment or charge: less than a hundred million rubles, to the kopeck.
    {"PAY.AMOUNT", 99'999'999.99, 2},
    // Payments, and the meter readings taken with them.
    {"PAY.STAMP", 0, -1, 1990, 10},
    {"MEMBER.BD", 0, -1, 1900, 0},
};

// The server stores dates from the year 1 to the year 9999.
const QDate firstStorableDate(1, 1, 1);
const QDate lastStorableDate(9999, 12, 31);

// Magnitudes up to this are shown with the range in a refusal; larger ones
// are limits of the storage type, not of the field.
constexpr double largestShownLimit = 1e15;

bool isFixedPoint(const ColumnInfo& column) {
    constexpr int numeric = 1, decimal = 2;   // subtypes of the integer storage types
    return column.isNumber() && (column.subType == numeric || column.subType == decimal);
}

QString shownDate(const QDate& day) { return day.toString(QStringLiteral("dd.MM.yyyy")); }

void checkNumber(const FieldDef& def, double number, const QVariant& typed) {
    if (def.largest > 0 && !(std::fabs(number) <= def.largest)) {
        QString text = QStringLiteral("Значение «%1» поля «%2» вне допустимого диапазона")
                           .arg(typed.toString(), def.displayName());
        if (def.largest <= largestShownLimit) {
            const int shown = def.decimals >= 0 ? def.decimals : std::max(0, -def.scale);
            const QString limit = QLocale().toString(def.largest, 'f', shown);
            text += QStringLiteral(" (от -%1 до %1)").arg(limit);
        }
        throw Error(text + u'.');
    }
    if (def.decimals >= 0) {
        const double scaled = number * std::pow(10.0, def.decimals);
        if (std::fabs(scaled - std::round(scaled)) > 1e-6)
            throw Error(QStringLiteral("Значение «%1» поля «%2»: после запятой не больше %3 знаков.")
                            .arg(typed.toString(), def.displayName())
                            .arg(def.decimals));
    }
}

void checkDate(const FieldDef& def, const QDate& day, const QVariant& typed) {
    const QDate first = def.earliest.isValid() ? def.earliest : firstStorableDate;
    const QDate last = latestDate(def);
    if (day >= first && day <= last) return;
    const QString given = typed.typeId() == QMetaType::QString ? typed.toString() : shownDate(day);
    throw Error(QStringLiteral("Дата «%1» поля «%2» вне допустимого диапазона (с %3 по %4).")
                    .arg(given, def.displayName(), shownDate(first), shownDate(last)));
}

} // namespace

void applyColumnLimits(Database& db, const ColumnInfo& column, FieldDef& def) {
    def.largest = column.largestMagnitude();
    if (isFixedPoint(column) && !column.relation.isEmpty()) {
        const int precision = db.declaredPrecision(column.relation, column.field);
        if (precision > 0)
            def.largest = std::min(def.largest, (std::pow(10.0, precision) - 1) * std::pow(10.0, column.scale));
    }
    const QString name = column.relation + u'.' + column.field;
    for (const PlausibleColumn& rule : plausibleColumns) {
        if (name != QLatin1String(rule.name)) continue;
        if (rule.largest > 0) def.largest = std::min(def.largest, rule.largest);
        def.decimals = rule.decimals;
        if (rule.earliestYear > 0) def.earliest = QDate(rule.earliestYear, 1, 1);
        def.yearsAhead = rule.yearsAhead;
    }
}

QDate latestDate(const FieldDef& def) {
    if (def.yearsAhead < 0) return lastStorableDate;
    return std::min(QDate::currentDate().addYears(def.yearsAhead), lastStorableDate);
}

void checkLimits(const FieldDef& def, const QVariant& value, const QVariant& typed) {
    switch (def.kind) {
    case FieldKind::Integer:
    case FieldKind::Number: checkNumber(def, value.toDouble(), typed); break;
    case FieldKind::Date: checkDate(def, value.toDate(), typed); break;
    case FieldKind::DateTime: checkDate(def, value.toDateTime().date(), typed); break;
    default: break;
    }
}

} // namespace tav
