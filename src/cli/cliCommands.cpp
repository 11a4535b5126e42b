#include "cliCommands.h"

#include "cliReports.h"
#include "contactsCommand.h"

#include <vector>

namespace tav::cli {

std::span<const Command> commands() {
    static const std::vector<Command> all{
        contactsCommand(),
        reportCommand(),
        receiptCommand(),
    };
    return all;
}

} // namespace tav::cli
