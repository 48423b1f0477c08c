// Commands 35-43: the process, buttons, value, texts, note and stop request
// of a progress area. They only invalidate what changed (command 36 excepted,
// which redraws the whole area); the next update event draws it.
#include <algorithm>
#include <cstring>

#include "host/call_host.h"
#include "host/handle_lock.h"
#include "host/port_saver.h"
#include "lathe/result_codes.h"
#include "progress/progress_drawing.h"
#include "progress/progress_handlers.h"

namespace lathe {

using namespace progress_layout;

namespace {

uint8_t stateOf(int16_t flags, int bit) { return flags & (1 << bit) ? kControlActive : kControlDimmed; }

// Bit 0 of the flags stands for Pause, bit 1 for Stop and bit 2 for Continue. The same bits drive
// the clock: bit 0 ends a pause, bit 2 begins one, and with neither set the clock is left as it
// was.
void setButtons(ProgressArea& area, int16_t flags) {
    // Pause and Continue are not offered together, and Pause wins: 7 becomes 3, and 5 becomes 1.
    if ((flags & 1) && (flags & 4)) flags = static_cast<int16_t>(flags & ~4);
    area.stopEnabled = flags & 2 ? 1 : 0;
    PortSaver in(area.window);
    hiliteButtons(area, stateOf(flags, 0), stateOf(flags, 1), stateOf(flags, 2));
    uint32_t now = TbTickCount();
    if ((flags & 1) && area.pauseTick) {
        // Moving the start on by the pause's length keeps now - startTick equal to the time
        // worked: a pause from tick 300 to tick 1300 adds 1000.
        area.startTick += now - area.pauseTick;
        area.pauseTick = 0;
    } else if ((flags & 4) && !area.pauseTick) {
        area.pauseTick = now;
    }
    timeRefresh(area);
    drawProgressArea(area);
}

void setValue(ProgressArea& area, uint32_t current, uint32_t total) {
    area.current = current;
    area.total = total;
    PortSaver in(area.window);
    int32_t length = barLengthOf(total ? 1 : kNoBar, current, total);
    // A call that does not change the bar by a whole pixel skips all this, so frequent small steps
    // cause no redrawing of the bar.
    if (length != area.barLength) {
        area.barLength = length;
        TbInvalRect(&kBarRow);
        TbInvalRect(&kTimeRow);
        uint32_t now = TbTickCount();
        if (current == 0 || total == 0) {
            area.startTick = area.timeRefreshTick = now;
            area.pauseTick = 0;
            area.remainingTicks = kUnknownTime;
        } else if (length < 4) {
            area.remainingTicks = kUnknownTime;
        } else {
            // While paused, the time worked ends where the pause began.
            uint32_t until = area.pauseTick ? area.pauseTick : now;
            // The rest is taken to go as fast as the part done: 74 of 296 pixels after 600 ticks
            // leave 222 * 600 / 74 = 1800. The branch above keeps length at 4 or more here, so
            // there is no division by zero, and the 64-bit product cannot overflow.
            uint64_t estimate = uint64_t(kBarInside - length) * (until - area.startTick) / uint64_t(length);
            area.remainingTicks = static_cast<int32_t>(std::min<uint64_t>(estimate, INT32_MAX));
        }
    }
    timeRefresh(area);
}

void setText(ProgressArea& area, uint8_t (&field)[82], const uint8_t* text, const Rect& row) {
    copyLimited(field, text);
    PortSaver in(area.window);
    TbInvalRect(&row);
    timeRefresh(area);
}

// The note is the area's own copy; a copy that cannot be made is dropped.
void setDetails(ProgressArea& area, const uint8_t* detail, const TextParam* note) {
    copyLimited(area.detail, detail);
    if (area.note) TbDisposeHandle(area.note);
    // Cleared before the copy is tried, so that a failure below leaves no reference to the
    // disposed note.
    area.note = nullptr;
    area.noteLength = 0;
    Handle text = note ? note->text : nullptr;
    if (text && callerHandle(handleValue(text)) && *text) {
        int32_t size = TbGetHandleSize(text);
        Handle copy = nullptr;
        if (size > 0 && TbCopyHandle(text, &copy) == kNoErr && copy) {
            area.note = copy;
            area.noteLength = static_cast<uint16_t>(std::min<int32_t>(size, INT16_MAX));  // more never fits the box
        }
    }
    PortSaver in(area.window);
    TbInvalRect(&kDetailRow);
    TbInvalRect(&kNoteBox);
    timeRefresh(area);
}

void stop(ProgressArea& area) {
    PortSaver in(area.window);
    // Set before the process is resumed, so that it finds the request when it runs.
    area.stopRequest = 1;
    HostBlock b{};
    b.value272 = area.processNumber;
    callHost(kHostResumeProcess, b);  // the process must run to see the request
    TbHiliteControl(area.pauseButton, kControlDimmed);
    TbHiliteControl(area.continueButton, kControlDimmed);
}

template <typename T>
T argument(CommandParams params, int i) {
    T value{};
    // A null argument reads as zero; copying the bytes makes no demand on the pointer's alignment.
    if (params[i]) std::memcpy(&value, params[i], sizeof value);
    return value;
}

const uint8_t kEmpty[1] = {0};
const uint8_t* text(CommandParams params, int i) { return params[i] ? static_cast<const uint8_t*>(params[i]) : kEmpty; }

}  // namespace

void hiliteButtons(ProgressArea& area, uint8_t pause, uint8_t stop, uint8_t resume) {
    TbHiliteControl(area.pauseButton, pause);
    TbHiliteControl(area.stopButton, stop);
    TbHiliteControl(area.continueButton, resume);
}

void ProgressAreaCommand(int32_t operation, CommandParams params, int32_t* result) {
    Handle h = params && params[0] ? liveObject(*static_cast<const uint32_t*>(params[0]), kProgressAreaKind) : nullptr;
    if (!h || operation < kSetProcess || operation > kGetWindow) {
        *result = kBadParameter;
        return;
    }
    // area points into the Handle's block, which the Toolbox calls made by the commands could move
    // if it were not locked.
    HandleLock lock(h);
    ProgressArea& area = areaAt(h);
    switch (operation) {
        case kSetProcess: area.processNumber = argument<int32_t>(params, 1); break;
        case kSetButtons: setButtons(area, argument<int16_t>(params, 1)); break;
        case kSetValue: setValue(area, argument<uint32_t>(params, 1), argument<uint32_t>(params, 2)); break;
        case kSetTitle: setText(area, area.title, text(params, 1), kTitleRow); break;
        case kSetMessage: setText(area, area.message, text(params, 1), kMessageRow); break;
        case kSetDetails: setDetails(area, text(params, 1), static_cast<const TextParam*>(params[2])); break;
        case kStop: stop(area); break;
        // This command and the next write a result on success; the others leave the caller's value
        // as it was.
        case kStopRequested: *result = area.stopRequest; break;
        case kGetWindow: *result = static_cast<int32_t>(reinterpret_cast<uintptr_t>(area.window)); break;
    }
}

}  // namespace lathe
