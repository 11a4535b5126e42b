#pragma once
// Choosing in a look-up cell of a data grid as the user does: the cell's
// editor opens, the user picks an item of the drop-down and leaves the cell.
// The items keep the order of the look-up's source rows.
#include "dataGrid.h"
#include "dataset.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QTableView>
#include <memory>

namespace tav::test {

// Picks, in the row's look-up cell, the item of the source row of `key`;
// false when the cell has no drop-down or the source no such row.
inline bool chooseInLookupCell(DataGrid& grid, int row, const QString& field, const QVariant& key) {
    Dataset* data = grid.dataset();
    const int column = data ? data->fieldIndex(field) : -1;
    if (column < 0 || !data->fields().at(column).isLookup()) return false;
    const FieldDef::Lookup& lookup = data->fields().at(column).lookup;
    const int item = lookup.source->locate(lookup.sourceKey, key);
    QAbstractItemDelegate* delegate = grid.delegate();
    if (item < 0 || !delegate) return false;
    const QModelIndex cell = grid.sortModel()->mapFromSource(grid.sourceModel()->index(row, column));
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid.view()->viewport(), option, cell));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    if (!combo) return false;
    delegate->setEditorData(editor.get(), cell);
    combo->setCurrentIndex(item);
    delegate->setModelData(editor.get(), grid.view()->model(), cell);
    return true;
}

} // namespace tav::test
