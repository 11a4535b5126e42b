#pragma once
// A person's photo is kept as the bytes of a JPEG file: they are read from a file
// the user picks, stored as they are, and decoded only to be shown.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class QWidget;

namespace tav {

// The picture in these JPEG bytes; throws tav::Error when they do not decode.
QImage decodePhoto(const QByteArray &bytes);

// The whole file, unchanged; throws tav::Error naming the file when it cannot be read.
QByteArray readPhotoFile(const QString &path);

// Asks for a JPEG file with the open-picture dialog and reads it; nothing on cancel.
std::optional<QByteArray> AskPhotoFile(QWidget *parent);

} // namespace tav
