#pragma once
// Writers of a prepared report: PDF, XLSX, RTF and JPEG (one picture per
// page), and the dispatch by a file's extension. Files are written whole or
// not at all: each goes to a temporary name in its folder and replaces the
// target only when complete.
#include "error.h"
#include "preparedReport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tav::report {

class ExportError final : public Error {
public:
    using Error::Error;
};

QByteArray pdfBytes(const PreparedReport& report);
QByteArray xlsxBytes(const PreparedReport& report);
QByteArray rtfBytes(const PreparedReport& report);
QByteArray jpegBytes(const PreparedPage& page, int dotsPerInch = 150, int quality = 90);

// The files a JPEG export writes for `path`: "name_1.jpg", "name_2.jpg", ... one per page.
QStringList jpegFileNames(const QString& path, int pages);

// Writes the report in the format its extension names: .pdf, .xlsx, .rtf,
// .jpg or .jpeg. Returns the files written. Throws ExportError.
QStringList exportReport(const PreparedReport& report, const QString& path);

// The export formats for file dialogs, in the order the preview offers them.
struct ExportFormat {
    QString title;       // "PDF", ...
    QString extension;   // "pdf"
    QString filter;      // "Документ PDF (*.pdf)"
};
const QList<ExportFormat>& exportFormats();

// Writes bytes to a file whole or not at all.
void writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace tav::report
