/*
 * Finds Firebird's command-line tools and runs them as child processes. A failure to start, a
 * crash or a non-zero exit becomes an IsqlError carrying the tool's output. runIsql hands the
 * script to isql through a temporary file, and setPageBuffers stores the page cache size with
 * gfix.
 */
#include "isql.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tav::demo {
namespace {

// The Debian name is searched on PATH first, then the plain name only in /opt/firebird/bin; the
// error message names the Debian one.
QString toolProgram(const QString& debianName, const QString& plainName)
{
    QString path = QStandardPaths::findExecutable(debianName);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(plainName, {QStringLiteral("/opt/firebird/bin")});
    if (path.isEmpty())
        throw IsqlError(debianName.toStdString() + " не найден (пакет Debian firebird3.0-utils)");
    return path;
}

// Runs one of Firebird's command-line tools and waits for it; throws with its error output.
void runTool(const QString& program, const QStringList& args)
{
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForStarted())
        throw IsqlError("не удалось запустить " + program.toStdString() + ": " + tool.errorString().toStdString());
    // Closing standard input keeps a tool from waiting for input it will never get.
    tool.closeWriteChannel();
    // -1 means wait with no timeout, since a large script may run for a long time.
    tool.waitForFinished(-1);
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        const QByteArray errors = tool.readAllStandardError().trimmed();
        const QByteArray output = tool.readAllStandardOutput().trimmed();
        // Error output is preferred; standard output is used only when the error output is empty.
        throw IsqlError(QFileInfo(program).fileName().toStdString() + " завершился с ошибкой:\n" +
                        (errors.isEmpty() ? output : errors).toStdString());
    }
}

} // namespace

void runIsql(const QString& script)
{
    // From a file: isql reads its standard input a byte at a time.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("tav-mkdb-XXXXXX.sql")));
    // The file must stay open until runTool returns, because QTemporaryFile deletes it when the
    // object is destroyed; the flush makes the whole script visible to isql.
    if (!file.open() || file.write(script.toUtf8()) < 0 || !file.flush())
        throw IsqlError("не удалось записать сценарий во временный файл: " + file.errorString().toStdString());

    // -b: stop at the first error and exit non-zero.
    runTool(toolProgram(QStringLiteral("isql-fb"), QStringLiteral("isql")),
            {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), file.fileName()});
}

void setPageBuffers(const QString& database, const QString& user, int pages)
{
    runTool(toolProgram(QStringLiteral("gfix"), QStringLiteral("gfix")),
            {QStringLiteral("-buffers"), QString::number(pages), QStringLiteral("-user"), user, database});
}

} // namespace tav::demo
