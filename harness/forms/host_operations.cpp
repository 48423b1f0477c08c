// The host's long operations and the progress callback they call.
#include "forms/host_operations.h"

#include <algorithm>

#include "lathe/host_progress.h"
#include "stand_in/stand_in_host.h"
#include "toolbox/clock.h"
#include "toolbox/events.h"
#include "toolbox/testing.h"

namespace harness {

void installOperationServices(Host& host) {
    host.serve(kHostProgressHook, [&host](HostBlock& b) {
        if (host.progressHook.error) {
            b.result = host.progressHook.error;
            return;
        }
        b.result = 0;
        // Any other value is answered with 0 and leaves the installed callback as it was.
        if (b.value272 != 1) return;
        host.progressHook.callback = static_cast<uint32_t>(b.value276);
        host.progressHook.resourceFile = static_cast<int16_t>(b.value280);
    });
}

namespace {

// Ticks are sixtieths of a second: without the manual clock, 3 ticks sleep 3 * 1000 / 60 = 50 ms.
void pass(Host& host, uint32_t ticks) {
    if (host.manualClock) TbTestAdvanceTicks(ticks);
    else Sleep(ticks * 1000 / 60);
}

// One call of the installed callback, in the operation's process; answers
// the event code as the callback left it (unchanged when none is installed).
int16_t send(Host& host, OperationInProgress& op, int16_t what, int32_t message = 0, int32_t where = 0) {
    auto callback = reinterpret_cast<HostProgressProc>(static_cast<uintptr_t>(host.progressHook.callback));
    if (!callback || !host.dataHandle()) return what;
    AreaEvent e{what, message, static_cast<int32_t>(TbTickCount()), where};
    // The callback must see its operation's process as the current one; the caller's is put back
    // before anything else runs.
    const int32_t savedProcess = host.processes.current;
    host.processes.current = op.process;
    host.enterPlugin([&] { callback(&e, &op.window, op.title, &op.current, &op.total, &op.mode, &op.record); });
    host.processes.current = savedProcess;
    if (host.afterPluginEvent) host.afterPluginEvent("the progress callback, event " + std::to_string(what));
    return e.what;
}

WindowPtr windowOf(const OperationInProgress& op) {
    return reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(op.window));
}

// The clock, the new value, event 18, and the update of its window when one is owed.
void advance(Host& host, OperationInProgress& op, uint32_t current, uint32_t ticks) {
    pass(host, ticks);
    op.current = current;
    send(host, op, kOperationStep);
    // Read after the step event, because the callback may have made or closed its window during
    // that call.
    WindowPtr w = windowOf(op);
    if (!w || !TbIsWindow(w) || !reinterpret_cast<WindowRecord*>(w)->visible) return;
    op.shown = true;
    RgnHandle update = TbNewRgn();
    if (!update) return;
    TbGetWindowUpdateRgn(w, update);
    if (!TbEmptyRgn(update)) {
        TbBeginUpdate(w);
        send(host, op, kUpdateEvent);
        // The callback may have disposed of the window while drawing, so it is checked again
        // before the update is closed.
        if (TbIsWindow(w)) TbEndUpdate(w);
    }
    TbDisposeRgn(update);
}

// The key-downs posted meanwhile (until one stops it), then a turn of the
// event loop: the host's other processes run on.
void afterStep(Host& host, OperationInProgress& op) {
    EventRecord posted;
    // stopAsked is tested first, so key-downs after the one that stops the operation stay in the
    // queue.
    while (!op.stopAsked && TbGetNextEvent(1 << kKeyDown, &posted))
        if (send(host, op, kKeyDown, posted.message) == 0) op.stopAsked = true;
    host.forms.idle();
}

bool click(Host& host, OperationInProgress& op, Point where, bool releasedInside) {
    TbTestSetMouseRelease(releasedInside ? 1 : 0);
    // Horizontal goes in the high half, vertical in the low: h 100, v 50 gives 0x00640032. The
    // uint16_t casts keep a negative v from spilling into the high half.
    int32_t at = static_cast<int32_t>(uint32_t(uint16_t(where.h)) << 16 | uint16_t(where.v));
    if (send(host, op, kMouseDown, 0, at) == 0) op.stopAsked = true;
    TbTestSetMouseRelease(1);
    return op.stopAsked;
}

}  // namespace

int32_t beginOperation(Host& host, const std::string& title, uint32_t total, int16_t mode) {
    OperationSettings& s = host.operations;
    const int32_t number = ++s.lastNumber;
    OperationInProgress& op = s.inProgress[number];
    op.process = host.processes.current;
    // The length byte of a Pascal string holds at most 255, so a longer title is cut there.
    size_t n = std::min<size_t>(255, title.size());
    op.title[0] = static_cast<uint8_t>(n);
    std::copy(title.begin(), title.begin() + n, op.title + 1);
    op.total = total;
    op.mode = mode;
    send(host, op, kOperationStart);
    return number;
}

bool stepOperation(Host& host, OperationInProgress& op, uint32_t current, uint32_t ticks) {
    advance(host, op, current, ticks);
    afterStep(host, op);
    return op.stopAsked;
}

bool clickOperation(Host& host, OperationInProgress& op, Point where, bool releasedInside) {
    return click(host, op, where, releasedInside);
}

void endOperation(Host& host, int32_t number) {
    auto it = host.operations.inProgress.find(number);
    if (it == host.operations.inProgress.end()) return;
    // Sent before the erase, since the callback receives pointers into the entry.
    send(host, it->second, kOperationEnd);
    host.operations.inProgress.erase(it);
}

OperationOutcome runLongOperation(Host& host, const LongOperation& lo) {
    OperationOutcome outcome;
    const int32_t number = beginOperation(host, lo.title, lo.total, lo.mode);
    OperationInProgress& op = host.operations.inProgress[number];
    for (int32_t s = 1; s <= lo.steps && !op.stopAsked; ++s) {
        // The product is taken in 64 bits so a large total cannot overflow. A total of 1000 in 3
        // steps gives 333, 666 and 1000; the last step lands exactly on the total.
        advance(host, op, static_cast<uint32_t>(uint64_t(lo.total) * uint32_t(s) / uint32_t(lo.steps)),
                lo.ticksPerStep);
        if (s == lo.clickStep) click(host, op, lo.clickAt, lo.releasedInside);
        afterStep(host, op);
        if (op.stopAsked) outcome.stoppedAt = s;
        WindowPtr shot = lo.snapshotWindow ? lo.snapshotWindow : windowOf(op);
        if (s == lo.snapshotStep && TbIsWindow(shot)) {
            std::string error;
            host.desktop.snapshot(shot, lo.snapshotPath, &error);
        }
    }
    // Copied out now because endOperation destroys the entry op refers to.
    outcome.shown = op.shown;
    endOperation(host, number);
    return outcome;
}

}  // namespace harness
