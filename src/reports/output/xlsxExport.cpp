// XLSX export: the texts of every page placed in a grid of cells built from
// the texts' edges, so that the sheet looks like the page; one sheet, the
// pages one under the other with a page break between them. A text that
// shows one number is written as a number with its display format.
#include "reportExport.h"

#include "scriptValue.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace tav::report {

namespace {

// For example, 12.26 mm becomes round(24.52) / 2 = 12.5.
double snap(double mm) { return std::round(mm * 2) / 2; }   // half-millimetre grid

int indexOf(const std::vector<double>& edges, double v) {
    // The edges already hold snapped values, so subtracting a tiny epsilon makes lower_bound land
    // on the matching edge despite rounding noise.
    return int(std::lower_bound(edges.begin(), edges.end(), snap(v) - 1e-9) - edges.begin());
}

uint8_t alignOf(HAlign h) {
    switch (h) {
    case HAlign::Center: return LXW_ALIGN_CENTER;
    case HAlign::Right: return LXW_ALIGN_RIGHT;
    case HAlign::Justify: return LXW_ALIGN_JUSTIFY;
    default: return LXW_ALIGN_LEFT;
    }
}

uint8_t valignOf(VAlign v) {
    switch (v) {
    case VAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Bottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    default: return LXW_ALIGN_VERTICAL_TOP;
    }
}

// Drops the alpha byte, leaving 0xRRGGBB as libxlsxwriter expects.
lxw_color_t rgb(const QColor& c) { return lxw_color_t(c.rgb() & 0xFFFFFF); }

class Sheet {
public:
    explicit Sheet(const QString& file) {
        lxw_workbook_options options{};
        // Constant-memory mode would require rows to be written in order; this writer sets rows
        // and merges out of order, so it stays off.
        options.constant_memory = LXW_FALSE;
        book = workbook_new_opt(file.toLocal8Bit().constData(), &options);
        if (!book) throw ExportError(QStringLiteral("Не удалось создать книгу XLSX"));
        sheet = workbook_add_worksheet(book, "Отчет");
    }
    ~Sheet() {
        // This close only happens when close() was not reached, for example after an exception;
        // close() clears book, so the workbook is never closed twice.
        if (book) workbook_close(book);
    }

    void write(const PreparedReport& report) {
        // One column grid is shared by every page, while each page gets its own rows.
        columnEdges(report);
        lxw_row_t top = 0;
        std::vector<lxw_row_t> breaks;
        for (const PreparedPage& page : report.pages) {
            top = writePage(page, top);
            // Each entry is the row where the next page starts. For pages with 4 and 2 row bands,
            // the breaks are {4, 6}, and the last entry becomes the terminator, giving {4, 0}.
            breaks.push_back(top);
        }
        if (breaks.size() > 1) {
            breaks.back() = 0;   // the list ends with a zero
            worksheet_set_h_pagebreaks(sheet, breaks.data());
        }
        // libxlsxwriter takes these margins in inches.
        worksheet_set_margins(sheet, 0.2, 0.2, 0.2, 0.2);
    }

    void close() {
        // std::exchange clears book before closing, so the destructor will not close it again.
        const lxw_error e = workbook_close(std::exchange(book, nullptr));
        if (e != LXW_NO_ERROR)
            throw ExportError(QStringLiteral("Не удалось записать книгу XLSX: %1").arg(QString::fromUtf8(lxw_strerror(e))));
    }

private:
    void columnEdges(const PreparedReport& report) {
        std::set<double> xs;
        for (const PreparedPage& page : report.pages)
            for (const PageItem& i : page.items)
                if (i.kind == PageItem::Kind::Text) {
                    xs.insert(snap(i.rect.left()));
                    xs.insert(snap(i.rect.right()));
                }
        // With no texts the sheet still gets one column, 10 mm wide.
        if (xs.empty()) xs = {0, 10};
        // Column 0 then starts at the page's left edge, covering any blank margin before the first
        // text.
        if (*xs.begin() > 0) xs.insert(0);
        cols.assign(xs.begin(), xs.end());
        for (std::size_t c = 0; c + 1 < cols.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), (cols[c + 1] - cols[c]) * 0.54, nullptr);
    }

    lxw_row_t writePage(const PreparedPage& page, lxw_row_t first) {
        // Starting at 0 makes the first row begin at the page top, so blank space above the first
        // text is kept.
        std::set<double> ys{0};
        for (const PageItem& i : page.items)
            if (i.kind == PageItem::Kind::Text) {
                ys.insert(snap(i.rect.top()));
                ys.insert(snap(i.rect.bottom()));
            }
        const std::vector<double> rows(ys.begin(), ys.end());
        for (std::size_t r = 0; r + 1 < rows.size(); ++r)
            worksheet_set_row(sheet, lxw_row_t(first + r), (rows[r + 1] - rows[r]) * 72 / 25.4, nullptr);
        std::set<std::pair<lxw_row_t, lxw_col_t>> used;
        for (const PageItem& i : page.items) {
            if (i.kind != PageItem::Kind::Text) continue;
            const lxw_row_t r1 = lxw_row_t(first + indexOf(rows, i.rect.top()));
            // The bottom edge's index is the first row below the text, hence minus one; max keeps
            // a zero-height text in one row.
            const lxw_row_t r2 = std::max(r1, lxw_row_t(first + indexOf(rows, i.rect.bottom())) - 1);
            const lxw_col_t c1 = lxw_col_t(indexOf(cols, i.rect.left()));
            const lxw_col_t c2 = std::max(c1, lxw_col_t(indexOf(cols, i.rect.right()) - 1));
            // Texts are taken in page order, so where two overlap the earlier one keeps the cells
            // and the later one is dropped.
            if (!take(used, r1, r2, c1, c2)) continue;
            cell(i, r1, r2, c1, c2);
        }
        // Returns the first row after this page, that is, first plus the number of row bands; at
        // least one row is always used.
        return lxw_row_t(first + std::max<std::size_t>(rows.size(), 2) - 1);
    }

