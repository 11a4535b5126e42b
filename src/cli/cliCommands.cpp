#include "cliCommands.h"

#include "cliReports.h"
#include "contactsCommand.h"

#include <vector>

namespace tav::cli {

Command olapCommand();
Command importCommand();
Command journalCommand();

std::span<const Command> commands() {
    static const std::vector<Command> all{
        contactsCommand(),
        importCommand(),
        olapCommand(),
        journalCommand(),
        reportCommand(),
        receiptCommand(),
    };
    return all;
}

} // namespace tav::cli
