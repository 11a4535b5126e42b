// A call to a server that stopped answering: the program shows that it waits
// and goes on painting its windows, and "Прервать" ends the wait; the
// connection is then given up, so the program can ask whether to reconnect.
#include "serverWaitWindow.h"

#include "database.h"
#include "privateServer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tav;
using test::PrivateServer;
using test::TestDatabase;

namespace {

// A window of the program that asks to be painted again and again.
struct PaintedWindow : QWidget {
    int paints = 0;
    QTimer ticks;
    PaintedWindow() {
        resize(200, 100);
        connect(&ticks, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        ticks.start(20);
    }
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

TEST(ServerWaitWindow, ShowsTheWaitKeepsPaintingAndStopsTheCallOnTheUsersWord) {
    if (!test::ServerAddress::fromEnvironment().isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
    PrivateServer server;
    TestDatabase t(server.address(), {});
    ConnectParams params = t.params();
    params.connectTimeout = 60;   // only the user's word ends the wait
    Database db;
    db.open(params);
    ServerWaitWindow window(db.serverCalls());
    db.setWaitView(&window, 300);
    PaintedWindow other;
    other.show();

    bool shown = false;
    QString said;
    int paintsBeforeTheClick = 0;
    QTimer::singleShot(1500, &window, [&] {
        shown = window.isVisible();
        said = window.findChild<QLabel*>()->text();
        paintsBeforeTheClick = other.paints;
        window.interruptButton()->click();
    });
    server.pause();
    QElapsedTimer clock;
    clock.start();
    try {
        db.select("select 1 from rdb$database");
        ADD_FAILURE() << "a stopped server answered";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind, DbError::Kind::LostConnection) << e.serverText.toStdString();
    }
    const qint64 waited = clock.elapsed();
    server.resume();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(said.startsWith("Ожидание ответа сервера базы данных: ")) << said.toStdString();
    EXPECT_GT(paintsBeforeTheClick, 20);   // about 60 asked for in the 1.2 s the wait was shown
    EXPECT_FALSE(window.isVisible());
    EXPECT_LT(waited, 1500 + 4000);
    EXPECT_TRUE(db.isConnectionLost());
}
