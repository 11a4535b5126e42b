// Showing the cross-table: the order of the members, collapsing, the entries
// of both axes, their headings, and the texts of the cells.
#include "crossTable.h"

#include <algorithm>
#include <cmath>

namespace tav::analytics {

namespace {

// Label of the root node of either axis and of the heading under a member's subtotal.
const QString totalText = QStringLiteral("Итого");
// Path key for a date part with the null code. As a single control character it cannot equal the
// decimal text that levelKey gives every other date part.
const QString nullKey = QStringLiteral("\u0001");

} // namespace

// A plain value level is captioned by its field's name alone. A date-part level adds the part's
// name in parentheses after the field name.
QString CrossTable::levelCaption(Axis axis, int index) const {
    const Level& l = level(axis, index);
    const QString name = source.field(l.field).name();
    return l.part == DatePart::Value ? name : QStringLiteral("%1 (%2)").arg(name, datePartName(l.part));
}

// One heading row or column per level, plus one for measure captions when the measures lie on this
// axis. For example, 2 levels with measures give 3. The minimum of 1 keeps a heading for an axis
// with no levels, whose only entry is the grand total.
int CrossTable::headingDepth(Axis axis) const {
    const AxisData& a = data(axis);
    return std::max(1, int(a.levels.size()) + (a.measureLevel ? 1 : 0));
}

// Node 0, the root, is labelled with the total text. Whole values are formatted from the field's
// value for the code. For a date part, the null code gets the null text, and any other code is
// looked up in the part's values before formatting.
QString CrossTable::memberLabel(Axis axis, int index) const {
    const Node& n = node(axis, index);
    if (n.level < 0) return totalText;
    const Level& l = level(axis, n.level);
    const CubeField& field = source.field(l.field);
    if (l.part == DatePart::Value) return fmt.value(field.kind(), field.value(n.code));
    if (n.code == CubeField::nullCode) return CubeFormat::nullText();
    return fmt.datePart(l.part, field.part(l.part).values[n.code]);
}

// Keys name members in collapse paths stored in the slice. They come from the field's key or the
// part's raw number rather than the formatted label, so they do not depend on the CubeFormat in
// use.
QString CrossTable::levelKey(const Level& l, uint32_t code) const {
    const CubeField& field = source.field(l.field);
    if (l.part == DatePart::Value) return field.key(code);
    return code == CubeField::nullCode ? nullKey : QString::number(field.part(l.part).values[code]);
}

// The field name followed by the aggregate's name in parentheses, matching the captions the sort
// menu offers.
QString CrossTable::measureCaption(int measure) const {
    const Measure& m = arrangement.measures[measure];
    return QStringLiteral("%1 (%2)").arg(m.field, aggregateName(m.function));
}

// Count and Distinct always give integers, whatever the field's kind. An average keeps Currency
// but turns any other kind into Float. Every other function keeps the field's kind, so the minimum
// of a date field is still a date.
ValueKind CrossTable::resultKind(int measure) const {
    const ValueKind kind = source.field(measureFields[size_t(measure)]).kind();
    switch (arrangement.measures[measure].function) {
    case Aggregate::Count:
    case Aggregate::Distinct: return ValueKind::Integer;
    case Aggregate::Average: return kind == ValueKind::Currency ? kind : ValueKind::Float;
    default: return kind;
    }
}

// Children in the order of their dimension: by label, or by a measure's
// total over the other axis (members without a value last), either way.
void CrossTable::sortChildren(Axis axis) {
    AxisData& a = data(axis);
    // Node 0 of the other axis is its root. Sorting by a measure therefore compares each member's
    // total across the whole other axis. The values come from nodeValue, so the aggregates must
    // already be filled.
    const int otherRoot = 0;
    for (Node& parent : a.nodes) {
        if (parent.children.size() < 2) continue;
        // All children of one parent sit on the same level, so the first child's level gives the
        // dimension and date part for the whole group.
        const Level& lv = a.levels[size_t(a.nodes[size_t(parent.children.front())].level)];
        const Dimension& dim = (axis == Axis::Rows ? arrangement.rows : arrangement.columns)[lv.dimension];
        // Whole values compare by the field's ranks of their codes. Date parts compare by the
        // codes themselves.
        const std::vector<uint32_t>* ranks = lv.part == DatePart::Value ? &source.field(lv.field).ranks() : nullptr;
        auto labelLess = [&](int x, int y) {
            const uint32_t cx = a.nodes[size_t(x)].code, cy = a.nodes[size_t(y)].code;
            return ranks ? (*ranks)[cx] < (*ranks)[cy] : cx < cy;
        };
        auto valueOf = [&](int n) {
            return axis == Axis::Rows ? nodeValue(n, otherRoot, dim.sort.measure)
                                      : nodeValue(otherRoot, n, dim.sort.measure);
        };
        // A sort measure index past the current measures falls back to label order instead of
        // reading a missing measure.
        const bool byMeasure = dim.sort.by == AxisSort::By::Measure && dim.sort.measure < measureCount();
        const bool descending = dim.sort.descending;
        // Stable sort keeps the tree's existing order among members that compare equal.
        std::stable_sort(parent.children.begin(), parent.children.end(), [&](int x, int y) {
            if (byMeasure) {
                const auto vx = valueOf(x), vy = valueOf(y);
                // Checked before the direction, so members without a value end up last in both
                // ascending and descending order.
                if (vx.has_value() != vy.has_value()) return vx.has_value();
                // Equal values fall through to ascending label order even when the sort is
                // descending.
                if (vx && *vx != *vy) return descending ? *vx > *vy : *vx < *vy;
                return labelLess(x, y);
            }
            return descending ? labelLess(y, x) : labelLess(x, y);
        });
    }
}

QStringList CrossTable::path(Axis axis, int index) const {
    const AxisData& a = data(axis);
    QStringList keys;
    // Walks from the node up to, but not including, the root, prepending each key so the list runs
    // from the top level down. The root itself gives an empty path.
    for (int n = index; n > 0; n = a.nodes[size_t(n)].parent) {
        const Node& at = a.nodes[size_t(n)];
        keys.prepend(levelKey(a.levels[size_t(at.level)], at.code));
    }
    return keys;
}

void CrossTable::setCollapsed(Axis axis, const QSet<QStringList>& paths) {
    AxisData& a = data(axis);
    // Starts at 1 so the grand total can never collapse. A listed path whose member has no
    // children stays expanded.
    for (size_t n = 1; n < a.nodes.size(); ++n)
        a.nodes[n].collapsed = !a.nodes[n].children.empty() && paths.contains(path(axis, int(n)));
    // The slice keeps the paths it was given, including any that match no member now. The table is
    // then only flattened again, with no re-aggregation.
    arrangement.collapsed(axis) = paths;
    flatten(axis);
}

QSet<QStringList> CrossTable::expandablePaths(Axis axis) const {
    const AxisData& a = data(axis);
    QSet<QStringList> paths;
    // Node 0 is skipped, so the root's empty path is never offered.
    for (size_t n = 1; n < a.nodes.size(); ++n)
        if (!a.nodes[n].children.empty()) paths.insert(path(axis, int(n)));
    return paths;
}

// A member with its members shown is followed by its total; a collapsed
// member stands for its total in one entry. The grand total comes last.
void CrossTable::flatten(Axis axis) {
    AxisData& a = data(axis);
    std::vector<Entry> base;
    // A generic lambda that receives itself, so it can recurse depth-first over children in their
    // sorted order.
    auto visit = [&](auto&& self, int parent) -> void {
        for (int child : a.nodes[size_t(parent)].children) {
            const Node& n = a.nodes[size_t(child)];
            if (!n.children.empty() && !n.collapsed) {
                self(self, child);
                // The subtotal follows the member's last descendant. A collapsed member or a leaf
                // produces one non-total entry instead.
                if (a.totals) base.push_back({child, true, -1});
            } else {
                base.push_back({child, false, -1});
            }
        }
    };
    if (a.levels.empty()) {
        // With no levels the axis has exactly one entry, the grand total.
        base.push_back({0, true, -1});
    } else {
        visit(visit, 0);
        // The grand total is also added when nothing else was listed, for example when the root
        // has no children, so the axis never has zero entries.
        if (a.totals || base.empty()) base.push_back({0, true, -1});
    }
    a.entries.clear();
    for (const Entry& e : base) {
        if (!a.measureLevel) {
            a.entries.push_back(e);
            continue;
        }
        // The measure varies fastest. Three base entries with 2 measures become 6 entries: A/m0,
        // A/m1, B/m0, B/m1 and so on.
        for (int m = 0; m < measureCount(); ++m) a.entries.push_back({e.node, e.total, m});
    }
}

CrossTable::Heading CrossTable::heading(Axis axis, int entry, int headingLevel) const {
    const AxisData& a = data(axis);
    const Entry& e = a.entries[size_t(entry)];
    // With measures on this axis, the last heading level always shows the measure caption.
    if (a.measureLevel && headingLevel == headingDepth(axis) - 1)
        return {measureCaption(e.measure), -1, e.total, true};
    // The member of this entry at the heading's depth, if it goes that deep.
    std::vector<int> chain;
    // Builds the chain of nodes from the top level down to the entry's node. Its length is the
    // member's depth, and the root has depth 0.
    for (int n = e.node; n > 0; n = a.nodes[size_t(n)].parent) chain.insert(chain.begin(), n);
    const int depth = int(chain.size());
    if (headingLevel < depth) return {memberLabel(axis, chain[size_t(headingLevel)]), chain[size_t(headingLevel)], e.total};
    // The level just below a subtotal's member says "Итого", and deeper levels stay empty. For
    // example, with 2 levels, the subtotal of a level-0 member shows its label at level 0 and
    // "Итого" at level 1. The grand total shows "Итого" at level 0.
    if (e.total && headingLevel == depth) return {totalText, -1, true};
    return {QString(), -1, e.total};
}

int CrossTable::measureOf(int rowEntry, int columnEntry) const {
    // With no measures every cell has measure -1, which text() shows as text.
    if (measureCount() == 0) return -1;
    if (rowAxis.measureLevel) return rowAxis.entries[size_t(rowEntry)].measure;
    if (columnAxis.measureLevel) return columnAxis.entries[size_t(columnEntry)].measure;
    // When neither axis carries the measures, the cell uses measure 0.
    return 0;
}

bool CrossTable::isTotal(int rowEntry, int columnEntry) const {
    // A cell is a total when either its row or its column is a subtotal or grand total. A
    // collapsed member's entry does not count as a total.
    return rowAxis.entries[size_t(rowEntry)].total || columnAxis.entries[size_t(columnEntry)].total;
}

std::optional<double> CrossTable::value(int rowEntry, int columnEntry) const {
    return nodeValue(rowAxis.entries[size_t(rowEntry)].node, columnAxis.entries[size_t(columnEntry)].node,
                     measureOf(rowEntry, columnEntry));
}

std::optional<ExactNumber> CrossTable::exactValue(int rowEntry, int columnEntry) const {
    return nodeExactValue(rowAxis.entries[size_t(rowEntry)].node, columnAxis.entries[size_t(columnEntry)].node,
                          measureOf(rowEntry, columnEntry));
}

QString CrossTable::text(int rowEntry, int columnEntry) const {
    const ValueKind kind = measureOf(rowEntry, columnEntry) < 0 ? ValueKind::Text
                                                                 : resultKind(measureOf(rowEntry, columnEntry));
    // Numeric results take the exact value when the measure has one and fall back to the double
    // otherwise.
    if (isNumeric(kind))
        if (const std::optional<ExactNumber> exact = exactValue(rowEntry, columnEntry)) return fmt.number(kind, *exact);
    const std::optional<double> v = value(rowEntry, columnEntry);
    if (!v) return {};
    if (isNumeric(kind)) return fmt.number(kind, *v);
    // Non-numeric results, such as the minimum of a date field, are turned from the double back
    // into a value of their kind before formatting.
    return fmt.value(kind, valueOfNumber(kind, *v));
}

std::vector<size_t> CrossTable::rowsBehind(int rowEntry, int columnEntry) const {
    struct Condition { const Level* level; uint32_t code; };
    std::vector<Condition> conditions;
    // The root adds no condition, so a grand-total row or column constrains nothing on its axis.
    auto collect = [&](const AxisData& a, int node) {
        for (int n = node; n > 0; n = a.nodes[size_t(n)].parent)
            conditions.push_back({&a.levels[size_t(a.nodes[size_t(n)].level)], a.nodes[size_t(n)].code});
    };
    collect(rowAxis, rowAxis.entries[size_t(rowEntry)].node);
    collect(columnAxis, columnAxis.entries[size_t(columnEntry)].node);
    std::vector<size_t> found;
    // Scans every cube row. A row is kept when each level's code, mapped through levelCode for
    // date parts, equals the node's code. The filters are only checked for rows that already
    // match.
    for (size_t row = 0; row < source.rowCount(); ++row) {
        const bool match = std::all_of(conditions.begin(), conditions.end(), [&](const Condition& c) {
            return levelCode(*c.level, source.field(c.level->field).code(row)) == c.code;
        });
        if (match && passes(row)) found.push_back(row);
    }
    return found;
}

} // namespace tav::analytics
