// Host services that the plug-in's operating-system commands call.
#pragma once

namespace harness {

class Host;

// Selector -122: the host runs while the plug-in waits for a process. The
// stand-in counts the calls (Host::callCount) and runs Host::idleHook.
void installSystemServices(Host& host);

}  // namespace harness
