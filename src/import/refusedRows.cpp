/*
 * Builds the CSV of an import's refused rows. The width is the larger of the matched field count
 * and the widest refused row. The header comes from the sheet's header row, and each refused row
 * is written through shownCell with its reason last. Fields are quoted only when needed.
 */
#include "refusedRows.h"

#include "rowValues.h"

namespace tav::import {

namespace {

QString csvField(const QString& text) {
    static const QString special = QStringLiteral(";\"\r\n");
    // Quotes a field that holds a semicolon, quote, CR or LF, or that has leading or trailing
    // spaces. Inner quotes are doubled, so a"b becomes "a""b".
    const bool quote = std::any_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }) ||
                       text != text.trimmed();
    if (!quote) return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields) quoted.append(csvField(f));
    return quoted.join(u';') + QStringLiteral("\r\n");
}

QStringList shownCells(const Sheet& sheet, const Preview& preview, qsizetype row, qsizetype columns) {
    QStringList cells;
    for (qsizetype i = 0; i < columns; ++i) cells.append(shownCell(*preview.kind, preview.match, sheet, row, i));
    return cells;
}

} // namespace

QByteArray refusedRowsCsv(const Sheet& sheet, const Preview& preview) {
    qsizetype columns = preview.match.fields.size();
    for (const RowPlan& row : preview.rows)
        if (row.fate == Fate::Refused) columns = qMax(columns, sheet.rows[row.sourceRow].size());
    QStringList header;
    for (qsizetype i = 0; i < columns; ++i) header.append(sheet.cell(preview.match.headerRow, i).shown());
    QString text = csvLine(header << QStringLiteral("Причина"));
    for (const RowPlan& row : preview.rows)
        if (row.fate == Fate::Refused) text += csvLine(shownCells(sheet, preview, row.sourceRow, columns) << row.reason);
    // These bytes are the UTF-8 byte order mark.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace tav::import
