/*
 * Gathers every sub-command into one list, in the order that main's help prints them and that its
 * name lookup walks.
 */
#include "cliCommands.h"

#include "backupCommands.h"

#include "cliReports.h"
#include "contactsCommand.h"

#include <vector>

namespace tav::cli {

Command olapCommand();
Command importCommand();
Command journalCommand();
Command usersCommand();

std::span<const Command> commands() {
    // This is a function-local static, so it is built once, on the first call, and the span
    // returned stays valid for the rest of the run.
    static const std::vector<Command> all{
        contactsCommand(),
        importCommand(),
        olapCommand(),
        journalCommand(),
        reportCommand(),
        receiptCommand(),
        backupCommand(),
        restoreCommand(),
        usersCommand(),
    };
    return all;
}

} // namespace tav::cli
