// The stand-in memory manager: relocatable blocks behind master pointers, and
// non-relocatable blocks. Built to catch the faults a real heap hides: every
// block carries guard bytes, disposed memory is poisoned, scramble mode moves
// every unlocked block at every allocation, and allocations can be made to fail.
#include "toolbox/memory.h"
#include "toolbox/testing.h"
#include "system_blocks.h"

#include "resource_hooks.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Hands out two kinds of blocks from one process-wide heap under one lock. A relocatable block
// hangs from a Slot in a chunk that is never moved or freed, so its Handle stays good while the
// bytes change place; a non-relocatable block is known by its own address in a map. Sized requests
// pass a range check, then allocationAllowed, which counts, injects failures and scrambles, and
// only then reach malloc. Allocation, resizing and disposal leave their outcome in lastError for
// TbMemError. The test controls at the end set what allocationAllowed obeys and report which
// blocks are still live.
constexpr int32_t kGuardSize = 8;
constexpr uint8_t kGuardByte = 0xFD;
constexpr uint8_t kFreedByte = 0xDD;  // disposed blocks
constexpr uint8_t kMovedByte = 0xCB;  // the old place of a block that moved
constexpr uint8_t kFreshByte = 0xA7;  // new, not cleared blocks
// The largest size is 0x7FFFFFE8. Adding 15 in roundCapacity gives 0x7FFFFFF7, which still fits an
// int32_t, so the rounding cannot overflow.
constexpr int32_t kMaxBlockSize = 0x7FFFFFF0 - kGuardSize;
constexpr size_t kSlotsPerChunk = 1024;

// One master pointer with the manager's bookkeeping. A Handle is the address
// of `master`, the slot's first field.
struct Slot {
    Ptr master;
    // The bytes asked for, not the bytes reserved; 0 while the Handle is empty.
    int32_t size;
    // Room for the block's bytes, a multiple of 16. It must be what the block was allocated with,
    // since rawFree poisons that much, and shrinking in place leaves it unchanged.
    int32_t capacity;
    // The allocation count when the Handle was made. Moving or resizing the block keeps it, so it
    // names the same block in every report.
    uint32_t serial;
    int8_t flags;
    uint8_t inUse;  // kSlotFree, kSlotInUse or kSlotSystem
};
enum : uint8_t { kSlotFree = 0, kSlotInUse = 1, kSlotSystem = 2 };
static_assert(offsetof(Slot, master) == 0, "a Handle is the address of its slot");

// There is no capacity here: a non-relocatable block is allocated at its exact size and never
// resized.
struct PtrInfo {
    int32_t size;
    uint32_t serial;
};

struct Heap {
    // Recursive because locked functions call one another: TbCopyHandle holds it while newHandle
    // takes it again.
    std::recursive_mutex lock;
    // Chunks are only ever added. Freeing or moving one would break the Handles that point into
    // it.
    std::vector<Slot*> chunks;
    std::deque<Slot*> freeSlots;  // oldest first, so a stale Handle stays dead long
    std::unordered_map<uintptr_t, PtrInfo> ptrs;
    OSErr lastError = kNoErr;
    // Counts down to an injected failure; 0 means none is pending.
    int32_t failIn = 0;
    // Also the source of serials. Resizes and refused requests advance it too, so the serials of
    // live blocks have gaps.
    uint32_t allocations = 0;
    bool pluginRunning = false;
    uint32_t sweepFailAt = 0;  // the fail sweep's chosen allocation, 0 for none
    uint32_t sweepCount = 0;   // allocations while the plug-in ran, since the sweep's start
    bool scramble = false;
    bool reuseAtOnce = false;  // a freed slot is the next one given out
    int32_t damaged = 0;       // guard damage found so far, also in blocks since freed
    int32_t liveHandles = 0;
    int64_t liveBytes = 0;  // the sizes of the live blocks
    int64_t peakBytes = 0;  // the most liveBytes held since the last reset
};

Heap& heap() {
    static Heap* h = new Heap;  // never destroyed: the host may allocate during exit
    return *h;
}

