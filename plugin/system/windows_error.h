// The answer of a failed Windows call, for commands that pass Windows error
// codes through to the 4D method.
#pragma once
#include <windows.h>

#include <cstdint>

namespace lathe {

// GetLastError, or -1 for a failure that left no error code: a failure is
// never answered as 0, which 4D methods read as success.
inline int32_t lastWindowsError() {
    DWORD code = GetLastError();
    return code ? static_cast<int32_t>(code) : -1;
}

}  // namespace lathe
