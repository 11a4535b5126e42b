#pragma once
// Runs tav-cli (built beside the tests) on a test database, which this
// process lets go first: the embedded engine gives a database file to one
// process at a time.
#include "testDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

namespace tav::test {

// The tool's exit code (-1 when it crashed); `error` gets what it wrote on stderr.
inline int runTool(TestDatabase& t, const QStringList& arguments, QString& error) {
    if (t.db().isOpen()) t.db().close();
    QProcess tool;
    tool.start(QDir(QCoreApplication::applicationDirPath()).filePath("tav-cli"),
               QStringList{"--database", t.params().database} + arguments);
    tool.waitForFinished(60000);
    error = QString::fromUtf8(tool.readAllStandardError());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

} // namespace tav::test
