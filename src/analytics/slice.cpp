/*
 * Edits a slice: placing, moving and removing fields across the row, column, page and measure
 * zones, swapping axes, and pruning what a changed cube lacks. Every dimension move goes through
 * place. place first takes the field out of any dimension zone it already occupies, so each field
 * is a dimension in one zone at most, and a moved dimension keeps its parts and sort. Any change
 * to the rows or columns clears that axis's collapsed set, because collapsed paths are keyed by
 * the axis's dimensions. Removing a measure renumbers the measure indices that sorts refer to.
 */
#include "slice.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tav::analytics {

QString aggregateName(Aggregate a) {
    switch (a) {
    case Aggregate::Sum: return QStringLiteral("сумма");
    case Aggregate::Count: return QStringLiteral("количество");
    case Aggregate::Average: return QStringLiteral("среднее");
    case Aggregate::Min: return QStringLiteral("минимум");
    case Aggregate::Max: return QStringLiteral("максимум");
    case Aggregate::Distinct: return QStringLiteral("различных");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QList<Aggregate> aggregatesFor(ValueKind kind) {
    // The first entry of each list is the default function that place gives a new measure.
    if (isNumeric(kind))
        return {Aggregate::Sum, Aggregate::Count, Aggregate::Average, Aggregate::Min, Aggregate::Max,
                Aggregate::Distinct};
    if (isTemporal(kind) || kind == ValueKind::Time)
        return {Aggregate::Count, Aggregate::Min, Aggregate::Max, Aggregate::Distinct};
    // Kinds that are neither numeric nor temporal nor time allow only counting.
    return {Aggregate::Count, Aggregate::Distinct};
}

QString datePartName(DatePart p) {
    switch (p) {
    case DatePart::Year: return QStringLiteral("год");
    case DatePart::Quarter: return QStringLiteral("квартал");
    case DatePart::Month: return QStringLiteral("месяц");
    case DatePart::Day: return QStringLiteral("день");
    case DatePart::Value: break;
    }
    return QStringLiteral("значение");
}

QList<Dimension>& Slice::dimensions(Zone zone) {
    // Reuses the const overload and removes const from its result; the object itself is not const
    // here.
    return const_cast<QList<Dimension>&>(std::as_const(*this).dimensions(zone));
}

const QList<Dimension>& Slice::dimensions(Zone zone) const {
    switch (zone) {
    case Zone::Columns: return columns;
    case Zone::Pages: return pages;
    // Zone::Measures also falls here and yields the rows, so callers handle measures before asking
    // for a dimension list.
    default: return rows;
    }
}

std::optional<Zone> Slice::zoneOf(const QString& field) const {
    for (Zone z : {Zone::Rows, Zone::Columns, Zone::Pages})
        for (const Dimension& d : dimensions(z))
            if (d.field == field) return z;
    return std::nullopt;
}

void Slice::place(const Cube& cube, const QString& field, Zone zone, int index) {
    const int at = cube.fieldIndex(field);
    // A field the cube does not have is ignored.
    if (at < 0) return;
    const ValueKind kind = cube.field(at).kind();
    if (zone == Zone::Measures) {
        const Measure m{field, aggregatesFor(kind).first()};
        // A negative index or one past the end appends: with three measures, index -1 or 7 both
        // insert at 3.
        measures.insert(index < 0 || index > measures.size() ? measures.size() : index, m);
        return;
    }
    Dimension d{field};
    // Dates default to year and month, but a field already placed replaces this below with its own
    // parts and sort.
    if (isTemporal(kind)) d.parts = {DatePart::Year, DatePart::Month};
    if (const auto from = zoneOf(field)) {
        QList<Dimension>& source = dimensions(*from);
        for (qsizetype i = 0; i < source.size(); ++i)
            if (source[i].field == field) {
                d = source.takeAt(i);
                // The index was counted before the removal. Rows [A,B,C] with A (i 0) dropped at
                // 2, between B and C, becomes index 1 after taking A out, giving [B,A,C].
                if (*from == zone && index > i) --index;
                break;
            }
        // Pages have no collapsed members, so only a rows or columns source clears one.
        if (*from != Zone::Pages) collapsed(*from == Zone::Rows ? Axis::Rows : Axis::Columns).clear();
    }
    QList<Dimension>& target = dimensions(zone);
    target.insert(index < 0 || index > target.size() ? target.size() : index, d);
    if (zone != Zone::Pages) collapsed(zone == Zone::Rows ? Axis::Rows : Axis::Columns).clear();
}

void Slice::move(const Cube& cube, Zone fromZone, int from, Zone toZone, int index) {
    if (fromZone == Zone::Measures) {
        if (from < 0 || from >= measures.size()) return;
        if (toZone == Zone::Measures) {
            const Measure m = measures.takeAt(from);
            // Same shift as for dimensions: a measure dropped after its own place loses one
            // position to its removal.
            if (index > from) --index;
            measures.insert(index < 0 || index > measures.size() ? measures.size() : index, m);
        } else {
            // A measure dragged to a dimension zone stops being a measure and becomes a dimension
            // of the same field.
            const QString field = measures.takeAt(from).field;
            place(cube, field, toZone, index);
        }
        return;
    }
    const QList<Dimension>& source = dimensions(fromZone);
    if (from < 0 || from >= source.size()) return;
    // Dimensions are moved by field name; place finds and removes the old entry itself.
    place(cube, source[from].field, toZone, index);
}

void Slice::remove(Zone zone, int index) {
    if (zone == Zone::Measures) {
        if (index < 0 || index >= measures.size()) return;
        measures.removeAt(index);
        // Sorting by a measure follows it to its new place, or ends with it.
        for (QList<Dimension>* axis : {&rows, &columns})
            for (Dimension& d : *axis) {
                if (d.sort.by != AxisSort::By::Measure) continue;
                // With measures [m0,m1,m2] and m1 removed, a sort by 1 returns to ascending by
                // label and a sort by 2 becomes a sort by 1.
                if (d.sort.measure == index) d.sort = {};
                else if (d.sort.measure > index) --d.sort.measure;
            }
        return;
    }
    QList<Dimension>& list = dimensions(zone);
    if (index < 0 || index >= list.size()) return;
    // Goes by field name, so the field's filter is dropped along with its place.
    forget(list[index].field);
}

void Slice::forget(const QString& field) {
    for (Zone z : {Zone::Rows, Zone::Columns, Zone::Pages}) {
        QList<Dimension>& list = dimensions(z);
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].field == field) {
                list.removeAt(i);
                // A field appears once per zone at most, so the search stops at the first match.
                if (z != Zone::Pages) collapsed(z == Zone::Rows ? Axis::Rows : Axis::Columns).clear();
                break;
            }
    }
    // Also clears the values the field left out.
    excluded.remove(field);
}

