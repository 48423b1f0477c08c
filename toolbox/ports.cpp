// Graphics ports: the registry of live ports, the current port, origin,
// clip, colours, pen, text settings and invalidation.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "port_state.h"
#include "qd_error.h"
#include "region_store.h"
#include "toolbox/drawing.h"
#include "toolbox/testing.h"

namespace toolbox {
namespace {

// Keeps the state of graphics ports apart from the records callers hold, and implements the calls
// that read and change it. A call on the current port goes through withCurrent, which looks
// currentPort up in the registry on each use, so a port that has since been unregistered counts as
// none. Calls that take a port look it up the same way and answer with zeros or null for an
// unknown one. Fills, lines and single pixels all pass through drawableArea, which limits them to
// the clip and, during an update, to the region being updated. Invalidation travels from the
// current port to the window it draws for and is stored there in pixel coordinates.
std::map<GrafPtr, PortState*>& registry() {
    static auto* ports = new std::map<GrafPtr, PortState*>;
    return *ports;
}

// May name a port that is no longer registered, so it is checked through portOf before its state
// is used.
GrafPtr currentPort = nullptr;

// The clip a new port starts with. It spans the 16-bit coordinate range, so in ordinary use only
// the port's own bounds limit drawing.
const Box kWideOpen{-32768, -32768, 32767, 32767};

// The pixel storage of the last buffer port unregistered, kept for the next
// port of about its size: a buffered drawing makes and drops a port of its
// window's size each time, and taking fresh memory of that size from the
// system cost more than the drawing itself. Storage of more than
// kMaxSparePixels is given back at once; that of other ports too, as an
// off-screen world hands out the address of its pixels.
constexpr size_t kMaxSparePixels = 4 * 1024 * 1024;
// Holds one storage at most. The vector is allocated once and not destroyed, so it stays usable
// while the program's other static objects are being torn down.
std::vector<uint32_t>& sparePixels() {
    static auto* spare = new std::vector<uint32_t>;
    return *spare;
}

}  // namespace

PortState* portOf(GrafPtr port) {
    auto it = registry().find(port);
    return it == registry().end() ? nullptr : it->second;
}

// A failed lookup sets the QD error, but success leaves it alone; withCurrent is what clears it.
PortState* current() {
    PortState* s = portOf(currentPort);
    if (!s) setQDError(kNilHandleErr);
    return s;
}

// Must run after each change of origin or size. rectOf clamps to 16 bits: with origin 32700 and
// width 100 the right edge is stored as 32767, while the state keeps the full width.
void syncPortRect(PortState& s) {
    s.record->portRect = rectOf(Box{s.originV, s.originH, s.originV + s.height, s.originH + s.width});
}

PortState* registerPort(GrafPtr record, uint16_t kind, const Rect& bounds, FirstPixels first) {
    // A rectangle with crossed edges gives a port of zero width or height, not a negative size.
    int32_t width = std::max<int32_t>(0, bounds.right - bounds.left);
    int32_t height = std::max<int32_t>(0, bounds.bottom - bounds.top);
    // The product needs 64 bits: two sides of 65535 make 4294836225, beyond int32_t.
    if (int64_t(width) * height > kMaxPortPixels) return nullptr;
    auto* s = new (std::nothrow) PortState;
    if (!s) return nullptr;
    size_t count = static_cast<size_t>(width) * height;
    std::vector<uint32_t>& spare = sparePixels();
    // The spare storage is taken only when it is large enough and not more than about twice too
    // large. A capacity of 1000 serves ports of 500 to 1000 pixels; a smaller port leaves it for a
    // later one.
    if (spare.capacity() >= count && spare.capacity() / 2 <= count) s->pixels.swap(spare);
    try {
        if (first == FirstPixels::White) s->pixels.assign(count, 0x00FFFFFF);
        else s->pixels.resize(count);  // no pixel written when the storage held as many
    } catch (const std::bad_alloc&) {
        // The state is not in the registry yet and the record is still untouched, so deleting the
        // state undoes everything the caller could notice.
        delete s;
        return nullptr;
    }
    s->record = record;
    s->kind = kind;
    s->width = width;
    s->height = height;
    s->originH = bounds.left;
    s->originV = bounds.top;
    s->clip = {kWideOpen};
    record->signature = kPortSignature;
    record->portKind = kind;
    // Reads the record, origin and size from the state, so those fields have to be set first.
    syncPortRect(*s);
    // Registered last, so a lookup finds only a completely set up port. The registry keeps a bare
    // pointer, which unregisterPort deletes.
    registry()[record] = s;
    return s;
}

// Ends the port but not the record, which belongs to the caller and must still be allocated here
// because its signature is written. A record that is not registered is left untouched.
void unregisterPort(GrafPtr record) {
    auto it = registry().find(record);
    if (it == registry().end()) return;
    std::vector<uint32_t>& pixels = it->second->pixels;
    // The swap puts the older spare storage into the dying port, so the delete below frees it and
    // only the newest is kept.
    if (it->second->kind == kBufferPort && pixels.capacity() <= kMaxSparePixels) sparePixels().swap(pixels);
    delete it->second;
    registry().erase(it);
    // The inverted signature keeps the dead record from passing for a live port where the
    // signature is tested.
    record->signature = ~kPortSignature;
    if (currentPort == record) currentPort = nullptr;
}

// Takes the port unchecked, unlike TbSetPort, and leaves the QD error alone.
void setCurrentPort(GrafPtr port) { currentPort = port; }

// Keeps the high byte of each 16-bit component: the standard red {0xDD6B, 0x08C2, 0x06A2} becomes
// 0x00DD0806.
uint32_t pixelOf(const RGBColor& c) {
    return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | uint32_t(c.blue >> 8);
}

// Takes the darker value of each channel, so white leaves the destination as it is and black
// covers everything. Red 0xFF0000 over green 0x00FF00 gives black.
uint32_t ink(uint32_t source, uint32_t dest) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) out |= std::min((source >> shift) & 0xFF, (dest >> shift) & 0xFF) << shift;
    return out;
}

