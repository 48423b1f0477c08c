// Controls: records in Handles, drawn as push buttons in their window. Every
// call checks the Handle against the live controls before reading it.
#include <algorithm>
#include <cstring>
#include <set>

#include "font_metrics.h"
#include "port_state.h"
#include "toolbox/controls.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"
#include "window_state.h"

using namespace toolbox;

namespace {

// Holds the Handles of controls that TbNewControl made and TbDisposeControl has not yet removed.
// The set is allocated once and not deleted, so a call made while static objects are being
// destroyed still finds it.
std::set<Handle>& liveControls() {
    static auto* set = new std::set<Handle>;
    return *set;
}

// Takes the place of the real mouse: TbTrackControl reads its outcome from here, for every control
// alike, until TbTestSetMouseRelease changes it.
bool mouseReleasedInside = true;
int32_t tracks = 0;

ControlRecord* rec(ControlHandle c) {
    // The lookup compares only the Handle's value, so a stale or arbitrary one is refused before
    // *c reads through it. The second test covers a live Handle whose block is gone.
    if (!liveControls().count(c) || !*c) return nullptr;
    return reinterpret_cast<ControlRecord*>(*c);
}

// Draws straight into the owner's pixels in its local coordinates, with the
// owner's clip, leaving its pen and settings alone.
void draw(ControlHandle c) {
    ControlRecord* r = rec(c);
    if (!r || !r->contrlVis) return;
    PortState* s = portOf(r->contrlOwner);
    if (!s) return;
    Box b = boxOf(r->contrlRect);
    if (b.empty()) return;
    // Values 1 to 253 draw white on black, kControlDimmed draws a grey title and frame on white,
    // and other values, 0 among them, draw black on white.
    bool pressed = r->contrlHilite >= 1 && r->contrlHilite <= 253;
    bool dimmed = r->contrlHilite == kControlDimmed;
    uint32_t paper = pressed ? 0x000000 : 0xFFFFFF;
    uint32_t ink = pressed ? 0xFFFFFF : dimmed ? 0x808080 : 0x000000;
    uint32_t edge = dimmed ? 0x808080 : 0x000000;
    fillBox(*s, Box{b.top + 1, b.left + 1, b.bottom - 1, b.right - 1}, paper);
    // A frame with its corner pixels left out.
    fillBox(*s, Box{b.top, b.left + 1, b.top + 1, b.right - 1}, edge);
    fillBox(*s, Box{b.bottom - 1, b.left + 1, b.bottom, b.right - 1}, edge);
    fillBox(*s, Box{b.top + 1, b.left, b.bottom - 1, b.left + 1}, edge);
    fillBox(*s, Box{b.top + 1, b.right - 1, b.bottom - 1, b.right}, edge);
    PortState text;  // a scratch state for the title in the standard font
    text.size = 12;
    uint8_t title[256];
    std::memcpy(title, r->contrlTitle, 256);
    FontMetrics m = metricsFor(text);
    int32_t w = textWidth(text, title + 1, title[0]);
    // Centres the title: a box from 10 to 50 with a title 14 wide starts it at 10 + (40 - 14) / 2
    // = 23. A title wider than the box starts at the left edge, so its beginning shows.
    int32_t h = b.left + std::max<int32_t>(0, ((b.right - b.left) - w) / 2);
    // Centres ascent plus descent, then goes down by the ascent: for a box from 10 to 30, ascent
    // 12 and descent 3, the baseline is 10 + 5 / 2 + 12 = 24.
    int32_t baseline = b.top + ((b.bottom - b.top) - (m.ascent + m.descent)) / 2 + m.ascent;
    // What the title changes in the owner's port is saved here and put back after drawText, the
    // pen included because drawing text moves it.
    RectList saved = s->clip;
    int32_t penH = s->penH, penV = s->penV;
    RGBColor fg = s->fg;
    int16_t mode = s->mode, face = s->face, size = s->size;
    // Leaves out the one-pixel frame, so a title that is too long is cut inside it.
    s->clip = combine(s->clip, {Box{b.top + 1, b.left + 1, b.bottom - 1, b.right - 1}}, SetOp::Intersect);
    // Multiplying by 0x101 widens each 8-bit channel to 16 bits over the full range: 0x80 becomes
    // 0x8080 and 0xFF becomes 0xFFFF.
    s->fg = RGBColor{static_cast<uint16_t>((ink >> 16) * 0x101), static_cast<uint16_t>((ink >> 8 & 0xFF) * 0x101),
                     static_cast<uint16_t>((ink & 0xFF) * 0x101)};
    // Or mode adds only the glyphs' ink, so the paper filled above stays as it is.
    s->mode = kSrcOr;
    s->face = 0;
    s->size = 12;
    s->penH = h;
    s->penV = baseline;
    drawText(*s, title + 1, title[0]);
    s->clip = saved;
    s->penH = penH;
    s->penV = penV;
    s->fg = fg;
    s->mode = mode;
    s->face = face;
    s->size = size;
}

// Fills the control's box with the owner's background and marks it for update, so that whatever it
// covered can be redrawn. It does not look at contrlVis; its callers do.
void erase(ControlHandle c) {
    ControlRecord* r = rec(c);
    if (!r) return;
    PortState* s = portOf(r->contrlOwner);
    if (!s) return;
    Box b = boxOf(r->contrlRect);
    fillBox(*s, b, pixelOf(s->bg));
    // The update region is kept in pixels from the port's corner, not in local coordinates: with
    // originH 10, a left edge of 30 becomes 20.
    Box pixels = Box{b.top - s->originV, b.left - s->originH, b.bottom - s->originV, b.right - s->originH};
    s->update = combine(s->update, {pixels}, SetOp::Union);
}

int16_t partOf(const ControlRecord* r) { return r->contrlDefProc == kPushButtonProc ? kButtonPart : kCheckBoxPart; }

}  // namespace

