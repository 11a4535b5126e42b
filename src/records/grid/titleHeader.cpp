/*
 * Fills a header cell's background either as a plain button-coloured cell with lines on its right
 * and bottom, or through the style as a header section at the given position.
 */
#include "titleHeader.h"

#include <QPainter>

namespace tav {

void TitleHeader::paintCellBackground(QPainter* painter, const QRect& rect,
                                      QStyleOptionHeader::SectionPosition position) const {
    if (flat) {
        painter->fillRect(rect, palette().button());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        return;
    }
    QStyleOptionHeader option;
    // Takes the header's state and palette, then replaces the rect and position with this cell's.
    initStyleOption(&option);
    option.rect = rect;
    option.position = position;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
}

} // namespace tav
