// The asking side (serverQuery and the three commands) and the answering side
// (kEventServerRequest, -205) of client/server queries. Answers travel as four bytes, most
// significant first, so the two machines need not share a byte order.
#include "server_queries/server_query.h"

#include "globals/globals.h"
#include "host/call_host.h"
#include "host/live_object.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

// Host selector 91: the identifier of this machine. Answers the host's result
// code, -1 when the host leaves the preset code alone.
int16_t askHostIdentifier(int32_t* identifier) {
    HostBlock block{};
    block.result = kFailed;
    callHost(kHostIdentifier, block);
    *identifier = block.value272;
    return block.result;
}

int32_t readBigEndian(const char* p) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(p);
    return static_cast<int32_t>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) |
                                uint32_t(b[3]));
}

void writeBigEndian(char* p, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (24 - 8 * i));
}

bool isClient() { return globals().isClient == 1; }

}  // namespace

int32_t serverQuery(uint32_t code, int16_t subCode, int32_t* error) {
    HostBlock block{};
    block.result = kFailed;  // a host that does not answer leaves an error
    block.value272 = kPluginNumber;
    block.value280 = static_cast<int32_t>(code);
    block.value284 = subCode;  // sign-extended
    callHost(kHostServerRequest, block);

    // The reply Handle stays the host's. One that is not a live block of at
    // least four bytes is treated as no reply rather than read.
    int32_t failure = block.result != 0 ? block.result : kFailed;
    if (block.result == 0 && block.handle != 0) {
        Handle reply = liveHandle(block.handle);
        if (reply && TbGetHandleSize(reply) >= kReplyBlockSize) {
            if (error) *error = 0;
            return readBigEndian(*reply);
        }
    }
    if (error) *error = failure;
    return -1;
}

int32_t AnswerServerRequest(ServerRequest* request) {
    if (!request) return 0;
    request->replySize = 0;

    int16_t result = kFailed;
    int32_t value = 0;
    if (request->code == kRequestHostId && request->subCode == kSubCodeId) {
        result = askHostIdentifier(&value);
    } else if (request->code == kRequestServer && request->subCode == kSubCodePresent) {
        result = 0;
        value = 1;
    } else if (request->code == kRequestServer && request->subCode == kSubCodeUsers) {
        result = 0;
        value = globals().userCount;
    }
    if (result != 0) return 0;

    // The host gives the block back with kEventDisposeReplyBlock (-207), which
    // disposes of it.
    Ptr reply = TbNewPtr(kReplyBlockSize);
    if (!reply) return 0;
    request->replySize = kReplyBlockSize;
    writeBigEndian(reply, value);
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(reply));
}

int32_t GetHostID() {
    if (isClient()) return serverQuery(kRequestHostId, kSubCodeId, nullptr);
    int32_t identifier;
    return askHostIdentifier(&identifier) == 0 ? identifier : -1;
}

int32_t ServerPluginPresent() { return isClient() ? serverQuery(kRequestServer, kSubCodePresent, nullptr) : 1; }

int32_t GetUserCount() {
    return isClient() ? serverQuery(kRequestServer, kSubCodeUsers, nullptr) : globals().userCount;
}

}  // namespace lathe
