// RTF export: every text, frame and picture of a page as a frame positioned
// on the page, so the document looks like the page; the pages are separated
// by page breaks.
#include "reportExport.h"

#include "textMetrics.h"

#include <QBuffer>
#include <QHash>
#include <QStringEncoder>

#include <cmath>

namespace tav::report {

namespace {

int twips(double mm) { return int(std::lround(mm * twipsPerMm)); }

QString escaped(const QString& text) {
    QString out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Backslash and braces are RTF control characters and must be escaped to appear as text.
        if (c == u'\\' || c == u'{' || c == u'}') out += u'\\' + QString(c);
        else if (c == u'\n') out += QStringLiteral("\\line ");
        else if (c == u'\t') out += QStringLiteral("\\tab ");
        else if (u < 0x80) out += c;
        else {
            // The character, and for readers without Unicode its WIN1251 byte.
            const QByteArray cp1251 = QStringEncoder("windows-1251").encode(QString(c));
            out += QStringLiteral("\\u%1").arg(qint16(u));
            // The fallback is used only when the character maps to a single high WIN1251 byte;
            // otherwise readers without Unicode show "?".
            out += cp1251.size() == 1 && uchar(cp1251[0]) >= 0x80
                       ? QStringLiteral("\\'%1").arg(uchar(cp1251[0]), 2, 16, QLatin1Char('0'))
                       : QStringLiteral("?");
        }
    }
    return out;
}

class Document {
public:
    QByteArray write(const PreparedReport& report) {
        // The body is built before the header on purpose: frame() fills the font and colour tables
        // as it goes, and the header lists those tables.
        QString body;
        for (qsizetype p = 0; p < report.pages.size(); ++p) {
            const PreparedPage& page = report.pages[p];
            // Each later page starts with a page break that ends the previous page's paragraph
            // context.
            if (p > 0) body += QStringLiteral("\\pard\\plain\\par\\page\n");
            // Each page is its own section with its own paper size and zero margins, so pages of
            // different sizes or orientation keep them.
            body += QStringLiteral("\\sect\\sectd\\pgwsxn%1\\pghsxn%2\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0%3\n")
                        .arg(twips(page.size.width()))
                        .arg(twips(page.size.height()))
                        .arg(page.landscape ? QStringLiteral("\\lndscpsxn") : QString());
            for (const PageItem& item : page.items) body += frame(item);
        }
        QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0\n{\\fonttbl");
        for (int i = 0; i < fonts.size(); ++i)
            head += QStringLiteral("{\\f%1\\fnil\\fcharset204 %2;}").arg(i).arg(escaped(fonts[i]));
        // The leading ";" is the colour table's automatic entry 0, which is why color() returns
        // index + 1.
        head += QStringLiteral("}\n{\\colortbl;");
        for (const QColor& c : colors) head += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        head += QStringLiteral("}\n");
        // The document-wide paper size follows the first page; an empty report uses a default
        // PreparedPage.
        const PreparedPage first = report.pages.isEmpty() ? PreparedPage() : report.pages.first();
        head += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
                    .arg(twips(first.size.width()))
                    .arg(twips(first.size.height()));
        // The first section break is the document's start.
        body.replace(body.indexOf(QStringLiteral("\\sect\\sectd")), 11, QStringLiteral("\\sectd"));
        // Every non-ASCII character has been escaped to ASCII, so Latin-1 conversion loses
        // nothing.
        return (head + body + QStringLiteral("}\n")).toLatin1();
    }

private:
    int font(const QString& family) {
        int i = int(fonts.indexOf(family));
        if (i < 0) {
            fonts.append(family);
            i = int(fonts.size()) - 1;
        }
        return i;
    }
    int color(const QColor& c) {
        int i = int(colors.indexOf(c));
        if (i < 0) {
            colors.append(c);
            i = int(colors.size()) - 1;
        }
        // Shifted by one past the automatic colour at index 0.
        return i + 1;
    }

    QString position(const QRectF& r) {
        // The frame is positioned relative to the page. The negative \absh makes its height exact
        // rather than a minimum, and the max(..., 1) calls keep at least one twip in each
        // direction.
        return QStringLiteral("\\pard\\plain\\phpg\\pvpg\\posx%1\\posy%2\\absw%3\\absh-%4\\nowrap\\dxfrtext0")
            .arg(twips(r.x()))
            .arg(twips(r.y()))
            .arg(std::max(twips(r.width()), 1))
            .arg(std::max(twips(r.height()), 1));
    }

    QString borders(int sides, double width, const QColor& c) {
        if (!sides) return {};
        // Border width is held between 1 and 75 twips whatever the item's width.
        const QString line = QStringLiteral("\\brdrs\\brdrw%1\\brdrcf%2").arg(std::clamp(twips(width), 1, 75)).arg(color(c));
        QString out;
        if (sides & FrameTop) out += QStringLiteral("\\brdrt") + line;
        if (sides & FrameLeft) out += QStringLiteral("\\brdrl") + line;
        if (sides & FrameBottom) out += QStringLiteral("\\brdrb") + line;
        if (sides & FrameRight) out += QStringLiteral("\\brdrr") + line;
        return out;
    }

    QString frame(const PageItem& item) {
        switch (item.kind) {
        case PageItem::Kind::Text: return text(item);
        case PageItem::Kind::Rect:
            return QStringLiteral("{%1%2%3\\par}\n")
                .arg(position(item.rect), borders(item.frame.sides, item.frame.width, item.frame.color),
                     item.fill.isValid() ? QStringLiteral("\\cbpat%1").arg(color(item.fill)) : QString());
        case PageItem::Kind::Line: return line(item);
        case PageItem::Kind::Picture: return picture(item);
        }
        return {};
    }

    QString text(const PageItem& item) {
        static const char* const align[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
        // \fs counts half-points, so a 10.5 pt font is written as \fs21.
        QString f = QStringLiteral("\\f%1\\fs%2\\cf%3").arg(font(item.font.family)).arg(int(std::lround(item.font.size * 2))).arg(color(item.color));
        if (item.font.bold) f += QStringLiteral("\\b");
        if (item.font.italic) f += QStringLiteral("\\i");
        if (item.font.underline) f += QStringLiteral("\\ul");
        return QStringLiteral("{%1%2%3%4%5 %6\\par}\n")
            .arg(position(item.rect), borders(item.frame.sides, item.frame.width, item.frame.color),
                 item.fill.isValid() ? QStringLiteral("\\cbpat%1").arg(color(item.fill)) : QString(),
                 QString::fromLatin1(align[int(item.halign)]), f, escaped(item.text));
    }

    // A horizontal or vertical line is the top or left border of a thin frame.
    QString line(const PageItem& item) {
        const QRectF r = item.rect.normalized();
        const bool vertical = r.width() < r.height();
        // The line becomes a box 0.2 mm thick whose top or left border draws it; a 100 × 0 mm line
        // is horizontal.
        const QRectF box = vertical ? QRectF(r.x(), r.y(), 0.2, r.height()) : QRectF(r.x(), r.y(), r.width(), 0.2);
        // \fs2 keeps the empty paragraph at one point, so it does not push beyond the thin frame.
        return QStringLiteral("{%1%2\\fs2\\par}\n")
            .arg(position(box), borders(vertical ? FrameLeft : FrameTop, item.lineWidth, item.color));
    }

    QString picture(const PageItem& item) {
        if (item.picture.isNull()) return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        item.picture.save(&buffer, "PNG");
        // The PNG bytes are embedded as hex; \picwgoal and \pichgoal scale the picture to the
        // item's rectangle in twips.
        return QStringLiteral("{%1{\\pict\\pngblip\\picwgoal%2\\pichgoal%3 %4}\\par}\n")
            .arg(position(item.rect))
            .arg(twips(item.rect.width()))
            .arg(twips(item.rect.height()))
            .arg(QString::fromLatin1(png.toHex()));
    }

    QStringList fonts;
    QList<QColor> colors;
};

} // namespace

QByteArray rtfBytes(const PreparedReport& report) { return Document().write(report); }

} // namespace tav::report
