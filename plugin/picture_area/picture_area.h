// The scrolling picture area: the PictureArea object that the host keeps for
// a plug-in area of command 57, in the variable whose address it passes with
// every event. A picture given by command 58 is rendered off screen at the
// next idle event, then scrolls upwards through the area, one pixel a step
// from its bottom edge, started and stopped by clicks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/live_object.h"
#include "host/records.h"
#include "host/toolbox.h"

namespace lathe {

enum PictureAreaState : uint8_t {
    kPictureNotRendered = 0,  // no picture, or one waiting to be rendered
    kPictureStill = 1,        // rendered, not moving (nothing is drawn until a click)
    kPictureScrolling = 2,
};

// Fields in this order, each at its natural alignment.
struct PictureArea {
    uint32_t signature;  // kPictureAreaSignature while alive, kPictureAreaDeadMarker once disposed
    Handle picture;      // the private copy waiting to be rendered; null once rendered or when none
    Rect area;           // the area's rectangle as the host last passed it
    uint8_t state;       // PictureAreaState
    uint8_t flag;        // command 58's flag, 1 for any non-zero value: kept, never read
    // The current pass's step, 0 before its first. Unsigned, so that a pass
    // of more than 32767 steps (a tall area and a tall picture) never turns
    // negative.
    uint16_t step;
    uint32_t dueTime;  // tick count at which the next step is due (0: at once)
    Rect stepRect;     // what to invalidate for the next step
    Rect frame;        // the rendered picture's frame moved to the origin: 0, 0, height, width
    GWorldPtr world;   // the off-screen world holding the rendered picture; null when none
};
static_assert(offsetof(PictureArea, signature) == 0);
static_assert(offsetof(PictureArea, picture) == 4);
static_assert(offsetof(PictureArea, area) == 8);
static_assert(offsetof(PictureArea, state) == 16);
static_assert(offsetof(PictureArea, flag) == 17);
static_assert(offsetof(PictureArea, step) == 18);
static_assert(offsetof(PictureArea, dueTime) == 20);
static_assert(offsetof(PictureArea, stepRect) == 24);
static_assert(offsetof(PictureArea, frame) == 32);
static_assert(offsetof(PictureArea, world) == 40);
static_assert(sizeof(PictureArea) == 44);

constexpr uint32_t kPictureAreaSignature = fourCC("ZQab");
// Written over the signature of a disposed area, so a stale copy of its Handle
// is never again taken for one.
constexpr uint32_t kPictureAreaDeadMarker = ~kPictureAreaSignature;
static_assert(kPictureAreaDeadMarker == 0xA5AE9E9Du);

// An area the plug-in created at the area's creation event and has not
// disposed of.
constexpr ObjectKind kPictureAreaKind{kPictureAreaSignature, 0, sizeof(PictureArea), false, Tracking::Lent};

// The pause after each pass: three seconds.
constexpr uint32_t kPicturePassPause = 180;

}  // namespace lathe
