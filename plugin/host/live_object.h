// Validity of the objects that 4D methods hand back as longints. A 4D variable
// may hold any 32-bit value (stale, garbage, another object), so nothing is
// read until the memory manager confirms the value is one of its live Handles,
// or the value is one of the objects the plug-in lent and has not taken back.
#pragma once
#include <cstdint>
#include <cstring>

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

inline uint32_t handleValue(Handle h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
inline Handle asHandle(uint32_t value) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(value)); }

// Objects the plug-in makes and lends to a 4D variable, which the host hands
// back at every call (a form's progress area). Each is known from its
// creation until its disposal, so finding one is a look in that list and
// needs no call of the memory manager; and like the globals, a lent object is
// no caller's Handle: a command that resizes or disposes of the Handle a
// variable holds leaves it alone, so the block stays whole while it is lent.
// lendObject answers false when kMaxLentObjects objects are lent already.
constexpr int kMaxLentObjects = 256;
bool lendObject(Handle h, uint32_t signature);
void takeBackObject(Handle h);

// The Handle when `value` is an object lent under `signature` whose master
// pointer is non-null and even and whose first word (machine byte order) is
// still `signature`; otherwise null. Inline, with the list it reads: a loop
// may hand an object to a command at every step.
struct LentObject {
    uint32_t value;
    uint32_t signature;
};
extern LentObject lentObjects[kMaxLentObjects];
extern int lentCount;
inline Handle lentObject(uint32_t value, uint32_t signature) {
    if (!value) return nullptr;
    for (int i = 0; i < lentCount; ++i) {
        if (lentObjects[i].value != value) continue;
        if (lentObjects[i].signature != signature) return nullptr;
        Handle h = asHandle(value);
        if (!*h || (reinterpret_cast<uintptr_t>(*h) & 1)) return nullptr;
        uint32_t word;
        std::memcpy(&word, *h, 4);
        return word == signature ? h : nullptr;
    }
    return nullptr;
}

}  // namespace lathe
