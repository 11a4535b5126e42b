#pragma once
// What the report commands of tav-cli share: the output check and the writing.
#include "cliCommands.h"

#include <QString>

namespace tav::report {
class Report;
}

namespace tav::cli {

Command reportCommand();
Command receiptCommand();

// A file name whose extension names no export format is a usage error.
void checkOutputFormat(const QString& path);
// Prepares the report and writes it; a script error is a failure and writes nothing.
void writeReport(report::Report& report, const QString& path);

} // namespace tav::cli
