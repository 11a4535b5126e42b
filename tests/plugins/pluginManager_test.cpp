/*
 * Checks TkfPluginManager against test libraries built into test-plugins/plugins beside the test
 * programs. The fixture sets the base folder, database, menu and log as the main window does.
 * listPlugins writes names into the INTERFACE table, and LoadPlugins then makes one command for
 * each library that can be loaded and gives a caption. The tests follow the commands: which entry
 * point a trigger calls, how an open window with the command's caption is reused, how exceptions
 * reach the error callback or the log, and how checked states are written to the settings when the
 * manager is destroyed.
 */
#include "pluginManager.h"

#include "database.h"
#include "programSettings.h"
#include "testDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace tav {
namespace {

// The stand-in plug-ins are built into test-plugins/plugins/ beside the test programs.
QString standInFolder()
{
    // Only the base folder is returned; the manager adds plugins/<name>, as the logged
    // "plugins/Missing" shows.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("test-plugins"));
}

// A command's object name is the name listed in the database, so it identifies which library the
// command came from.
QStringList objectNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names.append(action->objectName());
    return names;
}

// One log entry: the message and whether the manager asked for the time to be added. The defaulted
// == compares both fields.
struct LogLine {
    QString message;
    bool withTime;
    bool operator==(const LogLine &) const = default;
};

// Google Test finds PrintTo by argument-dependent lookup, so failed comparisons of LogLine vectors
// print readable lines.
void PrintTo(const LogLine &line, std::ostream *out)
{
    *out << line.message.toStdString() << (line.withTime ? " (with time)" : "");
}

class PluginManager : public ::testing::Test {
protected:
    // The members are set up in declaration order: t and menu exist before manager is set up here,
    // and manager is destroyed first.
    PluginManager() { setUp(manager); }

    // A manager as the main window sets it up, on the stand-in plug-ins.
    void setUp(TkfPluginManager &plugins)
    {
        plugins.setBaseFolder(standInFolder());
        plugins.setFibDatabase(&t.db());
        plugins.setMenuItem(&menu);
        plugins.setLog([this](const QString &message, bool withTime) { log.push_back({message, withTime}); });
    }

    void listPlugins(const QStringList &names)
    {
        // Each name is a separate row; the expected commands and events in the tests follow the
        // order in which the names are listed.
        for (const QString &name : names)
            t.db().execute(QStringLiteral("insert into interface (name) values (:name)"), {{QStringLiteral("name"), name}});
    }

    QAction *command(const QString &name) const
    {
        for (QAction *action : manager.actions())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }

    test::TestDatabase t{test::TestDatabase::Content::Schema};
    QMenu menu;
    std::vector<LogLine> log;
    TkfPluginManager manager;
};

TEST_F(PluginManager, MakesOneCommandPerLibraryThatGivesACaptionAndWritesTheMissingOnesToTheLog)
{
    QToolBar bar;
    // An action already on the bar must stay first, with the plug-in commands appended after it.
    QAction *registers = bar.addAction(QStringLiteral("Персоны"));
    manager.setToolbar(&bar);
    listPlugins({"reports", "Reports", "Nameless", "Missing", "Both"});

    EXPECT_EQ(manager.LoadPlugins(), 0);   // no action bars

    // "Reports" is "reports" again; "Nameless" gives no caption; "Missing" has no library.
    EXPECT_EQ(objectNames(manager.actions()), (QStringList{"reports", "Both"}));
    // Only the missing library is logged, with time; the repeated name and the library without a
    // caption are dropped silently.
    EXPECT_EQ(log, (std::vector<LogLine>{{QStringLiteral("plugins/Missing"), true}}));
    const QAction *reports = command(QStringLiteral("reports"));
    const QAction *both = command(QStringLiteral("Both"));
    EXPECT_EQ(reports->text(), QStringLiteral("Отчеты"));
    EXPECT_EQ(both->text(), QStringLiteral("Оба входа"));
    for (const QAction *plugin : manager.actions())
        EXPECT_EQ(plugin->property("category").toString(), QStringLiteral("Модули"));
    EXPECT_EQ(menu.actions(), manager.actions());
    EXPECT_EQ(bar.actions(), (QList<QAction *>{registers, manager.actions()[0], manager.actions()[1]}));

    // The picture of the library that has one.
    EXPECT_TRUE(reports->icon().isNull());
    ASSERT_FALSE(both->icon().isNull());
    // The icon is made from the library's picture; its centre pixel must be green.
    EXPECT_EQ(both->icon().pixmap(20, 20).toImage().pixelColor(10, 10), QColor(Qt::green));
}

