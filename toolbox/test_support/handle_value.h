// For tests: Handles and other addresses as the 32-bit values that 4D
// variables and the Toolbox's liveness checks hold, and such values back as
// Handles.
#pragma once
#include <cstdint>

#include "toolbox/api.h"

namespace toolbox::testing {

inline uint32_t valueOf(const void* address) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)); }
inline Handle handleOf(uint32_t value) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(value)); }

}  // namespace toolbox::testing