using Guard = std::lock_guard<std::recursive_mutex>;

// Every change of a live block's size passes here, for the peak's count.
void noteSize(Heap& hp, int32_t from, int32_t to) {
    // Both sizes lie between 0 and kMaxBlockSize, so the 32-bit difference cannot overflow. A
    // block on the move counts once, by its new size, although both places exist for a moment.
    hp.liveBytes += to - from;
    if (hp.liveBytes > hp.peakBytes) hp.peakBytes = hp.liveBytes;
}

// Runs f on the heap with its lock held; answers what f answers.
template <typename F>
auto underLock(F f) {
    Heap& hp = heap();
    Guard g(hp.lock);
    // The return type is a plain auto, so a field comes back as a copy taken under the lock, not
    // as a reference read after it is released.
    return f(hp);
}

// Rounds up to a multiple of 16: 0 stays 0, 1 becomes 16, 16 stays 16, 17 becomes 32.
int32_t roundCapacity(int32_t size) { return (size + 15) & ~15; }

char* rawAllocate(int32_t capacity) {
    // The guard's room comes on top of the capacity, so a block filled to its capacity still has
    // one. It also means that a block of size 0 asks malloc for 8 bytes and gets a master pointer,
    // unlike an empty Handle.
    return static_cast<char*>(std::malloc(static_cast<size_t>(capacity) + kGuardSize));
}

// The guard follows the size, not the capacity, so that an overrun of a single byte shows. With
// size 10 and capacity 16 it covers bytes 10 to 17 of the 24 allocated.
void writeGuard(char* block, int32_t size) { std::memset(block + size, kGuardByte, kGuardSize); }

bool guardIntact(const char* block, int32_t size) {
    for (int32_t i = 0; i < kGuardSize; ++i)
        if (static_cast<uint8_t>(block[size + i]) != kGuardByte) return false;
    return true;
}

void checkGuard(Heap& hp, const char* block, int32_t size, uint32_t serial) {
    // Damage is counted and reported but not repaired, so a live block with a broken guard is
    // counted again at each check.
    if (!guardIntact(block, size)) {
        ++hp.damaged;
        std::fprintf(stderr, "toolbox: guard bytes damaged behind block #%u of %d bytes\n",
                     static_cast<unsigned>(serial), static_cast<int>(size));
    }
}

void rawFree(char* block, int32_t capacity, uint8_t poison) {
    // The capacity must be the one given to rawAllocate; a larger one would write past the
    // allocation.
    std::memset(block, poison, static_cast<size_t>(capacity) + kGuardSize);
    std::free(block);
}

// Finds the live slot at an address. The value is compared with the chunk ranges before it is used
// as a pointer, so arbitrary numbers may be asked about. An address inside a slot, such as its
// start plus 4, leaves a remainder and is refused, and so is a free slot. System slots count as
// live.
Slot* slotOf(Heap& hp, uint32_t value) {
    for (Slot* chunk : hp.chunks) {
        uintptr_t begin = reinterpret_cast<uintptr_t>(chunk);
        uintptr_t end = begin + kSlotsPerChunk * sizeof(Slot);
        if (value >= begin && value < end) {
            if ((value - begin) % sizeof(Slot) != 0) return nullptr;
            Slot* s = reinterpret_cast<Slot*>(value);
            return s->inUse ? s : nullptr;
        }
    }
    return nullptr;
}

Slot* slotOf(Heap& hp, Handle h) { return slotOf(hp, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h))); }

