// Entry and host bridge commands: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "entry/server_query.h"
#include "entry/small_commands.h"

namespace lathe {


}  // namespace lathe
