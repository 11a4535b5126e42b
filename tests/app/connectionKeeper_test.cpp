// A lost server: the program asks once whether to reconnect, asks again with
// the reason while the server stays away, and closes when told to.
#include "connectionKeeper.h"
#include "database.h"
#include "privateServer.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace tav;
using test::PrivateServer;
using test::TestDatabase;

namespace {

struct ServerConnectionKeeper : ::testing::Test {
    std::unique_ptr<PrivateServer> server;
    void SetUp() override {
        if (!test::ServerAddress::fromEnvironment().isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        server = std::make_unique<PrivateServer>();
    }
    static void loseConnection(Database& db) {
        EXPECT_THROW(db.select("select 1 from rdb$database"), DbError);
        QCoreApplication::processEvents();   // the question comes after the failing call
    }
};

} // namespace

TEST_F(ServerConnectionKeeper, AsksAgainWithTheReasonUntilTheServerIsBack) {
    TestDatabase t(server->address(), {});
    QStringList reasons;
    bool quitted = false;
    ConnectionKeeper keeper(
        t.db(),
        [&](const QString& reason) {
            reasons.append(reason);
            if (reasons.size() == 2) server->start();   // back before the second attempt
            return ConnectionKeeper::Choice::Reconnect;
        },
        [&] { quitted = true; });
    server->kill();
    loseConnection(t.db());
    ASSERT_EQ(reasons.size(), 2);
    EXPECT_TRUE(reasons[0].isEmpty());
    EXPECT_EQ(reasons[1].toStdString(), "Нет связи с сервером базы данных: сервер не запущен или недоступен по сети.");
    EXPECT_FALSE(quitted);
    EXPECT_FALSE(t.db().isConnectionLost());
    EXPECT_NO_THROW(t.db().select("select 1 from rdb$database"));
}

TEST_F(ServerConnectionKeeper, ClosingTheProgramIsTheOtherChoice) {
    TestDatabase t(server->address(), {});
    int asked = 0;
    bool quitted = false;
    ConnectionKeeper keeper(
        t.db(), [&](const QString&) { ++asked; return ConnectionKeeper::Choice::Quit; }, [&] { quitted = true; });
    server->kill();
    loseConnection(t.db());
    EXPECT_THROW(t.db().select("select 1 from rdb$database"), DbError);   // a second failure asks no second time
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(quitted);
}
