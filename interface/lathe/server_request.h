// The request that a server host hands to its plug-in with kEventServerRequest
// (host_event.h), and the codes of the questions a client's plug-in puts to it.
#pragma once
#include "lathe/basics.h"

#pragma pack(push, 2)

struct ServerRequest {
    uint32_t code;      // four-character code, machine byte order
    int16_t subCode;    // two-character code, machine byte order
    int32_t replySize;  // written by the plug-in: 0, or 4 with a reply block
};
static_assert(sizeof(ServerRequest) == 10);
static_assert(offsetof(ServerRequest, code) == 0);
static_assert(offsetof(ServerRequest, subCode) == 4);
static_assert(offsetof(ServerRequest, replySize) == 6);

#pragma pack(pop)

constexpr uint32_t kRequestHostId = fourCC("GPID");
constexpr uint32_t kRequestServer = fourCC("SRVR");
constexpr int16_t kSubCodeId = twoCC("ID");
constexpr int16_t kSubCodePresent = twoCC("PF");
constexpr int16_t kSubCodeUsers = twoCC("US");
static_assert(kRequestHostId == 0x47504944 && kRequestServer == 0x53525652);
static_assert(kSubCodeId == 0x4944 && kSubCodePresent == 0x5046 && kSubCodeUsers == 0x5553);

// The number by which the host knows this plug-in when it forwards a request.
constexpr int32_t kPluginNumber = 21749;
// The reply block: the answer in 4 bytes, most significant first.
constexpr int32_t kReplyBlockSize = 4;
