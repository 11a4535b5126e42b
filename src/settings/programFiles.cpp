/*
 * Finds the program's own libraries and data. executableFolder resolves the real folder of the
 * running binary. The two folder lists pair that folder with a lib/tav or share/tav folder under
 * its parent. findProgramFile walks such a list in order, so a file beside the executable wins
 * over the system one.
 */
#include "programFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tav {
namespace {

// For the executable folder /usr/bin and "lib/tav" the result is {"/usr/bin", "/usr/lib/tav"};
// cleanPath folds the "../" away.
QStringList withSystemFolder(const QString& executableFolder, const QString& besideBin) {
    const QDir exe(executableFolder);
    return {exe.path(), QDir::cleanPath(exe.filePath(QStringLiteral("../") + besideBin))};
}

} // namespace

QString executableFolder() {
    // /proc/self/exe is the kernel's link to the running binary. canonicalFilePath follows it and
    // gives empty text where the link cannot be resolved, and then Qt's application folder is used
    // instead.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.canonicalFilePath();
    return target.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(target).absolutePath();
}

QStringList programLibraryFolders(const QString& executableFolder) {
    return withSystemFolder(executableFolder, QStringLiteral("lib/tav"));
}

QStringList programDataFolders(const QString& executableFolder) {
    return withSystemFolder(executableFolder, QStringLiteral("share/tav"));
}

QString findProgramFile(const QStringList& folders, const QString& relativePath) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(relativePath);
        // Only existence is checked, so a folder of that name also counts as found.
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

} // namespace tav
