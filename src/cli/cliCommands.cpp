#include "cliCommands.h"

#include "contactsCommand.h"

#include <vector>

namespace tav::cli {

std::span<const Command> commands() {
    static const std::vector<Command> all{
        contactsCommand(),
    };
    return all;
}

} // namespace tav::cli