TEST_F(PluginManager, TheFirstActionBarGetsEachCommandAndIsCountedAndTheEventsFollowEachCommand)
{
    QToolBar first;
    QToolBar second;
    // Two bars are registered, but only the first may receive the commands.
    manager.addActionBar(&first);
    manager.addActionBar(&second);
    QStringList events;
    // onReadPlugin fires once per command in load order and onDone once at the end; Missing makes
    // no command, so it gives no event.
    manager.setOnReadPlugin([&events, this](TkfPluginManager *sender, QAction *plugin) {
        EXPECT_EQ(sender, &manager);
        events.append(plugin->objectName());
    });
    manager.setOnDone([&events, this](TkfPluginManager *sender) {
        EXPECT_EQ(sender, &manager);
        events.append(QStringLiteral("done"));
    });
    listPlugins({"Both", "Missing", "reports"});

    // The return value is the number of commands put on the first action bar: here 2.
    EXPECT_EQ(manager.LoadPlugins(), 2);
    EXPECT_EQ(events, (QStringList{"Both", "reports", "done"}));
    EXPECT_EQ(first.actions(), manager.actions());
    EXPECT_TRUE(second.actions().isEmpty());
    for (const QAction *plugin : manager.actions())
        EXPECT_EQ(plugin->statusTip(), plugin->text());
}

TEST_F(PluginManager, AToolBarThatIsGoneIsLeftAlone)
{
    auto bar = std::make_unique<QToolBar>();
    // The bar is destroyed after being handed over; the test expects toolbar() to read null
    // afterwards and loading to go on without the bar.
    manager.setToolbar(bar.get());
    bar.reset();
    listPlugins({"Both"});
    manager.LoadPlugins();
    EXPECT_EQ(manager.toolbar(), nullptr);
    EXPECT_EQ(manager.actions().size(), 1);
}

TEST_F(PluginManager, AListThatCannotBeReadIsWrittenToTheLogAndNothingIsLoaded)
{
    // A database made without the INTERFACE table, so reading the list fails.
    test::TestDatabase withoutList;   // no table INTERFACE
    manager.setFibDatabase(&withoutList.db());
    bool done = false;
    // onDone must still be called when the list cannot be read.
    manager.setOnDone([&done](TkfPluginManager *) { done = true; });

    EXPECT_EQ(manager.LoadPlugins(), 0);
    EXPECT_TRUE(manager.actions().isEmpty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].withTime);
    // The message is a fixed prefix followed by the database error, which names the table.
    EXPECT_TRUE(log[0].message.startsWith(QStringLiteral("Список модулей не прочитан: "))) << log[0].message.toStdString();
    EXPECT_TRUE(log[0].message.contains(QStringLiteral("INTERFACE"))) << log[0].message.toStdString();
    EXPECT_TRUE(done);
}

// A database made elsewhere may lack the check on the names; a name that is not a plain
// identifier must not lead the path anywhere, even to a library that is there.
TEST_F(PluginManager, NamesThatAreNotPlainIdentifiersAreRefusedEvenWhenTheyReachALibrary)
{
    // A table without a check on the names, so any text can be stored.
    test::TestDatabase foreign{{QStringLiteral("create table interface (name varchar(100))")}};
    manager.setFibDatabase(&foreign.db());
    // A path that climbs out, a dot prefix, a trailing character, a trailing space, a leading
    // digit and an empty name; "../plugins/Both" would lead back to the real Both library. Each is
    // logged with "plugins/" in front, like a missing library.
    const QStringList names{"../plugins/Both", "./Both", "Both.so#", "Both ", "1Both", ""};
    for (const QString &name : names)
        foreign.db().execute(QStringLiteral("insert into interface (name) values (:name)"), {{QStringLiteral("name"), name}});

    manager.LoadPlugins();

    EXPECT_TRUE(manager.actions().isEmpty());
    std::vector<LogLine> expected;
    for (const QString &name : names)
        expected.push_back({QStringLiteral("plugins/") + name, true});
    EXPECT_EQ(log, expected);
    // Names made of a letter or underscore followed by letters, digits or underscores pass the
    // check.
    for (const char *name : {"Both", "_Both2", "a"})
        EXPECT_TRUE(TkfPluginManager::isPluginName(QString::fromLatin1(name))) << name;
}

