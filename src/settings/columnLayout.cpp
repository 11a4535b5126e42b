/*
 * Reads and writes the saved column layouts of grids as rows of nine comma-separated numbers. The
 * kSlots table ties each field of a record to its flag and to its place in the stored text.
 * format, read and assign all walk that table, so its order is the stored order. saveColumnLayout
 * writes each column's record under its value name in one section. restoreColumnLayout reads those
 * records back, applies the chosen fields, and then reorders the columns.
 */
#include "columnLayout.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <numeric>

namespace tav {

namespace {

// Pairs a restore flag with the record member it selects. This lets one loop handle each field by
// flag (assign) or by index (format, read).
struct FieldSlot {
    LayoutField field;
    int ColumnLayoutRecord::*member;
};

// The record's fields in their stored order.
constexpr std::array<FieldSlot, 9> kSlots{{
    {LayoutField::Position, &ColumnLayoutRecord::position},
    {LayoutField::Width, &ColumnLayoutRecord::width},
    {LayoutField::SortMarker, &ColumnLayoutRecord::sortMarker},
    {LayoutField::Visible, &ColumnLayoutRecord::visible},
    {LayoutField::SortIndex, &ColumnLayoutRecord::sortIndex},
    {LayoutField::DropDownRows, &ColumnLayoutRecord::dropDownRows},
    {LayoutField::DropDownWidth, &ColumnLayoutRecord::dropDownWidth},
    {LayoutField::InRowLinePosition, &ColumnLayoutRecord::inRowLinePosition},
    {LayoutField::InRowLineHeight, &ColumnLayoutRecord::inRowLineHeight},
}};

// The fields of a stored record: a comma ends a field (so ",," leaves one empty), and
// blanks between two numbers separate them as well.
QStringList splitFields(QStringView text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList fields;
    // Commas split first, then blanks inside each piece. So "5,,7 8" gives "5", "", "7", "8", and
    // the empty field later fails to parse and keeps its old value.
    for (QStringView piece : text.split(u',')) {
        const QStringList words = piece.toString().split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            fields << QString();
        else
            fields << words;
    }
    return fields;
}

} // namespace

QString ColumnLayoutRecord::format() const
{
    QStringList numbers;
    // Writes position first, in kSlots order, so the text is exactly the nine numbers in the
    // header's documented order.
    for (const FieldSlot &slot : kSlots)
        numbers << QString::number(this->*slot.member);
    return numbers.join(u',');
}

void ColumnLayoutRecord::read(QStringView text)
{
    const QStringList fields = splitFields(text);
    // A shorter text fills only its leading fields and leaves the rest as they were; fields past
    // the ninth are dropped.
    const auto count = std::min<qsizetype>(fields.size(), kSlots.size());
    for (qsizetype i = 0; i < count; ++i) {
        bool isNumber = false;
        const int number = fields[i].toInt(&isNumber, 10);
        // An empty or non-numeric field, such as "" or "x", leaves the member unchanged rather
        // than zeroing it.
        if (isNumber)
            this->*kSlots[i].member = number;
    }
}

void ColumnLayoutRecord::assign(const ColumnLayoutRecord &from, LayoutFields fields)
{
    for (const FieldSlot &slot : kSlots)
        if (fields.testFlag(slot.field))
            this->*slot.member = from.*slot.member;
}

QString columnLayoutSection(const QString &windowClass, const QStringList &containers,
                            const QString &gridName)
{
    // Each container is followed by a dot, the window class is not: "TfrmMain", ["Panel1"], "Grid"
    // gives "TfrmMainPanel1.Grid".
    QString section = windowClass;
    for (const QString &container : containers)
        section += container + u'.';
    return section + gridName;
}

QString columnValueName(const QString &gridName, const QString &fieldName)
{
    return gridName + u'.' + fieldName;
}

bool saveColumnLayout(SettingsStore &store, const QString &section, const QString &gridName,
                      const std::vector<LayoutColumn> &columns)
{
    NamedValues values;
    for (std::size_t place = 0; place < columns.size(); ++place) {
        ColumnLayoutRecord record = columns[place].layout;
        // Whatever position the caller's record held is overwritten by the column's index in the
        // list, so the stored order is always the list order.
        record.position = static_cast<int>(place);
        values.emplace_back(columnValueName(gridName, columns[place].fieldName), record.format());
    }
    // Returns the store's own result for the replace.
    return store.replaceSection(section, values);
}

std::vector<LayoutColumn> restoreColumnLayout(const SettingsStore &store, const QString &section,
                                              const QString &gridName,
                                              std::vector<LayoutColumn> columns,
                                              LayoutFields fields)
{
    struct SavedPlace {
        int place;
        std::size_t column;
    };
    std::vector<SavedPlace> savedPlaces;

    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto text = store.read(section, columnValueName(gridName, columns[i].fieldName));
        if (!text)
            continue;
        ColumnLayoutRecord saved = columns[i].layout;
        // The saved record starts from the live layout and the current index. A stored text that
        // lacks a valid position field therefore keeps the column where it is.
        saved.position = static_cast<int>(i);
        saved.read(*text);
        // Position is left out here because it is applied below by moving the column, not by
        // copying the number.
        columns[i].layout.assign(saved, fields & ~LayoutFields(LayoutField::Position));
        // Every read record is remembered, but these places matter only when Position is chosen.
        savedPlaces.push_back({saved.position, i});
    }

    // order[k] is the column now at place k.
    std::vector<std::size_t> order(columns.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (fields.testFlag(LayoutField::Position)) {
        // Stable, so columns saved with the same place keep their current relative order.
        std::stable_sort(savedPlaces.begin(), savedPlaces.end(),
                         [](const SavedPlace &a, const SavedPlace &b) { return a.place < b.place; });
        const int last = static_cast<int>(columns.size()) - 1;
        for (const SavedPlace &saved : savedPlaces) {
            order.erase(std::find(order.begin(), order.end(), saved.column));
            // Each saved column is taken out and reinserted at its place, clamped to the list. For
            // A,B,C with C saved at 0 and A at 2: [0,1,2] becomes [2,0,1], then [2,1,0], giving
            // C,B,A. A place of 7 among three columns lands last.
            order.insert(order.begin() + std::clamp(saved.place, 0, last), saved.column);
        }
    }

    std::vector<LayoutColumn> placed;
    placed.reserve(columns.size());
    for (std::size_t column : order) {
        placed.push_back(std::move(columns[column]));
        // Renumbers positions 0..n-1 in the new order, so the positions match the returned list
        // even for columns with no record.
        placed.back().layout.position = static_cast<int>(placed.size()) - 1;
    }
    return placed;
}

} // namespace tav

