/*
 * Restores a backup into a file beside a local working database, verifies it, and then lets it
 * replace that database. restoreBeside calls restoreDatabase to make "<name>.restored", then
 * checkRestored compares each table's record count with the reported records; the copy is
 * discarded when the check fails. swapIn is a separate step that the caller runs once the working
 * database is free. It renames the working file to ".bak" and the copy into its place, and undoes
 * the first rename if the second fails.
 */
#include "safeRestore.h"

#include "fbService.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tav::backup {
namespace {

bool renameFile(const QString& from, const QString& to) {
    // On POSIX, rename() replaces an existing target in one step, so an older .bak is overwritten.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

RestoredCopy restoreBeside(const ConnectParams& working, const QString& backupFile, const ProgressHandler& progress) {
    const ServiceTarget target = serviceTarget(working.database);
    if (!target.local)
        throw Error(QStringLiteral("База данных на сервере (%1) не заменяется восстановлением: восстановите копию "
                                   "в новую базу данных на сервере.")
                        .arg(working.database));
    const RestoredCopy copy{target.path, target.path + QStringLiteral(".restored")};
    QFile::remove(copy.restored);   // left by an attempt that did not finish
    const QMap<QString, qint64> reported = restoreDatabase(working, backupFile, copy.restored, progress);
    ConnectParams restored = working;
    restored.database = copy.restored;
    try {
        // The copy is opened under the working connection's user, password and role; only the path
        // differs.
        checkRestored(restored, reported);
    } catch (const Error&) {
        discard(copy);
        throw;
    }
    return copy;
}

void checkRestored(const ConnectParams& restored, const QMap<QString, qint64>& reported) {
    Database db;
    try {
        db.open(restored);
        const QStringList tables = userTables(db);
        // Comparing the number of tables first catches missing or extra tables: with 5 reported
        // and 4 found, it throws before any table is counted.
        if (tables.size() != reported.size())
            throw Error(QStringLiteral("в копии %1 таблиц, восстановлено %2").arg(reported.size()).arg(tables.size()));
        for (const QString& table : tables) {
            const qint64 records = tableRecords(db, table);
            // A table absent from the report is compared with -1, which no count equals, so the
            // check fails.
            if (records != reported.value(table, -1))
                throw Error(QStringLiteral("в таблице %1 записей %2, в копии %3")
                                .arg(table).arg(records).arg(reported.value(table, -1)));
        }
    } catch (const Error& failure) {
        throw Error(QStringLiteral("Восстановленная база данных не прошла проверку: %1").arg(failure.text));
    }
}

QString swapIn(const RestoredCopy& copy) {
    const QString kept = copy.working + QStringLiteral(".bak");
    const bool hadWorking = QFileInfo::exists(copy.working);
    if (hadWorking && !renameFile(copy.working, kept))
        throw Error(QStringLiteral("Не удалось переименовать «%1» в «%2»").arg(copy.working, kept));
    if (!renameFile(copy.restored, copy.working)) {
        // The outcome of putting the working file back is not checked; the thrown error is the
        // same either way.
        if (hadWorking) renameFile(kept, copy.working);
        throw Error(QStringLiteral("Не удалось поставить восстановленную базу данных на место «%1»").arg(copy.working));
    }
    // An empty result means there was no working file to keep.
    return hadWorking ? kept : QString();
}

void discard(const RestoredCopy& copy) { QFile::remove(copy.restored); }

} // namespace tav::backup
