// One step of a picture area's pass, as arithmetic: which rows of the
// rendered picture go where in the area, and what to invalidate for the next
// step. A pass brings the picture's top row in at the area's bottom line,
// moves it up one pixel a step and ends once its last row has left through
// the top. Pure: no drawing, no memory.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

struct PictureStep {
    bool ended;     // the pass has ended: nothing is drawn
    uint16_t step;  // the step just made; 0 when the pass ended
    Rect source;    // rows and columns of the rendered picture (its frame's coordinates)
    Rect dest;      // where they go, in the area's coordinates, as many rows and columns
    Rect stepRect;  // what to invalidate for the next step
};

// The step after `step` for a picture of frame (0, 0, height, width) in the
// area. A picture wider than the area is cut at its right edge; a narrower
// one is drawn at its left edge, only as wide as it is.
PictureStep nextPictureStep(const Rect& area, const Rect& frame, uint16_t step);

}  // namespace lathe
