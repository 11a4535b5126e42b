// Computing the cross-table: resolving the slice against the cube, one pass
// over the rows into leaf cells, the member trees, and the totals.
#include "crossTable.h"

#include "error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tav::analytics {

namespace {

// Rows read per field into each buffer in one step, in both passes over the cube.
constexpr size_t blockRows = 4096;
// 2^22 = 4,194,304 slots of int32_t, 16 MiB, is the largest key space numbered through a plain
// array.
constexpr uint64_t denseKeyLimit = 1u << 22;    // keys counted in a plain array up to here
// 2^20 = 1,048,576 int64_t slots, 8 MiB, is the largest row id by column id grid kept as a plain
// array.
constexpr uint64_t denseCellLimit = 1u << 20;   // leaf cells held in a plain array up to here

// Numbers the distinct keys of an axis in the order they are met.
class KeyIds {
public:
    // Dense mode indexes an array by the key itself, so every key must be below keyCount; larger
    // key spaces use the hash map. Ids are given in order of first sight, and keys maps an id back
    // to its key.
    explicit KeyIds(uint64_t keyCount) {
        if (keyCount <= denseKeyLimit) dense.assign(size_t(keyCount), -1);
    }
    int32_t idOf(uint64_t key) {
        if (!dense.empty()) {
            int32_t& slot = dense[size_t(key)];
            if (slot < 0) slot = add(key);
            return slot;
        }
        const auto [it, added] = sparse.try_emplace(key, int32_t(keys.size()));
        if (added) keys.push_back(key);
        return it->second;
    }
    std::vector<uint64_t> keys;   // by id

private:
    int32_t add(uint64_t key) {
        keys.push_back(key);
        return int32_t(keys.size() - 1);
    }
    std::vector<int32_t> dense;
    std::unordered_map<uint64_t, int32_t> sparse;
};

// Product of the level radices, which is the number of possible keys; an empty axis gives 1, so
// everything falls under key 0. Radices 12 and 31 give 372. The division check throws before the
// product could overflow.
uint64_t keyCount(const std::vector<uint32_t>& radix) {
    uint64_t product = 1;
    for (uint32_t r : radix) {
        if (product > std::numeric_limits<uint64_t>::max() / r)
            throw Error(QStringLiteral("Слишком много сочетаний значений в строках или столбцах: "
                                       "уберите одно из полей."));
        product *= r;
    }
    return product;
}

// Row node in the high 32 bits and column node in the low 32 bits.
uint64_t pairKey(int rowNode, int columnNode) { return (uint64_t(uint32_t(rowNode)) << 32) | uint32_t(columnNode); }

void addDistinct(std::vector<uint32_t>& codes, uint32_t code) {
    codes.push_back(code);
    // Duplicates are squeezed out now and then, so the list stays near its distinct size.
    if (codes.size() >= 64 && (codes.size() & (codes.size() - 1)) == 0) {
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    }
}

void squeeze(std::vector<uint32_t>& codes) {
    // Final full deduplication, which leaves the codes sorted.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
}

} // namespace

namespace {

// The least and the greatest so far, taking in `low` to `high` (the first
// range when `first`).
template <typename T>
void widen(T& least, T& greatest, T low, T high, bool first) {
    least = first ? low : std::min(least, low);
    greatest = first ? high : std::max(greatest, high);
}

} // namespace

void CrossTable::Accumulator::add(double v) {
    // NaN values are skipped entirely and do not raise count; the first value counted sets both
    // min and max.
    if (std::isnan(v)) return;
    widen(min, max, v, v, count == 0);
    sum += v;
    ++count;
}

void CrossTable::Accumulator::addUnits(int64_t units) {
    // Exact values are kept as integer units and share count with add, since a field is either
    // exact or not.
    widen(unitMin, unitMax, units, units, count == 0);
    unitSum += units;
    ++count;
}

void CrossTable::Accumulator::merge(const Accumulator& other) {
    // any is carried over even from an accumulator with no counted values; min and max are widened
    // for both doubles and units.
    any = any || other.any;
    if (other.count == 0) return;
    widen(min, max, other.min, other.max, count == 0);
    widen(unitMin, unitMax, other.unitMin, other.unitMax, count == 0);
    sum += other.sum;
    unitSum += other.unitSum;
    count += other.count;
}

