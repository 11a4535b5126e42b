/*
 * Checks TkfPluginManager::ReportsMenu, which reads the ibe$reports table of the attached
 * database. It adds one item for each report in the menu's group, the group being the menu's tag
 * property. The items are sorted by name and placed above the items the menu already held; reports
 * without a template are left out, and so are reports with rights unless the user is SYSDBA or the
 * connection's role is one of those named. Each item keeps the report id in its tag and, when
 * triggered, runs the shared report action, during which actionComponent returns that item.
 */
#include "pluginManager.h"

#include "database.h"
#include "testDatabase.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Lists the menu as text, with a separator shown as "-", so a whole menu can be compared at once.
QStringList texts(const QMenu &menu)
{
    QStringList shown;
    for (const QAction *item : menu.actions())
        shown.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    return shown;
}

// Finds a menu item by its exact text, or returns null.
QAction *item(const QMenu &menu, const QString &text)
{
    for (QAction *entry : menu.actions())
        if (entry->text() == text)
            return entry;
    return nullptr;
}

class ReportsMenu : public ::testing::Test {
protected:
    ReportsMenu()
    {
        manager.setFibDatabase(&t.db());
        // Tag 0 selects group 0; the item and separator added here must end up below the listed
        // reports.
        reports.setProperty("tag", 0);
        reports.addAction(QStringLiteral("Прежний"));
        reports.addSeparator();
    }

    // Group 0 holds four listed reports, one without a template and one for two roles;
    // group 5 one more.
    test::TestDatabase t{{
        "create table ibe$reports (ibe$report_id integer not null primary key, ibe$report_parent_id integer,"
        " ibe$report_name varchar(100), ibe$report_source blob sub_type binary, ibe$report_rights varchar(250))",
        "insert into ibe$reports values (7, 0, 'Список', 'x', null)",
        "insert into ibe$reports values (3, 0, 'Акт', 'x', null)",
        "insert into ibe$reports values (12, 0, 'Бланк', 'x', null)",
        "insert into ibe$reports values (4, 0, 'Без шаблона', null, null)",
        "insert into ibe$reports values (9, 0, 'Кассовый', 'x', 'kassir, buh')",
        "insert into ibe$reports values (123, 5, 'Персональный', 'x', null)",
        "create role kassir",
        "create role buh",
        "grant select on ibe$reports to ivanov",
        "grant kassir to ivanov",
        "grant buh to ivanov",
    }};
    TkfPluginManager manager;
    QAction report{QStringLiteral("Отчет")};
    QMenu reports;
};

TEST_F(ReportsMenu, ListsTheGroupsReportsInAscendingOrderAboveWhatTheMenuHeld)
{
    manager.ReportsMenu(&report, &reports);

    // Sorted by name; report 4 is left out because its source is null, and report 123 belongs to
    // group 5.
    EXPECT_EQ(texts(reports), (QStringList{"Акт", "Бланк", "Кассовый", "Список", "Прежний", "-"}));
    // Each item's tag holds the id of its report.
    const std::pair<const char *, int> listed[] = {{"Акт", 3}, {"Бланк", 12}, {"Кассовый", 9}, {"Список", 7}};
    for (const auto &[name, id] : listed) {
        const QAction *entry = item(reports, QString::fromUtf8(name));
        EXPECT_EQ(entry->property("tag").toInt(), id) << name;
        EXPECT_EQ(entry->statusTip(), entry->text()) << name;
    }

    QMenu personal;
    personal.setProperty("tag", 5);
    manager.ReportsMenu(&report, &personal);
    EXPECT_EQ(texts(personal), QStringList{"Персональный"});
}

TEST_F(ReportsMenu, AReportWithRightsIsListedForTheRolesItNamesInAnyLetterCaseAndForSysdba)
{
    struct Case {
        const char *user;
        const char *role;
        bool listed;
    };
    // The rights text is lower case with a space after the comma, while the roles are given in
    // upper case, so the match has to ignore case and the spaces between names. IVANOV without a
    // role does not see the report.
    for (const Case c : {Case{"SYSDBA", "", true}, Case{"IVANOV", "KASSIR", true}, Case{"IVANOV", "BUH", true},
                         Case{"IVANOV", "", false}}) {
        Database db;
        db.open({.database = t.params().database, .user = c.user, .role = c.role});
        manager.setFibDatabase(&db);
        QMenu menu;
        manager.ReportsMenu(&report, &menu);
        EXPECT_EQ(item(menu, QStringLiteral("Кассовый")) != nullptr, c.listed) << c.user << " " << c.role;
        // The other three reports of group 0 are listed in every case, and the new menu held
        // nothing before.
        EXPECT_EQ(menu.actions().size(), c.listed ? 4 : 3) << c.user << " " << c.role;
    }
}

TEST_F(ReportsMenu, AnItemRunsTheActionThroughItselfAndFollowsTheActionsState)
{
    manager.ReportsMenu(&report, &reports);
    QAction *blank = item(reports, QStringLiteral("Бланк"));
    int runs = 0;
    int reportId = 0;
    // While the action runs, actionComponent must return the item that started it, whose tag holds
    // the report id.
    QObject::connect(&report, &QAction::triggered, [&] {
        ++runs;
        const QObject *source = TkfPluginManager::actionComponent(&report);
        reportId = source ? source->property("tag").toInt() : -1;
    });

    blank->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(reportId, 12);
    // Once the trigger returns, actionComponent is null again.
    EXPECT_EQ(TkfPluginManager::actionComponent(&report), nullptr);   // only while it runs

    report.setEnabled(false);
    // The items follow the enabled state of the action they run.
    EXPECT_FALSE(blank->isEnabled());
    report.setEnabled(true);
    EXPECT_TRUE(blank->isEnabled());
}

} // namespace
} // namespace tav