// Returns a reference into the state, so a caller must not change the clip or the update state
// while it walks the list.
const RectList& drawableArea(PortState& s) {
    if (!s.updating) return s.clip;
    auto& d = s.drawable;
    // The cached area is checked against copies of its inputs, so code that changes the clip,
    // origin or update region need not invalidate it. A new input to the area would have to be
    // compared here as well.
    bool same = d.known && d.originH == s.originH && d.originV == s.originV && d.clip == s.clip &&
                d.updatingRgn == s.updatingRgn;
    if (!same) {
        // The update region is in pixel coordinates and the clip in local ones. Adding the origin
        // brings the region over: with originH 10, pixel column 0 is local column 10.
        d.area = combine(s.clip, offset(s.updatingRgn, s.originH, s.originV), SetOp::Intersect);
        d.clip = s.clip;
        d.updatingRgn = s.updatingRgn;
        d.originH = s.originH;
        d.originV = s.originV;
        d.known = true;
    }
    return d.area;
}

void fillBox(PortState& s, const Box& local, uint32_t colour) {
    forEachRun(s, local, [colour](int32_t, int32_t left, int32_t right, uint32_t* row) {
        std::fill(row, row + (right - left), colour);
    });
}

// Goes through the run code for a box of one pixel, so a point outside the port or its drawable
// area is simply dropped. Modes other than kSrcOr overwrite the pixel.
void plot(PortState& s, int32_t h, int32_t v, uint32_t colour, int16_t mode) {
    forEachPixel(s, Box{v, h, v + 1, h + 1},
                 [colour, mode](int32_t, int32_t, uint32_t& p) { p = mode == kSrcOr ? ink(colour, p) : colour; });
}

}  // namespace toolbox

using namespace toolbox;

namespace {
RGBColor standardColor(int32_t number) {
    switch (number) {
        case kWhiteColor: return {0xFFFF, 0xFFFF, 0xFFFF};
        case kRedColor: return {0xDD6B, 0x08C2, 0x06A2};
        case kGreenColor: return {0x0000, 0x8000, 0x11B0};
        case kBlueColor: return {0x0000, 0x0000, 0xD400};
        case kCyanColor: return {0x0241, 0xAB54, 0xEAFF};
        case kMagentaColor: return {0xF2D7, 0x0856, 0x84EC};
        case kYellowColor: return {0xFC00, 0xF37D, 0x052F};
        default: return {0, 0, 0};  // black, and any number without a colour
    }
}

// Tests against single rectangles only. A box covered by two of them together gives false, which
// costs changeUpdate a needless union but does not alter the result.
bool insideOneOf(const RectList& region, const Box& b) {
    for (const Box& r : region)
        if (b.top >= r.top && b.left >= r.left && b.bottom <= r.bottom && b.right <= r.right) return true;
    return false;
}

// The update region lives in pixel coordinates, so that moving the origin
// does not move what is to be redrawn. A buffer shares its window's local
// coordinates, so invalidating in it invalidates the window.
void changeUpdate(const RectList& local, SetOp op) {
    withCurrent([&](PortState& current) {
        PortState* target = portOf(drawingTarget(current.record));
        // Only windows collect an update region; for other targets the request ends here.
        if (!target || target->kind != kWindowPort) return;
        PortState& s = *target;
        // The inverse of the shift in drawableArea: with originV 20, local row 25 is pixel row 5.
        RectList pixels = offset(local, -s.originH, -s.originV);
        // A process that sets its values faster than it is redrawn invalidates
        // the same rows again and again: a rectangle already inside one of the
        // region's rectangles leaves the region as it is.
        if (op == SetOp::Union && pixels.size() == 1 && insideOneOf(s.update, pixels[0])) return;
        s.update = combine(s.update, pixels, op);
        // Cuts off what lies outside the window, so the region cannot name pixels that do not
        // exist.
        s.update = combine(s.update, {Box{0, 0, s.height, s.width}}, SetOp::Intersect);
    });
}
}  // namespace

