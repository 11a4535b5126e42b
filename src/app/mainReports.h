#pragma once
// The main window's reports: the stored reports of group 0 in "Общие отчеты",
// each run into the program's report object, and "Редактировать отчет..."
// opening the designer on whatever that object holds. Besides, the command
// "aShowReport" shows the report whose id is the tag of the menu item it runs
// through, so that report menus made by the plug-in manager (its ReportsMenu,
// on any menu tagged with a group) run reports like "Общие отчеты" does.
namespace tav {

class Database;
class TfrmMain;

namespace report {
class Report;
}

// To be called once the plug-ins are loaded: the menus they added stay in place.
void ConnectMainWindowReports(TfrmMain& window, Database& db, report::Report& report);

} // namespace tav
