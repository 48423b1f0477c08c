// kHostServerRequest for a host that is not connected to a server.
#pragma once

namespace harness {

class Host;

// Serves kHostServerRequest with an error: there is no server to ask.
void installServerServices(Host& host);

}  // namespace harness
