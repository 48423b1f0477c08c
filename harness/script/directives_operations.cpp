// HOST directives for 4D's own long operations, which a plug-in's installed
// progress hook shows: run one, take a snapshot of its window at a step,
// whether its window was seen, and the host's answer to the hook's install.
#include <string>

#include "script/charset.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "stand_in/stand_in_host.h"

namespace harness::script {

void registerOperationDirectives(Registry& r) {
    // HOST LONG OPERATION(title;total;steps;ticks per step;mode{;click step;h;v{;inside}}):
    // an operation of that many steps in the running process, with a
    // mouse-down at a screen point after the click step. Answers 0 when it
    // ran to its end, else the step at which the callback stopped it.
    r.directive("HOST LONG OPERATION", [](Context& c, Arguments& a) {
        if (a.size() != 5 && a.size() != 8 && a.size() != 9)
            fail("HOST LONG OPERATION takes title; total; steps; ticks per step; mode, then optionally a click step; h; v{; inside}");
        c.ensureStarted();
        LongOperation op;
        op.title = a.text(0);
        op.total = static_cast<uint32_t>(a.longint(1));
        op.steps = a.longint(2);
        if (op.steps < 0 || op.steps > 1000000) fail("HOST LONG OPERATION: steps must lie in 0 to 1000000");
        int32_t ticks = a.longint(3);
        if (ticks < 0) fail("HOST LONG OPERATION cannot move the clock back");
        op.ticksPerStep = static_cast<uint32_t>(ticks);
        int32_t mode = a.longint(4);
        if (mode < -32768 || mode > 32767) fail("HOST LONG OPERATION: the mode fits 16 bits");
        op.mode = static_cast<int16_t>(mode);
        if (a.size() >= 8) {
            op.clickStep = a.longint(5);
            op.clickAt = Point{static_cast<int16_t>(a.longint(7)), static_cast<int16_t>(a.longint(6))};
            op.releasedInside = a.size() < 9 || a.boolean(8);
        }
        OperationSettings& s = c.host().operations;
        op.snapshotStep = s.snapshotStep;
        op.snapshotPath = s.snapshotPath;
        op.snapshotWindow = s.snapshotWindow;
        s.snapshotStep = 0;
        s.last = runLongOperation(c.host(), op);
        return Value::ofLongint(s.last.stoppedAt);
    });
    // HOST OPERATION SNAPSHOT(step;path{;window}): the next operation's
    // window (or the window given) is written as a PNG file at the end of
    // that step.
    r.directive("HOST OPERATION SNAPSHOT", [](Context& c, Arguments& a) {
        a.expectCount(2, 3);
        c.host().operations.snapshotStep = a.longint(0);
        c.host().operations.snapshotPath = windowsPath(a.text(1));
        c.host().operations.snapshotWindow =
            a.size() > 2 ? reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(static_cast<uint32_t>(a.longint(2)))) : nullptr;
        return Value::none();
    });
    // Whether the last operation's window was visible at any step.
    r.directive("HOST OPERATION SHOWN", [](Context& c, Arguments& a) {
        a.expectCount(0);
        return Value::ofBoolean(c.host().operations.last.shown);
    });
    // The code the host answers the hook's install and removal with (0: it does them).
    r.directive("HOST SET HOOK ERROR", [](Context& c, Arguments& a) {
        a.expectCount(1);
        c.host().progressHook.error = static_cast<int16_t>(a.longint(0));
        return Value::none();
    });
}

}  // namespace harness::script
