#pragma once
// Where an installer is downloaded, and what keeps the file started the very
// file that was verified: a folder in which no other user can replace it, and
// a file name without any folder in it.
#include <QString>

namespace tav {

// The folder used when none is set: <cache folder>/Veltov/update, the cache
// folder being XDG_CACHE_HOME, else ~/.cache.
QString privateDownloadFolder();

// Whether a name from the version file names a file directly in the update
// directory: not empty, not "." or "..", no "/", "\" or control characters.
bool isPlainFileName(const QString& name);

struct DownloadFolder {
    QString path;      // the folder's path with every symbolic link resolved
    QString problem;   // why it cannot serve; empty when it can
};

// Creates the folder when missing (mode 0700) and checks that no other user
// can replace a file in it: the folder and each folder above it must belong
// to this user or to the administrator, and be writable by no one else
// unless it is sticky, as /tmp is.
DownloadFolder prepareDownloadFolder(const QString& path);

} // namespace tav
