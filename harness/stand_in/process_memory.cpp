#include "stand_in/process_memory.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace harness {

size_t processPrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    // The commit charge: the same figure as the extended record's
    // PrivateUsage, which Wine leaves at 0.
    return counters.PagefileUsage;
}

}  // namespace harness
