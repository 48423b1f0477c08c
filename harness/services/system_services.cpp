// The stand-in host's work while the plug-in waits for a process.
#include "services/system_services.h"

#include <memory>

#include "stand_in/stand_in_host.h"

namespace harness {

void installSystemServices(Host& host) {
    // The hook may call the plug-in again, which may wait in turn; the host
    // does not start the hook again while it runs.
    auto running = std::make_shared<bool>(false);
    host.serve(kHostIdle, [&host, running](HostBlock&) {
        if (!host.idleHook || *running) return;
        *running = true;
        auto hook = host.idleHook;  // the hook may replace itself
        hook();
        *running = false;
    });
}

}  // namespace harness