// Every allocation and resize passes here first: counts it, applies an
// injected failure, and in scramble mode moves every unlocked block.
bool allocationAllowed(Heap& hp) {
    ++hp.allocations;
    // The count moves only while the plug-in runs. It is at least 1 when compared, so a
    // sweepFailAt of 0 never matches.
    bool sweepFails = hp.pluginRunning && ++hp.sweepCount == hp.sweepFailAt;
    // With failIn at 3, two calls pass, leaving 2 and then 1, and the third reaches 0 and fails.
    // At 0 the first test stops the countdown, so the injection is spent after one failure.
    if ((hp.failIn > 0 && --hp.failIn == 0) || sweepFails) {
        hp.lastError = kMemFullErr;
        return false;
    }
    // Reached only by requests that were not refused, so an injected failure leaves every block
    // where it was.
    if (hp.scramble) {
        for (Slot* chunk : hp.chunks) {
            for (size_t i = 0; i < kSlotsPerChunk; ++i) {
                Slot& s = chunk[i];
                if (!s.inUse || !s.master || (s.flags & kHandleLocked)) continue;
                if (s.flags & kHandlePurgeable) {
                    // As a memory manager short of room would: the block goes,
                    // the Handle stays, empty, until its owner loads it again.
                    noteSize(hp, s.size, 0);
                    rawFree(s.master, s.capacity, kFreedByte);
                    s.master = nullptr;
                    s.size = 0;
                    s.capacity = 0;
                    continue;
                }
                assert(s.size <= s.capacity && "a block's bytes fit its place");
                // The new place is taken before the old one is freed, so the two addresses must
                // differ and a stale pointer cannot happen to stay right.
                char* moved = rawAllocate(s.capacity);
                // Without memory for the move the block simply stays; scrambling never fails the
                // request itself.
                if (!moved) continue;
                // The guard bytes travel with the contents, so damage done earlier is still found
                // at the next check.
                std::memcpy(moved, s.master, static_cast<size_t>(s.size) + kGuardSize);
                rawFree(s.master, s.capacity, kMovedByte);
                s.master = moved;
            }
        }
    }
    return true;
}

// Takes the oldest free slot and adds a chunk of 1024 when none is left. The caller must fill the
// slot at once, for it is no longer on the free list. Answers null when the chunk cannot be
// allocated.
Slot* takeSlot(Heap& hp) {
    if (hp.freeSlots.empty()) {
        // calloc matters: zeroed slots have inUse equal to kSlotFree and a null master, as the
        // assertion below expects.
        Slot* chunk = static_cast<Slot*>(std::calloc(kSlotsPerChunk, sizeof(Slot)));
        if (!chunk) return nullptr;
        hp.chunks.push_back(chunk);
        for (size_t i = 0; i < kSlotsPerChunk; ++i) hp.freeSlots.push_back(&chunk[i]);
    }
    Slot* s = hp.freeSlots.front();
    hp.freeSlots.pop_front();
    assert(s->inUse == kSlotFree && !s->master && "the free list holds only free slots");
    return s;
}

Handle newHandle(int32_t size, bool clear) {
    Heap& hp = heap();
    Guard g(hp.lock);
    // A bad size is refused before allocationAllowed, so it is not counted and does not use up an
    // injected failure.
    if (size < 0 || size > kMaxBlockSize) {
        hp.lastError = kMemFullErr;
        return nullptr;
    }
    // allocationAllowed has already set lastError when it refuses.
    if (!allocationAllowed(hp)) return nullptr;
    int32_t capacity = roundCapacity(size);
    char* block = rawAllocate(capacity);
    // The slot is taken only once the block exists, so a failed malloc costs no slot. If the slot
    // is what failed, the block is given back below; freeing null does nothing.
    Slot* s = block ? takeSlot(hp) : nullptr;
    if (!s) {
        std::free(block);
        hp.lastError = kMemFullErr;
        return nullptr;
    }
    std::memset(block, clear ? 0 : kFreshByte, static_cast<size_t>(capacity));
    // Must follow the fill, which covers the whole capacity and would overwrite a guard lying
    // inside it.
    writeGuard(block, size);
    *s = Slot{block, size, capacity, hp.allocations, 0, 1};
    ++hp.liveHandles;
    noteSize(hp, 0, size);
    hp.lastError = kNoErr;
    return &s->master;
}

