#include "installTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tav {

QString defaultInstallFolder() { return QDir::homePath() + QStringLiteral("/.local/lib/tav"); }

InstallTarget installTarget(const QString& programFolder) {
    const QString fallback = defaultInstallFolder();
    const QString running = QFileInfo(programFolder).canonicalFilePath();
    if (running.isEmpty()) return {fallback, {}};
    const bool isDefault = running == QFileInfo(fallback).canonicalFilePath();
    const bool installed = isDefault || QFile::exists(QDir(running).filePath(installedMarkFile));
    const bool writable = ::access(QFile::encodeName(running).constData(), W_OK | X_OK) == 0;
    if (installed && writable) return {running, {}};
    const QString shown = QDir::toNativeSeparators(running);
    const QString target = QDir::toNativeSeparators(fallback);
    if (!installed)
        return {fallback, QStringLiteral("Программа запущена не из установленной копии (%1): новая версия будет "
                                         "установлена в %2, а эта копия останется прежней.")
                              .arg(shown, target)};
    return {fallback, QStringLiteral("В папку программы %1 нельзя записать: новая версия будет установлена в %2, "
                                     "а эта копия останется прежней.")
                          .arg(shown, target)};
}

} // namespace tav
