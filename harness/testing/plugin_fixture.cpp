/*
 * Surrounds each test with a new host and a count of live blocks. SetUp takes the count before the
 * host exists; TearDown shuts the plug-in down, frees the Handles listed in `owned` and then
 * compares, so a block still allocated at that point counts as a leak.
 */
#include "testing/plugin_fixture.h"

namespace harness {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

void PluginTest::SetUp() {
    TbTestFailAllocation(0);
    TbTestSetScramble(1);
    liveBefore = TbTestLiveBlocks();
    HostOptions options;
    // Must precede the Host, which is constructed from these options.
    configure(options);
    host = std::make_unique<Host>(options);
    std::string error;
    ASSERT_TRUE(host->load(&error)) << error;
    ASSERT_EQ(host->startUp(), kStartUpAnswer) << "start-up answer";
    started = true;
}

void PluginTest::TearDown() {
    TbTestFailAllocation(0);
    if (host && host->loaded()) {
        // Goes by the data handle, not by `started`, so a test may shut the plug-in down itself.
        if (host->dataHandle()) host->shutDown();
        host->desktop.closeAll();  // the host's own windows and print record are not the plug-in's leaks
        host->printing.release();
        EXPECT_TRUE(host->unservedSelectors().empty())
            << "the plug-in called host selector " << host->unservedSelectors().front() << ", which the host does not serve";
    }
    for (uint32_t h : owned)
        if (TbIsLiveHandle(h)) TbDisposeHandle(handleOf(h));
    EXPECT_EQ(TbTestCheckHeap(), 0) << "guard bytes damaged";
    int32_t live = TbTestLiveBlocks();
    // Fewer blocks than before fail too, reported as a negative number.
    if (live != liveBefore) {
        char text[2000];
        TbTestDescribeBlocks(0, text, sizeof text);
        ADD_FAILURE() << (live - liveBefore) << " block(s) leaked:\n" << text;
    }
    TbTestSetScramble(0);
}

Handle PluginTest::makeHandle(const std::string& bytes) {
    Handle h = nullptr;
    TbPtrToHandle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
    owned.push_back(valueOf(h));
    return h;
}

std::string PluginTest::bytesOf(Handle h) {
    // A null or dead Handle reads the same as an empty one.
    if (!h || !TbIsLiveHandle(valueOf(h)) || !*h) return {};
    return std::string(*h, static_cast<size_t>(TbGetHandleSize(h)));
}

}  // namespace harness
