#pragma once
// Draws a prepared page on any paint device: the preview's widget, a
// printer, a PDF writer or a picture.
#include "preparedReport.h"

#include <QLineF>
#include <QList>

class QPainter;

namespace tav::report {

// Draws the page with its top left at the painter's origin, `pixelsPerMm`
// device pixels to the millimetre. `highlight`, when not empty, marks the
// texts that contain it (the preview's find).
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm, const QString& highlight = {});

// Where the parts of an item go, for every writer that draws pages as this painter does.
// The box (twips, from the item's top left) its text is laid out in: a small
// inner margin keeps texts off their frame lines.
QRectF textBox(const PageItem& item);
// The lines (mm) of the item's frame: the sides it has.
QList<QLineF> frameLines(const PageItem& item);
// Where (mm) the picture goes: fitted into the item, proportions kept, centred.
QRectF pictureRect(const PageItem& item);

} // namespace tav::report
