// The progress area's object: the 414-byte Handle that a form's area
// variable holds, its fixed layout in the form's window, and the bar-length
// rule that the area and the host progress hook share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/live_object.h"
#include "host/records.h"
#include "host/toolbox.h"

namespace lathe {

#pragma pack(push, 2)
struct ProgressArea {
    uint32_t signature;        // kProgressSignature while alive, its complement once disposed
    int32_t processNumber;     // the 4D process the buttons and command 41 act on
    uint32_t startTick;        // moved forward by every pause: now - startTick is the time worked
    uint32_t pauseTick;        // when the current pause began; 0 while running
    int32_t remainingTicks;    // estimate; -1 unknown
    uint32_t timeRefreshTick;  // when the time row was last scheduled for redrawing
    int32_t barLength;         // 0-296 pixels; -1 no bar
    uint16_t stopRequest;      // 1 once Stop was clicked or command 41 ran; never cleared
    uint16_t stopEnabled;      // whether Stop is active while the process runs
    WindowPtr window;          // the form's window; all drawing uses its coordinates
    int32_t hostBarLength;     // bar of a host operation shown in the area; -1 none
    uint32_t pendingRows;      // rows the host progress hook asks to redraw (kPending...)
    uint32_t hostCurrent;
    uint32_t hostTotal;
    int32_t hostMode;       // -1 while no host operation is shown
    uint8_t hostTitle[82];  // Pascal strings of at most 81 characters
    uint8_t title[82];
    uint8_t message[82];
    uint8_t detail[82];
    uint16_t noteLength;  // 0 = no note
    Handle note;          // the area's own copy of the note
    uint32_t current;
    uint32_t total;  // 0 = no bar
    int16_t textFont;
    int16_t textSize;
    ControlHandle pauseButton;
    ControlHandle stopButton;
    ControlHandle continueButton;
};
#pragma pack(pop)
static_assert(sizeof(ProgressArea) == 414);
static_assert(offsetof(ProgressArea, signature) == 0);
static_assert(offsetof(ProgressArea, processNumber) == 4);
static_assert(offsetof(ProgressArea, startTick) == 8);
static_assert(offsetof(ProgressArea, pauseTick) == 12);
static_assert(offsetof(ProgressArea, remainingTicks) == 16);
static_assert(offsetof(ProgressArea, timeRefreshTick) == 20);
static_assert(offsetof(ProgressArea, barLength) == 24);
static_assert(offsetof(ProgressArea, stopRequest) == 28);
static_assert(offsetof(ProgressArea, stopEnabled) == 30);
static_assert(offsetof(ProgressArea, window) == 32);
static_assert(offsetof(ProgressArea, hostBarLength) == 36);
static_assert(offsetof(ProgressArea, pendingRows) == 40);
static_assert(offsetof(ProgressArea, hostCurrent) == 44);
static_assert(offsetof(ProgressArea, hostTotal) == 48);
static_assert(offsetof(ProgressArea, hostMode) == 52);
static_assert(offsetof(ProgressArea, hostTitle) == 56);
static_assert(offsetof(ProgressArea, title) == 138);
static_assert(offsetof(ProgressArea, message) == 220);
static_assert(offsetof(ProgressArea, detail) == 302);
static_assert(offsetof(ProgressArea, noteLength) == 384);
static_assert(offsetof(ProgressArea, note) == 386);
static_assert(offsetof(ProgressArea, current) == 390);
static_assert(offsetof(ProgressArea, total) == 394);
static_assert(offsetof(ProgressArea, textFont) == 398);
static_assert(offsetof(ProgressArea, textSize) == 400);
static_assert(offsetof(ProgressArea, pauseButton) == 402);
static_assert(offsetof(ProgressArea, stopButton) == 406);
static_assert(offsetof(ProgressArea, continueButton) == 410);

constexpr uint32_t kProgressSignature = fourCC("ZQpb");
// An area the plug-in created and has not disposed of (so a live, 414-byte
// block), with a non-null, even master pointer and the signature.
constexpr ObjectKind kProgressAreaKind{kProgressSignature, 0, sizeof(ProgressArea), false, Tracking::Lent};
constexpr int32_t kNoBar = -1;
constexpr int32_t kNoHostOperation = -1;
constexpr int32_t kUnknownTime = -1;
constexpr int32_t kBarInside = 296;         // pixels inside a 300-pixel bar's outline and gap
constexpr int32_t kTextLimit = 81;          // characters kept of a title, message or detail
constexpr uint32_t kTimeRefreshTicks = 60;  // the time row is scheduled at most once a second

// Rows the host progress hook leaves for the area's next idle event.
enum : uint32_t {
    kPendingBarRow = 1u << 1,
    kPendingTimeRow = 1u << 2,
    kPendingMessageRow = 1u << 3,
};

// The area draws at fixed places in its window (Rect: top, left, bottom, right).
namespace progress_layout {
constexpr Rect kTitleRow{10, 10, 22, 310};
constexpr Rect kBarRow{30, 10, 46, 310};
constexpr Rect kTimeRow{54, 10, 70, 310};
constexpr Rect kElapsed{56, 12, 72, 60};
constexpr Rect kPercent{56, 146, 72, 194};
constexpr Rect kRemaining{56, 260, 72, 308};
constexpr Rect kMessageRow{78, 10, 90, 310};
constexpr Rect kDetailRow{98, 10, 110, 310};
constexpr Rect kNoteBox{118, 10, 162, 310};
constexpr Rect kPauseButton{170, 10, 190, 96};
constexpr Rect kStopButton{170, 117, 190, 203};
constexpr Rect kContinueButton{170, 224, 190, 310};
}  // namespace progress_layout

inline ProgressArea& areaAt(Handle h) { return *reinterpret_cast<ProgressArea*>(*h); }

// The length in pixels of a bar whose inside is 296 pixels wide: -1 for mode
// -1, 0 for a total of 0, else current * 296 / total (unsigned, in 64 bits)
// capped at 296.
int32_t barLengthOf(int32_t mode, uint32_t current, uint32_t total);

// Whether an own bar of `length` pixels is the one that current and total
// give, that is barLengthOf(total ? 1 : -1, current, total) == length, found
// with multiplications alone: command 37 asks it at every step of a loop.
inline bool barLengthIs(int32_t length, uint32_t current, uint32_t total) {
    if (total == 0) return length == kNoBar;
    if (current >= total) return length == kBarInside;
    if (length < 0 || length >= kBarInside) return false;
    // length = floor(current * 296 / total) exactly when
    // 0 <= current * 296 - length * total < total.
    uint64_t scaled = uint64_t(current) * kBarInside, below = uint64_t(uint32_t(length)) * total;
    return below <= scaled && scaled - below < total;
}

// Copies a Pascal string into one of the area's 82-byte fields, cut to 81.
void copyLimited(uint8_t (&field)[82], const uint8_t* string);

}  // namespace lathe
