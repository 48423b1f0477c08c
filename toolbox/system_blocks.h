// Blocks the Toolbox keeps for itself, such as the desktop region: ordinary
// Handles for every operation that reads them, but not counted as live blocks
// (leak checks see only what host and plug-in allocate), never failed by
// injection, and refused by TbDisposeHandle.
#pragma once
#include "toolbox/api.h"

namespace toolbox {

Handle newSystemHandle(int32_t size);
void disposeSystemHandle(Handle h);

}  // namespace toolbox
