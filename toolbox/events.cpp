// The event queue shared by host and plug-in.
#include "toolbox/events.h"

#include <deque>

#include "toolbox/clock.h"

namespace {
// Keeps posted events in one process-wide queue, oldest first. Posting appends, fetching removes
// the oldest event that the mask selects, and flushing removes all that it selects.
constexpr size_t kQueueSize = 64;

std::deque<EventRecord>& queue() {
    static auto* q = new std::deque<EventRecord>;
    return *q;
}

bool inMask(int16_t what, int16_t mask) { return (static_cast<uint16_t>(mask) >> what) & 1; }
}  // namespace

TB_API OSErr TbPostEvent(int16_t what, int32_t message) {
    if (what < 1 || what > 15) return 1;
    // At 64 entries the oldest makes room, so posting still succeeds.
    if (queue().size() == kQueueSize) queue().pop_front();
    queue().push_back(EventRecord{what, message, TbTickCount(), Point{0, 0}, 0});
    return 0;
}

TB_API int TbGetNextEvent(int16_t mask, EventRecord* event) {
    for (auto it = queue().begin(); it != queue().end(); ++it) {
        if (!inMask(it->what, mask)) continue;
        *event = *it;
        queue().erase(it);
        return 1;
    }
    *event = EventRecord{kNullEvent, 0, TbTickCount(), Point{0, 0}, 0};
    return 0;
}

TB_API void TbFlushEvents(int16_t mask) {
    // erase returns the following position, so only a kept event is stepped past.
    for (auto it = queue().begin(); it != queue().end();) it = inMask(it->what, mask) ? queue().erase(it) : it + 1;
}
