// The server process as any program on this machine can reach it: a
// connection must greet before it asks; raw connections sending messages of
// the wrong size or form get an error reply and never reach the plug-in;
// requests it does not know get no reply; valid ones answer the reply
// block's bytes. Users are sessions, not connections. The server's own check
// at shut-down (no leaked block, intact guards) closes every test.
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

// The session tokens of raw clients: "raw session" and a number.
SessionToken rawToken(int n) {
    SessionToken t{};
    std::memcpy(t.data(), "raw session", 11);
    t[11] = static_cast<uint8_t>(n);
    return t;
}

std::string greeting(int n) { return encodeSession({SessionStep::Greeting, rawToken(n)}); }
std::string goodbye(int n) { return encodeSession({SessionStep::Goodbye, rawToken(n)}); }

struct RawReply {
    bool received = false;
    int32_t status = 0;
    std::string value;
};

class RawClients : public ClientTest {
protected:
    // A connection that has not greeted.
    Socket connectOnly() {
        Socket s = connectLoopback(server.port(), deadlineIn(3000));
        EXPECT_TRUE(s.valid());
        return s;
    }

    // A connection greeted as raw session `n`.
    Socket open(int n) {
        Socket s = connectOnly();
        RawReply welcome = ask(s, greeting(n));
        EXPECT_TRUE(welcome.received && welcome.status == kServerReplied) << "greeting refused";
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

    static std::string users(Socket& s) { return ask(s, request(kRequestServer, kSubCodeUsers)).value; }

    // Whether the server has closed the connection (within a few seconds).
    static bool closedByServer(Socket& s, int ms = 3000) {
        char c;
        return receiveExactly(s.get(), &c, 1, deadlineIn(ms)) == Io::Closed;
    }

    // Raw session `n` leaves, on a connection of its own; answers once the server has ended it.
    void leave(int n) {
        Socket s = connectOnly();
        ASSERT_EQ(sendAll(s.get(), goodbye(n).data(), kRequestMessageSize, deadlineIn(3000)), Io::Done);
        EXPECT_TRUE(closedByServer(s)) << "the server closes a connection that said goodbye";
    }
};

TEST_F(RawClients, MalformedRequestsGetAnErrorReply) {
    startServer();
    const struct {
        const char* name;
        std::string bytes;
        int32_t status;
        bool staysOpen;
    } cases[] = {
        {"shorter: 15-byte body", be(15) + std::string(15, 'x'), kServerBadMessage, false},
        {"longer: 17-byte body", be(17) + request(kRequestServer, kSubCodeUsers).substr(4) + "y", kServerBadMessage,
         false},
        {"empty body", be(0), kServerBadMessage, false},
        {"huge length", be(0x7FFFFFFF) + std::string(64, 'z'), kServerBadMessage, false},
        {"not a message at all", "hello server\r\n", kServerBadMessage, false},
        {"wrong magic", request(kRequestServer, kSubCodeUsers, kPluginNumber, "XXXX"), kServerBadMessage, true},
        {"another plug-in", request(kRequestServer, kSubCodeUsers, 1234), kServerBadMessage, true},
        {"sub-code beyond 16 bits", request(kRequestServer, 0x10000 + kSubCodeUsers), kServerBadMessage, true},
        {"greeting with another session's token", greeting(2), kServerBadMessage, false},
        {"SRVR with another sub-code", request(kRequestServer, 0x5858), kServerNoReply, true},
        {"GPID PF", request(kRequestHostId, kSubCodePresent), kServerNoReply, true},
        {"unknown code", request(0x41424344, kSubCodeId), kServerNoReply, true},
        {"greeting again with its own token", greeting(1), kServerReplied, true},
    };
    // One raw session over a connection per case: one user however many connections it makes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Socket s = open(1);
        RawReply r = ask(s, c.bytes);
        ASSERT_TRUE(r.received) << "no reply at all";
        EXPECT_EQ(r.status, c.status);
        if (c.staysOpen) {
            RawReply next = ask(s, request(kRequestServer, kSubCodePresent));
            EXPECT_EQ(next.status, kServerReplied) << "the connection serves the next request";
            EXPECT_EQ(next.value, "\x00\x00\x00\x01"s);
            EXPECT_EQ(users(s), "\x00\x00\x00\x02"s) << "this test's client and the raw session";
        } else {
            EXPECT_TRUE(closedByServer(s)) << "a message of the wrong size or form ends the connection";
        }
    }
    leave(1);
    EXPECT_EQ(callNamed("GetUserCount"), 1) << "the raw session has left";
}

