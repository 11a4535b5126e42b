#include "mainReports.h"

#include "application.h"
#include "mainWindow.h"
#include "pluginManager.h"
#include "report.h"
#include "reportDesigner.h"
#include "reportStorage.h"

#include <QAction>
#include <QMenu>

namespace tav {

void ConnectMainWindowReports(TfrmMain& window, Database& db, report::Report& report) {
    QMenu* shared = window.sharedReportsMenu();
    shared->setObjectName(QStringLiteral("N23"));
    report::setTag(shared, 0);
    // N26Click: the report whose id is the item's tag, shown at once.
    auto run = [&db, &report, &window](const QObject* item) {
        try {
            report::LoadReport(item, db, report, true, &window);
        } catch (const std::exception& failure) {
            Application::showException(failure);
        }
    };
    try {
        report::BuildReportsMenu(shared, db, run);
    } catch (const std::exception& failure) {
        Application::showException(failure);
    }
    auto* showReport = new QAction(QStringLiteral("Показать отчет"), &window);
    showReport->setObjectName(QStringLiteral("aShowReport"));
    QObject::connect(showReport, &QAction::triggered, &window, [showReport, run] {
        if (const QObject* item = TkfPluginManager::actionComponent(showReport)) run(item);
    });
    // N13Click: the designer, modal, on the report last run (or the empty one).
    window.setReportDesigner([&report, &window] { report::DesignReport(report, &window); });
}

} // namespace tav
