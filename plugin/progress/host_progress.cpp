// Command 34 and the host progress callback: the records of the host's
// operations, the default progress window and the redirection of an
// operation into a progress area of another process.
#include "progress/host_progress.h"

#include <cstring>

#include "host/call_host.h"
#include "host/handle_lock.h"
#include "host/memory_failure.h"
#include "host/port_saver.h"
#include "lathe/result_codes.h"
#include "progress/progress_area.h"
#include "progress/progress_drawing.h"
#include "progress/progress_module.h"
#include "string_lookup/resource_file_choice.h"
#include "string_lookup/string_list_lookup.h"

namespace lathe {

namespace {

// Follows each of the host's operations from its start event to its end event. The callback hands
// a start to start(), which builds a HostProgressRecord with a window and enters it in the
// module's table of slots; later events carry that window, and the record is found by it. Steps
// then update the default window or leave rows pending in a redirected progress area, and a stop
// goes back to the host as an event whose what is 0. The end event, or disposeHostOperations,
// frees window, record and slot.
constexpr Rect kStopButton{54, 117, 74, 203};
constexpr int16_t kWindowTitleItem = 4, kStopLabelItem = 5;
constexpr uint32_t kShowAfterTicks = 90;  // shorter operations never show
constexpr uint32_t kShownBelowPercent = 80;
constexpr int32_t kSuppressed = -1;  // "exProgress" = -1: no display

// The reference points into the relocatable block and holds only while the block stays put, so
// start and the callback lock the handle before they keep it.
HostProgressRecord& recordAt(Handle h) { return *reinterpret_cast<HostProgressRecord*>(*h); }

// Item `item` of the string list, from the plug-in's file or else the current one.
void progressText(uint8_t* buffer, int16_t item) {
    if (!getIndexedString(buffer, kProgressResourceID, item, chooseResourceFile(0)))
        getIndexedString(buffer, kProgressResourceID, item, -1);
}

// The value of the calling process's "exProgress" when it is a longint.
uint32_t exProgress(bool* found) {
    HostBlock b{};
    setPascalName(b.name, "exProgress");
    ValueRecord value{};
    // The block carries the address of value for the host to fill in. The answer means something
    // only when found is set: a missing variable or one of another kind leaves it false.
    b.handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&value));
    callHost(kHostGetVariable, b);
    *found = b.result == 0 && value.kind == kValueLongint;
    return static_cast<uint32_t>(value.longValue);
}

void drawDefaultWindow(HostProgressRecord& r, uint32_t current, uint32_t total) {
    PortSaver in(r.window);
    TbTextFont(1);
    TbTextSize(9);
    PanelDrawing panel;
    beginPanelDrawing(panel, false);
    TbEraseRect(&progress_layout::kTitleRow);
    drawAligned(r.title, progress_layout::kTitleRow, kJustCenter);
    // A total of 0 gives kNoBar, so barLength becomes -1. Keeping the length lets step skip
    // redraws that would not move the bar.
    r.barLength = barLengthOf(total ? 1 : kNoBar, current, total);
    drawBar(progress_layout::kBarRow, r.barLength, nullptr);
    endPanelDrawing(panel);
    if (r.stopButton) TbDraw1Control(r.stopButton);
}

// Makes the operation's window: the placeholder behind all windows when
// redirecting or suppressing, else the default progress window, hidden
// until it has run long enough. Answers the Toolbox's memory error.
OSErr makeWindow(HostProgressRecord& r, uint32_t* windowVariable, const uint8_t* title) {
    copyLimited(r.title, title);
    uint32_t target = 0;
    bool found = false;
    // exProgress is read only once a progress command has been used; until then an operation gets
    // the default window.
    if (progressModule().commandsUsed) target = exProgress(&found);
    if (found && static_cast<int32_t>(target) == kSuppressed) {
        r.suppress = 1;
    } else if (found) {
        // A value that is no live progress area leaves redirect null, and the operation falls
        // through to the default window.
        r.redirect = liveObject(target, kProgressAreaKind);
    }
    OSErr err = kNoErr;
    WindowPtr w;
    if (r.redirect || r.suppress) {
        w = TbGetNewWindow(kRemainingPatternID, kBehindAll);
        if (!w) err = TbMemError();
    } else {
        w = TbGetNewWindow(kProgressResourceID, kInFrontOfAll);
        if (!w) err = TbMemError();
        if (w) {
            PortSaver in(w);
            uint8_t text[256];
            progressText(text, kWindowTitleItem);
            TbSetWTitle(w, text);
            progressText(text, kStopLabelItem);
            r.stopButton = TbNewControl(w, &kStopButton, text, 0, 0, 0, 1, kPushButtonProc, 0);
            if (r.stopButton) {
                TbHiliteControl(r.stopButton, kControlActive);
                TbShowControl(r.stopButton);
            } else {
                err = memoryFailure();
            }
        }
    }
    *windowVariable = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w));
    r.startTick = TbTickCount();
    return err;
}