TEST_F(RawClients, NothingButAGreetingOpensAConnection) {
    startServer({"--greet-ms", "300"});
    const struct {
        const char* name;
        std::string bytes;
        bool replied;
    } cases[] = {
        {"a request before the greeting", request(kRequestServer, kSubCodeUsers), true},
        {"a message of another form", request(kRequestServer, kSubCodeUsers, kPluginNumber, "XXXX"), true},
        {"a message of the wrong size", be(5) + "hello", true},
        {"five bytes of a greeting", "\x00\x00\x00\x10L"s, false},
        {"silence", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Socket s = connectOnly();
        if (!c.bytes.empty()) {
            ASSERT_EQ(sendAll(s.get(), c.bytes.data(), static_cast<int>(c.bytes.size()), deadlineIn(1000)), Io::Done);
        }
        if (c.replied) {
            RawReply r = receive(s, 5000);
            ASSERT_TRUE(r.received);
            EXPECT_EQ(r.status, kServerBadMessage);
        }
        EXPECT_TRUE(closedByServer(s, 5000));
        EXPECT_EQ(callNamed("GetUserCount"), 1) << "a connection that has not greeted is no user";
    }
    // A goodbye of a session that does not exist changes nothing either.
    leave(9);
    EXPECT_EQ(callNamed("GetUserCount"), 1);
}

TEST_F(RawClients, UnfinishedRequestIsRefusedAfterTheBound) {
    startServer({"--bound-ms", "300"});
    Socket s = open(1);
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

TEST_F(RawClients, RepliesCarryTheBlockBytesAndUsersAreSessions) {
    startServer({"--identifier", "-1"});
    Socket a = open(1), b = open(2);
    EXPECT_EQ(users(a), "\x00\x00\x00\x03"s) << "this test's client and two raw sessions";
    RawReply id = ask(b, request(kRequestHostId, kSubCodeId));
    EXPECT_EQ(id.status, kServerReplied);
    EXPECT_EQ(id.value, "\xFF\xFF\xFF\xFF"s);

    // Two requests in one send come back as two replies, in order.
    std::string both = request(kRequestServer, kSubCodePresent) + request(kRequestServer, kSubCodeUsers);
    ASSERT_EQ(sendAll(a.get(), both.data(), static_cast<int>(both.size()), deadlineIn(1000)), Io::Done);
    EXPECT_EQ(receive(a).value, "\x00\x00\x00\x01"s);
    EXPECT_EQ(receive(a).value, "\x00\x00\x00\x03"s);

    Socket a2 = open(1);
    EXPECT_EQ(users(a2), "\x00\x00\x00\x03"s) << "a second connection of a session is no second user";
    a2.close();
    EXPECT_EQ(users(a), "\x00\x00\x00\x03"s) << "the session still has a connection";
    b.close();
    EXPECT_EQ(users(a), "\x00\x00\x00\x02"s) << "a client ending its last connection is a user leaving";
    leave(1);
    EXPECT_TRUE(closedByServer(a)) << "a session's goodbye closes its other connections";
    EXPECT_EQ(callNamed("GetUserCount"), 1);
}

TEST_F(RawClients, IdleConnectionsCloseAndSessionsStayUntilTheirBound) {
    startServer({"--idle-ms", "300", "--session-ms", "2500"});
    Socket s = open(1);
    ASSERT_EQ(users(s), "\x00\x00\x00\x02"s);
    EXPECT_TRUE(closedByServer(s)) << "a greeted connection silent past the idle bound";
    EXPECT_EQ(callNamed("GetUserCount"), 2) << "the link reconnects for its query; both sessions stay";
    EXPECT_EQ(link->lastStatus(), kServerReplied);

    Socket back = open(1);
    EXPECT_EQ(users(back), "\x00\x00\x00\x02"s) << "the raw session came back as the same user";
    EXPECT_TRUE(closedByServer(back));
    Sleep(3000);
    EXPECT_EQ(callNamed("GetUserCount"), 1) << "a session absent past its bound has left";
}

TEST_F(RawClients, NewcomersTakeThePlacesOfTheSilent) {
    startServer({"--greet-ms", "60000"});
    // This test's client has greeted; 59 silent peers take every other place.
    std::vector<Socket> silent;
    for (int i = 0; i < 59; ++i) silent.push_back(connectOnly());
    Sleep(300);
    Socket first = open(1);
    EXPECT_EQ(users(first), "\x00\x00\x00\x02"s) << "a newcomer gets in at once";
    EXPECT_TRUE(closedByServer(silent.front())) << "the oldest silent peer gave up its place";

    // Greeted sessions in every place: a newcomer still gets in, in the place
    // of the one heard from longest ago, which reconnects on its next query.
    std::vector<Socket> greeted;
    for (int i = 2; i <= 61; ++i) greeted.push_back(open(i));
    EXPECT_EQ(users(greeted.back()), "\x00\x00\x00\x3E"s) << "62 users over 60 places";
    EXPECT_EQ(callNamed("GetUserCount"), 62);
    EXPECT_EQ(link->lastStatus(), kServerReplied);
    for (int i = 1; i <= 61; ++i) leave(i);
    EXPECT_EQ(callNamed("GetUserCount"), 1);
}

}  // namespace
