// The plug-in's state between calls, kept in the Handle that the host stores
// in the data handle variable, and the process-wide variables beside it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cipher/twin_generator.h"
#include "host/toolbox.h"

namespace lathe {

struct PluginGlobals {
    uint8_t hostIsV6;  // the host's major version is 6 or more
    uint8_t isServer;  // bit 25 of the host flags
    uint8_t isClient;  // bit 26 of the host flags
    uint8_t reserved3;
    uint32_t hostVersion;  // the InitBlock's version word
    int32_t userCount;
    int32_t clickKey1;
    int32_t clickKey2;
    uint32_t clickTicks;
    int16_t resFileInUse;  // where the plug-in's own resources are looked for; -1 = none
    int16_t ownResFile;
    int16_t chosenResFile;
    uint8_t reserved30[2];
    GeneratorState random;  // the random number commands' generator
};
static_assert(offsetof(PluginGlobals, hostIsV6) == 0);
static_assert(offsetof(PluginGlobals, isServer) == 1);
static_assert(offsetof(PluginGlobals, isClient) == 2);
static_assert(offsetof(PluginGlobals, reserved3) == 3);
static_assert(offsetof(PluginGlobals, hostVersion) == 4);
static_assert(offsetof(PluginGlobals, userCount) == 8);
static_assert(offsetof(PluginGlobals, clickKey1) == 12);
static_assert(offsetof(PluginGlobals, clickKey2) == 16);
static_assert(offsetof(PluginGlobals, clickTicks) == 20);
static_assert(offsetof(PluginGlobals, resFileInUse) == 24);
static_assert(offsetof(PluginGlobals, ownResFile) == 26);
static_assert(offsetof(PluginGlobals, chosenResFile) == 28);
static_assert(offsetof(PluginGlobals, reserved30) == 30);
static_assert(offsetof(PluginGlobals, random) == 32);
static_assert(sizeof(PluginGlobals) == 32 + sizeof(GeneratorState));

// The block is allocated at this size; the record fills all but its tail.
constexpr int32_t kPluginGlobalsSize = 2100;
static_assert(sizeof(PluginGlobals) <= kPluginGlobalsSize);

// The current globals: set from the data handle variable on every call. The
// block stays locked for its whole life, so pointers into it (the dispatcher
// hands out the generator's address) survive allocations made by handlers.
// Inline because every call of the entry point sets and reads it.
extern Handle currentGlobalsVariable;
inline Handle currentGlobalsHandle() { return currentGlobalsVariable; }
inline void setCurrentGlobals(Handle h) { currentGlobalsVariable = h; }
inline PluginGlobals& globals() { return *reinterpret_cast<PluginGlobals*>(*currentGlobalsHandle()); }
// Whether the current globals' block is still locked, for the checked build's
// assertion before each command. Asking the memory manager clears its last
// error, so this is asked only before a command runs.
inline bool globalsStayLocked() { return (TbGetHandleState(currentGlobalsHandle()) & kHandleLocked) != 0; }

// The library's own module handle, stored by every library notification.
void* moduleHandle();
void setModuleHandle(void* module);

}  // namespace lathe
