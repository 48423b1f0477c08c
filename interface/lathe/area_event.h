// The event record that the host passes to a plug-in area.
#pragma once
#include "lathe/basics.h"

#pragma pack(push, 2)

struct AreaEvent {
    int16_t what;
    int32_t message;
    int32_t when;
    int32_t where;  // vertical in the low 16 bits, horizontal in the high 16
};
static_assert(sizeof(AreaEvent) == 14);
static_assert(offsetof(AreaEvent, what) == 0);
static_assert(offsetof(AreaEvent, message) == 2);
static_assert(offsetof(AreaEvent, when) == 6);
static_assert(offsetof(AreaEvent, where) == 10);

#pragma pack(pop)

// The host's own event codes for an area; the others are the Toolbox's
// (null, mouse-down, update).
constexpr int16_t kAreaCreated = 16;
constexpr int16_t kAreaDisposed = 17;

// Area procedures store this in the message of every event they do not handle.
constexpr int32_t kUnhandledAreaEvent = 112;
