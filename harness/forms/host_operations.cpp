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
        if (b.value272 != 1) return;
        host.progressHook.callback = static_cast<uint32_t>(b.value276);
        host.progressHook.resourceFile = static_cast<int16_t>(b.value280);
    });
}

OperationOutcome runLongOperation(Host& host, const LongOperation& op) {
    OperationOutcome outcome;
    auto pass = [&host](uint32_t ticks) {
        if (host.manualClock) TbTestAdvanceTicks(ticks);
        else Sleep(ticks * 1000 / 60);
    };
    auto callback = reinterpret_cast<HostProgressProc>(static_cast<uintptr_t>(host.progressHook.callback));
    if (!callback || !host.dataHandle()) {
        for (int32_t s = 1; s <= op.steps; ++s) pass(op.ticksPerStep);
        return outcome;
    }
    uint8_t title[256];
    size_t n = std::min<size_t>(255, op.title.size());
    title[0] = static_cast<uint8_t>(n);
    std::copy(op.title.begin(), op.title.begin() + n, title + 1);
    AreaEvent e{};
    uint32_t window = 0, record = 0, current = 0, total = op.total;
    int16_t mode = op.mode;
    auto send = [&](int16_t what, int32_t message = 0, int32_t where = 0) {
        e = AreaEvent{what, message, static_cast<int32_t>(TbTickCount()), where};
        host.activate();
        callback(&e, &window, title, &current, &total, &mode, &record);
        return e.what;
    };
    auto windowPtr = [&window] { return reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(window)); };
    send(kOperationStart);
    RgnHandle update = TbNewRgn();
    for (int32_t s = 1; s <= op.steps && !outcome.stoppedAt; ++s) {
        pass(op.ticksPerStep);
        current = static_cast<uint32_t>(uint64_t(op.total) * uint32_t(s) / uint32_t(op.steps));
        send(kOperationStep);
        WindowPtr w = windowPtr();
        if (w && TbIsWindow(w) && reinterpret_cast<WindowRecord*>(w)->visible) {
            outcome.shown = true;
            TbGetWindowUpdateRgn(w, update);
            if (update && !TbEmptyRgn(update)) {
                TbBeginUpdate(w);
                send(kUpdateEvent);
                if (TbIsWindow(w)) TbEndUpdate(w);
            }
        }
        if (s == op.clickStep) {
            TbTestSetMouseRelease(op.releasedInside ? 1 : 0);
            int32_t where = static_cast<int32_t>(uint32_t(uint16_t(op.clickAt.h)) << 16 | uint16_t(op.clickAt.v));
            if (send(kMouseDown, 0, where) == 0) outcome.stoppedAt = s;
            TbTestSetMouseRelease(1);
        }
        EventRecord posted;
        while (!outcome.stoppedAt && TbGetNextEvent(1 << kKeyDown, &posted))
            if (send(kKeyDown, posted.message) == 0) outcome.stoppedAt = s;
        host.forms.idle();  // the host's other processes run on meanwhile
        WindowPtr shot = op.snapshotWindow ? op.snapshotWindow : windowPtr();
        if (s == op.snapshotStep && TbIsWindow(shot)) {
            std::string error;
            host.desktop.snapshot(shot, op.snapshotPath, &error);
        }
    }
    if (update) TbDisposeRgn(update);
    send(kOperationEnd);
    return outcome;
}

}  // namespace harness
