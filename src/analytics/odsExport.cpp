// The cross-table as an OpenDocument spreadsheet, packed with libzip.
#include "tableExport.h"

#include "error.h"

#include <QList>
#include <QXmlStreamWriter>

#include <zip.h>

#include <memory>

namespace tav::analytics {

namespace {

// Namespace URIs for the element and attribute names written below; readers match names on these
// URIs, and the prefixes bound in content() and meta() are only labels.
const QString officeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString foNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString numberNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QString metaNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
const QString dcNs = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString manifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
// Written both as the whole "mimetype" entry and as the media type of the root entry in the
// manifest.
const char* const mimeType = "application/vnd.oasis.opendocument.spreadsheet";

// Maps a cell to one of the style names that writeStyles defines, so the two lists must stay in
// step. For example, a Float total becomes "money-total", an Integer non-total becomes "whole",
// and a value of any other kind becomes "plain". A measure cell takes "measure" whatever its role.
QString cellStyle(const ExportCell& cell) {
    if (cell.measure) return QStringLiteral("measure");
    if (cell.role == ExportCell::Role::Value) {
        const bool decimals = cell.kind == ValueKind::Float || cell.kind == ValueKind::Currency;
        const bool whole = cell.kind == ValueKind::Integer;
        return QStringLiteral("%1%2").arg(decimals ? u"money" : whole ? u"whole" : u"plain", cell.total ? u"-total" : u"");
    }
    return cell.total ? QStringLiteral("heading-total") : QStringLiteral("heading");
}

// Written into content.xml as automatic styles: the number formats first, then the cell styles
// that refer to them, then the column styles that writeColumns names.
void writeStyles(QXmlStreamWriter& xml) {
    xml.writeStartElement(officeNs, QStringLiteral("automatic-styles"));
    // Digits grouped, with two decimals (N2) or none (N0).
    for (const auto& [name, decimals] : {std::pair{"N2", "2"}, std::pair{"N0", "0"}}) {
        // A number style with grouping on shows thousands separators; min-integer-digits 1 keeps a
        // leading zero, as in 0.50.
        xml.writeStartElement(numberNs, QStringLiteral("number-style"));
        xml.writeAttribute(styleNs, QStringLiteral("name"), QString::fromLatin1(name));
        xml.writeEmptyElement(numberNs, QStringLiteral("number"));
        xml.writeAttribute(numberNs, QStringLiteral("decimal-places"), QString::fromLatin1(decimals));
        xml.writeAttribute(numberNs, QStringLiteral("min-integer-digits"), QStringLiteral("1"));
        xml.writeAttribute(numberNs, QStringLiteral("grouping"), QStringLiteral("true"));
        xml.writeEndElement();
    }
    // One row per cell style. A null background or numbers pointer means the attribute is left
    // out; numbers names the N2 or N0 format above.
    struct Look { const char* name; const char* background; bool bold; const char* numbers; };
    const Look looks[] = {{"heading", "#f0f0f0", true, nullptr},      {"heading-total", "#ffffeb", true, nullptr},
                          {"measure", "#ccffcc", true, nullptr},      {"plain", nullptr, false, nullptr},
                          {"plain-total", "#ffffeb", false, nullptr}, {"money", nullptr, false, "N2"},
                          {"money-total", "#ffffeb", false, "N2"},    {"whole", nullptr, false, "N0"},
                          {"whole-total", "#ffffeb", false, "N0"}};
    for (const Look& look : looks) {
        xml.writeStartElement(styleNs, QStringLiteral("style"));
        xml.writeAttribute(styleNs, QStringLiteral("name"), QString::fromLatin1(look.name));
        xml.writeAttribute(styleNs, QStringLiteral("family"), QStringLiteral("table-cell"));
        // This links a value style to its number format, so money cells show two decimals and
        // whole cells none.
        if (look.numbers) xml.writeAttribute(styleNs, QStringLiteral("data-style-name"), QString::fromLatin1(look.numbers));
        xml.writeEmptyElement(styleNs, QStringLiteral("table-cell-properties"));
        // Every cell style, headings included, gets the same thin grey border and top alignment.
        xml.writeAttribute(foNs, QStringLiteral("border"), QStringLiteral("0.06pt solid #c0c0c0"));
        xml.writeAttribute(styleNs, QStringLiteral("vertical-align"), QStringLiteral("top"));
        if (look.background)
            xml.writeAttribute(foNs, QStringLiteral("background-color"), QString::fromLatin1(look.background));
        if (look.bold) {
            // Only heading, heading-total and measure are bold; the other looks have no
            // text-properties element.
            xml.writeEmptyElement(styleNs, QStringLiteral("text-properties"));
            xml.writeAttribute(foNs, QStringLiteral("font-weight"), QStringLiteral("bold"));
        }
        xml.writeEndElement();
    }
    // The widths the XLSX export gives its columns: wide headings, values that hold a sum.
    for (const auto& [name, width] : {std::pair{"heading-column", "4.2cm"}, std::pair{"value-column", "2.8cm"}}) {
        xml.writeStartElement(styleNs, QStringLiteral("style"));
        xml.writeAttribute(styleNs, QStringLiteral("name"), QString::fromLatin1(name));
        xml.writeAttribute(styleNs, QStringLiteral("family"), QStringLiteral("table-column"));
        xml.writeEmptyElement(styleNs, QStringLiteral("table-column-properties"));
        xml.writeAttribute(styleNs, QStringLiteral("column-width"), QString::fromLatin1(width));
        xml.writeEndElement();
    }
    // Closes automatic-styles, which was opened before both loops.
    xml.writeEndElement();
}

// Declares the columns as two runs. For example, with 5 columns and 2 heading columns,
// heading-column is repeated 2 times and value-column 3 times. A run whose count is 0 or less is
// left out.
void writeColumns(QXmlStreamWriter& xml, const ExportGrid& g) {
    const std::pair<QString, int> runs[] = {{QStringLiteral("heading-column"), g.headingColumns},
                                            {QStringLiteral("value-column"), g.columns - g.headingColumns}};
    for (const auto& [style, count] : runs) {
        if (count <= 0) continue;
        xml.writeEmptyElement(tableNs, QStringLiteral("table-column"));
        xml.writeAttribute(tableNs, QStringLiteral("style-name"), style);
        xml.writeAttribute(tableNs, QStringLiteral("number-columns-repeated"), QString::number(count));
    }
}

// A span of 0 marks a cell hidden under another cell's span. It is still written, as a covered
// cell, so that every row holds g.columns cells and the columns after it stay in place.
void writeCell(QXmlStreamWriter& xml, const ExportCell& cell) {
    if (cell.columnSpan == 0 || cell.rowSpan == 0) {
        xml.writeEmptyElement(tableNs, QStringLiteral("covered-table-cell"));
        return;
    }
    xml.writeStartElement(tableNs, QStringLiteral("table-cell"));
    xml.writeAttribute(tableNs, QStringLiteral("style-name"), cellStyle(cell));
    if (cell.columnSpan > 1)
        xml.writeAttribute(tableNs, QStringLiteral("number-columns-spanned"), QString::number(cell.columnSpan));
    if (cell.rowSpan > 1) xml.writeAttribute(tableNs, QStringLiteral("number-rows-spanned"), QString::number(cell.rowSpan));
    // A number cell carries its machine value from numberText, while the paragraph below shows the
    // formatted text. A cell with no number and no text gets no value type and stays empty,
    // keeping only its style.
    if (cell.number) {
        xml.writeAttribute(officeNs, QStringLiteral("value-type"), QStringLiteral("float"));
        xml.writeAttribute(officeNs, QStringLiteral("value"), cell.numberText);
    } else if (!cell.text.isEmpty()) {
        xml.writeAttribute(officeNs, QStringLiteral("value-type"), QStringLiteral("string"));
    }
    if (!cell.text.isEmpty()) xml.writeTextElement(textNs, QStringLiteral("p"), cell.text);
    xml.writeEndElement();
}

// Builds content.xml: the styles, then a single table holding any notes followed by the grid row
// by row.
QByteArray content(const ExportGrid& g) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    // The namespaces are declared before the root element is started, so all six prefixes are
    // declared on document-content.
    for (const auto& [prefix, ns] : {std::pair{u"office", officeNs}, {u"table", tableNs}, {u"text", textNs},
                                     {u"style", styleNs}, {u"fo", foNs}, {u"number", numberNs}})
        xml.writeNamespace(ns, QString::fromUtf16(prefix));
    xml.writeStartElement(officeNs, QStringLiteral("document-content"));
    xml.writeAttribute(officeNs, QStringLiteral("version"), QStringLiteral("1.2"));
    writeStyles(xml);
    xml.writeStartElement(officeNs, QStringLiteral("body"));
    xml.writeStartElement(officeNs, QStringLiteral("spreadsheet"));
    xml.writeStartElement(tableNs, QStringLiteral("table"));
    // sheetName is given the grid's title to produce the table's name.
    xml.writeAttribute(tableNs, QStringLiteral("name"), sheetName(g.title));
    writeColumns(xml, g);
    // The notes above the table, each in a cell of its own row, and an empty row.
    for (const QString& note : g.notes) {
        xml.writeStartElement(tableNs, QStringLiteral("table-row"));
        xml.writeStartElement(tableNs, QStringLiteral("table-cell"));
        xml.writeAttribute(officeNs, QStringLiteral("value-type"), QStringLiteral("string"));
        xml.writeTextElement(textNs, QStringLiteral("p"), note);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // The blank row comes only when there are notes, so a grid without notes starts in the first
    // row.
    if (!g.notes.isEmpty()) {
        xml.writeStartElement(tableNs, QStringLiteral("table-row"));
        xml.writeEmptyElement(tableNs, QStringLiteral("table-cell"));
        xml.writeEndElement();
    }
    // Each grid row writes exactly g.columns cells, covered ones included, as the column runs
    // above expect.
    for (int r = 0; r < g.rows; ++r) {
        xml.writeStartElement(tableNs, QStringLiteral("table-row"));
        for (int c = 0; c < g.columns; ++c) writeCell(xml, g.at(r, c));
        xml.writeEndElement();
    }
    // writeEndDocument closes every element still open (table, spreadsheet, body and
    // document-content), so they are not ended one by one.
    xml.writeEndDocument();
    return bytes;
}

// Builds meta.xml with fixed creator fields and a language. The title is written only when the
// grid has one.
QByteArray meta(const ExportGrid& g) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(officeNs, QStringLiteral("office"));
    xml.writeNamespace(metaNs, QStringLiteral("meta"));
    xml.writeNamespace(dcNs, QStringLiteral("dc"));
    xml.writeStartElement(officeNs, QStringLiteral("document-meta"));
    xml.writeAttribute(officeNs, QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeStartElement(officeNs, QStringLiteral("meta"));
    xml.writeTextElement(metaNs, QStringLiteral("initial-creator"), QStringLiteral("Вельтов ТАВ"));
    xml.writeTextElement(dcNs, QStringLiteral("creator"), QStringLiteral("Вельтов ТАВ"));
    xml.writeTextElement(dcNs, QStringLiteral("language"), QStringLiteral("en"));
    if (!g.title.isEmpty()) xml.writeTextElement(dcNs, QStringLiteral("title"), g.title);
    xml.writeEndDocument();
    return bytes;
}

// Lists the package root, with the spreadsheet media type, and the two XML parts that toOds adds.
// The manifest does not list itself.
QByteArray manifest() {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(manifestNs, QStringLiteral("manifest"));
    xml.writeStartElement(manifestNs, QStringLiteral("manifest"));
    xml.writeAttribute(manifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
    auto entry = [&](const QString& path, const QString& type) {
        xml.writeEmptyElement(manifestNs, QStringLiteral("file-entry"));
        xml.writeAttribute(manifestNs, QStringLiteral("full-path"), path);
        xml.writeAttribute(manifestNs, QStringLiteral("media-type"), type);
    };
    entry(QStringLiteral("/"), QString::fromLatin1(mimeType));
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    entry(QStringLiteral("meta.xml"), QStringLiteral("text/xml"));
    xml.writeEndDocument();
    return bytes;
}

// An archive built in memory; the parts stay alive until it is closed.
class Archive {
public:
    // The archive is written into an empty in-memory buffer source. zip_source_keep adds a
    // reference so the buffer outlives zip_close, which drops the archive's own reference, and
    // close() can then read the packed bytes back.
    Archive() {
        zip_error_init(&error);
        buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (!buffer) fail();
        zip_source_keep(buffer);
        archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
        if (!archive) fail();
    }
    ~Archive() {
        // archive is still set only if close() never succeeded, so an unfinished archive is
        // discarded. Freeing buffer then drops the reference that zip_source_keep added.
        if (archive) zip_discard(archive);
        if (buffer) zip_source_free(buffer);
        zip_error_fini(&error);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Keeps the bytes in parts because zip_source_buffer with a free flag of 0 does not own the
    // data, and libzip reads it only when zip_close writes the archive.
    void add(const char* name, QByteArray bytes, bool compressed) {
        parts.append(std::move(bytes));
        const QByteArray& kept = parts.last();
        zip_source_t* source = zip_source_buffer(archive, kept.constData(), zip_uint64_t(kept.size()), 0);
        if (!source) fail();
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add refused is not owned by the archive, so it is freed here
            // before throwing.
            zip_source_free(source);
            fail();
        }
        // ZIP_CM_STORE keeps the entry unpacked; the others use libzip's default compression.
        if (!compressed) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }

    // Writes the archive into the buffer, then reads the whole buffer back. The size is taken by
    // seeking to the end, and a short read throws.
    QByteArray close() {
        if (zip_close(archive) != 0) fail();
        // A successful zip_close frees the archive, so the pointer is cleared to keep the
        // destructor and fail() from using it.
        archive = nullptr;
        QByteArray bytes;
        if (zip_source_open(buffer) != 0) fail();
        zip_source_seek(buffer, 0, SEEK_END);
        bytes.resize(qsizetype(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        const zip_int64_t read = zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
        zip_source_close(buffer);
        if (read != bytes.size()) fail();
        return bytes;
    }

private:
    // Takes the message from the archive's error while an archive exists, otherwise from the error
    // filled when it was created, and throws it as an Error.
    [[noreturn]] void fail() {
        const QString why = archive ? QString::fromUtf8(zip_strerror(archive)) : QString::fromUtf8(zip_error_strerror(&error));
        throw Error(QStringLiteral("Не удалось собрать файл ODS: %1.").arg(why));
    }

    zip_error_t error;
    zip_source_t* buffer = nullptr;
    zip_t* archive = nullptr;
    QList<QByteArray> parts;
};

} // namespace

// Checks that the grid fits a sheet before any archive is built, then adds the four parts and
// returns the packed bytes. Errors from libzip reach the caller as Error.
QByteArray toOds(const ExportGrid& g) {
    checkSheetFits(g, QStringLiteral("ODS"));
    Archive archive;
    // The media type comes first and unpacked, so that a reader knows the file by its first bytes.
    archive.add("mimetype", QByteArray(mimeType), false);
    // The manifest lists content.xml and meta.xml by these same names.
    archive.add("content.xml", content(g), true);
    archive.add("meta.xml", meta(g), true);
    archive.add("META-INF/manifest.xml", manifest(), true);
    return archive.close();
}

} // namespace tav::analytics
