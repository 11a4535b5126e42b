#include "programDatabase.h"

#include "settingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace tav {

QString resolveDatabaseFile(const QString& executablePath, const QString& storedDefault) {
    const QFileInfo exe(executablePath);
    const QString name = exe.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString beside = exe.absoluteDir().filePath(base + QStringLiteral(".fdb"));
    return QFileInfo::exists(beside) ? beside : storedDefault;
}

QString programDatabase(const QString& executablePath, const SettingsStore* store) {
    // A setting of the empty section, so that an administrator can point the program elsewhere.
    const QString builtIn = QDir::home().filePath(QStringLiteral("tav/tav.fdb"));
    const QString stored = store ? store->readText(QString(), QStringLiteral("База данных"), builtIn) : builtIn;
    return resolveDatabaseFile(executablePath, stored);
}

int connectTimeoutSeconds(const SettingsStore* store) {
    constexpr int builtIn = 15;
    const int stored = store ? store->readInt(QString(), QStringLiteral("Ожидание соединения"), builtIn) : builtIn;
    return stored >= 0 ? stored : builtIn;
}

} // namespace tav
