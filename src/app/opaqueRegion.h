#pragma once
// The shape of a picture without its background: the colour of the top-left pixel
// counts as see-through, everything else as the shape.

#include <QImage>
#include <QRegion>

namespace tav {

// Row by row, every run of pixels that differ from the see-through colour becomes a
// rectangle one pixel high; the region is the union of these runs.
QRegion opaqueRegion(const QImage &picture);

} // namespace tav
