#pragma once
// The cross-table as a plain grid of cells, the way every output writes it:
// the first rows hold the column headings, the first columns the row
// headings (the corner names the row dimensions), totals headed "Итого".
// Writers for CSV, XLSX and ODS turn that grid into the bytes of a file.
#include "crossTable.h"
#include "error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tav::analytics {

struct ExportCell {
    enum class Role { Corner, ColumnHeading, RowHeading, Value };
    Role role = Role::Corner;
    QString text;                  // as the grid shows it
    std::optional<double> number;  // a value cell's number, when its kind is a number
    QString numberText;            // the same as other programs read it, exact where the value is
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
    // Lines written above the table: the values its filters leave out.
    QStringList notes;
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

// One line for each field that leaves values out (page fields first): the
// field and the values kept, or all but those left out when that is shorter.
QStringList filterNotes(const CrossTable& table);

// A table that does not fit on a spreadsheet's sheet. `fitsSwapped`: it
// would with rows and columns swapped.
class SheetTooLarge final : public Error {
public:
    SheetTooLarge(const QString& message, bool fitsSwapped) : Error(message), fitsSwapped(fitsSwapped) {}
    bool fitsSwapped;
};
// The most rows and columns a sheet holds, in XLSX and in the programs that open ODS.
constexpr int sheetRowLimit = 1048576;
constexpr int sheetColumnLimit = 16384;
// Throws SheetTooLarge when the grid with its notes does not fit on a sheet.
void checkSheetFits(const ExportGrid& grid, const QString& format);

// `repeatHeadings`: every row and column carries all its headings (for other
// programs); otherwise a heading shared by neighbours is written once and
// spans them, as in the grid.
ExportGrid exportGrid(const CrossTable& table, bool repeatHeadings, const QString& title = {});

// A floating number as other programs read it: a point, no thousands
// separator, 15 significant digits.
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
