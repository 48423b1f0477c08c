// Real clients of a server that hostile local peers attack at the same
// time: 200 peers that ask once and stay silent, 200 silent ones that
// connect again as soon as they are dropped, and bursts of 200 connections
// that send 5 bytes and close. Twelve client hosts keep getting right
// answers within their bound, also when the server has closed their idle
// connections and they connect again through the attack, and the server
// counts exactly them as its users.
#include <cstdio>
#include <memory>
#include <vector>

#include "server/hostile_peers.h"
#include "testing/client_fixture.h"

namespace {

using namespace harness;

constexpr int32_t kServerIdentifier = 0x22222222;
constexpr int kRealClients = 12;
constexpr int kRounds = 20;  // queries of each real client
constexpr int kIdleMs = 3000;
// The real clients' bound for an answer. A reconnect waits in the backlog
// behind the attack's connections, and a loaded machine (a whole test run
// side by side under Wine) can stretch that past the usual 3 s; a link that
// gives up closes its connection and, with it, its session. The test is
// about right answers and the count of users, not about that wait.
constexpr int kClientBoundMs = 20000;

// A client host beside the fixture's own, with its link to the server.
struct ExtraClient {
    std::unique_ptr<Host> host;
    std::unique_ptr<ServerLink> link;
};

class HostilePeersTest : public ClientTest {
protected:
    static int32_t callOn(Host& h, const char* name) { return h.call(h.declarations().byName(name)->number, {}); }
};

TEST_F(HostilePeersTest, RealClientsKeepTheirAnswersAndAreTheOnlyUsers) {
    startServer({"--identifier", std::to_string(kServerIdentifier), "--idle-ms", std::to_string(kIdleMs)},
                kClientBoundMs);
    std::vector<ExtraClient> extras(kRealClients - 1);
    for (ExtraClient& e : extras) {
        HostOptions options;
        options.flags = 1u << 26;
        e.host = std::make_unique<Host>(options);
        std::string error;
        ASSERT_TRUE(e.host->load(&error)) << error;
        ASSERT_EQ(e.host->startUp(), kStartUpAnswer);
        e.link = std::make_unique<ServerLink>(*e.host, server.port(), kClientBoundMs);
        ASSERT_TRUE(e.link->connect());
    }
    std::vector<Host*> clients{host.get()};
    for (ExtraClient& e : extras) clients.push_back(e.host.get());

    HostilePeers peers(server.port());
    peers.start(HostileKind::AskThenSilent, 200);
    peers.start(HostileKind::Silent, 200);
    peers.start(HostileKind::Burst, 200);
    Sleep(1000);  // the peers hold every place they can get

    const struct {
        const char* command;
        int32_t answer;
    } queries[] = {
        {"GetUserCount", kRealClients},
        {"ServerPluginPresent", 1},
        {"GetHostID", kServerIdentifier},
    };
    int asked = 0, right = 0, countsAsked = 0, countsRight = 0;
    for (int round = 0; round <= kRounds; ++round) {
        // At the end every client stays silent past the idle bound: the
        // server closes their connections, and each link connects again
        // through the attack for its last query.
        if (round == kRounds) Sleep(kIdleMs + 500);
        for (size_t i = 0; i < clients.size(); ++i) {
            const auto& q = queries[(round + i) % 3];
            bool ok = callOn(*clients[i], q.command) == q.answer;
            ++asked;
            right += ok;
            if (q.answer == kRealClients) {
                ++countsAsked;
                countsRight += ok;
            }
        }
    }
    long attacks = peers.connections();
    peers.stop();
    std::printf("%d of %d answers right, %d of %d user counts; %ld hostile connections\n", right, asked, countsRight,
                countsAsked, attacks);
    EXPECT_GE(right * 100, asked * 99) << right << " of " << asked << " answers right";
    EXPECT_GE(countsRight * 100, countsAsked * 99) << countsRight << " of " << countsAsked << " user counts right";
    EXPECT_GT(attacks, 3 * 200) << "connections the hostile peers made";
    EXPECT_EQ(callNamed("GetUserCount"), kRealClients) << "once the peers have gone";
    for (ExtraClient& e : extras) e.link.reset();
    EXPECT_EQ(callNamed("GetUserCount"), 1) << "the other real clients have left";
}

}  // namespace
