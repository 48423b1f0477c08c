// One check for every object the plug-in accepts from a 4D variable.
#include "host/live_object.h"

#include <algorithm>
#include <cstring>

namespace lathe {

namespace {

Handle privateHandles[kMaxPrivateHandles];
int privateCount = 0;

bool isPrivate(uint32_t value) {
    for (int i = 0; i < privateCount; ++i)
        if (handleValue(privateHandles[i]) == value) return true;
    return false;
}

}  // namespace

bool protectHandle(Handle h) {
    if (!h || isPrivate(handleValue(h))) return h != nullptr;
    if (privateCount == kMaxPrivateHandles) return false;
    privateHandles[privateCount++] = h;
    return true;
}

void releaseHandle(Handle h) {
    for (int i = 0; i < privateCount; ++i) {
        if (privateHandles[i] != h) continue;
        privateHandles[i] = privateHandles[--privateCount];
        privateHandles[privateCount] = nullptr;
        return;
    }
}

bool callerHandle(uint32_t value) { return value != 0 && !isPrivate(value) && TbIsLiveHandle(value); }

Handle liveHandle(uint32_t value) {
    if ((value & 1) || !callerHandle(value)) return nullptr;
    Handle h = asHandle(value);
    if (!*h || (reinterpret_cast<uintptr_t>(*h) & 1)) return nullptr;
    return h;
}

Handle liveObjectOfSize(uint32_t value, uint32_t signature, int32_t size) {
    if (!value || (value & 1) || isPrivate(value)) return nullptr;
    Handle h = asHandle(value);
    // The size query is the liveness check too: it reads nothing the memory
    // manager does not own and answers 0 for any value that is not a live
    // Handle, and for a purged one.
    if (TbGetHandleSize(h) < std::max<int32_t>(size, 4)) return nullptr;
    if (reinterpret_cast<uintptr_t>(*h) & 1) return nullptr;
    uint32_t word;
    std::memcpy(&word, *h, 4);
    return word == signature ? h : nullptr;
}

Handle liveObject(uint32_t value, uint32_t signature, int32_t offset) {
    Handle h = liveHandle(value);
    if (!h || offset < 0 || TbGetHandleSize(h) < offset + 4) return nullptr;
    uint32_t word;
    std::memcpy(&word, *h + offset, 4);
    return word == signature ? h : nullptr;
}

}  // namespace lathe
