#pragma once
// How the register window base sets up every data grid of a window: titles,
// shared popup menu, per-user settings, colours, record editor, row detail
// rule and the column layouts kept in the settings store.
#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace tav {

class DataGrid;

// The settings section of a grid's column layout: the window's class name,
// the names of the widgets between the window and the grid (each followed by
// "."), then the grid's name.
QString gridLayoutSection(const QWidget& window, const DataGrid& grid);

void saveGridLayout(const QWidget& window, const DataGrid& grid);
void restoreGridLayout(const QWidget& window, DataGrid& grid);

// The base's set-up of one grid; `sharedMenu` goes to a grid without a popup menu of its own.
void setUpGrid(QWidget& window, DataGrid& grid, QMenu* sharedMenu);

} // namespace tav
