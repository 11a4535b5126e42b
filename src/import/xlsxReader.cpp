// XLSX (Office Open XML) sheets: the workbook's sheet list, the shared strings
// and each sheet's cells. Numbers stay as stored (dates are serial numbers in
// this format; the date fields read them), styles and formulas are not read:
// a formula's cached value is what the sheet showed.
#include "sheet.h"

#include "zipMembers.h"

#include <QHash>
#include <QXmlStreamReader>

namespace tav::import {

namespace {

// Reports the part, the reader's current line and its parse error, and never returns.
[[noreturn]] void broken(const QString& part, const QXmlStreamReader& xml) {
    throw ImportError(QStringLiteral("Файл XLSX повреждён: «%1», строка %2: %3")
                          .arg(part)
                          .arg(xml.lineNumber())
                          .arg(xml.errorString()));
}

QByteArray required(const ZipMembers& zip, const QString& part) {
    const std::optional<QByteArray> bytes = zip.read(part);
    if (!bytes) throw ImportError(QStringLiteral("В файле XLSX нет части «%1».").arg(part));
    return *bytes;
}

// The text of <si> or <is>: its <t>, or the <t> of each run; phonetic hints skipped.
QString richText(QXmlStreamReader& xml, QStringView end) {
    QString text;
    // Counts how deeply the reader is inside rPh, so text of a <t> within a phonetic hint is
    // skipped. The loop stops on the closing `end` element, which leaves the caller's reader just
    // past this string.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"rPh") ++phonetic;
        else if (xml.isEndElement() && xml.name() == u"rPh") --phonetic;
        else if (xml.isStartElement() && xml.name() == u"t" && phonetic == 0)
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == end) break;
    }
    return text;
}

// Each <si> takes the index of its position. With no sharedStrings part the list is empty, and any
// cell of type s then fails in cellValue.
QStringList sharedStrings(const ZipMembers& zip) {
    QStringList strings;
    const std::optional<QByteArray> bytes = zip.read(QStringLiteral("xl/sharedStrings.xml"));
    if (!bytes) return strings;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") strings.append(richText(xml, u"si"));
    }
    if (xml.hasError()) broken(QStringLiteral("xl/sharedStrings.xml"), xml);
    return strings;
}

// "worksheets/sheet1.xml" or "/xl/worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml".
QString partPath(const QString& target) {
    // A target starting with "/" is taken from the archive root. Any other target is taken
    // relative to xl/.
    if (target.startsWith(u'/')) return target.mid(1);
    return QStringLiteral("xl/") + target;
}

struct SheetEntry {
    QString name;
    QString part;
};

// Two passes. The first maps each relationship Id to its part path, and the second walks the
// <sheet> elements in workbook order.
QList<SheetEntry> sheetList(const ZipMembers& zip) {
    QHash<QString, QString> targets;
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    QXmlStreamReader rels(required(zip, relsPart));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship")
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                           partPath(rels.attributes().value(QLatin1String("Target")).toString()));
    }
    if (rels.hasError()) broken(relsPart, rels);

    QList<SheetEntry> sheets;
    const QString bookPart = QStringLiteral("xl/workbook.xml");
    QXmlStreamReader book(required(zip, bookPart));
    while (!book.atEnd()) {
        book.readNext();
        if (!book.isStartElement() || book.name() != u"sheet") continue;
        QString id;
        for (const QXmlStreamAttribute& a : book.attributes())
            if (a.name() == u"id" && a.namespaceUri().endsWith(u"/relationships")) id = a.value().toString();
        // A sheet whose id has no relationship is left out without an error.
        if (targets.contains(id)) sheets.append({book.attributes().value(QLatin1String("name")).toString(), targets.value(id)});
    }
    if (book.hasError()) broken(bookPart, book);
    return sheets;
}

// "BC12" -> column 54 (0-based), row 11; false for anything else.
bool cellPosition(QStringView reference, qsizetype& row, qsizetype& column) {
    // In "BC12", B = 2 and C = 3 give 2 * 26 + 3 = 55, which becomes 54 after the final decrement.
    // The row 12 becomes 11. Only upper-case letters are read.
    qsizetype i = 0;
    column = 0;
    while (i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z') {
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
        // Checked on each letter, so a long run of letters stops before column can overflow.
        if (column > maxColumns) return false;
        ++i;
    }
    // A reference needs at least one letter followed by at least one character for the row.
    if (i == 0 || i == reference.size()) return false;
    bool ok = false;
    row = reference.mid(i).toLongLong(&ok);
    if (!ok || row < 1 || row > maxRows) return false;
    --row;
    --column;
    return true;
}