void Slice::swapAxes() {
    // Collapsed sets and total switches travel with their dimensions, and measures flip to the
    // other side.
    std::swap(rows, columns);
    std::swap(collapsedRows, collapsedColumns);
    std::swap(rowTotals, columnTotals);
    measuresOnRows = !measuresOnRows;
}

QStringList Slice::keepFieldsOf(const Cube& cube) {
    QStringList dropped;
    // A field may be both a dimension and a measure; it is named only once.
    auto note = [&](const QString& field) {
        if (!dropped.contains(field)) dropped.append(field);
    };
    for (Zone z : {Zone::Rows, Zone::Columns, Zone::Pages}) {
        QList<Dimension>& list = dimensions(z);
        // Walks backwards so each removeAt leaves the indices still to be visited unchanged.
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (cube.fieldIndex(list[i].field) < 0) {
                note(list[i].field);
                list.removeAt(i);
            }
    }
    for (qsizetype i = measures.size() - 1; i >= 0; --i) {
        const int at = cube.fieldIndex(measures[i].field);
        if (at < 0) {
            note(measures[i].field);
            // Removed through remove so that sorts by later measures are renumbered.
            remove(Zone::Measures, int(i));
            continue;
        }
        // A field whose kind changed keeps its place with a function it allows.
        const QList<Aggregate> allowed = aggregatesFor(cube.field(at).kind());
        if (!allowed.contains(measures[i].function)) measures[i].function = allowed.first();
    }
    for (auto it = excluded.begin(); it != excluded.end();)
        it = cube.fieldIndex(it.key()) < 0 ? excluded.erase(it) : std::next(it);
    // Sorted by name so the message lists the fields in a stable order.
    std::sort(dropped.begin(), dropped.end());
    return dropped;
}

} // namespace tav::analytics
