// Where an installed program keeps its database, and the first start that
// makes one: a temporary HOME stands for the user's home folder, and the
// executable's folder is told unwritable as it is under /usr/bin.
#include "connectDatabase.h"
#include "databaseBackup.h"
#include "firstStart.h"
#include "firstStartDialog.h"
#include "programDatabase.h"
#include "serviceBackup.h"
#include "settingsStore.h"
#include "testDatabase.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;

namespace {

// HOME in a temporary folder and no XDG_DATA_HOME, for one test.
class TemporaryHome : public ::testing::Test {
protected:
    // Saves HOME and XDG_DATA_HOME, points HOME at the temporary folder and unsets XDG_DATA_HOME,
    // so data paths fall back to HOME/.local/share.
    void SetUp() override {
        savedHome = qgetenv("HOME");
        savedData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_DATA_HOME");
    }
    // Restores both variables; an XDG_DATA_HOME that was empty or unset before is unset again.
    void TearDown() override {
        qputenv("HOME", savedHome);
        if (savedData.isEmpty()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", savedData);
    }
    QString inHome(const QString& path) const { return QDir(home.path()).filePath(path); }
    // Creates the parent folders first, then an empty file at the path.
    static void touch(const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Members are built before SetUp runs, so the folder already exists when HOME is pointed at
    // it.
    QTemporaryDir home;
    QTemporaryDir program;   // the executable's folder
    QByteArray savedHome, savedData;
};

// Fixed answers for the writability check programDatabase takes, whatever folder it asks about.
const FolderWritable unwritable = [](const QString&) { return false; };
const FolderWritable writable = [](const QString&) { return true; };

// The starting backups built beside the tests.
QStringList dataFolders() { return {QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()}; }

} // namespace

using ProgramDatabase = TemporaryHome;

TEST_F(ProgramDatabase, TheFirstThatExistsWinsElseWhereTheExecutablesFolderAllows) {
    const QString exe = QDir(program.path()).filePath(QStringLiteral("tav"));
    const QString beside = QDir(program.path()).filePath(QStringLiteral("tav.fdb"));
    const QString xdg = inHome(QStringLiteral(".local/share/tav/tav.fdb"));
    SettingsStore store(inHome(QStringLiteral("tav.ini")));
    // With nothing on disk, an unwritable executable folder puts the database under XDG data, and
    // a writable one puts it beside the executable.
    EXPECT_EQ(programDatabase(exe, &store, unwritable), xdg);
    EXPECT_EQ(programDatabase(exe, nullptr, writable), beside);

    // A set XDG_DATA_HOME replaces HOME/.local/share as the data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(inHome(QStringLiteral("данные"))));
    EXPECT_EQ(programDatabase(exe, &store, unwritable), inHome(QStringLiteral("данные/tav/tav.fdb")));
    qunsetenv("XDG_DATA_HOME");

    touch(inHome(QStringLiteral("tav/tav.fdb")));   // where earlier versions kept it
    // An existing file in HOME/tav is taken even though the executable's folder is writable.
    EXPECT_EQ(programDatabase(exe, &store, writable), inHome(QStringLiteral("tav/tav.fdb")));
    touch(xdg);
    // Once the XDG file exists it wins over the HOME/tav one.
    EXPECT_EQ(programDatabase(exe, &store, writable), xdg);
    store.writeText(QString(), databaseSetting, QStringLiteral("127.0.0.1/3050:/srv/кооператив.fdb"));
    // A stored database setting comes before both files in the home folder.
    EXPECT_EQ(programDatabase(exe, &store, unwritable), QStringLiteral("127.0.0.1/3050:/srv/кооператив.fdb"));
    touch(beside);
    // A file beside the executable beats even the setting, giving the order: beside, setting, XDG,
    // HOME/tav, then the writability fallback.
    EXPECT_EQ(programDatabase(exe, &store, unwritable), beside);
}

TEST(IsServerDatabase, TellsAServersNameFromAFile) {
    // A server name has a host before the colon: a plain host, host/port, or a host followed by a
    // Windows path. A drive letter, a relative path or a colon after a slash is a file.
    const std::pair<const char*, bool> cases[] = {
        {"localhost:/var/lib/tav.fdb", true},  {"127.0.0.1/3051:tav", true}, {"db.example.org:C:\\tav.fdb", true},
        {"/home/кассир/tav.fdb", false},       {"tav.fdb", false},           {"C:\\tav\\tav.fdb", false},
        {"./odd:name.fdb", false},
    };
    for (const auto& [name, server] : cases) EXPECT_EQ(isServerDatabase(QString::fromUtf8(name)), server) << name;
}

using FirstStart = TemporaryHome;

TEST_F(FirstStart, AnInstalledProgramMakesItsDatabaseUnderXdgFromTheStartingBackups) {
    const QString exe = QDir(program.path()).filePath(QStringLiteral("tav"));
    // With no store and an unwritable executable folder the database goes under XDG, and the file
    // does not exist yet.
    ConnectParams params{.database = programDatabase(exe, nullptr, unwritable)};
    ASSERT_TRUE(needsFirstStart(params.database));
    // Empty must build a database without MEMBER rows, and Demo one with more than 100 of them.
    for (const auto& [kind, rule] : {std::pair{FirstStartKind::Empty, QStringLiteral("= 0")},
                                     std::pair{FirstStartKind::Demo, QStringLiteral("> 100")}}) {
        SCOPED_TRACE(int(kind));
        // Removed each round so the second kind is built afresh rather than found from the first.
        QFile::remove(params.database);
        // Built from the starting backups in the test executable's folder; with no store, nothing
        // is written to the settings.
        const ConnectParams made = applyFirstStart(params, {.kind = kind}, nullptr, dataFolders());
        EXPECT_EQ(made.database, inHome(QStringLiteral(".local/share/tav/tav.fdb")));
        EXPECT_FALSE(needsFirstStart(made.database));
        Database db;
        db.open(made);
        // The having clause yields a row only when the count fits the rule, so a valid value means
        // the rule held.
        EXPECT_TRUE(db.selectValue(QStringLiteral("select count(*) from MEMBER having count(*) ") + rule).isValid());
        EXPECT_GE(backup::userTables(db).size(), 10);
    }
    // Nothing is created beside the executable.
    EXPECT_FALSE(QDir(program.path()).exists(QStringLiteral("tav.fdb")));
}

TEST_F(FirstStart, AFileOrAServerChosenIsWrittenIntoTheSettings) {
    SettingsStore store(inHome(QStringLiteral("tav.ini")));
    const ConnectParams params{.database = inHome(QStringLiteral(".local/share/tav/tav.fdb"))};
    // The host is given with spaces and must come back trimmed and joined to the path by a colon,
    // with the user kept.
    ConnectParams chosen = applyFirstStart(
        params, {.kind = FirstStartKind::Server, .host = QStringLiteral(" 127.0.0.1/3051 "), .path = QStringLiteral("/srv/кооператив.fdb"), .user = QStringLiteral("КАССИР")},
        &store, {});
    EXPECT_EQ(chosen.database, QStringLiteral("127.0.0.1/3051:/srv/кооператив.fdb"));
    EXPECT_EQ(chosen.user, QStringLiteral("КАССИР"));
    // Reread from disk to prove the values were written to the file.
    SettingsStore reread(store.filePath());
    EXPECT_EQ(reread.readText(QString(), databaseSetting), chosen.database);
    EXPECT_EQ(reread.readText(QString(), userSetting), QStringLiteral("КАССИР"));

    // OpenFile stores the chosen file itself as the database setting.
    chosen = applyFirstStart(params, {.kind = FirstStartKind::OpenFile, .file = inHome(QStringLiteral("мой.fdb"))}, &store, {});
    EXPECT_EQ(SettingsStore(store.filePath()).readText(QString(), databaseSetting), inHome(QStringLiteral("мой.fdb")));
    // A server choice without a path throws.
    EXPECT_THROW(applyFirstStart(params, {.kind = FirstStartKind::Server, .host = QStringLiteral("localhost")}, &store, {}),
                 Error);
    // With only the home folder to search, Empty finds no starting backup and throws.
    EXPECT_THROW(applyFirstStart(params, {.kind = FirstStartKind::Empty}, &store, {home.path()}), Error)
        << "no starting backup in the data folders";
    // None of these choices created the default database file.
    EXPECT_FALSE(QFile::exists(params.database));
}

TEST(FirstStartDialog, TheChosenOptionAndItsFieldsMakeTheChoice) {
    // By default Empty is chosen and the host field is disabled; choosing Server enables it.
    FirstStartDialog dialog(QStringLiteral("/home/кассир/.local/share/tav/tav.fdb"));
    auto* host = dialog.findChild<QLineEdit*>(QStringLiteral("host"));
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->isEnabled());
    EXPECT_EQ(dialog.choice().kind, FirstStartKind::Empty);
    // Radio buttons are named kind followed by the enum's number.
    dialog.findChild<QRadioButton*>(QStringLiteral("kind%1").arg(int(FirstStartKind::Server)))->setChecked(true);
    EXPECT_TRUE(host->isEnabled());
    dialog.findChild<QLineEdit*>(QStringLiteral("path"))->setText(QStringLiteral("/srv/tav.fdb"));
    const FirstStartChoice choice = dialog.choice();
    EXPECT_EQ(choice.kind, FirstStartKind::Server);
    // An untouched host field gives localhost, and the user defaults to SYSDBA.
    EXPECT_EQ(choice.host + u':' + choice.path, QStringLiteral("localhost:/srv/tav.fdb"));
    EXPECT_EQ(choice.user, QStringLiteral("SYSDBA"));
}

TEST(RememberLogin, WritesOnlyWhatTheLoginDialogChanged) {
    QTemporaryDir dir;
    const ConnectParams started{.database = QStringLiteral("localhost:/srv/tav.fdb")};
    struct Case {
        ConnectParams opened;
        QString database, user, role;   // stored afterwards; "-" for nothing
    } cases[] = {
        {started, "-", "-", "-"},
        {{.database = "127.0.0.1/3051:/srv/tav.fdb"}, "127.0.0.1/3051:/srv/tav.fdb", "-", "-"},
        {{.database = started.database, .user = "КАССИР"}, "-", "КАССИР", "-"},
        {{.database = started.database, .role = "TAV_KASSIR"}, "-", "-", "TAV_KASSIR"},
    };
    // Each round starts from an emptied unnamed section. Only a database, user or role that
    // differs from started is stored, and everything else reads back as the "-" default.
    for (const Case& c : cases) {
        SettingsStore store(dir.filePath(QStringLiteral("tav.ini")));
        store.eraseSection(QString());
        rememberLogin(&store, started, c.opened);
        const SettingsStore reread(store.filePath());
        EXPECT_EQ(reread.readText(QString(), databaseSetting, QStringLiteral("-")), c.database);
        EXPECT_EQ(reread.readText(QString(), userSetting, QStringLiteral("-")), c.user);
        EXPECT_EQ(reread.readText(QString(), roleSetting, QStringLiteral("-")), c.role);
    }
    // A null store is accepted; the test only requires the call to return.
    rememberLogin(nullptr, started, cases[1].opened);
}

using BackupOnExit = TemporaryHome;

TEST_F(BackupOnExit, ABackupGoesIntoTheFolderOnlyWhenTheSettingsAskForIt) {
    test::TestDatabase small({QStringLiteral("create table T (id integer)")});
    SettingsStore store(inHome(QStringLiteral("tav.ini")));
    const QString defaultFolder = inHome(QStringLiteral(".local/share/tav/backups"));
    // Without a store or without the flag no backup is made and no folder created; the empty
    // return means no failure text.
    EXPECT_EQ(backupOnExit(small.params(), &store), QString());
    EXPECT_EQ(backupOnExit(small.params(), nullptr), QString());
    EXPECT_FALSE(QDir(defaultFolder).exists());

    // With the flag set in the backups section, one file lands in the default folder under XDG
    // data.
    store.writeFlag(QStringLiteral("Резервные копии"), QStringLiteral("При выходе"), true);
    EXPECT_EQ(backupOnExit(small.params(), &store), QString());
    EXPECT_EQ(QDir(defaultFolder).entryList(QDir::Files).size(), 1);

    // A folder under /proc cannot be created, so the call returns failure text.
    store.writeText(QStringLiteral("Резервные копии"), QStringLiteral("Папка"), QStringLiteral("/proc/нельзя"));
    EXPECT_FALSE(backupOnExit(small.params(), &store).isEmpty());
}
