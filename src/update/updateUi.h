#pragma once
// What the update check and the download ask of the desktop: message boxes,
// starting the installer, the protocol. The program gives the real ones,
// tests give their own.
#include <QString>
#include <QStringList>

#include <functional>

namespace tav {

struct UpdateUi {
    std::function<void(const QString& text)> showWarning;
    std::function<void(const QString& text)> showInformation;
    std::function<void(const QString& text)> showError;
    // A question with the buttons OK and Cancel; true for OK.
    std::function<bool(const QString& text)> askOkCancel;
    // Starts `program` detached, its output going to `logFile`; whether it started.
    std::function<bool(const QString& program, const QStringList& arguments, const QString& logFile)> startInstaller;
    // What went wrong in full (addresses, what came back), for the protocol.
    std::function<void(const QString& text)> log;
};

// Message boxes, a detached process, and the protocol on standard error.
UpdateUi desktopUpdateUi();

} // namespace tav
