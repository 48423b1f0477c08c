// kHostServerRequest on a host that has no server to ask. A ServerLink
// replaces it while the host is connected to one.
#include "server/server_services.h"

#include "server/server_protocol.h"
#include "stand_in/stand_in_host.h"

namespace harness {

void installServerServices(Host& host) {
    host.serve(kHostServerRequest, [](HostBlock& b) {
        b.handle = 0;
        b.result = kServerUnreachable;
    });
}

}  // namespace harness
