#include "cliCommands.h"

#include <vector>

namespace tav::cli {

std::span<const Command> commands() {
    static const std::vector<Command> all{};
    return all;
}

} // namespace tav::cli
