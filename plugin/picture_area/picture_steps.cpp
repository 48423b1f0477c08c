// The arithmetic of a picture area's steps. Everything is computed in 32
// bits; every coordinate that results lies within the area's own.
#include "picture_area/picture_steps.h"

namespace lathe {

namespace {

Rect rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                static_cast<int16_t>(right)};
}

}  // namespace

PictureStep nextPictureStep(const Rect& area, const Rect& frame, uint16_t step) {
    const int32_t aT = area.top, aL = area.left, aB = area.bottom, aR = area.right;
    const int32_t aH = aB - aT;
    const int32_t pH = frame.bottom, pW = frame.right;
    const int32_t s = int32_t(step) + 1;

    int32_t dL = aL, dR = aR;
    if (aR - aL > pW) dR = aL + pW;
    int32_t sTop, sBottom, dTop, dBottom;
    if (s <= aH) {
        // Entering from the bottom: the picture's first s rows, or all of it.
        sTop = 0;
        if (s > pH) {
            sBottom = pH;
            dBottom = aB - (s - pH);
            dTop = dBottom - pH;
        } else {
            sBottom = s;
            dTop = aB - s;
            dBottom = aB;
        }
    } else {
        // Through the full area, then leaving through its top.
        sTop = s - aH;
        sBottom = s;
        dTop = aT;
        dBottom = aB;
        if (sBottom > pH) {
            sBottom = pH;
            if (sTop >= pH) return PictureStep{true, 0, {}, {}, rect(aB - 1, dL, aB, dR)};
            dBottom = aT + (pH - sTop);
        }
    }
    PictureStep next{false, static_cast<uint16_t>(s), rect(sTop, 0, sBottom, dR - dL), rect(dTop, dL, dBottom, dR), {}};
    // The next step draws one row higher: its rectangle covers that row and
    // this step's rows, so the row the picture leaves behind is redrawn too.
    next.stepRect = rect(dTop > aT ? dTop - 1 : dTop, dL, dBottom, dR);
    return next;
}

}  // namespace lathe
