#pragma once
// The slice: how the fields of a cube are arranged into a cross-table. Row,
// column and page dimensions (a date field shows as some of its parts, year
// and month by default), measures (a field and what is computed of it), the
// values each field leaves out, totals, and the members shown collapsed.
// This arrangement is what a layout stores.
#include "cube.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav::analytics {

enum class Zone { Rows, Columns, Pages, Measures };
enum class Aggregate { Sum, Count, Average, Min, Max, Distinct };
enum class Axis { Rows, Columns };

QString aggregateName(Aggregate a);   // "сумма", "количество", ...
// What can be computed of a field of this kind.
QList<Aggregate> aggregatesFor(ValueKind kind);
QString datePartName(DatePart p);     // "год", "квартал", ...

struct AxisSort {
    enum class By { Label, Measure };
    By by = By::Label;
    bool descending = false;
    int measure = 0;   // for By::Measure: the measure's place in the slice
    bool operator==(const AxisSort&) const = default;
};

struct Dimension {
    QString field;
    QList<DatePart> parts{DatePart::Value};   // date fields: the parts shown, outermost first
    AxisSort sort;
    bool operator==(const Dimension&) const = default;
};

struct Measure {
    QString field;
    Aggregate function = Aggregate::Sum;
    bool operator==(const Measure&) const = default;
};

class Slice {
public:
    QList<Dimension> rows;
    QList<Dimension> columns;
    QList<Dimension> pages;
    QList<Measure> measures;
    // By field: the keys (CubeField::key) of the values left out.
    QHash<QString, QSet<QString>> excluded;
    // By axis: the members shown collapsed, each as the keys of its path.
    QSet<QStringList> collapsedRows;
    QSet<QStringList> collapsedColumns;
    bool rowTotals = true;
    bool columnTotals = true;
    bool measuresOnRows = false;

    bool operator==(const Slice&) const = default;
    bool isEmpty() const { return rows.isEmpty() && columns.isEmpty() && pages.isEmpty() && measures.isEmpty(); }

    QList<Dimension>& dimensions(Zone zone);
    const QList<Dimension>& dimensions(Zone zone) const;
    QSet<QStringList>& collapsed(Axis axis) { return axis == Axis::Rows ? collapsedRows : collapsedColumns; }
    const QSet<QStringList>& collapsed(Axis axis) const {
        return axis == Axis::Rows ? collapsedRows : collapsedColumns;
    }

    // The dimension zone that holds the field, if any.
    std::optional<Zone> zoneOf(const QString& field) const;

    // Puts a field at `index` of a zone (-1: at the end). A dimension leaves
    // the zone it was in; a measure is added beside the others, with the
    // first function its kind allows (sum for numbers, count otherwise).
    void place(const Cube& cube, const QString& field, Zone zone, int index = -1);
    // Moves the item at `from` of a zone to `index` of another (or the same) zone.
    void move(const Cube& cube, Zone fromZone, int from, Zone toZone, int index);
    void remove(Zone zone, int index);
    // Rows become columns and columns rows.
    void swapAxes();
    void clear() { *this = Slice(); }

    // Drops what names a field the cube does not have; returns those names.
    QStringList keepFieldsOf(const Cube& cube);

private:
    void forget(const QString& field);   // its dimension place and its filter
};

} // namespace tav::analytics
