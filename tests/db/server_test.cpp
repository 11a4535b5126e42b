// Connection behaviour that only a real server shows: passwords, users with
// roles, writes seen over the network, and a connection that is cut.
#include "dataset.h"
#include "testDatabase.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tav;
using test::ServerAddress;
using test::TestDatabase;
using test::uniqueName;

namespace {

// The server address comes from the environment; without it every test in this suite is skipped.
struct ServerTest : ::testing::Test {
    ServerAddress server = ServerAddress::fromEnvironment();
    void SetUp() override {
        if (!server.isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
    }
};

} // namespace

using ServerConnection = ServerTest;

TEST_F(ServerConnection, WrongPasswordIsRefusedInRussian) {
    TestDatabase t(server, {});
    ConnectParams wrong = t.params();
    // Built from the real password, so it differs from it whatever that password is.
    wrong.password = "wrong-" + server.password;
    Database db;
    try {
        db.open(wrong);
        FAIL() << "connected with a wrong password";
    } catch (const DbError& e) {
        // The error must carry the server's own message, give the Russian text to the user, and
        // keep the server text, which mentions the password.
        EXPECT_TRUE(e.hasServerMessage());
        EXPECT_EQ(e.text.toStdString(), "Неверное имя пользователя или пароль.");
        EXPECT_TRUE(e.serverText.contains("password", Qt::CaseInsensitive)) << e.serverText.toStdString();
    }
    EXPECT_FALSE(db.isOpen());
}

TEST_F(ServerConnection, UserWithARoleWorksUnderThatRole) {
    // uniqueName gives the user and the role unique names, so that they do not clash with others
    // on the same server.
    const QString user = uniqueName("KASSIR_"), role = uniqueName("R_");
    TestDatabase t(server, {"create table t (x integer)", "create role " + role,
                            "grant select on t to role " + role});
    t.db().execute(QString("create user %1 password 'kassa'").arg(user));
    t.db().execute(QString("grant %1 to %2").arg(role, user));

    ConnectParams asUser = t.params();
    // The login is lowercased, yet userName() must return the name as created.
    asUser.user = user.toLower();
    asUser.password = "kassa";
    asUser.role = role;
    Database db;
    db.open(asUser);
    EXPECT_EQ(db.userName(), user);
    EXPECT_EQ(db.roleName(), role);
    EXPECT_FALSE(db.isAdministrator());
    EXPECT_NO_THROW(db.select("select * from t"));
    // The role grants only select on t, so an insert must be refused.
    EXPECT_THROW(db.execute("insert into t values (1)"), DbError);   // the role grants reading only
}

// The other connection must see the posted row at once, which it does only if post committed.
TEST_F(ServerConnection, PostIsSeenByAnotherConnectionAtOnce) {
    TestDatabase t(server, {"create table box (id integer not null primary key, normativ smallint)"});
    auto other = t.connectAgain();
    Dataset boxes(t.db(), "fdsBox");
    boxes.setStatements({"select * from box", "insert into box values (:ID, :NORMATIV)", "", "", ""});
    boxes.open();
    boxes.append();
    boxes.setValue("ID", -7);
    boxes.setValue("NORMATIV", 5556);
    boxes.post();
    EXPECT_EQ(other->selectValue("select normativ from box where id = -7").toInt(), 5556);
}

// The first connection cuts the victim by deleting its attachment from mon$attachments. The
// victim's next call must fail as LostConnection and emit connectionLost exactly once. The first
// connection must still answer afterwards.
TEST_F(ServerConnection, CutConnectionIsReportedAsLostAndTheProgramGoesOn) {
    TestDatabase t(server, {});
    auto victim = t.connectAgain();
    QSignalSpy lost(victim.get(), &Database::connectionLost);
    const QVariant id = victim->selectValue("select current_connection from rdb$database");
    t.db().execute("delete from mon$attachments where mon$attachment_id = :id", {{"id", id}});
    try {
        victim->select("select 1 from rdb$database");
        FAIL() << "the cut connection still answered";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind, DbError::Kind::LostConnection) << e.serverText.toStdString();
        EXPECT_TRUE(e.text.startsWith("Соединение с базой данных потеряно"));
    }
    EXPECT_EQ(lost.count(), 1);
    EXPECT_NO_THROW(t.db().select("select 1 from rdb$database"));
}
