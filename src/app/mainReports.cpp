#include "mainReports.h"

#include "application.h"
#include "mainWindow.h"
#include "report.h"
#include "reportDesigner.h"
#include "reportStorage.h"

#include <QAction>
#include <QMenu>

namespace tav {

void ConnectMainWindowReports(TfrmMain& window, Database& db, report::Report& report) {
    QMenu* shared = window.sharedReportsMenu();
    shared->setObjectName(QStringLiteral("N23"));
    report::setMenuTag(shared, 0);
    // N26Click: the clicked item's report, shown at once.
    auto run = [&db, &report, &window](QAction* item) {
        try {
            report::LoadReport(item->data().toInt(), db, report, true, &window);
        } catch (const std::exception& failure) {
            Application::showException(failure);
        }
    };
    try {
        report::BuildReportsMenu(shared, db, run);
    } catch (const std::exception& failure) {
        Application::showException(failure);
    }
    // N13Click: the designer, modal, on the report last run (or the empty one).
    window.setReportDesigner([&report, &window] { report::DesignReport(report, &window); });
}

} // namespace tav
