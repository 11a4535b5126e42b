// The cross-table as an XLSX workbook, written with libxlsxwriter; the
// numbers' texts are then made the shortest that read back as the same
// number, so that an amount stands in the file as it is written.
#include "tableExport.h"

#include "error.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

#include <charconv>
#include <cmath>

namespace tav::analytics {

namespace {

constexpr lxw_color_t totalColour = 0xFFFFEB;     // light yellow, as the grid shows totals
constexpr lxw_color_t measureColour = 0xCCFFCC;   // measures green
constexpr lxw_color_t headingColour = 0xF0F0F0;
const char* const programName = "Вельтов ТАВ";

// Excel number formats by kind: thousands separators with two decimals for Float and Currency,
// none for Integer, General for the rest.
const char* numberFormat(ValueKind kind) {
    switch (kind) {
    case ValueKind::Float:
    case ValueKind::Currency: return "#,##0.00";
    case ValueKind::Integer: return "#,##0";
    default: return "General";
    }
}

// Hands out one lxw_format per distinct cell look, made on first use and reused, so the workbook
// does not gain a format for every cell.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : workbook(book) {}

    lxw_format* of(const ExportCell& cell) {
        // Role takes the hundreds and kind the tens, and total and measure add 1 and 2: a total
        // measure ColumnHeading of kind 0 gives 103. Keys stay distinct only while int(kind) is
        // below 10.
        const int key = int(cell.role) * 100 + int(cell.kind) * 10 + (cell.total ? 1 : 0) + (cell.measure ? 2 : 0);
        if (lxw_format* known = made.value(key)) return known;
        lxw_format* f = workbook_add_format(workbook);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_border_color(f, 0xC0C0C0);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (cell.role == ExportCell::Role::Value) {
            format_set_num_format(f, numberFormat(cell.kind));
        } else {
            format_set_bold(f);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, headingColour);
        }
        // Fills are set in the order heading grey, total yellow, measure green, and a later colour
        // replaces an earlier one, so a measure caption on a total shows green.
        if (cell.total) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, totalColour);
        }
        if (cell.measure) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, measureColour);
        }
        made.insert(key, f);
        return f;
    }

private:
    lxw_workbook* workbook;
    QMap<int, lxw_format*> made;
};

// Every write is checked: a cell the library refuses fails the whole file.
void check(lxw_error result) {
    if (result != LXW_NO_ERROR)
        throw Error(QStringLiteral("Не удалось записать файл XLSX: %1.").arg(QString::fromUtf8(lxw_strerror(result))));
}

void writeCell(lxw_worksheet* sheet, Formats& formats, const ExportGrid& g, int r, int c, int top) {
    const ExportCell& cell = g.at(r, c);
    // Covered cells are skipped because the merge written for the first cell of their span fills
    // them.
    if (cell.columnSpan == 0 || cell.rowSpan == 0) return;
    lxw_format* format = formats.of(cell);
    const auto row = lxw_row_t(top + r);
    const auto column = lxw_col_t(c);
    // A merged range carries only text, which suits spans since only headings get them.
    if (cell.columnSpan > 1 || cell.rowSpan > 1) {
        check(worksheet_merge_range(sheet, row, column, lxw_row_t(top + r + cell.rowSpan - 1),
                                    lxw_col_t(c + cell.columnSpan - 1), cell.text.toUtf8().constData(), format));
    } else if (cell.number) {
        // The nearest double to the exact value; the library writes it with
        // 16 significant digits, which give back the shortest decimal.
        check(worksheet_write_number(sheet, row, column, *cell.number, format));
    } else if (!cell.text.isEmpty()) {
        check(worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), format));
    } else {
        // An empty cell is still written blank so its border and fill show.
        check(worksheet_write_blank(sheet, row, column, format));
    }
}

// The lines above the table and the empty row that parts them from it: the
// rows the table starts below.
int writeNotes(lxw_workbook* book, lxw_worksheet* sheet, const QStringList& notes) {
    if (notes.isEmpty()) return 0;
    lxw_format* italic = workbook_add_format(book);
    format_set_italic(italic);
    for (qsizetype i = 0; i < notes.size(); ++i)
        check(worksheet_write_string(sheet, lxw_row_t(i), 0, notes[i].toUtf8().constData(), italic));
    // This is the notes' rows plus one empty row, the same count checkSheetFits adds.
    return int(notes.size()) + 1;
}

// The shortest text that reads back as the same double: "770094.94" where
// "%.16G" (the library's) writes "770094.9399999999".
QByteArray shortestText(const QByteArray& written) {
    double value = 0;
    const char* const end = written.constData() + written.size();
    const auto [stop, refused] = std::from_chars(written.constData(), end, value);   // not the C locale's point
    // Text that does not parse whole as a finite double is returned unchanged.
    if (refused != std::errc() || stop != end || !std::isfinite(value)) return written;
    // Plain digits for the sizes money comes in, an exponent beyond them.
    const double magnitude = std::fabs(value);
    // Without a precision, to_chars gives the shortest text that reads back as the same double;
    // fixed keeps ordinary magnitudes free of exponents, and an error from to_chars keeps the
    // written text.
    const auto notation = magnitude == 0 || (magnitude >= 1e-9 && magnitude < 1e21) ? std::chars_format::fixed
                                                                                      : std::chars_format::general;
    char text[64];
    const auto [last, failure] = std::to_chars(text, text + sizeof text, value, notation);
    return failure == std::errc() ? QByteArray(text, last - text) : written;
}

