// 4D's own long operations (sorting, searching, importing) as the host runs
// them while a plug-in's progress hook is installed (kHostProgressHook): the
// start, a step at a time, mouse-downs and the key-downs posted meanwhile,
// the updates of the operation's window, and the end; in one go, or a step
// at a time with a method acting in between, several at once. Without a
// hook the host shows nothing.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "toolbox/windows.h"

namespace harness {

class Host;

// What kHostProgressHook installed.
struct ProgressHook {
    uint32_t callback = 0;  // HostProgressProc; 0 when none is installed
    int16_t resourceFile = 0;
    int16_t error = 0;  // the answer the host gives instead (a test's choice)
};

struct LongOperation {
    std::string title;  // host text
    uint32_t total = 0;
    int32_t steps = 0;
    uint32_t ticksPerStep = 1;
    int16_t mode = 0;
    int32_t clickStep = 0;  // a mouse-down after this step; 0: none
    Point clickAt{};        // screen coordinates
    bool releasedInside = true;
    int32_t snapshotStep = 0;  // a window written as a PNG at the end of this step
    std::string snapshotPath;
    WindowPtr snapshotWindow = nullptr;  // null: the operation's own window
};

struct OperationOutcome {
    int32_t stoppedAt = 0;  // the step at which the callback asked to stop; 0: it ran to its end
    bool shown = false;     // the operation's window was visible at some step
};

// An operation under way, as the host keeps it between the callback's calls:
// what it passes the callback each time, and the process it runs in.
struct OperationInProgress {
    int32_t process = 1;
    uint8_t title[256] = {0};  // Pascal string, host text
    uint32_t window = 0;       // the window variable, as the callback left it
    uint32_t record = 0;       // the handle variable, as the callback left it
    uint32_t current = 0;
    uint32_t total = 0;
    int16_t mode = 0;
    bool stopAsked = false;  // the callback answered a mouse-down or key-down with code 0
    bool shown = false;      // its window was visible after some step
};

// What a method script arms for its next operation, and learns of its last;
// and the operations it runs a step at a time, by number (from 1 on).
struct OperationSettings {
    int32_t snapshotStep = 0;
    std::string snapshotPath;
    WindowPtr snapshotWindow = nullptr;
    OperationOutcome last;
    std::map<int32_t, OperationInProgress> inProgress;
    int32_t lastNumber = 0;
};

OperationOutcome runLongOperation(Host& host, const LongOperation& op);

// An operation a step at a time. Each call of the callback runs in the
// operation's process (the one running when it began); without an installed
// callback the host shows nothing and the calls only keep the values.
// Begins one in the running process (event 16); answers its number.
int32_t beginOperation(Host& host, const std::string& title, uint32_t total, int16_t mode);
// One step: the clock moves `ticks` on, the current value becomes `current`,
// event 18, then an update of its window when one is owed, the key-downs
// posted meanwhile and a turn of the forms' event loop. Answers whether the
// callback has asked to stop the operation (at this step or before).
bool stepOperation(Host& host, OperationInProgress& op, uint32_t current, uint32_t ticks);
// A mouse-down at a screen point, released inside what the callback tracks or
// outside; answers as stepOperation does.
bool clickOperation(Host& host, OperationInProgress& op, Point where, bool releasedInside);
// Event 17; the operation is forgotten.
void endOperation(Host& host, int32_t number);

void installOperationServices(Host& host);

}  // namespace harness