// Gives a slot a fresh block of `size` bytes, keeping min(old, new) bytes.
bool moveBlock(Heap& hp, Slot& s, int32_t size, bool keepContents) {
    int32_t capacity = roundCapacity(size);
    char* block = rawAllocate(capacity);
    // Nothing has been changed yet, so on failure the Handle keeps its old block and contents.
    if (!block) return false;
    std::memset(block, kFreshByte, static_cast<size_t>(capacity));
    // An empty slot has nothing to copy or free, which is how TbReallocateHandle fills one again.
    if (s.master) {
        if (keepContents) std::memcpy(block, s.master, static_cast<size_t>(s.size < size ? s.size : size));
        rawFree(s.master, s.capacity, kMovedByte);
    }
    // Must come before s.size is overwritten, since it needs the old size.
    noteSize(hp, s.size, size);
    s.master = block;
    s.size = size;
    s.capacity = capacity;
    writeGuard(block, size);
    return true;
}

}  // namespace

TB_API Handle TbNewHandle(int32_t size) { return newHandle(size, false); }
TB_API Handle TbNewHandleClear(int32_t size) { return newHandle(size, true); }

TB_API Handle TbNewEmptyHandle(void) {
    Heap& hp = heap();
    Guard g(hp.lock);
    // No block is allocated, yet the call counts as an allocation: it gets a serial, can be made
    // to fail and triggers scrambling.
    if (!allocationAllowed(hp)) return nullptr;
    Slot* s = takeSlot(hp);
    if (!s) {
        hp.lastError = kMemFullErr;
        return nullptr;
    }
    *s = Slot{nullptr, 0, 0, hp.allocations, 0, 1};
    ++hp.liveHandles;
    hp.lastError = kNoErr;
    return &s->master;
}

TB_API void TbSetHandleSize(Handle h, int32_t size) {
    Heap& hp = heap();
    Guard g(hp.lock);
    Slot* s = slotOf(hp, h);
    if (!s) {
        hp.lastError = kNilHandleErr;
        return;
    }
    // An empty Handle cannot be resized; TbReallocateHandle gives it a block.
    if (!s->master) {
        hp.lastError = kMemPurgedErr;
        return;
    }
    if (size < 0 || size > kMaxBlockSize) {
        hp.lastError = kMemFullErr;
        return;
    }
    // Checked before anything is written, because resizing lays a new guard and would hide damage
    // to the old one.
    checkGuard(hp, s->master, s->size, s->serial);
    // This may move the block, so s->master must be read afresh afterwards. The slot itself stays
    // put, so s remains valid.
    if (!allocationAllowed(hp)) return;
    bool locked = (s->flags & kHandleLocked) != 0;
    // Resizes in place when the bytes fit, except that scramble mode moves an unlocked block even
    // then. A block of 10 bytes has capacity 16: growing to 16 stays in place, while 17 needs a
    // move, or fails if it is locked.
    if (size <= s->capacity && (locked || !hp.scramble)) {
        // The bytes gained held the old guard or leftovers; the fresh pattern marks them as not
        // yet written.
        if (size > s->size) std::memset(s->master + s->size, kFreshByte, static_cast<size_t>(size - s->size));
        noteSize(hp, s->size, size);
        s->size = size;
        writeGuard(s->master, size);
    } else if (locked) {
        hp.lastError = kMemFullErr;  // a locked block cannot grow beyond its place
        return;
    } else if (!moveBlock(hp, *s, size, true)) {
        hp.lastError = kMemFullErr;
        return;
    }
    hp.lastError = kNoErr;
}

TB_API int32_t TbGetHandleSize(Handle h) {
    Heap& hp = heap();
    Guard g(hp.lock);
    Slot* s = slotOf(hp, h);
    if (!s) {
        hp.lastError = kNilHandleErr;
        return 0;
    }
    hp.lastError = kNoErr;
    // An empty Handle answers 0 as a dead one does; only lastError tells them apart.
    return s->master ? s->size : 0;
}

