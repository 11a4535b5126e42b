#pragma once
// The backups made when the program ends: into a folder of their own, named
// by the moment, the newest N kept. Settings, section "Резервные копии":
// "При выходе" (flag, off by default), "Папка" (default
// $XDG_DATA_HOME/tav/backups) and "Хранить" (how many, 7 by default).
#include "databaseBackup.h"

#include <QDateTime>
#include <QStringList>

namespace tav {
class SettingsStore;
}

namespace tav::backup {

inline const QString backupSection = QStringLiteral("Резервные копии");
inline const QString onExitSetting = QStringLiteral("При выходе");
inline const QString folderSetting = QStringLiteral("Папка");
inline const QString keepSetting = QStringLiteral("Хранить");

struct BackupFolder {
    bool onExit = false;
    QString folder;
    int keep = 7;   // at least 1
};

BackupFolder readBackupFolder(const SettingsStore* store);

// "tav-YYYY-MM-DD-hhmmss.fbk".
QString backupFileName(const QDateTime& moment);

// Backs the database up into the folder (made when missing) under the
// moment's name, then removes the oldest of the folder's backups beyond
// `keep`; files of other names are left alone. Returns the new backup's path.
QString backupIntoFolder(const ConnectParams& source, const BackupFolder& settings, const QDateTime& moment);

// Removes the oldest backups of the folder (by their names) beyond `keep`;
// returns what it removed.
QStringList pruneBackups(const QString& folder, int keep);

} // namespace tav::backup
