// The progress area procedure: creation and disposal of the object, and the
// idle, update, mouse-down and other events of the area.
#include <cassert>
#include <cstring>
#include <initializer_list>

#include "host/call_host.h"
#include "host/handle_lock.h"
#include "host/memory_failure.h"
#include "host/port_saver.h"
#include "lathe/result_codes.h"
#include "progress/progress_drawing.h"
#include "progress/progress_handlers.h"
#include "progress/progress_module.h"
#include "string_lookup/resource_file_choice.h"
#include "string_lookup/string_list_lookup.h"

namespace lathe {

using namespace progress_layout;

namespace {

constexpr uint32_t kDisposedProgressSignature = ~kProgressSignature;
constexpr int32_t kCreationTimeField = -1;
constexpr int32_t kOtherPluginsMessage = 101;  // event 20's answer

// Items 1-3 of the string list, from the plug-in's resource file, or all
// from the current one when the list is not in it.
void buttonLabels(uint8_t (&labels)[3][256]) {
    int16_t file = chooseResourceFile(0);
    bool found = getIndexedString(labels[0], kProgressResourceID, 1, file);
    if (!found) file = -1;
    for (int16_t i = found ? 2 : 1; i <= 3; ++i) getIndexedString(labels[i - 1], kProgressResourceID, i, file);
}

// Disposes of the object in its Handle and sets the variable to null.
void dispose(Handle h, uint32_t* variable) {
    HandleLock lock(h);
    ProgressArea& area = areaAt(h);
    assert((area.signature == kProgressSignature || area.signature == 0) &&
           "only a live area, or one whose creation failed, is disposed of");
    area.signature = kDisposedProgressSignature;
    for (ControlHandle c : {area.pauseButton, area.stopButton, area.continueButton})
        if (c) TbDisposeControl(c);
    if (area.note) TbDisposeHandle(area.note);
    area.note = nullptr;
    lock.restore();
    takeBackObject(h);
    TbDisposeHandle(h);
    *variable = 0;
}

int32_t create(const AreaEvent& event, uint32_t* variable) {
    *variable = 0;
    if (event.when != kCreationTimeField) return kNoGlobals;  // the refusal 4D knows from plug-ins
    Handle h = TbNewHandleClear(sizeof(ProgressArea));
    // An area the plug-in cannot keep in its list of lent objects (all
    // kMaxLentObjects places taken) is one it has no room for.
    if (h && !lendObject(h, kProgressAreaKind)) {
        TbDisposeHandle(h);
        h = nullptr;
    }
    if (!h) return kResultDone;  // no area, and the form goes on without it
    *variable = handleValue(h);
    HandleLock lock(h);
    ProgressArea& area = areaAt(h);
    GrafPtr window;
    TbGetPort(&window);
    uint8_t labels[3][256];
    buttonLabels(labels);
    const Rect* places[3] = {&kPauseButton, &kStopButton, &kContinueButton};
    ControlHandle* buttons[3] = {&area.pauseButton, &area.stopButton, &area.continueButton};
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = TbNewControl(window, places[i], labels[i], 0, 0, 0, 1, kPushButtonProc, 0);
        if (!*buttons[i]) {
            OSErr err = memoryFailure();
            lock.restore();
            dispose(h, variable);
            return err;
        }
    }
    for (ControlHandle* c : buttons) {
        TbHiliteControl(*c, kControlDimmed);
        TbShowControl(*c);
    }
    area.window = window;
    area.textFont = 1;
    area.textSize = 9;
    area.stopRequest = 0;
    area.stopEnabled = 1;
    area.hostMode = kNoHostOperation;
    area.hostBarLength = kNoBar;
    area.pendingRows = 0;
    area.startTick = area.timeRefreshTick = TbTickCount();
    area.pauseTick = 0;
    area.barLength = kNoBar;
    area.remainingTicks = kUnknownTime;
    area.signature = kProgressSignature;
    // The window is the area's own: its frame loses the close box, redrawn
    // by turning the highlight over and back.
    if (TbIsWindow(window)) {
        WindowRecord* record = reinterpret_cast<WindowRecord*>(window);
        record->goAwayFlag = 0;
        uint8_t hilited = record->hilited;
        TbHiliteWindow(window, !hilited);
        TbHiliteWindow(window, hilited);
    }
    return kResultDone;
}

void click(ProgressArea& area, const AreaEvent& event) {
    Point where{static_cast<int16_t>(event.where & 0xFFFF),
                static_cast<int16_t>(static_cast<uint32_t>(event.where) >> 16)};
    ControlHandle hit = nullptr;
    TbFindControl(where, area.window, &hit);
    if (!hit || (hit != area.pauseButton && hit != area.stopButton && hit != area.continueButton)) return;
    if (TbTrackControl(hit, where, nullptr) != kButtonPart) return;
    HostBlock b{};
    b.value272 = area.processNumber;
    uint32_t now = TbTickCount();
    if (hit == area.pauseButton) {
        if (!area.pauseTick) area.pauseTick = now;
        callHost(kHostPauseProcess, b);
        TbHiliteControl(area.pauseButton, kControlDimmed);
        TbHiliteControl(area.continueButton, kControlActive);
        if (area.stopEnabled == 1) TbHiliteControl(area.stopButton, kControlDimmed);
    } else if (hit == area.stopButton) {
        area.stopRequest = 1;
        callHost(kHostResumeProcess, b);  // the process must run to see the request
        TbHiliteControl(area.pauseButton, kControlDimmed);
        TbHiliteControl(area.continueButton, kControlDimmed);
    } else {
        callHost(kHostResumeProcess, b);
        TbHiliteControl(area.pauseButton, kControlActive);
        TbHiliteControl(area.continueButton, kControlDimmed);
        if (area.stopEnabled == 1) TbHiliteControl(area.stopButton, kControlActive);
        if (area.pauseTick) {
            area.startTick += now - area.pauseTick;
            area.pauseTick = 0;
        }
    }
}

void idle(ProgressArea& area) {
    if (!area.pendingRows) return;
    if (area.pendingRows & kPendingMessageRow) TbInvalRect(&kMessageRow);
    if (area.pendingRows & kPendingTimeRow) TbInvalRect(&kTimeRow);
    if (area.pendingRows & kPendingBarRow) TbInvalRect(&kBarRow);
    area.pendingRows = 0;
}

}  // namespace

