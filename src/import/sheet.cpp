#include "sheet.h"

#include "cellValues.h"
#include "zipMembers.h"

#include <QDateTime>
#include <QFile>

namespace tav::import {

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

const Cell& Sheet::cell(qsizetype row, qsizetype column) const {
    static const Cell empty;
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size()) return empty;
    return rows[row][column];
}

Workbook readWorkbook(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (!looksLikeZip(bytes)) return readCsv(bytes);
    const ZipMembers zip(bytes);
    if (zip.read(QStringLiteral("xl/workbook.xml"))) return readXlsx(bytes);
    if (zip.read(QStringLiteral("content.xml"))) return readOds(bytes);
    throw ImportError(QStringLiteral("Архив «%1» — не таблица XLSX или ODS.").arg(path));
}

} // namespace tav::import
