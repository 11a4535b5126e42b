#pragma once
// The values of one sheet row, read by the matched columns' fields: each
// cell converted to what its field holds, or the reason it cannot be.
#include "columnMatch.h"

#include <QVariantMap>

namespace tav::import {

struct RowValues {
    // By field name: QString for texts and person names, qint64 for whole
    // numbers and kopecks, QDate, QDateTime for stamps, int 0/1 for flags.
    // "ФИО" is split into F, I and O. An empty cell gives no value.
    QVariantMap values;
    QStringList problems;   // Russian, one per cell that could not be read
    QStringList failed;     // the fields of those cells
    bool empty = true;      // no matched cell holds anything
};

// Reads the rows of one sheet: each column's field is looked up once.
class RowReader {
public:
    RowReader(const ImportKind& kind, const ColumnMatch& match);
    RowValues read(const SheetRow& row) const;

private:
    QList<const ImportField*> fields;   // per column; null for a column not imported
};

// The cell as a person reads it in the column of this field: a stored number
// in a date column as the date it stands for.
QString shownFor(const ImportField* field, const Cell& cell);
QString shownCell(const ImportKind& kind, const ColumnMatch& match, const Sheet& sheet, qsizetype row, qsizetype column);

// "Иванов Иван Иванович" -> F, I, O; a fourth word and beyond join the patronymic.
void splitFullName(const QString& fullName, QVariantMap& into);

} // namespace tav::import
