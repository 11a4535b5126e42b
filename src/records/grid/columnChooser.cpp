/*
 * Builds a popup menu with one check item for every grid column, hidden ones included; toggling an
 * item shows or hides that column through the grid.
 */
#include "columnChooser.h"

#include "dataGrid.h"

#include <QMenu>

namespace tav {

QMenu* makeColumnMenu(DataGrid& grid, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < grid.columnCount(); ++i) {
        const GridColumn& column = grid.columnAt(i);
        // The '|' between title levels becomes ' / ' in a one-line item.
        QAction* item = menu->addAction(grid.titleOf(column).replace(u'|', QStringLiteral(" / ")));
        item->setCheckable(true);
        item->setChecked(column.visible);
        const QString field = column.fieldName;
        QObject::connect(item, &QAction::toggled, &grid, [&grid, field](bool on) { grid.setColumnVisible(field, on); });
    }
    return menu;
}

} // namespace tav
