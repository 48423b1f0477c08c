// Encoding and decoding of the client/server messages.
#include "server/server_protocol.h"

#include <cstring>

namespace harness {
namespace {

// Turns requests, session messages and replies into length-prefixed byte strings, and turns
// received bodies back into structs. Each encoder fills a body made of byte arrays and passes it
// to one template that puts the length in front. Decoders take a body without its length and check
// the magic before writing any output, so a false return leaves the caller's struct as it was.
constexpr char kRequestMagic[4] = {'L', 'Q', 'R', 'Q'};
constexpr char kReplyMagic[4] = {'L', 'Q', 'R', 'P'};
constexpr char kGreetingMagic[4] = {'L', 'Q', 'H', 'I'};
constexpr char kGoodbyeMagic[4] = {'L', 'Q', 'B', 'Y'};

void put(uint8_t (&field)[4], uint32_t v) {
    // Shifts of 24, 16, 8 and 0 put the high byte first whatever the machine's byte order: 16
    // becomes 00 00 00 10.
    for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

uint32_t get(const uint8_t (&field)[4]) {
    // Each byte is widened before its shift; as a promoted int, a first byte of 0x80 or more would
    // not fit once shifted by 24.
    return (uint32_t(field[0]) << 24) | (uint32_t(field[1]) << 16) | (uint32_t(field[2]) << 8) | uint32_t(field[3]);
}

template <class Body>
std::string message(const Body& body) {
    uint8_t length[kLengthSize];
    put(length, sizeof(Body));
    std::string s(reinterpret_cast<const char*>(length), kLengthSize);
    // The body can be copied as raw memory because it holds only uint8_t arrays, which leave no
    // padding between fields.
    s.append(reinterpret_cast<const char*>(&body), sizeof(Body));
    return s;
}

}  // namespace

std::string encodeRequest(const Request& request) {
    RequestBody body;
    std::memcpy(body.magic, kRequestMagic, 4);
    put(body.pluginNumber, static_cast<uint32_t>(request.pluginNumber));
    put(body.code, request.code);
    // A negative sub-code travels as two's complement, so -2 is sent as FF FF FF FE and the cast
    // in decodeRequest restores it.
    put(body.subCode, static_cast<uint32_t>(request.subCode));
    return message(body);
}

std::string encodeSession(const SessionMessage& m) {
    SessionBody body;
    std::memcpy(body.magic, m.step == SessionStep::Greeting ? kGreetingMagic : kGoodbyeMagic, 4);
    std::memcpy(body.token, m.token.data(), kSessionTokenSize);
    return message(body);
}

std::string encodeReply(const Reply& reply) {
    ReplyBody body;
    std::memcpy(body.magic, kReplyMagic, 4);
    put(body.status, static_cast<uint32_t>(reply.status));
    // The value is already a byte sequence, so it is copied without put and keeps its order.
    std::memcpy(body.value, reply.value, 4);
    return message(body);
}

uint32_t announcedLength(const uint8_t (&length)[kLengthSize]) { return get(length); }

bool decodeRequest(const RequestBody& body, Request* request) {
    if (std::memcmp(body.magic, kRequestMagic, 4) != 0) return false;
    request->pluginNumber = static_cast<int32_t>(get(body.pluginNumber));
    request->code = get(body.code);
    request->subCode = static_cast<int32_t>(get(body.subCode));
    return true;
}

bool decodeSession(const RequestBody& raw, SessionMessage* m) {
    SessionBody body;
    // Both bodies are 16 bytes, which the header asserts, so this copy fills the session body
    // exactly.
    std::memcpy(&body, &raw, sizeof body);
    if (std::memcmp(body.magic, kGreetingMagic, 4) == 0) m->step = SessionStep::Greeting;
    else if (std::memcmp(body.magic, kGoodbyeMagic, 4) == 0) m->step = SessionStep::Goodbye;
    else return false;
    std::memcpy(m->token.data(), body.token, kSessionTokenSize);
    return true;
}

bool decodeReply(const ReplyBody& body, Reply* reply) {
    if (std::memcmp(body.magic, kReplyMagic, 4) != 0) return false;
    reply->status = static_cast<int32_t>(get(body.status));
    std::memcpy(reply->value, body.value, 4);
    return true;
}

}  // namespace harness
