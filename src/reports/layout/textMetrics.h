#pragma once
// Fonts and text measures of report pages. Text is laid out in twips (1/1440
// inch) with fonts sized in pixels of that unit and without hinting, so a
// line breaks at the same place on the screen, the printer and in every
// export. The templates' Windows font names map to their metric-compatible
// Liberation twins (Arial → Liberation Sans), which the set-up installs.
#include "reportTemplate.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QTextLayout;

namespace tav::report {

inline constexpr double twipsPerMm = 1440.0 / 25.4;

// Installs the font substitutions once; called by everything that lays out or draws pages.
void useReportFonts();

QFont layoutFont(const FontSpec& style);       // pixel size in twips
int textFlags(HAlign h, VAlign v, bool wordWrap);
// The height (mm) the text needs in a box `width` mm wide. Lines break between
// words, and inside a word only when it is wider than the box.
double textHeight(const QString& text, const FontSpec& font, double width, bool wordWrap);
// Lays out `layout` (made by textLayout) in the box (twips), aligned and broken
// into lines as textHeight measures it; returns where its origin goes.
QPointF layOutTextBox(QTextLayout& layout, const QRectF& box, HAlign h, VAlign v, bool wordWrap);
// The text in the form the layout takes: line breaks as line separators.
QString layoutText(const QString& text);
// Draws the text in the box (twips) as layOutTextBox places it.
void drawTextBox(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, HAlign h, VAlign v,
                 bool wordWrap);

} // namespace tav::report
