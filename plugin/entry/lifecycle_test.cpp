// Start-up and shut-down sequences and the host events around them.
#include <cstring>

#include "globals/globals.h"
#include "lathe/host_event.h"
#include "lathe/init_block.h"
#include "testing/plugin_fixture.h"

namespace lathe {

namespace {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

using harness::Host;
using harness::HostOptions;

// The globals as the plug-in lays them out, copied from the data handle.
PluginGlobals view(Host& host) {
    // The result is a snapshot, so a test calls this again after an event to see what changed.
    PluginGlobals g;
    std::memcpy(&g, *handleOf(host.dataHandle()), sizeof g);
    return g;
}

std::string generatorBytes(const PluginGlobals& g) {
    return std::string(reinterpret_cast<const char*>(&g.random), sizeof g.random);
}

// The host is already started when a test body begins, so a test that needs other options or host
// answers shuts it down first and starts it again.
class Lifecycle : public harness::PluginTest {
protected:
    void configure(HostOptions& o) override { o = options; }
    HostOptions options;
};

TEST_F(Lifecycle, ReadsVersionFlagsAndResourceFile) {
    host->shutDown();
    const struct {
        uint32_t version, flags;
        uint8_t v6, server, client;
        int32_t users;
        uint32_t answer;
    } cases[] = {
        {0x0650, 0, 1, 0, 0, 1, kV6PluginAnswer},
        {0x0700, 1u << 25, 1, 1, 0, 0, kV6PluginAnswer},
        {0x0510, 1u << 26, 0, 0, 1, 1, 0},
        {0x0510, (1u << 25) | (1u << 26) | 1, 0, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " flags " + std::to_string(c.flags));
        host->options().version = c.version;
        host->options().flags = c.flags;
        host->options().ownResourceFile = 7;
        ASSERT_EQ(host->startUp(), kStartUpAnswer);
        PluginGlobals v = view(*host);
        EXPECT_EQ(v.hostVersion, c.version);
        EXPECT_EQ(v.hostIsV6, c.v6);
        EXPECT_EQ(v.isServer, c.server);
        EXPECT_EQ(v.isClient, c.client);
        EXPECT_EQ(v.userCount, c.users);
        EXPECT_EQ(v.ownResFile, 7);
        EXPECT_EQ(v.resFileInUse, 7);
        EXPECT_EQ(host->initBlock().pluginAnswer, c.answer) << "the InitBlock word at byte 16";
        host->shutDown();
    }
    ASSERT_EQ(host->startUp(), kStartUpAnswer);
}

TEST_F(Lifecycle, WorksInTheResourceFileTheHostOpened) {
    // Checked first because the comparisons below would also hold if both sides were 0.
    ASSERT_GT(host->pluginResourceFile(), 0) << "Lathe.RSR is missing beside Lathe.4DX";
    PluginGlobals v = view(*host);
    EXPECT_EQ(v.ownResFile, host->pluginResourceFile()) << "the answer of selector 159";
    EXPECT_EQ(v.resFileInUse, host->pluginResourceFile());
}

TEST_F(Lifecycle, AHostThatAnswersOnlyTheResultLeavesZeros) {
    host->shutDown();
    // These handlers write the result and nothing else, so value272 and resourceFile keep what
    // StartUp put in the block.
    host->serve(kHostFlags, [](HostBlock& b) { b.result = 0; });
    host->serve(kHostOwnResourceFile, [](HostBlock& b) { b.result = 0; });
    // With leftovers on the stack, the zeros expected below can come only from StartUp clearing
    // its block.
    harness::dirtyStack();
    ASSERT_EQ(host->startUp(), kStartUpAnswer);
    PluginGlobals v = view(*host);
    EXPECT_EQ(v.isServer, 0) << "the flag word the host did not write";
    EXPECT_EQ(v.isClient, 0);
    EXPECT_EQ(v.ownResFile, 0) << "the resource file the host did not write";
    EXPECT_EQ(v.resFileInUse, 0);
}

// The count starts at 1 on this host, which is no server: one arrival makes 2, and three
// departures make -1. An arrival puts its answer 1 in the slot, whereas the 0 that UserLeft
// returns does not replace the 77.
TEST_F(Lifecycle, UserEventsMoveTheCount) {
    EXPECT_EQ(host->event(kEventUserArrived, 77), 1);
    EXPECT_EQ(view(*host).userCount, 2);
    EXPECT_EQ(host->event(kEventUserLeft, 77), 77) << "a user leaving leaves the slot as the host set it";
    EXPECT_EQ(host->event(kEventUserLeft, 77), 77);
    EXPECT_EQ(host->event(kEventUserLeft, 77), 77);
    EXPECT_EQ(view(*host).userCount, -1) << "no lower bound";
}

TEST_F(Lifecycle, ReplyBlockDisposal) {
    EXPECT_EQ(host->event(kEventDisposeReplyBlock, 0), 0);
    Ptr block = TbNewPtr(4);
    int32_t address = static_cast<int32_t>(valueOf(block));
    EXPECT_EQ(host->event(kEventDisposeReplyBlock, address), 0);
    EXPECT_FALSE(TbIsLivePtr(static_cast<uint32_t>(address)));
    EXPECT_EQ(host->event(kEventDisposeReplyBlock, 0x1234), 0)
        << "a stray address is not freed, and the slot is cleared";
}

TEST_F(Lifecycle, ShutDownClearsTheDataHandleAndRestartReseeds) {
    std::string firstRandom = generatorBytes(view(*host));
    // Saved before the shut-down because ShutDown zeroes the host's variable, and the old value is
    // needed to ask whether the block is gone.
    uint32_t globalsHandle = host->dataHandle();
    host->shutDown();
    EXPECT_EQ(host->dataHandle(), 0u);
    EXPECT_FALSE(TbIsLiveHandle(globalsHandle)) << "the globals are disposed of";
    ASSERT_EQ(host->startUp(), kStartUpAnswer);
    EXPECT_EQ(generatorBytes(view(*host)), firstRandom) << "the generator is seeded with 0 and 0 again";
}

TEST_F(Lifecycle, StartsAgainAfterEveryShutDownInOneLoad) {
    // More cycles than the plug-in has slots for protected blocks: each
    // shut-down must give its globals' slot back.
    constexpr int kCycles = 33;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        host->shutDown();
        ASSERT_EQ(host->startUp(), kStartUpAnswer) << "start-up " << cycle << " after as many shut-downs";
    }
}

TEST_F(Lifecycle, EveryStartedInstanceKeepsItsGlobalsProtected) {
    // A second instance on another data handle, started and shut down while
    // the first lives: the first instance's block must stay out of reach of
    // commands that resize a caller's BLOB.
    uint32_t second = 0;
    // Starting from 0 shows that the entry point wrote the start-up answer into the slot.
    int32_t slot = 0;
    host->entryPoint()(kEventStartUp, &host->initBlock(), &second, &slot);
    ASSERT_EQ(slot, kStartUpAnswer);
    host->entryPoint()(kEventShutDown, nullptr, &second, &slot);
    ASSERT_EQ(second, 0u);

    uint32_t first = host->dataHandle();
    Handle firstBlock = handleOf(first);
    // The size is taken before the command so that the last check can show the block was not
    // resized in place.
    int32_t size = TbGetHandleSize(firstBlock);
    uint32_t variable = first;  // a 4D variable that happens to hold the first globals
    EXPECT_EQ(callNamed("RandomSaveState", {&variable}), 0);
    EXPECT_NE(variable, first) << "the state went into a new BLOB, not into the globals";
    EXPECT_EQ(TbGetHandleSize(firstBlock), size) << "the first instance's globals were resized";
    // The new BLOB belongs to the test, which has to dispose of it.
    TbDisposeHandle(handleOf(variable));
}

}  // namespace

}  // namespace lathe
