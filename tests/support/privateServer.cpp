/*
 * Drives a Firebird server of a test's own through the fbserver script of the source tree. Each
 * command runs the script with the port and password in its environment and the temporary folder
 * as argument, and takes the address from what it prints. Kill, pause and resume signal the
 * process whose id is in server.pid in that folder.
 */
#include "privateServer.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <signal.h>

namespace tav::test {

namespace {
// The test server script of the source tree (its path is compiled in).
QString serverScript() { return QStringLiteral(TAV_SOURCE_DIR "/scripts/fbserver"); }
} // namespace

// A random port from 33000 to 34999 and a random password make a clash between private servers
// unlikely; a failed start throws, and then no destructor runs.
PrivateServer::PrivateServer()
    : port(QString::number(33000 + QRandomGenerator::global()->bounded(2000))),
      password(QStringLiteral("pw%1").arg(QRandomGenerator::global()->bounded(1000000))) {
    start();
}

PrivateServer::~PrivateServer() {
    // A paused server is resumed first so that it can answer the stop.
    resume();
    run(QStringLiteral("stop"));
}

void PrivateServer::run(const QString& command) {
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAV_FB_PORT"), port);
    env.insert(QStringLiteral("TAV_FB_PASSWORD"), password);
    script.setProcessEnvironment(env);
    script.start(serverScript(), {command, dir.path()});
    // A script that cannot start, runs past 60 seconds or exits nonzero throws with its error
    // output.
    if (!script.waitForFinished(60000) || script.exitCode() != 0)
        throw Error(QStringLiteral("fbserver %1 failed: %2").arg(command, QString::fromLocal8Bit(script.readAllStandardError())));
    for (const QByteArray& line : script.readAllStandardOutput().split('\n')) {
        const QString text = QString::fromLocal8Bit(line);
        // Only lines with these prefixes change the address, each keeping everything after its
        // first equals sign.
        if (text.startsWith(QStringLiteral("TAV_FB_HOST="))) where.host = text.section(u'=', 1);
        if (text.startsWith(QStringLiteral("TAV_FB_PASSWORD="))) where.password = text.section(u'=', 1);
        if (text.startsWith(QStringLiteral("TAV_FB_DATA="))) where.dataDir = text.section(u'=', 1);
    }
}

qint64 PrivateServer::pid() const {
    QFile file(QDir(dir.path()).filePath(QStringLiteral("server.pid")));
    // 0 when there is no pid file; the signal methods then send nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

void PrivateServer::start() { run(QStringLiteral("start")); }

void PrivateServer::kill() {
    if (const qint64 process = pid()) {
        ::kill(pid_t(process), SIGKILL);
        // Waits up to 100 times 50 ms, about five seconds, until signal 0 finds the process gone.
        for (int waited = 0; waited < 100 && ::kill(pid_t(process), 0) == 0; ++waited) QThread::msleep(50);
    }
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("server.pid")));
}

void PrivateServer::pause() {
    if (const qint64 process = pid()) ::kill(pid_t(process), SIGSTOP);
}

void PrivateServer::resume() {
    if (const qint64 process = pid()) ::kill(pid_t(process), SIGCONT);
}

} // namespace tav::test
