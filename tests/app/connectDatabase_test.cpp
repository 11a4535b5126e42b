/*
 * Tests how the program connects at startup: picking the database file beside the executable, the
 * connect timeout setting, and ConnectDatabase with its login and error callbacks. FakeUi takes
 * the place of the dialogs. It records each login request with the reason shown above the fields
 * and each error message, and returns a preset answer, or none for a cancelled dialog. Embedded
 * tests use a TestDatabase file. The server fixture skips unless the environment names a test
 * server, and the held-file test also needs the isql-fb client.
 */
#include "connectDatabase.h"
#include "programDatabase.h"
#include "qtPrinting.h"
#include "settingsStore.h"
#include "testDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ibase.h>

using namespace tav;
using test::ServerAddress;
using test::TestDatabase;

namespace {

// Records what the connect routine asked of the user.
struct FakeUi {
    // Returned by every login request; left empty it means the user cancelled the dialog.
    std::optional<LoginCredentials> answer;
    // One entry per login request, as database|user|role|password of the credentials offered to
    // the dialog.
    QStringList asked;
    // The reason text passed with each login request, in the same order as asked.
    QStringList reasons;
    QStringList errors;

    // Builds the two callbacks ConnectDatabase takes: the first answers login requests, the second
    // receives error messages. Both capture this, so the FakeUi must outlive the call.
    ConnectUi ui() {
        return {[this](const LoginCredentials& known, const QString& reason) {
                    asked.append(known.database + u'|' + known.user + u'|' + known.role + u'|' + known.password);
                    reasons.append(reason);
                    return answer;
                },
                [this](const QString& message) { errors.append(message); }};
    }
};

} // namespace

TEST(ResolveDatabaseFile, TakesTheFileNamedLikeTheProgramBesideIt) {
    QTemporaryDir dir;
    auto touch = [&](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("tav.fdb");
    touch("other.fdb");
    struct Case { QString exe; QString expected; };
    // Only a file named like the executable without its extension counts: tav and tav.exe both
    // find tav.fdb, tav2 has no tav2.fdb and gets the stored default, other.bin finds other.fdb.
    const Case cases[] = {
        {dir.filePath("tav"), dir.filePath("tav.fdb")},
        {dir.filePath("tav.exe"), dir.filePath("tav.fdb")},
        {dir.filePath("tav2"), "/stored/default.fdb"},   // another name's file is ignored
        {dir.filePath("other.bin"), dir.filePath("other.fdb")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveDatabaseFile(c.exe, "/stored/default.fdb"), c.expected) << c.exe.toStdString();
}

TEST(ConnectTimeout, ReadsTheSettingAndFallsBackToFifteenSeconds) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("tav.ini"));
    EXPECT_EQ(connectTimeoutSeconds(nullptr), 15);
    EXPECT_EQ(connectTimeoutSeconds(&store), 15);
    struct Case { QString stored; int expected; };
    // No store or no value gives 15; a stored number is taken as it is, including 0, while a
    // negative or non-numeric text falls back to 15.
    const Case cases[] = {{"30", 30}, {"0", 0}, {"-5", 15}, {"долго", 15}};
    for (const Case& c : cases) {
        // Each round overwrites the same key in the unnamed section, so only the current case is
        // read.
        store.writeText(QString(), "Ожидание соединения", c.stored);
        EXPECT_EQ(connectTimeoutSeconds(&store), c.expected) << c.stored.toStdString();
    }
}

TEST(ConnectDatabase, EmbeddedDatabaseOpensWithoutAnyDialog) {
    TestDatabase t;
    Database db;
    FakeUi fake;
    // An embedded file needs no password, so the silent first try succeeds and neither callback is
    // called.
    EXPECT_TRUE(ConnectDatabase(db, {.database = t.params().database}, fake.ui()));
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(fake.asked.isEmpty());
    EXPECT_TRUE(fake.errors.isEmpty());
    EXPECT_NO_THROW(db.select("select 1 from rdb$database"));   // the default transaction runs
}

TEST(ConnectDatabase, AMissingFileIsNamedAboveTheLoginFields) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("tav.fdb");
    Database db;
    FakeUi fake;   // cancelled
    // The silent try fails, so the dialog is asked once with the not-found reason naming the file;
    // the cancelled answer then ends with false.
    EXPECT_FALSE(ConnectDatabase(db, {.database = missing}, fake.ui()));
    EXPECT_EQ(fake.reasons, QStringList{"Файл базы данных не найден: " + missing});
}

// The embedded engine opens a database file for one process only: a file that
// another program holds (here the database tool's interactive client) cannot be
// opened, and the login dialog says so.
TEST(ConnectDatabase, AFileHeldByAnotherProgramIsToldAboveTheLoginFields) {
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    // Skips rather than fails where the client is not installed.
    if (isql.isEmpty()) GTEST_SKIP() << "isql-fb is not installed";
    TestDatabase t;
    // Closes the test's own connection so the file is held only by the other process.
    t.db().close();
    QProcess holder;
    holder.start(isql, {"-q", "-user", "SYSDBA", t.params().database});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("select 1 from rdb$database;\n");
    // Waiting for the query's output proves the client has opened the file before the connect is
    // tried.
    ASSERT_TRUE(holder.waitForReadyRead(30000)) << "the other program did not open the database";
    Database db;
    FakeUi fake;
    EXPECT_FALSE(ConnectDatabase(db, {.database = t.params().database}, fake.ui()));
    // Closing the client's input ends it, so waitForFinished returns and the file is released.
    holder.closeWriteChannel();
    holder.waitForFinished();
    ASSERT_EQ(fake.reasons.size(), 1);
    EXPECT_EQ(fake.reasons[0], "База данных открыта другой копией программы: встроенный сервер открывает файл "
                               "только для одного процесса.");
}

