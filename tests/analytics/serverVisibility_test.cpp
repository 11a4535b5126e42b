// Who sees which stored query, on the loopback server with real users and
// roles: SYSDBA sees them all; another user sees those whose RIGHTS is empty
// or names the user or the current role (case aside), in the window, in the
// routine the command-line tool uses, and through the tool itself.
#include "olapForm.h"

#include "dataset.h"
#include "storedQueries.h"
#include "testDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;
using test::ServerAddress;
using test::TestDatabase;
using test::uniqueName;

namespace {

struct ServerAnalyticsVisibility : ::testing::Test {
    ServerAddress server = ServerAddress::fromEnvironment();
    std::unique_ptr<TestDatabase> t;
    QString kassir = uniqueName("KASSIR_");    // a user with the role
    QString stranger = uniqueName("OTHER_");   // a user without it
    QString role = uniqueName("R_");

    void SetUp() override {
        if (!server.isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        QStringList setUp{
            "create table ANALITIC (ID integer not null primary key, NAME varchar(100), "
            "SELECT_SQL blob sub_type text, RIGHTS varchar(250))",
            "create table SHEMA (ID integer not null primary key, ANALITIC_ID integer, NAME varchar(50), "
            "XML blob sub_type text)",
            "create generator GEN_ANALITIC_ID",
            "create role " + role,
            "grant select on ANALITIC to public",
            "grant select on SHEMA to public",
        };
        // Who may see each query: everybody, the role, the user by name, others, the role in lower case.
        const QStringList rights{"null", "'" + role + ", BUHGALTER'", "'Только " + kassir + "'", "'BUHGALTER'",
                                 "'" + role.toLower() + "'"};
        for (int id = 1; id <= rights.size(); ++id)
            setUp.append(QString("insert into analitic (id, name, select_sql, rights) values "
                                 "(%1, 'Запрос %1', 'select 1 as \"Один\" from rdb$database', %2)")
                             .arg(id)
                             .arg(rights[id - 1]));
        t = std::make_unique<TestDatabase>(server, setUp);
        for (const QString& user : {kassir, stranger}) t->createLogin(user, "kassa");
        t->executeAlone(QString("grant %1 to %2").arg(role, kassir));
    }

    ConnectParams as(const QString& user, const QString& withRole) const {
        ConnectParams p = t->params();
        if (user != "SYSDBA") {
            p.user = user;
            p.password = "kassa";
        }
        p.role = withRole;
        return p;
    }
};

} // namespace

TEST_F(ServerAnalyticsVisibility, EachUserSeesTheQueriesHisNameOrRoleOpens) {
    struct Case { QString user; QString role; QList<int> seen; };
    const QList<Case> cases{
        {"SYSDBA", "", {1, 2, 3, 4, 5}},
        {kassir, role, {1, 2, 3, 5}},       // the role, in either case, and the user's own name
        {kassir, "", {1, 3}},               // without the role only the name counts
        {stranger, role, {1}},              // a role not granted is no role at all
        {stranger, "", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.user + "/" + c.role).toStdString());
        Database db;
        ASSERT_NO_THROW(db.open(as(c.user, c.role)));
        TfrmOlap window(db);
        window.setErrorHandler([](const QString&) {});
        QList<int> listed;
        for (int r = 0; r < window.fdsAnalitic->rowCount(); ++r) listed.append(window.fdsAnalitic->value(r, "ID").toInt());
        EXPECT_EQ(listed, c.seen);
        for (int id = 1; id <= 5; ++id)
            EXPECT_EQ(analytics::findVisibleQuery(db, id).has_value(), c.seen.contains(id)) << id;
    }
}

TEST_F(ServerAnalyticsVisibility, TheCommandLineToolRefusesAQueryTheUserMayNotSee) {
    QTemporaryDir dir;
    auto run = [&](int id, const QString& out, QString* error) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ISC_PASSWORD", "kassa");
        tool.setProcessEnvironment(env);
        tool.start(QDir(QCoreApplication::applicationDirPath()).filePath("tav-cli"),
                   {"--database", t->params().database, "--user", kassir.toLower(), "olap", QString::number(id), "--out", out});
        tool.waitForFinished(60000);
        *error = QString::fromUtf8(tool.readAllStandardError());
        return tool.exitCode();
    };
    QString error;
    EXPECT_EQ(run(3, dir.filePath("own.csv"), &error), 0) << error.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("own.csv")));
    EXPECT_EQ(run(2, dir.filePath("role.csv"), &error), 1);   // the tool connects without a role
    EXPECT_EQ(error.trimmed(), QString("Запрос 2 не найден или недоступен пользователю %1.").arg(kassir));
    EXPECT_EQ(error.count('\n'), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("role.csv")));
}
