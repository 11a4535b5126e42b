/*
 * Builds the shape of a picture by scanning each row for runs of pixels that differ from the
 * top-left pixel and joining those runs into one region.
 */
#include "opaqueRegion.h"

namespace tav {

QRegion opaqueRegion(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QRgb seeThrough = picture.pixel(0, 0);
    const int width = picture.width();
    QRegion region;
    for (int y = 0; y < picture.height(); ++y) {
        int x = 0;
        while (x < width) {
            while (x < width && picture.pixel(x, y) == seeThrough)
                ++x;
            // A row made entirely of the see-through colour adds nothing. Example: a row B A A B
            // A, with B see-through, adds (1,y,2,1) and (4,y,1,1).
            if (x == width)
                break;
            const int runStart = x;
            while (x < width && picture.pixel(x, y) != seeThrough)
                ++x;
            region += QRect(runStart, y, x - runStart, 1);
        }
    }
    return region;
}

} // namespace tav
