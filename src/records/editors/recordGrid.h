#pragma once
// What the cell editors, the record and field editor dialogs and the field
// documentation need from a data grid. The names and signatures are the data
// grid's own, so the grid can implement it as it is; tests implement it over
// a plain table view.
#include <QRect>
#include <QString>

class QWidget;

namespace tav {

class Dataset;
struct GridColumn;

class RecordGrid {
public:
    virtual ~RecordGrid() = default;

    virtual Dataset* dataset() const = 0;

    // Every column, hidden ones included, in the order the grid shows them.
    virtual int columnCount() const = 0;
    virtual GridColumn& columnAt(int index) = 0;
    virtual GridColumn* column(const QString& fieldName) = 0;

    // The field of the grid's current cell (upper case), empty when none.
    virtual QString selectedField() const = 0;
    // The current cell (its in-place editor when one is open) in global coordinates.
    virtual QRect currentCellRect() const = 0;

    // The grid control itself: its objectName is the grid's name, its toolTip
    // the grid's hint, its font and window parent the dialogs, grab() its picture.
    virtual QWidget& widget() = 0;

    // Runs the column's ellipsis-button handler for the current cell.
    virtual void runEditButton(GridColumn& column) = 0;

    // The place of a dataset row among the rows as the grid shows them (a
    // sorted grid's order) and the row at a place; -1 when there is none.
    // Unless the grid sorts, the dataset's own order.
    virtual int shownPosition(int row) const { return row; }
    virtual int rowAtPosition(int position) const { return position; }

    // Whether the last mouse press on the cells fell on the cell that was
    // current already (a click on another cell only makes that one current).
    virtual bool pressedOnCurrentCell() const { return true; }
};

} // namespace tav
