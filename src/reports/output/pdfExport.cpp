// PDF through cairo's PDF surface. Texts are laid out by the same routine the
// page painter uses (textMetrics); their glyphs go to cairo with the font file
// Qt laid them out with, so the PDF shows what the preview shows. cairo embeds
// subsets of the fonts with their Unicode maps: the texts stay searchable and
// copyable. Glyphs of one font, size and colour and lines of one width and
// colour are collected and drawn together, which keeps a page of thousands of
// short texts one text block and one path. The texts are laid out a few pages
// ahead on a thread of their own while cairo writes.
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

#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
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

// A text laid out by the painter's routine, as glyphs from its object's top left (points).
struct LaidOutText {
    struct Run {
        cairo_font_face_t* face = nullptr;
        double size = 0;   // points
        std::vector<cairo_glyph_t> glyphs;
        QLineF underline;   // points, null when the run has none
        double underlineWidth = 0;
    };
    std::vector<Run> runs;
    bool clipped = false;   // longer than its object
};

// Texts laid out once per export: a report repeats many of its texts (kinds,
// names, sums, the same cells on every page), and laying out is the costly part.
class TextLayouts {
public:
    std::shared_ptr<const LaidOutText> text(const PageItem& item) {
        const TextKey key{item.text, item.font, item.rect.size(), item.halign, item.valign, item.wordWrap};
        auto found = texts.constFind(key);
        if (found != texts.cend()) return *found;
        if (texts.size() >= 50000) texts.clear();   // a bound on the memory of a report whose texts all differ
        return *texts.insert(key, std::make_shared<const LaidOutText>(layOut(item)));
    }

private:
    LaidOutText layOut(const PageItem& item) {
        QTextLayout layout(layoutText(item.text), layoutFont(item.font));
        const QPointF origin = layOutTextBox(layout, textBox(item), item.halign, item.valign, item.wordWrap);
        LaidOutText laid;
        QRectF extent;
        for (int i = 0; i < layout.lineCount(); ++i) extent |= layout.lineAt(i).naturalTextRect();
        laid.clipped = !QRectF(0, 0, item.rect.width() * twipsPerMm, item.rect.height() * twipsPerMm).contains(extent.translated(origin));
        for (const QGlyphRun& glyphRun : layout.glyphRuns()) {
            const QRawFont raw = glyphRun.rawFont();
            LaidOutText::Run run;
            run.face = fonts.face(raw);
            run.size = raw.pixelSize() * pointsPerTwip;
            const QList<quint32> indexes = glyphRun.glyphIndexes();
            const QList<QPointF> positions = glyphRun.positions();
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const QPointF at = (origin + positions[i]) * pointsPerTwip;
                run.glyphs.push_back({indexes[i], at.x(), at.y()});
            }
            if (glyphRun.underline() && !indexes.isEmpty()) {
                const double advance = raw.advancesForGlyphIndexes(QList<quint32>{indexes.last()}).first().x();
                const double y = positions.first().y() + raw.underlinePosition();
                run.underline = QLineF((origin + QPointF(positions.first().x(), y)) * pointsPerTwip,
                                       (origin + QPointF(positions.last().x() + advance, y)) * pointsPerTwip);
                run.underlineWidth = raw.lineThickness() * pointsPerTwip;
            }
            laid.runs.push_back(std::move(run));
        }
        return laid;
    }

    struct TextKey {
        QString text;
        FontSpec font;
        QSizeF size;
        HAlign halign;
        VAlign valign;
        bool wordWrap;
        bool operator==(const TextKey&) const = default;
        friend size_t qHash(const TextKey& k, size_t seed = 0) {
            return qHashMulti(seed, k.text, k.font.family, k.font.size, k.font.bold, k.font.italic, k.font.underline,
                              k.size.width(), k.size.height(), int(k.halign), int(k.valign), k.wordWrap);
        }
    };

    FontFaces fonts;
    QHash<TextKey, std::shared_ptr<const LaidOutText>> texts;
};

