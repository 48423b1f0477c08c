// The host progress callback: the routine a plug-in hands the host (selector
// 168) to show 4D's own long operations. The host calls it at each event of
// an operation with these seven arguments, in this order.
#pragma once
#include "lathe/area_event.h"

using HostProgressProc = void(__stdcall*)(AreaEvent* event,      // the code may be set to 0: stop
                                          uint32_t* window,      // the operation's window, 0 before its start
                                          const uint8_t* title,  // Pascal string, read at the start
                                          const uint32_t* current, const uint32_t* total,
                                          const int16_t* mode,  // read at the start
                                          uint32_t* record);    // the plug-in's record of the operation, or 0

// Event codes of an operation besides the area events 1 (mouse down, the
// point in screen coordinates), 3 (key down) and 6 (update).
enum : int16_t {
    kOperationStart = 16,
    kOperationEnd = 17,
    kOperationStep = 18,
};
