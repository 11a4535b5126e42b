/*
 * Places a drop-down dialog against a grid cell. It is left-aligned under the cell, moved above
 * the cell when it overflows the bottom and there is more room above, then shifted and shrunk to
 * fit the work area. The QWidget overload picks the screen at the cell, falling back to the
 * dialog's own, and applies the result.
 */
#include "placeUnderEditor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tav {

QRect PlaceUnderEditor(const QRect& dialog, QPoint cellTopLeft, int cellHeight, const QRect& workArea) {
    // Edges as the first pixel past the area: right = left + width.
    const int areaRight = workArea.x() + workArea.width();
    const int areaBottom = workArea.y() + workArea.height();
    int left = cellTopLeft.x();
    int top = cellTopLeft.y() + cellHeight;
    int width = std::min(dialog.width(), workArea.width());
    int height = dialog.height();

    // A dialog 300 wide at x 800 in an area ending at 1000 moves left to 700.
    if (left + width > areaRight) left = areaRight - width;
    if (left < workArea.x()) left = workArea.x();

    const int roomBelow = areaBottom - cellTopLeft.y() - cellHeight;
    const int roomAbove = cellTopLeft.y() - workArea.y();
    // The dialog flips above only when it overflows below and there is strictly more room above.
    if (top + height > areaBottom && roomBelow < roomAbove) top = cellTopLeft.y() - height;

    if (top < workArea.y()) {
        height -= workArea.y() - top;
        top = workArea.y();
    }
    if (top + height > areaBottom) height = areaBottom - top;
    return {left, top, width, height};
}

void PlaceUnderEditor(QWidget& dialog, QPoint cellTopLeft, int cellHeight) {
    QScreen* screen = QGuiApplication::screenAt(cellTopLeft);
    if (!screen) screen = dialog.screen();
    dialog.setGeometry(PlaceUnderEditor(dialog.geometry(), cellTopLeft, cellHeight, screen->availableGeometry()));
}

} // namespace tav
