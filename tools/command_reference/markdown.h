// The command reference as a Markdown page: the groups in their order, each
// command with its call, its arguments and its answers, and an index by number.
#pragma once
#include <string>

#include "reference.h"

namespace command_reference {

std::string markdownOf(const Reference& ref);

}  // namespace command_reference
