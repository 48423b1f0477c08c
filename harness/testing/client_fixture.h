// A started plug-in in a client host (host flag bit 26), and a server process
// for it to ask. The server runs in its own process, as a real server does,
// and must end cleanly: its plug-in shut down with no block leaked.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "server/server_link.h"
#include "server/server_process.h"
#include "testing/plugin_fixture.h"

namespace harness {

class ClientTest : public PluginTest {
protected:
    static constexpr int32_t kClientIdentifier = 0x11111111;

    void configure(HostOptions& o) override {
        o.flags = 1u << 26;
        o.hostIdentifier = kClientIdentifier;
    }

    // Starts a server with `arguments` and connects this client to it.
    void startServer(const std::vector<std::string>& arguments = {}, int boundMs = 3000) {
        std::string error;
        ASSERT_TRUE(server.start(arguments, &error)) << error;
        link = std::make_unique<ServerLink>(*host, server.port(), boundMs);
        ASSERT_TRUE(link->connect()) << "connecting to 127.0.0.1:" << server.port();
    }

    void TearDown() override {
        link.reset();
        if (server.running()) {
            EXPECT_EQ(server.stop(), 0) << "the server's own checks at shut-down";
        }
        PluginTest::TearDown();
    }

    ServerProcess server;
    std::unique_ptr<ServerLink> link;
};

}  // namespace harness
