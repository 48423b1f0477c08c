// One check for every object the plug-in accepts from a 4D variable.
#include "host/live_object.h"

#include <cstring>

Handle liveHandle(uint32_t value) {
    if (value == 0 || (value & 1) || !TbIsLiveHandle(value)) return nullptr;
    Handle h = asHandle(value);
    if (!*h || (reinterpret_cast<uintptr_t>(*h) & 1)) return nullptr;
    return h;
}

Handle liveObject(uint32_t value, uint32_t signature, int32_t offset) {
    Handle h = liveHandle(value);
    if (!h || offset < 0 || TbGetHandleSize(h) < offset + 4) return nullptr;
    uint32_t word;
    std::memcpy(&word, *h + offset, 4);
    return word == signature ? h : nullptr;
}
