#pragma once
// Which column of a sheet holds which field: found from the titles of the
// header row, changed by hand in the window, and remembered for the next file
// whose titles are the same.
#include "importFields.h"
#include "sheet.h"

#include <QStringList>

namespace tav::import {

struct ColumnMatch {
    qsizetype headerRow = 0;   // 0-based; the data starts on the row after it
    QStringList fields;        // per column: a field's name, or empty for a column not imported

    qsizetype columnOf(const QString& field) const { return fields.indexOf(field); }
    bool has(const QString& field) const { return fields.contains(field); }
};

// The field a title means for this kind, or an empty string.
QString fieldForTitle(const ImportKind& kind, const QString& title);

// The titles of a row, as matched: each column's cell as shown.
QStringList titlesOf(const Sheet& sheet, qsizetype row);

// Matches the titles of this row to fields; each field takes the first column
// that names it.
ColumnMatch matchColumns(const ImportKind& kind, const Sheet& sheet, qsizetype headerRow);

// Puts a field on the column titled so (compared as normalised titles), taking
// it from any other column; throws ImportError for a title or field not there.
void matchByHand(const ImportKind& kind, const Sheet& sheet, ColumnMatch& match, const QString& title, const QString& field);

// The header row: among the first rows, the one whose titles name the most
// fields (title rows and merged headings above it name none).
qsizetype findHeaderRow(const ImportKind& kind, const Sheet& sheet);

// A remembered match is kept under the kind and the normalised titles, and
// stored as "column=FIELD" pairs separated by ";".
QString shapeKey(const ImportKind& kind, const QStringList& titles);
QString storedFields(const QStringList& fields);
QStringList fieldsFromStored(const ImportKind& kind, const QString& stored, qsizetype columns);

} // namespace tav::import
