/*
 * Chooses the database path, in order: a file named after the executable beside it, then the
 * stored setting, then existing files in the user data folder or the home folder. If none exists,
 * it picks where a new one would go. It also tells server databases from local paths and reads the
 * connect timeout from the settings' empty section.
 */
#include "programDatabase.h"

#include "settingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace tav {
namespace {

// The executable's path with its extension replaced by ".fdb".
QString besideExecutable(const QString& executablePath) {
    const QFileInfo exe(executablePath);
    const QString name = exe.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only a dot after the first character counts as an extension: "tav.exe" and "tav" both give
    // "tav.fdb", "a.b.c" gives "a.b.fdb", ".tav" gives ".tav.fdb".
    const QString base = dot > 0 ? name.left(dot) : name;
    return exe.absoluteDir().filePath(base + QStringLiteral(".fdb"));
}

} // namespace

QString resolveDatabaseFile(const QString& executablePath, const QString& storedDefault) {
    const QString beside = besideExecutable(executablePath);
    return QFileInfo::exists(beside) ? beside : storedDefault;
}

QString userDataFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("tav"));
}

bool folderWritable(const QString& folder) {
    // Write and search permission on the folder are both required to create a file in it; access
    // checks them for the real user.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString programDatabase(const QString& executablePath, const SettingsStore* store, const FolderWritable& writable) {
    // An empty default is passed, so an empty result means no file exists beside the executable.
    const QString beside = resolveDatabaseFile(executablePath, QString());
    if (!beside.isEmpty()) return beside;
    // A setting of the empty section, so that an administrator (or the login dialog) can point the program elsewhere.
    const QString stored = store ? store->readText(QString(), databaseSetting).trimmed() : QString();
    if (!stored.isEmpty()) return stored;
    const QString user = QDir(userDataFolder()).filePath(QStringLiteral("tav.fdb"));
    const QString earlier = QDir::home().filePath(QStringLiteral("tav/tav.fdb"));
    for (const QString& existing : {user, earlier})
        if (QFileInfo::exists(existing)) return existing;
    // The writable check is a parameter, so the choice between the two places can be made without
    // touching the file system.
    return writable(QFileInfo(executablePath).absolutePath()) ? besideExecutable(executablePath) : user;
}

bool isServerDatabase(const QString& database) {
    // It needs at least two characters with no "/" or ":" before the colon. So "srv:/data/x.fdb"
    // and "srv/3050:/x.fdb" match, while "C:/x.fdb" and "/home/x.fdb" do not.
    static const QRegularExpression server(QStringLiteral("^[^/:]{2,}(/[0-9]+)?:"));
    return server.match(database).hasMatch();
}

int connectTimeoutSeconds(const SettingsStore* store) {
    constexpr int builtIn = 15;
    const int stored = store ? store->readInt(QString(), QStringLiteral("Ожидание соединения"), builtIn) : builtIn;
    // A negative stored value falls back to 15 seconds, while 0 is kept.
    return stored >= 0 ? stored : builtIn;
}

} // namespace tav