void updateRedirect(ProgressArea& area, const HostProgressRecord& r, int16_t what, uint32_t current, uint32_t total) {
    area.hostCurrent = current;
    area.hostTotal = total;
    const uint32_t allRows = kPendingBarRow | kPendingTimeRow | kPendingMessageRow;
    if (what == kOperationStart) {
        area.pendingRows = allRows;
    } else if (what == kOperationEnd) {
        area.hostMode = kNoHostOperation;
        area.pendingRows = allRows;
    } else if (what == kOperationStep) {
        // 500 of 1000 gives a length of 148. Only a change of length schedules the row, so steps
        // too small to move the bar cost no redraw.
        int32_t length = barLengthOf(total ? 1 : kNoBar, current, total);
        if (length != area.hostBarLength) {
            area.hostBarLength = length;
            area.pendingRows |= kPendingTimeRow;
        }
    }
    // A stop request travels to the host as a key-down in the placeholder
    // window, which the callback answers with a stop.
    if (what != kOperationEnd && area.stopRequest == 1 && r.window &&
        !reinterpret_cast<const WindowRecord*>(r.window)->visible) {
        // Once the window is visible the test above fails, so the next event posts no second
        // key-down. The area is not touched after this point.
        TbShowWindow(r.window);
        TbBringToFront(r.window);
        TbPostEvent(kKeyDown, 0);
    }
}

ProgressArea* redirectOf(const HostProgressRecord& r) {
    // The area can be disposed of while the operation runs, so the stored handle is checked afresh
    // at each event.
    Handle area = r.redirect ? liveObject(handleValue(r.redirect), kProgressAreaKind) : nullptr;
    return area ? &areaAt(area) : nullptr;
}

void disposeOperation(Handle h, int slot) {
    HostProgressRecord& r = recordAt(h);
    // The button goes before its window, because disposing of a window also disposes of its
    // controls and would leave stopButton dangling.
    if (r.stopButton) TbDisposeControl(r.stopButton);
    if (r.window) TbDisposeWindow(r.window);
    TbDisposeHandle(h);
    if (slot >= 0) progressModule().hostOperations[slot] = nullptr;
}

void start(uint32_t* windowVariable, const uint8_t* title, uint32_t current, uint32_t total, int16_t mode,
           uint32_t* recordVariable) {
    // The block must start cleared: suppress, redirect and stopButton have to read as 0 or null
    // when makeWindow does not set them.
    Handle h = TbNewHandleClear(sizeof(HostProgressRecord));
    if (!h) return;  // the operation runs without display
    *recordVariable = handleValue(h);
    HandleLock lock(h);
    HostProgressRecord& r = recordAt(h);
    OSErr err = makeWindow(r, windowVariable, title);
    r.window = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(*windowVariable));
    Handle* slot = nullptr;
    for (Handle& s : progressModule().hostOperations)
        if (!s) {
            slot = &s;
            break;
        }
    // A record kept with no window, or that no slot holds, would never be
    // found again and never disposed of: the operation runs without display.
    if (err || !r.window || !slot) {
        lock.restore();
        disposeOperation(h, -1);
        *windowVariable = 0;
        *recordVariable = 0;
        return;
    }
    *slot = h;
    if (ProgressArea* area = redirectOf(r)) {
        area->hostMode = mode;
        std::memcpy(area->hostTitle, r.title, sizeof r.title);
        updateRedirect(*area, r, kOperationStart, current, total);
    }
}

