// Client/server queries: on a client, GetHostID, ServerPluginPresent and
// GetUserCount put their question to the plug-in on the server through the
// host (kHostServerRequest, 102); on the server, kEventServerRequest (-205)
// answers it.
#pragma once
#include <cstdint>

#include "host/records.h"
#include "lathe/server_request.h"

namespace lathe {

// Asks the plug-in on the server. Answers the reply, or -1 when there is none;
// `error`, when given, receives 0, the host's result code, or -1 for a
// missing or unreadable reply.
int32_t serverQuery(uint32_t code, int16_t subCode, int32_t* error);

// kEventServerRequest (-205): answers the address of a 4-byte reply block holding the answer
// most significant byte first, or 0 when the request gets no reply.
int32_t AnswerServerRequest(ServerRequest* request);

int32_t GetHostID();
int32_t ServerPluginPresent();
int32_t GetUserCount();

}  // namespace lathe
