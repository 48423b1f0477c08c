// The host progress hook: command 34 installs HostProgressCallback, which
// shows each of 4D's long operations in a default progress window, in the
// progress area that the calling process's "exProgress" names, or not at all.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/records.h"
#include "lathe/host_progress.h"

namespace lathe {

#pragma pack(push, 2)
struct HostProgressRecord {
    WindowPtr window;  // the operation's window: the key the record is found by
    uint8_t suppress;  // 1 when "exProgress" held -1
    uint8_t reserved5[3];
    Handle redirect;  // the progress area named by "exProgress", or null
    uint32_t startTick;
    int32_t barLength;         // last drawn in the default window
    ControlHandle stopButton;  // null in the placeholder window
    uint8_t title[82];         // Pascal string of at most 81 characters
    uint8_t reserved106[2];
};
#pragma pack(pop)
static_assert(sizeof(HostProgressRecord) == 108);
static_assert(offsetof(HostProgressRecord, window) == 0);
static_assert(offsetof(HostProgressRecord, suppress) == 4);
static_assert(offsetof(HostProgressRecord, reserved5) == 5);
static_assert(offsetof(HostProgressRecord, redirect) == 8);
static_assert(offsetof(HostProgressRecord, startTick) == 12);
static_assert(offsetof(HostProgressRecord, barLength) == 16);
static_assert(offsetof(HostProgressRecord, stopButton) == 20);
static_assert(offsetof(HostProgressRecord, title) == 24);
static_assert(offsetof(HostProgressRecord, reserved106) == 106);

constexpr int kHostOperationSlots = 64;

// Command 34: non-zero installs, 0 removes; 0 or the host's error code.
int32_t ProgressHookHost(int16_t install);

// Disposes of the records and windows of the operations the host never
// ended, at shut-down: nothing would find them again.
void disposeHostOperations();

void __stdcall HostProgressCallback(AreaEvent* event, uint32_t* window, const uint8_t* title, const uint32_t* current,
                                    const uint32_t* total, const int16_t* mode, uint32_t* record);

}  // namespace lathe
