#pragma once
#include "cliCommands.h"

namespace tav::cli {

// contacts --out DIR: the vCards of the persons window's default list.
Command contactsCommand();

} // namespace tav::cli
