// One check for every object the plug-in accepts from a 4D variable.
#include "host/live_object.h"

#include <cstring>

namespace lathe {

// Decides whether a 32-bit value may be used as a Handle by searching two lists before asking the
// memory manager. Protecting or lending a block enters it in a list, and callerHandle, which
// liveHandle and liveObject go through, then refuses it until it is released or taken back.
LentObject lentObjects[kMaxLentObjects];
int lentCount = 0;

namespace {

Handle privateHandles[kMaxPrivateHandles];
int privateCount = 0;

const LentObject* lentEntry(uint32_t value) {
    for (int i = 0; i < lentCount; ++i)
        if (lentObjects[i].value == value) return &lentObjects[i];
    return nullptr;
}

bool isPrivate(uint32_t value) {
    for (int i = 0; i < privateCount; ++i)
        if (handleValue(privateHandles[i]) == value) return true;
    return lentEntry(value) != nullptr;
}

}  // namespace

bool protectHandle(Handle h) {
    // Null answers false. A Handle found in either list answers true without a second entry, even
    // when the table is full.
    if (!h || isPrivate(handleValue(h))) return h != nullptr;
    if (privateCount == kMaxPrivateHandles) return false;
    privateHandles[privateCount++] = h;
    return true;
}

void releaseHandle(Handle h) {
    for (int i = 0; i < privateCount; ++i) {
        if (privateHandles[i] != h) continue;
        // The last entry fills the gap, so order is not kept: releasing the first of three moves
        // the third to index 0.
        privateHandles[i] = privateHandles[--privateCount];
        privateHandles[privateCount] = nullptr;
        return;
    }
}

bool callerHandle(uint32_t value) { return value != 0 && !isPrivate(value) && TbIsLiveHandle(value); }

Handle liveHandle(uint32_t value) {
    if ((value & 1) || !callerHandle(value)) return nullptr;
    Handle h = asHandle(value);
    // A purged block has a null master pointer, which must not be read through.
    if (!*h || (reinterpret_cast<uintptr_t>(*h) & 1)) return nullptr;
    return h;
}

bool lendObject(Handle h, uint32_t signature) {
    if (!h || lentEntry(handleValue(h))) return h != nullptr;
    if (lentCount == kMaxLentObjects) return false;
    lentObjects[lentCount++] = LentObject{handleValue(h), signature};
    return true;
}

void takeBackObject(Handle h) {
    for (int i = 0; i < lentCount; ++i) {
        if (lentObjects[i].value != handleValue(h)) continue;
        lentObjects[i] = lentObjects[--lentCount];
        lentObjects[lentCount] = LentObject{};
        return;
    }
}

Handle liveObject(uint32_t value, uint32_t signature, int32_t offset) {
    Handle h = liveHandle(value);
    // Offset 13 in a 16-byte block needs 17 bytes and is refused.
    if (!h || offset < 0 || TbGetHandleSize(h) < offset + 4) return nullptr;
    uint32_t word;
    std::memcpy(&word, *h + offset, 4);
    return word == signature ? h : nullptr;
}

}  // namespace lathe
