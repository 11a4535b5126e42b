/*
 * Gives register grids their cell colours and fills a column's pick list from the database. The
 * six colours are computed once from the tooltip colour and fixed tints, lightened by
 * LightenColor, and CommonCellParams chooses among them by read-only state, filter row and record
 * parity. FillPickList checks the names it puts into SQL text, runs a distinct query and writes
 * the trimmed values into the column.
 */
#include "gridCells.h"

#include "database.h"
#include "error.h"
#include "gridColumn.h"

#include <QApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QToolTip>

namespace tav {

namespace {

int lightenChannel(int c, int percent) {
    // (255 - c) * percent / 100, rounded to the nearest with halves up.
    return c + ((255 - c) * percent * 2 + 100) / 200;
}

void requireIdentifier(const QString& name) {
    // Field and table names go into the SQL text itself, so only plain identifiers are accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch()) throw Error(QStringLiteral("Недопустимое имя: %1").arg(name));
}

} // namespace

QColor LightenColor(const QColor& color, int percent) {
    const int p = std::clamp(percent, 0, 100);
    return QColor(lightenChannel(color.red(), p), lightenChannel(color.green(), p), lightenChannel(color.blue(), p));
}

GridColors GridColors::compute() {
    const QColor info = QToolTip::palette().color(QPalette::ToolTipBase);
    const QColor filtering(196, 228, 255);   // a pale blue
    const QColor readOnly(230, 230, 240);
    return {info, LightenColor(info, 70), filtering, LightenColor(filtering, 70), readOnly, LightenColor(readOnly, 50)};
}

const GridColors& gridColors() {
    // Computed on the first call and kept for the rest of the run.
    static const GridColors colors = GridColors::compute();
    return colors;
}

QColor CommonCellParams(int recordNumber, bool readOnly, bool filterRowVisible) {
    const GridColors& c = gridColors();
    // Record 1 is odd, so the first row takes the odd colour.
    const bool even = recordNumber % 2 == 0;
    if (readOnly) return even ? c.readOnlyEven : c.readOnlyOdd;
    if (filterRowVisible) return even ? c.filteringEven : c.filteringOdd;
    return even ? c.editableEven : c.editableOdd;
}

void FillPickList(Database& db, GridColumn& column, const QString& field, const QString& table,
                  const QString& condition, const QVariantMap& params, const QString& direction,
                  bool copyToKeyList) {
    const QString name = field.isEmpty() ? column.fieldName : field;
    requireIdentifier(name);
    requireIdentifier(table);
    const QString order = direction.trimmed().toUpper();
    // An empty direction is allowed and leaves the database's default order.
    if (!order.isEmpty() && order != QStringLiteral("ASC") && order != QStringLiteral("DESC"))
        throw Error(QStringLiteral("Недопустимый порядок сортировки: %1").arg(direction));
    // Casting to text before trimming lets values of any type be made distinct and ordered as
    // text.
    const QString sql = QStringLiteral("select distinct trim(cast(%1 as varchar(1000))) from %2 "
                                       "where %1 is not null and %3 order by 1 %4")
                            .arg(name, table, condition.isEmpty() ? QStringLiteral("1=1") : condition, order);
    const QList<QVariantList> rows = db.select(sql, params);   // an error leaves the list as it was
    QStringList values;
    for (const QVariantList& row : rows) {
        const QString value = row.value(0).toString().trimmed();
        if (!value.isEmpty()) values.append(value);
    }
    // A single blank entry keeps the drop-down from opening with no entries.
    if (values.isEmpty()) values.append(QStringLiteral(" "));
    column.pickList = values;
    if (copyToKeyList) column.keyList = values;
}

} // namespace tav
