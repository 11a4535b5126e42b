#pragma once
// Stored reports: the templates in IBE$REPORTS, listed in menus by group
// (the menu's tag: 0 for the shared reports, 5 for the personal ones) with
// the rights of the current role, loaded into the report object by id, and
// stored back from the designer.
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace tav {
class Database;
}

namespace tav::report {

class Report;

// The tag of a menu or a menu item, kept in its property "tag": the group of
// the reports a menu lists, the report id an item or command loads. The
// plug-in manager's report menus read and write the same property.
int tagOf(const QObject* component);
void setTag(QObject* component, int tag);

// The listing statement of the reports of a group, as the menus run it.
QString reportsMenuSql(int group);

// Whether report `id` can be run by the current user and role, as the menus decide:
// it is missing, hidden by its rights (IBE$REPORT_RIGHTS names other roles), without
// a template, or there to run.
enum class ReportAccess { Missing, Hidden, Empty, Allowed };
ReportAccess reportAccess(Database& db, int id);

// Inserts one item per listed report of the menu's group at the top of the
// menu, in ascending order of their names: caption and tip the report's
// name, tag the report's id, a click runs `onClick` with the item.
void BuildReportsMenu(QMenu* parentItem, Database& db, const std::function<void(QAction* item)>& onClick);

// Loads report `id` into the report: its template (an empty or missing one
// gives an empty report), its name as the file name, the id as the tag, and
// the copies from the column COPIES when the table has one. With `show`,
// prepares it and opens the preview.
void LoadReport(int id, Database& db, Report& report, bool show, QWidget* previewParent = nullptr);
// The same for the report whose id is the source's tag (a menu item, a command).
void LoadReport(const QObject* source, Database& db, Report& report, bool show, QWidget* previewParent = nullptr);

// What SaveReport asks the user; the program's dialogs by default, a test's answers in tests.
struct SaveReportUi {
    // The file to save to (empty: cancelled).
    std::function<QString(QWidget* parent)> askFile;
    // Yes or No to the question.
    std::function<bool(QWidget* parent, const QString& question)> confirm;
};
SaveReportUi desktopSaveReportUi();

// The designer's save: a save-as, or a report not from the database, goes to
// a file (always false); otherwise, after the question, the template is
// stored back into its record (true). On No the report stays modified.
bool SaveReport(Database& db, Report& report, bool saveAs, const SaveReportUi& ui = desktopSaveReportUi(),
                QWidget* parent = nullptr);

// The file dialog's texts.
QString reportFileFilter();            // "Файлы отчетов (*.fr3)|*.fr3"
QString qtFileFilter(const QString& filter);   // "Описание (*.x)|*.x" in the form Qt's dialogs take

} // namespace tav::report
