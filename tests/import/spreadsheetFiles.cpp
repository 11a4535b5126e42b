/*
 * Builds spreadsheet files in memory for the import tests. Each builder writes into a temporary
 * directory through a C library, closes the archive so the library finishes the file, then reads
 * the whole file back as bytes. zipOf packs named byte parts with libzip. xlsxOf lays sheets out
 * cell by cell with libxlsxwriter. odsOf wraps table XML in a content document and hands it, with
 * a mimetype part, to zipOf. A failed library step surfaces as std::runtime_error naming that
 * step.
 */
#include "spreadsheetFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <xlsxwriter.h>
#include <zip.h>

namespace tav::test {

QByteArray zipOf(const QList<ZipPart>& parts) {
    // The folder and the file in it are removed when this goes out of scope, so the archive is
    // read back before returning.
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("parts.zip")).toUtf8();
    int failure = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &failure);
    if (!archive) throw std::runtime_error("zip_open");
    for (const ZipPart& part : parts) {
        // With a last argument of 0, libzip neither copies nor frees this buffer and reads it only
        // at zip_close, so the parts must stay alive until then; the caller's list does.
        zip_source_t* source = zip_source_buffer(archive, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        // Names are stored as UTF-8, so Cyrillic part names survive. A name already added makes
        // zip_file_add fail and throw.
        if (zip_file_add(archive, part.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("zip_file_add");
    }
    // The archive is written to disk here, so write errors show at this step rather than at
    // zip_file_add.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("zip read back");
    return file.readAll();
}

QByteArray xlsxOf(const QList<XlsxSheet>& sheets, bool inlineStrings) {
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("book.xlsx")).toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    // One date format, created before any sheet, is shared by every date cell of every sheet.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    for (const XlsxSheet& s : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, s.name.toUtf8().constData());
        for (qsizetype r = 0; r < s.rows.size(); ++r)
            for (qsizetype c = 0; c < s.rows[r].size(); ++c) {
                const QVariant& v = s.rows[r][c];
                const auto row = lxw_row_t(r);
                const auto column = lxw_col_t(c);
                if (v.typeId() == QMetaType::QString)
                    worksheet_write_string(sheet, row, column, v.toString().toUtf8().constData(), nullptr);
                else if (v.typeId() == QMetaType::QDate) {
                    const QDate d = v.toDate();
                    // The time is midnight; 5 March 2026 becomes {2026, 3, 5, 0, 0, 0}, shown
                    // through dateFormat as 05.03.2026.
                    lxw_datetime stamp{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(sheet, row, column, &stamp, dateFormat);
                } else if (v.isValid())
                    worksheet_write_number(sheet, row, column, v.toDouble(), nullptr);
            }
    }
    // workbook_close writes the file and frees the workbook, so book is not touched after it.
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("workbook_close");
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("xlsx read back");
    return file.readAll();
}

QByteArray odsOf(const QString& tables) {
    // The root declares the office, table and text namespaces, so the table elements passed in can
    // use the table: and text: prefixes.
    const QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body></office:document-content>")
                                .arg(tables);
    // zipOf adds parts in list order, so mimetype comes first in the archive.
    return zipOf({{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet")},
                  {QStringLiteral("content.xml"), content.toUtf8()}});
}

} // namespace tav::test