TB_API void TbGetPort(GrafPtr* port) { *port = portOf(currentPort) ? currentPort : nullptr; }

// A port that is not registered sets the error and leaves the current port as it was.
TB_API void TbSetPort(GrafPtr port) {
    if (portOf(port)) {
        currentPort = port;
        setQDError(kNoErr);
    } else {
        setQDError(kNilHandleErr);
    }
}

TB_API int TbIsPort(GrafPtr port) { return portOf(port) != nullptr; }

TB_API void TbGetPortRect(GrafPtr port, Rect* r) {
    PortState* s = portOf(port);
    *r = s ? s->record->portRect : Rect{0, 0, 0, 0};
}

// Renumbers the pixels without moving them. The clip keeps its local coordinates and so covers
// other pixels afterwards, while the update region keeps its pixels.
TB_API void TbSetOrigin(int16_t h, int16_t v) {
    withCurrent([h, v](PortState& s) {
        s.originH = h;
        s.originV = v;
        syncPortRect(s);
    });
}

TB_API void TbClipRect(const Rect* r) {
    withCurrent([r](PortState& s) {
        Box b = boxOf(*r);
        // An empty rectangle becomes an empty list, which stops all drawing; it does not mean an
        // unlimited clip.
        s.clip = b.empty() ? RectList{} : RectList{b};
    });
}

TB_API void TbSetClip(RgnHandle rgn) {
    RectList l;
    // The region is read before the port is touched, so an unreadable handle leaves the clip
    // unchanged.
    if (!readRegion(rgn, &l)) return;
    withCurrent([&l](PortState& s) { s.clip = l; });
}

TB_API void TbGetClip(RgnHandle rgn) {
    withCurrent([rgn](PortState& s) {
        RectList old;
        // The read serves only as a test that the handle holds a region; the old contents are
        // dropped.
        if (readRegion(rgn, &old)) writeRegion(rgn, s.clip);
    });
}

// Subtracting the origin gives the pixel position, and the port's global position is added to
// that. With originH 10 and globalH 100, local column 15 becomes 105.
TB_API void TbLocalToGlobal(Point* pt) {
    withCurrent([pt](PortState& s) {
        *pt = Point{static_cast<int16_t>(pt->v - s.originV + s.globalV),
                    static_cast<int16_t>(pt->h - s.originH + s.globalH)};
    });
}

TB_API void TbGlobalToLocal(Point* pt) {
    withCurrent([pt](PortState& s) {
        *pt = Point{static_cast<int16_t>(pt->v - s.globalV + s.originV),
                    static_cast<int16_t>(pt->h - s.globalH + s.originH)};
    });
}

TB_API void TbForeColor(int32_t number) {
    withCurrent([number](PortState& s) { s.fg = standardColor(number); });
}
TB_API void TbBackColor(int32_t number) {
    withCurrent([number](PortState& s) { s.bg = standardColor(number); });
}
TB_API void TbRGBForeColor(const RGBColor* c) {
    withCurrent([c](PortState& s) { s.fg = *c; });
}
TB_API void TbRGBBackColor(const RGBColor* c) {
    withCurrent([c](PortState& s) { s.bg = *c; });
}
TB_API void TbGetForeColor(RGBColor* c) {
    *c = RGBColor{0, 0, 0};
    withCurrent([c](PortState& s) { *c = s.fg; });
}
TB_API void TbGetBackColor(RGBColor* c) {
    *c = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    withCurrent([c](PortState& s) { *c = s.bg; });
}

