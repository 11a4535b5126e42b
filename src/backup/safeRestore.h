#pragma once
// Restoring over the database the program works with, safely: the backup is
// restored into a new file beside it, that copy is opened and each of its
// tables read and counted against what the restore reported; only then, and
// only when asked, does it take the working file's place, the working file
// kept as "<name>.bak". Until that moment the working database is not touched.
#include "databaseBackup.h"

namespace tav::backup {

struct RestoredCopy {
    QString working;    // the database file it is to replace
    QString restored;   // the checked copy beside it
};

// Restores and checks; throws Error (leaving no new file) when either fails.
// Only a database file on this computer can be replaced this way.
RestoredCopy restoreBeside(const ConnectParams& working, const QString& backupFile,
                           const ProgressHandler& progress = {});

// Opens the restored database and reads every table: each must hold the
// records that the restore reported. Throws Error when it does not.
void checkRestored(const ConnectParams& restored, const QMap<QString, qint64>& reported);

// Puts the copy in place of the working file, which becomes "<name>.bak"
// (replacing an older one); returns that name. Nothing may have the working
// database open. Throws Error, with the working file back in place, on failure.
QString swapIn(const RestoredCopy& copy);

// Removes a copy that is not to be used.
void discard(const RestoredCopy& copy);

} // namespace tav::backup
