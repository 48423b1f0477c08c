// The small host commands: resource file choice, double-click test, Handle
// exchange, long exchange, host flag and the reserved commands.
#include <cstring>

#include "lathe/result_codes.h"
#include "testing/plugin_fixture.h"

namespace lathe {

namespace {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

// Calls the small commands by name through a simulated host, passing the address of each argument,
// and checks answers, host state and the plug-in's globals. The host is configured with own
// resource file 3, the value expected whenever no other file is in use. Some tests replace single
// host handlers to see how a command treats an error or a block left unwritten.
class SmallCommands : public harness::PluginTest {
protected:
    void configure(harness::HostOptions& o) override { o.ownResourceFile = 3; }
    int16_t globalsWord(int offset) {
        int16_t v;
        // The Handle is followed afresh on each call, so the read stays right if the globals'
        // block has moved.
        std::memcpy(&v, *handleOf(host->dataHandle()) + offset, 2);
        return v;
    }
    // This offset and the next mirror the layout of the plug-in's globals and must change with it.
    int16_t resFileInUse() { return globalsWord(24); }
    int16_t chosenResFile() { return globalsWord(28); }
    void setResourceFile(int32_t a) { callNamed("SetResourceFile", {&a}); }
};

TEST_F(SmallCommands, SetResourceFile) {
    setResourceFile(5);
    EXPECT_EQ(resFileInUse(), 5);
    setResourceFile(0);
    EXPECT_EQ(resFileInUse(), 3) << "0 brings back the plug-in's own file";
    // A 0 switches only the file in use; the earlier choice is kept.
    EXPECT_EQ(chosenResFile(), 5);
    // -1 means no choice, and the other two do not fit in 16 bits. Cut short they would become
    // 4464 and 25536, which look like real files.
    for (int32_t unusable : {-1, 70000, -40000}) {
        SCOPED_TRACE(unusable);
        setResourceFile(unusable);
        EXPECT_EQ(resFileInUse(), 3);
        EXPECT_EQ(chosenResFile(), -1);
    }
}

TEST_F(SmallCommands, IsDoubleClick) {
    // Adding 30 to 0xFFFFFFF0 wraps to 14, and 14 minus 0xFFFFFFF0 in unsigned arithmetic is 30
    // again, exactly the limit.
    TbTestSetManualClock(1, 0xFFFFFFF0);  // close to the wrap of the tick count
    TbTestSetDoubleClickTicks(30);
    auto click = [this](int32_t a, int32_t b) { return callNamed("IsDoubleClick", {&a, &b}); };
    EXPECT_EQ(click(1, 2), 0);
    TbTestAdvanceTicks(30);  // wraps past 0: the difference is still 30
    EXPECT_EQ(click(1, 2), 1);
    EXPECT_EQ(click(1, 2), 1) << "each call restarts the interval";
    // The second key differs, so this fails, but it stores the pair 1, 3. The next miss is
    // therefore due to time alone, 31 ticks against a limit of 30.
    EXPECT_EQ(click(1, 3), 0);
    TbTestAdvanceTicks(31);
    EXPECT_EQ(click(1, 3), 0) << "too late";
    // Gives the clock back, since the manual setting would otherwise carry over into later tests.
    TbTestSetManualClock(0, 0);
}

TEST_F(SmallCommands, GetHostHandle) {
    host->handles[4] = {'a', 'b', 'c'};
    uint32_t variable = 0;
    int16_t number = 4;
    EXPECT_EQ(callNamed("GetHostHandle", {&number, &variable}), 0);
    ASSERT_NE(variable, 0u);
    EXPECT_EQ(bytesOf(handleOf(variable)), "abc");

    // The old Handle goes even when the host then reports an error.
    uint32_t old = variable;
    // The host holds nothing under this number and answers -1.
    number = 9;
    EXPECT_EQ(callNamed("GetHostHandle", {&number, &variable}), -1);
    EXPECT_EQ(variable, 0u);
    EXPECT_FALSE(TbIsLiveHandle(old));

    // A variable holding garbage is cleared without touching that address.
    variable = 0x12345678;
    EXPECT_EQ(callNamed("GetHostHandle", {&number, &variable}), -1);
    EXPECT_EQ(variable, 0u);
}

TEST_F(SmallCommands, AHostThatWritesNothingLeavesZeros) {
    host->serve(kHostGetHandle, [](HostBlock&) {});
    host->serve(kHostGetFlag, [](HostBlock&) {});
    uint32_t variable = 0;
    int16_t number = 4;
    // Leaves nonzero remains on the stack, so the zeros expected below must come from the block's
    // own initial values. It is repeated before the second command because the first one uses the
    // stack too.
    harness::dirtyStack();
    EXPECT_EQ(callNamed("GetHostHandle", {&number, &variable}), 0) << "the result the host did not write";
    EXPECT_EQ(variable, 0u) << "the Handle the host did not write";
    harness::dirtyStack();
    EXPECT_EQ(callNamed("GetHostFlag"), 0) << "neither result nor flag written";
}

TEST_F(SmallCommands, GetHostHandleNeverDisposesOfThePluginsGlobals) {
    // A variable that happens to hold the globals' value is cleared, and the
    // globals stay: later commands still read and write them.
    uint32_t globalsHandle = host->dataHandle();
    // A copy, so the original value is still there to test once the command has cleared the
    // variable.
    uint32_t variable = globalsHandle;
    int16_t number = 9;
    EXPECT_EQ(callNamed("GetHostHandle", {&number, &variable}), -1);
    EXPECT_EQ(variable, 0u);
    EXPECT_TRUE(TbIsLiveHandle(globalsHandle));
    EXPECT_EQ(resFileInUse(), 3);
    int32_t own = static_cast<int32_t>(globalsHandle);
    EXPECT_EQ(callNamed("PutHostHandle", {&number, &own}), kBadParameter) << "nor is it handed to the host";
}

TEST_F(SmallCommands, PutHostHandle) {
    int16_t number = 2;
    Handle h = makeHandle("xy");
    int32_t value = static_cast<int32_t>(valueOf(h));
    EXPECT_EQ(callNamed("PutHostHandle", {&number, &value}), 0);
    EXPECT_EQ(std::string(host->handles[2].begin(), host->handles[2].end()), "xy");
    EXPECT_TRUE(TbIsLiveHandle(static_cast<uint32_t>(value))) << "the Handle stays the caller's";

    Handle empty = makeHandle("");
    // Emptying keeps the Handle but takes away its block, so it is nonzero and still not usable.
    TbEmptyHandle(empty);
    for (int32_t bad : {0, static_cast<int32_t>(valueOf(empty)), 0x12345678, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(callNamed("PutHostHandle", {&number, &bad}), kBadParameter);
    }
    // The one call is the successful one at the start of the test.
    EXPECT_EQ(host->callCount(kHostPutHandle), 1) << "invalid Handles never reach the host";
}

TEST_F(SmallCommands, ExchangeLongsAndHostFlag) {
    int32_t a = 1, b = -2;
    // The command has no result, so the host's answer slot keeps its initial value.
    EXPECT_EQ(callNamed("ExchangeLongs", {&a, &b}), harness::Host::kUntouchedSlot);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 1);

    int32_t on = 7;
    callNamed("SetHostFlag", {&on});
    EXPECT_EQ(host->hostFlag, 1) << "any nonzero argument passes 1";
    EXPECT_EQ(callNamed("GetHostFlag"), 1);
    int32_t off = 0;
    callNamed("SetHostFlag", {&off});
    EXPECT_EQ(callNamed("GetHostFlag"), 0);
    // Sets only the result, so the -5 can come from nowhere but the error path.
    host->serve(kHostGetFlag, [](HostBlock& b) { b.result = -5; });
    EXPECT_EQ(callNamed("GetHostFlag"), -5) << "a host error is the answer";
}

}  // namespace

}  // namespace lathe
