// PDF through cairo's PDF surface. Texts are laid out by the same routine the
// page painter uses (textMetrics); their glyphs go to cairo with the font file
// Qt laid them out with, so the PDF shows what the preview shows. cairo embeds
// subsets of the fonts with their Unicode maps: the texts stay searchable and
// copyable. Glyphs of one font, size and colour and lines of one width and
// colour are collected and drawn together, which keeps a page of thousands of
// short texts one text block and one path.
#include "reportExport.h"

#include "pagePainter.h"
#include "textMetrics.h"

#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>
#include <vector>

namespace tav::report {

namespace {

constexpr double pointsPerMm = 72 / 25.4;
constexpr double pointsPerTwip = 1 / 20.0;
constexpr double thinnestLine = 0.5 / 600 * 72;   // half a dot at 600 dpi, as the painter draws on a printer

cairo_status_t appendTo(void* bytes, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(bytes)->append(reinterpret_cast<const char*>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// cairo's faces of the font files Qt lays texts out with, found through
// fontconfig by family and style as Qt finds them.
class FontFaces {
public:
    FontFaces() = default;
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;
    ~FontFaces() {
        for (cairo_font_face_t* face : std::as_const(faces)) cairo_font_face_destroy(face);
    }

    cairo_font_face_t* face(const QRawFont& font) {
        const QString key = font.familyName() + u'\n' + font.styleName();
        cairo_font_face_t*& face = faces[key];
        if (!face) face = load(font);
        return face;
    }

private:
    static cairo_font_face_t* load(const QRawFont& font) {
        FcPattern* wanted = FcPatternCreate();
        FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.familyName().toUtf8().constData()));
        FcPatternAddString(wanted, FC_STYLE, reinterpret_cast<const FcChar8*>(font.styleName().toUtf8().constData()));
        FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(nullptr, wanted, &result);
        FcPatternDestroy(wanted);
        if (!found) throw ExportError(QStringLiteral("Не найден шрифт «%1» для PDF").arg(font.familyName()));
        FcChar8* file = nullptr;
        int index = 0;
        FcPatternGetString(found, FC_FILE, 0, &file);
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        FcPattern* exact = FcPatternCreate();
        FcPatternAddString(exact, FC_FILE, file);
        FcPatternAddInteger(exact, FC_INDEX, index);
        FcPatternDestroy(found);
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(exact);
        FcPatternDestroy(exact);
        return face;
    }

    QHash<QString, cairo_font_face_t*> faces;
};

void setColor(cairo_t* cr, const QColor& color) {
    cairo_set_source_rgba(cr, color.redF(), color.greenF(), color.blueF(), color.alphaF());
}

// Draws the items of one page, in their order, as the page painter does.
class PageWriter {
public:
    PageWriter(cairo_t* cr, FontFaces& fonts) : cr(cr), fonts(fonts) {}

    void write(const PreparedPage& page) {
        for (const PageItem& item : page.items) {
            switch (item.kind) {
            case PageItem::Kind::Text:
                fill(item);
                text(item);
                frame(item);
                break;
            case PageItem::Kind::Line: line(QLineF(item.rect.topLeft(), item.rect.bottomRight()), item.color, item.lineWidth); break;
            case PageItem::Kind::Rect:
                fill(item);
                frame(item);
                break;
            case PageItem::Kind::Picture: picture(item); break;
            }
        }
        flush();
    }

private:
    void fill(const PageItem& item) {
        if (!item.fill.isValid()) return;
        flush();   // a fill covers what was drawn before it
        setColor(cr, item.fill);
        cairo_rectangle(cr, item.rect.x() * pointsPerMm, item.rect.y() * pointsPerMm, item.rect.width() * pointsPerMm,
                        item.rect.height() * pointsPerMm);
        cairo_fill(cr);
    }

    void frame(const PageItem& item) {
        for (const QLineF& side : frameLines(item)) line(side, item.frame.color, item.frame.width);
    }

    void line(const QLineF& mm, const QColor& color, double widthMm) {
        const double width = std::max(widthMm * pointsPerMm, thinnestLine);
        if (!lines.empty() && (width != lineWidth || color != lineColor)) strokeLines();
        lineWidth = width;
        lineColor = color;
        lines.push_back(QLineF(mm.p1() * pointsPerMm, mm.p2() * pointsPerMm));
    }

