/*
 * The command line's backup and restore commands. Each one parses its arguments, takes the
 * connection from the session, calls into the backup layer and prints a line on success. restore
 * either restores into a new database given by --into, checking it and deleting a local copy that
 * fails the check, or replaces the local working database through restoreBeside and swapIn. --into
 * is required for a server database. Before a replacement the working database must not be open
 * elsewhere, which is checked before the restore and again just before the swap.
 */
#include "backupCommands.h"

#include "cliSession.h"
#include "databaseBackup.h"
#include "programDatabase.h"
#include "safeRestore.h"

#include <QFile>
#include <QTextStream>

#include <ibase.h>

namespace tav::cli {
namespace {

// The command's one file and, for restore, "--into DATABASE".
struct Arguments {
    QString file;
    QString into;
};

Arguments readArguments(const QString& command, const QStringList& arguments, bool withInto) {
    Arguments read;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // A trailing --into with no value falls through to the unknown-parameter error, since it
        // starts with '-'.
        if (withInto && a == QLatin1String("--into") && i + 1 < arguments.size()) {
            read.into = arguments[++i];
        } else if (a.startsWith(u'-') || !read.file.isEmpty()) {
            throw UsageError(QStringLiteral("Неизвестный параметр «%1»").arg(a));
        } else {
            read.file = a;
        }
    }
    if (read.file.isEmpty()) throw UsageError(QStringLiteral("Укажите файл резервной копии: tav-cli %1 ФАЙЛ").arg(command));
    return read;
}

int backup(Session& session, const QStringList& arguments) {
    const Arguments read = readArguments(QStringLiteral("backup"), arguments, false);
    const ConnectParams source = session.connectParams();
    // The file is passed as typed: backupDatabase makes a local path absolute, and for a server
    // database it is a path on the server.
    backup::backupDatabase(source, read.file);
    QTextStream(stdout) << QStringLiteral("Резервная копия базы данных %1 записана в %2\n").arg(source.database, read.file);
    return 0;
}

// Nothing else may have the database open while its file is replaced.
void checkNotInUse(const ConnectParams& working) {
    Database probe;
    try {
        // Only the "already opened" code stops the command; any other open error lets the restore
        // go on.
        probe.open(working);
    } catch (const DbError& failure) {
        if (failure.codes.contains(isc_already_opened))
            throw Error(QStringLiteral("База данных %1 открыта другой программой: закройте ее и повторите")
                            .arg(working.database));
        // A database that does not open at all is what a restore mends.
    }
}

int restore(Session& session, const QStringList& arguments) {
    const Arguments read = readArguments(QStringLiteral("restore"), arguments, true);
    const ConnectParams working = session.connectParams();
    QTextStream out(stdout);
    // Any --into takes the new-database branch, even for a local working database; without --into,
    // a server database is a usage error.
    if (!read.into.isEmpty() || isServerDatabase(working.database)) {
        if (read.into.isEmpty())
            throw UsageError(QStringLiteral("База данных на сервере не заменяется: укажите новую базу, --into СЕРВЕР:ПУТЬ"));
        ConnectParams restored = working;
        restored.database = read.into;
        // The restore runs as the working connection's user, password and role.
        const QMap<QString, qint64> reported = backup::restoreDatabase(working, read.file, read.into);
        try {
            backup::checkRestored(restored, reported);
        } catch (const Error&) {
            // A copy that failed its check is no database to keep.
            if (!isServerDatabase(read.into)) QFile::remove(read.into);
            // The check's error is rethrown unchanged after the local copy is removed.
            throw;
        }
        out << QStringLiteral("Резервная копия %1 восстановлена в %2\n").arg(read.file, read.into);
        return 0;
    }
    // Checked before the restore, so a busy database is refused without waiting through the long
    // restore.
    checkNotInUse(working);
    const backup::RestoredCopy copy = backup::restoreBeside(working, read.file);
    // Checked again because the database may have been opened during the restore, and swapIn must
    // not rename an open file.
    checkNotInUse(working);
    const QString kept = backup::swapIn(copy);
    out << QStringLiteral("База данных %1 восстановлена из %2").arg(copy.working, read.file);
    // kept is empty when there was no working file before the swap.
    if (!kept.isEmpty()) out << QStringLiteral("; прежняя сохранена как %1").arg(kept);
    out << '\n';
    return 0;
}

} // namespace

Command backupCommand() {
    return {.name = QStringLiteral("backup"),
            .synopsis = QStringLiteral("ФАЙЛ"),
            .description = QStringLiteral("резервная копия базы данных в файл (для базы на сервере — путь на сервере)"),
            .run = backup};
}

// The synopsis and description are the help text shown for the command.
Command restoreCommand() {
    return {.name = QStringLiteral("restore"),
            .synopsis = QStringLiteral("ФАЙЛ [--into БАЗА]"),
            .description = QStringLiteral("восстановить базу данных из копии: новая база проверяется и только тогда "
                                          "заменяет прежнюю (та остается как .bak); --into — восстановить в новую базу"),
            .run = restore};
}

} // namespace tav::cli
