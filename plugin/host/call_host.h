// The host callback as the plug-in calls it; the records it exchanges with the
// host are defined in the host interface.
#pragma once
#include <cstdint>

#include "host/toolbox.h"
#include "lathe/host_block.h"

namespace lathe {

void setCallHost(CallHostProc proc);
// Calls the host. Without a callback (before the first start-up) the block
// comes back with result -1.
void callHost(int32_t selector, HostBlock& block);
// Writes a C string into a Pascal string field (cut to 255 characters).
void setPascalName(uint8_t (&field)[256], const char* text);

}  // namespace lathe
