#pragma once
// A spreadsheet as the importer reads it: sheets of rows of cells, each cell
// kept as the file stores it (a text, a number's own digits, an ISO date), so
// that the fields decide what a cell means.
#include "error.h"

#include <QList>
#include <QString>

namespace tav::import {

// A file that cannot be read as a spreadsheet; the text says why, in Russian.
class ImportError final : public Error {
public:
    using Error::Error;
};

struct Cell {
    enum class Kind : quint8 { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    // Text: as typed; Number: the stored digits ("1500.5", "4.5E3");
    // Date: "yyyy-MM-dd" or "yyyy-MM-ddThh:mm:ss".
    QString text;

    bool isEmpty() const { return kind == Kind::Empty || text.trimmed().isEmpty(); }
    // What a person reads in the cell: numbers without an exponent, dates as dd.mm.yyyy.
    QString shown() const;
};

using SheetRow = QList<Cell>;

struct Sheet {
    QString name;
    QList<SheetRow> rows;   // trailing empty rows dropped; a row may be shorter than others

    const Cell& cell(qsizetype row, qsizetype column) const;
};

// A block of merged cells: its value stands in the top-left cell only.
struct MergedRange {
    qsizetype top = 0, left = 0, bottom = 0, right = 0;   // inclusive, 0-based
};

// Gives every cell of each merged block the value of its top-left cell, as a
// person reading the sheet sees it ("ФИО" merged down over a person's rows).
// Throws ImportError when the blocks would make the sheet too large.
void fillMerged(Sheet& sheet, const QList<MergedRange>& ranges);

// A row of totals ("Итого", "Всего"): not a record.
bool isTotalRow(const SheetRow& row);

struct Workbook {
    QList<Sheet> sheets;
};

// The file by its content (a ZIP holding an XLSX or an ODS, else CSV);
// throws ImportError.
Workbook readWorkbook(const QString& path);

Workbook readCsv(const QByteArray& bytes);
Workbook readXlsx(const QByteArray& bytes);
Workbook readOds(const QByteArray& bytes);

// Limits that keep a hostile file from eating the memory.
constexpr qsizetype maxRows = 1048576;
constexpr qsizetype maxColumns = 16384;

} // namespace tav::import
