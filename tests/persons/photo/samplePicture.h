#pragma once
// Pictures made on the spot: one colour, encoded in the given format.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace tav {

inline QByteArray samplePicture(QSize size, const char *format, QColor colour = Qt::red)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

} // namespace tav
