#pragma once
// Saved column layouts of grids. Each column of a grid has one value in the grid's
// layout section, named "<grid>.<field>", holding nine numbers:
//
//   position,width,sort marker,visible,sort index,drop-down rows,drop-down width,
//   in-row line position,in-row line height
//
// The grids hand their columns over as plain records, so this file knows nothing of
// the grid widget.

#include "settingsStore.h"

#include <QFlags>
#include <QString>
#include <QStringList>

#include <vector>

namespace tav {

// The fields of a layout record, as choices of what a restore applies.
enum class LayoutField : unsigned {
    Position = 1u << 0,
    Width = 1u << 1,
    SortMarker = 1u << 2,
    Visible = 1u << 3,
    SortIndex = 1u << 4,
    DropDownRows = 1u << 5,
    DropDownWidth = 1u << 6,
    InRowLinePosition = 1u << 7,
    InRowLineHeight = 1u << 8,
};
Q_DECLARE_FLAGS(LayoutFields, LayoutField)
Q_DECLARE_OPERATORS_FOR_FLAGS(LayoutFields)

// Register windows restore order, widths and visibility; the main window restores
// order, widths and sort markers.
inline constexpr LayoutFields kRegisterWindowLayout =
    LayoutField::Position | LayoutField::Width | LayoutField::Visible;
inline constexpr LayoutFields kMainWindowLayout =
    LayoutField::Position | LayoutField::Width | LayoutField::SortMarker;

enum SortMarker : int { kUnsorted = 0, kAscending = 1, kDescending = 2 };

struct ColumnLayoutRecord {
    int position = 0; // 0-based place among the grid's columns
    int width = 0;    // pixels
    int sortMarker = kUnsorted;
    int visible = 1;
    int sortIndex = 0;
    int dropDownRows = 0;
    int dropDownWidth = 0;
    int inRowLinePosition = 0;
    int inRowLineHeight = 0;

    // The stored text: "%d,%d,%d,%d,%d,%d,%d,%d,%d".
    QString format() const;
    // Reads a stored text over this record. Fields are separated by "," or blanks;
    // a missing or bad field keeps its current value, extra fields are ignored.
    void read(QStringView text);
    // Copies the chosen fields of another record into this one.
    void assign(const ColumnLayoutRecord &from, LayoutFields fields);

    bool operator==(const ColumnLayoutRecord &) const = default;
};

// One column of a grid, in the grid's current order.
struct LayoutColumn {
    QString fieldName;
    ColumnLayoutRecord layout;
};

// The layout section of a grid: the window's class name, then each component between
// the window and the grid followed by ".", then the grid's name, all written together
// ("TfrmBox" + "DBGridEh6" gives "TfrmBoxDBGridEh6").
QString columnLayoutSection(const QString &windowClass, const QStringList &containers,
                            const QString &gridName);

// The value name of one column: "<grid>.<field>".
QString columnValueName(const QString &gridName, const QString &fieldName);

// Replaces the section with one record per column; each column's position is its
// place in the list. A column that left the grid leaves no stale value behind.
bool saveColumnLayout(SettingsStore &store, const QString &section, const QString &gridName,
                      const std::vector<LayoutColumn> &columns);

// Applies the chosen fields of the saved records to the columns that have one; with
// Position chosen, then moves those columns to their saved places, lowest place first,
// while columns without a record keep their places as far as the moves allow. Returns
// the columns in their new order, each position set to its new place.
std::vector<LayoutColumn> restoreColumnLayout(const SettingsStore &store, const QString &section,
                                              const QString &gridName,
                                              std::vector<LayoutColumn> columns,
                                              LayoutFields fields);

} // namespace tav
