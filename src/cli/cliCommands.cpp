#include "cliCommands.h"

#include "cliReports.h"

#include <vector>

namespace tav::cli {

std::span<const Command> commands() {
    static const std::vector<Command> all{reportCommand(), receiptCommand()};
    return all;
}

} // namespace tav::cli
