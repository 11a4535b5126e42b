#include "textMetrics.h"

#include <QFontMetricsF>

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

QFont layoutFont(const FontSpec& spec) {
    useReportFonts();
    QFont font(spec.family);
    font.setPixelSize(std::max(1, int(std::lround(spec.size * 20))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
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

double textHeight(const QString& text, const FontSpec& font, double width, bool wordWrap) {
    const QFontMetricsF metrics(layoutFont(font));
    const QRectF box(0, 0, std::max(width, 0.1) * twipsPerMm, 1e9);
    const QRectF used = metrics.boundingRect(box, textFlags(HAlign::Left, VAlign::Top, wordWrap), text);
    return used.height() / twipsPerMm;
}

} // namespace tav::report
