#include "isql.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tav::demo {
namespace {

QString isqlProgram()
{
    QString path = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("isql"), {QStringLiteral("/opt/firebird/bin")});
    if (path.isEmpty())
        throw IsqlError("isql-fb not found (Debian package firebird3.0-utils)");
    return path;
}

} // namespace

void runIsql(const QString& script)
{
    // From a file: isql reads its standard input a byte at a time.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("tav-mkdb-XXXXXX.sql")));
    if (!file.open() || file.write(script.toUtf8()) < 0 || !file.flush())
        throw IsqlError("cannot write the script to a temporary file: " + file.errorString().toStdString());

    QProcess isql;
    // -b: stop at the first error and exit non-zero.
    isql.start(isqlProgram(), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), file.fileName()});
    if (!isql.waitForStarted())
        throw IsqlError("cannot start isql-fb: " + isql.errorString().toStdString());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        const QByteArray errors = isql.readAllStandardError().trimmed();
        const QByteArray output = isql.readAllStandardOutput().trimmed();
        throw IsqlError("isql-fb failed:\n" + (errors.isEmpty() ? output : errors).toStdString());
    }
}

} // namespace tav::demo
