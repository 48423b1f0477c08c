// HOST directives that drive the stand-in host's life: version and flags,
// start-up and shut-down, the clock, file dialog answers and users.
#include <windows.h>

#include "lathe/host_event.h"
#include "script/error.h"
#include "script/interpreter.h"
#include "stand_in/process_memory.h"
#include "stand_in/stand_in_host.h"
#include "toolbox/clock.h"
#include "toolbox/testing.h"

namespace harness::script {
namespace {

void beforeStartUp(Context& c, const char* what) {
    if (c.host().dataHandle()) fail(std::string(what) + " must come before start-up");
}

}  // namespace

void registerHostDirectives(Registry& r) {
    // The memory manager's live blocks (Handles and pointers, the host's and
    // the plug-in's): a long-running method checks that each round gives back
    // what it took.
    r.directive("HOST LIVE BLOCKS", [](Context&, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(TbTestLiveBlocks());
    });
    // The host process's private bytes (its commit charge): a long-running
    // method checks that each round leaves the process no larger, whatever
    // the memory manager's blocks say.
    r.directive("HOST PRIVATE BYTES", [](Context&, Arguments& a) {
        a.expectCount(0);
        return Value::ofReal(static_cast<double>(processPrivateBytes()));
    });
    // An environment variable of the host process ("" when it is not set),
    // so that a run can be told how long to go on.
    r.directive("HOST ENVIRONMENT", [](Context&, Arguments& a) {
        a.expectCount(1);
        char value[1024];
        DWORD n = GetEnvironmentVariableA(a.text(0).c_str(), value, sizeof value);
        return Value::ofText(n > 0 && n < sizeof value ? std::string(value, n) : std::string());
    });
    r.directive("HOST SET VERSION", [](Context& c, Arguments& a) {
        a.expectCount(1);
        beforeStartUp(c, "HOST SET VERSION");
        c.host().options().version = static_cast<uint32_t>(a.longint(0));
        return Value::none();
    });
    r.directive("HOST SET FLAGS", [](Context& c, Arguments& a) {
        a.expectCount(1);
        beforeStartUp(c, "HOST SET FLAGS");
        c.host().options().flags = static_cast<uint32_t>(a.longint(0));
        return Value::none();
    });
    // Answers the plug-in's start-up answer (1022, or -9940 without memory).
    r.directive("HOST START UP", [](Context& c, Arguments& a) {
        a.expectCount(0);
        c.noteStartUp();
        return Value::ofLongint(c.host().startUp());
    });
    r.directive("HOST SHUT DOWN", [](Context& c, Arguments& a) {
        a.expectCount(0);
        c.noteStartUp();  // the script runs the plug-in's life itself from now on
        c.host().shutDown();
        return Value::none();
    });
    r.directive("HOST ADVANCE TICKS", [](Context& c, Arguments& a) {
        a.expectCount(1);
        int32_t ticks = a.longint(0);
        if (ticks < 0) fail("HOST ADVANCE TICKS cannot move the clock back");
        if (!c.host().manualClock) {
            TbTestSetManualClock(1, TbTickCount());
            c.host().manualClock = true;
        }
        TbTestAdvanceTicks(static_cast<uint32_t>(ticks));
        // Time passing is a turn of the host's event loop for the open forms.
        if (!c.host().forms.all().empty()) c.host().forms.idle();
        return Value::none();
    });
    // The n-th allocation of the next entry into the plug-in fails (1 = its
    // first): a command, an area event (a form's creation, an idle turn, a
    // click) or a call of the progress callback, so scripts reach the
    // out-of-memory answers of all of them.
    r.directive("HOST FAIL ALLOCATION", [](Context& c, Arguments& a) {
        a.expectCount(1);
        int32_t n = a.longint(0);
        if (n < 1) fail("HOST FAIL ALLOCATION needs a count from 1 on, got " + std::to_string(n));
        c.host().failAllocationInNextEntry(n);
        return Value::none();
    });
    // The next plug-in call gets a null address for argument n (1 = the
    // first), as a damaged parameter block would hold it.
    r.directive("HOST NULL ARGUMENT", [](Context& c, Arguments& a) {
        a.expectCount(1);
        int32_t n = a.longint(0);
        if (n < 1 || n > 64) fail("HOST NULL ARGUMENT takes an argument number from 1 to 64, got " + std::to_string(n));
        c.host().nullArgumentInNextCall(n);
        return Value::none();
    });
    // The host's tick count (sixtieths of a second), as the plug-in reads it.
    r.directive("HOST TICK COUNT", [](Context&, Arguments& a) {
        a.expectCount(0);
        return Value::ofLongint(static_cast<int32_t>(TbTickCount()));
    });
    r.directive("HOST ANSWER DIALOG", [](Context& c, Arguments& a) {
        a.expectCount(1);
        c.host().dialogs.answer(a.text(0));
        return Value::none();
    });
    r.directive("HOST CANCEL DIALOG", [](Context& c, Arguments& a) {
        a.expectCount(0);
        c.host().dialogs.cancel();
        return Value::none();
    });
    // The host events of users arriving and leaving; each answers the result slot.
    r.directive("HOST USER ARRIVES", [](Context& c, Arguments& a) {
        a.expectCount(0);
        c.ensureStarted();
        return Value::ofLongint(c.host().event(kEventUserArrived));
    });
    r.directive("HOST USER LEAVES", [](Context& c, Arguments& a) {
        a.expectCount(0);
        c.ensureStarted();
        return Value::ofLongint(c.host().event(kEventUserLeft));
    });
}

}  // namespace harness::script
