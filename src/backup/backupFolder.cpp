/*
 * Reads the settings for backups made on exit and makes one dated backup in the backup folder,
 * then trims that folder to the newest `keep` backups. readBackupFolder supplies the folder and
 * the count that backupIntoFolder needs. backupIntoFolder creates the folder, writes the backup
 * through backupDatabase, then calls pruneBackups. Pruning relies on backupFileName's fixed-width
 * date and time, so sorting by name is the same as sorting by age.
 */
#include "backupFolder.h"

#include "programDatabase.h"
#include "settingsStore.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace tav::backup {

BackupFolder readBackupFolder(const SettingsStore* store) {
    BackupFolder settings;
    // The default folder is set before the null check, so a missing store still yields a usable
    // folder.
    settings.folder = QDir(userDataFolder()).filePath(QStringLiteral("backups"));
    if (!store) return settings;
    settings.onExit = store->readFlag(backupSection, onExitSetting, settings.onExit);
    settings.folder = store->readText(backupSection, folderSetting, settings.folder);
    // A stored count of 0 or less becomes 1, so the newest backup is never pruned.
    settings.keep = std::max(1, store->readInt(backupSection, keepSetting, settings.keep));
    return settings;
}

QString backupFileName(const QDateTime& moment) {
    return QStringLiteral("tav-%1.fbk").arg(moment.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

QString backupIntoFolder(const ConnectParams& source, const BackupFolder& settings, const QDateTime& moment) {
    if (!QDir().mkpath(settings.folder))
        throw Error(QStringLiteral("Папку резервных копий «%1» не удалось создать").arg(settings.folder));
    const QString file = QDir(settings.folder).filePath(backupFileName(moment));
    backupDatabase(source, file);
    // Pruning runs only after the backup succeeded; a failing backupDatabase throws and leaves the
    // older backups as they were.
    pruneBackups(settings.folder, settings.keep);
    return file;
}

QStringList pruneBackups(const QString& folder, int keep) {
    static const QRegularExpression ours(QStringLiteral("^tav-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.fbk$"));
    QStringList backups = QDir(folder).entryList(QDir::Files, QDir::Name);
    // Only names of exactly the backupFileName shape count. With keep 2 and three matching files,
    // the loop removes only the first by name, since i + 2 < 3 holds only for i = 0.
    backups.removeIf([](const QString& name) { return !ours.match(name).hasMatch(); });
    QStringList removed;
    for (qsizetype i = 0; i + std::max(1, keep) < backups.size(); ++i)
        if (QFile::remove(QDir(folder).filePath(backups[i]))) removed.append(backups[i]);
    return removed;
}

} // namespace tav::backup
