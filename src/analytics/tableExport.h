#pragma once
// The cross-table as a plain grid of cells, the way every output writes it:
// the first rows hold the column headings, the first columns the row
// headings (the corner names the row dimensions), totals headed "Итого".
// Writers for CSV, XLSX and ODS turn that grid into the bytes of a file.
#include "crossTable.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tav::analytics {

struct ExportCell {
    enum class Role { Corner, ColumnHeading, RowHeading, Value };
    Role role = Role::Corner;
    QString text;                  // as the grid shows it
    std::optional<double> number;  // a value cell's number, when its kind is a number
    ValueKind kind = ValueKind::Text;
    bool total = false;
    bool measure = false;          // a measure's caption
    int columnSpan = 1;            // 0: covered by a span to the left or above
    int rowSpan = 1;
};

struct ExportGrid {
    int rows = 0;
    int columns = 0;
    int headingRows = 0;
    int headingColumns = 0;
    QString title;
    std::vector<ExportCell> cells;   // row by row

    ExportCell& at(int row, int column) { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
    const ExportCell& at(int row, int column) const { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
};

// The text of a corner cell (row and column within the headings): the row
// dimensions in the last heading row, the column dimensions beside their
// headings where there is room, a single measure's caption in the first cell.
QString cornerText(const CrossTable& table, int row, int column);

// A sheet's name from a title: at most 31 characters, none of []:*?/\ .
QString sheetName(const QString& title);

// `repeatHeadings`: every row and column carries all its headings (for other
// programs); otherwise a heading shared by neighbours is written once and
// spans them, as in the grid.
ExportGrid exportGrid(const CrossTable& table, bool repeatHeadings, const QString& title = {});

// A number as other programs read it: a point, no thousands separator.
QString plainNumber(double v);

// UTF-8, comma-separated, RFC 4180 quoting, lines ended by CR LF.
QByteArray toCsv(const ExportGrid& grid);
QByteArray toXlsx(const ExportGrid& grid);   // throws tav::Error
QByteArray toOds(const ExportGrid& grid);    // throws tav::Error

enum class ExportFormat { Csv, Xlsx, Ods };
// By the file's extension; throws tav::Error for any other.
ExportFormat exportFormatOf(const QString& path);
// The file's bytes for the cross-table in that format.
QByteArray exportBytes(const CrossTable& table, ExportFormat format, const QString& title = {});

} // namespace tav::analytics
