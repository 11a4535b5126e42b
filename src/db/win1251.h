#pragma once
// Conversion between the program's Unicode texts and the database's WIN1251 bytes.
#include "error.h"

#include <QByteArray>
#include <QString>

namespace tav {

// A text holds a character that WIN1251 cannot represent, or bytes that are not WIN1251.
class EncodingError final : public Error {
public:
    using Error::Error;
};

QByteArray toWin1251(const QString& text);      // throws EncodingError, never writes "?"
QString fromWin1251(const char* bytes, qsizetype length);
inline QString fromWin1251(const QByteArray& bytes) { return fromWin1251(bytes.constData(), bytes.size()); }

} // namespace tav
