/*
 * Makes text measure and draw alike on every device: fonts are sized in twips as pixels, without
 * hinting. One routine, layOut, breaks and aligns the lines for both textHeight and drawTextBox.
 * The Windows family names are substituted once per process before any font is made.
 */
#include "textMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <mutex>

namespace tav::report {

void useReportFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    });
}

QFont layoutFont(const FontSpec& style) {
    useReportFonts();
    QFont font(style.family);
    // Points to twips: 10 pt gives a pixel size of 200, and tiny sizes are held at 1.
    font.setPixelSize(std::max(1, int(std::lround(style.size * 20))));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

int textFlags(HAlign h, VAlign v, bool wordWrap) {
    int flags = 0;
    switch (h) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Justify: flags |= Qt::AlignJustify; break;
    }
    switch (v) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (wordWrap) flags |= Qt::TextWordWrap;
    return flags;
}

namespace {

// The text's lines in a box `width` twips wide; returns the height they take.
double layOut(QTextLayout& layout, double width, HAlign h, bool wordWrap) {
    QTextOption option;
    // Breaks inside a word only when the word alone is wider than the line.
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Only the horizontal part is set; layOutTextBox places the lines vertically afterwards.
    option.setAlignment(Qt::Alignment(textFlags(h, VAlign::Top, false) & Qt::AlignHorizontal_Mask));
    layout.setTextOption(option);
    const double leading = QFontMetricsF(layout.font()).leading();
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
    }
    layout.endLayout();
    // Leading goes between lines, not after the last: two lines of 240 with leading 10 give 490.
    return y - (layout.lineCount() > 0 ? leading : 0);
}

} // namespace

QString layoutText(const QString& text) {
    QString shown = text;
    // QTextLayout breaks lines at U+2028 rather than at '\n', so each newline becomes one.
    return shown.replace(u'\n', QChar::LineSeparator);
}

double textHeight(const QString& text, const FontSpec& font, double width, bool wordWrap) {
    QTextLayout layout(layoutText(text), layoutFont(font));
    // The 1 mm taken off equals textBox's two 0.5 mm insets; at least 0.1 mm is kept.
    return layOut(layout, std::max(width - 1.0, 0.1) * twipsPerMm, HAlign::Left, wordWrap) / twipsPerMm;
}

QPointF layOutTextBox(QTextLayout& layout, const QRectF& box, HAlign h, VAlign v, bool wordWrap) {
    const double height = layOut(layout, box.width(), h, wordWrap);
    double top = box.top();
    // A text taller than its box gives a negative offset when centred, so it rises above the box
    // top.
    if (v == VAlign::Center) top += (box.height() - height) / 2;
    else if (v == VAlign::Bottom) top += box.height() - height;
    return QPointF(box.left(), top);
}

void drawTextBox(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, HAlign h, VAlign v,
                 bool wordWrap) {
    QTextLayout layout(layoutText(text), font);
    layout.draw(&painter, layOutTextBox(layout, box, h, v, wordWrap));
}

} // namespace tav::report
