#pragma once
// Backup and restore of a database through the services interface, with the
// progress read from the service's lines.
#include "backupProgress.h"
#include "database.h"

#include <QMap>
#include <QString>

#include <functional>

namespace tav::backup {

using ProgressHandler = std::function<void(const BackupProgress&)>;

// Backs `source.database` up into `backupFile`, as `source`'s user. For a
// database on this computer the file is written whole or not at all: under a
// temporary name beside it, renamed once complete (an older file of that name
// is replaced then). For a server's database `backupFile` is a path on the
// server. Throws Error with the reason.
void backupDatabase(const ConnectParams& source, const QString& backupFile, const ProgressHandler& progress = {});

// Restores `backupFile`, a file on this computer that the program reads and
// hands to the service, into the new database `target` (a file here or
// host:path; an existing database is never overwritten), as `login`'s user.
// Returns the records each table's restore reported. A failed restore of a
// file here leaves no file behind. Throws Error with the reason.
QMap<QString, qint64> restoreDatabase(const ConnectParams& login, const QString& backupFile, const QString& target,
                                      const ProgressHandler& progress = {});

// The tables of the database (not views, not the system's), by name.
QStringList userTables(Database& db);

// The number of records of a table whose name comes from the database itself.
qint64 tableRecords(Database& db, const QString& table);

} // namespace tav::backup
