// The client/server messages, byte for byte.
#include <gtest/gtest.h>

#include <cstring>

#include "lathe/server_request.h"
#include "server/server_protocol.h"

namespace {

using namespace harness;

// Checks the message encoders against literal hex dumps, then feeds encoded bodies to the
// decoders. The dumps pin the byte order and field layout, which a round trip alone would miss if
// both sides changed together. To get a body, the tests copy from just past the length prefix,
// since the decoders never see that prefix.
std::string hex(const std::string& s) {
    std::string out;
    char b[4];
    for (size_t i = 0; i < s.size(); ++i) {
        // The cast stops a negative char from being sign-extended into eight digits; a space, two
        // digits and the terminator then exactly fill the four bytes of b.
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", static_cast<uint8_t>(s[i]));
        out += b;
    }
    return out;
}

TEST(ServerProtocol, MessagesAreLengthThenBigEndianBody) {
    Request request;
    request.pluginNumber = kPluginNumber;
    request.code = kRequestServer;
    request.subCode = -2;
    // The leading 10 is hex for the 16 bytes of body, not counting the length field itself.
    EXPECT_EQ(hex(encodeRequest(request)), "00 00 00 10 4C 51 52 51 00 00 54 F5 53 52 56 52 FF FF FF FE");
    Reply reply;
    reply.status = -3;
    // The explicit count matters because the second byte is zero, where a string copy would stop.
    std::memcpy(reply.value, "\xFF\x00\x01\x02", 4);
    EXPECT_EQ(hex(encodeReply(reply)), "00 00 00 0C 4C 51 52 50 FF FF FF FD FF 00 01 02");
}

TEST(ServerProtocol, GreetingAndGoodbyeCarryTheSessionToken) {
    SessionMessage m;
    for (int i = 0; i < kSessionTokenSize; ++i) m.token[i] = static_cast<uint8_t>(0xA0 + i);
    EXPECT_EQ(hex(encodeSession(m)), "00 00 00 10 4C 51 48 49 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB");
    m.step = SessionStep::Goodbye;
    std::string bye = encodeSession(m);
    // Only length and magic are compared here; the token is checked below through decodeSession.
    EXPECT_EQ(hex(bye.substr(0, 8)), "00 00 00 10 4C 51 42 59");
    RequestBody body;
    std::memcpy(&body, bye.data() + kLengthSize, sizeof body);
    SessionMessage back;
    ASSERT_TRUE(decodeSession(body, &back));
    EXPECT_EQ(back.step, SessionStep::Goodbye);
    EXPECT_EQ(back.token, m.token);
    Request request;
    // Requests and goodbyes have the same size, so the magic alone tells them apart.
    EXPECT_FALSE(decodeRequest(body, &request)) << "a goodbye is no request";
    // The refused decode wrote nothing, so this encodes a request whose fields are all still zero.
    std::string ask = encodeRequest(request);
    std::memcpy(&body, ask.data() + kLengthSize, sizeof body);
    EXPECT_FALSE(decodeSession(body, &back)) << "a request is no greeting";
}

TEST(ServerProtocol, DecodesWhatItEncodesAndRefusesOtherMagic) {
    Request request{kPluginNumber, kRequestHostId, kSubCodeId};
    std::string m = encodeRequest(request);
    ASSERT_EQ(m.size(), size_t(kRequestMessageSize));
    uint8_t length[kLengthSize];
    std::memcpy(length, m.data(), kLengthSize);
    EXPECT_EQ(announcedLength(length), sizeof(RequestBody));
    RequestBody body;
    std::memcpy(&body, m.data() + kLengthSize, sizeof body);
    Request back;
    ASSERT_TRUE(decodeRequest(body, &back));
    EXPECT_EQ(back.pluginNumber, kPluginNumber);
    EXPECT_EQ(back.code, kRequestHostId);
    EXPECT_EQ(back.subCode, kSubCodeId);
    // Changing the last letter turns LQRQ into LQRP, so a single differing byte must be enough for
    // refusal.
    body.magic[3] = 'P';  // a reply's magic is not a request's
    EXPECT_FALSE(decodeRequest(body, &back));

    Reply reply;
    reply.status = kServerNoReply;
    std::string r = encodeReply(reply);
    ReplyBody rb;
    std::memcpy(&rb, r.data() + kLengthSize, sizeof rb);
    Reply rback;
    ASSERT_TRUE(decodeReply(rb, &rback));
    EXPECT_EQ(rback.status, kServerNoReply);
    // Here the first byte is spoiled instead, while status and value stay valid.
    rb.magic[0] = 'X';
    EXPECT_FALSE(decodeReply(rb, &rback));
}

}  // namespace