CrossTable::CrossTable(const Cube& cube, const Slice& slice, const CubeFormat& format)
    : source(cube), arrangement(slice), fmt(format) {
    // The order matters: resolve fixes the levels, measures and filters that aggregate reads, the
    // trees must exist before sorting, and collapsed paths are applied last.
    resolve();
    aggregate();
    sortChildren(Axis::Rows);
    sortChildren(Axis::Columns);
    setCollapsed(Axis::Rows, arrangement.collapsedRows);
    setCollapsed(Axis::Columns, arrangement.collapsedColumns);
}

// The levels of both axes, the measures and the filters, as cube indexes.
void CrossTable::resolve() {
    auto levelsOf = [this](const QList<Dimension>& dims, AxisData& axis) {
        // Fields missing from the cube are skipped. A temporal field with parts gives one level
        // per part, and any other field gives one Value level. The radix is the count of codes at
        // that level, and d records which dimension the level came from.
        for (qsizetype d = 0; d < dims.size(); ++d) {
            const int f = source.fieldIndex(dims[d].field);
            if (f < 0) continue;
            const CubeField& field = source.field(f);
            QList<DatePart> parts = dims[d].parts;
            if (!isTemporal(field.kind()) || parts.isEmpty()) parts = {DatePart::Value};
            for (DatePart p : parts) {
                axis.levels.push_back({f, p, int(d)});
                axis.radix.push_back(p == DatePart::Value ? field.distinctCount()
                                                          : uint32_t(field.part(p).values.size()));
            }
        }
    };
    levelsOf(arrangement.rows, rowAxis);
    levelsOf(arrangement.columns, columnAxis);
    rowAxis.totals = arrangement.rowTotals;
    columnAxis.totals = arrangement.columnTotals;
    // Measures become a heading level only when there are more than one, on the axis the slice
    // chose.
    const bool several = arrangement.measures.size() > 1;
    rowAxis.measureLevel = several && arrangement.measuresOnRows;
    columnAxis.measureLevel = several && !arrangement.measuresOnRows;

    QList<Measure> usable;
    // Measures naming missing fields are removed from the arrangement, so measure index m matches
    // measureFields[m] everywhere after this.
    for (const Measure& m : arrangement.measures) {
        const int f = source.fieldIndex(m.field);
        if (f < 0) continue;
        usable.append(m);
        measureFields.push_back(f);
    }
    arrangement.measures = usable;

    // Only the fields placed as dimensions filter.
    for (Zone z : {Zone::Rows, Zone::Columns, Zone::Pages})
        for (const Dimension& d : arrangement.dimensions(z)) {
            const QSet<QString> out = arrangement.excluded.value(d.field);
            const int f = source.fieldIndex(d.field);
            if (out.isEmpty() || f < 0) continue;
            Filter filter{f, std::vector<uint8_t>(source.field(f).distinctCount(), 1)};
            for (const QString& key : out)
                if (const int64_t code = source.field(f).codeOfKey(key); code >= 0) filter.allowed[size_t(code)] = 0;
            filters.push_back(std::move(filter));
        }
}

uint32_t CrossTable::levelCode(const Level& level, uint32_t fieldCode) const {
    if (level.part == DatePart::Value) return fieldCode;
    // Maps a field code to the code of the date part through the part's codeOf table.
    return source.field(level.field).part(level.part).codeOf[fieldCode];
}

bool CrossTable::passes(size_t row) const {
    return std::all_of(filters.begin(), filters.end(),
                       [&](const Filter& f) { return f.allowed[source.field(f.field).code(row)] != 0; });
}

