// The progress area, its drawing and the host progress hook; window commands: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"

#include "progress/progress_command.h"
#include "progress/window_commands.h"

namespace lathe {


}  // namespace lathe
