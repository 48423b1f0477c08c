// The host progress hook: command 34 and the callback as the host calls it
// through an operation's events, shown in the default window, redirected
// into a progress area of another process, or suppressed.
#include <cstring>
#include <string>
#include <vector>

#include "lathe/host_progress.h"
#include "lathe/result_codes.h"
#include "progress/progress_area.h"
#include "test_support/pascal_string.h"
#include "testing/plugin_fixture.h"
#include "toolbox/events.h"

namespace lathe {

namespace {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

// Drives the host progress callback with made-up events and a manual clock, and checks what the
// plug-in shows and answers. A test first installs the hook with hook(1), because send fetches the
// callback's address from the test host. An Operation then stands for one host operation: the
// callback writes its window variable at the start event, and later events pass it back.
// exProgressKind and exProgressValue decide what readVariable answers, but the plug-in asks only
// after useACommand or another progress command has run.
class HostProgress : public harness::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        TbTestSetManualClock(1, 5000000);
        host->manualClock = true;
        host->readVariable = [this](const std::string& name, ValueRecord& v) {
            // Kind 0 answers false, as if the variable did not exist; other names are unknown too.
            if (name != "exProgress" || !exProgressKind) return false;
            v.kind = exProgressKind;
            v.longValue = static_cast<int32_t>(exProgressValue);
            return true;
        };
    }
    void TearDown() override {
        host->forms.closeAll();
        host->readVariable = nullptr;
        TbTestSetManualClock(0, 0);
        PluginTest::TearDown();
    }
    int32_t hook(int16_t install) { return callNamed("ProgressHookHost", {&install}); }
    // The call fails on its null area, yet it counts as a use of the progress commands, which
    // makes makeWindow read exProgress from then on.
    void useACommand() {
        uint32_t none = 0;
        ASSERT_EQ(callNamed("ProgressStopRequested", {&none}), kBadParameter);  // any progress command will do
    }

    // One operation as the host runs it, event by event.
    struct Operation {
        HostProgress* test;
        AreaEvent event{};
        uint32_t window = 0, record = 0, current = 0, total = 1000;
        int16_t mode = 0;
        toolbox::testing::PascalString title = toolbox::testing::PascalString("Sorting");
        // Builds a fresh event each time, since the callback answers through it: what comes back
        // as 0 when the plug-in stops the operation and otherwise unchanged.
        int16_t send(int16_t what, int32_t where = 0) {
            event = AreaEvent{what, 0, 0, where};
            auto callback = reinterpret_cast<HostProgressProc>(
                static_cast<uintptr_t>(test->host->progressHook.callback));
            test->checkedCall("the progress callback, event " + std::to_string(what), [&] {
                callback(&event, &window, title.bytes, &current, &total, &mode, &record);
                return 0;
            });
            return event.what;
        }
        WindowPtr w() const { return reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(window)); }
        bool visible() const { return window && reinterpret_cast<const WindowRecord*>(w())->visible; }
        // The title tells the two windows apart: makeWindow sets it from the string list for the
        // default window and leaves the placeholder's alone.
        bool defaultWindow() const {
            toolbox::testing::PascalString t;
            TbGetWTitle(w(), t.bytes);
            return t.str() == "Progress";
        }
    };
    Operation operation() { return Operation{this}; }
    // Packs a point local to the window into the form stopClicked unpacks: horizontal in the high
    // word, vertical in the low. With the window at left 100 and top 50, h 160 and v 64 give 260
    // and 114. The 16-bit casts keep a negative coordinate from spilling into the other word.
    static int32_t screenPoint(WindowPtr w, int16_t h, int16_t v) {
        Rect b;
        TbGetWindowBounds(w, &b);
        return int32_t(uint32_t(uint16_t(b.left + h)) << 16 | uint16_t(b.top + v));
    }

    uint8_t exProgressKind = 0;  // 0: "exProgress" does not exist
    uint32_t exProgressValue = 0;
};

TEST_F(HostProgress, Command34InstallsOnceAndAnswersTheHostsError) {
    EXPECT_EQ(hook(1), 0);
    EXPECT_NE(host->progressHook.callback, 0u);
    EXPECT_EQ(hook(1), 0);
    EXPECT_EQ(host->callCount(kHostProgressHook), 1) << "installing twice calls the host once";
    host->progressHook.error = -1;
    EXPECT_EQ(hook(0), -1);
    host->progressHook.error = 0;
    EXPECT_EQ(hook(0), 0) << "the failed removal left the hook installed";
    // The three calls are the install, the refused removal and the accepted one; asking for a
    // state already reached adds none.
    EXPECT_EQ(host->callCount(kHostProgressHook), 3);
    EXPECT_EQ(host->progressHook.callback, 0u);
    EXPECT_EQ(hook(0), 0);
    EXPECT_EQ(host->callCount(kHostProgressHook), 3);
}