// Reads up to the closing </c>, so the caller's reader continues after the cell. The last <v>
// seen, or the text of an inline <is>, becomes the value.
Cell cellValue(QXmlStreamReader& xml, const QStringList& strings) {
    const QString type = xml.attributes().value(QLatin1String("t")).toString();
    QString value;
    bool inlineText = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"v") value = xml.readElementText();
        else if (xml.isStartElement() && xml.name() == u"is") {
            value = richText(xml, u"is");
            inlineText = true;
        } else if (xml.isEndElement() && xml.name() == u"c") break;
    }
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        // A shared-string index that does not parse or lies outside the list fails the whole
        // import.
        if (!ok || index < 0 || index >= strings.size())
            throw ImportError(QStringLiteral("Файл XLSX повреждён: ссылка на строку %1, которой нет.").arg(value));
        return {Cell::Kind::Text, strings[index]};
    }
    // A cell with no value stays Empty, whatever its type.
    if (value.isEmpty()) return {};
    if (type == u"inlineStr" || type == u"str" || inlineText || type == u"e") return {Cell::Kind::Text, value};
    // "1" stays "1"; any other stored boolean becomes "0".
    if (type == u"b") return {Cell::Kind::Text, value == u"1" ? QStringLiteral("1") : QStringLiteral("0")};
    if (type == u"d") return {Cell::Kind::Date, value};
    // Any other type, including none, is a number. Dates without type d arrive here as serial
    // numbers.
    return {Cell::Kind::Number, value};
}

// "B2:D7" -> rows 1..6, columns 1..3.
bool rangeOf(QStringView reference, MergedRange& range) {
    // A single cell reference without a colon is not a range.
    const qsizetype colon = reference.indexOf(u':');
    if (colon < 0) return false;
    return cellPosition(reference.left(colon), range.top, range.left) &&
           cellPosition(reference.mid(colon + 1), range.bottom, range.right);
}

Sheet readSheet(const ZipMembers& zip, const SheetEntry& entry, const QStringList& strings) {
    Sheet sheet{entry.name, {}};
    QList<MergedRange> merged;
    QXmlStreamReader xml(required(zip, entry.part));
    // A <row> without r follows the previous row. A <c> without r takes the position after the
    // previous cell. Both start from the top-left.
    qsizetype rowIndex = -1, nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"mergeCell") {
            MergedRange range;
            if (rangeOf(xml.attributes().value(QLatin1String("ref")), range)) merged.append(range);
        } else if (xml.name() == u"row") {
            bool ok = false;
            const qsizetype r = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
            // A missing or out-of-range r falls back to the next row after the last.
            rowIndex = ok && r >= 1 && r <= maxRows ? r - 1 : rowIndex + 1;
            nextColumn = 0;
        } else if (xml.name() == u"c") {
            // rowIndex is still -1 for a cell before any <row>, which the check below rejects.
            qsizetype row = rowIndex, column = nextColumn;
            const QStringView reference = xml.attributes().value(QLatin1String("r"));
            if (!reference.isEmpty() && !cellPosition(reference, row, column))
                throw ImportError(QStringLiteral("Файл XLSX повреждён: ячейка «%1».").arg(reference.toString()));
            if (row < 0 || row >= maxRows || column >= maxColumns)
                throw ImportError(QStringLiteral("Файл XLSX повреждён: ячейка вне листа."));
            Cell value = cellValue(xml, strings);
            // Advanced even for empty cells, so a later cell without r still lands in the right
            // column.
            nextColumn = column + 1;
            // Empty cells are never stored. This keeps rows short and leaves no empty rows at the
            // end.
            if (value.isEmpty()) continue;
            if (sheet.rows.size() <= row) sheet.rows.resize(row + 1);
            SheetRow& cells = sheet.rows[row];
            if (cells.size() <= column) cells.resize(column + 1);
            cells[column] = std::move(value);
        }
    }
    if (xml.hasError()) broken(entry.part, xml);
    // Runs only after all cells are read, so every top-left value is in place.
    fillMerged(sheet, merged);
    return sheet;
}

} // namespace

Workbook readXlsx(const QByteArray& bytes) {
    const ZipMembers zip(bytes);
    // Read once and shared by every sheet.
    const QStringList strings = sharedStrings(zip);
    Workbook book;
    for (const SheetEntry& entry : sheetList(zip)) book.sheets.append(readSheet(zip, entry, strings));
    // A workbook whose sheets all lack a relationship counts as having no sheets.
    if (book.sheets.isEmpty()) throw ImportError(QStringLiteral("В файле XLSX нет ни одного листа."));
    return book;
}

} // namespace tav::import