namespace {
void disposeSlot(Heap& hp, Slot* s) {
    if (s->master) {
        checkGuard(hp, s->master, s->size, s->serial);
        rawFree(s->master, s->capacity, kFreedByte);
    }
    assert(s->inUse != kSlotFree && "a slot is disposed of once");
    // System blocks left this count when they were made, so only ordinary ones are taken off.
    if (s->inUse == kSlotInUse) --hp.liveHandles;
    assert(hp.liveHandles >= 0);
    noteSize(hp, s->size, 0);
    *s = Slot{};
    // takeSlot takes from the front, so a slot put there is the next given out, while one put at
    // the back waits behind all the others.
    if (hp.reuseAtOnce) hp.freeSlots.push_front(s);
    else hp.freeSlots.push_back(s);
    hp.lastError = kNoErr;
}
}  // namespace

TB_API void TbDisposeHandle(Handle h) {
    Heap& hp = heap();
    Guard g(hp.lock);
    Slot* s = slotOf(hp, h);
    if (!s) {
        hp.lastError = kNilHandleErr;
        return;
    }
    if (s->inUse == kSlotSystem) {
        hp.lastError = kMemWZErr;  // the Toolbox's own blocks are not the caller's to free
        return;
    }
    if (s->flags & kHandleResource) {
        // The resource map still holds it: a release was meant. Counted with
        // heap damage so that tests see it; the map forgets the Handle.
        ++hp.damaged;
        std::fprintf(stderr, "toolbox: resource Handle of block #%u disposed of instead of released\n",
                     static_cast<unsigned>(s->serial));
        // Told while the slot is still in use, so a query made from there still finds the Handle
        // live. disposeSlot clears it afterwards.
        toolbox::resourceHandleDisposed(h);
    }
    disposeSlot(hp, s);
}

Handle toolbox::newSystemHandle(int32_t size) {
    Heap& hp = heap();
    Guard g(hp.lock);
    // Only failIn is held back. The allocation still counts, so the fail sweep can refuse it and
    // the caller must expect null.
    int32_t pending = hp.failIn;
    hp.failIn = 0;  // the Toolbox's own set-up is not an allocation a test means to fail
    Handle h = newHandle(size, true);
    hp.failIn = pending;
    if (!h) return nullptr;
    Slot* s = slotOf(hp, h);
    s->inUse = kSlotSystem;
    // newHandle counted it as the caller's. Taking it off keeps the Toolbox's own blocks out of
    // TbTestLiveBlocks.
    --hp.liveHandles;
    return h;
}

void toolbox::disposeSystemHandle(Handle h) {
    Heap& hp = heap();
    Guard g(hp.lock);
    Slot* s = slotOf(hp, h);
    // A dead Handle or an ordinary block is left alone.
    if (s && s->inUse == kSlotSystem) disposeSlot(hp, s);
}

namespace {
template <typename F>
void withSlot(Handle h, F f) {
    Heap& hp = heap();
    Guard g(hp.lock);
    Slot* s = slotOf(hp, h);
    if (!s) {
        hp.lastError = kNilHandleErr;
        return;
    }
    // Set before f runs, so that f can replace it with an error of its own, as TbEmptyHandle does.
    hp.lastError = kNoErr;
    f(*s);
}
}  // namespace

TB_API void TbLockHandle(Handle h) {
    // A flag and not a count: one unlock undoes any number of locks.
    withSlot(h, [](Slot& s) { s.flags |= kHandleLocked; });
}
TB_API void TbUnlockHandle(Handle h) {
    withSlot(h, [](Slot& s) { s.flags &= ~kHandleLocked; });
}
TB_API void TbMarkPurgeable(Handle h) {
    withSlot(h, [](Slot& s) { s.flags |= kHandlePurgeable; });
}
TB_API void TbMarkNotPurgeable(Handle h) {
    withSlot(h, [](Slot& s) { s.flags &= ~kHandlePurgeable; });
}
TB_API void TbMarkResource(Handle h, int on) {
    withSlot(h, [on](Slot& s) {
        if (on) s.flags |= kHandleResource;
        else s.flags &= ~kHandleResource;
    });
}

TB_API int8_t TbGetHandleState(Handle h) {
    // Remains the answer for a dead Handle, with kNilHandleErr in lastError.
    int8_t state = 0;
    withSlot(h, [&state](Slot& s) { state = s.flags; });
    return state;
}

