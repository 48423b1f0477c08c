// HOST directives for 4D's own long operations, which a plug-in's installed
// progress hook shows: run one in one go, or begin, step, click and end
// operations one call at a time with the method acting in between; take a
// snapshot of its window at a step, whether its window was seen, and the
// host's answer to the hook's install.
#include <string>

#include "script/charset.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "stand_in/stand_in_host.h"
#include "toolbox/events.h"

namespace harness::script {

namespace {

uint32_t unsignedValue(Arguments& a, size_t i) { return static_cast<uint32_t>(a.longint(i)); }

int16_t mode16(Arguments& a, size_t i) {
    int32_t mode = a.longint(i);
    if (mode < -32768 || mode > 32767) fail(a.callee() + ": the mode fits 16 bits, got " + std::to_string(mode));
    return static_cast<int16_t>(mode);
}

// Arguments i and i + 1: h and v of a point on the screen.
Point screenPoint(Arguments& a, size_t i) {
    int32_t h = a.longint(i), v = a.longint(i + 1);
    if (h < -32768 || h > 32767 || v < -32768 || v > 32767) fail(a.callee() + ": a point's coordinates fit 16 bits");
    return Point{static_cast<int16_t>(v), static_cast<int16_t>(h)};
}

OperationInProgress& operationOf(Context& c, Arguments& a, size_t i) {
    auto& running = c.host().operations.inProgress;
    auto it = running.find(a.longint(i));
    if (it == running.end()) fail(a.callee() + ": no operation " + std::to_string(a.longint(i)) + " is under way");
    return it->second;
}

// The directives that run operations a step at a time.
void registerStepDirectives(Registry& r) {
    // HOST BEGIN OPERATION(title;total{;mode}): an operation in the running
    // process, begun (event 16) and left under way; answers its number.
    r.directive("HOST BEGIN OPERATION", [](Context& c, Arguments& a) {
        a.expectCount(2, 3);
        c.ensureStarted();
        int16_t mode = a.size() > 2 ? mode16(a, 2) : 0;
        return Value::ofLongint(beginOperation(c.host(), a.text(0), unsignedValue(a, 1), mode));
    });
    // HOST STEP OPERATION(operation;current{;ticks}): the clock moves on (0
    // ticks unless told), the current value becomes `current`, event 18, the
    // update owed, the key-downs posted meanwhile, a turn of the event loop.
    // Answers whether the callback has asked to stop the operation.
    r.directive("HOST STEP OPERATION", [](Context& c, Arguments& a) {
        a.expectCount(2, 3);
        OperationInProgress& op = operationOf(c, a, 0);
        int32_t ticks = a.size() > 2 ? a.longint(2) : 0;
        if (ticks < 0) fail("HOST STEP OPERATION cannot move the clock back");
        return Value::ofBoolean(stepOperation(c.host(), op, unsignedValue(a, 1), static_cast<uint32_t>(ticks)));
    });
    // HOST CLICK OPERATION(operation;h;v{;inside}): a mouse-down at a screen
    // point handed to the operation's callback, released inside what it
    // tracks (True, the default) or outside; answers as HOST STEP OPERATION.
    r.directive("HOST CLICK OPERATION", [](Context& c, Arguments& a) {
        a.expectCount(3, 4);
        OperationInProgress& op = operationOf(c, a, 0);
        return Value::ofBoolean(clickOperation(c.host(), op, screenPoint(a, 1), a.size() < 4 || a.boolean(3)));
    });
    // HOST END OPERATION(operation): event 17; the number is no longer valid.
    r.directive("HOST END OPERATION", [](Context& c, Arguments& a) {
        a.expectCount(1);
        operationOf(c, a, 0);
        endOperation(c.host(), a.longint(0));
        return Value::none();
    });
    // The window variable of an operation under way, as the callback left it
    // (0: it shows none).
    r.directive("HOST OPERATION WINDOW", [](Context& c, Arguments& a) {
        a.expectCount(1);
        return Value::ofLongint(static_cast<int32_t>(operationOf(c, a, 0).window));
    });
    // HOST POST KEY DOWN(message): a key-down in the event queue, which the
    // host hands to the callback at an operation's next step.
    r.directive("HOST POST KEY DOWN", [](Context&, Arguments& a) {
        a.expectCount(1);
        if (TbPostEvent(kKeyDown, a.longint(0)) != 0) fail("HOST POST KEY DOWN: the event queue is full");
        return Value::none();
    });
}

}  // namespace

void registerOperationDirectives(Registry& r) {
    registerStepDirectives(r);
    // HOST LONG OPERATION(title;total;steps;ticks per step;mode{;click step;h;v{;inside}}):
    // an operation of that many steps in the running process, with a
    // mouse-down at a screen point after the click step. Answers 0 when it
    // ran to its end, else the step at which the callback stopped it.
    r.directive("HOST LONG OPERATION", [](Context& c, Arguments& a) {
        if (a.size() != 5 && a.size() != 8 && a.size() != 9)
            fail(
                "HOST LONG OPERATION takes title; total; steps; ticks per step; mode, then optionally a click step; h; v{; inside}");
        c.ensureStarted();
        LongOperation op;
        op.title = a.text(0);
        op.total = static_cast<uint32_t>(a.longint(1));
        op.steps = a.longint(2);
        if (op.steps < 0 || op.steps > 1000000) fail("HOST LONG OPERATION: steps must lie in 0 to 1000000");
        int32_t ticks = a.longint(3);
        if (ticks < 0) fail("HOST LONG OPERATION cannot move the clock back");
        op.ticksPerStep = static_cast<uint32_t>(ticks);
        op.mode = mode16(a, 4);
        if (a.size() >= 8) {
            op.clickStep = a.longint(5);
            op.clickAt = screenPoint(a, 6);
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
        c.host().operations.snapshotWindow = a.size() > 2 ? reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(
                                                                static_cast<uint32_t>(a.longint(2))))
                                                          : nullptr;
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
