#pragma once
// Draws a prepared page on any paint device: the preview's widget, a
// printer, a PDF writer or a picture.
#include "preparedReport.h"

class QPainter;

namespace tav::report {

// Draws the page with its top left at the painter's origin, `pixelsPerMm`
// device pixels to the millimetre. `highlight`, when not empty, marks the
// texts that contain it (the preview's find).
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm, const QString& highlight = {});

} // namespace tav::report