    // Marks the cells of a range as used; false when one of them already is (overlapping texts).
    static bool take(std::set<std::pair<lxw_row_t, lxw_col_t>>& used, lxw_row_t r1, lxw_row_t r2, lxw_col_t c1,
                     lxw_col_t c2) {
        // Checking every cell before marking any means a rejected range leaves no partial marks
        // behind.
        for (lxw_row_t r = r1; r <= r2; ++r)
            for (lxw_col_t c = c1; c <= c2; ++c)
                if (used.count({r, c})) return false;
        for (lxw_row_t r = r1; r <= r2; ++r)
            for (lxw_col_t c = c1; c <= c2; ++c) used.insert({r, c});
        return true;
    }

    void cell(const PageItem& i, lxw_row_t r1, lxw_row_t r2, lxw_col_t c1, lxw_col_t c2) {
        const bool number = script::isNumber(i.value);
        lxw_format* f = format(i, number);
        const QByteArray text = i.text.toUtf8();
        if (r1 != r2 || c1 != c2) {
            // Merging writes the range's top-left cell, so a number is written over it afterwards,
            // with the same format, to keep it numeric.
            worksheet_merge_range(sheet, r1, c1, r2, c2, number ? "" : text.constData(), f);
            if (number) worksheet_write_number(sheet, r1, c1, i.value.toDouble(), f);
            return;
        }
        if (number) worksheet_write_number(sheet, r1, c1, i.value.toDouble(), f);
        else worksheet_write_string(sheet, r1, c1, text.constData(), f);
    }

    lxw_format* format(const PageItem& i, bool number) {
        // Items that look the same share one format. The number format enters the key only for
        // numbers. An invalid fill becomes 0, while a black fill's rgb() includes alpha
        // (0xFF000000), so the two keys stay distinct.
        const QString key = QStringLiteral("%1|%2|%3%4%5|%6|%7|%8|%9|%10|%11|%12")
                                .arg(i.font.family).arg(i.font.size).arg(i.font.bold).arg(i.font.italic)
                                .arg(i.font.underline).arg(int(i.halign)).arg(int(i.valign)).arg(i.wordWrap)
                                .arg(i.frame.sides).arg(i.color.rgb()).arg(i.fill.isValid() ? i.fill.rgb() : 0)
                                .arg(number ? i.format : QString());
        if (auto found = formats.find(key); found != formats.end()) return found->second;
        lxw_format* f = workbook_add_format(book);
        const QByteArray family = i.font.family.toUtf8();
        format_set_font_name(f, family.constData());
        format_set_font_size(f, i.font.size);
        if (i.font.bold) format_set_bold(f);
        if (i.font.italic) format_set_italic(f);
        if (i.font.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        format_set_font_color(f, rgb(i.color));
        format_set_align(f, alignOf(i.halign));
        // libxlsxwriter keeps horizontal and vertical alignment separately, so this second call
        // adds the vertical one without clearing the first.
        format_set_align(f, valignOf(i.valign));
        if (i.wordWrap) format_set_text_wrap(f);
        if (i.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgb(i.fill));
        }
        // Borders are always thin, whatever the frame's width.
        if (i.frame.sides & FrameLeft) format_set_left(f, LXW_BORDER_THIN);
        if (i.frame.sides & FrameTop) format_set_top(f, LXW_BORDER_THIN);
        if (i.frame.sides & FrameRight) format_set_right(f, LXW_BORDER_THIN);
        if (i.frame.sides & FrameBottom) format_set_bottom(f, LXW_BORDER_THIN);
        if (number && !i.format.isEmpty()) {
            const QByteArray numberFormat = i.format.toUtf8();
            format_set_num_format(f, numberFormat.constData());
        }
        formats.emplace(key, f);
        return f;
    }

    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    std::vector<double> cols;
    std::map<QString, lxw_format*> formats;
};

} // namespace

QByteArray xlsxBytes(const PreparedReport& report) {
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("tav-xlsx-XXXXXX.xlsx")));
    if (!file.open()) throw ExportError(QStringLiteral("Не удалось создать временный файл: %1").arg(file.errorString()));
    // Only a unique file name is needed. Closing releases the file for libxlsxwriter, and
    // QTemporaryFile still deletes it when the function returns.
    file.close();
    {
        // The scope ends Sheet before reading, so the workbook is fully finished and released
        // before the file is opened.
        Sheet sheet(file.fileName());
        sheet.write(report);
        sheet.close();
    }
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly)) throw ExportError(QStringLiteral("Книга XLSX не записана"));
    return written.readAll();
}

} // namespace tav::report
