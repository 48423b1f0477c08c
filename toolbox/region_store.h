// Reading and writing a region Handle's rectangles. A region Handle holds a
// RegionData header and then its rectangles; a Handle that is not live, is
// purged, or whose size does not match its header is unusable.
#pragma once
#include <cstddef>

#include "region_math.h"
#include "toolbox/regions.h"

namespace toolbox {

struct RegionData {
    int16_t rgnSize;  // 10 + 8 × the number of rectangles
    Rect rgnBBox;
};
static_assert(offsetof(RegionData, rgnSize) == 0);
static_assert(offsetof(RegionData, rgnBBox) == 2);
constexpr int32_t kRegionHeader = 10;
constexpr int32_t kMaxRegionRects = (32767 - kRegionHeader) / 8;

bool readRegion(RgnHandle rgn, RectList* out);
// Stores a canonical list; on failure (no memory, too many parts) the region
// keeps its old contents and the QD error is set.
bool writeRegion(RgnHandle rgn, const RectList& region);

}  // namespace toolbox
