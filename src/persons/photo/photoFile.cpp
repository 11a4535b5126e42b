/*
 * Reads photo bytes from a file and decodes them into a picture. decodePhoto reads the bytes
 * strictly as JPEG from an in-memory buffer. readPhotoFile returns a file's raw bytes, and
 * AskPhotoFile lets the user pick a file and returns its bytes undecoded. Each failure becomes a
 * tav::Error carrying the reader's or the file's own message.
 */
#include "photoFile.h"

#include "error.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>

namespace tav {

QImage decodePhoto(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);   // only ever read as JPEG, even without a JPEG reader installed
    QImage picture = reader.read();
    // read returns a null image on failure; errorString explains why.
    if (picture.isNull())
        throw Error(QStringLiteral("Не удалось прочитать фотографию: %1").arg(reader.errorString()));
    return picture;
}

QByteArray readPhotoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл фотографии %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll reports no failure by itself, so the file's error state is checked after reading.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Не удалось прочитать файл фотографии %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    return bytes;
}

std::optional<QByteArray> AskPhotoFile(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")});
    // Pre-fills the name box with the pattern.
    dialog.selectFile(QStringLiteral("*.jpg"));
    // Cancelling, or accepting with no file, returns nothing, while a file that cannot be read
    // throws.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return readPhotoFile(dialog.selectedFiles().constFirst());
}

} // namespace tav