TB_API void TbSetHandleState(Handle h, int8_t state) {
    // Replaces all three flags at once, the resource flag included, and drops any other bit of the
    // given state.
    const int8_t known = static_cast<int8_t>(kHandleLocked | kHandlePurgeable | kHandleResource);
    withSlot(h, [state, known](Slot& s) { s.flags = static_cast<int8_t>(state & known); });
}

TB_API void TbEmptyHandle(Handle h) {
    withSlot(h, [](Slot& s) {
        Heap& hp = heap();
        if (s.flags & kHandleLocked) {
            hp.lastError = kMemLockedErr;
            return;
        }
        if (s.master) {
            checkGuard(hp, s.master, s.size, s.serial);
            rawFree(s.master, s.capacity, kFreedByte);
        }
        // The slot stays in use with no block, so the Handle still counts as live until it is
        // disposed of.
        noteSize(hp, s.size, 0);
        s.master = nullptr;
        s.size = 0;
        s.capacity = 0;
    });
}

TB_API void TbReallocateHandle(Handle h, int32_t size) {
    Heap& hp = heap();
    Guard g(hp.lock);
    Slot* s = slotOf(hp, h);
    if (!s) {
        hp.lastError = kNilHandleErr;
        return;
    }
    if (s->flags & kHandleLocked) {
        hp.lastError = kMemLockedErr;
        return;
    }
    // The size is tested first, so a bad one is neither counted nor able to trigger scrambling.
    if (size < 0 || size > kMaxBlockSize || !allocationAllowed(hp)) {
        hp.lastError = kMemFullErr;
        return;
    }
    // The old contents are dropped and the new bytes hold the fresh pattern; the caller has to
    // load them again.
    if (!moveBlock(hp, *s, size, false)) {
        hp.lastError = kMemFullErr;
        return;
    }
    hp.lastError = kNoErr;
}

TB_API OSErr TbPtrToHandle(const void* source, Handle* copy, int32_t size) {
    Heap& hp = heap();
    Guard g(hp.lock);
    // In scramble mode this moves unlocked blocks before source is read, so source must not point
    // into one.
    Handle h = newHandle(size, false);
    if (!h) {
        *copy = nullptr;
        return hp.lastError;
    }
    if (size > 0) std::memcpy(*h, source, static_cast<size_t>(size));
    *copy = h;
    return kNoErr;
}

TB_API OSErr TbCopyHandle(Handle source, Handle* copy) {
    Heap& hp = heap();
    Guard g(hp.lock);
    Slot* s = slotOf(hp, source);
    if (!s) return hp.lastError = kNilHandleErr;
    if (!s->master) return hp.lastError = kMemPurgedErr;
    // The copy takes the size and bytes only; its flags start clear, so it is unlocked whatever
    // the source was.
    int32_t size = s->size;
    Handle h = newHandle(size, false);  // may move the source block in scramble mode
    if (!h) {
        *copy = nullptr;
        return hp.lastError;
    }
    // Reads s->master again instead of a pointer kept from before newHandle, which would name the
    // block's old place.
    if (size > 0) std::memcpy(*h, s->master, static_cast<size_t>(size));
    *copy = h;
    return kNoErr;
}

TB_API OSErr TbMemError(void) {
    return underLock([&](Heap& hp) { return hp.lastError; });
}

TB_API int TbIsLiveHandle(uint32_t value) {
    return underLock([&](Heap& hp) { return slotOf(hp, value) != nullptr; });
}

TB_API int TbIsLivePtr(uint32_t value) {
    // Only the start of a block matches, not an address inside it.
    return underLock([&](Heap& hp) { return hp.ptrs.count(value) != 0; });
}

namespace {
Ptr newPtr(int32_t size, bool clear) {
    Heap& hp = heap();
    Guard g(hp.lock);
    if (size < 0 || size > kMaxBlockSize || !allocationAllowed(hp)) {
        hp.lastError = kMemFullErr;
        return nullptr;
    }
    // The size is not rounded, so TbDisposePtr can pass the recorded size to rawFree as the
    // capacity.
    char* block = rawAllocate(size);
    if (!block) {
        hp.lastError = kMemFullErr;
        return nullptr;
    }
    std::memset(block, clear ? 0 : kFreshByte, static_cast<size_t>(size));
    writeGuard(block, size);
    hp.ptrs[reinterpret_cast<uintptr_t>(block)] = PtrInfo{size, hp.allocations};
    noteSize(hp, 0, size);
    hp.lastError = kNoErr;
    return block;
}
}  // namespace