    void text(const PageItem& item) {
        if (item.text.isEmpty()) return;
        const QFont font = layoutFont(item.font);
        QTextLayout layout(layoutText(item.text), font);
        const QRectF box = textBox(item);
        const QPointF origin = layOutTextBox(layout, box, item.halign, item.valign, item.wordWrap);
        // A text longer than its object stays inside the object's frame, as the painter clips it.
        QRectF extent;
        for (int i = 0; i < layout.lineCount(); ++i) extent |= layout.lineAt(i).naturalTextRect();
        const QRectF object(0, 0, item.rect.width() * twipsPerMm, item.rect.height() * twipsPerMm);
        const bool clipped = !object.contains(extent.translated(origin));
        if (clipped) {
            flush();
            cairo_save(cr);
            cairo_rectangle(cr, item.rect.x() * pointsPerMm, item.rect.y() * pointsPerMm, item.rect.width() * pointsPerMm,
                            item.rect.height() * pointsPerMm);
            cairo_clip(cr);
        }
        const QPointF at = item.rect.topLeft() * pointsPerMm + origin * pointsPerTwip;
        for (const QGlyphRun& run : layout.glyphRuns()) glyphRun(run, at, item.color);
        if (clipped) {
            flush();
            cairo_restore(cr);
        }
    }

    void glyphRun(const QGlyphRun& run, const QPointF& at, const QColor& color) {
        const QRawFont raw = run.rawFont();
        cairo_font_face_t* face = fonts.face(raw);
        const double size = raw.pixelSize() * pointsPerTwip;
        if (!glyphs.empty() && (face != glyphFace || size != glyphSize || color != glyphColor)) showGlyphs();
        glyphFace = face;
        glyphSize = size;
        glyphColor = color;
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            glyphs.push_back({indexes[i], at.x() + positions[i].x() * pointsPerTwip, at.y() + positions[i].y() * pointsPerTwip});
        if (run.underline() && !indexes.isEmpty()) {
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{indexes.last()});
            const double y = positions.first().y() + raw.underlinePosition();
            const QLineF under(positions.first().x(), y, positions.last().x() + advances.first().x(), y);
            line(QLineF(at / pointsPerMm + under.p1() / twipsPerMm, at / pointsPerMm + under.p2() / twipsPerMm), color,
                 raw.lineThickness() / twipsPerMm);
        }
    }

    void picture(const PageItem& item) {
        if (item.picture.isNull()) return;
        flush();
        const QImage image = item.picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < image.height(); ++y) std::memcpy(data + qsizetype(y) * stride, image.constScanLine(y), size_t(image.width()) * 4);
        cairo_surface_mark_dirty(surface);
        const QRectF r = pictureRect(item);
        cairo_save(cr);
        cairo_translate(cr, r.x() * pointsPerMm, r.y() * pointsPerMm);
        cairo_scale(cr, r.width() * pointsPerMm / image.width(), r.height() * pointsPerMm / image.height());
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(surface);
    }

    void strokeLines() {
        if (lines.empty()) return;
        for (const QLineF& l : lines) {
            cairo_move_to(cr, l.x1(), l.y1());
            cairo_line_to(cr, l.x2(), l.y2());
        }
        setColor(cr, lineColor);
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_stroke(cr);
        lines.clear();
    }

    void showGlyphs() {
        if (glyphs.empty()) return;
        cairo_set_font_face(cr, glyphFace);
        cairo_set_font_size(cr, glyphSize);
        setColor(cr, glyphColor);
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
        glyphs.clear();
    }

    void flush() {
        strokeLines();
        showGlyphs();
    }

    cairo_t* cr;
    FontFaces& fonts;
    std::vector<cairo_glyph_t> glyphs;   // waiting to be shown in one call
    cairo_font_face_t* glyphFace = nullptr;
    double glyphSize = 0;
    QColor glyphColor;
    std::vector<QLineF> lines;   // points, waiting to be stroked as one path
    double lineWidth = 0;
    QColor lineColor;
};

} // namespace

QByteArray pdfBytes(const PreparedReport& report) {
    QByteArray bytes;
    const PreparedPage blank;
    const QList<PreparedPage> pages = report.pages.isEmpty() ? QList<PreparedPage>{blank} : report.pages;
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(appendTo, &bytes, pages.first().size.width() * pointsPerMm,
                                            pages.first().size.height() * pointsPerMm),
        cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, report.title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Вельтов ТАВ");
    {
        FontFaces fonts;
        const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
        for (const PreparedPage& page : pages) {
            cairo_pdf_surface_set_size(surface.get(), page.size.width() * pointsPerMm, page.size.height() * pointsPerMm);
            PageWriter(cr.get(), fonts).write(page);
            cairo_show_page(cr.get());
        }
    }
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw ExportError(QStringLiteral("Не удалось записать PDF: %1").arg(QString::fromUtf8(cairo_status_to_string(status))));
    return bytes;
}

} // namespace tav::report
