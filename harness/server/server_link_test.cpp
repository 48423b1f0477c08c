// A client host asking a server process over loopback: answers that come
// from the server, the user count as clients come and go, and a server that
// fails, has gone or stays silent giving -1 within the bound, never a hang.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "lathe/init_block.h"
#include "testing/client_fixture.h"

namespace {

using namespace harness;
using std::chrono::milliseconds;

constexpr int32_t kServerIdentifier = 0x22222222;

class Client : public ClientTest {
protected:
    // Milliseconds a command takes.
    template <class F>
    long long timed(F f) {
        auto start = SteadyClock::now();
        f();
        return std::chrono::duration_cast<milliseconds>(SteadyClock::now() - start).count();
    }
};

TEST_F(Client, AnswersComeFromTheServer) {
    startServer({"--identifier", std::to_string(kServerIdentifier)});
    EXPECT_EQ(callNamed("GetHostID"), kServerIdentifier) << "the server's identifier, not the client's";
    EXPECT_EQ(callNamed("ServerPluginPresent"), 1);
    EXPECT_EQ(callNamed("GetUserCount"), 1) << "this client is the server's one user";
    EXPECT_EQ(host->callCount(kHostIdentifier), 0);
    EXPECT_EQ(host->callCount(kHostServerRequest), 3);
    EXPECT_EQ(link->lastStatus(), kServerReplied);
}

TEST_F(Client, UserCountFollowsClients) {
    startServer();
    EXPECT_EQ(callNamed("GetUserCount"), 1);
    {
        // A second client host in this process; calls alternate between the two.
        HostOptions options;
        options.flags = 1u << 26;
        Host second(options);
        std::string error;
        ASSERT_TRUE(second.load(&error)) << error;
        ASSERT_EQ(second.startUp(), kStartUpAnswer);
        ServerLink secondLink(second, server.port());
        ASSERT_TRUE(secondLink.connect());
        EXPECT_EQ(second.call(second.declarations().byName("GetUserCount")->number, {}), 2);
        EXPECT_EQ(callNamed("GetUserCount"), 2);
    }
    EXPECT_EQ(callNamed("GetUserCount"), 1) << "the second client has left";
}

TEST_F(Client, ServerAnswersMinusOneOrNoReply) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int32_t hostId;
        int16_t status;
    } cases[] = {
        {"identifier -1 travels as FF FF FF FF", {"--identifier", "-1"}, -1, kServerReplied},
        {"selector 91 failing on the server", {"--identifier-fails"}, -1, kServerNoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startServer(c.arguments);
        EXPECT_EQ(callNamed("GetHostID"), c.hostId);
        EXPECT_EQ(link->lastStatus(), c.status);
        EXPECT_EQ(callNamed("ServerPluginPresent"), 1) << "the server's plug-in is present all the same";
        link.reset();
        EXPECT_EQ(server.stop(), 0);
    }
}

TEST_F(Client, ServerGoneAnswersMinusOneWithinTheBound) {
    startServer({}, 3000);
    EXPECT_EQ(callNamed("GetUserCount"), 1);
    server.kill();
    for (const char* command : {"GetHostID", "ServerPluginPresent", "GetUserCount"}) {
        SCOPED_TRACE(command);
        int32_t answer = 0;
        long long ms = timed([&] { answer = callNamed(command); });
        EXPECT_EQ(answer, -1);
        EXPECT_EQ(link->lastStatus(), kServerUnreachable);
        EXPECT_LT(ms, 3000 + 2000) << "waited past the bound";
    }
}

