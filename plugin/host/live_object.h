// Validity of the objects that 4D methods hand back as longints. A 4D variable
// may hold any 32-bit value (stale, garbage, another object), so nothing is
// read until the memory manager confirms the value is one of its live Handles,
// or the value is one of the objects the plug-in lent and has not taken back.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// Whether `value` is a Handle that a 4D variable may own: a live Handle of the
// memory manager (its block may be purged) that is none of the plug-in's own
// blocks: its globals and the objects it lends (below). Anything else is never
// resized, disposed of or read.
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

inline uint32_t handleValue(Handle h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
inline Handle asHandle(uint32_t value) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(value)); }

// The kinds of object the plug-in hands to 4D methods as Handles (documents,
// cipher contexts, progress areas, picture areas, transfer sets), each
// recognised by a signature word, in the machine's byte order, at a fixed
// place of its block. One of two ways tells that a value is a live object of
// a kind:
//  - Lent: the plug-in makes the object and alone disposes of it (the areas
//    at their creation and disposal events, a transfer set at its opening and
//    closing), so it lists it from birth to death and finding it is a look in
//    that list, with no call of the memory manager. Like the globals, a lent
//    object is no caller's Handle: a command that resizes or disposes of the
//    Handle a variable holds leaves it alone, so its block stays as it was
//    made while it is lent.
//  - Checked: the memory manager vouches for the Handle, then its size and
//    signature are read. A cipher context needs this: it is a BLOB whose
//    Handle 4D may have made (a saved random state serves as one, and 4D
//    copies BLOBs), so the plug-in never sees its birth. A document too: the
//    plug-in keeps no table of its documents, whose Handle value is their
//    identity, any number of which a method may keep open or as references
//    in any number of variables, and whose Handle the commands that take a
//    caller's Handle treat as one.
enum class Tracking : uint8_t { Lent, Checked };

struct ObjectKind {
    uint32_t signature;
    int32_t signatureOffset;
    int32_t size;  // Checked: the block's least size, or its exact size with exactSize
    bool exactSize;
    Tracking tracking;
};

// The two ways, each for its own kinds; callers use liveObject.
Handle lentObject(uint32_t value, uint32_t signature, int32_t signatureOffset);
Handle checkedObject(uint32_t value, const ObjectKind& kind);

// The Handle when `value` is a live object of `kind`: a non-null, even master
// pointer, the signature at its place and, when checked, a live caller's
// Handle (see callerHandle) of the kind's size; otherwise null. Inline, so
// that a constant kind chooses its way at compile time: a loop may hand an
// object to a command at every step.
inline Handle liveObject(uint32_t value, const ObjectKind& kind) {
    if (kind.tracking == Tracking::Lent) return lentObject(value, kind.signature, kind.signatureOffset);
    return checkedObject(value, kind);
}

// Lists a new object of a Lent kind; answers false when kMaxLentObjects
// objects are lent already (the object is then one there is no room for).
// takeBackObject removes it from the list before its disposal.
constexpr int kMaxLentObjects = 256;
bool lendObject(Handle h, const ObjectKind& kind);
void takeBackObject(Handle h);

}  // namespace lathe
