#pragma once
// The refused rows of an import as a CSV file the user corrects and imports
// again: the header row of the sheet, then each refused row as it was, with
// the reason in a last column "Причина" (which no field takes, so a second
// import ignores it).
#include "importPreview.h"

namespace tav::import {

// UTF-8 with a byte order mark (spreadsheets then read the Cyrillic right),
// fields separated by semicolons, lines ended by CR LF.
QByteArray refusedRowsCsv(const Sheet& sheet, const Preview& preview);

} // namespace tav::import
