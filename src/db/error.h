#pragma once
// The program's failures are exceptions carrying the text that the user sees.
#include <QString>
#include <stdexcept>

namespace tav {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// A failure whose whole handling is to stop the current operation: the user
// interface shows nothing for it.
class SilentAbort final : public Error {
public:
    SilentAbort() : Error(QString()) {}
};

} // namespace tav
