/*
 * Brackets each command call with a comparison of Handle locks and the current port, and each test
 * with a comparison of live block counts. SetUp() installs checkedCall() as the host's hook around
 * calls, and TearDown() releases everything created since the first count before it counts again.
 * The order in both matters: a block allocated before the first count, or freed after the second,
 * would distort the result.
 */
#include "testing/plugin_fixture.h"

#include <algorithm>
#include <cstdio>

namespace harness {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

namespace {

// The first call, without a buffer, gives the size and the second fills the list. Sorting by
// serial lets checkedCall() walk two lists in step.
std::vector<TbHandleState> handleStates() {
    std::vector<TbHandleState> states(static_cast<size_t>(TbTestHandleStates(nullptr, 0)));
    states.resize(static_cast<size_t>(TbTestHandleStates(states.data(), static_cast<int32_t>(states.size()))));
    std::sort(states.begin(), states.end(),
              [](const TbHandleState& a, const TbHandleState& b) { return a.serial < b.serial; });
    return states;
}

// The Handle as a failure names it: its allocation number and first bytes.
std::string described(const TbHandleState& s) {
    Handle h = handleOf(s.handle);
    // The longest text fits: 18 characters for "Handle #4294967295", then at most 26 for eight
    // bytes in brackets.
    char text[96];
    int n = std::snprintf(text, sizeof text, "Handle #%u", static_cast<unsigned>(s.serial));
    if (*h) {
        n += std::snprintf(text + n, sizeof text - n, " (");
        for (int32_t i = 0; i < TbGetHandleSize(h) && i < 8; ++i)
            n += std::snprintf(text + n, sizeof text - n, i ? " %02X" : "%02X", static_cast<uint8_t>((*h)[i]));
        std::snprintf(text + n, sizeof text - n, ")");
    }
    return text;
}

}  // namespace

int32_t PluginTest::checkedCall(const std::string& entry, const std::function<int32_t()>& call) {
    std::vector<TbHandleState> before = handleStates();
    GrafPtr portBefore;
    TbGetPort(&portBefore);
    int32_t answer = call();
    GrafPtr portAfter;
    TbGetPort(&portAfter);
    EXPECT_EQ(portAfter, portBefore) << entry << " did not make the port current again that was current before it";
    // Both lists in order of allocation: a Handle is the same block when its
    // master pointer and its allocation number are.
    std::vector<TbHandleState> after = handleStates();
    auto b = before.begin();
    // With serials 3, 5, 9 before and 5, 9, 12 after, 3 is skipped as disposed of, 5 and 9 are
    // compared, and 12 ends the loop: a new Handle may stay locked.
    for (const TbHandleState& a : after) {
        while (b != before.end() && b->serial < a.serial) ++b;
        if (b == before.end()) break;
        if (b->serial != a.serial || b->handle != a.handle) continue;
        bool wasLocked = (b->state & kHandleLocked) != 0, isLocked = (a.state & kHandleLocked) != 0;
        // A non-fatal check, so one call can report several Handles and still return its answer.
        EXPECT_EQ(isLocked, wasLocked) << entry << " left " << described(a)
                                       << (isLocked ? " locked; it was unlocked before"
                                                    : " unlocked; it was locked before");
    }
    return answer;
}

void PluginTest::SetUp() {
    TbTestFailAllocation(0);
    TbTestSetScramble(1);
    // Counted before the port and the host exist, so TearDown() must free what both allocate to
    // come back to this number.
    liveBefore = TbTestLiveBlocks();
    // 4D always has a port of its own current when it calls the plug-in;
    // the check after each call then sees a port the plug-in leaves current.
    Rect bounds{0, 0, 8, 8};
    ASSERT_EQ(TbNewGWorld(&hostPort, 32, &bounds, 0), 0);
    TbSetPort(hostPort);
    HostOptions options;
    configure(options);
    host = std::make_unique<Host>(options);
    host->aroundCall = [this](int32_t selector, const std::function<int32_t()>& call) {
        return checkedCall("command " + std::to_string(selector), call);
    };
    std::string error;
    // A fatal failure here leaves SetUp() early, yet GoogleTest still runs TearDown(), which
    // therefore tests what it finds before using it.
    ASSERT_TRUE(host->load(&error)) << error;
    ASSERT_EQ(host->startUp(), kStartUpAnswer) << "start-up answer";
    started = true;
}

void PluginTest::TearDown() {
    TbTestFailAllocation(0);
    if (host && host->loaded()) {
        if (host->dataHandle()) host->shutDown();
        host->desktop.closeAll();  // the host's own windows and print record are not the plug-in's leaks
        host->printing.release();
        // The message is evaluated only on failure, so front() is never called on an empty list.
        EXPECT_TRUE(host->unservedSelectors().empty())
            << "the plug-in called host selector " << host->unservedSelectors().front()
            << ", which the host does not serve";
    }
    // Freed after the plug-in has shut down, as it may use them until then. Those the test
    // disposed of or handed on may be dead already, hence the check.
    for (uint32_t h : owned)
        if (TbIsLiveHandle(h)) TbDisposeHandle(handleOf(h));
    if (hostPort) TbDisposeGWorld(hostPort);
    hostPort = nullptr;
    EXPECT_EQ(TbTestCheckHeap(), 0) << "guard bytes damaged";
    int32_t live = TbTestLiveBlocks();
    // A drop counts too: 10 blocks before and 8 now fail with "-2 block(s)".
    if (live != liveBefore) {
        char text[2000];
        TbTestDescribeBlocks(0, text, sizeof text);
        ADD_FAILURE() << (live - liveBefore) << " block(s) leaked:\n" << text;
    }
    TbTestSetScramble(0);
}

void PluginTest::callHandleTakers(uint32_t value, const std::function<void(const std::string&)>& check) {
    const struct {
        const char* name;
        bool number;
        const char* what;
    } commands[] = {
        {"GetHostHandle", true, "it disposes of the variable's old Handle"},
        {"RandomSaveState", false, "it resizes the variable's BLOB"},
    };
    for (const auto& c : commands) {
        // Each command gets its own copy, so what the first does to the variable does not reach
        // the second.
        uint32_t variable = value;
        int16_t number = 1;
        callNamed(c.name, c.number ? std::vector<void*>{&number, &variable} : std::vector<void*>{&variable});
        // A variable still equal to `value` refers to the object under test, which must survive
        // for `check`; only a different, live Handle is freed.
        if (variable && variable != value && TbIsLiveHandle(variable)) TbDisposeHandle(handleOf(variable));
        check(std::string(c.name) + ": " + c.what);
    }
}

Handle PluginTest::makeHandle(const std::string& bytes) {
    Handle h = nullptr;
    TbPtrToHandle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
    // Recorded by value, so TearDown() can ask whether it is still live without following the
    // pointer.
    owned.push_back(valueOf(h));
    return h;
}

std::string PluginTest::bytesOf(Handle h) {
    // Null, dead and data-less Handles all give an empty string, so the result alone does not tell
    // them from a Handle of size 0.
    if (!h || !TbIsLiveHandle(valueOf(h)) || !*h) return {};
    return std::string(*h, static_cast<size_t>(TbGetHandleSize(h)));
}

}  // namespace harness
