// Client/server queries: on a client, GetHostID, ServerPluginPresent and
// GetUserCount put their question to the plug-in on the server through the
// host (selector 102); on the server, event -205 answers it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/records.h"

#pragma pack(push, 2)

// The request the host hands to the answering plug-in with event -205.
struct ServerRequest {
    uint32_t code;       // four-character code, machine byte order
    int16_t subCode;     // two-character code, machine byte order
    int32_t replySize;   // written by the plug-in: 0, or 4 with a reply block
};
static_assert(offsetof(ServerRequest, code) == 0);
static_assert(offsetof(ServerRequest, subCode) == 4);
static_assert(offsetof(ServerRequest, replySize) == 6);
static_assert(sizeof(ServerRequest) == 10);

#pragma pack(pop)

constexpr uint32_t kRequestHostId = fourCC("GPID");
constexpr uint32_t kRequestServer = fourCC("SRVR");
constexpr int16_t twoCC(const char (&s)[3]) {
    return static_cast<int16_t>((uint16_t(uint8_t(s[0])) << 8) | uint16_t(uint8_t(s[1])));
}
constexpr int16_t kSubCodeId = twoCC("ID");
constexpr int16_t kSubCodePresent = twoCC("PF");
constexpr int16_t kSubCodeUsers = twoCC("US");
static_assert(kRequestHostId == 0x47504944 && kRequestServer == 0x53525652);
static_assert(kSubCodeId == 0x4944 && kSubCodePresent == 0x5046 && kSubCodeUsers == 0x5553);

// The number by which the host knows this plug-in when it forwards a request.
constexpr int32_t kPluginNumber = 21749;
constexpr int32_t kReplyBlockSize = 4;

// Asks the plug-in on the server. Answers the reply, or -1 when there is none;
// `error`, when given, receives 0, the host's result code, or -1 for a
// missing or unreadable reply.
int32_t ServerQuery(uint32_t code, int16_t subCode, int32_t* error);

// Event -205: answers the address of a 4-byte reply block holding the answer
// most significant byte first, or 0 when the request gets no reply.
int32_t AnswerServerRequest(ServerRequest* request);

int32_t GetHostID();
int32_t ServerPluginPresent();
int32_t GetUserCount();
