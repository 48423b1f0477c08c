// The region family: regions are unions of rectangles, kept in a Handle as a
// size word, the bounding box and the disjoint rectangles that make them up.
// Operations that need memory report through TbQDError (and TbMemError) and
// leave their destination as it was when they fail.
#pragma once
#include "toolbox/api.h"

typedef Handle RgnHandle;

// A point: vertical in the low 16 bits, horizontal in the high 16 bits.
struct Point {
    int16_t v, h;
};
static_assert(sizeof(struct Point) == 4, "Point size");
static_assert(offsetof(struct Point, v) == 0, "v");
static_assert(offsetof(struct Point, h) == 2, "h");

TB_API RgnHandle TbNewRgn(void);  // empty; null when there is no memory
TB_API void TbDisposeRgn(RgnHandle rgn);
TB_API void TbSetEmptyRgn(RgnHandle rgn);
TB_API void TbSetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom);
TB_API void TbRectRgn(RgnHandle rgn, const Rect* r);
TB_API void TbCopyRgn(RgnHandle source, RgnHandle dest);
// Shrinks the region by dh on the left and right and dv at the top and
// bottom of every part (negative values grow it).
TB_API void TbInsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
TB_API void TbOffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
TB_API void TbSectRgn(RgnHandle a, RgnHandle b, RgnHandle dest);
TB_API void TbUnionRgn(RgnHandle a, RgnHandle b, RgnHandle dest);
TB_API void TbDiffRgn(RgnHandle a, RgnHandle b, RgnHandle dest);
TB_API int TbEmptyRgn(RgnHandle rgn);  // 1 for an empty (or unusable) region
TB_API int TbEqualRgn(RgnHandle a, RgnHandle b);
TB_API int TbPtInRgn(struct Point pt, RgnHandle rgn);
TB_API void TbGetRegionBounds(RgnHandle rgn, Rect* bounds);  // all zero when empty
// The region's disjoint rectangles, top band first: their number, and one of them.
TB_API int32_t TbRegionRectCount(RgnHandle rgn);
TB_API int TbGetRegionRect(RgnHandle rgn, int32_t index, Rect* r);

// Rectangle helpers.
TB_API void TbSetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
TB_API int TbEmptyRect(const Rect* r);
TB_API int TbSectRect(const Rect* a, const Rect* b, Rect* dest);  // 0 and an empty dest when disjoint
TB_API void TbInsetRect(Rect* r, int16_t dh, int16_t dv);
TB_API void TbOffsetRect(Rect* r, int16_t dh, int16_t dv);
TB_API int TbPtInRect(struct Point pt, const Rect* r);

// The last drawing or region error (0, -108 no memory, -109 unusable region
// or port, -50 bad parameter or an unreadable picture).
TB_API OSErr TbQDError(void);