// One pass over the rows finds the leaf cell of every row and adds the
// row's measure values to it; the totals are rolled up from the leaf cells.
void CrossTable::aggregate() {
    const size_t rows = source.rowCount();
    KeyIds rowIds(keyCount(rowAxis.radix)), columnIds(keyCount(columnAxis.radix));

    // The fields read per block, each once: levels, filters and measures.
    std::vector<int> used;
    auto slotOf = [&](int field) {
        const auto it = std::find(used.begin(), used.end(), field);
        if (it != used.end()) return int(it - used.begin());
        used.push_back(field);
        return int(used.size() - 1);
    };
    struct LevelRead { int slot; const std::vector<uint32_t>* map; uint32_t radix; };
    auto readsOf = [&](const AxisData& axis) {
        std::vector<LevelRead> reads;
        for (size_t l = 0; l < axis.levels.size(); ++l) {
            const Level& lv = axis.levels[l];
            const int slot = slotOf(lv.field);
            reads.push_back({slot, lv.part == DatePart::Value ? nullptr : &source.field(lv.field).part(lv.part).codeOf,
                             axis.radix[l]});
        }
        return reads;
    };
    const std::vector<LevelRead> rowReads = readsOf(rowAxis), columnReads = readsOf(columnAxis);
    std::vector<std::pair<int, const uint8_t*>> filterReads;
    for (const Filter& f : filters) filterReads.push_back({slotOf(f.field), f.allowed.data()});
    std::vector<int> measureSlots;
    for (int f : measureFields) measureSlots.push_back(slotOf(f));

    std::vector<std::vector<uint32_t>> block(used.size(), std::vector<uint32_t>(blockRows));
    std::vector<int32_t> rowIdOf(rows), columnIdOf(rows);
    // Builds a mixed-radix number from the level codes. With radices 3 and 5, codes 2 and 4 give 2
    // * 5 + 4 = 14.
    auto keyOf = [&](const std::vector<LevelRead>& reads, size_t i) {
        uint64_t key = 0;
        for (const LevelRead& r : reads) {
            const uint32_t code = block[size_t(r.slot)][i];
            key = key * r.radix + (r.map ? (*r.map)[code] : code);
        }
        return key;
    };
    // First pass: rows failing a filter get row id -1, which the second pass skips; their column
    // id is never read.
    for (size_t start = 0; start < rows; start += blockRows) {
        const size_t n = std::min(blockRows, rows - start);
        for (size_t s = 0; s < used.size(); ++s) source.field(used[s]).rowCodes().read(start, n, block[s].data());
        for (size_t i = 0; i < n; ++i) {
            bool in = true;
            for (const auto& [slot, allowed] : filterReads) in = in && allowed[block[size_t(slot)][i]] != 0;
            if (!in) {
                rowIdOf[start + i] = -1;
                continue;
            }
            rowIdOf[start + i] = rowIds.idOf(keyOf(rowReads, i));
            columnIdOf[start + i] = columnIds.idOf(keyOf(columnReads, i));
        }
    }

    // Leaf cells: a plain array when the pairs are few enough, else a map.
    const size_t measures = measureFields.size();
    const size_t columns = columnIds.keys.size();
    // Dense when row ids times column ids stay within 2^20; 1000 by 1000 = 1,000,000 cells still
    // qualifies.
    const bool dense = uint64_t(rowIds.keys.size()) * columns <= denseCellLimit;
    std::unordered_map<uint64_t, size_t> sparseCells;
    std::vector<std::pair<uint64_t, size_t>> leafCells;   // (row id * columns + column id, leaf slot)
    std::vector<int64_t> denseCells(dense ? rowIds.keys.size() * columns : 0, -1);
    std::vector<Accumulator> leafAccs;
    std::vector<std::vector<uint32_t>> leafDistinct;
    const bool anyDistinct = std::any_of(arrangement.measures.begin(), arrangement.measures.end(),
                                         [](const Measure& m) { return m.function == Aggregate::Distinct; });
    // Each leaf reserves max(measures, 1) accumulators, so a slice without measures still marks
    // its cells through any. Distinct code lists are kept only when some measure counts distinct
    // values.
    auto newLeaf = [&](uint64_t cell) {
        const size_t slot = leafCells.size();
        leafCells.push_back({cell, slot});
        leafAccs.resize(leafAccs.size() + std::max<size_t>(measures, 1));
        if (anyDistinct) leafDistinct.resize(leafDistinct.size() + measures);
        return slot;
    };
    auto leafSlot = [&](uint64_t cell) {
        if (dense) {
            int64_t& known = denseCells[size_t(cell)];
            if (known < 0) known = int64_t(newLeaf(cell));
            return size_t(known);
        }
        const auto [it, added] = sparseCells.try_emplace(cell, leafCells.size());
        if (added) newLeaf(cell);
        return it->second;
    };
    std::vector<const CubeField*> measured;
    for (int f : measureFields) measured.push_back(&source.field(f));
    // Second pass: only measure fields are read again, because the row and column ids were stored
    // by the first pass.
    for (size_t start = 0; start < rows; start += blockRows) {
        const size_t n = std::min(blockRows, rows - start);
        for (size_t m = 0; m < measures; ++m)
            source.field(measureFields[m]).rowCodes().read(start, n, block[size_t(measureSlots[m])].data());
        for (size_t i = 0; i < n; ++i) {
            const int32_t r = rowIdOf[start + i];
            if (r < 0) continue;
            ++passedRows;
            const size_t slot = leafSlot(uint64_t(r) * columns + uint64_t(columnIdOf[start + i]));
            const size_t base = slot * std::max<size_t>(measures, 1);
            // Marks the cell as having rows even when every measure value in it is null.
            leafAccs[base].any = true;
            for (size_t m = 0; m < measures; ++m) {
                const uint32_t code = block[size_t(measureSlots[m])][i];
                Accumulator& acc = leafAccs[base + m];
                acc.any = true;
                // Null codes mark the cell as having rows but add nothing to any measure.
                if (code == CubeField::nullCode) continue;
                const Aggregate fn = arrangement.measures[qsizetype(m)].function;
                // Count and Distinct count non-null codes; other functions add exact units or
                // doubles, depending on the field.
                if (fn == Aggregate::Count || fn == Aggregate::Distinct) ++acc.count;
                else if (measured[m]->isExact()) acc.addUnits(measured[m]->units(code));
                else acc.add(measured[m]->number(code));
                if (fn == Aggregate::Distinct) addDistinct(leafDistinct[slot * measures + m], code);
            }
        }
    }

    // Trees are built from the keys in id order, then each leaf is rolled up into the totals.
    buildTree(rowAxis, rowIds.keys);
    buildTree(columnAxis, columnIds.keys);
    rollUp(leafCells, columns, leafAccs, leafDistinct);
}

