// The server process as any program on this machine can reach it: raw
// connections sending requests of the wrong size or form get an error reply
// and never reach the plug-in; requests it does not know get no reply; valid
// ones answer the reply block's bytes. The server's own check at shut-down
// (no leaked block, intact guards) closes every test.
#include <chrono>
#include <cstring>
#include <vector>

#include "lathe/server_request.h"
#include "testing/client_fixture.h"

namespace {

using namespace harness;
using namespace std::string_literals;

std::string be(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
    return s;
}

std::string request(uint32_t code, int32_t subCode, int32_t pluginNumber = kPluginNumber, const char* magic = "LQRQ") {
    return be(16) + magic + be(static_cast<uint32_t>(pluginNumber)) + be(code) + be(static_cast<uint32_t>(subCode));
}

struct RawReply {
    bool received = false;
    int32_t status = 0;
    std::string value;
};

class RawClients : public ClientTest {
protected:
    Socket open() {
        Socket s = connectLoopback(server.port(), deadlineIn(3000));
        EXPECT_TRUE(s.valid());
        return s;
    }

    static RawReply receive(Socket& s, int ms = 3000) {
        RawReply r;
        char m[kReplyMessageSize];
        if (receiveExactly(s.get(), m, kReplyMessageSize, deadlineIn(ms)) != Io::Done) return r;
        EXPECT_EQ(std::string(m, 8), be(12) + "LQRP");
        uint32_t status = 0;
        for (int i = 0; i < 4; ++i) status = (status << 8) | static_cast<uint8_t>(m[8 + i]);
        r.received = true;
        r.status = static_cast<int32_t>(status);
        r.value.assign(m + 12, 4);
        return r;
    }

    static RawReply ask(Socket& s, const std::string& bytes) {
        EXPECT_EQ(sendAll(s.get(), bytes.data(), static_cast<int>(bytes.size()), deadlineIn(3000)), Io::Done);
        return receive(s);
    }

    // Whether the server has closed the connection (within a few seconds).
    static bool closedByServer(Socket& s) {
        char c;
        return receiveExactly(s.get(), &c, 1, deadlineIn(3000)) == Io::Closed;
    }
};

TEST_F(RawClients, MalformedRequestsGetAnErrorReply) {
    startServer();
    const struct { const char* name; std::string bytes; int32_t status; bool staysOpen; } cases[] = {
        {"shorter: 15-byte body", be(15) + std::string(15, 'x'), kServerBadMessage, false},
        {"longer: 17-byte body", be(17) + request(kRequestServer, kSubCodeUsers).substr(4) + "y", kServerBadMessage, false},
        {"empty body", be(0), kServerBadMessage, false},
        {"huge length", be(0x7FFFFFFF) + std::string(64, 'z'), kServerBadMessage, false},
        {"not a message at all", "hello server\r\n", kServerBadMessage, false},
        {"wrong magic", request(kRequestServer, kSubCodeUsers, kPluginNumber, "XXXX"), kServerBadMessage, true},
        {"another plug-in", request(kRequestServer, kSubCodeUsers, 1234), kServerBadMessage, true},
        {"sub-code beyond 16 bits", request(kRequestServer, 0x10000 + kSubCodeUsers), kServerBadMessage, true},
        {"SRVR with another sub-code", request(kRequestServer, 0x5858), kServerNoReply, true},
        {"GPID PF", request(kRequestHostId, kSubCodePresent), kServerNoReply, true},
        {"unknown code", request(0x41424344, kSubCodeId), kServerNoReply, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Socket s = open();
        RawReply r = ask(s, c.bytes);
        ASSERT_TRUE(r.received) << "no reply at all";
        EXPECT_EQ(r.status, c.status);
        if (c.staysOpen) {
            RawReply next = ask(s, request(kRequestServer, kSubCodePresent));
            EXPECT_EQ(next.status, kServerReplied) << "the connection serves the next request";
            EXPECT_EQ(next.value, "\x00\x00\x00\x01"s);
        } else {
            EXPECT_TRUE(closedByServer(s)) << "a message of the wrong size ends the connection";
        }
    }
    EXPECT_EQ(callNamed("GetUserCount"), 1) << "every raw client has left again";
}

TEST_F(RawClients, UnfinishedRequestIsRefusedAfterTheBound) {
    startServer({"--bound-ms", "300"});
    Socket s = open();
    std::string half = request(kRequestServer, kSubCodeUsers).substr(0, 10);
    ASSERT_EQ(sendAll(s.get(), half.data(), 10, deadlineIn(1000)), Io::Done);
    auto start = SteadyClock::now();
    RawReply r = receive(s, 5000);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    ASSERT_TRUE(r.received);
    EXPECT_EQ(r.status, kServerBadMessage);
    EXPECT_GE(ms, 200) << "refused before the bound";
    EXPECT_TRUE(closedByServer(s));
    EXPECT_EQ(callNamed("ServerPluginPresent"), 1) << "the server still answers its other clients";
}

TEST_F(RawClients, RepliesCarryTheBlockBytesAndCountEveryConnection) {
    startServer({"--identifier", "-1"});
    Socket a = open(), b = open();
    RawReply users = ask(a, request(kRequestServer, kSubCodeUsers));
    EXPECT_EQ(users.status, kServerReplied);
    EXPECT_EQ(users.value, "\x00\x00\x00\x03"s) << "this test's client and two raw connections";
    RawReply id = ask(b, request(kRequestHostId, kSubCodeId));
    EXPECT_EQ(id.status, kServerReplied);
    EXPECT_EQ(id.value, "\xFF\xFF\xFF\xFF"s);

    // Two requests in one send come back as two replies, in order.
    std::string both = request(kRequestServer, kSubCodePresent) + request(kRequestServer, kSubCodeUsers);
    ASSERT_EQ(sendAll(a.get(), both.data(), static_cast<int>(both.size()), deadlineIn(1000)), Io::Done);
    EXPECT_EQ(receive(a).value, "\x00\x00\x00\x01"s);
    EXPECT_EQ(receive(a).value, "\x00\x00\x00\x03"s);
    b.close();
    EXPECT_EQ(ask(a, request(kRequestServer, kSubCodeUsers)).value, "\x00\x00\x00\x02"s) << "a connection that ends is a user leaving";
}

TEST_F(RawClients, SilentConnectionsAreClosedAfterTheIdleBound) {
    startServer({"--idle-ms", "400"});
    Sleep(1000);
    EXPECT_EQ(callNamed("GetUserCount"), 1) << "a client dropped while it had not asked anything connects again on its first request";

    // This test's client has spoken and stays; 59 silent peers fill the other places.
    std::vector<Socket> silent;
    for (int i = 0; i < 59; ++i) silent.push_back(open());
    Socket refused = connectLoopback(server.port(), deadlineIn(3000));
    if (refused.valid()) {
        EXPECT_TRUE(closedByServer(refused)) << "a 61st connection while every place is taken";
    }
    for (Socket& s : silent) ASSERT_TRUE(closedByServer(s)) << "a peer that never sent a byte is closed after the bound";

    Socket late = open();
    RawReply users = ask(late, request(kRequestServer, kSubCodeUsers));
    EXPECT_EQ(users.status, kServerReplied) << "a real client gets in once the silent peers are gone";
    EXPECT_EQ(users.value, "\x00\x00\x00\x02"s) << "this test's client and the late one";
    EXPECT_EQ(callNamed("GetUserCount"), 2) << "a client that has asked is never dropped for being idle";
}

}  // namespace