TB_API ControlHandle TbNewControl(WindowPtr owner, const Rect* bounds, const uint8_t* title, int visible, int16_t value,
                                  int16_t min, int16_t max, int16_t procID, int32_t refCon) {
    WindowState* st = windowOf(owner);
    if (!st) return nullptr;
    // The cleared block gives the control a highlight of 0, and an empty title when none is
    // passed.
    ControlHandle c = TbNewHandleClear(sizeof(ControlRecord));
    if (!c) return nullptr;
    ControlRecord* r = reinterpret_cast<ControlRecord*>(*c);
    r->contrlOwner = owner;
    r->contrlRect = *bounds;
    r->contrlVis = visible ? 255 : 0;
    r->contrlMin = min;
    // A max below min is raised to min, so the range holds at least one value: min 5, max 2 and
    // value 9 give max 5 and value 5.
    r->contrlMax = max < min ? min : max;
    r->contrlValue = std::min(std::max(value, min), r->contrlMax);
    r->contrlDefProc = procID;
    r->contrlRfCon = refCon;
    if (title) std::memcpy(r->contrlTitle, title, title[0] + 1);
    // Must come before draw, which goes through rec and would ignore an unregistered Handle.
    liveControls().insert(c);
    // The newest control goes first, the order in which TbFindControl searches.
    st->controls.insert(st->controls.begin(), c);
    draw(c);
    return c;
}

TB_API void TbDisposeControl(ControlHandle c) {
    ControlRecord* r = rec(c);
    if (!r) return;
    // Erasing and unlinking both read the record, so they come before the Handle leaves the set
    // and its block is released.
    if (r->contrlVis) erase(c);
    if (WindowState* st = windowOf(r->contrlOwner))
        st->controls.erase(std::remove(st->controls.begin(), st->controls.end(), c), st->controls.end());
    liveControls().erase(c);
    TbDisposeHandle(c);
}

TB_API int TbIsControl(ControlHandle c) { return rec(c) != nullptr; }

TB_API void TbShowControl(ControlHandle c) {
    ControlRecord* r = rec(c);
    if (!r || r->contrlVis) return;
    // Set before drawing, because draw skips a hidden control.
    r->contrlVis = 255;
    draw(c);
}

TB_API void TbHideControl(ControlHandle c) {
    ControlRecord* r = rec(c);
    if (!r || !r->contrlVis) return;
    erase(c);
    r->contrlVis = 0;
}

TB_API void TbHiliteControl(ControlHandle c, int16_t state) {
    ControlRecord* r = rec(c);
    if (!r) return;
    // Limited before the cast, which would otherwise wrap 256 round to 0.
    r->contrlHilite = static_cast<uint8_t>(state < 0 ? 0 : state > 255 ? 255 : state);
    draw(c);
}

TB_API void TbDraw1Control(ControlHandle c) { draw(c); }

TB_API void TbDrawControls(WindowPtr w) {
    if (WindowState* st = windowOf(w)) {
        std::vector<Handle> list = st->controls;
        // Runs from oldest to newest, so where controls overlap the one TbFindControl would pick
        // is drawn on top.
        for (auto it = list.rbegin(); it != list.rend(); ++it) draw(*it);
    }
}

TB_API int16_t TbGetControlHilite(ControlHandle c) {
    ControlRecord* r = rec(c);
    return r ? r->contrlHilite : 0;
}

TB_API int16_t TbGetControlValue(ControlHandle c) {
    ControlRecord* r = rec(c);
    return r ? r->contrlValue : 0;
}

TB_API void TbSetControlValue(ControlHandle c, int16_t value) {
    ControlRecord* r = rec(c);
    if (!r) return;
    r->contrlValue = std::min(std::max(value, r->contrlMin), r->contrlMax);
    draw(c);
}

TB_API int16_t TbFindControl(Point local, WindowPtr w, ControlHandle* which) {
    *which = nullptr;
    WindowState* st = windowOf(w);
    if (!st || !recordOf(w)->visible) return kNoPart;
    for (Handle c : st->controls) {
        ControlRecord* r = rec(c);
        // A hidden or dimmed control does not end the search, so an older one beneath it can still
        // be found.
        if (!r || !r->contrlVis || r->contrlHilite == kControlDimmed || !TbPtInRect(local, &r->contrlRect)) continue;
        *which = c;
        return partOf(r);
    }
    return kNoPart;
}

// Answers at once instead of following the mouse, and leaves the value and highlight alone.
// Refused calls are not counted in tracks.
TB_API int16_t TbTrackControl(ControlHandle c, Point start, void* actionProc) {
    ControlRecord* r = rec(c);
    if (!r || !r->contrlVis || r->contrlHilite == kControlDimmed) return kNoPart;
    ++tracks;
    return mouseReleasedInside ? partOf(r) : static_cast<int16_t>(kNoPart);
}

TB_API void TbTestSetMouseRelease(int inside) { mouseReleasedInside = inside != 0; }
TB_API int32_t TbTestTrackCount(void) { return tracks; }
