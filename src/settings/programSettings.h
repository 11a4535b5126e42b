#pragma once
// The process-wide settings made at start, before any window exists, and the one
// settings store that the whole program reads and writes.

#include "settingsStore.h"

#include <QString>

namespace tav {

// Seeds the random generator from the clock and opens the program's settings store
// for this executable (unless one is open already). The program entry calls it first.
// Dates need no set-up: formatDate always writes genitive month names.
void initialiseProcessSettings(const QString &executablePath);

// Opens the program's settings store in this file, replacing the one open before.
void openSettings(const QString &filePath);

bool settingsOpen();

// The program's settings store; throws std::logic_error when none has been opened.
SettingsStore &settings();

} // namespace tav
