// Start-up and shut-down sequences, and the small host events.
#include "entry/lifecycle.h"

#include "cipher/twin_generator.h"
#include "globals/globals.h"
#include "host/live_object.h"
#include "progress/progress_command.h"
#include "system/log_file.h"

namespace lathe {

int32_t StartUp(InitBlock& init) {
    PluginGlobals& g = globals();
    g.hostVersion = init.hostVersion;

    HostBlock block;  // zeroed; the host fills what it answers
    callHost(kHostFlags, block);
    // Bit 25 marks a server and bit 26 a client; a host may set both.
    uint32_t flags = static_cast<uint32_t>(block.value272);
    g.isServer = (flags >> 25) & 1;
    g.isClient = (flags >> 26) & 1;

    // The major version is in bits 8 to 15: 0x0650 gives 6, while 0x0510 gives 5 and leaves
    // pluginAnswer as it came.
    g.hostIsV6 = ((g.hostVersion >> 8) & 0xFF) >= 6;
    if (g.hostIsV6) init.pluginAnswer = kV6PluginAnswer;

    g.userCount = g.isServer ? 0 : 1;
    g.clickKey1 = 0;
    g.clickKey2 = 0;
    g.clickTicks = 0;

    callHost(kHostOwnResourceFile, block);
    g.ownResFile = block.resourceFile;
    g.resFileInUse = block.resourceFile;
    g.chosenResFile = -1;

    // Fixed seeds give the generator the same state after each start-up.
    twin::seed(g.random, 0, 0);
    ProgressCommand(kProgressStartUp, nullptr, nullptr, nullptr);
    return kStartUpAnswer;
}

void ShutDown(uint32_t* dataHandle) {
    ProgressCommand(kProgressShutDown, nullptr, nullptr, nullptr);
    LogClose();
    // The subsystems end first, while the globals still exist, and the Handle is fetched before
    // setCurrentGlobals drops it.
    Handle h = currentGlobalsHandle();
    TbUnlockHandle(h);
    releaseHandle(h);
    TbDisposeHandle(h);
    setCurrentGlobals(nullptr);
    *dataHandle = 0;
}

int32_t UserArrived() {
    ++globals().userCount;
    return 1;
}

int32_t UserLeft() {
    --globals().userCount;
    return 0;
}

int32_t DisposeReplyBlock(int32_t* slot) {
    if (*slot == 0) return 0;
    // Going through uint32_t keeps an address above 0x7FFFFFFF from being sign-extended when it is
    // widened to a pointer.
    TbDisposePtr(reinterpret_cast<Ptr>(static_cast<uintptr_t>(static_cast<uint32_t>(*slot))));
    *slot = 0;
    return 0;
}

}  // namespace lathe
