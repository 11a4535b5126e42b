#pragma once
// The column menu of a grid's indicator title: one check item per column,
// ticked when the column is shown; choosing an item shows or hides it.
class QMenu;
class QWidget;

namespace tav {

class DataGrid;

// A new menu owned by `parent` and deleted when it closes.
QMenu* makeColumnMenu(DataGrid& grid, QWidget* parent);

} // namespace tav
