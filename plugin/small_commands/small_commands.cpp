// Handlers of the small host commands.
#include "small_commands/small_commands.h"

#include "globals/globals.h"
#include "host/call_host.h"
#include "host/live_object.h"
#include "lathe/result_codes.h"

namespace lathe {

// Handles commands that either work on the plug-in's globals or pass one HostBlock to the host and
// answer from its fields. The resource file and double-click handlers keep their state in
// globals(), so a result can depend on earlier calls. The Handle and flag getters look at the
// block's result before they use what else it holds.
void SetResourceFile(int32_t reference) {
    PluginGlobals& g = globals();
    if (reference == 0) {
        g.resFileInUse = g.ownResFile;
        return;
    }
    // Values that do not fit count as no choice; merely cut to 16 bits, 70000 would name file
    // 4464.
    g.chosenResFile = (reference == -1 || reference < -32768 || reference > 32767) ? int16_t(-1)
                                                                                   : static_cast<int16_t>(reference);
    g.resFileInUse = g.chosenResFile == -1 ? g.ownResFile : g.chosenResFile;
}

int32_t IsDoubleClick(int32_t key1, int32_t key2) {
    PluginGlobals& g = globals();
    uint32_t now = TbTickCount();
    // Unsigned difference: still right when the tick count wraps.
    bool doubleClick = key1 == g.clickKey1 && key2 == g.clickKey2 && now - g.clickTicks <= TbDoubleClickTicks();
    // Stored whether or not the test succeeded, so this click can begin the next double-click.
    g.clickKey1 = key1;
    g.clickKey2 = key2;
    g.clickTicks = now;
    return doubleClick ? 1 : 0;
}

int32_t GetHostHandle(int16_t number, uint32_t* variable) {
    if (*variable != 0) {
        // The variable's old Handle goes whatever the host answers. A value that
        // is not one of the memory manager's Handles is dropped, not disposed.
        if (callerHandle(*variable)) TbDisposeHandle(asHandle(*variable));
        *variable = 0;
    }
    HostBlock block;
    block.number = number;
    callHost(kHostGetHandle, block);
    // On an error the variable holds 0, not the Handle it came with.
    if (block.result != 0) return block.result;
    *variable = block.handle;
    return 0;
}

int32_t PutHostHandle(int16_t number, uint32_t handle) {
    // Refused before the host is called, so the host gets only live Handles.
    if (!liveHandle(handle)) return kBadParameter;
    HostBlock block;
    block.number = number;
    block.handle = handle;
    callHost(kHostPutHandle, block);
    return block.result;
}

void ExchangeLongs(int32_t* a, int32_t* b) {
    // Both values are read before either is written; with the same address twice the long keeps
    // its value.
    int32_t first = *a;
    int32_t second = *b;
    *a = second;
    *b = first;
}

int32_t GetHostFlag() {
    HostBlock block;
    block.value272 = 0;
    callHost(kHostGetFlag, block);
    return block.result != 0 ? block.result : block.value272;
}

void SetHostFlag(int32_t on) {
    HostBlock block;
    block.value272 = on != 0 ? 1 : 0;
    callHost(kHostSetFlag, block);
}

int32_t Reserved79() { return 0; }
int32_t Reserved84() { return kRefused; }

}  // namespace lathe
