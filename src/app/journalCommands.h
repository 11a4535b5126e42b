#pragma once
// The change journal in the program: "Сервис" > "Журнал изменений" opens the
// journal window (one at a time), and the record windows' popup menus get
// "История изменений" for the lists whose tables the journal keeps.
namespace tav {

class Database;
class TfrmMain;

void ConnectJournal(TfrmMain& window, Database& db);

} // namespace tav
