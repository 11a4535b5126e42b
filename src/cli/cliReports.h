#pragma once
// What the report commands of tav-cli share: the output check and the writing.
#include "cliCommands.h"

#include <QString>

namespace tav {
class Database;
}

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

// Loads stored report `id`; a missing report, one without a template and, with
// `asMenus`, one the menus would not list for the current user and role (its
// rights) are failures.
void loadStoredReport(Database& db, int id, report::Report& report, bool asMenus);

// Whether the report has the variable: declared by its template, a parameter of
// one of its queries, or a name its texts use (letter case aside).
bool hasVariable(const report::Report& report, const QString& name);

} // namespace tav::cli