TB_API void TbMoveTo(int16_t h, int16_t v) {
    withCurrent([h, v](PortState& s) {
        s.penH = h;
        s.penV = v;
    });
}
TB_API void TbMove(int16_t dh, int16_t dv) {
    withCurrent([dh, dv](PortState& s) {
        // The pen is held in 32 bits, so repeated moves can carry it past the 16-bit range;
        // TbGetPen narrows it on reading.
        s.penH += dh;
        s.penV += dv;
    });
}
TB_API void TbGetPen(Point* pt) {
    *pt = Point{0, 0};
    withCurrent([pt](PortState& s) { *pt = Point{static_cast<int16_t>(s.penV), static_cast<int16_t>(s.penH)}; });
}

TB_API void TbLineTo(int16_t h, int16_t v) {
    withCurrent([h, v](PortState& s) {
        // Bresenham from the pen to (h, v), both ends included.
        int32_t x0 = s.penH, y0 = s.penV, x1 = h, y1 = v;
        int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        // err weighs the horizontal against the vertical distance, with dy held negative. From (0,
        // 0) to (2, 1) it starts at 1 and the line visits (0, 0), (1, 1) and (2, 1).
        int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        uint32_t colour = pixelOf(s.fg);
        for (;;) {
            // Lines replace the pixels whatever the text mode is. Each point is clipped on its
            // own, so the line may start or end outside the port.
            plot(s, x0, y0, colour, kSrcCopy);
            if (x0 == x1 && y0 == y1) break;
            // Both tests use this one value, taken before err changes, so a single pass can step
            // diagonally.
            int32_t e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
        s.penH = h;
        s.penV = v;
    });
}

TB_API void TbTextFont(int16_t font) {
    withCurrent([font](PortState& s) { s.font = font; });
}
TB_API void TbTextSize(int16_t size) {
    withCurrent([size](PortState& s) { s.size = size; });
}
TB_API void TbTextFace(int16_t style) {
    withCurrent([style](PortState& s) { s.face = style; });
}
TB_API void TbTextMode(int16_t mode) {
    withCurrent([mode](PortState& s) { s.mode = mode; });
}
TB_API int16_t TbGetPortTextFont(GrafPtr port) {
    PortState* s = portOf(port);
    return s ? s->font : 0;
}
TB_API int16_t TbGetPortTextSize(GrafPtr port) {
    PortState* s = portOf(port);
    return s ? s->size : 0;
}
TB_API int16_t TbGetPortTextMode(GrafPtr port) {
    PortState* s = portOf(port);
    return s ? s->mode : 0;
}

TB_API void TbInvalRect(const Rect* r) {
    Box b = boxOf(*r);
    // An empty rectangle returns before the current port is looked up, so the QD error also stays
    // as it was.
    if (!b.empty()) changeUpdate({b}, SetOp::Union);
}

TB_API void TbInvalRgn(RgnHandle rgn) {
    RectList l;
    if (readRegion(rgn, &l)) changeUpdate(l, SetOp::Union);
}

// Takes the rectangle out of the update region, which may split one of the region's rectangles
// into several.
TB_API void TbValidRect(const Rect* r) {
    Box b = boxOf(*r);
    if (!b.empty()) changeUpdate({b}, SetOp::Difference);
}

TB_API void TbTestPortSize(GrafPtr port, int32_t* width, int32_t* height) {
    PortState* s = portOf(port);
    *width = s ? s->width : 0;
    *height = s ? s->height : 0;
}

// Copies from the top-left pixel in row order, at most capacity pixels, and returns how many were
// copied.
TB_API int32_t TbTestCopyPortPixels(GrafPtr port, uint32_t* pixels, int32_t capacity) {
    PortState* s = portOf(port);
    if (!s || capacity <= 0) return 0;
    int32_t n = std::min<int32_t>(capacity, static_cast<int32_t>(s->pixels.size()));
    std::memcpy(pixels, s->pixels.data(), 4 * static_cast<size_t>(n));
    return n;
}

TB_API uint32_t TbTestPortPixel(GrafPtr port, int32_t x, int32_t y) {
    PortState* s = portOf(port);
    // Coordinates here count from the top-left pixel and ignore the origin. The failure value
    // cannot be mistaken for a pixel, whose top byte is zero.
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return 0xFFFFFFFF;
    return s->pixels[static_cast<size_t>(y) * s->width + x];
}