TEST_F(PluginManager, TheLibrariesAreFoundBesideTheProgramNotInTheWorkingFolder)
{
    TkfPluginManager besideProgram;   // its folder is the program's own
    setUp(besideProgram);
    // An empty base folder makes the manager use the program's own folder, as checked below.
    besideProgram.setBaseFolder(QString());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("plugins")));
    // Both is copied into plugins/ of the temporary working folder, where a lookup through the
    // working folder would find it; it must still be logged as missing.
    ASSERT_TRUE(QFile::copy(QDir(standInFolder()).filePath(QStringLiteral("plugins/Both.so")),
                            QDir(elsewhere.path()).filePath(QStringLiteral("plugins/Both.so"))));
    const QString started = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    listPlugins({"Both", "Debtors"});

    besideProgram.LoadPlugins();
    // The working folder is restored right after loading and before any check, so a failed ASSERT
    // cannot leave it changed.
    QDir::setCurrent(started);

    EXPECT_EQ(besideProgram.baseFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(objectNames(besideProgram.actions()), QStringList{"Debtors"});
    EXPECT_EQ(log, (std::vector<LogLine>{{QStringLiteral("plugins/Both"), true}}));
}

TEST_F(PluginManager, ACommandCallsTheDatabaseEntryPointWhenThereIsAnOpenConnectionElseThePlainOne)
{
    listPlugins({"Both"});
    manager.LoadPlugins();
    QAction *both = command(QStringLiteral("Both"));
    ASSERT_NE(both, nullptr);
    // A database that is never opened, so its connection counts as closed.
    Database closed;
    struct Case {
        const char *connection;
        Database *database;
        const char *entry;
        Firebird::IAttachment *attachment;
    };
    const Case cases[] = {
        {"open", &t.db(), "FibPluginExec", t.db().attachment()},
        {"none", nullptr, "PluginExec", nullptr},
        {"closed", &closed, "PluginExec", nullptr},
    };
    for (const Case &c : cases) {
        manager.setFibDatabase(c.database);
        // The test library writes "calls", "entry" and "attachment" on its own action; the count
        // is reset before each case.
        both->setProperty("calls", 0);
        both->trigger();
        EXPECT_EQ(both->property("calls").toInt(), 1) << c.connection;   // one entry point only
        EXPECT_EQ(both->property("entry").toString(), QString::fromLatin1(c.entry)) << c.connection;
        // The open case must receive the database's current attachment; the plain entry point gets
        // none, so 0 is expected.
        EXPECT_EQ(both->property("attachment").value<quintptr>(), reinterpret_cast<quintptr>(c.attachment))
            << c.connection;
    }
}

TEST_F(PluginManager, AnOpenWindowWithTheCommandsCaptionIsBroughtToTheFrontInsteadOfCallingTheLibrary)
{
    QMdiArea frame;
    frame.show();
    manager.setFrame(&frame);
    listPlugins({"Windowed"});
    manager.LoadPlugins();
    QAction *windowed = command(QStringLiteral("Windowed"));
    ASSERT_NE(windowed, nullptr);

    windowed->trigger();   // the plug-in opens its window through the host
    ASSERT_EQ(frame.subWindowList().size(), 1);
    QMdiSubWindow *own = frame.subWindowList().first();
    EXPECT_EQ(own->windowTitle(), QStringLiteral("Окно модуля"));
    EXPECT_EQ(frame.activeSubWindow(), own);
    // The library logs through the host, and this message has no time added.
    EXPECT_EQ(log, (std::vector<LogLine>{{QStringLiteral("Окно модуля открыто"), false}}));

    QMdiSubWindow *other = frame.addSubWindow(new QLabel(QStringLiteral("другое")));
    other->show();
    frame.setActiveSubWindow(other);
    // The window is minimized and another one is active, so the trigger has to restore the window
    // and activate it.
    own->showMinimized();
    windowed->trigger();
    EXPECT_EQ(windowed->property("calls").toInt(), 1);   // the library was not called again
    EXPECT_EQ(frame.subWindowList().size(), 2);
    EXPECT_EQ(frame.activeSubWindow(), own);
    EXPECT_FALSE(own->isMinimized());

    own->close();   // closed, the window is gone and the command calls the library again
    // Delivering deferred deletes removes the closed window; the next trigger opens a new one,
    // which with the label makes two windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    windowed->trigger();
    EXPECT_EQ(windowed->property("calls").toInt(), 2);
    EXPECT_EQ(frame.subWindowList().size(), 2);
}

