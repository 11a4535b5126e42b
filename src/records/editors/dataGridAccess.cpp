/*
 * Adapts a DataGrid to the RecordGrid interface that the delegate, field editor, record editor and
 * documentation work through, forwarding each call to the grid. One adapter per grid lives as the
 * grid's direct child, so it is deleted with the grid and can parent the delegate. The free
 * functions tie a navigator to the grid's sorted row order and give the DataGrid entry points of
 * the dialogs.
 */
#include "dataGridAccess.h"

#include "dataGrid.h"
#include "fieldDelegate.h"
#include "fieldDocumentation.h"
#include "fieldEditor.h"
#include "recordEditor.h"
#include "recordNavigator.h"

#include <QPointer>

namespace tav {

DataGridAccess::DataGridAccess(DataGrid& dataGrid) : QObject(&dataGrid), grid(dataGrid) {}

DataGridAccess& DataGridAccess::of(DataGrid& grid) {
    // Searching direct children only keeps the access object of a nested grid from being taken for
    // this one; a new object becomes the grid's child through its QObject parent, so the next call
    // finds it.
    auto* access = grid.findChild<DataGridAccess*>(QString(), Qt::FindDirectChildrenOnly);
    return access ? *access : *new DataGridAccess(grid);
}

Dataset* DataGridAccess::dataset() const { return grid.dataset(); }
int DataGridAccess::columnCount() const { return grid.columnCount(); }
GridColumn& DataGridAccess::columnAt(int index) { return grid.columnAt(index); }
GridColumn* DataGridAccess::column(const QString& fieldName) { return grid.column(fieldName); }
QString DataGridAccess::selectedField() const { return grid.selectedField(); }
QRect DataGridAccess::currentCellRect() const { return grid.currentCellRect(); }
QWidget& DataGridAccess::widget() { return grid; }

void DataGridAccess::runEditButton(GridColumn& column) {
    if (column.onEditButton) column.onEditButton(grid, column);
}

int DataGridAccess::shownPosition(int row) const { return grid.shownPosition(row); }
int DataGridAccess::rowAtPosition(int position) const { return grid.rowAtPosition(position); }
bool DataGridAccess::pressedOnCurrentCell() const { return grid.pressedOnCurrentCell(); }

void followGridOrder(RecordNavigator& navigator, DataGrid& grid) {
    // The guard lets the navigator outlive the grid: once the grid is gone, rows map to themselves
    // and positions to no row (-1).
    QPointer<DataGrid> shown(&grid);
    navigator.setRowOrder({.positionOf = [shown](int row) { return shown ? shown->shownPosition(row) : row; },
                           .rowAt = [shown](int position) { return shown ? shown->rowAtPosition(position) : -1; }});
    // A re-sort changes positions without changing rows, so the navigator is told to recompute.
    QObject::connect(grid.sortModel(), &GridSortProxy::sortKeysChanged, &navigator,
                     [&navigator] { navigator.rowOrderChanged(); });
}

void installFieldDelegate(DataGrid& grid) {
    DataGridAccess& access = DataGridAccess::of(grid);
    // The delegate is parented to the access object and is therefore deleted along with the grid.
    grid.setDelegate(new FieldDelegate(access, &access));
}

void ShowRecordEditor(DataGrid& grid) { ShowRecordEditor(DataGridAccess::of(grid)); }
int ShowFieldEditor(DataGrid& grid, const GridColumn& column) { return ShowFieldEditor(DataGridAccess::of(grid), column); }
void DocumentGridFields(DataGrid& grid) { DocumentGridFields(DataGridAccess::of(grid)); }

} // namespace tav