void callPbActivated(int32_t processNumber) {
    HostBlock find{};
    setPascalName(find.name, "PB_Activated");
    callHost(kHostMethodReference, find);
    if (find.result != 0) return;
    Handle list = TbNewHandleClear(2 * sizeof(ValueRecord));
    if (!list) return;
    ValueRecord* records = reinterpret_cast<ValueRecord*>(*list);
    records[0].kind = kValueFirstOfTwo;
    records[1].kind = kValueLongint;
    records[1].longValue = processNumber;
    HostBlock run{};
    run.handle = handleValue(list);
    run.value272 = find.value272;
    run.value276 = 1;
    callHost(kHostCallMethod, run);  // the list is the host's from here on
}

void ProgressAreaProc(CommandParams params, int32_t* result) {
    AreaEvent* event = static_cast<AreaEvent*>(params[0]);
    uint32_t* variable = static_cast<uint32_t*>(params[3]);
    if (!event || !variable) return;
    if (event->what == kAreaCreated) {
        *result = create(*event, variable);
        return;
    }
    // An area the form's variable no longer names (a method wrote over it,
    // or it was never made) gets no events.
    Handle h = liveObject(*variable, kProgressAreaKind);
    if (!h) return;
    if (event->what == kAreaDisposed) {
        dispose(h, variable);
        return;
    }
    HandleLock lock(h);
    ProgressArea& area = areaAt(h);
    const Ptr block = *h;
    PortSaver in(area.window);
    switch (event->what) {
        case kNullEvent: idle(area); break;
        case kMouseDown: click(area, *event); break;
        case kUpdateEvent: drawProgressArea(area); break;
        case 20: event->message = kOtherPluginsMessage; break;
        case 21: callPbActivated(area.processNumber); break;
        default: event->message = kUnhandledAreaEvent; break;
    }
    // The host ran on during the calls above and may have closed the form,
    // disposing of the area: its block is then not touched again. It may also
    // have made a new area whose Handle took the old one's place (a memory
    // manager hands out the master pointer it freed last); that one is not
    // locked here and has a block of its own, and is left as it is.
    if (liveObject(handleValue(h), kProgressAreaKind) != h || *h != block || !(TbGetHandleState(h) & kHandleLocked)) {
        lock.dismiss();
        return;
    }
    timeRefresh(area);
}

}  // namespace lathe