// Every number cell of the sheet (a cell without a type, holding a value)
// gets the shortest text of its number.
QByteArray withShortestNumbers(const QByteArray& sheet) {
    QByteArray out;
    out.reserve(sheet.size());
    qsizetype at = 0;
    // The space after <c keeps col elements from matching.
    for (qsizetype cell; (cell = sheet.indexOf("<c ", at)) >= 0;) {
        const qsizetype tagEnd = sheet.indexOf('>', cell);
        if (tagEnd < 0) break;
        const QByteArrayView tag(sheet.constData() + cell, tagEnd - cell);
        // The tag must lack a t attribute and not end in />, and the next bytes must be <v>;
        // anything else is copied through its closing >.
        const bool number = !tag.contains(" t=\"") && sheet.at(tagEnd - 1) != '/' &&
                            QByteArrayView(sheet).sliced(tagEnd + 1).startsWith("<v>");
        if (!number) {
            out.append(sheet.constData() + at, tagEnd + 1 - at);
            at = tagEnd + 1;
            continue;
        }
        // valueStart skips the > and the three bytes of <v>; at is left on </v> so the closing tag
        // is copied with the next chunk. On a malformed tail the loop stops and the rest is copied
        // as it stands.
        const qsizetype valueStart = tagEnd + 4, valueEnd = sheet.indexOf("</v>", valueStart);
        if (valueEnd < 0) break;
        out.append(sheet.constData() + at, valueStart - at);
        out.append(shortestText(sheet.mid(valueStart, valueEnd - valueStart)));
        at = valueEnd;
    }
    out.append(sheet.constData() + at, sheet.size() - at);
    return out;
}

void shortenNumbers(const QByteArray& path) {
    const char* const part = "xl/worksheets/sheet1.xml";
    int failure = 0;
    zip_t* archive = zip_open(path.constData(), 0, &failure);
    if (!archive) throw Error(QStringLiteral("Не удалось дописать файл XLSX (ошибка архива %1).").arg(failure));
    // Every failure discards the archive, leaving the file as libxlsxwriter wrote it, then throws
    // with libzip's message.
    auto fail = [&] {
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        throw Error(QStringLiteral("Не удалось дописать файл XLSX: %1.").arg(why));
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, part, 0, &stat) != 0) fail();
    QByteArray sheet(qsizetype(stat.size), Qt::Uninitialized);
    zip_file_t* file = zip_fopen_index(archive, stat.index, 0);
    if (!file) fail();
    const zip_int64_t read = zip_fread(file, sheet.data(), stat.size);
    zip_fclose(file);
    if (read != zip_int64_t(stat.size)) fail();
    const QByteArray shortened = withShortestNumbers(sheet);
    // With freep 0 libzip neither copies nor frees the buffer, so shortened must live until
    // zip_close below.
    zip_source_t* source = zip_source_buffer(archive, shortened.constData(), zip_uint64_t(shortened.size()), 0);
    if (!source) fail();
    if (zip_file_replace(archive, stat.index, source, 0) != 0) {
        // The source is freed here because the replace failed to take it.
        zip_source_free(source);
        fail();
    }
    // The new sheet reaches the file only at zip_close.
    if (zip_close(archive) != 0) fail();
}

} // namespace

QByteArray toXlsx(const ExportGrid& g) {
    // Size is checked first, so an oversized table throws SheetTooLarge before anything is
    // written.
    checkSheetFits(g, QStringLiteral("XLSX"));
    // The folder and every file in it are removed when folder goes out of scope, after the bytes
    // have been read.
    QTemporaryDir folder;
    if (!folder.isValid()) throw Error(QStringLiteral("Не удалось создать временную папку для файла XLSX."));
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("cross-table.xlsx")));
    const QByteArray tmp = QFile::encodeName(folder.path());
    lxw_workbook_options options{};
    // libxlsxwriter keeps its own temporary files in the same folder; tmp and title are locals
    // that live until the function returns.
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) throw Error(QStringLiteral("Не удалось начать файл XLSX."));

    const QByteArray title = g.title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.constData());
    properties.author = const_cast<char*>(programName);
    workbook_set_properties(book, &properties);

    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName(g.title).toUtf8().constData());
    try {
        if (!sheet) throw Error(QStringLiteral("Не удалось начать лист файла XLSX."));
        Formats formats(book);
        if (g.headingColumns > 0) check(worksheet_set_column(sheet, 0, lxw_col_t(g.headingColumns - 1), 22, nullptr));
        if (g.columns > g.headingColumns)
            check(worksheet_set_column(sheet, lxw_col_t(g.headingColumns), lxw_col_t(g.columns - 1), 14, nullptr));
        const int top = writeNotes(book, sheet, g.notes);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c) writeCell(sheet, formats, g, r, c, top);
        // Freezing at top plus headingRows keeps notes and headings in view: two notes make top 3,
        // so with two heading rows the split is at row 5.
        worksheet_freeze_panes(sheet, lxw_row_t(top + g.headingRows), lxw_col_t(g.headingColumns));
    } catch (...) {
        workbook_close(book);   // frees it; the half-made file goes with the folder
        throw;
    }

    // Closing writes the file, and only then can shortenNumbers rewrite its sheet.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        throw Error(QStringLiteral("Не удалось записать файл XLSX: %1.").arg(QString::fromUtf8(lxw_strerror(result))));
    shortenNumbers(path);
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Не удалось прочитать готовый файл XLSX."));
    return file.readAll();
}

} // namespace tav::analytics
