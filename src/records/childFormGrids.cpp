/*
 * Gives each data grid of a register window its shared look and behaviour, and keeps each grid's
 * column layout in the per-user settings. setUpGrid reads the grid's options and the flat-lines
 * flag, then installs the delegate, the shared popup menu, row colouring and bold titles for
 * required fields, and restores the saved layout. Moving or resizing a column saves the layout
 * again, under a section built from the window class, the named widgets in between, and the grid
 * name. Grids inside a row-detail panel get their layouts back each time the panel is shown.
 */
#include "childFormGrids.h"

#include "dataGrid.h"
#include "dataGridAccess.h"
#include "dataset.h"
#include "error.h"
#include "gridCells.h"
#include "gridDelegate.h"
#include "gridSettings.h"
#include "programSettings.h"

#include <QMessageBox>

namespace tav {

namespace {

// A column with no field behind it is never shown as required.
bool required(const DataGrid& grid, const GridColumn& column) {
    const FieldDef* field = grid.fieldOf(column);
    return field && field->required;
}

// A new unposted record is posted first (when the user agrees); the panel
// opens only for a record that is no longer being edited. A refused post is
// reported by the grid: this runs inside the grid's own event handling.
bool mayShowRowDetail(DataGrid& grid) {
    Dataset* data = grid.dataset();
    if (!data) return true;
    if (data->state() == Dataset::State::Insert &&
        QMessageBox::question(&grid, QString(), QStringLiteral("Новая запись не подтверждена. Подтвердить?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        try {
            data->post();
        } catch (const Error& failure) {
            emit grid.failed(failure.text);
        }
    }
    // If the user answers No or the post is refused, the dataset stays in Insert and the panel
    // stays closed.
    return data->state() == Dataset::State::Browse;
}

void restoreDetailLayouts(QWidget& window, DataGrid& grid) {
    if (QWidget* panel = grid.rowDetailPanel())
        for (DataGrid* inner : panel->findChildren<DataGrid*>()) restoreGridLayout(window, *inner);
}

} // namespace

QString gridLayoutSection(const QWidget& window, const DataGrid& grid) {
    QStringList between;
    // Unnamed widgets and Qt's own "qt_" widgets are skipped, and prepending puts the outermost
    // first: window, "pages", "carsPage", grid gives ["pages", "carsPage"].
    for (const QWidget* w = grid.parentWidget(); w && w != &window; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_")))
            between.prepend(w->objectName());
    // Only the part after the last colon is used, so "tav::TfrmCar" gives "TfrmCar".
    return columnLayoutSection(QString::fromLatin1(window.metaObject()->className()).section(u':', -1), between,
                               grid.objectName());
}

void saveGridLayout(const QWidget& window, const DataGrid& grid) {
    if (!settingsOpen() || !grid.isVisible()) return;   // nothing is saved for a hidden grid
    saveColumnLayout(settings(), gridLayoutSection(window, grid), grid.objectName(), grid.columnLayout());
}

void restoreGridLayout(const QWidget& window, DataGrid& grid) {
    if (!settingsOpen()) return;
    // Only position, width and visibility come back from the settings.
    const LayoutFields fields = LayoutField::Position | LayoutField::Width | LayoutField::Visible;
    grid.applyColumnLayout(restoreColumnLayout(settings(), gridLayoutSection(window, grid), grid.objectName(),
                                               grid.columnLayout(), fields),
                           fields);
}

void setUpGrid(QWidget& window, DataGrid& grid, QMenu* sharedMenu) {
    const QString parentClass =
        grid.parentWidget() ? QString::fromLatin1(grid.parentWidget()->metaObject()->className()).section(u':', -1)
                            : QString();
    // With no settings open, every option keeps its default and lines are flat.
    const GridOptions options = settingsOpen() ? readGridOptions(settings(), parentClass, grid.objectName())
                                               : GridOptions{};
    const bool flat = settingsOpen() ? settings().readFlag(QStringLiteral("Сетки"), QStringLiteral("Плоские"), true)
                                     : true;

    installFieldDelegate(grid);
    grid.applyTitleHints();
    if (!grid.popupMenu()) grid.setPopupMenu(sharedMenu);
    grid.setFlatLines(flat);
    grid.setRowDetailResizable(true);
    grid.setTitleSorting(true);
    restoreGridLayout(window, grid);
    grid.setRowHighlight(true);
    // The default row colouring is used only when the grid has no cell painter of its own and its
    // tag is 0 or unset.
    if (!grid.hasCellParams() && grid.property("tag").toInt() == 0)
        grid.setCellParams([](const CellContext& cell, QColor& background, QFont&) {
            background = CommonCellParams(cell.recordNumber, cell.readOnly, cell.filterRowVisible);
        });
    if (!grid.hasTitleParams())
        grid.setTitleParams([&grid](const GridColumn& column, QFont& font) {
            if (required(grid, column)) {
                font = QFont(font.family(), font.pointSize());
                font.setBold(true);
            }
        });
    // A double click edits: in the record editor, or in the cell when the user switched that off.
    if (options.editorOnDoubleClick)
        QObject::connect(&grid, &DataGrid::doubleClicked, &grid, [&grid] { ShowRecordEditor(grid); });
    else
        grid.setEditOnDoubleClick(true);
    grid.setSearchPanelVisible(options.searchPanel);
    // A check the window installed itself is kept.
    if (!grid.beforeRowDetailShown) grid.beforeRowDetailShown = [&grid] { return mayShowRowDetail(grid); };
    // Each time the panel opens, its inner grids get their saved layouts back.
    QObject::connect(&grid, &DataGrid::rowDetailShown, &grid, [&window, &grid] { restoreDetailLayouts(window, grid); });
    QObject::connect(&grid, &DataGrid::columnMoved, &grid, [&window, &grid] { saveGridLayout(window, grid); });
    QObject::connect(&grid, &DataGrid::columnResized, &grid, [&window, &grid] { saveGridLayout(window, grid); });
}

} // namespace tav