TEST_F(HostProgress, TheDefaultWindowShowsOnlyForLongOperationsBelow80PerCent) {
    ASSERT_EQ(hook(1), 0);
    // In the wide case 0xCCCCCCCC is exactly 80 per cent of 0xFFFFFFFF. A product cut to 32 bits
    // would come out at 0 per cent and show the window; the 64-bit one keeps it hidden.
    const struct {
        const char* what;
        uint32_t ticks, current, total;
        bool shown;
    } cases[] = {
        {"60 ticks", 60, 100, 1000, false},
        {"89 ticks", 89, 100, 1000, false},
        {"90 ticks", 90, 100, 1000, true},
        {"90 ticks, 850 of 1000", 90, 850, 1000, false},
        {"90 ticks, 700 of 1000", 90, 700, 1000, true},
        {"90 ticks, exactly 80 per cent", 90, 800, 1000, false},
        {"90 ticks, just below 80 per cent", 90, 799, 1000, true},
        {"90 ticks, 80 per cent, current × 100 past 32 bits", 90, 0xCCCCCCCC, 0xFFFFFFFF, false},
        {"a total of 0", 90, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Operation op = operation();
        op.total = c.total;
        op.send(kOperationStart);
        ASSERT_NE(op.window, 0u);
        EXPECT_TRUE(op.defaultWindow());
        EXPECT_FALSE(op.visible());
        TbTestAdvanceTicks(c.ticks);
        op.current = c.current;
        op.send(kOperationStep);
        EXPECT_EQ(op.visible(), c.shown);
        op.send(kOperationEnd);
        EXPECT_EQ(op.window, 0u);
    }
    EXPECT_EQ(host->callCount(kHostGetVariable), 0) << "no progress command was used: exProgress is never read";
}

TEST_F(HostProgress, AStopClickInTheDefaultWindowStopsTheOperation) {
    ASSERT_EQ(hook(1), 0);
    Operation op = operation();
    op.send(kOperationStart);
    TbTestAdvanceTicks(100);
    op.current = 100;
    op.send(kOperationStep);
    ASSERT_TRUE(op.visible());
    EXPECT_EQ(op.send(kMouseDown, screenPoint(op.w(), 5, 5)), kMouseDown) << "outside the button";
    // h 160 and v 64 lie in the middle of the button's rectangle, 117 to 203 across and 54 to 74
    // down.
    EXPECT_EQ(op.send(kMouseDown, screenPoint(op.w(), 160, 64)), 0) << "on Stop";
    op.send(kOperationEnd);
}

TEST_F(HostProgress, ExProgressChoosesTheDisplay) {
    ASSERT_EQ(hook(1), 0);
    useACommand();
    // Both blocks have the 414 bytes of a ProgressArea, so their size alone does not rule them
    // out; what they lack is the live signature at the front.
    Handle disposed = makeHandle(std::string(414, '\0'));
    uint32_t complement = 0xA5AE8F9D;
    std::memcpy(*disposed, &complement, 4);
    Handle foreign = makeHandle("ELIF" + std::string(410, '\0'));
    const struct {
        const char* what;
        uint8_t kind;
        uint32_t value;
        bool placeholder;
    } cases[] = {
        {"-1 suppresses", 9, 0xFFFFFFFF, true},
        {"a disposed area", 9, valueOf(disposed), false},
        {"another plug-in's object", 9, valueOf(foreign), false},
        {"a text variable", 2, 0, false},
        {"no variable", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exProgressKind = c.kind;
        exProgressValue = c.value;
        Operation op = operation();
        op.send(kOperationStart);
        ASSERT_NE(op.window, 0u);
        EXPECT_EQ(op.defaultWindow(), !c.placeholder);
        TbTestAdvanceTicks(100);
        op.current = 100;
        op.send(kOperationStep);
        EXPECT_EQ(op.visible(), !c.placeholder);
        // The placeholder has no Stop button, so a mouse-down cannot stop the operation, and a
        // key-down stops it only with a live redirected area.
        if (c.placeholder) {
            EXPECT_EQ(op.send(kMouseDown, screenPoint(op.w(), 0, 0)), kMouseDown);
            EXPECT_EQ(op.send(kKeyDown), kKeyDown) << "suppressed: key-downs are left alone";
        }
        op.send(kOperationEnd);
    }
}

TEST_F(HostProgress, ARedirectedAreaShowsTheOperationAndStopsIt) {
    ASSERT_EQ(hook(1), 0);
    harness::FormOptions f;
    f.command = 33;
    harness::Form* form = host->forms.open(f);
    ASSERT_NE(form, nullptr);
    uint32_t areaVariable = form->ownVariable;
    int16_t flags = 3;
    ASSERT_EQ(callNamed("ProgressSetButtons", {&areaVariable, &flags}), 0);
    // The block moves at every allocation (scramble mode): read it afresh each time.
    auto area = [&]() -> ProgressArea& { return *reinterpret_cast<ProgressArea*>(*handleOf(areaVariable)); };
    exProgressKind = 9;
    exProgressValue = areaVariable;
    Operation op = operation();
    op.mode = 3;
    op.send(kOperationStart);
    ASSERT_NE(op.window, 0u);
    EXPECT_FALSE(op.defaultWindow()) << "the placeholder window";
    EXPECT_EQ(area().hostMode, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area().hostTitle + 1), area().hostTitle[0]), "Sorting");
    // 14 is 2 + 4 + 8, the bar, time and message rows together.
    EXPECT_EQ(area().pendingRows, 14u);
    host->forms.idle();
    EXPECT_EQ(area().pendingRows, 0u) << "the area's idle event takes them";
    op.current = 500;
    op.send(kOperationStep);
    // 500 * 296 / 1000 = 148.
    EXPECT_EQ(area().hostBarLength, 148);
    EXPECT_EQ(area().pendingRows, 4u) << "the time row, where the operation's bar is";
    EXPECT_FALSE(op.visible());
    EXPECT_EQ(op.send(kKeyDown), 0) << "while redirected every key-down stops";
    // Empties the queue, so that the key-down fetched further down is the one the plug-in posts.
    TbFlushEvents(kEveryEvent);
    Rect stop{170, 117, 190, 203};
    // The click lands at 175 down and 122 across, just inside the area's own Stop button.
    ASSERT_TRUE(host->forms.click(*form, Point{int16_t(stop.top + 5), int16_t(stop.left + 5)}));
    EXPECT_EQ(area().stopRequest, 1);
    // The click alone does not reach the host: the operation's next event finds stopRequest set,
    // shows the placeholder and posts the key-down.
    op.current = 600;
    op.send(kOperationStep);
    EXPECT_TRUE(op.visible()) << "the stop request shows the placeholder";
    EXPECT_EQ(TbGetWindowList(), op.w()) << "in front";
    EventRecord posted;
    ASSERT_TRUE(TbGetNextEvent(1 << kKeyDown, &posted)) << "and posts a key-down";
    EXPECT_EQ(posted.message, 0);
    op.send(kOperationEnd);
    EXPECT_EQ(area().hostMode, -1);
    EXPECT_EQ(area().pendingRows & 14u, 14u);
}

