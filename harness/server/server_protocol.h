// The messages between a client host and its server over a connection. Each
// message is a 4-byte big-endian body length, then the body; what a client
// sends (greeting, request, goodbye) has one fixed body size and every reply
// another, so a message of any other length is refused before its body is
// read.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lathe/result_codes.h"

namespace harness {

// All fields most significant byte first.
struct RequestBody {
    uint8_t magic[4];         // "LQRQ"
    uint8_t pluginNumber[4];  // the plug-in the request is for
    uint8_t code[4];          // four-character request code
    uint8_t subCode[4];       // two-character sub-code, sign-extended to 32 bits
};
static_assert(offsetof(RequestBody, pluginNumber) == 4);
static_assert(offsetof(RequestBody, code) == 8);
static_assert(offsetof(RequestBody, subCode) == 12);
static_assert(sizeof(RequestBody) == 16);

// A client's link names its session with a token it draws once and presents
// again whenever it connects, so that the server counts one user for it
// across connections. A greeting ("LQHI") must be a connection's first
// message; a goodbye ("LQBY") ends the session.
constexpr int kSessionTokenSize = 12;
using SessionToken = std::array<uint8_t, kSessionTokenSize>;

struct SessionBody {
    uint8_t magic[4];
    uint8_t token[kSessionTokenSize];
};
static_assert(offsetof(SessionBody, token) == 4);
static_assert(sizeof(SessionBody) == sizeof(RequestBody), "every message a client sends has one size");

struct ReplyBody {
    uint8_t magic[4];   // "LQRP"
    uint8_t status[4];  // kServerReplied or an error code
    uint8_t value[4];   // the server plug-in's reply block, byte for byte
};
static_assert(offsetof(ReplyBody, status) == 4);
static_assert(offsetof(ReplyBody, value) == 8);
static_assert(sizeof(ReplyBody) == 12);

constexpr int kLengthSize = 4;
constexpr int kRequestMessageSize = kLengthSize + int(sizeof(RequestBody));
constexpr int kReplyMessageSize = kLengthSize + int(sizeof(ReplyBody));

// Result codes of kHostServerRequest, as a client host reports them.
enum ServerStatus : int16_t {
    kServerReplied = 0,
    kServerNoReply = -1,                // the server's plug-in gave no reply
    kServerUnreachable = -2,            // no server at the address, or the connection broke
    kServerTimedOut = -3,               // no reply within the bound
    kServerOutOfMemory = kOutOfMemory,  // the reply Handle could not be allocated
    kServerBadMessage = kBadParameter,  // a request or reply of the wrong size or form
};

struct Request {
    int32_t pluginNumber = 0;
    uint32_t code = 0;
    int32_t subCode = 0;
};

struct Reply {
    int32_t status = kServerReplied;
    uint8_t value[4] = {};
};

enum class SessionStep { Greeting, Goodbye };

struct SessionMessage {
    SessionStep step = SessionStep::Greeting;
    SessionToken token{};
};

// Whole messages, length included.
std::string encodeRequest(const Request& request);
std::string encodeSession(const SessionMessage& message);
std::string encodeReply(const Reply& reply);
// The body length a message announces.
uint32_t announcedLength(const uint8_t (&length)[kLengthSize]);
// Decodes a body of exactly the fixed size; false when its magic is wrong.
bool decodeRequest(const RequestBody& body, Request* request);
// A client's body read as a greeting or goodbye; false for any other magic.
bool decodeSession(const RequestBody& body, SessionMessage* message);
bool decodeReply(const ReplyBody& body, Reply* reply);

}  // namespace harness