// The members of an axis: one node per distinct path of level codes.
void CrossTable::buildTree(AxisData& axis, const std::vector<uint64_t>& keys) {
    // Node 0 is the root. childOf finds a node's child by (parent, code), so identical paths share
    // nodes.
    axis.nodes.assign(1, Node{});
    std::unordered_map<uint64_t, int> childOf;   // (parent, code) -> node
    const size_t depth = axis.levels.size();
    std::vector<uint32_t> codes(depth);
    axis.leafNode.resize(keys.size());
    for (size_t id = 0; id < keys.size(); ++id) {
        uint64_t key = keys[id];
        // Decodes the key back into codes, last level first, which undoes keyOf: 14 with radices 3
        // and 5 gives 14 % 5 = 4, then 2.
        for (size_t l = depth; l-- > 0;) {
            codes[l] = uint32_t(key % axis.radix[l]);
            key /= axis.radix[l];
        }
        int at = 0;
        for (size_t l = 0; l < depth; ++l) {
            const auto [it, added] = childOf.try_emplace(pairKey(at, int(codes[l])), int(axis.nodes.size()));
            if (added) {
                // A new node records its level, code and parent, starts with no children and is
                // not collapsed.
                axis.nodes.push_back(Node{int(l), codes[l], at, {}, false});
                axis.nodes[size_t(at)].children.push_back(it->second);
            }
            at = it->second;
        }
        // Each id maps to its deepest node; with no levels, every id maps to the root.
        axis.leafNode[id] = at;
    }
}

