/*
 * Paints a prepared page's items in their order onto a QPainter scaled k device pixels to the
 * millimetre. Text items are drawn in a twip system set up per item and laid out through
 * textMetrics. textBox, frameLines and pictureRect give the item geometry that other writers reuse
 * to match this drawing.
 */
#include "pagePainter.h"

#include "textMetrics.h"

#include <QPainter>

namespace tav::report {

namespace {

QPen penOf(const QColor& color, double widthMm, double pixelsPerMm) {
    QPen pen(color);
    // At least half a device pixel, so a zero-width line still shows.
    pen.setWidthF(std::max(widthMm * pixelsPerMm, 0.5));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

QRectF scaled(const QRectF& mm, double k) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); }

void paintFrame(QPainter& p, const PageItem& item, double k) {
    if (!item.frame.sides) return;
    p.setPen(penOf(item.frame.color, item.frame.width, k));
    // A full frame is drawn as one rectangle so its corners join; partial frames are drawn side by
    // side.
    if (item.frame.sides == FrameAll) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(scaled(item.rect, k));
        return;
    }
    for (const QLineF& line : frameLines(item)) p.drawLine(line.p1() * k, line.p2() * k);
}

void paintText(QPainter& p, const PageItem& item, double k, const QString& highlight) {
    if (item.fill.isValid()) p.fillRect(scaled(item.rect, k), item.fill);
    // Drawn over the fill and under the text, matching case-insensitively.
    if (!highlight.isEmpty() && item.text.contains(highlight, Qt::CaseInsensitive))
        p.fillRect(scaled(item.rect, k), QColor(255, 230, 0, 160));
    if (!item.text.isEmpty()) {
        // Texts are laid out in twips, the same on every device.
        p.save();
        // Device pixels per twip: at k = 4 this is about 0.0706.
        const double toDevice = k / twipsPerMm;
        p.translate(item.rect.x() * k, item.rect.y() * k);
        p.scale(toDevice, toDevice);
        p.setFont(layoutFont(item.font));
        p.setPen(item.color);
        // A text longer than its object stays inside the object's frame, never over its neighbours.
        p.setClipRect(QRectF(0, 0, item.rect.width() * twipsPerMm, item.rect.height() * twipsPerMm), Qt::IntersectClip);
        drawTextBox(p, textBox(item), item.text, layoutFont(item.font), item.halign, item.valign, item.wordWrap);
        p.restore();
    }
    paintFrame(p, item, k);
}

} // namespace

void paintPage(QPainter& p, const PreparedPage& page, double k, const QString& highlight) {
    // Saved and restored so render hints and pens do not leak to the caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text: paintText(p, item, k, highlight); break;
        case PageItem::Kind::Line:
            p.setPen(penOf(item.color, item.lineWidth, k));
            // Goes from the rect's top left to its bottom right, so a horizontal line is a rect of
            // height 0.
            p.drawLine(scaled(item.rect, k).topLeft(), scaled(item.rect, k).bottomRight());
            break;
        case PageItem::Kind::Rect:
            if (item.fill.isValid()) p.fillRect(scaled(item.rect, k), item.fill);
            paintFrame(p, item, k);
            break;
        case PageItem::Kind::Picture:
            if (!item.picture.isNull()) p.drawImage(scaled(pictureRect(item), k), item.picture);
            break;
        }
    }
    p.restore();
}

QRectF textBox(const PageItem& item) {
    const double inset = 0.5 * twipsPerMm;
    // The 0.5 mm inset is about 28.35 twips a side; the width never falls below 1 twip.
    return QRectF(inset, 0, std::max(item.rect.width() * twipsPerMm - 2 * inset, 1.0), item.rect.height() * twipsPerMm);
}

QList<QLineF> frameLines(const PageItem& item) {
    const QRectF& r = item.rect;
    QList<QLineF> lines;
    if (item.frame.sides & FrameLeft) lines.append(QLineF(r.topLeft(), r.bottomLeft()));
    if (item.frame.sides & FrameTop) lines.append(QLineF(r.topLeft(), r.topRight()));
    if (item.frame.sides & FrameRight) lines.append(QLineF(r.topRight(), r.bottomRight()));
    if (item.frame.sides & FrameBottom) lines.append(QLineF(r.bottomLeft(), r.bottomRight()));
    return lines;
}

QRectF pictureRect(const PageItem& item) {
    const QRectF& r = item.rect;
    // A 400×200 image in a 50×50 mm item becomes 50×25 mm, moved down 12.5 mm.
    const QSizeF size = QSizeF(item.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
    return QRectF(r.topLeft() + QPointF((r.width() - size.width()) / 2, (r.height() - size.height()) / 2), size);
}

} // namespace tav::report
