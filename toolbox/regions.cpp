// The region family over the rectangle-set arithmetic of region_math: each
// operation reads its operands whole, computes, then writes the destination
// once, so a destination that is also an operand is safe and a failed write
// leaves it as it was.
#include "toolbox/regions.h"

#include <algorithm>
#include <cstring>

#include "qd_error.h"
#include "region_store.h"
#include "toolbox/memory.h"

namespace toolbox {

// Each region operation is a pure function on rectangle lists, wrapped in one read and one write.
// readRegion checks a Handle and unpacks its rectangles, apply gathers the operands and runs the
// set operation, and writeRegion clamps, normalises and stores the answer. Errors travel through
// setQDError rather than return values: writes and TbNewRgn reset it on success, while a
// successful query leaves the earlier error standing. A failed read leaves an empty list, which
// several queries rely on. The Rect functions at the end work on plain structures and set no
// error.
bool readRegion(RgnHandle rgn, RectList* out) {
    out->clear();
    uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(rgn));
    // The order matters: the liveness test comes before *rgn, so a stale address is refused
    // without being dereferenced.
    if (!rgn || !TbIsLiveHandle(value) || !*rgn) {
        setQDError(kNilHandleErr);
        return false;
    }
    int32_t size = TbGetHandleSize(rgn);
    RegionData header;
    if (size < kRegionHeader) {
        setQDError(kNilHandleErr);
        return false;
    }
    std::memcpy(&header, *rgn, sizeof header);
    // A block larger than rgnSize is accepted and its tail ignored. A size of 26 gives (26 - 10) /
    // 8 = 2 rectangles; 27 leaves a remainder and is refused.
    if (header.rgnSize < kRegionHeader || header.rgnSize > size || (header.rgnSize - kRegionHeader) % 8) {
        setQDError(kNilHandleErr);
        return false;
    }
    int32_t count = (header.rgnSize - kRegionHeader) / 8;
    for (int32_t i = 0; i < count; ++i) {
        Rect r;
        std::memcpy(&r, *rgn + kRegionHeader + 8 * i, sizeof r);
        out->push_back(boxOf(r));
    }
    return true;
}

// Does not check the Handle itself; apply proves it usable first.
bool writeRegion(RgnHandle rgn, const RectList& region) {
    RectList parts;
    for (const Box& b : region) {
        Rect r = rectOf(b);
        if (!TbEmptyRect(&r)) parts.push_back(boxOf(r));
    }
    // Clamping can make different bands equal, as when right edges 40000 and 50000 both become
    // 32767, so the list is merged again before it is counted.
    parts = canonical(parts);
    if (parts.size() > static_cast<size_t>(kMaxRegionRects)) {
        setQDError(-147);  // the region would not fit its 16-bit size word
        return false;
    }
    int32_t size = kRegionHeader + 8 * static_cast<int32_t>(parts.size());
    // An answer of the same size needs no allocation and so cannot fail for memory.
    if (TbGetHandleSize(rgn) != size) {
        TbSetHandleSize(rgn, size);
        if (TbMemError() != kNoErr) {
            setQDError(TbMemError());
            return false;
        }
    }
    RegionData header{static_cast<int16_t>(size), rectOf(bounds(parts))};
    // *rgn is read afresh here because resizing a Handle may move its block.
    std::memcpy(*rgn, &header, sizeof header);
    for (size_t i = 0; i < parts.size(); ++i) {
        Rect r = rectOf(parts[i]);
        std::memcpy(*rgn + kRegionHeader + 8 * i, &r, sizeof r);
    }
    setQDError(kNoErr);
    return true;
}

}  // namespace toolbox

using namespace toolbox;

namespace {
// Applies f to the operands' rectangle lists and stores the answer in dest.
template <typename F>
void apply(std::initializer_list<RgnHandle> operands, RgnHandle dest, F f) {
    std::vector<RectList> lists;
    for (RgnHandle r : operands) {
        RectList l;
        if (!readRegion(r, &l)) return;
        lists.push_back(std::move(l));
    }
    RectList check;
    // The old contents are discarded; this read only proves that dest is a usable region before
    // writeRegion touches it.
    if (!readRegion(dest, &check)) return;
    writeRegion(dest, f(lists));
}
}  // namespace

TB_API RgnHandle TbNewRgn(void) {
    RgnHandle rgn = TbNewHandleClear(kRegionHeader);
    if (!rgn) {
        setQDError(TbMemError());
        return nullptr;
    }
    // A cleared block has rgnSize 0, which readRegion would refuse, so even an empty region needs
    // its header written.
    RegionData header{kRegionHeader, {0, 0, 0, 0}};
    std::memcpy(*rgn, &header, sizeof header);
    setQDError(kNoErr);
    return rgn;
}

TB_API void TbDisposeRgn(RgnHandle rgn) {
    RectList l;
    if (readRegion(rgn, &l)) TbDisposeHandle(rgn);
}

