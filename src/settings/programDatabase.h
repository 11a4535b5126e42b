#pragma once
// Which database the program opens: the file beside the executable, else the
// stored setting, else the user's own database under $XDG_DATA_HOME.
#include <QString>

#include <functional>

namespace tav {

class SettingsStore;

// The database beside the executable: its path with the extension replaced by
// ".fdb" (or ".fdb" appended when it has none), when that file exists; else
// the stored default.
QString resolveDatabaseFile(const QString& executablePath, const QString& storedDefault);

// $XDG_DATA_HOME/tav (~/.local/share/tav by default): the program's data when
// its own folder is not the user's to write.
QString userDataFolder();

// Whether the user may write into a folder.
using FolderWritable = std::function<bool(const QString& folder)>;
bool folderWritable(const QString& folder);

// The database the program at `executablePath` opens, first found of:
// the file beside it (a build, a portable copy); the value "База данных" of
// the settings' empty section (a file or a server's host:path); the user's
// database <userDataFolder()>/tav.fdb, and ~/tav/tav.fdb that earlier
// versions used. When none exists it is where a new one goes: beside the
// executable when its folder is writable, else the user's database.
QString programDatabase(const QString& executablePath, const SettingsStore* store,
                        const FolderWritable& writable = folderWritable);

// "host:path" or "host/port:path": a database on a server, not a file here.
bool isServerDatabase(const QString& database);

// Seconds a database server has to answer a connect: the value "Ожидание соединения"
// of the settings' empty section, 15 by default; 0 leaves it to the client library.
int connectTimeoutSeconds(const SettingsStore* store);

// The settings' values of the database and the user, written when a login
// succeeds, so that the next start goes to the same server as the same user.
inline const QString databaseSetting = QStringLiteral("База данных");
inline const QString userSetting = QStringLiteral("Пользователь");
inline const QString roleSetting = QStringLiteral("Роль");

} // namespace tav
