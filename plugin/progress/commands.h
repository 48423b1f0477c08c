// The progress area, its drawing and the host progress hook: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"

#include "progress/progress_command.h"

namespace lathe {}  // namespace lathe
