// Rectangle-set arithmetic shared by the region, port and window code. A
// RectList in canonical form holds disjoint rectangles in horizontal bands,
// top band first, left to right, with equal neighbouring bands merged; two
// equal point sets always give the same list. Coordinates are 32-bit inside,
// so that insetting near the 16-bit limits cannot wrap.
#pragma once
#include <cstdint>
#include <vector>

#include "toolbox/api.h"

namespace toolbox {

struct Box {
    int32_t top, left, bottom, right;
    bool empty() const { return bottom <= top || right <= left; }
    bool operator==(const Box& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
    bool operator!=(const Box& o) const { return !(*this == o); }
};
using RectList = std::vector<Box>;

enum class SetOp { Union, Intersect, Difference };

Box boxOf(const Rect& r);
Rect rectOf(const Box& b);  // clamped to the 16-bit range
RectList canonical(const RectList& parts);
RectList combine(const RectList& a, const RectList& b, SetOp op);
RectList inset(const RectList& region, int32_t dh, int32_t dv);
RectList offset(const RectList& region, int32_t dh, int32_t dv);
Box bounds(const RectList& region);
bool contains(const RectList& region, int32_t v, int32_t h);
int64_t area(const RectList& region);

}  // namespace toolbox