TB_API void TbSetEmptyRgn(RgnHandle rgn) {
    // With no operands the list vector is empty, so the function must not index it.
    apply({}, rgn, [](auto&) { return RectList{}; });
}

TB_API void TbSetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // The arguments come left first, but Rect stores top first.
    Rect r{top, left, bottom, right};
    TbRectRgn(rgn, &r);
}

TB_API void TbRectRgn(RgnHandle rgn, const Rect* r) {
    // r is read before rgn is checked, so it must point to a Rect even when the region is
    // unusable.
    Box b = boxOf(*r);
    apply({}, rgn, [b](auto&) { return b.empty() ? RectList{} : RectList{b}; });
}

TB_API void TbCopyRgn(RgnHandle source, RgnHandle dest) {
    apply({source}, dest, [](auto& l) { return l[0]; });
}

TB_API void TbInsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
    // Positive distances shrink and negative ones grow; dh moves the left and right edges, dv the
    // top and bottom.
    apply({rgn}, rgn, [dh, dv](auto& l) { return inset(l[0], dh, dv); });
}

TB_API void TbOffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
    apply({rgn}, rgn, [dh, dv](auto& l) { return offset(l[0], dh, dv); });
}

TB_API void TbSectRgn(RgnHandle a, RgnHandle b, RgnHandle dest) {
    apply({a, b}, dest, [](auto& l) { return combine(l[0], l[1], SetOp::Intersect); });
}

TB_API void TbUnionRgn(RgnHandle a, RgnHandle b, RgnHandle dest) {
    apply({a, b}, dest, [](auto& l) { return combine(l[0], l[1], SetOp::Union); });
}

TB_API void TbDiffRgn(RgnHandle a, RgnHandle b, RgnHandle dest) {
    // The order of operands counts: this keeps the points of a that are not in b.
    apply({a, b}, dest, [](auto& l) { return combine(l[0], l[1], SetOp::Difference); });
}

TB_API int TbEmptyRgn(RgnHandle rgn) {
    RectList l;
    // An unusable Handle counts as empty.
    return !readRegion(rgn, &l) || l.empty();
}

TB_API int TbEqualRgn(RgnHandle a, RgnHandle b) {
    RectList la, lb;
    // An unusable region equals nothing, not even itself.
    if (!readRegion(a, &la) || !readRegion(b, &lb)) return 0;
    la = canonical(la);
    lb = canonical(lb);
    if (la.size() != lb.size()) return 0;
    for (size_t i = 0; i < la.size(); ++i)
        if (la[i].top != lb[i].top || la[i].left != lb[i].left || la[i].bottom != lb[i].bottom ||
            la[i].right != lb[i].right)
            return 0;
    return 1;
}

TB_API int TbPtInRgn(Point pt, RgnHandle rgn) {
    RectList l;
    return readRegion(rgn, &l) && contains(l, pt.v, pt.h);
}

TB_API void TbGetRegionBounds(RgnHandle rgn, Rect* out) {
    RectList l;
    // The result can be ignored: a failed read leaves l empty, which gives the zero box.
    readRegion(rgn, &l);
    *out = rectOf(bounds(l));
}

TB_API int32_t TbRegionRectCount(RgnHandle rgn) {
    RectList l;
    readRegion(rgn, &l);
    return static_cast<int32_t>(l.size());
}

TB_API int TbGetRegionRect(RgnHandle rgn, int32_t index, Rect* r) {
    RectList l;
    // On failure *r is left untouched.
    if (!readRegion(rgn, &l) || index < 0 || static_cast<size_t>(index) >= l.size()) return 0;
    *r = rectOf(l[index]);
    return 1;
}

TB_API void TbSetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    *r = Rect{top, left, bottom, right};
}

TB_API int TbEmptyRect(const Rect* r) { return r->bottom <= r->top || r->right <= r->left; }

TB_API int TbSectRect(const Rect* a, const Rect* b, Rect* dest) {
    Rect out{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
             std::min(a->right, b->right)};
    // Rectangles that only touch do not meet: 0 to 10 and 10 to 20 give 10 to 10, which is empty.
    if (TbEmptyRect(&out)) {
        *dest = Rect{0, 0, 0, 0};
        return 0;
    }
    *dest = out;
    return 1;
}

TB_API void TbInsetRect(Rect* r, int16_t dh, int16_t dv) {
    // The sums are done in int, so they cannot wrap before rectOf clamps them.
    Box b{r->top + dv, r->left + dh, r->bottom - dv, r->right - dh};
    *r = b.empty() ? Rect{0, 0, 0, 0} : rectOf(b);
}

TB_API void TbOffsetRect(Rect* r, int16_t dh, int16_t dv) {
    *r = rectOf(Box{r->top + dv, r->left + dh, r->bottom + dv, r->right + dh});
}

TB_API int TbPtInRect(Point pt, const Rect* r) {
    // Top and left edges are inside, bottom and right edges outside.
    return pt.v >= r->top && pt.v < r->bottom && pt.h >= r->left && pt.h < r->right;
}
