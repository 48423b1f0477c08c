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
    RectList clip;  // local coordinates
    RGBColor fg{0, 0, 0}, bg{0xFFFF, 0xFFFF, 0xFFFF};
    int16_t font = 0, size = 0, face = 0, mode = kSrcOr;
    int32_t penH = 0, penV = 0;
    RectList update;  // pixel coordinates (origin-independent)
    // Between TbBeginUpdate and TbEndUpdate drawing reaches only the region
    // that was to be updated (pixel coordinates), whatever the clip says.
    bool updating = false;
    RectList updatingRgn;
    int32_t globalH = 0, globalV = 0;  // global position of the top-left pixel
    // The strings drawn in the port, for TbTestTakeDrawnText.
    struct DrawnText {
        int32_t h, v;
        std::string text;
    };
    std::vector<DrawnText> drawnText;
    // The drawable area during an update (see drawableArea) and what it was
    // worked out from: text draws a box per glyph pixel, and working the
    // area out again for each of them cost more than the drawing.
    struct {
        bool known = false;
        RectList area, clip, updatingRgn;
        int32_t originH = 0, originV = 0;
    } drawable;
};

// The state of a live port, or null for any other value.
PortState* portOf(GrafPtr port);
// The current port's state, or null (and QD error -109) when there is none.
PortState* current();
// Registers a port over a record the caller allocated (at least 108 bytes);
// null when its pixels cannot be had (more than kMaxPortPixels, or no memory).
// Its pixels start white, or, for a caller that writes every one of them
// before anything reads them, with whatever its storage held.
constexpr int64_t kMaxPortPixels = 16 * 1024 * 1024;
enum class FirstPixels { White, Unwritten };
PortState* registerPort(GrafPtr record, uint16_t kind, const Rect& bounds, FirstPixels first = FirstPixels::White);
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

// Where drawing reaches, in local coordinates: the clip, and during an
// update only the part of it in the region being updated.
const RectList& drawableArea(PortState& s);

// Calls f(v, left, right, row) for every run of pixels of a local-coordinate
// box that lies in the port and its drawable area: local row v, columns
// [left, right), row pointing at the pixel of column left. Runs come one
// rectangle of the drawable area at a time, top row first.
template <typename F>
void forEachRun(PortState& s, const Box& local, F f);
// The same pixel by pixel: f(h, v, pixel), in the same order.
template <typename F>
void forEachPixel(PortState& s, const Box& local, F f);
void fillBox(PortState& s, const Box& local, uint32_t colour);
void plot(PortState& s, int32_t h, int32_t v, uint32_t colour, int16_t mode);

template <typename F>
void forEachRun(PortState& s, const Box& local, F f) {
    Box b{std::max(local.top, s.originV), std::max(local.left, s.originH), std::min(local.bottom, s.originV + s.height),
          std::min(local.right, s.originH + s.width)};
    if (b.empty()) return;
    for (const Box& c : drawableArea(s)) {
        int32_t top = std::max(b.top, c.top), bottom = std::min(b.bottom, c.bottom);
        int32_t left = std::max(b.left, c.left), right = std::min(b.right, c.right);
        if (left >= right) continue;
        for (int32_t v = top; v < bottom; ++v)
            f(v, left, right, &s.pixels[static_cast<size_t>(v - s.originV) * s.width + (left - s.originH)]);
    }
}

template <typename F>
void forEachPixel(PortState& s, const Box& local, F f) {
    forEachRun(s, local, [&f](int32_t v, int32_t left, int32_t right, uint32_t* row) {
        for (int32_t h = left; h < right; ++h) f(h, v, row[h - left]);
    });
}

}  // namespace toolbox
