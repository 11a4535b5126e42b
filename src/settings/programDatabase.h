#pragma once
// Which database the program opens: the file beside the executable, else the
// stored default of its settings.
#include <QString>

namespace tav {

class SettingsStore;

// The database beside the executable: its path with the extension replaced by
// ".fdb" (or ".fdb" appended when it has none), when that file exists; else
// the stored default.
QString resolveDatabaseFile(const QString& executablePath, const QString& storedDefault);

// The database the program at `executablePath` opens: the file beside it, else
// the value "База данных" of the settings' empty section (default ~/tav/tav.fdb).
QString programDatabase(const QString& executablePath, const SettingsStore* store);

// Seconds a database server has to answer a connect: the value "Ожидание соединения"
// of the settings' empty section, 15 by default; 0 leaves it to the client library.
int connectTimeoutSeconds(const SettingsStore* store);

} // namespace tav
