// The entry point's dispatch: which selectors answer, how answers are stored,
// and that nothing happens before start-up or after shut-down.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "entry/dispatch.h"
#include "lathe/host_event.h"
#include "lathe/init_block.h"
#include "lathe/result_codes.h"
#include "testing/plugin_fixture.h"

namespace lathe {

namespace {

using harness::Host;
// Reading this value back from the slot means that the call stored nothing there.
constexpr int32_t kUntouched = Host::kUntouchedSlot;

// The tests begin with a plug-in that has already been started: several call commands at once,
// without a start-up of their own.
class Dispatch : public harness::PluginTest {};

TEST_F(Dispatch, AnswersAndIgnoresSelectors) {
    const struct {
        int32_t selector;
        int32_t expected;
    } cases[] = {
        {66, kVersionAnswer},
        {67, kVersionAnswer},
        {89, 0},
        {79, 0},
        {84, kRefused},
        // Not in the table, or outside -220 ... 90: nothing is written.
        {0, kUntouched},
        {69, kUntouched},
        {91, kUntouched},
        {-3, kUntouched},
        {-219, kUntouched},
        {-221, kUntouched},
        {INT_MIN, kUntouched},
        {INT_MAX, kUntouched},
        {INT_MAX - 219, kUntouched},
        {1000, kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("selector " + std::to_string(c.selector));
        EXPECT_EQ(call(c.selector), c.expected);
    }
}

// The declaration is how the host, and method scripts, reach a command: every
// command of the table is in it, with the result the dispatcher gives.
TEST_F(Dispatch, DeclarationCoversTheTable) {
    using harness::Kind;
    // 69 is no command; 33 and 57 are area procedures, called with area events.
    const int undeclared[] = {69, 33, 57};
    const struct {
        int selector;
        Kind result;
    } resultsThroughTheSlot[] = {{49, Kind::Real}, {55, Kind::String}, {82, Kind::String}, {83, Kind::String}};
    for (int selector = 1; selector <= kHighestSelector; ++selector) {
        SCOPED_TRACE("command " + std::to_string(selector));
        const harness::Declaration* d = host->declarations().byNumber(selector);
        if (std::count(std::begin(undeclared), std::end(undeclared), selector)) {
            EXPECT_EQ(d, nullptr) << "declared";
            continue;
        }
        ASSERT_NE(d, nullptr) << "the table has it, the declaration does not";
        Store store = entryFor(selector).store;
        Kind expected = store == Store::None ? Kind::None : Kind::Longint;
        if (store == Store::Short && d->result == Kind::Integer) expected = Kind::Integer;
        for (const auto& r : resultsThroughTheSlot)
            if (r.selector == selector) expected = r.result;
        EXPECT_STREQ(harness::kindName(d->result), harness::kindName(expected)) << d->name;
    }
}

TEST_F(Dispatch, ByteAnswerIsZeroExtendedIntoTheSlot) {
    int32_t k1 = 1, k2 = 2;
    // The same arguments answer 0 and then 1, so the outcome depends on what the first call left
    // behind; the two lines must stay in this order.
    EXPECT_EQ(call(59, {&k1, &k2}), 0);
    EXPECT_EQ(call(59, {&k1, &k2}), 1) << "the slot holds exactly 0 or 1";
}

TEST_F(Dispatch, StartUpTwiceChangesNothing) {
    // A second start-up that got through would allocate a new block and overwrite this handle,
    // losing the first one.
    uint32_t before = host->dataHandle();
    EXPECT_EQ(host->event(kEventStartUp, kUntouched, &host->initBlock()), kUntouched);
    EXPECT_EQ(host->event(kEventStartUpAlternate, kUntouched, &host->initBlock()), kUntouched);
    EXPECT_EQ(host->dataHandle(), before);
}

// The host may start and end the plug-in with either selector of each pair.
TEST_F(Dispatch, EitherSelectorStartsAndShutsDown) {
    const struct {
        HostEvent shutDown, startUp;
    } pairs[] = {
        {kEventShutDownAlternate, kEventStartUpAlternate},
        {kEventShutDown, kEventStartUpAlternate},
        {kEventShutDownAlternate, kEventStartUp},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE("shut down with " + std::to_string(p.shutDown) + ", start up with " + std::to_string(p.startUp));
        EXPECT_EQ(host->event(p.shutDown), kUntouched);
        EXPECT_EQ(host->dataHandle(), 0u);
        EXPECT_EQ(call(66), kUntouched);
        EXPECT_EQ(host->event(p.startUp, kUntouched, &host->initBlock()), kStartUpAnswer);
        EXPECT_NE(host->dataHandle(), 0u);
        EXPECT_EQ(call(66), kVersionAnswer);
    }
}

TEST_F(Dispatch, CommandsDoNothingAfterShutDown) {
    host->shutDown();
    EXPECT_EQ(host->dataHandle(), 0u);
    EXPECT_EQ(call(66), kUntouched);
    // Events take another path than commands: hostEvent makes its own check for missing globals,
    // so both paths are tried.
    EXPECT_EQ(host->event(kEventUserArrived), kUntouched);
    EXPECT_EQ(host->startUp(), kStartUpAnswer) << "a new start-up works";
    EXPECT_EQ(call(66), kVersionAnswer);
}

TEST_F(Dispatch, ClassifiesReals) {
    const struct {
        double value;
        int32_t expected;
        const char* name;
    } cases[] = {
        {0.0, 3, "+0"},
        {-0.0, 3, "-0"},
        {1.0, 4, "1"},
        {-123.5, 4, "-123.5"},
        {std::numeric_limits<double>::denorm_min(), 5, "smallest subnormal"},
        {-std::numeric_limits<double>::denorm_min(), 5, "negative subnormal"},
        {std::numeric_limits<double>::infinity(), 2, "+inf"},
        {-std::numeric_limits<double>::infinity(), 2, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "quiet NaN"},
        {std::numeric_limits<double>::signaling_NaN(), 1, "signalling NaN"},
        {-std::numeric_limits<double>::quiet_NaN(), 1, "negative NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double v = c.value;
        EXPECT_EQ(call(90, {&v}), c.expected);
    }
    // A NaN whose only mantissa bit is in the low word.
    uint32_t words[2] = {1, 0x7FF00000};
    EXPECT_EQ(call(90, {words}), 1);
}

// Start-up that fails to allocate the globals leaves the plug-in unstarted.
TEST(DispatchStartUp, AllocationFailureAnswers9940) {
    TbTestSetScramble(1);
    // Counted before the host exists and compared after its scope has closed, so a block left over
    // from the failed or the successful start-up would show.
    int32_t live = TbTestLiveBlocks();
    {
        Host host;
        std::string error;
        ASSERT_TRUE(host.load(&error)) << error;
        EXPECT_EQ(host.call(66, {}), kUntouched) << "before start-up";
        TbTestFailAllocation(1);
        EXPECT_EQ(host.startUp(), kNoGlobals);
        EXPECT_EQ(host.dataHandle(), 0u);
        EXPECT_EQ(host.call(66, {}), kUntouched);
        // The failed attempt left the data handle at 0, so this start-up is not mistaken for a
        // repeated one and runs in full.
        EXPECT_EQ(host.startUp(), kStartUpAnswer);
        host.shutDown();
    }
    EXPECT_EQ(TbTestLiveBlocks(), live);
    TbTestSetScramble(0);
}

}  // namespace

}  // namespace lathe
