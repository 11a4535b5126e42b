/*
 * Paints the footer row under the grid's table from texts and alignments that setCells stores by
 * model column. Each cell's rectangle comes from the header section of its column at painting
 * time, from the frozen view for frozen columns and from the main view for the others. The
 * scrolling columns are drawn first, clipped to the right of the frozen strip. The frozen columns
 * are then drawn inside that strip, so a scrolled column never shows beneath them.
 */
#include "footerBar.h"

#include "gridView.h"

#include <QHeaderView>
#include <QPainter>

namespace tav {

// The footer's whole font is bold, and its height is fixed to the size hint.
FooterBar::FooterBar(const GridView& gridView, QWidget* parent) : QWidget(parent), view(gridView) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(false);
}

void FooterBar::setCells(std::vector<QString> texts, std::vector<Qt::Alignment> alignments) {
    cellTexts = std::move(texts);
    cellAlignments = std::move(alignments);
    update();
}

void FooterBar::setFlat(bool on) {
    flat = on;
    update();
}

// Height is one line of the bold font plus 6 pixels; the width is nominal, as the layout sets it.
QSize FooterBar::sizeHint() const { return {100, fontMetrics().height() + 6}; }

void FooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());

    // The footer shares the view's parent and left edge; cells start where the viewport does.
    const int origin = view.x() - x() + view.viewport()->x();
    const int covered = view.frozenWidth();
    const QHeaderView* titles = view.horizontalHeader();
    const QHeaderView* frozenTitles = view.frozenView()->horizontalHeader();

    painter.setClipRect(origin + covered, 0, view.viewport()->width() - covered, height());
    for (int logical = 0; logical < titles->count(); ++logical)
        if (!titles->isSectionHidden(logical) && !view.isFrozen(logical))
            paintCell(painter,
                      {origin + titles->sectionViewportPosition(logical), 0, titles->sectionSize(logical), height()},
                      logical);
    painter.setClipRect(origin, 0, covered, height());
    for (int logical = 0; logical < frozenTitles->count(); ++logical)
        if (view.isFrozen(logical))
            paintCell(painter,
                      {origin + frozenTitles->sectionViewportPosition(logical), 0,
                       frozenTitles->sectionSize(logical), height()},
                      logical);
}

void FooterBar::paintCell(QPainter& painter, const QRect& rect, int logicalColumn) const {
    const size_t column = size_t(logicalColumn);
    painter.setPen(palette().color(flat ? QPalette::Mid : QPalette::Dark));
    painter.drawLine(rect.topRight(), rect.bottomRight());
    // The column's separator is drawn even when the cell has no text.
    if (column >= cellTexts.size() || cellTexts[column].isEmpty()) return;
    const Qt::Alignment alignment =
        column < cellAlignments.size() && cellAlignments[column] ? cellAlignments[column] : Qt::AlignLeft;
    const QRect textRect = rect.adjusted(3, 0, -4, 0);
    painter.setPen(palette().color(QPalette::ButtonText));
    // Only the horizontal part of the alignment is kept and the text is always centred vertically.
    // It is cut short with an ellipsis to fit the cell less 7 pixels of padding.
    painter.drawText(textRect, int((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                     fontMetrics().elidedText(cellTexts[column], Qt::ElideRight, textRect.width()));
}

} // namespace tav
