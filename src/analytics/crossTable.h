#pragma once
// The cross-table that a slice makes of a cube: the members of the row and
// column axes as trees (one level per dimension part), the aggregated value
// of every measure for every pair of members, subtotals and grand totals
// included, and the flattened list of entries that the grid, the exports
// and the command-line tool show. Computing it reads the cube's rows once;
// collapsing or expanding a member only flattens the trees again.
#include "cube.h"
#include "cubeFormat.h"
#include "slice.h"

#include <QStringList>

#include <optional>
#include <unordered_map>
#include <vector>

namespace tav::analytics {

class CrossTable final {
public:
    // Throws tav::Error when the arrangement has too many combinations to count.
    CrossTable(const Cube& cube, const Slice& slice, const CubeFormat& format = CubeFormat());

    struct Level {
        int field = 0;
        DatePart part = DatePart::Value;
        int dimension = 0;   // its dimension's place on the axis
    };
    struct Node {
        int level = -1;      // -1: the axis's root, the grand total
        uint32_t code = 0;   // the field's code, or the date part's code
        int parent = -1;
        std::vector<int> children;
        bool collapsed = false;
    };
    // One row or column of the table: a member, the total of a member with
    // its members shown above it, and (with two or more measures on this
    // axis) one of the measures.
    struct Entry {
        int node = 0;
        bool total = false;
        int measure = -1;
    };
    struct Heading {
        QString text;
        int node = -1;          // the member the heading names, -1 for "Итого" and measure captions
        bool total = false;
        bool measure = false;
    };

    const Cube& cube() const { return source; }
    const Slice& slice() const { return arrangement; }
    const CubeFormat& format() const { return fmt; }

    int levelCount(Axis axis) const { return int(data(axis).levels.size()); }
    const Level& level(Axis axis, int index) const { return data(axis).levels[size_t(index)]; }
    QString levelCaption(Axis axis, int index) const;
    // Rows of column headings (for Axis::Columns) or columns of row headings.
    int headingDepth(Axis axis) const;
    bool showsMeasures(Axis axis) const { return data(axis).measureLevel; }

    const std::vector<Entry>& entries(Axis axis) const { return data(axis).entries; }
    int entryCount(Axis axis) const { return int(data(axis).entries.size()); }
    const Node& node(Axis axis, int index) const { return data(axis).nodes[size_t(index)]; }
    // The heading of an entry at a heading level. Every entry carries the
    // names of all its members, so neighbours with the same node at a level
    // share that heading.
    Heading heading(Axis axis, int entry, int headingLevel) const;
    QString memberLabel(Axis axis, int node) const;

    int measureCount() const { return int(arrangement.measures.size()); }
    QString measureCaption(int measure) const;
    ValueKind resultKind(int measure) const;
    int measureOf(int rowEntry, int columnEntry) const;
    bool isTotal(int rowEntry, int columnEntry) const;
    std::optional<double> value(int rowEntry, int columnEntry) const;
    // The value of a cell whose measure is computed exactly: counts, and
    // the sums, minima, maxima and averages of exact fields.
    std::optional<ExactNumber> exactValue(int rowEntry, int columnEntry) const;
    QString text(int rowEntry, int columnEntry) const;
    // The value of a measure for a pair of members (nodes).
    std::optional<double> nodeValue(int rowNode, int columnNode, int measure) const;
    std::optional<ExactNumber> nodeExactValue(int rowNode, int columnNode, int measure) const;

    // Collapsing: a member is named by the keys of its path.
    QStringList path(Axis axis, int node) const;
    void setCollapsed(Axis axis, const QSet<QStringList>& paths);
    // Every member that has members under it.
    QSet<QStringList> expandablePaths(Axis axis) const;

    // The cube rows behind a cell (page and value filters applied).
    std::vector<size_t> rowsBehind(int rowEntry, int columnEntry) const;
    size_t filteredRowCount() const { return passedRows; }

private:
    // Floating values add up in doubles, exact ones in whole units; either
    // way the count says how many values were taken.
    struct Accumulator {
        double sum = 0;
        double min = 0;
        double max = 0;
        WideInt unitSum = 0;   // no sum of 64-bit values over any number of rows overflows it
        int64_t unitMin = 0;
        int64_t unitMax = 0;
        int64_t count = 0;
        bool any = false;   // at least one row reached the cell
        void add(double v);
        void addUnits(int64_t units);
        void merge(const Accumulator& other);
    };
    struct AxisData {
        std::vector<Level> levels;
        std::vector<uint32_t> radix;
        std::vector<Node> nodes;
        std::vector<int> leafNode;       // by leaf id
        std::vector<Entry> entries;
        bool measureLevel = false;
        bool totals = true;
    };
    struct Filter {
        int field;
        std::vector<uint8_t> allowed;   // by code
    };

    AxisData& data(Axis axis) { return axis == Axis::Rows ? rowAxis : columnAxis; }
    const AxisData& data(Axis axis) const { return axis == Axis::Rows ? rowAxis : columnAxis; }

    void resolve();
    void aggregate();
    void buildTree(AxisData& axis, const std::vector<uint64_t>& keys);
    void rollUp(const std::vector<std::pair<uint64_t, size_t>>& leafCells, size_t leafColumns,
                std::vector<Accumulator>& leafAccs, std::vector<std::vector<uint32_t>>& leafDistinct);
    void sortChildren(Axis axis);
    void flatten(Axis axis);
    uint32_t levelCode(const Level& level, uint32_t fieldCode) const;
    QString levelKey(const Level& level, uint32_t code) const;
    bool passes(size_t row) const;
    std::optional<double> result(size_t slot, int measure) const;
    std::optional<ExactNumber> exactResult(size_t slot, int measure) const;
    std::optional<size_t> slotOf(int rowNode, int columnNode, int measure) const;

    const Cube& source;
    Slice arrangement;
    CubeFormat fmt;
    AxisData rowAxis;
    AxisData columnAxis;
    std::vector<Filter> filters;
    std::vector<int> measureFields;
    std::unordered_map<uint64_t, size_t> pairSlots;   // (row node, column node) -> slot
    std::vector<Accumulator> accumulators;            // slot * measures + measure
    std::vector<std::vector<uint32_t>> distinctCodes; // the same, for distinct counts
    size_t passedRows = 0;
};

} // namespace tav::analytics
