#pragma once
// A Firebird server of a test's own, on loopback: the test may stop, kill,
// pause and start it again (same port, same password, same databases)
// without disturbing the server the other tests share.
#include "testDatabase.h"

#include <QTemporaryDir>

namespace tav::test {

class PrivateServer {
public:
    PrivateServer();    // starts it; throws Error when it cannot
    ~PrivateServer();   // stops it and removes its folder

    const ServerAddress& address() const { return where; }
    void kill();        // the server process dies at once (no clean shutdown)
    void start();       // again, on the same port
    void pause();       // stops answering (SIGSTOP) but keeps its sockets
    void resume();

private:
    void run(const QString& command);
    qint64 pid() const;

    QTemporaryDir dir;
    QString port;
    QString password;
    ServerAddress where;
};

} // namespace tav::test
