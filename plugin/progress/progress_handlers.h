// The handlers behind ProgressCommand's operations on areas.
#pragma once
#include <cstdint>

#include "host/records.h"
#include "progress/progress_area.h"

namespace lathe {

// ProgressCommand's operations: selector - 32.
enum : int32_t {
    kAreaProc = 1,
    kHookHost = 2,
    kSetProcess = 3,
    kSetButtons = 4,
    kSetValue = 5,
    kSetTitle = 6,
    kSetMessage = 7,
    kSetDetails = 8,
    kStop = 9,
    kStopRequested = 10,
    kGetWindow = 11,
};

// Operation 1, the area procedure: creation (16), disposal (17) and the
// other area events.
void ProgressAreaProc(CommandParams params, int32_t* result);
// Operations 3-11, commands 35-43 on a valid area; -50 for any other value.
void ProgressAreaCommand(int32_t operation, CommandParams params, int32_t* result);

// Command 37 at a step that leaves the bar's length in pixels as it is
// while the time row is not due, which is most steps of a loop that calls it
// at each one: only the values are stored, and the answer is true. Otherwise
// nothing is changed and the answer is false, for ProgressAreaCommand.
// Nothing here can move the area's block, so it needs no lock; inline, so
// that such a step costs no call of its own.
inline bool setValueQuickly(CommandParams params) {
    Handle h = params[0] ? liveObject(*static_cast<const uint32_t*>(params[0]), kProgressAreaKind) : nullptr;
    if (!h || !params[1] || !params[2]) return false;
    ProgressArea& area = areaAt(h);
    uint32_t current = *static_cast<const uint32_t*>(params[1]), total = *static_cast<const uint32_t*>(params[2]);
    if (!barLengthIs(area.barLength, current, total)) return false;
    if (area.hostMode == kNoHostOperation && TbTickCount() - area.timeRefreshTick >= kTimeRefreshTicks) return false;
    area.current = current;
    area.total = total;
    return true;
}

// Runs the developer's method "PB_Activated" with the process number, when
// the application has one.
void callPbActivated(int32_t processNumber);

// Highlight states of the three buttons: kControlActive or kControlDimmed.
void hiliteButtons(ProgressArea& area, uint8_t pause, uint8_t stop, uint8_t resume);

}  // namespace lathe
