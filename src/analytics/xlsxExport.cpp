// The cross-table as an XLSX workbook, written with libxlsxwriter.
#include "tableExport.h"

#include "error.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace tav::analytics {

namespace {

constexpr lxw_color_t totalColour = 0xFFFFEB;     // light yellow, as the grid shows totals
constexpr lxw_color_t measureColour = 0xCCFFCC;   // measures green
constexpr lxw_color_t headingColour = 0xF0F0F0;
const char* const programName = "Вельтов ТАВ";

const char* numberFormat(ValueKind kind) {
    switch (kind) {
    case ValueKind::Float:
    case ValueKind::Currency: return "#,##0.00";
    default: return "General";
    }
}

class Formats {
public:
    explicit Formats(lxw_workbook* book) : workbook(book) {}

    lxw_format* of(const ExportCell& cell) {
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

void writeCell(lxw_worksheet* sheet, Formats& formats, const ExportGrid& g, int r, int c) {
    const ExportCell& cell = g.at(r, c);
    if (cell.columnSpan == 0 || cell.rowSpan == 0) return;
    lxw_format* format = formats.of(cell);
    const auto row = lxw_row_t(r);
    const auto column = lxw_col_t(c);
    if (cell.columnSpan > 1 || cell.rowSpan > 1) {
        worksheet_merge_range(sheet, row, column, lxw_row_t(r + cell.rowSpan - 1),
                              lxw_col_t(c + cell.columnSpan - 1), cell.text.toUtf8().constData(), format);
    } else if (cell.number) {
        worksheet_write_number(sheet, row, column, *cell.number, format);
    } else if (!cell.text.isEmpty()) {
        worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), format);
    } else {
        worksheet_write_blank(sheet, row, column, format);
    }
}

} // namespace

QByteArray toXlsx(const ExportGrid& g) {
    QTemporaryDir folder;
    if (!folder.isValid()) throw Error(QStringLiteral("Не удалось создать временную папку для файла XLSX."));
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("cross-table.xlsx")));
    const QByteArray tmp = QFile::encodeName(folder.path());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) throw Error(QStringLiteral("Не удалось начать файл XLSX."));

    const QByteArray title = g.title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.constData());
    properties.author = const_cast<char*>(programName);
    workbook_set_properties(book, &properties);

    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName(g.title).toUtf8().constData());
    Formats formats(book);
    if (g.headingColumns > 0) worksheet_set_column(sheet, 0, lxw_col_t(g.headingColumns - 1), 22, nullptr);
    if (g.columns > g.headingColumns)
        worksheet_set_column(sheet, lxw_col_t(g.headingColumns), lxw_col_t(g.columns - 1), 14, nullptr);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) writeCell(sheet, formats, g, r, c);
    worksheet_freeze_panes(sheet, lxw_row_t(g.headingRows), lxw_col_t(g.headingColumns));

    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        throw Error(QStringLiteral("Не удалось записать файл XLSX: %1.").arg(QString::fromUtf8(lxw_strerror(result))));
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Не удалось прочитать готовый файл XLSX."));
    return file.readAll();
}

} // namespace tav::analytics
