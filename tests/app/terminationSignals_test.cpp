// The program ends the normal way when the desktop or a terminal asks it to
// (logout, shutdown, Ctrl+C, a closed terminal): SIGTERM, SIGINT and SIGHUP
// close its main window, and the process then exits by itself with status 0
// instead of being killed by the signal or ignoring it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iterator>

namespace {

QString binDir() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath(); }

const int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Whether the process has handlers of its own for all three signals (its
// caught-signals mask). The database engine catches SIGTERM and SIGINT for
// itself as soon as it connects; SIGHUP only the program does.
bool catchesAll(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) {
            const quint64 caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            return std::all_of(std::begin(endingSignals), std::end(endingSignals),
                               [caught](int signal) { return caught & (1ULL << (signal - 1)); });
        }
    return false;
}

// The program with an empty database beside it, so it connects without asking.
struct ProgramCopy {
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("tav"));

    bool make()
    {
        if (!QFile::copy(QDir(binDir()).filePath(QStringLiteral("tav")), program))
            return false;
        QProcess tool;
        tool.start(QDir(binDir()).filePath(QStringLiteral("tav-mkdb")), {dir.filePath(QStringLiteral("tav.fdb"))});
        return tool.waitForFinished(300000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    void start(QProcess &running) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        running.setProcessEnvironment(environment);
        running.setProcessChannelMode(QProcess::ForwardedChannels);
        running.start(program, {});
    }
};

} // namespace

TEST(TerminationSignals, EndTheProgramTheNormalWay)
{
    ProgramCopy copy;
    ASSERT_TRUE(copy.make());
    const struct {
        int number;
        const char *name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto &signal : cases) {
        SCOPED_TRACE(signal.name);
        QProcess running;
        copy.start(running);
        ASSERT_TRUE(running.waitForStarted());
        // Up and listening: the program has taken the signal over.
        QDeadlineTimer startUp(60000);
        while (!catchesAll(running.processId()) && !startUp.hasExpired() && running.state() == QProcess::Running)
            running.waitForFinished(50);
        if (!catchesAll(running.processId())) {
            running.kill();
            running.waitForFinished();
            FAIL() << "the program does not handle SIGTERM, SIGINT and SIGHUP";
        }
        ::kill(pid_t(running.processId()), signal.number);
        const bool ended = running.waitForFinished(10000);
        if (!ended) {
            running.kill();
            running.waitForFinished();
        }
        EXPECT_TRUE(ended) << "still running 10 s after " << signal.name;
        EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(running.exitCode(), 0);
    }
}
