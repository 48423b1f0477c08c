// One check for every object the plug-in accepts from a 4D variable.
#include "host/live_object.h"

#include <cstring>

namespace {
Handle privateHandle = nullptr;
}

void setPrivateHandle(Handle h) { privateHandle = h; }

bool callerHandle(uint32_t value) {
    return value != 0 && value != handleValue(privateHandle) && TbIsLiveHandle(value);
}

Handle liveHandle(uint32_t value) {
    if ((value & 1) || !callerHandle(value)) return nullptr;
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