void step(HostProgressRecord& r, uint32_t current, uint32_t total) {
    if (reinterpret_cast<const WindowRecord*>(r.window)->visible) {
        // With a total of 1000, going from 100 to 101 keeps the length at 29 and draws nothing;
        // 102 gives 30 and redraws.
        if (barLengthOf(total ? 1 : kNoBar, current, total) != r.barLength) drawDefaultWindow(r, current, total);
        return;
    }
    if (TbTickCount() - r.startTick < kShowAfterTicks) return;
    // The product is taken in 64 bits since current times 100 can pass 32 bits. 799 of 1000 gives
    // 79 and shows, 800 gives 80 and stays hidden; a total of 0 skips the test.
    if (total && uint64_t(current) * 100 / total >= kShownBelowPercent) return;
    TbShowWindow(r.window);
    drawDefaultWindow(r, current, total);
}

bool stopClicked(const HostProgressRecord& r, const AreaEvent& event) {
    PortSaver in(r.window);
    // event.where has the vertical coordinate in its low word and the horizontal one in its high
    // word, while Point takes vertical first. TbGlobalToLocal converts for the current port, hence
    // the PortSaver.
    Point p{static_cast<int16_t>(event.where & 0xFFFF), static_cast<int16_t>(static_cast<uint32_t>(event.where) >> 16)};
    TbGlobalToLocal(&p);
    ControlHandle hit = nullptr;
    bool stop = TbFindControl(p, r.window, &hit) == kButtonPart && hit && hit == r.stopButton &&
                TbTrackControl(hit, p, nullptr) == kButtonPart;
    return stop;
}

}  // namespace

int32_t ProgressHookHost(int16_t install) {
    ProgressModule& m = progressModule();
    uint8_t wanted = install ? 1 : 0;
    if (wanted == m.callbackInstalled) return kResultDone;
    HostBlock b{};
    b.value272 = 1;
    if (wanted) {
        b.value276 = static_cast<int32_t>(reinterpret_cast<uintptr_t>(&HostProgressCallback));
        b.value280 = TbCurResFile();
    }
    b.value284 = 0;
    callHost(kHostProgressHook, b);
    if (b.result != 0) return b.result;
    // Recorded only after the host has accepted the call, so a refused install or removal can be
    // tried again.
    m.callbackInstalled = wanted;
    return kResultDone;
}

void disposeHostOperations() {
    Handle* slots = progressModule().hostOperations;
    for (int i = 0; i < kHostOperationSlots; ++i)
        if (slots[i]) disposeOperation(slots[i], i);
}

void __stdcall HostProgressCallback(AreaEvent* event, uint32_t* window, const uint8_t* title, const uint32_t* current,
                                    const uint32_t* total, const int16_t* mode, uint32_t* record) {
    if (!event || !window || !current || !total || !record) return;
    *record = 0;
    int slot = -1;
    ProgressModule& m = progressModule();
    if (*window)
        for (int i = 0; i < kHostOperationSlots && slot < 0; ++i)
            if (m.hostOperations[i] &&
                handleValue(reinterpret_cast<Handle>(recordAt(m.hostOperations[i]).window)) == *window)
                slot = i;
    if (slot < 0) {
        // A null title or mode matters only for a start, so they are tested here. Other events
        // with an unknown window are ignored, which covers operations that start left without
        // display.
        if (event->what == kOperationStart && title && mode) start(window, title, *current, *total, *mode, record);
        return;
    }
    Handle h = m.hostOperations[slot];
    HandleLock lock(h);
    HostProgressRecord& r = recordAt(h);
    ProgressArea* area = redirectOf(r);
    // This runs before the switch so that an end event resets the area while the record still
    // exists. Afterwards area is only compared with null.
    if (area) updateRedirect(*area, r, event->what, *current, *total);
    switch (event->what) {
        case kMouseDown:
            if (stopClicked(r, *event)) event->what = 0;
            break;
        case kKeyDown:
            if (area) event->what = 0;
            break;
        case kUpdateEvent: drawDefaultWindow(r, *current, *total); break;
        case kOperationEnd:
            lock.restore();
            disposeOperation(h, slot);
            *window = 0;
            return;
        case kOperationStep:
            // Only the default window shows itself; a placeholder stays
            // hidden, also when its area has gone meanwhile.
            if (!r.redirect && !r.suppress) step(r, *current, *total);
            break;
        default: break;
    }
}

}  // namespace lathe
