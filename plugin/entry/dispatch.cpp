// The library's one entry point. Makes the data handle's globals current,
// answers start-up and shut-down, and runs every other selector through the
// command table.
#include "entry/dispatch.h"

#include <cassert>

#include "entry/globals.h"
#include "host/live_object.h"
#include "entry/lifecycle.h"
#include "lathe/result_codes.h"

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

void store(const Call& c, Store how, int32_t answer) {
    switch (how) {
        case Store::Long: *c.result = answer; break;
        case Store::Short: *c.result = static_cast<int16_t>(answer); break;
        case Store::Byte: *c.result = static_cast<uint8_t>(answer); break;
        case Store::None:
        case Store::ByHandler: break;
    }
}

}  // namespace

extern "C" void __stdcall DaziDIzod(int32_t selector, void* block, uint32_t* dataHandle, int32_t* result) {
    Call c{selector, block, dataHandle, result};
    setCurrentGlobals(asHandle(*dataHandle));
    if (selector == -1 || selector == -200) {
        if (!currentGlobalsHandle()) startUp(c);
        return;
    }
    if (!currentGlobalsHandle()) return;
    if (selector == -2 || selector == -220) {
        ShutDown(dataHandle);
        return;
    }
    // Unsigned arithmetic: a selector near INT_MAX wraps instead of overflowing.
    uint32_t index = static_cast<uint32_t>(selector) - static_cast<uint32_t>(kLowestSelector);
    if (index >= static_cast<uint32_t>(kTableSize)) return;
    const Entry& e = entryFor(selector);
    if (!e.run) return;
    assert(globalsStayLocked());
    store(c, e.store, e.run(c));
}
