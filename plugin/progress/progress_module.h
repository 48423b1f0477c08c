// The progress subsystem's process-wide state: the bar patterns loaded at
// start-up, and the flags that the host progress hook consults.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

struct ProgressModule {
    PixPatHandle donePattern = nullptr;       // "ppat" 16666, the done part of every bar
    PixPatHandle remainingPattern = nullptr;  // "ppat" 16667, the remaining part
    // Set by every call of commands 33 and 35-43, before any check; the
    // host hook reads "exProgress" only once it is set.
    uint8_t commandsUsed = 0;
    uint8_t callbackInstalled = 0;
    // The records of the host operations followed now (HostProgressRecord).
    Handle hostOperations[64] = {};
};

ProgressModule& progressModule();

constexpr int16_t kProgressResourceID = 16666;  // string list, done pattern, default window
constexpr int16_t kRemainingPatternID = 16667;  // also the placeholder window's template

}  // namespace lathe
