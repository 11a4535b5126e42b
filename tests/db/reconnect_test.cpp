// A server that goes away and comes back: every call fails at once with one
// Russian message, the connection can be renewed without leaving the
// program, and a row being typed survives to be posted afterwards. A server
// that does not answer does not hold a connect for long.
#include "dataset.h"
#include "errorTranslator.h"
#include "privateServer.h"
#include "tcpKeepalive.h"
#include "testDatabase.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ibase.h>

using namespace tav;
using test::PrivateServer;
using test::TestDatabase;

namespace {

struct ServerReconnect : ::testing::Test {
    std::unique_ptr<PrivateServer> server;
    void SetUp() override {
        if (!test::ServerAddress::fromEnvironment().isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        server = std::make_unique<PrivateServer>();
    }
};

} // namespace

TEST_F(ServerReconnect, AfterTheServerIsBackTheConnectionIsRenewedAndTheTypedRowPosted) {
    TestDatabase t(server->address(), {"create table member (id integer not null primary key, phone varchar(20))",
                                       "insert into member values (1, '111')", "insert into member values (2, '222')"});
    Dataset members(t.db(), "fdsMember");
    members.setStatements({"select * from member order by id", "", "update member set phone = :PHONE where id = :OLD_ID",
                           "", "select * from member where id = :OLD_ID"});
    members.open();
    members.setCurrentRow(1);
    members.setValue("PHONE", "999");
    QSignalSpy lost(&t.db(), &Database::connectionLost);

    server->kill();
    try {
        members.post();
        FAIL() << "posted to a server that is gone";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind, DbError::Kind::LostConnection);
        EXPECT_EQ(e.text, "Соединение с базой данных потеряно.");
    }
    EXPECT_THROW(t.db().select("select 1 from rdb$database"), DbError);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_TRUE(t.db().isConnectionLost());
    EXPECT_EQ(members.state(), Dataset::State::Edit);

    EXPECT_THROW(t.db().reconnect(), DbError);   // still away: the connection stays closed
    server->start();
    t.db().reconnect();
    EXPECT_FALSE(t.db().isConnectionLost());
    EXPECT_EQ(members.state(), Dataset::State::Edit);
    EXPECT_EQ(members.currentRow(), 1);
    EXPECT_EQ(members.value("PHONE").toString(), "999");
    members.post();
    EXPECT_EQ(t.db().selectValue("select phone from member where id = 2").toString(), "999");

    members.close();   // statements prepared before the outage work again
    members.open();
    EXPECT_EQ(members.rowCount(), 2);
}

TEST_F(ServerReconnect, AConnectToAServerThatDoesNotAnswerGivesUpAfterItsTimeOut) {
    TestDatabase t(server->address(), {});
    ConnectParams params = t.params();
    params.connectTimeout = 2;
    server->pause();
    QElapsedTimer clock;
    clock.start();
    Database db;
    try {
        db.open(params);
        ADD_FAILURE() << "connected to a server that does not answer";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind, DbError::Kind::LostConnection);
        EXPECT_EQ(e.text.toStdString(), "Сервер базы данных не ответил вовремя или отклонил соединение.")
            << e.serverText.toStdString();
    }
    server->resume();
    EXPECT_LT(clock.elapsed(), 10000);
}

// "Request synchronization error" comes when the server dies in the middle of
// a conversation, and also from a mere slip: the connection itself tells
// which, and only a dead one counts as lost.
TEST_F(ServerReconnect, ASynchronizationErrorCountsAsALostConnectionOnlyWhenTheServerIsGone) {
    TestDatabase t(server->address(), {});
    QSignalSpy lost(&t.db(), &Database::connectionLost);
    ServerStatus slip;
    slip.entries = {{isc_req_sync, {}}};
    slip.text = "request synchronization error";

    DbError e = t.db().translate(slip);
    EXPECT_EQ(e.kind, DbError::Kind::Other);
    EXPECT_EQ(e.text.toStdString(), "Сбой обмена с сервером базы данных. Повторите действие.");
    EXPECT_FALSE(t.db().isConnectionLost());

    server->kill();
    e = t.db().translate(slip);
    EXPECT_EQ(e.kind, DbError::Kind::LostConnection);
    EXPECT_EQ(e.text.toStdString(), "Соединение с базой данных потеряно.");
    EXPECT_TRUE(t.db().isConnectionLost());
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(ServerReconnect, TheServersConnectionProbesADeadPeerWithinAMinute) {
    TestDatabase t(server->address(), {});
    const SocketSet before = openTcpSockets();
    Database db;
    db.open(t.params());
    const SocketSet opened = newTcpSockets(before);
    ASSERT_FALSE(opened.isEmpty());
    for (const int socket : opened) EXPECT_EQ(keepaliveIdleSeconds(socket), 30);
}
