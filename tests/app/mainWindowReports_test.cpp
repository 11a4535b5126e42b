// The main window's reports with the plug-ins loaded: "Общие отчеты" lists the
// stored reports of group 0 and runs them into the program's report object,
// and a report menu made by the plug-in manager runs reports through
// "aShowReport".
#include "mainReports.h"
#include "mainWindow.h"

#include "logWindow.h"
#include "pluginManager.h"
#include "programSettings.h"
#include "report.h"
#include "reportPreview.h"
#include "reportStorage.h"
#include "templateXml.h"
#include "testDatabase.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Builds a stored report source: a template whose title is the only field set, serialised by
// saveTemplate, so the preview test can read the title back.
QByteArray templateTitled(const QString& title) {
    report::ReportTemplate t;
    t.title = title;
    return report::saveTemplate(t);
}

// Lists a menu's action texts in order, writing "-" for a separator so that the shared-reports
// menu's trailing separator can be compared.
QStringList captions(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QAction* item(const QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Collects the visible report previews among the top-level windows; previews that still exist but
// are hidden are left out, so the counts reflect only what is on screen.
QList<report::ReportPreview*> previews() {
    QList<report::ReportPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::ReportPreview*>(w); p && p->isVisible()) out << p;
    return out;
}

class MainWindowReports : public ::testing::Test {
protected:
    void SetUp() override {
        openSettings(folder.filePath(QStringLiteral("tav.ini")));
        const struct {
            int id, group;
            QString name;
        } stored[] = {{1, 0, "Список"}, {2, 0, "Акт"}, {3, 5, "Личный"}, {4, 0, "Бланк"}};
        for (const auto& r : stored)
            t.db().execute(QStringLiteral("insert into ibe$reports (ibe$report_id, ibe$report_parent_id, ibe$report_name, "
                                          "ibe$report_source) values (:id, :g, :n, :s)"),
                           {{"id", r.id}, {"g", r.group}, {"n", r.name}, {"s", templateTitled(r.name)}});
        // One plug-in row gives loadPlugins a command to add before the report menus are
        // connected.
        t.db().execute(QStringLiteral("insert into interface (name) values ('Debtors')"));
    }
    void TearDown() override {
        for (report::ReportPreview* p : previews()) p->close();
        if (logWindow()) logWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir folder;
    test::TestDatabase t{test::TestDatabase::Content::Schema};
    // Receives the tag and file name of each report that is run; the tests read both after
    // triggering a menu item.
    report::Report frxReport1;
};

TEST_F(MainWindowReports, SharedReportsAreListedAndRunAfterThePluginsAreLoaded) {
    TfrmMain frame;
    frame.loadPlugins(t.db());
    // The reports are connected after loadPlugins, and the first test checks that this order
    // leaves the plug-in command in place.
    ConnectMainWindowReports(frame, t.db(), frxReport1);

    ASSERT_EQ(frame.pluginMenu()->actions().size(), 1);   // the plug-in's command is still there
    const QMenu& shared = *frame.sharedReportsMenu();
    EXPECT_EQ(shared.objectName(), QStringLiteral("N23"));
    EXPECT_EQ(captions(shared), QStringList({"Акт", "Бланк", "Список", "-"}));

    // Бланк is stored with id 4, so running it sets the report's tag to 4 and its file name to the
    // report name, then opens one preview whose prepared title comes from the template.
    item(shared, QStringLiteral("Бланк"))->trigger();
    EXPECT_EQ(frxReport1.tag, 4);
    EXPECT_EQ(frxReport1.fileName, QStringLiteral("Бланк"));
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(previews().first()->prepared().title, QStringLiteral("Бланк"));
}

TEST_F(MainWindowReports, APluginManagersReportMenuRunsReportsThroughShowReport) {
    TfrmMain frame;
    frame.loadPlugins(t.db());
    ConnectMainWindowReports(frame, t.db(), frxReport1);
    auto* showReport = frame.findChild<QAction*>(QStringLiteral("aShowReport"));
    ASSERT_NE(showReport, nullptr);

    QMenu personal;
    // The menu's tag selects group 5, so ReportsMenu fills it only with "Личный", which has id 3.
    report::setTag(&personal, 5);
    frame.pluginManager()->ReportsMenu(showReport, &personal);
    ASSERT_EQ(captions(personal), QStringList{"Личный"});
    personal.actions().first()->trigger();
    EXPECT_EQ(frxReport1.tag, 3);
    EXPECT_EQ(frxReport1.fileName, QStringLiteral("Личный"));
    EXPECT_EQ(previews().size(), 1);

    showReport->trigger();   // not through a menu item: nothing to run
    // The tag and the preview count stay as the earlier run left them.
    EXPECT_EQ(frxReport1.tag, 3);
    EXPECT_EQ(previews().size(), 1);
}

} // namespace
} // namespace tav
