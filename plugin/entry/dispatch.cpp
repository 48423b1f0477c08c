// The library's one entry point. Makes the data handle's globals current,
// answers start-up and shut-down, and runs every other selector through the
// command table.
#include "entry/dispatch.h"

#include <cassert>

#include "entry/lifecycle.h"
#include "globals/globals.h"
#include "host/live_object.h"
#include "lathe/host_event.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

void startUp(const Call& c) {
    InitBlock& init = *static_cast<InitBlock*>(c.block);
    setCallHost(reinterpret_cast<CallHostProc>(static_cast<uintptr_t>(init.callHost)));
    Handle h = TbNewHandle(kPluginGlobalsSize);
    if (h && !protectHandle(h)) {
        TbDisposeHandle(h);
        h = nullptr;
    }
    if (!h) {
        *c.result = kNoGlobals;
        return;
    }
    TbLockHandle(h);
    setCurrentGlobals(h);
    *c.dataHandle = handleValue(h);
    *c.result = StartUp(init);
}

void store(int32_t* result, Store how, int32_t answer) {
    switch (how) {
        case Store::Long: *result = answer; break;
        case Store::Short: *result = static_cast<int16_t>(answer); break;
        case Store::Byte: *result = static_cast<uint8_t>(answer); break;
        case Store::None:
        case Store::ByHandler: break;
    }
}

// Host events: start-up, shut-down and the others of the table. Out of line
// and of the entry point's own signature, like runHandler below, so that the
// entry point reaches them with a jump and needs no stack frame of its own.
__attribute__((noinline)) void __stdcall hostEvent(int32_t selector, void* block, uint32_t* dataHandle,
                                                   int32_t* result) {
    if (selector == kEventStartUp || selector == kEventStartUpAlternate) {
        if (!currentGlobalsHandle()) startUp(Call{selector, block, dataHandle, result});
        return;
    }
    if (!currentGlobalsHandle()) return;
    if (selector == kEventShutDown || selector == kEventShutDownAlternate) {
        ShutDown(dataHandle);
        return;
    }
    // Unsigned arithmetic: a selector near INT_MIN wraps to an index past the table.
    uint32_t index = static_cast<uint32_t>(selector) - static_cast<uint32_t>(kLowestSelector);
    if (index >= static_cast<uint32_t>(kTableSize)) return;
    const Entry& e = kCommandTable[index];
    if (e.answered) *result = e.answer;
    else if (e.run) store(result, e.store, e.run(Call{selector, block, dataHandle, result}));
}

// A started plug-in's command whose row has a handler: the handler, and its
// answer stored as the row says. The call arrives as one record, laid out on
// the stack as the entry point's own four arguments, so the entry point hands
// it on with a jump and the handler reads it where it lies.
__attribute__((noinline)) void __stdcall runHandler(Call call) {
    const Entry& e = entryFor(call.selector);
    if (e.run) store(call.result, e.store, e.run(call));
}

}  // namespace

}  // namespace lathe

extern "C" void __stdcall DaziDIzod(int32_t selector, void* block, uint32_t* dataHandle, int32_t* result) {
    using namespace lathe;
    Handle current = asHandle(*dataHandle);
    setCurrentGlobals(current);
    // Commands (1 to 90) first: a host calls them far more often than it
    // sends events, and none of them is start-up or shut-down.
    if (selector <= 0) return hostEvent(selector, block, dataHandle, result);
    // Unsigned arithmetic: a selector near INT_MAX gives an index past the table.
    uint32_t index = static_cast<uint32_t>(selector) - static_cast<uint32_t>(kLowestSelector);
    if (index >= static_cast<uint32_t>(kTableSize) || !current) return;
    const Entry& e = kCommandTable[index];
    if (e.answered) *result = e.answer;
    else return runHandler(Call{selector, block, dataHandle, result});
}
