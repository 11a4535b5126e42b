#pragma once
// tav-cli backup FILE and tav-cli restore FILE: the database's backup and its
// safe restore, as the program's menu "Сервис" makes them.
#include "cliCommands.h"

namespace tav::cli {

Command backupCommand();
Command restoreCommand();

} // namespace tav::cli
