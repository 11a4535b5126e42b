// A developer's look at a stored report as the user sees it: its preview, or
// with --design the designer on it, over a database file.
//   tav_report_show DATABASE ID [--design] [--var NAME=EXPRESSION]...
#include "database.h"
#include "report.h"
#include "reportDesigner.h"
#include "reportPreview.h"
#include "reportStorage.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    tav::Database db;
    db.open({.database = args[1]});
    tav::report::Report report;
    report.setDatabase(&db);
    tav::report::LoadReport(args[2].toInt(), db, report, false);
    for (int i = 3; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--var")) report.setVariable(args[i + 1].section(u'=', 0, 0), args[i + 1].section(u'=', 1));
    if (args.contains(QStringLiteral("--design"))) {
        tav::report::DesignReport(report);
        return 0;
    }
    tav::report::ShowReport(report);
    return app.exec();
}