TB_API Ptr TbNewPtr(int32_t size) { return newPtr(size, false); }
TB_API Ptr TbNewPtrClear(int32_t size) { return newPtr(size, true); }

TB_API void TbDisposePtr(Ptr p) {
    Heap& hp = heap();
    Guard g(hp.lock);
    // Looked up before p is touched, so an address that is not in the map is reported and never
    // read.
    auto it = hp.ptrs.find(reinterpret_cast<uintptr_t>(p));
    if (it == hp.ptrs.end()) {
        hp.lastError = kMemWZErr;
        return;
    }
    checkGuard(hp, p, it->second.size, it->second.serial);
    rawFree(p, it->second.size, kFreedByte);
    // Must come before the erase, which invalidates the iterator holding the size.
    noteSize(hp, it->second.size, 0);
    hp.ptrs.erase(it);
    hp.lastError = kNoErr;
}

TB_API int32_t TbGetPtrSize(Ptr p) {
    Heap& hp = heap();
    Guard g(hp.lock);
    auto it = hp.ptrs.find(reinterpret_cast<uintptr_t>(p));
    if (it == hp.ptrs.end()) {
        hp.lastError = kMemWZErr;
        return 0;
    }
    hp.lastError = kNoErr;
    return it->second.size;
}

TB_API void TbCopyBytes(const void* source, void* dest, int32_t count) {
    // memmove allows the two ranges to overlap. A count of zero or less copies nothing.
    if (count > 0) std::memmove(dest, source, static_cast<size_t>(count));
}

// ---- test controls ----

TB_API void TbTestFailAllocation(int32_t n) {
    // 1 fails the very next allocation; 0 or less cancels a pending failure.
    return underLock([&](Heap& hp) { hp.failIn = n > 0 ? n : 0; });
}

TB_API int32_t TbTestPendingFailure(void) {
    return underLock([&](Heap& hp) { return hp.failIn; });
}

TB_API uint32_t TbTestAllocationCount(void) {
    return underLock([&](Heap& hp) { return hp.allocations; });
}

TB_API int TbTestSetPluginRunning(int running) {
    return underLock([&](Heap& hp) {
        // The former state is returned so that nested callers can put it back.
        bool was = hp.pluginRunning;
        hp.pluginRunning = running != 0;
        return was ? 1 : 0;
    });
}

TB_API int TbTestPluginRunning(void) {
    return underLock([&](Heap& hp) { return hp.pluginRunning ? 1 : 0; });
}

TB_API void TbTestSweepFailAllocation(uint32_t n) {
    return underLock([&](Heap& hp) {
        // Setting the target restarts the count, so n is relative to this call. With 0 nothing
        // fails and the allocations are merely counted.
        hp.sweepFailAt = n;
        hp.sweepCount = 0;
    });
}

TB_API uint32_t TbTestSweepAllocations(void) {
    return underLock([&](Heap& hp) { return hp.sweepCount; });
}

TB_API void TbTestSetScramble(int on) {
    return underLock([&](Heap& hp) { hp.scramble = on != 0; });
}

TB_API int TbTestScramble(void) {
    return underLock([&](Heap& hp) { return hp.scramble; });
}

TB_API void TbTestSetHandleReuse(int atOnce) {
    return underLock([&](Heap& hp) { hp.reuseAtOnce = atOnce != 0; });
}

