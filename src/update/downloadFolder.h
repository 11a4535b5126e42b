#pragma once
// Where an installer is downloaded, and what keeps the file started the very
// file that was verified: a folder in which no other user can replace it, and
// a file name without any folder in it.
#include <QString>

#include <optional>

namespace tav {

// The folder used when none is set: <cache folder>/Veltov/update, the cache
// folder being XDG_CACHE_HOME, else ~/.cache.
QString privateDownloadFolder();

// Whether a name from the version file names a file directly in the update
// directory: not empty, not "." or "..", no "/", "\" or control characters.
bool isPlainFileName(const QString& name);

// Creates the folder when missing (mode 0700) and checks that no other user
// can replace a file in it: it must belong to this user (or to the
// administrator) and be writable by no one else unless it is sticky, as /tmp
// is. The reason when it cannot serve, nothing when it can.
std::optional<QString> prepareDownloadFolder(const QString& path);

} // namespace tav
