// The command interpreter that runs every command line the plug-in starts.
#pragma once
#include <cstdint>

namespace lathe {

// The interpreter's path: the value of COMSPEC when it is set, otherwise the
// interpreter of the Windows platform. Null when there is none.
const char* shellPath();

// The interpreter for a platform identifier of the Windows version record:
// 0 and 1 "command.com", 2 "cmd.exe", null for any other platform.
const char* interpreterForPlatform(uint32_t platformId);

}  // namespace lathe
