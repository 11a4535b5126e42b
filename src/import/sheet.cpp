/*
 * Turns a spreadsheet file into sheets of cells and offers helpers for reading them. readWorkbook
 * reads the whole file and chooses a reader by content: data without the ZIP signature goes to the
 * CSV reader, and an archive counts as XLSX or ODS by which member it holds. fillMerged copies
 * each merged block's top-left value across the block, shown formats a cell for a person, and
 * isTotalRow spots rows of totals. Sheet::cell checks its bounds, so callers can probe rows of
 * uneven length without resizing them.
 */
#include "sheet.h"

#include "cellValues.h"
#include "zipMembers.h"

#include <QDateTime>
#include <QFile>

namespace tav::import {

// When plainNumber gives nothing, the stored text is shown as it is. A stamp with a time other
// than midnight keeps its seconds. "2024-03-05T00:00:00" shows as "05.03.2024", because midnight
// counts as no time. Text that is not a valid stamp is tried as a date alone, and text that is
// neither is shown unchanged.
QString Cell::shown() const {
    switch (kind) {
    case Kind::Number: return plainNumber(text).value_or(text);
    case Kind::Date: {
        const QDateTime stamp = QDateTime::fromString(text, Qt::ISODate);
        if (stamp.isValid() && stamp.time() != QTime(0, 0)) return stamp.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        const QDate date = stamp.isValid() ? stamp.date() : QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : text;
    }
    default: return text;
    }
}

// Any position outside the stored rows gets the static empty Cell. That covers negative indices
// and columns past the end of a short row. The returned reference stays valid because the static
// lives as long as the program.
const Cell& Sheet::cell(qsizetype row, qsizetype column) const {
    static const Cell empty;
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size()) return empty;
    return rows[row][column];
}

void fillMerged(Sheet& sheet, const QList<MergedRange>& ranges) {
    // Merged blocks may cover many cells, but not more than a sheet of this size can hold.
    constexpr qsizetype largestFill = 20'000'000;
    // Counted over all ranges together, so many small blocks also reach the limit.
    qsizetype filled = 0;
    for (const MergedRange& range : ranges) {
        // A copy, not a reference: the resizes below may move the cells of sheet.rows.
        const Cell value = sheet.cell(range.top, range.left);
        // Blocks whose top-left cell is empty have nothing to copy, and inverted blocks are
        // skipped.
        if (value.isEmpty() || range.bottom < range.top || range.right < range.left) continue;
        // Clamped to the sheet limits. Rows 2..4 by columns 0..1 add 3 * 2 = 6 to filled.
        const qsizetype bottom = qMin(range.bottom, maxRows - 1), right = qMin(range.right, maxColumns - 1);
        filled += (bottom - range.top + 1) * (right - range.left + 1);
        if (filled > largestFill) throw ImportError(QStringLiteral("Объединённые ячейки покрывают слишком большую часть листа."));
        if (sheet.rows.size() <= bottom) sheet.rows.resize(bottom + 1);
        for (qsizetype row = range.top; row <= bottom; ++row) {
            SheetRow& cells = sheet.rows[row];
            if (cells.size() <= right) cells.resize(right + 1);
            // Only empty cells take the value, so anything already inside the block stays.
            for (qsizetype column = range.left; column <= right; ++column)
                if (cells[column].isEmpty()) cells[column] = value;
        }
    }
}

// True when any cell matches.
bool isTotalRow(const SheetRow& row) {
    // Read for every row: a cheap look at the first letter before anything else.
    static const QString firsts = QStringLiteral("ИиВвОо");
    static const QStringList totals{QStringLiteral("итого"), QStringLiteral("всего"), QStringLiteral("общий итог")};
    return std::any_of(row.begin(), row.end(), [](const Cell& cell) {
        const QStringView text = QStringView(cell.text).trimmed();
        // Only text cells of at most 40 characters can match. firsts holds both cases of each
        // total word's first letter, so most cells fail before lowering.
        if (cell.kind != Cell::Kind::Text || text.isEmpty() || text.size() > 40 || !firsts.contains(text[0])) return false;
        QString lower = text.toString().toLower();
        // With the colon dropped, "Итого:" matches. "Итого по дому" matches through the "итого "
        // prefix.
        if (lower.endsWith(u':')) lower.chop(1);
        return totals.contains(lower) || lower.startsWith(QStringLiteral("итого "));
    });
}

Workbook readWorkbook(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (!looksLikeZip(bytes)) return readCsv(bytes);
    const ZipMembers zip(bytes);
    // An archive is tried as XLSX first, by xl/workbook.xml, and then as ODS, by content.xml.
    if (zip.read(QStringLiteral("xl/workbook.xml"))) return readXlsx(bytes);
    if (zip.read(QStringLiteral("content.xml"))) return readOds(bytes);
    throw ImportError(QStringLiteral("Архив «%1» — не таблица XLSX или ODS.").arg(path));
}

} // namespace tav::import
