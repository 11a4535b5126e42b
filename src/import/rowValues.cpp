/*
 * Turns one sheet row into typed values by field. RowReader resolves each column's field once.
 * read skips unmatched and empty cells and passes the rest to readCell, which converts by field
 * type using the cell readers. Each cell that fails adds one Russian problem and its field name.
 * Texts must fit the field's size and WIN1251. shownFor and shownCell give a cell's display text,
 * showing numeric cells in date columns as dates.
 */
#include "rowValues.h"

#include "cellValues.h"
#include "win1251.h"

namespace tav::import {

namespace {

template <typename T>
bool take(const Read<T>& read, T& value, QStringList& problems) {
    // A Read holds either the value or the problem text.
    if (const QString* problem = std::get_if<QString>(&read)) {
        problems.append(*problem);
        return false;
    }
    value = std::get<T>(read);
    return true;
}

// Whether WIN1251 holds every character: Latin and Cyrillic letters are
// decided here, anything rarer by the converter (this runs for every cell).
bool fitsDatabase(const QString& text) {
    // ASCII, А–я, Ё and ё are accepted without conversion. Any other character is tried through
    // toWin1251, and its exception means the text does not fit.
    const bool common = std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 || (u >= 0x410 && u <= 0x44F) || u == 0x401 || u == 0x451;
    });
    if (common) return true;
    try {
        toWin1251(text);
        return true;
    } catch (const EncodingError&) {
        return false;
    }
}

// A text that fits its column and the database's character set.
bool takeText(const ImportField& field, const QString& text, QVariantMap& values, QStringList& problems) {
    // A size of 0 or less means no limit. Length is counted in UTF-16 units.
    if (field.size > 0 && text.size() > field.size) {
        problems.append(QStringLiteral("«%1» длиннее %2 знаков").arg(field.label).arg(field.size));
        return false;
    }
    if (!fitsDatabase(text)) {
        problems.append(QStringLiteral("в поле «%1» есть знаки, которых нет в кодировке базы").arg(field.label));
        return false;
    }
    values.insert(field.name, text);
    return true;
}

void readCell(const ImportField& field, const Cell& cell, QVariantMap& values, QStringList& problems) {
    switch (field.type) {
    case ValueType::Text: takeText(field, cell.shown().trimmed(), values, problems); break;
    case ValueType::FullName: {
        // The parts of the name keep the sizes of the surname, name and patronymic columns.
        static const ImportField parts[] = {{QStringLiteral("F"), {}, ValueType::Text, 30, {}},
                                          {QStringLiteral("I"), {}, ValueType::Text, 30, {}},
                                          {QStringLiteral("O"), {}, ValueType::Text, 30, {}}};
        QVariantMap split;
        // Each part is limited to 30 characters and reported under the full-name field's label.
        // Reading stops at the first failing part, so one cell gives at most one problem.
        splitFullName(cell.shown(), split);
        for (const ImportField& part : parts) {
            ImportField labelled = part;
            labelled.label = field.label;
            if (split.contains(part.name) && !takeText(labelled, split.value(part.name).toString(), values, problems)) return;
        }
        break;
    }
    case ValueType::PersonRef:
        // Only PERSON reads as a name, with its spaces collapsed. Other person references read as
        // integers within the field's bounds, like Integer.
        if (field.name == u"PERSON") {
            takeText(field, cell.shown().simplified(), values, problems);
            break;
        }
        [[fallthrough]];
    case ValueType::Integer: {
        qint64 value = 0;
        if (take(readInteger(cell, field.lowest, field.highest), value, problems)) values.insert(field.name, value);
        break;
    }
    case ValueType::Money: {
        qint64 kopecks = 0;
        if (take(readMoney(cell), kopecks, problems)) values.insert(field.name, kopecks);
        break;
    }
    case ValueType::Date:
    case ValueType::Stamp: {
        QDateTime stamp;
        if (!take(readDate(cell), stamp, problems)) break;
        // A Date field keeps only the date part.
        if (field.type == ValueType::Date) values.insert(field.name, stamp.date());
        else values.insert(field.name, stamp);
        break;
    }
    case ValueType::Flag: {
        bool on = false;
        if (take(readFlag(cell), on, problems)) values.insert(field.name, on ? 1 : 0);
        break;
    }
    }
}

} // namespace

QString shownFor(const ImportField* field, const Cell& cell) {
    const bool dated = field && (field->type == ValueType::Date || field->type == ValueType::Stamp);
    // Only number cells in date or stamp columns are converted. Midnight shows as dd.MM.yyyy, any
    // other time with hh:mm:ss, and an unreadable number as it is.
    if (!dated || cell.kind != Cell::Kind::Number) return cell.shown();
    const Read<QDateTime> read = readDate(cell);
    const QDateTime* stamp = std::get_if<QDateTime>(&read);
    if (!stamp) return cell.shown();
    return stamp->toString(stamp->time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString shownCell(const ImportKind& kind, const ColumnMatch& match, const Sheet& sheet, qsizetype row, qsizetype column) {
    return shownFor(kind.field(match.fields.value(column)), sheet.cell(row, column));
}

void splitFullName(const QString& fullName, QVariantMap& into) {
    // Extra spaces are ignored. Two words give only F and I, and one word gives only F.
    const QStringList words = fullName.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.size() > 0) into.insert(QStringLiteral("F"), words[0]);
    if (words.size() > 1) into.insert(QStringLiteral("I"), words[1]);
    if (words.size() > 2) into.insert(QStringLiteral("O"), words.mid(2).join(u' '));
}

RowReader::RowReader(const ImportKind& kind, const ColumnMatch& match) {
    for (const QString& name : match.fields) fields.append(kind.field(name));
}

RowValues RowReader::read(const SheetRow& row) const {
    RowValues read;
    // Columns beyond either the matched fields or the row's cells are ignored.
    for (qsizetype column = 0; column < fields.size() && column < row.size(); ++column) {
        const ImportField* field = fields[column];
        // Empty cells give no value. A nonempty matched cell marks the row as not empty even when
        // it fails to read.
        if (!field || row[column].isEmpty()) continue;
        read.empty = false;
        const qsizetype before = read.problems.size();
        readCell(*field, row[column], read.values, read.problems);
        // A failed field is detected by the problem count growing.
        if (read.problems.size() > before) read.failed.append(field->name);
    }
    return read;
}

} // namespace tav::import