TB_API int32_t TbTestCheckHeap(void) {
    Heap& hp = heap();
    Guard g(hp.lock);
    for (Slot* chunk : hp.chunks)
        for (size_t i = 0; i < kSlotsPerChunk; ++i) {
            Slot& s = chunk[i];
            if (s.inUse && s.master) checkGuard(hp, s.master, s.size, s.serial);
        }
    for (auto& p : hp.ptrs) checkGuard(hp, reinterpret_cast<char*>(p.first), p.second.size, p.second.serial);
    // The total includes damage found at earlier disposals and resource Handles wrongly disposed
    // of. Resetting it makes each call report only what is new or still broken.
    int32_t found = hp.damaged;
    hp.damaged = 0;
    return found;
}

TB_API int32_t TbTestLiveBlocks(void) {
    return underLock([&](Heap& hp) { return hp.liveHandles + static_cast<int32_t>(hp.ptrs.size()); });
}

TB_API int32_t TbTestPeakLiveBytes(void) {
    return underLock([&](Heap& hp) { return static_cast<int32_t>(hp.peakBytes); });
}

TB_API int32_t TbTestResetPeakLiveBytes(void) {
    return underLock([&](Heap& hp) {
        // Restarts from the bytes held now, not from 0, and returns them as the base for later
        // comparisons.
        hp.peakBytes = hp.liveBytes;
        return static_cast<int32_t>(hp.liveBytes);
    });
}

TB_API int32_t TbTestLiveSerials(uint32_t since, uint32_t* serials, int32_t capacity) {
    Heap& hp = heap();
    Guard g(hp.lock);
    int32_t count = 0;
    auto note = [&](uint32_t serial) {
        // A block made exactly at the mark is left out, so TbTestAllocationCount taken beforehand
        // serves as since.
        if (serial <= since) return;
        if (serials && count < capacity) serials[count] = serial;
        // Counts past the capacity too, so a caller can learn the room needed by passing null.
        ++count;
    };
    for (Slot* chunk : hp.chunks)
        for (size_t i = 0; i < kSlotsPerChunk; ++i)
            if (chunk[i].inUse == kSlotInUse) note(chunk[i].serial);
    for (auto& p : hp.ptrs) note(p.second.serial);
    return count;
}

TB_API int32_t TbTestHandleStates(TbHandleState* states, int32_t capacity) {
    Heap& hp = heap();
    Guard g(hp.lock);
    int32_t count = 0;
    for (Slot* chunk : hp.chunks)
        for (size_t i = 0; i < kSlotsPerChunk; ++i) {
            const Slot& s = chunk[i];
            if (s.inUse != kSlotInUse) continue;
            if (states && count < capacity)
                states[count] = TbHandleState{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&chunk[i])), s.serial,
                                              s.flags};
            ++count;
        }
    return count;
}

TB_API int32_t TbTestDescribeBlocks(uint32_t since, char* buffer, int32_t capacity) {
    Heap& hp = heap();
    Guard g(hp.lock);
    int32_t count = 0;
    std::string text;
    auto describe = [&](const char* kind, uint32_t serial, int32_t size, const char* bytes) {
        if (serial <= since) return;
        ++count;
        char line[160];
        int n = std::snprintf(line, sizeof line, "%s #%u, %d bytes:", kind, static_cast<unsigned>(serial),
                              static_cast<int>(size));
        // At most 16 bytes are shown, three characters each, which fits the line buffer along with
        // the heading. An empty Handle has no bytes to show.
        for (int32_t i = 0; bytes && i < size && i < 16; ++i)
            n += std::snprintf(line + n, sizeof line - n, " %02X", static_cast<uint8_t>(bytes[i]));
        text += line;
        text += '\n';
    };
    for (Slot* chunk : hp.chunks)
        for (size_t i = 0; i < kSlotsPerChunk; ++i)
            if (chunk[i].inUse == kSlotInUse) describe("Handle", chunk[i].serial, chunk[i].size, chunk[i].master);
    for (auto& p : hp.ptrs) describe("Ptr", p.second.serial, p.second.size, reinterpret_cast<char*>(p.first));
    if (buffer && capacity > 0) {
        // Keeps one byte for the terminator and cuts the text to fit; the returned count still
        // covers every block.
        size_t n = text.size() < static_cast<size_t>(capacity - 1) ? text.size() : static_cast<size_t>(capacity - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }
    return count;
}
