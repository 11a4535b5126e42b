#include "indicatorHeader.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace tav {

IndicatorHeader::IndicatorHeader(QWidget* parent) : TitleHeader(Qt::Vertical, parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
}

// The strip's width is its own; the rows set its length. Qt's hint would measure
// the first and last hundred rows' texts each time a row changes its height
// (a detail panel following the current row) only to be thrown away.
QSize IndicatorHeader::sizeHint() const {
    return {detailMarks ? 24 : 14, rowHeight > 0 ? rowHeight : defaultSectionSize()};
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    paintCellBackground(painter, rect);
    const QItemSelectionModel* selection = selectionModel();
    if (!selection || selection->currentIndex().row() != logicalIndex) return;

    QRect own = rect;
    if (rowHeight > 0) own.setHeight(rowHeight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(palette().color(QPalette::ButtonText));
    const qreal cy = own.center().y() + 0.5;
    const qreal x = own.left() + 3;
    QPainterPath arrow;
    arrow.moveTo(x, cy - 4);
    arrow.lineTo(x + 5, cy);
    arrow.lineTo(x, cy + 4);
    arrow.closeSubpath();
    painter->fillPath(arrow, palette().color(QPalette::ButtonText));
    if (detailMarks) {
        const QRectF box(own.right() - 12, cy - 4.5, 9, 9);
        painter->drawRect(box);
        painter->drawLine(QPointF(box.left() + 2, cy), QPointF(box.right() - 2, cy));
        if (!detailOpen) painter->drawLine(QPointF(box.center().x(), box.top() + 2), QPointF(box.center().x(), box.bottom() - 2));
    }
    painter->restore();
}

} // namespace tav