TEST_F(Client, SilentServerTimesOut) {
    // A listening socket that takes connections and never answers.
    ASSERT_TRUE(startSockets());
    Socket silent(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    ASSERT_EQ(bind(silent.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent.get(), 4), 0);
    ASSERT_EQ(getsockname(silent.get(), reinterpret_cast<sockaddr*>(&address), &size), 0);

    link = std::make_unique<ServerLink>(*host, ntohs(address.sin_port), 400);
    int32_t answer = 0;
    long long ms = timed([&] { answer = callNamed("GetUserCount"); });
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(link->lastStatus(), kServerTimedOut);
    EXPECT_GE(ms, 300) << "answered before the bound without a reply";
    EXPECT_LT(ms, 400 + 2000) << "waited past the bound";
    EXPECT_FALSE(link->connected()) << "a late reply must not answer the next request";
}

// A server on a thread of the test that answers greetings and requests (the
// plug-in is present) but ends the connection, unanswered, when request
// number `dropAt` comes: a server closing a connection as a request arrives.
class DroppingServer {
public:
    explicit DroppingServer(int dropAt) : dropAt_(dropAt) {
        startSockets();
        listener_ = Socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_.get(), 4);
        getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~DroppingServer() {
        stopping_ = true;
        thread_.join();
    }
    uint16_t port() const { return port_; }
    int accepted() const { return accepted_; }

private:
    void serve() {
        while (!stopping_) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(listener_.get(), &readable);
            timeval tv{0, 20000};
            if (select(0, &readable, nullptr, nullptr, &tv) <= 0) continue;
            Socket c(accept(listener_.get(), nullptr, nullptr));
            if (!c.valid()) continue;
            ++accepted_;
            char m[kRequestMessageSize];
            while (!stopping_ && receiveExactly(c.get(), m, kRequestMessageSize, deadlineIn(1000)) == Io::Done) {
                if (std::memcmp(m + kLengthSize, "LQRQ", 4) == 0 && ++requests_ == dropAt_) break;
                if (std::memcmp(m + kLengthSize, "LQBY", 4) == 0) break;
                Reply reply;
                reply.value[3] = 1;
                std::string r = encodeReply(reply);
                sendAll(c.get(), r.data(), static_cast<int>(r.size()), deadlineIn(1000));
            }
        }
    }

    int dropAt_;
    int requests_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<bool> stopping_{false};
    Socket listener_;
    uint16_t port_ = 0;
    std::thread thread_;
};

TEST_F(Client, RequestLostOnAReusedConnectionIsAskedAgainOnce) {
    const struct {
        const char* name;
        int dropAt;
        int32_t first;
        int32_t second;
        int connections;
    } cases[] = {
        // Asked again on a new connection: the second answer is right.
        {"the server ends a connection that served before", 2, 1, 1, 2},
        // Not asked again: the first answer fails, the next query connects anew.
        {"the server ends a fresh connection", 1, -1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DroppingServer dropping(c.dropAt);
        link = std::make_unique<ServerLink>(*host, dropping.port(), 1000);
        EXPECT_EQ(callNamed("ServerPluginPresent"), c.first);
        EXPECT_EQ(dropping.accepted(), 1);
        EXPECT_EQ(callNamed("ServerPluginPresent"), c.second);
        EXPECT_EQ(link->lastStatus(), kServerReplied);
        EXPECT_EQ(dropping.accepted(), c.connections);
        link.reset();
    }
}

TEST_F(Client, NoServerAtAllIsAnError) {
    EXPECT_EQ(callNamed("GetUserCount"), -1) << "a client host with no server";
    startServer();
    uint16_t port = server.port();
    link.reset();
    EXPECT_EQ(server.stop(), 0);
    link = std::make_unique<ServerLink>(*host, port, 3000);
    EXPECT_EQ(callNamed("ServerPluginPresent"), -1) << "nobody listens on the port";
    EXPECT_EQ(link->lastStatus(), kServerUnreachable);
}

TEST_F(Client, ReplyHandleAllocationFailure) {
    startServer();
    TbTestFailAllocation(1);
    EXPECT_EQ(callNamed("GetUserCount"), -1);
    EXPECT_EQ(link->lastStatus(), kServerOutOfMemory);
    EXPECT_EQ(callNamed("GetUserCount"), 1) << "the next request is answered";
}

TEST_F(Client, ManyRequestsKeepOneReplyHandle) {
    startServer();
    int32_t before = TbTestLiveBlocks();
    for (int i = 0; i < 50; ++i) ASSERT_EQ(callNamed("ServerPluginPresent"), 1) << "request " << i;
    EXPECT_LE(TbTestLiveBlocks(), before + 1) << "each reply Handle goes at the next request";
}

TEST_F(Client, ConnectingAgainKeepsAnsweringFromTheServer) {
    startServer();
    // A new link made while the old one is still there: the old one's end
    // must not take kHostServerRequest from the new one.
    link = std::make_unique<ServerLink>(*host, server.port());
    ASSERT_TRUE(link->connect());
    EXPECT_EQ(callNamed("GetUserCount"), 1) << "reconnected to the same server: the old link has left";
    EXPECT_EQ(link->lastStatus(), kServerReplied);

    server.kill();
    std::string error;
    ASSERT_TRUE(server.start({"--identifier", std::to_string(kServerIdentifier)}, &error)) << error;
    link = std::make_unique<ServerLink>(*host, server.port());
    ASSERT_TRUE(link->connect());
    EXPECT_EQ(callNamed("GetHostID"), kServerIdentifier) << "connected to a new server after the first was killed";
    EXPECT_EQ(callNamed("GetUserCount"), 1);
}

}  // namespace
