#pragma once
// Where a drop-down dialog goes under a grid's cell editor: below the cell,
// or above it when there is more room there, always inside the work area.
#include <QPoint>
#include <QRect>

class QWidget;

namespace tav {

// The dialog's new geometry: `dialog` gives its size, `cellTopLeft` and
// `cellHeight` the cell editor in global coordinates, `workArea` the desktop
// without the task bar.
QRect PlaceUnderEditor(const QRect& dialog, QPoint cellTopLeft, int cellHeight, const QRect& workArea);

// Moves and sizes the dialog within the work area of the screen holding the cell.
void PlaceUnderEditor(QWidget& dialog, QPoint cellTopLeft, int cellHeight);

} // namespace tav
