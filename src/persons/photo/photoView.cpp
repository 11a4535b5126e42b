/*
 * Paints a picture scaled to fit the widget, keeping its aspect ratio, centred and smoothly
 * scaled.
 */
#include "photoView.h"

#include <QPainter>

namespace tav {

PhotoView::PhotoView(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);   // the window decides the size
}

void PhotoView::setPicture(const QPixmap &picture)
{
    picture_ = picture;
    // sizeHint depends on the picture, so the layout is told to ask again.
    updateGeometry();
    update();
}

// For example, a 400x300 picture in a 200x200 area scales to 200x150 at (0,25). An empty picture
// or area gives an empty rectangle, and then nothing is painted.
QRect PhotoView::fittedRect(const QSize &picture, const QSize &area)
{
    if (picture.isEmpty() || area.isEmpty()) return {};
    const QSize scaled = picture.scaled(area, Qt::KeepAspectRatio);
    return {QPoint((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2), scaled};
}

QSize PhotoView::sizeHint() const
{
    // Without a picture, QWidget's own hint is returned.
    return picture_.isNull() ? QWidget::sizeHint() : picture_.size();
}

void PhotoView::paintEvent(QPaintEvent *)
{
    const QRect target = fittedRect(picture_.size(), size());
    if (target.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture_);
}

} // namespace tav