// Every leaf cell counts towards each pair of its row and column members and
// their ancestors, which gives the subtotals and grand totals.
void CrossTable::rollUp(const std::vector<std::pair<uint64_t, size_t>>& leafCells, size_t leafColumns,
                        std::vector<Accumulator>& leafAccs, std::vector<std::vector<uint32_t>>& leafDistinct) {
    const size_t measures = std::max<size_t>(measureFields.size(), 1);
    auto ancestors = [](const AxisData& axis, int node) {
        std::vector<int> chain;
        for (int n = node; n >= 0; n = axis.nodes[size_t(n)].parent) chain.push_back(n);
        return chain;
    };
    for (const auto& [cell, slot] : leafCells) {
        // The cell number is row id times leafColumns plus column id. With 4 columns, cell 9 gives
        // row id 2 and column id 1.
        const int rowLeaf = rowAxis.leafNode[size_t(cell / std::max<size_t>(leafColumns, 1))];
        const int columnLeaf = columnAxis.leafNode[size_t(cell % std::max<size_t>(leafColumns, 1))];
        // A leaf merges into every pair of its row and column ancestors, including root with root,
        // which is the grand total. With two levels on each axis that makes 3 * 3 = 9 pairs.
        for (int r : ancestors(rowAxis, rowLeaf))
            for (int c : ancestors(columnAxis, columnLeaf)) {
                // Pair slots are numbered in order of first sight, and each slot owns measures
                // consecutive accumulators.
                const auto [it, added] = pairSlots.try_emplace(pairKey(r, c), pairSlots.size());
                if (added) {
                    accumulators.resize(accumulators.size() + measures);
                    if (!leafDistinct.empty()) distinctCodes.resize(distinctCodes.size() + measures);
                }
                for (size_t m = 0; m < measures; ++m) {
                    accumulators[it->second * measures + m].merge(leafAccs[slot * measures + m]);
                    if (!leafDistinct.empty() && m < measureFields.size()) {
                        const std::vector<uint32_t>& codes = leafDistinct[slot * measureFields.size() + m];
                        std::vector<uint32_t>& into = distinctCodes[it->second * measures + m];
                        // Codes are appended here and deduplicated once all leaves are merged.
                        into.insert(into.end(), codes.begin(), codes.end());
                    }
                }
            }
    }
    for (std::vector<uint32_t>& codes : distinctCodes) squeeze(codes);
}

std::optional<ExactNumber> CrossTable::exactResult(size_t slot, int measure) const {
    const size_t measures = std::max<size_t>(measureFields.size(), 1);
    const Accumulator& acc = accumulators[slot * measures + size_t(measure)];
    const Aggregate fn = arrangement.measures[measure].function;
    // Count and Distinct always give an exact integer, 0 for an empty cell. Average passes count
    // as its divisor.
    if (fn == Aggregate::Count) return ExactNumber(acc.count, 0);
    if (fn == Aggregate::Distinct) return ExactNumber(WideInt(distinctCodes[slot * measures + size_t(measure)].size()), 0);
    const CubeField& field = source.field(measureFields[size_t(measure)]);
    // Inexact fields and cells with no counted values give nothing here, and result falls back to
    // the doubles.
    if (!field.isExact() || acc.count == 0) return std::nullopt;
    switch (fn) {
    case Aggregate::Sum: return ExactNumber(acc.unitSum, field.scale());
    case Aggregate::Average: return ExactNumber(acc.unitSum, field.scale(), acc.count);
    case Aggregate::Min: return ExactNumber(acc.unitMin, field.scale());
    case Aggregate::Max: return ExactNumber(acc.unitMax, field.scale());
    default: return std::nullopt;
    }
}

std::optional<double> CrossTable::result(size_t slot, int measure) const {
    // An exact result, when there is one, is preferred and converted to double.
    if (const std::optional<ExactNumber> exact = exactResult(slot, measure)) return exact->toDouble();
    const size_t measures = std::max<size_t>(measureFields.size(), 1);
    const Accumulator& acc = accumulators[slot * measures + size_t(measure)];
    if (acc.count == 0) return std::nullopt;
    switch (arrangement.measures[measure].function) {
    case Aggregate::Sum: return acc.sum;
    case Aggregate::Average: return acc.sum / double(acc.count);
    case Aggregate::Min: return acc.min;
    case Aggregate::Max: return acc.max;
    default: return std::nullopt;
    }
}

std::optional<size_t> CrossTable::slotOf(int rowNode, int columnNode, int measure) const {
    // Nothing comes back for a measure out of range or for a pair of members that no row reached.
    if (measure < 0 || measure >= measureCount()) return std::nullopt;
    const auto it = pairSlots.find(pairKey(rowNode, columnNode));
    if (it == pairSlots.end()) return std::nullopt;
    return it->second;
}

std::optional<double> CrossTable::nodeValue(int rowNode, int columnNode, int measure) const {
    const std::optional<size_t> slot = slotOf(rowNode, columnNode, measure);
    return slot ? result(*slot, measure) : std::nullopt;
}

std::optional<ExactNumber> CrossTable::nodeExactValue(int rowNode, int columnNode, int measure) const {
    const std::optional<size_t> slot = slotOf(rowNode, columnNode, measure);
    return slot ? exactResult(*slot, measure) : std::nullopt;
}

} // namespace tav::analytics
