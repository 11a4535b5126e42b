/*
 * Maps the columns of a header row to an import kind's fields and keeps that mapping for later
 * files. fieldForTitle compares normalised titles with each field's titles, and matchColumns
 * applies it to every column. findHeaderRow picks the row with the most matches, and matchByHand
 * edits a match. shapeKey, storedFields and fieldsFromStored key, write and read a remembered
 * mapping.
 */
#include "columnMatch.h"

#include <QCryptographicHash>

namespace tav::import {

namespace {

// How far down a header row is looked for.
constexpr qsizetype headerSearchRows = 30;

} // namespace

QString fieldForTitle(const ImportKind& kind, const QString& title) {
    const QString whole = normalisedTitle(title);
    if (whole.isEmpty()) return {};
    // Fields are tried in the kind's order, so when two fields list the same title, the earlier
    // one wins.
    for (const ImportField& f : kind.fields)
        if (f.titles.contains(whole)) return f.name;
    // "Группа|Заголовок" as the program's grids title their columns: the last part alone.
    const qsizetype bar = title.lastIndexOf(u'|');
    // Only the part after the last bar is retried: "Платежи|Сумма" tries "Сумма". That part has no
    // bar, so the recursion ends after one step.
    if (bar >= 0) return fieldForTitle(kind, title.mid(bar + 1));
    return {};
}

QStringList titlesOf(const Sheet& sheet, qsizetype row) {
    QStringList titles;
    // A row outside the sheet gives an empty list, and matchColumns then gives no fields.
    if (row < 0 || row >= sheet.rows.size()) return titles;
    for (const Cell& cell : sheet.rows[row]) titles.append(cell.shown().simplified());
    return titles;
}

ColumnMatch matchColumns(const ImportKind& kind, const Sheet& sheet, qsizetype headerRow) {
    ColumnMatch match{headerRow, {}};
    for (const QString& title : titlesOf(sheet, headerRow)) {
        const QString field = fieldForTitle(kind, title);
        // A column naming a field that an earlier column already took is left empty, so each field
        // has at most one column.
        match.fields.append(match.fields.contains(field) ? QString() : field);
    }
    return match;
}

void matchByHand(const ImportKind& kind, const Sheet& sheet, ColumnMatch& match, const QString& title, const QString& field) {
    if (!field.isEmpty() && !kind.field(field))
        throw ImportError(QStringLiteral("Поля «%1» нет у записей «%2».").arg(field, kind.label));
    QStringList normalised;
    for (const QString& t : titlesOf(sheet, match.headerRow)) normalised.append(normalisedTitle(t));
    const qsizetype found = normalised.indexOf(normalisedTitle(title));
    if (found < 0) throw ImportError(QStringLiteral("В строке заголовков нет столбца «%1».").arg(title));
    // The list is grown so that the found column has an entry.
    if (match.fields.size() <= found) match.fields.resize(found + 1);
    // Every other column holding this field is cleared first, which keeps one column per field.
    for (QString& other : match.fields)
        if (other == field) other.clear();
    match.fields[found] = field;
}

qsizetype findHeaderRow(const ImportKind& kind, const Sheet& sheet) {
    qsizetype best = 0, bestCount = 0;
    for (qsizetype row = 0; row < qMin(sheet.rows.size(), headerSearchRows); ++row) {
        const ColumnMatch match = matchColumns(kind, sheet, row);
        const qsizetype count = std::count_if(match.fields.begin(), match.fields.end(), [](const QString& f) {
            return !f.isEmpty();
        });
        // Strict comparison keeps the earliest row on ties, and row 0 when no row names any field.
        if (count > bestCount) {
            best = row;
            bestCount = count;
        }
    }
    return best;
}

QString shapeKey(const ImportKind& kind, const QStringList& titles) {
    QStringList normalised;
    for (const QString& title : titles) normalised.append(normalisedTitle(title));
    // Titles are joined with the unit separator so that the boundaries between titles count.
    // Sixteen hex digits of the SHA-1 are kept.
    const QByteArray digest =
        QCryptographicHash::hash(normalised.join(u'\x1f').toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return kind.name + u'-' + QString::fromLatin1(digest);
}

QString storedFields(const QStringList& fields) {
    QStringList pairs;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (!fields[i].isEmpty()) pairs.append(QStringLiteral("%1=%2").arg(i).arg(fields[i]));
    return pairs.join(u';');
}

QStringList fieldsFromStored(const ImportKind& kind, const QString& stored, qsizetype columns) {
    QStringList fields(columns);
    for (const QString& pair : stored.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        bool ok = false;
        const qsizetype column = pair.left(equals).toLongLong(&ok);
        const QString field = pair.mid(equals + 1);
        // A pair is used only when its column is a number inside the sheet, its field exists for
        // the kind, and no earlier pair placed that field.
        if (ok && column >= 0 && column < columns && kind.field(field) && !fields.contains(field))
            fields[column] = field;
    }
    return fields;
}

} // namespace tav::import