TEST_F(PluginManager, WhateverAPluginThrowsIsReportedWithItsNameAndTheProgramGoesOn)
{
    QStringList errors;
    manager.setOnError([&errors](const QString &message) { errors.append(message); });
    listPlugins({"NameThrower", "Thrower", "Both"});
    manager.LoadPlugins();
    // Reading the plug-ins goes on past one whose caption or picture throws.
    EXPECT_EQ(objectNames(manager.actions()), (QStringList{"Thrower", "Both"}));
    EXPECT_TRUE(command(QStringLiteral("Thrower"))->icon().isNull());
    std::vector<LogLine> expectedLog{
        {QStringLiteral("Ошибка модуля «NameThrower»: исключение неизвестного вида"), true},
        {QStringLiteral("Ошибка модуля «Бросающий»: исключение неизвестного вида"), true}};
    EXPECT_EQ(log, expectedLog);
    EXPECT_TRUE(errors.isEmpty());

    QAction *thrower = command(QStringLiteral("Thrower"));
    struct Case {
        const char *thrown;
        const char *message;
    };
    const Case cases[] = {
        {"int", "Ошибка модуля «Бросающий»: исключение неизвестного вида"},
        {"std", "Ошибка модуля «Бросающий»: сбой в модуле"},
        {"firebird", "Ошибка модуля «Бросающий»: lock conflict in the plug-in"},
    };
    for (const Case &c : cases) {
        errors.clear();
        // The property selects what the library throws: a value of no standard exception type
        // gives the fixed unknown-kind text, a standard exception gives its own text, and a
        // Firebird error gives its status text.
        thrower->setProperty("throw", QString::fromLatin1(c.thrown));
        thrower->trigger();
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(c.message)}) << c.thrown;
    }
    // The plain entry point throws as well; without an error box the failure goes to the log.
    errors.clear();
    // Without a database the plain entry point is called; without an error callback the error goes
    // to the log, with time.
    manager.setFibDatabase(nullptr);
    manager.setOnError({});
    thrower->trigger();
    EXPECT_TRUE(errors.isEmpty());
    expectedLog.push_back({QStringLiteral("Ошибка модуля «Бросающий»: исключение неизвестного вида"), true});
    EXPECT_EQ(log, expectedLog);
    // The other commands go on working.
    QAction *both = command(QStringLiteral("Both"));
    both->trigger();
    // The throwing command leaves the others working: Both still runs its plain entry point.
    EXPECT_EQ(both->property("entry").toString(), QStringLiteral("PluginExec"));
}

TEST_F(PluginManager, TheHostsServicesComeWithTheCommand)
{
    listPlugins({"reports"});
    manager.LoadPlugins();
    // The host services are read from a command; a null action or one the manager did not make
    // gives null.
    const TavPluginHost *host = tavPluginHost(command(QStringLiteral("reports")));
    ASSERT_EQ(host, &manager.hostServices());
    EXPECT_EQ(host->version, 2);
    // Version and structure size let a library check which host layout it was given.
    EXPECT_EQ(host->size, int(sizeof(TavPluginHost)));
    EXPECT_EQ(tavPluginHost(nullptr), nullptr);
    QAction foreign;
    EXPECT_EQ(tavPluginHost(&foreign), nullptr);

    // Without a frame a plug-in's window is a window of its own.
    auto *label = new QLabel;
    // With no frame set, the widget is shown as a top-level window with the given title and
    // returned.
    EXPECT_EQ(host->addChildWindow(host->host, label, QStringLiteral("Сам по себе")), label);
    EXPECT_EQ(label->windowTitle(), QStringLiteral("Сам по себе"));
    EXPECT_TRUE(label->isVisible());
    label->close();
}

TEST_F(PluginManager, TheCommandsCheckedStatesAreRecordedUnderWindowsAtTheEnd)
{
    // The test programs keep the user's configuration in a folder of their own.
    openSettings(QDir(userConfigFolder()).filePath(QStringLiteral("Veltov/tav_plugins_tests.ini")));
    // The section is erased first, so values from an earlier run cannot satisfy the checks.
    settings().eraseSection(QStringLiteral("Окна"));
    auto plugins = std::make_unique<TkfPluginManager>();
    setUp(*plugins);
    listPlugins({"Both", "reports"});
    plugins->LoadPlugins();
    QAction *both = plugins->actions().first();
    both->setCheckable(true);
    both->setChecked(true);
    // Nothing is written while the manager is alive.
    EXPECT_FALSE(settings().read(QStringLiteral("Окна"), QStringLiteral("Оба входа")).has_value());

    // Destroying the manager writes each command's checked state under its caption as 1 or 0; the
    // unchecked reports command gives 0.
    plugins.reset();

    EXPECT_EQ(settings().readText(QStringLiteral("Окна"), QStringLiteral("Оба входа")), QStringLiteral("1"));
    EXPECT_EQ(settings().readText(QStringLiteral("Окна"), QStringLiteral("Отчеты")), QStringLiteral("0"));
}

} // namespace
} // namespace tav
