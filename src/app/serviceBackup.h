#pragma once
// "Сервис" → "Резервная копия..." and "Восстановить из копии...": the working
// database backed up into a file the user chooses and restored from one, with
// a progress bar; and the backup made on exit into the folder of the settings.
#include <QString>

namespace tav {

class Database;
class SettingsStore;
class TfrmMain;
struct ConnectParams;

void ConnectBackupCommands(TfrmMain& window, Database& db);

// When the settings ask for it, a backup into their folder, the oldest
// beyond their number removed. The failure's text; empty when it went well
// or none was asked for.
QString backupOnExit(const ConnectParams& params, const SettingsStore* store);

} // namespace tav