// The texts of every page laid out on a thread of their own, a few pages
// ahead of the writer: laying out and writing take turns on one core otherwise.
class PageLayouts {
public:
    using Page = std::vector<std::shared_ptr<const LaidOutText>>;   // a page's texts, in the order of its items

    explicit PageLayouts(const QList<PreparedPage>& pages) : pages(pages), worker([this] { run(); }) {}
    PageLayouts(const PageLayouts&) = delete;
    PageLayouts& operator=(const PageLayouts&) = delete;
    ~PageLayouts() {
        {
            const std::lock_guard lock(mutex);
            stopped = true;
        }
        changed.notify_all();
        worker.join();
    }

    Page next() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !ready.empty() || failure; });
        if (ready.empty()) std::rethrow_exception(failure);
        Page page = std::move(ready.front());
        ready.pop_front();
        changed.notify_all();
        return page;
    }

private:
    void run() {
        try {
            for (const PreparedPage& page : pages) {
                Page laid;
                for (const PageItem& item : page.items)
                    if (item.kind == PageItem::Kind::Text && !item.text.isEmpty()) laid.push_back(layouts.text(item));
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return ready.size() < 8 || stopped; });
                if (stopped) return;
                ready.push_back(std::move(laid));
                changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            changed.notify_all();
        }
    }

    const QList<PreparedPage>& pages;
    TextLayouts layouts;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Page> ready;
    std::exception_ptr failure;
    bool stopped = false;
    std::thread worker;   // last: starts when the rest is in place
};

void setColor(cairo_t* cr, const QColor& color) {
    cairo_set_source_rgba(cr, color.redF(), color.greenF(), color.blueF(), color.alphaF());
}

// Draws the items of one page, in their order, as the page painter does.
class PageWriter {
public:
    explicit PageWriter(cairo_t* cr) : cr(cr) {}

    void write(const PreparedPage& page, const PageLayouts::Page& texts) {
        auto laid = texts.begin();
        for (const PageItem& item : page.items) {
            switch (item.kind) {
            case PageItem::Kind::Text:
                fill(item);
                if (!item.text.isEmpty()) text(item, **laid++);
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
        linePoints(QLineF(mm.p1() * pointsPerMm, mm.p2() * pointsPerMm), color, widthMm * pointsPerMm);
    }

    void linePoints(const QLineF& points, const QColor& color, double widthPoints) {
        const double width = std::max(widthPoints, thinnestLine);
        if (!lines.empty() && (width != lineWidth || color != lineColor)) strokeLines();
        lineWidth = width;
        lineColor = color;
        lines.push_back(points);
    }

    void text(const PageItem& item, const LaidOutText& laid) {
        if (laid.clipped) {
            // A text longer than its object stays inside the object's frame, as the painter clips it.
            flush();
            cairo_save(cr);
            cairo_rectangle(cr, item.rect.x() * pointsPerMm, item.rect.y() * pointsPerMm, item.rect.width() * pointsPerMm,
                            item.rect.height() * pointsPerMm);
            cairo_clip(cr);
        }
        const QPointF at = item.rect.topLeft() * pointsPerMm;
        for (const LaidOutText::Run& run : laid.runs) {
            if (!glyphs.empty() && (run.face != glyphFace || run.size != glyphSize || item.color != glyphColor)) showGlyphs();
            glyphFace = run.face;
            glyphSize = run.size;
            glyphColor = item.color;
            for (const cairo_glyph_t& g : run.glyphs) glyphs.push_back({g.index, at.x() + g.x, at.y() + g.y});
            if (!run.underline.isNull())
                linePoints(run.underline.translated(at), item.color, run.underlineWidth);
        }
        if (laid.clipped) {
            flush();
            cairo_restore(cr);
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
        PageLayouts layouts(pages);
        const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
        for (const PreparedPage& page : pages) {
            cairo_pdf_surface_set_size(surface.get(), page.size.width() * pointsPerMm, page.size.height() * pointsPerMm);
            PageWriter(cr.get()).write(page, layouts.next());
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
