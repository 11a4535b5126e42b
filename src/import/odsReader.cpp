// ODS (OpenDocument) sheets from content.xml: tables of rows of cells, with
// the repeated rows and cells that spreadsheets write for runs of equal or
// empty cells. Numbers come from office:value, dates from office:date-value;
// a text cell is its paragraphs joined by line breaks.
#include "sheet.h"

#include "zipMembers.h"

#include <QXmlStreamReader>

namespace tav::import {

namespace {

// A run of equal cells or rows that holds something is written out only up to
// this many times; runs of empty ones only move the position.
constexpr qsizetype largestFilledRun = 10000;

// Reads the attribute as a whole number; a missing, unparsable, zero or negative value gives 1, so
// "3" gives 3 and an absent attribute gives 1.
qsizetype repeats(const QXmlStreamReader& xml, const char* attribute) {
    bool ok = false;
    const qsizetype n = xml.attributes().value(QLatin1String(attribute)).toLongLong(&ok);
    return ok && n > 1 ? n : 1;
}

// The text of a cell's paragraphs, with text:s, text:tab and text:line-break.
QString cellText(QXmlStreamReader& xml) {
    QString text;
    int paragraphs = 0;
    // Depth starts at 1 because the reader stands on the cell's start element. The loop ends when
    // the cell's own end element brings it to 0, which leaves the reader on that end.
    int depth = 1;
    while (!xml.atEnd() && depth > 0) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QStringView name = xml.name();
            // Line breaks go only between paragraphs: the first text:p adds nothing, and each
            // later one adds '\n' before its text. A text:s adds text:c spaces, capped at 1000.
            if (name == u"p" && paragraphs++ > 0) text += u'\n';
            else if (name == u"s") text += QString(qMin(repeats(xml, "text:c"), qsizetype(1000)), u' ');
            else if (name == u"tab") text += u'\t';
            else if (name == u"line-break") text += u'\n';
            else if (name == u"annotation") {
                // skipCurrentElement consumes the annotation through its end element, which the
                // loop then never sees, so the depth added for its start is taken back here.
                xml.skipCurrentElement();
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isCharacters()) {
            // Character data is taken at any depth inside the cell, so text inside spans is kept
            // too.
            text += xml.text();
        }
    }
    return text;
}

// The attributes are copied before cellText moves the reader past the start element. cellText
// always runs, so the reader ends on the cell's end element whatever the value type.
Cell cellValue(QXmlStreamReader& xml) {
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView type = attributes.value(QLatin1String("office:value-type"));
    const QString text = cellText(xml);
    // Numeric cells keep the raw office:value rather than the formatted text the sheet displays.
    if (type == u"float" || type == u"percentage" || type == u"currency")
        return {Cell::Kind::Number, attributes.value(QLatin1String("office:value")).toString()};
    if (type == u"date") return {Cell::Kind::Date, attributes.value(QLatin1String("office:date-value")).toString()};
    // Booleans become the text "1" or "0".
    if (type == u"boolean")
        return {Cell::Kind::Text, attributes.value(QLatin1String("office:boolean-value")) == u"true" ? QStringLiteral("1")
                                                                                        : QStringLiteral("0")};
    // An untyped or string cell without text is empty and is treated as an empty cell by the
    // caller.
    if (text.isEmpty()) return {};
    return {Cell::Kind::Text, text};
}

// Refuses a filled run longer than largestFilledRun, or one whose end passes the limit. For
// example, at 5 with a run of 10 and a limit of 12, the end is 15 > 12 and it throws.
void checkRun(qsizetype run, qsizetype at, qsizetype limit, const QString& what) {
    if (run > largestFilledRun || at + run > limit)
        throw ImportError(QStringLiteral("Файл ODS повреждён: %1 за пределами листа.").arg(what));
}

Sheet readTable(QXmlStreamReader& xml) {
    Sheet sheet{xml.attributes().value(QLatin1String("table:name")).toString(), {}};
    QList<MergedRange> merged;
    // rowAt counts every sheet row, including repeated empty ones, so later rows keep their true
    // positions.
    qsizetype rowAt = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // Stops at this table's end, so the caller resumes scanning after it.
        if (xml.isEndElement() && xml.qualifiedName() == u"table:table") break;
        if (!xml.isStartElement() || xml.qualifiedName() != u"table:table-row") continue;
        const qsizetype rowRun = repeats(xml, "table:number-rows-repeated");
        SheetRow row;
        qsizetype columnAt = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.qualifiedName() == u"table:table-row") break;
            if (!xml.isStartElement()) continue;
            const QStringView name = xml.qualifiedName();
            // Other children of a row are skipped whole, so their content never reaches the cell
            // loop.
            if (name != u"table:table-cell" && name != u"table:covered-table-cell") {
                xml.skipCurrentElement();
                continue;
            }
            const qsizetype run = repeats(xml, "table:number-columns-repeated");
            const qsizetype rowsSpanned = repeats(xml, "table:number-rows-spanned"),
                            columnsSpanned = repeats(xml, "table:number-columns-spanned");
            // Merged ranges use inclusive corners. For example, 2 rows by 3 columns spanned at (4,
            // 1) gives (4, 1)–(5, 3). Covered cells record this too.
            if (rowsSpanned > 1 || columnsSpanned > 1)
                merged.append({rowAt, columnAt, rowAt + rowsSpanned - 1, columnAt + columnsSpanned - 1});
            const Cell cell = cellValue(xml);
            // Empty runs only advance columnAt, so a long trailing run of empty cells costs
            // nothing. resize(columnAt) pads the gap before a filled cell with default cells.
            if (!cell.isEmpty()) {
                checkRun(run, columnAt, maxColumns, QStringLiteral("столбцы"));
                row.resize(columnAt);
                for (qsizetype i = 0; i < run; ++i) row.append(cell);
            }
            columnAt += run;
        }
        // Rows follow the same rule: empty rows only advance rowAt, and resize(rowAt) pads the gap
        // before a filled row.
        if (!row.isEmpty()) {
            checkRun(rowRun, rowAt, maxRows, QStringLiteral("строки"));
            sheet.rows.resize(rowAt);
            for (qsizetype i = 0; i < rowRun; ++i) sheet.rows.append(row);
        }
        rowAt += rowRun;
    }
    // Merges are applied once all rows are in place; after that, rows left empty at the end are
    // removed.
    fillMerged(sheet, merged);
    while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty()) sheet.rows.removeLast();
    return sheet;
}

} // namespace

// Only content.xml is read, and every table:table in it becomes a sheet in document order.
Workbook readOds(const QByteArray& bytes) {
    const ZipMembers zip(bytes);
    const std::optional<QByteArray> content = zip.read(QStringLiteral("content.xml"));
    if (!content) throw ImportError(QStringLiteral("В файле ODS нет части «content.xml»."));
    Workbook book;
    QXmlStreamReader xml(*content);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.qualifiedName() == u"table:table") book.sheets.append(readTable(xml));
    }
    // The check comes after the loop because the reader reports atEnd once an error occurs. Sheets
    // read before the error are then discarded by the throw.
    if (xml.hasError())
        throw ImportError(QStringLiteral("Файл ODS повреждён: строка %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    if (book.sheets.isEmpty()) throw ImportError(QStringLiteral("В файле ODS нет ни одного листа."));
    return book;
}

} // namespace tav::import
