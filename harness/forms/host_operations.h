// 4D's own long operations (sorting, searching, importing) as the host runs
// them while a plug-in's progress hook is installed (kHostProgressHook): the
// start, a step at a time, mouse-downs and the key-downs posted meanwhile,
// the updates of the operation's window, and the end. Without a hook the
// host shows nothing.
#pragma once
#include <cstdint>
#include <string>

#include "toolbox/windows.h"

namespace harness {

class Host;

// What kHostProgressHook installed.
struct ProgressHook {
    uint32_t callback = 0;       // HostProgressProc; 0 when none is installed
    int16_t resourceFile = 0;
    int16_t error = 0;           // the answer the host gives instead (a test's choice)
};

struct LongOperation {
    std::string title;           // host text
    uint32_t total = 0;
    int32_t steps = 0;
    uint32_t ticksPerStep = 1;
    int16_t mode = 0;
    int32_t clickStep = 0;       // a mouse-down after this step; 0: none
    Point clickAt{};             // screen coordinates
    bool releasedInside = true;
    int32_t snapshotStep = 0;    // a window written as a PNG at the end of this step
    std::string snapshotPath;
    WindowPtr snapshotWindow = nullptr;  // null: the operation's own window
};

struct OperationOutcome {
    int32_t stoppedAt = 0;       // the step at which the callback asked to stop; 0: it ran to its end
    bool shown = false;          // the operation's window was visible at some step
};

// What a method script arms for its next operation, and learns of its last.
struct OperationSettings {
    int32_t snapshotStep = 0;
    std::string snapshotPath;
    WindowPtr snapshotWindow = nullptr;
    OperationOutcome last;
};

OperationOutcome runLongOperation(Host& host, const LongOperation& op);
void installOperationServices(Host& host);

}  // namespace harness
