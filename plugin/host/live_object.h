// Validity of the objects that 4D methods hand back as longints. A 4D variable
// may hold any 32-bit value (stale, garbage, another object), so nothing is
// read until the memory manager confirms the value is one of its live Handles.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// Whether `value` is a Handle that a 4D variable may own: a live Handle of the
// memory manager (its block may be purged) that is not the plug-in's own
// globals block. Anything else is never resized, disposed of or read.
bool callerHandle(uint32_t value);

// The plug-in's own blocks: the globals of every started instance (each data
// handle the host starts is one), protected at start-up and released at
// shut-down. A 4D variable that happens to hold one's value is treated as
// holding no Handle: resized or disposed of through a command, it would wreck
// that instance's state. protectHandle answers false when kMaxPrivateHandles
// instances are already live; start-up then fails.
constexpr int kMaxPrivateHandles = 32;
bool protectHandle(Handle h);
void releaseHandle(Handle h);

// The Handle when `value` is a caller's Handle (as above) with a non-null,
// even master pointer; otherwise null.
Handle liveHandle(uint32_t value);

// The Handle when it is live (as above), at least offset + 4 bytes long, and
// its 32-bit word at `offset` (machine byte order) equals `signature`.
Handle liveObject(uint32_t value, uint32_t signature, int32_t offset = 0);

// The same check for an object of at least `size` bytes with its signature
// first, in one call of the memory manager: for objects that a loop may
// hand to a command at every step.
Handle liveObjectOfSize(uint32_t value, uint32_t signature, int32_t size);

inline uint32_t handleValue(Handle h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
inline Handle asHandle(uint32_t value) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(value)); }

}  // namespace lathe
