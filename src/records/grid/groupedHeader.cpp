/*
 * A horizontal header that draws titles on several levels. Each section's title lists group
 * headings followed by its own title. Neighbouring shown sections that share the leading headings
 * merge into one group cell at that level. The header's height is the deepest title's level count
 * times one level's height. Each section also draws a sort arrow, numbered when more than one sort
 * key applies, and shows its hint as a tooltip.
 */
#include "groupedHeader.h"

#include "sortProxy.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>

namespace tav {

GroupedHeader::GroupedHeader(QWidget* parent) : TitleHeader(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
}

void GroupedHeader::setTitles(std::vector<SectionTitle> newTitles) {
    titles = std::move(newTitles);
    // At least one level, so a header without titles still has a row for the model's own texts.
    levels = 1;
    for (const SectionTitle& t : titles) levels = std::max(levels, int(t.levels.size()));
    // Asks for a new layout, since the number of levels sets the header's height.
    updateGeometry();
    viewport()->update();
}

const SectionTitle* GroupedHeader::title(int logicalIndex) const {
    return logicalIndex >= 0 && logicalIndex < int(titles.size()) ? &titles[logicalIndex] : nullptr;
}

void GroupedHeader::setCoveredWidth(int pixels) {
    // An unchanged width causes no repaint.
    if (covered == pixels) return;
    covered = pixels;
    viewport()->update();
}

void GroupedHeader::setFlat(bool on) {
    flat = on;
    viewport()->update();
}

int GroupedHeader::levelHeight() const {
    QFont bold = font();
    bold.setBold(true);
    // The height is measured with the bold font, so bold titles fit, plus 6 pixels of padding.
    return QFontMetrics(bold).height() + 6;
}

QSize GroupedHeader::sizeHint() const {
    return {QHeaderView::sizeHint().width(), levels * levelHeight()};
}

bool GroupedHeader::sameGroup(int a, int b, int level) const {
    const SectionTitle* ta = title(a);
    const SectionTitle* tb = title(b);
    // Two sections share a group at a level only if both have a heading there (more entries than
    // level + 1, the last being the section's own title) and every entry up to that level is
    // equal. For example, Address/City and Address/Street share level 0.
    if (!ta || !tb || ta->levels.size() <= level + 1 || tb->levels.size() <= level + 1) return false;
    for (int k = 0; k <= level; ++k)
        if (ta->levels[k] != tb->levels[k]) return false;
    return true;
}

// The cell of a group heading: from the first to the last shown neighbour
// that shares the group up to this level.
QRect GroupedHeader::groupCell(int section, int level) const {
    // Steps to the next shown section in the given direction, skipping hidden ones; -1 at either
    // end.
    auto neighbour = [this](int visual, int step) {
        for (visual += step; visual >= 0 && visual < count(); visual += step)
            if (!isSectionHidden(logicalIndex(visual))) return visual;
        return -1;
    };
    int first = visualIndex(section), last = first;
    for (int v = neighbour(first, -1); v >= 0 && sameGroup(section, logicalIndex(v), level); v = neighbour(v, -1))
        first = v;
    for (int v = neighbour(last, 1); v >= 0 && sameGroup(section, logicalIndex(v), level); v = neighbour(v, 1))
        last = v;
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    const int h = levelHeight();
    return {left, level * h, right - left, h};
}

void GroupedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const SectionTitle* t = title(logicalIndex);
    const QStringList levelTexts =
        t ? t->levels : QStringList{model()->headerData(logicalIndex, orientation()).toString()};
    const int groups = int(levelTexts.size()) - 1;
    for (int level = 0; level < groups; ++level) {
        QRect cell = groupCell(logicalIndex, level);
        // Each section paints the whole group cell. A group crossing the frozen edge is cut to
        // start there, so its text centres in the visible part.
        if (cell.left() < covered && cell.right() >= covered) cell.setLeft(covered);
        paintCell(painter, cell, levelTexts[level], false);
    }
    QRect own = rect;
    // The section's own title fills what the groups leave. A one-level section under a three-level
    // header gets the full height.
    own.setTop(rect.top() + groups * levelHeight());
    paintCell(painter, own, levelTexts.back(), t && t->bold);
    paintSortMarker(painter, own, logicalIndex);
}

void GroupedHeader::paintCell(QPainter* painter, const QRect& rect, const QString& text, bool bold) const {
    painter->save();
    // The clip is the viewport, not the section, because a group cell reaches over neighbouring
    // sections.
    painter->setClipRect(rect.intersected(viewport()->rect()));
    paintCellBackground(painter, rect);
    QFont f = font();
    f.setBold(bold);
    painter->setFont(f);
    painter->setPen(palette().color(QPalette::ButtonText));
    const QRect textRect = rect.adjusted(3, 1, -3, -1);
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter->restore();
}

void GroupedHeader::paintSortMarker(QPainter* painter, const QRect& cell, int logicalIndex) const {
    // The section's place among the sort keys, or -1 when it is not sorted.
    const int place = sortSource ? sortSource->keyIndex(logicalIndex) : -1;
    if (place < 0) return;
    const bool ascending = sortSource->sortKeys()[place].order == Qt::AscendingOrder;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int size = 7;
    const QPointF centre(cell.right() - 9, cell.center().y() + 0.5);
    QPainterPath arrow;
    // When ascending, dy is negative, so the base lies below the centre and the tip points up;
    // when descending, the triangle flips.
    const qreal dy = ascending ? -size / 2.0 : size / 2.0;
    arrow.moveTo(centre.x() - size / 2.0, centre.y() - dy);
    arrow.lineTo(centre.x() + size / 2.0, centre.y() - dy);
    arrow.lineTo(centre.x(), centre.y() + dy);
    arrow.closeSubpath();
    painter->fillPath(arrow, palette().color(QPalette::Dark));
    if (sortSource->sortKeys().size() > 1) {
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.75);
        painter->setFont(small);
        painter->setPen(palette().color(QPalette::Dark));
        // The 1-based key number is drawn just left of the arrow.
        painter->drawText(QRectF(centre.x() - 14, cell.top(), 10, cell.height()), Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(place + 1));
    }
    painter->restore();
}

bool GroupedHeader::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const SectionTitle* t = title(logicalIndexAt(help->pos()));
        // Every tooltip event is consumed: a section without a hint hides any tooltip still
        // showing.
        if (t && !t->hint.isEmpty())
            QToolTip::showText(help->globalPos(), t->hint.trimmed(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

} // namespace tav