TEST(SilentConnectReason, NamesTheCauseOrGivesTheServersText) {
    QTemporaryDir dir;
    const QString here = dir.filePath("tav.fdb");
    QFile existing(here);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    struct Case { QList<qint64> codes; QString database; QString reason; };
    // One server text serves every case: only the status codes and the database name decide which
    // reason is given.
    const QString server = "I/O error during \"open\" operation for file\n-Error while trying to open file";
    // A missing local file is named. An existing file or a server name with the same I/O codes
    // gives the server's text, with its newline turned into a space. Already-opened gives the
    // one-process message, and a login code gives the password message.
    const Case cases[] = {
        {{isc_io_error, isc_io_open_err}, "/nowhere/tav.fdb", "Файл базы данных не найден: /nowhere/tav.fdb"},
        // A file that is there but cannot be opened, or one on a server: the failure's own words.
        {{isc_io_error, isc_io_open_err}, here,
         "Подключиться без пароля не удалось: I/O error during \"open\" operation for file -Error while trying to open file"},
        {{isc_io_error, isc_io_open_err}, "db.example.org:/srv/tav.fdb",
         "Подключиться без пароля не удалось: I/O error during \"open\" operation for file -Error while trying to open file"},
        {{isc_io_error, isc_already_opened}, here,
         "База данных открыта другой копией программы: встроенный сервер открывает файл только для одного процесса."},
        {{isc_login}, "127.0.0.1/3050:/srv/tav.fdb", "Сервер не принял вход без пароля."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(silentConnectReason(DbError(DbError::Kind::Other, server, server, {}, c.codes), c.database), c.reason)
            << c.database.toStdString();
    // A plain Error without codes also gets the prefix followed by its own message.
    EXPECT_EQ(silentConnectReason(Error("Нет клиентской библиотеки"), here),
              "Подключиться без пароля не удалось: Нет клиентской библиотеки");
}

// Skips every test unless the environment gives a server address, then makes a fresh database on
// that server for each test.
struct ServerConnectDatabase : ::testing::Test {
    ServerAddress server = ServerAddress::fromEnvironment();
    std::unique_ptr<TestDatabase> t;
    void SetUp() override {
        if (!server.isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        t = std::make_unique<TestDatabase>(server, QStringList{});
    }
    ConnectParams stored() const { return {.database = t->params().database}; }   // no password
};

TEST_F(ServerConnectDatabase, AsksForTheLoginWithTheRememberedRoleAndConnects) {
    Database db;
    FakeUi fake;
    // The dialog's answer has an empty role; the request offered to it must still show the
    // remembered one.
    fake.answer = LoginCredentials{t->params().database, "SYSDBA", server.password, ""};
    ConnectParams remembered = stored();
    remembered.role = "TAV_KASSIR";
    EXPECT_TRUE(ConnectDatabase(db, remembered, fake.ui()));
    // The request carries the database, SYSDBA as user although none was stored, the remembered
    // role and an empty password.
    EXPECT_EQ(fake.asked, QStringList{t->params().database + "|SYSDBA|TAV_KASSIR|"});
    EXPECT_EQ(fake.reasons, QStringList{"Сервер не принял вход без пароля."});
    EXPECT_TRUE(fake.errors.isEmpty());
    EXPECT_TRUE(db.isAdministrator());
}

TEST_F(ServerConnectDatabase, WrongPasswordShowsOneErrorEndingWithTheClosingLine) {
    Database db;
    FakeUi fake;
    fake.answer = LoginCredentials{t->params().database, "SYSDBA", "wrong-" + server.password, ""};
    EXPECT_FALSE(ConnectDatabase(db, stored(), fake.ui()));
    ASSERT_EQ(fake.errors.size(), 1);
    // QChar(10) is the newline: the single message must be exactly two lines, the cause and the
    // closing notice.
    const QStringList lines = fake.errors[0].split(QChar(10));
    EXPECT_EQ(lines, QStringList({"Неверное имя пользователя или пароль.", "Программа будет закрыта."}));
    EXPECT_FALSE(db.isOpen());
}

TEST_F(ServerConnectDatabase, CancelledLoginEndsSilently) {
    Database db;
    FakeUi fake;   // no answer: the dialog was cancelled
    EXPECT_FALSE(ConnectDatabase(db, stored(), fake.ui()));
    // Asked exactly once, and no error message follows the cancel.
    EXPECT_EQ(fake.asked.size(), 1);
    EXPECT_TRUE(fake.errors.isEmpty());
}
