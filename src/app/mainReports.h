#pragma once
// The main window's reports: the stored reports of group 0 in "Общие отчеты",
// each run into the program's report object, and "Редактировать отчет..."
// opening the designer on whatever that object holds.
namespace tav {

class Database;
class TfrmMain;

namespace report {
class Report;
}

void ConnectMainWindowReports(TfrmMain& window, Database& db, report::Report& report);

} // namespace tav
