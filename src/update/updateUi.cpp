/*
 * Fills an UpdateUi with the desktop's own parts: modal message boxes over the active window with
 * an empty title, an installer started as a detached process, and the protocol written through
 * qWarning.
 */
#include "updateUi.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>

namespace tav {

UpdateUi desktopUpdateUi() {
    return {
        .showWarning = [](const QString& text) { QMessageBox::warning(QApplication::activeWindow(), QString(), text); },
        .showInformation =
            [](const QString& text) { QMessageBox::information(QApplication::activeWindow(), QString(), text); },
        .showError = [](const QString& text) { QMessageBox::critical(QApplication::activeWindow(), QString(), text); },
        .askOkCancel =
            [](const QString& text) {
                // OK is the default button; Cancel or closing the box gives false.
                return QMessageBox::question(QApplication::activeWindow(), QString(), text,
                                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
                    == QMessageBox::Ok;
            },
        .startInstaller =
            [](const QString& program, const QStringList& arguments, const QString& logFile) {
                QProcess installer;
                installer.setProgram(program);
                installer.setArguments(arguments);
                // An installer that reads standard input gets end of file at once.
                installer.setStandardInputFile(QProcess::nullDevice());
                installer.setStandardOutputFile(logFile, QIODevice::Append);
                installer.setStandardErrorFile(logFile, QIODevice::Append);
                // Detached, the installer keeps running after this QProcess and the program are
                // gone; the result says only whether it started.
                return installer.startDetached();
            },
        .log = [](const QString& text) { qWarning("%s", qUtf8Printable(text)); },
    };
}

} // namespace tav
