// Rectangle sets by coordinate bands: every operation cuts the plane into the
// horizontal bands between all the top and bottom edges involved, combines
// the horizontal intervals of each band, and merges equal neighbouring bands.
#include "region_math.h"

#include <algorithm>

namespace toolbox {
namespace {

struct Interval {
    int32_t left, right;
    bool operator==(const Interval& o) const { return left == o.left && right == o.right; }
};
using Intervals = std::vector<Interval>;

// The union of the intervals that the region's rectangles give for a band
// lying wholly inside or outside each of them.
Intervals bandOf(const RectList& region, int32_t top, int32_t bottom) {
    Intervals parts;
    for (const Box& b : region)
        if (!b.empty() && b.top <= top && b.bottom >= bottom) parts.push_back({b.left, b.right});
    std::sort(parts.begin(), parts.end(), [](const Interval& x, const Interval& y) { return x.left < y.left; });
    Intervals merged;
    for (const Interval& i : parts) {
        if (!merged.empty() && i.left <= merged.back().right)
            merged.back().right = std::max(merged.back().right, i.right);
        else merged.push_back(i);
    }
    return merged;
}

bool inIntervals(const Intervals& s, int32_t x) {
    for (const Interval& i : s)
        if (x >= i.left && x < i.right) return true;
    return false;
}

Intervals combineIntervals(const Intervals& a, const Intervals& b, SetOp op) {
    std::vector<int32_t> xs;
    for (const Interval& i : a) xs.insert(xs.end(), {i.left, i.right});
    for (const Interval& i : b) xs.insert(xs.end(), {i.left, i.right});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Intervals out;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        bool ina = inIntervals(a, xs[k]), inb = inIntervals(b, xs[k]);
        bool in = op == SetOp::Union ? (ina || inb) : op == SetOp::Intersect ? (ina && inb) : (ina && !inb);
        if (!in) continue;
        if (!out.empty() && out.back().right == xs[k]) out.back().right = xs[k + 1];
        else out.push_back({xs[k], xs[k + 1]});
    }
    return out;
}

std::vector<int32_t> edges(const RectList& a, const RectList& b) {
    std::vector<int32_t> ys;
    for (const RectList* l : {&a, &b})
        for (const Box& r : *l)
            if (!r.empty()) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
}

// Builds the canonical list from one interval set per band.
RectList fromBands(const std::vector<int32_t>& ys, const std::vector<Intervals>& bands) {
    RectList out;
    size_t lastStart = 0, lastCount = 0;  // the previous band's rectangles in `out`
    int32_t lastBottom = 0;
    for (size_t k = 0; k < bands.size(); ++k) {
        const Intervals& s = bands[k];
        if (s.empty()) {
            lastCount = 0;
            continue;
        }
        bool same = lastCount == s.size() && lastBottom == ys[k];
        for (size_t i = 0; same && i < s.size(); ++i)
            same = out[lastStart + i].left == s[i].left && out[lastStart + i].right == s[i].right;
        if (same) {
            for (size_t i = 0; i < s.size(); ++i) out[lastStart + i].bottom = ys[k + 1];
        } else {
            lastStart = out.size();
            lastCount = s.size();
            for (const Interval& i : s) out.push_back({ys[k], i.left, ys[k + 1], i.right});
        }
        lastBottom = ys[k + 1];
    }
    return out;
}

RectList transpose(const RectList& r) {
    RectList t;
    for (const Box& b : r) t.push_back({b.left, b.top, b.right, b.bottom});
    return t;
}

// Moves the left and right edges of every band's intervals inward by d.
RectList insetHorizontally(const RectList& region, int32_t d) {
    RectList canon = canonical(region), parts;
    std::vector<int32_t> ys = edges(canon, {});
    for (size_t k = 0; k + 1 < ys.size(); ++k)
        for (const Interval& i : bandOf(canon, ys[k], ys[k + 1])) {
            Box b{ys[k], i.left + d, ys[k + 1], i.right - d};
            if (!b.empty()) parts.push_back(b);
        }
    return canonical(parts);
}

}  // namespace

Box boxOf(const Rect& r) { return Box{r.top, r.left, r.bottom, r.right}; }

Rect rectOf(const Box& b) {
    auto clamp = [](int32_t v) { return static_cast<int16_t>(std::min<int32_t>(32767, std::max<int32_t>(-32768, v))); };
    return Rect{clamp(b.top), clamp(b.left), clamp(b.bottom), clamp(b.right)};
}

RectList combine(const RectList& a, const RectList& b, SetOp op) {
    // Two single rectangles meet in one rectangle or in none: a clip limited
    // to a box, the commonest case, is worked out without the bands.
    if (op == SetOp::Intersect && a.size() == 1 && b.size() == 1) {
        Box meet{std::max(a[0].top, b[0].top), std::max(a[0].left, b[0].left), std::min(a[0].bottom, b[0].bottom),
                 std::min(a[0].right, b[0].right)};
        return meet.empty() ? RectList{} : RectList{meet};
    }
    std::vector<int32_t> ys = edges(a, b);
    std::vector<Intervals> bands;
    for (size_t k = 0; k + 1 < ys.size(); ++k)
        bands.push_back(combineIntervals(bandOf(a, ys[k], ys[k + 1]), bandOf(b, ys[k], ys[k + 1]), op));
    return fromBands(ys, bands);
}

RectList canonical(const RectList& parts) { return combine(parts, {}, SetOp::Union); }

// Insetting by a box is separable: horizontally in every band, then
// vertically in every column band.
RectList inset(const RectList& region, int32_t dh, int32_t dv) {
    RectList h = insetHorizontally(region, dh);
    return canonical(transpose(insetHorizontally(transpose(h), dv)));
}

RectList offset(const RectList& region, int32_t dh, int32_t dv) {
    RectList out;
    for (const Box& b : region) out.push_back({b.top + dv, b.left + dh, b.bottom + dv, b.right + dh});
    return out;
}

Box bounds(const RectList& region) {
    Box out{0, 0, 0, 0};
    bool first = true;
    for (const Box& b : region) {
        if (b.empty()) continue;
        if (first) {
            out = b;
            first = false;
            continue;
        }
        out.top = std::min(out.top, b.top);
        out.left = std::min(out.left, b.left);
        out.bottom = std::max(out.bottom, b.bottom);
        out.right = std::max(out.right, b.right);
    }
    return out;
}

bool contains(const RectList& region, int32_t v, int32_t h) {
    for (const Box& b : region)
        if (v >= b.top && v < b.bottom && h >= b.left && h < b.right) return true;
    return false;
}

int64_t area(const RectList& region) {
    int64_t total = 0;
    for (const Box& b : canonical(region)) total += int64_t(b.bottom - b.top) * (b.right - b.left);
    return total;
}

}  // namespace toolbox
