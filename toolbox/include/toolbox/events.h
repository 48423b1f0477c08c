// The event family: the host's event queue, into which the plug-in may post.
#pragma once
#include <stddef.h>

#include "toolbox/regions.h"

#pragma pack(push, 2)
struct EventRecord {
    int16_t what;
    int32_t message;
    uint32_t when;  // tick count at posting
    struct Point where;
    int16_t modifiers;
};
#pragma pack(pop)
static_assert(sizeof(struct EventRecord) == 16, "EventRecord size");
static_assert(offsetof(struct EventRecord, what) == 0, "what");
static_assert(offsetof(struct EventRecord, message) == 2, "message");
static_assert(offsetof(struct EventRecord, when) == 6, "when");
static_assert(offsetof(struct EventRecord, where) == 10, "where");
static_assert(offsetof(struct EventRecord, modifiers) == 14, "modifiers");

enum : int16_t {
    kNullEvent = 0,
    kMouseDown = 1,
    kMouseUp = 2,
    kKeyDown = 3,
    kKeyUp = 4,
    kAutoKey = 5,
    kUpdateEvent = 6,
    kActivateEvent = 8,
};
enum : int16_t { kEveryEvent = -1 };

// Posts an event; a full queue (64 events) drops its oldest. Answers 0, or 1
// for an event code the queue does not take (outside 1 to 15).
TB_API OSErr TbPostEvent(int16_t what, int32_t message);
// Takes the oldest event whose code's bit is in the mask; 0 and a null event
// when there is none.
TB_API int TbGetNextEvent(int16_t mask, struct EventRecord* event);
TB_API void TbFlushEvents(int16_t mask);
