/*
 * Lays journal entries out as an export grid, one row per changed field under a single heading
 * row. journalFile then encodes the grid as CSV, XLSX or ODS, whichever format exportFormatOf
 * picks for the path.
 */
#include "journalExport.h"

#include "journalTexts.h"

namespace tav {

namespace {

const char* const headings[] = {"Дата, время", "Пользователь", "Роль", "Адрес", "Таблица", "Запись", "Персона",
                                "Действие", "Поле", "Было", "Стало"};
constexpr int columnCount = int(std::size(headings));

} // namespace

analytics::ExportGrid journalGrid(const QList<JournalEntry>& entries, JournalTexts& texts) {
    using analytics::ExportCell;
    analytics::ExportGrid g;
    g.title = QStringLiteral("Журнал изменений");
    g.headingRows = 1;
    g.columns = columnCount;
    // Two entries with 3 and 1 changes give 4 rows plus the heading, 5 * 11 = 55 cells. An entry
    // with no changes adds no row.
    for (const JournalEntry& e : entries) g.rows += int(e.changes.size());
    g.rows += 1;
    // Allocated in full before at() writes to any cell.
    g.cells.resize(size_t(g.rows) * size_t(g.columns));
    for (int c = 0; c < columnCount; ++c) {
        g.at(0, c).role = ExportCell::Role::ColumnHeading;
        g.at(0, c).text = QString::fromUtf8(headings[c]);
    }
    int row = 1;
    for (const JournalEntry& e : entries) {
        // The person text is looked up once per entry and repeated on each of its rows.
        const QString who = texts.person(e.person);
        for (const FieldChange& change : e.changes) {
            // The order of these values must match the order of headings.
            const QString line[] = {e.changedAt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                                    e.user,
                                    e.role,
                                    e.clientAddress,
                                    journalTableTitle(e.table),
                                    e.key,
                                    who,
                                    journalKindText(e.kind),
                                    journalColumnLabel(e.table, change.column),
                                    texts.value(e.table, change.column, change.before),
                                    texts.value(e.table, change.column, change.after)};
            for (int c = 0; c < columnCount; ++c) {
                g.at(row, c).role = ExportCell::Role::Value;
                g.at(row, c).text = line[c];
            }
            ++row;
        }
    }
    return g;
}

QByteArray journalFile(const QList<JournalEntry>& entries, JournalTexts& texts, const QString& path) {
    const analytics::ExportFormat format = analytics::exportFormatOf(path);
    const analytics::ExportGrid grid = journalGrid(entries, texts);
    switch (format) {
    case analytics::ExportFormat::Csv: return analytics::toCsv(grid);
    case analytics::ExportFormat::Xlsx: return analytics::toXlsx(grid);
    case analytics::ExportFormat::Ods: return analytics::toOds(grid);
    }
    // Reached only for a format value outside the three handled above, and gives an empty result.
    return {};
}

} // namespace tav
