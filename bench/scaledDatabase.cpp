/*
 * Finds the database file the benchmarks read: TAV_BENCH_DB when it is set, otherwise a file
 * beside the executable. When the file is absent, it runs the tav-mkdb tool next to the executable
 * with --scale to create it. The tool's output goes to this process's own channels, and a timeout,
 * a crash or a nonzero exit raises Error.
 */
#include "scaledDatabase.h"

#include "error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tav::bench {

QString scaledDatabaseFile() {
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString file = qEnvironmentVariableIsSet("TAV_BENCH_DB") ? qEnvironmentVariable("TAV_BENCH_DB")
                                                                    : QDir(binDir).filePath("tav-bench-scale.fdb");
    if (QFileInfo::exists(file)) return file;
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    // The wait allows thirty minutes, 30 * 60 * 1000 milliseconds, for building the scaled file.
    tool.start(QDir(binDir).filePath("tav-mkdb"), {"--scale", file});
    if (!tool.waitForFinished(30 * 60 * 1000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw Error("tav-mkdb --scale failed for " + file);
    return file;
}

ConnectParams scaledDatabase() { return {.database = scaledDatabaseFile()}; }

} // namespace tav::bench
