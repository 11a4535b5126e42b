// CSV as spreadsheets and people save it: UTF-8 (with or without the byte
// order mark) or Windows-1251, fields split by a semicolon, a comma or a tab,
// quotes doubled inside quoted fields, line breaks allowed inside quotes.
#include "sheet.h"

#include "win1251.h"

#include <QStringDecoder>

namespace tav::import {

namespace {

QString decoded(const QByteArray& bytes) {
    // A UTF-8 byte order mark settles the encoding, and the mark is dropped.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    // Without the mark, the bytes count as UTF-8 only if they decode without error; otherwise they
    // are read as WIN1251.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return fromWin1251(bytes);
}

// The separator that splits the first lines most often, outside quotes.
QChar separatorOf(QStringView text) {
    const QChar candidates[] = {u';', u',', u'\t'};
    int counts[3] = {};
    // Quotes toggle this flag so that separators inside quoted fields are not counted; counting
    // stops at the 50th line break.
    bool quoted = false;
    int lines = 0;
    for (const QChar c : text) {
        if (c == u'"') quoted = !quoted;
        else if (!quoted && c == u'\n' && ++lines == 50) break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                if (c == candidates[i]) ++counts[i];
    }
    int best = 0;
    // Ties keep the earlier candidate, so a text with no separator at all is split by semicolons.
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best]) best = i;
    return candidates[best];
}

} // namespace

Workbook readCsv(const QByteArray& bytes) {
    const QString text = decoded(bytes);
    const QChar separator = separatorOf(text);
    Sheet sheet;
    SheetRow row;
    QString field;
    // wasQuoted tells an empty quoted field "" from an absent one: the first becomes an empty Text
    // cell, the second a default Cell.
    bool quoted = false, wasQuoted = false;
    auto endField = [&] {
        // Both limits throw instead of truncating, so an oversized file is refused whole.
        if (row.size() >= maxColumns) throw ImportError(QStringLiteral("В строке больше %1 столбцов.").arg(maxColumns));
        row.append(field.isEmpty() && !wasQuoted ? Cell{} : Cell{Cell::Kind::Text, field});
        field.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        if (sheet.rows.size() >= maxRows) throw ImportError(QStringLiteral("В файле больше %1 строк.").arg(maxRows));
        sheet.rows.append(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') field.append(c);
            else if (i + 1 < text.size() && text[i + 1] == u'"') field.append(text[++i]);
            else quoted = false;
        } else if (c == u'"' && field.isEmpty()) {
            quoted = wasQuoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
        } else if (c == u'\n' || c == u'\r') {
            endRow();
        } else {
            field.append(c);
        }
    }
    if (quoted) throw ImportError(QStringLiteral("Кавычка в конце файла не закрыта."));
    // The last line is kept even without a final line break, and a file ending in a line break
    // adds no extra row here.
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted) endRow();
    // Trailing rows with no non-empty cell are dropped.
    while (!sheet.rows.isEmpty()) {
        const SheetRow& last = sheet.rows.last();
        if (std::any_of(last.begin(), last.end(), [](const Cell& c) { return !c.isEmpty(); })) break;
        sheet.rows.removeLast();
    }
    // A CSV file always gives a workbook of exactly one sheet.
    return Workbook{{sheet}};
}

} // namespace tav::import
