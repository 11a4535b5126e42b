/*
 * Decides where an update is installed and what the user is told about it. installTarget keeps the
 * running folder only when it is a marked or default installation that this user can write into.
 * Otherwise it falls back to ~/.local/lib/tav with a note saying why. installedFromPackage and
 * packageUpdateNote serve copies installed by the package tool.
 */
#include "installTarget.h"

#include "programFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tav {

QString defaultInstallFolder() { return QDir::homePath() + QStringLiteral("/.local/lib/tav"); }

bool installedFromPackage(const QString& programFolder) {
    // The package mark is looked for beside the executable and in <parent>/lib/tav, the same
    // folders the libraries are taken from.
    return !findProgramFile(programLibraryFolders(programFolder), packageMarkFile).isEmpty();
}

QString packageUpdateNote(const QString& site, const QString& version, const QString& package) {
    const QString text = QStringLiteral("На сайте %1 доступна новая версия %2.\nПрограмма установлена из пакета "
                                        "и обновляется системой установки пакетов, а не сама.\n")
                             .arg(site, version);
    // An empty package name, or one holding '/', is left out of the command; the user is asked to
    // fetch the package from the site instead.
    if (package.isEmpty() || package.contains(u'/'))
        return text + QStringLiteral("Загрузите пакет новой версии с сайта и установите его командой\n"
                                     "sudo apt install ./<файл пакета>");
    // The site and the package name are joined directly into the download address, with nothing
    // put between them.
    return text + QStringLiteral("Загрузите пакет %1%2 и установите его командой\nsudo apt install ./%2").arg(site, package);
}

InstallTarget installTarget(const QString& programFolder) {
    const QString fallback = defaultInstallFolder();
    const QString running = QFileInfo(programFolder).canonicalFilePath();
    // A folder that does not exist or cannot be resolved goes to the default folder with no note.
    if (running.isEmpty()) return {fallback, {}};
    // Both sides are canonical, so a link to ~/.local/lib/tav counts as the default folder.
    const bool isDefault = running == QFileInfo(fallback).canonicalFilePath();
    const bool installed = isDefault || QFile::exists(QDir(running).filePath(installedMarkFile));
    // Creating files in a folder needs both write and search permission. access checks them for
    // the real user id.
    const bool writable = ::access(QFile::encodeName(running).constData(), W_OK | X_OK) == 0;
    if (installed && writable) return {running, {}};
    const QString shown = QDir::toNativeSeparators(running);
    const QString target = QDir::toNativeSeparators(fallback);
    // A copy that is not installed gets this note even when writable; only an installed copy that
    // cannot be written gets the second one.
    if (!installed)
        return {fallback, QStringLiteral("Программа запущена не из установленной копии (%1): новая версия будет "
                                         "установлена в %2, а эта копия останется прежней.")
                              .arg(shown, target)};
    return {fallback, QStringLiteral("В папку программы %1 нельзя записать: новая версия будет установлена в %2, "
                                     "а эта копия останется прежней.")
                          .arg(shown, target)};
}

} // namespace tav