TEST_F(HostProgress, SixtyFiveOperationsAtOnce) {
    ASSERT_EQ(hook(1), 0);
    // One more than kHostOperationSlots, copied before a start so that they share no window.
    std::vector<Operation> ops(65, operation());
    for (Operation& op : ops) op.send(kOperationStart);
    for (int i = 0; i < 64; ++i) EXPECT_NE(ops[i].window, 0u) << i;
    EXPECT_EQ(ops[64].window, 0u) << "the 65th runs without display";
    EXPECT_EQ(ops[64].record, 0u);
    // The last one ends with window 0, which the callback finds in no slot and ignores.
    for (Operation& op : ops) op.send(kOperationEnd);
}

TEST_F(HostProgress, ShutDownDisposesOfTheOperationsTheHostNeverEnded) {
    ASSERT_EQ(hook(1), 0);
    // Hidden windows are counted too, since the window list holds them as well; the suppressed
    // operation's placeholder stays hidden.
    auto windows = [] {
        int n = 0;
        for (WindowPtr w = TbGetWindowList(); w;
             w = reinterpret_cast<WindowPtr>(reinterpret_cast<WindowRecord*>(w)->nextWindow))
            ++n;
        return n;
    };
    int before = windows();
    useACommand();
    const struct {
        const char* what;
        uint8_t kind;
        uint32_t value;
    } cases[] = {
        {"the default window", 0, 0},
        {"suppressed", 9, 0xFFFFFFFF},
    };
    std::vector<Operation> ops;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exProgressKind = c.kind;
        exProgressValue = c.value;
        // The vector may move its elements as it grows, which is harmless here: the callback keeps
        // none of the addresses send passes it.
        ops.push_back(operation());
        ops.back().send(kOperationStart);
        ASSERT_NE(ops.back().window, 0u);
    }
    TbTestAdvanceTicks(100);
    ops[0].current = 100;
    ops[0].send(kOperationStep);
    ASSERT_TRUE(ops[0].visible());
    EXPECT_EQ(windows(), before + 2);
    host->shutDown();
    EXPECT_EQ(windows(), before) << "the operations' windows outlived the plug-in";
    // The fixture's teardown finds any record left behind as a leaked block.
}

TEST_F(HostProgress, AnOperationsStartSurvivesEveryAllocationFailure) {
    ASSERT_EQ(hook(1), 0);
    // Each round makes allocation n fail. The loop ends with the first n that the start does not
    // reach, a round in which nothing fails.
    for (int32_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        Operation op = operation();
        TbTestFailAllocation(n);
        op.send(kOperationStart);
        bool reached = TbTestPendingFailure() == 0;
        // Cleared before the end event, so that a failure still pending cannot strike later calls.
        TbTestFailAllocation(0);
        EXPECT_EQ(op.window == 0, op.record == 0) << "a window and its record, or neither";
        op.send(kOperationEnd);
        if (!reached) break;
    }
}

}  // namespace

}  // namespace lathe
