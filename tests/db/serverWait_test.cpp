// A server that stops answering holds up one call, not the program: the wait
// is shown after a while, the user may stop the call, and a server that stays
// silent past the connect time-out is given up as a lost connection, which
// can be renewed once the server is back.
#include "privateServer.h"
#include "serverCalls.h"
#include "testDatabase.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>

using namespace tav;
using test::PrivateServer;
using test::TestDatabase;

namespace {

constexpr int showAfterMs = 300;

// Shows nothing: counts what it is asked, and may stop the call once shown.
struct CountingView : ServerWaitView {
    ServerCalls* calls = nullptr;
    bool stopOnceShown = false;
    int begun = 0, slices = 0, ended = 0;
    void begin() override {
        ++begun;
        if (stopOnceShown) calls->interrupt();
    }
    void processEvents(int milliseconds) override {
        ++slices;
        QThread::msleep(ulong(milliseconds));
    }
    void end() override { ++ended; }
};

// One server of their own for the tests, which pause it and let it go on.
struct ServerWait : ::testing::Test {
    static inline std::unique_ptr<PrivateServer> server;
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Database> db;
    CountingView view;
    static void SetUpTestSuite() {
        if (test::ServerAddress::fromEnvironment().isSet()) server = std::make_unique<PrivateServer>();
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override {
        if (!server) GTEST_SKIP() << "no test server: run through scripts/test";
        t = std::make_unique<TestDatabase>(server->address(), QStringList{});
    }
    void connect(int connectTimeout) {
        ConnectParams params = t->params();
        params.connectTimeout = connectTimeout;
        db = std::make_unique<Database>();
        db->open(params);
        db->setWaitView(&view, showAfterMs);
        view.calls = &db->serverCalls();
    }
    // Runs a statement; returns the failure and how long it took.
    std::pair<std::optional<DbError>, qint64> timed(const QString& sql) {
        QElapsedTimer clock;
        clock.start();
        try {
            db->select(sql);
        } catch (const DbError& e) {
            return {e, clock.elapsed()};
        }
        return {std::nullopt, clock.elapsed()};
    }
    // The same with the server stopped meanwhile; the call is to end as a lost connection.
    qint64 lostWhilePaused(const char* what) {
        server->pause();
        const auto [failure, ms] = timed("select 1 from rdb$database");
        server->resume();
        std::cout << what << ": " << ms << " ms\n";
        EXPECT_TRUE(failure && failure->kind == DbError::Kind::LostConnection)
            << (failure ? failure->serverText.toStdString() : "no failure");
        if (failure) {
            EXPECT_EQ(failure->text.toStdString(), "Соединение с базой данных потеряно.");
        }
        EXPECT_TRUE(db->isConnectionLost());
        return ms;
    }
};

} // namespace

TEST_F(ServerWait, AServerThatStopsAnsweringIsGivenUpAfterTheConnectTimeOut) {
    connect(2);
    QSignalSpy lost(db.get(), &Database::connectionLost);
    EXPECT_FALSE(timed("select 1 from rdb$database").first);
    EXPECT_EQ(view.begun, 0);   // a call that is answered at once shows nothing

    const qint64 ms = lostWhilePaused("a stopped server was given up (connect time-out 2 s) after");
    EXPECT_GE(ms, 2000);
    EXPECT_LT(ms, 6000);
    EXPECT_EQ(view.begun, 1);
    EXPECT_EQ(view.ended, 1);
    EXPECT_GT(view.slices, 5);   // the program's windows went on meanwhile
    EXPECT_EQ(lost.count(), 1);

    db->reconnect();
    EXPECT_EQ(db->selectValue("select 1 from rdb$database").toInt(), 1);
}

TEST_F(ServerWait, StoppingACallThatTheServerDoesNotAnswerGivesTheConnectionUp) {
    connect(60);
    view.stopOnceShown = true;
    EXPECT_LT(lostWhilePaused("a call stopped on a stopped server ended after"), showAfterMs + 5000);
}

TEST_F(ServerWait, StoppingALongQueryOnAWorkingServerKeepsTheConnection) {
    connect(60);
    view.stopOnceShown = true;
    const auto [failure, ms] =
        timed("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d");
    std::cout << "a long query was stopped after " << ms << " ms\n";
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, DbError::Kind::Cancelled) << failure->serverText.toStdString();
    EXPECT_EQ(failure->text.toStdString(), "Операция прервана.");
    EXPECT_LT(ms, showAfterMs + 2000);
    EXPECT_FALSE(db->isConnectionLost());
    EXPECT_EQ(db->selectValue("select 1 from rdb$database").toInt(), 1);
}
