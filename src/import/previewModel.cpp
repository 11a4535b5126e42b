/*
 * Presents a Preview over its source Sheet as a flat Qt table model. reset swaps both inside a
 * model reset, so views drop old indexes, and builds the column titles from the header row, padded
 * to the widest planned row. Three fixed columns come first, then one per sheet column, formatted
 * through shownCell so that date columns show dates. Rows are tinted by fate, and Role::Fate
 * returns the fate as an int. The model keeps a pointer to the sheet, not a copy.
 */
#include "previewModel.h"

#include "rowValues.h"

#include <QBrush>
#include <QColor>

namespace tav::import {

namespace {

// Light tints per fate. A value outside the enum falls through to an invalid colour.
QColor fateColour(Fate fate) {
    switch (fate) {
    case Fate::New: return QColor(0xE2, 0xF5, 0xE2);
    case Fate::Update: return QColor(0xFF, 0xF6, 0xD5);
    case Fate::Unchanged: return QColor(0xF2, 0xF2, 0xF2);
    case Fate::Refused: return QColor(0xFB, 0xDD, 0xDD);
    }
    return {};
}

} // namespace

PreviewModel::PreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void PreviewModel::reset(const Sheet* source, Preview preview) {
    beginResetModel();
    sheet = source;
    shown = std::move(preview);
    // Without a sheet there are no titles, so only the fixed columns exist and data returns
    // nothing.
    titles = sheet ? titlesOf(*sheet, shown.match.headerRow) : QStringList{};
    // Only planned rows widen the table. For example, 4 titles and a planned row of 6 cells add 2
    // empty titles, which headerData shows as "Столбец 5" and "Столбец 6".
    qsizetype widest = titles.size();
    if (sheet)
        for (const RowPlan& row : shown.rows) widest = qMax(widest, sheet->rows[row.sourceRow].size());
    while (titles.size() < widest) titles.append(QString());
    endResetModel();
}

// A valid parent gives 0 rows, so the model stays a flat table.
int PreviewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown.rows.size()); }

int PreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : fixedColumns + int(titles.size());
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !sheet) return {};
    const RowPlan& row = shown.rows[index.row()];
    if (role == Qt::BackgroundRole) return QBrush(fateColour(row.fate));
    if (role == int(Role::Fate)) return int(row.fate);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
    // Sheet rows are shown counted from 1.
    case 0: return qlonglong(row.sourceRow + 1);
    case 1: return fateLabel(row.fate);
    case 2: return row.reason;
    // Subtracting fixedColumns gives the sheet column.
    default: return shownCell(*shown.kind, shown.match, *sheet, row.sourceRow, index.column() - fixedColumns);
    }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const QString fixed[fixedColumns] = {QStringLiteral("Строка"), QStringLiteral("Итог"), QStringLiteral("Причина")};
    if (section < fixedColumns) return fixed[section];
    const QString title = titles.value(section - fixedColumns);
    // An empty title falls back to the column's number counted from 1.
    return title.isEmpty() ? QStringLiteral("Столбец %1").arg(section - fixedColumns + 1) : title;
}

} // namespace tav::import
