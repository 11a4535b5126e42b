/*
 * Exports a prepared report to files: PDF, XLSX and RTF each become one byte array, while JPEG
 * becomes one picture per page. exportReport picks the writer from the lower-cased extension. It
 * passes single-file bytes to writeWholeFile, which uses QSaveFile, and routes JPEG through
 * writeJpegs. writeJpegs stages every page in a QTemporaryFile beside its target before any
 * rename. The caller gets back the list of files actually written.
 */
#include "reportExport.h"

#include "pagePainter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace tav::report {

QByteArray jpegBytes(const PreparedPage& page, int dotsPerInch, int quality) {
    // k is pixels per millimetre: at 150 dpi it is 5.9055, so a 210 mm wide page becomes
    // int(1240.2 + 0.5) = 1240 pixels.
    const double k = dotsPerInch / 25.4;
    QImage image(QSize(int(page.size.width() * k + 0.5), int(page.size.height() * k + 0.5)), QImage::Format_RGB32);
    // Records the resolution in the image (150 dpi gives 5905 dots per metre) so viewers show the
    // picture at its paper size.
    image.setDotsPerMeterX(int(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(int(dotsPerInch / 0.0254));
    // The buffer of a new QImage is uninitialised, and JPEG has no transparency, so blank areas
    // must be painted white explicitly.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, k);
    // Painting must be finished before the writer reads the image.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    if (!writer.write(image)) throw ExportError(QStringLiteral("Не удалось записать JPEG: %1").arg(writer.errorString()));
    return bytes;
}

QStringList jpegFileNames(const QString& path, int pages) {
    const QFileInfo info(path);
    // A path without an extension gets "jpg"; otherwise the user's own suffix is kept, for example
    // ".jpeg".
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    QStringList names;
    for (int i = 1; i <= pages; ++i)
        names << info.dir().filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(i).arg(suffix));
    return names;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // A short write counts as a failure. Until commit succeeds the target keeps its old content,
    // and an uncommitted QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ExportError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, file.errorString()));
}

namespace {

// Every page's picture goes to a temporary file first; the pictures replace
// their targets only when all are written.
QStringList writeJpegs(const PreparedReport& report, const QString& path) {
    // Names are computed up front so that each temporary file can be created next to its final
    // target, keeping the later rename inside one folder.
    const QStringList names = jpegFileNames(path, int(report.pages.size()));
    std::vector<std::unique_ptr<QTemporaryFile>> parts;
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        auto part = std::make_unique<QTemporaryFile>(names[i] + QStringLiteral(".XXXXXX"));
        // A render or write error throws here, before any target is touched; the unique_ptrs then
        // delete every staged file, because auto-remove is still on.
        const QByteArray bytes = jpegBytes(report.pages[i]);
        if (!part->open() || part->write(bytes) != bytes.size() || !part->flush())
            throw ExportError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(names[i], part->errorString()));
        parts.push_back(std::move(part));
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        // QFile::rename does not overwrite an existing file, so the old picture is removed first.
        QFile::remove(names[i]);
        if (!parts[i]->rename(names[i]))
            throw ExportError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(names[i], parts[i]->errorString()));
        // Once renamed, the file is the result, so the QTemporaryFile destructor must not delete
        // it.
        parts[i]->setAutoRemove(false);
        // QTemporaryFile creates files readable by the owner only; this widens them to the usual
        // owner-write, all-read mode.
        parts[i]->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
    }
    return names;
}

} // namespace

const QList<ExportFormat>& exportFormats() {
    // Built once on first call; the order is the order file dialogs offer.
    static const QList<ExportFormat> formats{
        {QStringLiteral("PDF"), QStringLiteral("pdf"), QStringLiteral("Документ PDF (*.pdf)")},
        {QStringLiteral("XLSX"), QStringLiteral("xlsx"), QStringLiteral("Книга Excel (*.xlsx)")},
        {QStringLiteral("RTF"), QStringLiteral("rtf"), QStringLiteral("Документ RTF (*.rtf)")},
        {QStringLiteral("JPEG"), QStringLiteral("jpg"), QStringLiteral("Рисунки JPEG, по одному на страницу (*.jpg)")},
    };
    return formats;
}

QStringList exportReport(const PreparedReport& report, const QString& path) {
    // Lower-casing lets "REPORT.PDF" or "pic.JPEG" match.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) writeWholeFile(path, pdfBytes(report));
    else if (suffix == QLatin1String("xlsx")) writeWholeFile(path, xlsxBytes(report));
    else if (suffix == QLatin1String("rtf")) writeWholeFile(path, rtfBytes(report));
    else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return writeJpegs(report, path);
    else
        throw ExportError(QStringLiteral("Неизвестный формат файла «%1»: ожидается .pdf, .xlsx, .rtf или .jpg").arg(path));
    // Single-file formats report just the one path.
    return {path};
}

} // namespace tav::report
