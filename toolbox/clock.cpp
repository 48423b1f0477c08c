// The tick count and the double-click interval. Beside the real clock there is
// a manual one that tests and method scripts move, so time-dependent commands
// are tested without waiting.
#include "toolbox/clock.h"

#include <windows.h>

#include "clock_ticks.h"
#include "toolbox/testing.h"

namespace {
bool manualClock = false;
uint32_t manualTicks = 0;
uint32_t doubleClickTicks = 30;  // half a second
}  // namespace

TB_API uint32_t TbTickCount(void) {
    if (manualClock) return manualTicks;
    return toolbox::ticksOfMilliseconds(GetTickCount64());
}

TB_API uint32_t TbDoubleClickTicks(void) { return doubleClickTicks; }

TB_API void TbTestSetManualClock(int manual, uint32_t ticks) {
    manualClock = manual != 0;
    manualTicks = ticks;
}

TB_API void TbTestAdvanceTicks(uint32_t ticks) { manualTicks += ticks; }

TB_API void TbTestSetDoubleClickTicks(uint32_t ticks) { doubleClickTicks = ticks; }
