// The Toolbox's side of a graphics port: the pixel buffer and settings behind
// each GrafPortRecord, the registry that maps records to them, and the pixel
// primitives that every drawing operation uses.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qd_error.h"
#include "region_math.h"
#include "toolbox/drawing.h"

namespace toolbox {

struct PortState {
    GrafPtr record = nullptr;
    uint16_t kind = 0;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // row by row, 0x00RRGGBB
    int32_t originH = 0, originV = 0;
    RectList clip;                 // local coordinates
    RGBColor fg{0, 0, 0}, bg{0xFFFF, 0xFFFF, 0xFFFF};
    int16_t font = 0, size = 0, face = 0, mode = kSrcOr;
    int32_t penH = 0, penV = 0;
    RectList update;               // pixel coordinates (origin-independent)
    // Between TbBeginUpdate and TbEndUpdate drawing reaches only the region
    // that was to be updated (pixel coordinates), whatever the clip says.
    bool updating = false;
    RectList updatingRgn;
    int32_t globalH = 0, globalV = 0;  // global position of the top-left pixel
};

// The state of a live port, or null for any other value.
PortState* portOf(GrafPtr port);
// The current port's state, or null (and QD error -109) when there is none.
PortState* current();
// Registers a port over a record the caller allocated (at least 108 bytes);
// null when its pixels cannot be had (more than kMaxPortPixels, or no memory).
constexpr int64_t kMaxPortPixels = 16 * 1024 * 1024;
PortState* registerPort(GrafPtr record, uint16_t kind, const Rect& bounds);
void unregisterPort(GrafPtr record);
void setCurrentPort(GrafPtr port);
// The port a buffer port draws for (the innermost window or world of a
// buffered drawing), or the port itself for any other port.
GrafPtr drawingTarget(GrafPtr port);
void syncPortRect(PortState& s);

// Runs f on the current port's state; without a current port, f does not run
// and the QD error is -109.
template <typename F>
void withCurrent(F f) {
    if (PortState* s = current()) {
        setQDError(0);
        f(*s);
    }
}

uint32_t pixelOf(const RGBColor& c);
uint32_t ink(uint32_t source, uint32_t dest);  // the OR transfer mode

// Fills the part of a local-coordinate box that lies in the port and its clip.
template <typename F>
void forEachPixel(PortState& s, const Box& local, F f);
void fillBox(PortState& s, const Box& local, uint32_t colour);
void plot(PortState& s, int32_t h, int32_t v, uint32_t colour, int16_t mode);

template <typename F>
void forEachPixel(PortState& s, const Box& local, F f) {
    Box port{s.originV, s.originH, s.originV + s.height, s.originH + s.width};
    RectList limited;
    if (s.updating) limited = combine(s.clip, offset(s.updatingRgn, s.originH, s.originV), SetOp::Intersect);
    for (const Box& c : s.updating ? limited : s.clip) {
        int32_t top = std::max({local.top, port.top, c.top}), bottom = std::min({local.bottom, port.bottom, c.bottom});
        int32_t left = std::max({local.left, port.left, c.left}), right = std::min({local.right, port.right, c.right});
        for (int32_t v = top; v < bottom; ++v)
            for (int32_t h = left; h < right; ++h)
                f(h, v, s.pixels[static_cast<size_t>(v - s.originV) * s.width + (h - s.originH)]);
    }
}

}  // namespace toolbox
