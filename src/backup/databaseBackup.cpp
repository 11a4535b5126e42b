/*
 * Backs a database up into a file and restores a backup into a new database, by building a
 * ServiceRequest and running it through runService. Each output line goes to a ProgressReader,
 * whose progress is passed on to the caller's handler. For a local database the backup is written
 * under a temporary name and renamed into place; a failed local restore has its new file removed.
 * Failures are rethrown as Error, whose text names the backup file and gives the server's reason.
 * userTables and tableRecords read a restored database back so that it can be checked.
 */
#include "databaseBackup.h"

#include "fbService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tav::backup {
namespace {

ServiceRequest request(ServiceAction action, const ConnectParams& login, const ServiceTarget& database,
                       const QString& backupFile) {
    return {.action = action,
            .login = login,
            .database = database.path,
            .backupFile = backupFile,
            .serviceName = database.serviceName};
}

void run(const ServiceRequest& what, ProgressReader& reader, const ProgressHandler& progress) {
    // A backup has no input, so its total stays 0.
    const qint64 total = what.input ? what.input->size() : 0;
    runService(what, {.line = [&](const QString& line) {
                          // The handler is called only for lines that move the progress on, not
                          // for every line.
                          if (reader.read(line) && progress) progress(reader.progress());
                      },
                      .inputSent = [&](qint64 bytes) {
                          reader.setBytes(bytes, total);
                          if (progress) progress(reader.progress());
                      }});
}

QString reason(const Error& failure) {
    // A server message, when present, is preferred to the general text; simplified() folds its
    // line breaks into single spaces.
    const auto* db = dynamic_cast<const DbError*>(&failure);
    return (db && db->hasServerMessage() ? db->serverText : failure.text).simplified();
}

} // namespace

void backupDatabase(const ConnectParams& source, const QString& backupFile, const ProgressHandler& progress) {
    const ServiceTarget database = serviceTarget(source.database);
    // A remote path is passed as it is, since it names a file on the server, not on this computer.
    const QString written = database.local ? QFileInfo(backupFile).absoluteFilePath() : backupFile;
    // The engine here writes the file: under a name of its own until it is complete.
    const QString partial = database.local
                                ? written + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid())
                                : written;
    ProgressReader reader;
    try {
        // A leftover from an earlier run with the same process id is removed first.
        QFile::remove(partial);
        run(request(ServiceAction::Backup, source, database, partial), reader, progress);
    } catch (const Error& failure) {
        if (database.local) QFile::remove(partial);
        throw Error(QStringLiteral("Резервная копия «%1» не сделана: %2").arg(backupFile, reason(failure)));
    }
    // A remote backup was written by the server under its final name, so there is nothing to
    // rename.
    if (!database.local) return;
    // One step: an older file of that name is replaced, never missing meanwhile.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(written).constData()) != 0) {
        // When the rename fails the partial copy is dropped, and any older backup of that name
        // stays as it was.
        QFile::remove(partial);
        throw Error(QStringLiteral("Резервная копия «%1» не сделана: файл не удалось записать").arg(backupFile));
    }
}

QMap<QString, qint64> restoreDatabase(const ConnectParams& login, const QString& backupFile, const QString& target,
                                      const ProgressHandler& progress) {
    const ServiceTarget database = serviceTarget(target);
    // Checked before anything is read. The service's create-only option also refuses an existing
    // file, but this check gives a clearer message.
    if (database.local && QFileInfo::exists(database.path))
        throw Error(QStringLiteral("Файл «%1» уже есть: восстановление не записывает поверх базы данных")
                        .arg(database.path));
    // The program reads the backup itself and hands it to the service.
    QFile source(backupFile);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Файл резервной копии «%1» не открывается: %2").arg(backupFile, source.errorString()));
    ServiceRequest what = request(ServiceAction::Restore, login, database, QString());
    what.input = &source;
    ProgressReader reader;
    try {
        run(what, reader, progress);
    } catch (const Error& failure) {
        if (database.local) QFile::remove(database.path);   // what the failed restore made
        throw Error(QStringLiteral("База данных из копии «%1» не восстановлена: %2").arg(backupFile, reason(failure)));
    }
    // These counts are what the service reported, not what the new database holds; checkRestored
    // compares the two.
    return reader.records();
}

QStringList userTables(Database& db) {
    QStringList tables;
    // trim() drops the padding of the fixed-length system name column; a null system flag counts
    // as a user table.
    for (const QVariantList& row : db.select(QStringLiteral(
             "select trim(rdb$relation_name) from rdb$relations "
             "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null order by 1")))
        tables.append(row.value(0).toString());
    return tables;
}

qint64 tableRecords(Database& db, const QString& table) {
    QString quoted = table;
    // Doubling double quotes keeps a quote inside the quoted identifier; a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return db.selectValue(QStringLiteral("select count(*) from \"%1\"").arg(quoted)).toLongLong();
}

} // namespace tav::backup
