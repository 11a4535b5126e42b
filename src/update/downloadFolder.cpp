/*
 * Sets up and checks the folder installers are downloaded into. prepareDownloadFolder creates the
 * folder when missing and resolves its links. It then checks that folder and every folder above
 * it, up to /, with unsafeFolder. isPlainFileName vets a name before it is joined to that folder.
 */
#include "downloadFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace tav {
namespace {

// Why another user could replace what is in this folder; empty when no one can.
QString unsafeFolder(const QString& folder) {
    struct stat info {};
    // lstat does not follow a link, so anything but a real folder, or a path that cannot be
    // examined, is refused.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("%1 не папка").arg(folder);
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return QStringLiteral("папка %1 принадлежит другому пользователю").arg(folder);
    // Write access for the group or others is refused unless the sticky bit is set, since in a
    // sticky folder such as /tmp only a file's owner may rename or delete it.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
        return QStringLiteral("в папку %1 могут писать другие пользователи").arg(folder);
    return {};
}

} // namespace

QString privateDownloadFolder() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty()) cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/Veltov/update");
}

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return false;
    return true;
}

DownloadFolder prepareDownloadFolder(const QString& path) {
    const QFileInfo wanted(path);
    if (!wanted.exists()) {
        const QByteArray native = QFile::encodeName(wanted.absoluteFilePath());
        // mkpath makes the parents with default permissions. The last folder is made by mkdir
        // itself so that it gets mode 0700, which the umask can only narrow.
        if (!QDir().mkpath(wanted.absolutePath()) || ::mkdir(native.constData(), 0700) != 0)
            return {{}, QStringLiteral("папку %1 не удалось создать").arg(path)};
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) return {{}, QStringLiteral("папки %1 нет").arg(path)};
    // QFileInfo::path drops the last component: /home/u/.cache/Veltov/update is followed by
    // /home/u/.cache/Veltov, and so on until "/" is checked and the loop ends.
    for (QString folder = canonical;; folder = QFileInfo(folder).path()) {
        if (const QString problem = unsafeFolder(folder); !problem.isEmpty()) return {{}, problem};
        if (folder == u"/") break;
    }
    return {canonical, {}};
}

} // namespace tav
