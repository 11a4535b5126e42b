// The plug-in "Должники" as the program runs it: loaded from plugins/ beside the program,
// reading the demo cooperative through the attachment it is given.
#include "pluginManager.h"

#include "database.h"
#include "testDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>

#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <set>

namespace tav {
namespace {

class Debtors : public ::testing::Test {
protected:
    // Wires the manager as the main window does: a shown frame for plug-in windows, a menu for the
    // commands, the demo database, and a log that collects messages.
    Debtors()
    {
        frame.show();
        manager.setFrame(&frame);
        manager.setMenuItem(&modules);
        manager.setFibDatabase(&t.db());
        // The second argument (whether to add the time) is ignored; only the text is kept.
        manager.setLog([this](const QString &message, bool) { log.append(message); });
    }

    // Returns the first sub-window whose title matches exactly, or null when none does.
    QMdiSubWindow *windowNamed(const QString &caption) const
    {
        for (QMdiSubWindow *window : frame.subWindowList())
            if (window->windowTitle() == caption)
                return window;
        return nullptr;
    }

    test::TestDatabase t{test::TestDatabase::Content::Demo};   // lists "Debtors"
    QMdiArea frame;
    QMenu modules;
    QStringList log;
    // Declared last so that it is destroyed first, before the frame, menu and database it was
    // given.
    TkfPluginManager manager;
};

// The persons whose membership or electricity payments sum to less than zero.
std::set<int> expectedDebtors(Database &db)
{
    std::set<int> ids;
    // Membership (every kind other than 2) and electricity (kind 2) are summed apart; a person is
    // a debtor when either sum is below -0.005, so a leftover of -0.001 is not counted.
    const QList<QVariantList> rows = db.select(QStringLiteral(
        "select member_id from pay group by member_id"
        " having sum(iif(kind <> 2, amount, 0)) < -0.005 or sum(iif(kind = 2, amount, 0)) < -0.005"));
    for (const QVariantList &row : rows)
        ids.insert(row.value(0).toInt());
    return ids;
}

// Adds the negative parts of the balances in columns 4 and 5, read in Russian number format; an
// empty cell counts as 0. Cells "-120,5" and "30" give -120.5 + 0 = -120.5.
double totalDebt(const QTableWidget *list, int row)
{
    double debt = 0;
    for (const int column : {4, 5}) {
        const QTableWidgetItem *cell = list->item(row, column);
        const double balance = cell->text().isEmpty() ? 0 : QLocale(QLocale::Russian).toDouble(cell->text());
        debt += std::min(balance, 0.0);
    }
    return debt;
}

TEST_F(Debtors, ListsThePersonsInDebtTheLargestDebtFirstInItsOwnWindowInTheFrame)
{
    // No action bar is registered, so the count returned is 0.
    EXPECT_EQ(manager.LoadPlugins(), 0);
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    // The demo database lists only Debtors, so exactly one command is expected.
    ASSERT_EQ(manager.actions().size(), 1);
    QAction *command = manager.actions().first();
    EXPECT_EQ(command->objectName(), QStringLiteral("Debtors"));
    EXPECT_EQ(command->text(), QStringLiteral("Должники"));
    EXPECT_FALSE(command->icon().isNull());
    // The command is added to the modules menu, and nothing else is.
    EXPECT_EQ(modules.actions(), QList<QAction *>{command});

    command->trigger();

    QMdiSubWindow *window = windowNamed(QStringLiteral("Должники"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(frame.activeSubWindow(), window);
    // The command stays checked while its window is open.
    EXPECT_TRUE(command->isChecked());
    const auto *list = window->findChild<QTableWidget *>(QStringLiteral("debtorsList"));
    ASSERT_NE(list, nullptr);
    std::set<int> shown;
    for (int row = 0; row < list->rowCount(); ++row)
        shown.insert(list->item(row, 0)->text().toInt());
    const std::set<int> expected = expectedDebtors(t.db());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(shown, expected);
    // Both sides are sets, where duplicates would collapse, so the row count is compared with the
    // set size as well.
    EXPECT_EQ(std::size_t(list->rowCount()), expected.size());   // nobody twice
    // Debts are negative, so largest first means totals do not decrease down the list: -500 comes
    // before -120.
    for (int row = 1; row < list->rowCount(); ++row)
        EXPECT_LE(totalDebt(list, row - 1), totalDebt(list, row)) << "row " << row;
    const auto *totals = window->findChild<QLabel *>(QStringLiteral("totals"));
    ASSERT_NE(totals, nullptr);
    // Only the start of the label is fixed: the debtor count followed by a full stop.
    EXPECT_TRUE(totals->text().startsWith(QStringLiteral("Должников: %1.").arg(expected.size())))
        << totals->text().toStdString();
}

TEST_F(Debtors, RunningTheCommandAgainBringsTheOpenWindowToTheFrontAndClosingItUnchecksTheCommand)
{
    manager.LoadPlugins();
    QAction *command = manager.actions().first();
    command->trigger();
    QMdiSubWindow *own = windowNamed(QStringLiteral("Должники"));
    ASSERT_NE(own, nullptr);
    QMdiSubWindow *other = frame.addSubWindow(new QLabel(QStringLiteral("другое")));
    other->show();
    // Another window is made active, so the second trigger has to bring the debtors window back.
    frame.setActiveSubWindow(other);

    command->trigger();
    // The existing window is reused, and no second one is opened.
    EXPECT_EQ(frame.subWindowList().size(), 2);
    EXPECT_EQ(frame.activeSubWindow(), own);
    EXPECT_TRUE(command->isChecked());

    own->close();
    // Closing schedules the window's deletion; delivering deferred deletes now removes it from the
    // frame before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windowNamed(QStringLiteral("Должники")), nullptr);
    EXPECT_FALSE(command->isChecked());
}

TEST_F(Debtors, AfterAReconnectTheOpenWindowReadsThroughTheNewAttachment)
{
    manager.LoadPlugins();
    manager.actions().first()->trigger();
    QMdiSubWindow *window = windowNamed(QStringLiteral("Должники"));
    ASSERT_NE(window, nullptr);
    const auto shown = [window] {
        const auto *list = window->findChild<QTableWidget *>(QStringLiteral("debtorsList"));
        std::set<int> ids;
        for (int row = 0; row < list->rowCount(); ++row)
            ids.insert(list->item(row, 0)->text().toInt());
        return ids;
    };
    // Members with no payments at all, so a single debt of -1000 makes each of them a debtor with
    // nothing to offset it.
    const QList<QVariantList> settled = t.db().select(QStringLiteral(
        "select first 2 m.id from member m where not exists (select 1 from pay p where p.member_id = m.id) order by m.id"));
    ASSERT_EQ(settled.size(), 2);
    // Inserts a -1000 payment of kind 1, which counts toward the membership sum, at the given
    // stamp.
    const auto owe = [this](int member, const char *stamp) {
        t.db().execute(QStringLiteral("insert into pay (member_id, stamp, amount, kind, doc) "
                                      "values (:m, cast(:s as timestamp), -1000, 1, 'Долг')"),
                       {{QStringLiteral("m"), member}, {QStringLiteral("s"), QString::fromLatin1(stamp)}});
    };

    // The connection is renewed while the window is open: the window reads again by itself.
    // The attachment the window was given is kept (detached) through the reconnect, so
    // that a window holding it would read a closed connection rather than the new
    // attachment, which the allocator tends to put at the freed one's address.
    Firebird::IAttachment *given = t.db().attachment();
    given->addRef();
    // Drops the extra reference on every way out of the test, including an early return from a
    // failed ASSERT.
    const auto keep = qScopeGuard([given] { given->release(); });
    const int first = settled[0][0].toInt();
    owe(first, "2031-03-05 10:20:30");
    // Before the reconnect the open window has not read the new debt.
    EXPECT_FALSE(shown().contains(first));
    t.db().reconnect();
    // The reconnect alone makes the window read again, and the new debtor appears.
    EXPECT_TRUE(shown().contains(first));

    // And its own refresh reads through the new attachment, not the freed one.
    const int second = settled[1][0].toInt();
    owe(second, "2031-03-05 10:20:31");
    // The refresh button must read through the renewed attachment.
    window->findChild<QPushButton *>(QStringLiteral("refresh"))->click();
    EXPECT_TRUE(shown().contains(second));
    EXPECT_EQ(shown(), expectedDebtors(t.db()));
}

} // namespace
} // namespace tav
