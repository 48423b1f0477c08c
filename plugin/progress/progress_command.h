// The progress subsystem's one handler: commands 33 to 43 pass their
// operation (selector - 32); start-up and shut-down pass -1 and -2.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

constexpr int32_t kProgressStartUp = -1;
constexpr int32_t kProgressShutDown = -2;

int32_t ProgressCommand(int32_t operation, CommandParams params, uint32_t* dataHandle, int32_t* result);

}  // namespace lathe
