// The handlers behind ProgressCommand's operations on areas.
#pragma once
#include <cstdint>

#include "host/records.h"
#include "progress/progress_area.h"

namespace lathe {

// Operation 1, the area procedure: creation (16), disposal (17) and the
// other area events.
void ProgressAreaProc(CommandParams params, int32_t* result);
// Operations 3-11, commands 35-43 on a valid area; -50 for any other value.
void ProgressAreaCommand(int32_t operation, CommandParams params, int32_t* result);

// Runs the developer's method "PB_Activated" with the process number, when
// the application has one.
void callPbActivated(int32_t processNumber);

// Highlight states of the three buttons: kControlActive or kControlDimmed.
void hiliteButtons(ProgressArea& area, uint8_t pause, uint8_t stop, uint8_t resume);

}  // namespace lathe
