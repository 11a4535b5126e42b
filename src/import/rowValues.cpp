#include "rowValues.h"

#include "cellValues.h"
#include "win1251.h"

namespace tav::import {

namespace {

template <typename T>
bool take(const Read<T>& read, T& value, QStringList& problems) {
    if (const QString* problem = std::get_if<QString>(&read)) {
        problems.append(*problem);
        return false;
    }
    value = std::get<T>(read);
    return true;
}

// A text that fits its column and the database's character set.
bool takeText(const FieldSpec& field, const QString& text, QVariantMap& values, QStringList& problems) {
    if (field.size > 0 && text.size() > field.size) {
        problems.append(QStringLiteral("«%1» длиннее %2 знаков").arg(field.label).arg(field.size));
        return false;
    }
    try {
        toWin1251(text);
    } catch (const EncodingError&) {
        problems.append(QStringLiteral("в поле «%1» есть знаки, которых нет в кодировке базы").arg(field.label));
        return false;
    }
    values.insert(field.name, text);
    return true;
}

void readCell(const FieldSpec& field, const Cell& cell, QVariantMap& values, QStringList& problems) {
    const QString text = cell.shown().trimmed();
    switch (field.type) {
    case ValueType::Text: takeText(field, text, values, problems); break;
    case ValueType::FullName: {
        QVariantMap parts;
        splitFullName(text, parts);
        for (const char* part : {"F", "I", "O"}) {
            const QString name = QString::fromLatin1(part);
            if (parts.contains(name) && !takeText(FieldSpec{name, field.label, ValueType::Text, 30, {}},
                                                  parts.value(name).toString(), values, problems))
                return;
        }
        break;
    }
    case ValueType::PersonRef:
        if (field.name == u"PERSON") {
            takeText(field, text.simplified(), values, problems);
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

QString shownFor(const FieldSpec* field, const Cell& cell) {
    const bool dated = field && (field->type == ValueType::Date || field->type == ValueType::Stamp);
    if (!dated || cell.kind != Cell::Kind::Number) return cell.shown();
    const Read<QDateTime> read = readDate(cell);
    const QDateTime* stamp = std::get_if<QDateTime>(&read);
    if (!stamp) return cell.shown();
    return stamp->toString(stamp->time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString shownCell(const KindSpec& kind, const ColumnMatch& match, const Sheet& sheet, qsizetype row, qsizetype column) {
    return shownFor(kind.field(match.fields.value(column)), sheet.cell(row, column));
}

void splitFullName(const QString& fullName, QVariantMap& into) {
    const QStringList words = fullName.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.size() > 0) into.insert(QStringLiteral("F"), words[0]);
    if (words.size() > 1) into.insert(QStringLiteral("I"), words[1]);
    if (words.size() > 2) into.insert(QStringLiteral("O"), words.mid(2).join(u' '));
}

RowValues readRow(const KindSpec& kind, const ColumnMatch& match, const SheetRow& row) {
    RowValues read;
    for (qsizetype column = 0; column < match.fields.size() && column < row.size(); ++column) {
        const FieldSpec* field = kind.field(match.fields[column]);
        if (!field || row[column].isEmpty()) continue;
        read.empty = false;
        const qsizetype before = read.problems.size();
        readCell(*field, row[column], read.values, read.problems);
        if (read.problems.size() > before) read.failed.append(field->name);
    }
    return read;
}

} // namespace tav::import
