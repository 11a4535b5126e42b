// The main window's plug-ins: the plug-in "Должники" built beside the test programs and a
// row in INTERFACE whose library is missing.
#include "mainWindow.h"

#include "logWindow.h"
#include "pluginManager.h"
#include "programSettings.h"
#include "testDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace tav {
namespace {

// Each test gets a settings file in its own temporary folder and a database that has the schema
// but no rows; listPlugins then adds rows to INTERFACE.
class MainWindowPlugins : public ::testing::Test {
protected:
    void SetUp() override { openSettings(folder.filePath(QStringLiteral("tav.ini"))); }
    void TearDown() override
    {
        if (logWindow())
            logWindow()->close();
        // Runs any pending deferred deletions, so objects scheduled with deleteLater during the
        // test are destroyed before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void listPlugins(const QStringList &names)
    {
        for (const QString &name : names)
            t.db().execute(QStringLiteral("insert into interface (name) values (:name)"), {{QStringLiteral("name"), name}});
    }

    // Returns the menu-bar action titled "Модули", or null when there is none.
    static QAction *modulesMenu(const TfrmMain &frame)
    {
        for (QAction *menu : frame.menuBar()->actions())
            if (menu->text() == QStringLiteral("Модули"))
                return menu;
        return nullptr;
    }

    QTemporaryDir folder;
    test::TestDatabase t{test::TestDatabase::Content::Schema};
};

TEST_F(MainWindowPlugins, ALoadedPluginShowsUnderModulesAndAtTheEndOfTheToolbarAndABrokenRowIsLogged)
{
    // "Debtors" is the library the test can load, and "Missing" names a library that does not
    // exist.
    listPlugins({"Debtors", "Missing"});
    TfrmMain frame;
    // The time is taken both before and after loading, so the log line's stamp can be matched
    // against either moment, whichever one the logging fell in.
    const QDateTime before = QDateTime::currentDateTime();
    frame.loadPlugins(t.db());
    const QDateTime after = QDateTime::currentDateTime();

    QAction *modules = modulesMenu(frame);
    ASSERT_NE(modules, nullptr);
    EXPECT_TRUE(modules->isVisible());
    ASSERT_EQ(modules->menu()->actions().size(), 1);
    QAction *command = modules->menu()->actions().first();
    EXPECT_EQ(command->text(), QStringLiteral("Должники"));
    EXPECT_FALSE(command->icon().isNull());
    // The plug-in's command is the same QAction in the Модули menu and as the last action of the
    // toolbar.
    EXPECT_EQ(frame.findChild<QToolBar *>(QStringLiteral("ToolBar"))->actions().last(), command);

    ASSERT_NE(logWindow(), nullptr);
    EXPECT_TRUE(logWindow()->isVisible());
    const QStringList lines = logWindow()->memo()->toPlainText().split(u'\n');
    // There are exactly two lines: the log's opening line and one line for the missing library, so
    // the loaded plug-in writes nothing to the log.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" -= Начало протокола =- ")));
    const QString missing = QStringLiteral(" - plugins/Missing");
    EXPECT_TRUE(lines[1] == logTimeStamp(before) + missing || lines[1] == logTimeStamp(after) + missing)
        << lines[1].toStdString();

    // Triggering the command opens the plug-in's window as the active MDI subwindow.
    command->trigger();
    const QMdiSubWindow *window = frame.workspace()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Должники"));
}

TEST_F(MainWindowPlugins, WithoutPluginsTheModulesMenuStaysHiddenAndNoLogWindowOpens)
{
    TfrmMain frame;
    frame.loadPlugins(t.db());
    // The Модули menu exists even when no plug-ins load, so its pointer is dereferenced without a
    // check.
    EXPECT_FALSE(modulesMenu(frame)->isVisible());
    EXPECT_EQ(logWindow(), nullptr);
}

// The plug-in's window is destroyed with the main window; its command's state is
// recorded before that.
TEST_F(MainWindowPlugins, ThePluginCommandsStatesAreRecordedWhileTheirWindowsAreStillOpen)
{
    listPlugins({"Debtors"});
    auto frame = std::make_unique<TfrmMain>();
    frame->loadPlugins(t.db());
    frame->pluginManager()->actions().first()->trigger();

    // Resetting the unique_ptr destroys the main window while the plug-in window is still open; a
    // stored "1" shows that the open state was saved rather than the state after teardown.
    frame.reset();

    EXPECT_EQ(settings().readText(QStringLiteral("Окна"), QStringLiteral("Должники")), QStringLiteral("1"));
}

} // namespace
} // namespace tav
