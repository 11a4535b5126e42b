/*
 * Decides, without writing anything, what each data row of a sheet would do. It checks that the
 * kind's required columns are matched, then settles and validates the lookup key and loads the
 * stored records once. Each non-empty, non-total row below the header then goes to a RowPlanner.
 * Problems found before any row is read are thrown as ImportError with a Russian message.
 */
#include "importPreview.h"

#include "rowPlanner.h"

namespace tav::import {

// The trailing return is reached only for a value outside the enum.
QString fateLabel(Fate fate) {
    switch (fate) {
    case Fate::New: return QStringLiteral("новая запись");
    case Fate::Update: return QStringLiteral("обновит запись");
    case Fate::Unchanged: return QStringLiteral("без изменений");
    case Fate::Refused: return QStringLiteral("отказ");
    }
    return {};
}

int Preview::count(Fate fate) const {
    return int(std::count_if(rows.begin(), rows.end(), [fate](const RowPlan& r) { return r.fate == fate; }));
}

QString defaultKey(const ImportKind& kind, const Sheet& sheet, const ColumnMatch& match) {
    // A key column that is there but empty (a "№" column nobody filled in) is passed over.
    auto filled = [&](const QString& field) {
        // A column counts as filled when any cell below the header row has text. For persons, with
        // ID listed before FIO, a sheet whose "№" column is blank falls through to FIO, which also
        // counts when only a separate surname column F is filled. With no filled key column the
        // last key is returned, and buildPreview reports it if it has no column at all.
        const qsizetype column = match.columnOf(field);
        if (column < 0) return false;
        for (qsizetype row = match.headerRow + 1; row < sheet.rows.size(); ++row)
            if (!sheet.cell(row, column).isEmpty()) return true;
        return false;
    };
    for (const ImportKey& k : kind.keys)
        if (filled(k.name) || (k.name == u"FIO" && filled(QStringLiteral("F")))) return k.name;
    return kind.keys.last().name;
}

void checkRequiredColumns(const ImportKind& kind, const ColumnMatch& match) {
    auto need = [&](std::initializer_list<const char*> anyOf, const QString& what) {
        for (const char* field : anyOf)
            if (match.has(QString::fromLatin1(field))) return;
        // The row number in the message is 1-based, one more than the stored headerRow.
        throw ImportError(QStringLiteral("В таблице не найден столбец «%1» (строка заголовков %2).")
                              .arg(what)
                              .arg(match.headerRow + 1));
    };
    switch (kind.kind) {
    // The text is set inside «%1», so "Фамилия» или «ФИО" comes out as «Фамилия» или «ФИО».
    case RecordKind::Persons: need({"F", "FIO"}, QStringLiteral("Фамилия» или «ФИО")); break;
    case RecordKind::Boxes: need({"ID"}, QStringLiteral("№ бокса")); break;
    case RecordKind::Cars: need({"GOS_NUMBER"}, QStringLiteral("Гос. номер")); break;
    case RecordKind::Payments:
        need({"MEMBER_ID", "PERSON"}, QStringLiteral("ФИО» или «№ персоны"));
        need({"STAMP"}, QStringLiteral("Дата"));
        need({"AMOUNT"}, QStringLiteral("Сумма"));
        break;
    }
}

Preview buildPreview(Database& db, const ImportKind& kind, const Sheet& sheet, const ColumnMatch& match,
                     const QString& key) {
    // Runs first, so a sheet lacking a required column fails before the key is chosen or any
    // stored record is loaded.
    checkRequiredColumns(kind, match);
    Preview preview{&kind, match, key.isEmpty() ? defaultKey(kind, sheet, match) : key, {}};
    const bool known = std::any_of(kind.keys.begin(), kind.keys.end(), [&](const ImportKey& k) { return k.name == preview.key; });
    if (!known) {
        QStringList names;
        for (const ImportKey& k : kind.keys) names.append(k.name);
        throw ImportError(QStringLiteral("Ключ «%1» не подходит: %2 ищутся по %3.")
                              .arg(preview.key, kind.label, names.join(QStringLiteral(" или "))));
    }
    // A FIO key is satisfied by a surname column alone, the same rule defaultKey applies.
    const bool keyColumn = match.has(preview.key) || (preview.key == u"FIO" && match.has(QStringLiteral("F")));
    if (!keyColumn)
        throw ImportError(QStringLiteral("Для поиска по ключу «%1» в таблице нужен столбец «%2».")
                              .arg(preview.key, kind.field(preview.key)->label));
    const StoredRecords stored = loadStored(db, kind);
    RowPlanner planner(kind, stored, preview.key);
    const RowReader reader(kind, match);
    preview.rows.reserve(sheet.rows.size());
    // row is the sheet's 0-based index, so skipped total and empty rows leave gaps in sourceRow
    // rather than shifting the rows after them.
    for (qsizetype row = match.headerRow + 1; row < sheet.rows.size(); ++row) {
        if (isTotalRow(sheet.rows[row])) continue;
        RowValues read = reader.read(sheet.rows[row]);
        if (read.empty) continue;
        preview.rows.append(planner.plan(row, std::move(read)));
    }
    return preview;
}

} // namespace tav::import
