// The window list and window operations. The list order is kept in one
// vector, front first, and written into the records' next-window links after
// every change, so that callers walking the links see the same order.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>

#include "port_state.h"
#include "qd_error.h"
#include "region_store.h"
#include "toolbox/controls.h"
#include "toolbox/memory.h"
#include "window_state.h"

namespace toolbox {
namespace {

// Holds the process's windows as one front-to-back order, a map from window to state, and the
// active window. TbNewWindow allocates a record, registers its port, stores the state and places
// the window; TbDisposeWindow takes these apart again. The map decides what counts as a window:
// exported functions given a pointer that is not in it change nothing or answer an empty result.
// Showing, hiding and disposing end in activateFront, which moves the highlight to the frontmost
// visible window.
struct WindowList {
    std::vector<WindowPtr> order;  // front to back
    std::map<WindowPtr, WindowState*> states;
    WindowPtr active = nullptr;
};

// Allocated on first use and not deleted, so the list still exists while static objects are
// destroyed at exit.
WindowList& windows() {
    static auto* list = new WindowList;
    return *list;
}

// Requires a state for every listed window. TbNewWindow therefore stores the state before placing
// the window, and TbDisposeWindow unlists the window before erasing its state.
void relink() {
    WindowList& l = windows();
    assert(std::all_of(l.order.begin(), l.order.end(), [&l](WindowPtr w) { return l.states.count(w) != 0; }) &&
           "every listed window has its state");
    for (size_t i = 0; i < l.order.size(); ++i)
        recordOf(l.order[i])->nextWindow = i + 1 < l.order.size() ? reinterpret_cast<WindowRecord*>(l.order[i + 1])
                                                                  : nullptr;
}

// Draws no pixels: it counts the call and copies the flags, which TbTestWindowFrame reports.
void drawFrame(WindowPtr w) {
    WindowState* st = windowOf(w);
    WindowRecord* r = recordOf(w);
    ++st->framesDrawn;
    st->frameHilited = r->hilited;
    st->frameCloseBox = r->goAwayFlag;
}

// The flag is set before drawFrame, which copies it. A non-null window must be in the list, as
// drawFrame uses its state unchecked.
void setHilite(WindowPtr w, bool on) {
    if (!w) return;
    recordOf(w)->hilited = on ? 1 : 0;
    drawFrame(w);
}

// Makes the frontmost visible window the highlighted, active one.
void activateFront() {
    WindowList& l = windows();
    WindowPtr front = TbFrontWindow();
    // With the front window unchanged no frame is drawn again, so repeated calls do not raise the
    // frame count.
    if (front == l.active) return;
    if (l.active && windowOf(l.active)) setHilite(l.active, false);
    l.active = front;
    if (front) setHilite(front, true);
}

void invalidateAll(WindowPtr w) {
    PortState* s = portOf(w);
    s->update = {Box{0, 0, s->height, s->width}};
}

// Taking w out first keeps it from being listed twice. With A, B, C, placing C behind A leaves A,
// B and then gives A, C, B. A `behind` that is not found puts w last. The active window is not
// changed here.
void place(WindowPtr w, WindowPtr behind) {
    WindowList& l = windows();
    l.order.erase(std::remove(l.order.begin(), l.order.end(), w), l.order.end());
    if (behind == kInFrontOfAll) {
        l.order.insert(l.order.begin(), w);
    } else {
        auto it = std::find(l.order.begin(), l.order.end(), behind);
        l.order.insert(it == l.order.end() ? l.order.end() : it + 1, w);
    }
    relink();
}

}  // namespace

WindowState* windowOf(WindowPtr w) {
    auto it = windows().states.find(w);
    return it == windows().states.end() ? nullptr : it->second;
}

// Unlike windowOf this checks nothing. The cast relies on the port lying at the start of the
// record, since TbNewWindow hands out &r->port.
WindowRecord* recordOf(WindowPtr w) { return reinterpret_cast<WindowRecord*>(w); }

}  // namespace toolbox

using namespace toolbox;

TB_API WindowPtr TbNewWindow(const Rect* bounds, const uint8_t* title, int visible, int16_t procID, WindowPtr behind,
                             int goAwayFlag, int32_t refCon) {
    Rect content = *bounds;
    // Inverted bounds collapse to an empty content at their top left corner instead of giving a
    // negative size.
    if (content.right < content.left) content.right = content.left;
    if (content.bottom < content.top) content.bottom = content.top;
    auto* r = reinterpret_cast<WindowRecord*>(TbNewPtrClear(sizeof(WindowRecord)));
    if (!r) {
        setQDError(TbMemError());
        return nullptr;
    }
    WindowPtr w = &r->port;
    // Local coordinates start at 0, so a content wider or taller than 16 bits
    // can hold is cut at 32767 pixels.
    Rect local = rectOf(Box{0, 0, content.bottom - content.top, content.right - content.left});
    PortState* s = registerPort(w, kWindowPort, local);
    if (!s) {
        TbDisposePtr(reinterpret_cast<Ptr>(r));
        setQDError(kMemFullErr);
        return nullptr;
    }
    // The port's own coordinates start at 0, so the place on the screen is kept separately.
    s->globalH = content.left;
    s->globalV = content.top;
    r->windowKind = kUserWindowKind;
    r->goAwayFlag = goAwayFlag ? 1 : 0;
    r->windowDefProc = procID;
    r->refCon = refCon;
    auto* st = new WindowState;
    if (title) st->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
    windows().states[w] = st;
    // A `behind` that is not a listed window sends the new one to the back.
    place(w, behind == kInFrontOfAll || windowOf(behind) ? behind : kBehindAll);
    drawFrame(w);
    // The record was cleared, so the window is still hidden and TbShowWindow takes effect. A
    // visible window that comes up frontmost has two frames counted: the one above and one for its
    // highlight.
    if (visible) TbShowWindow(w);
    setQDError(kNoErr);
    return w;
}

TB_API void TbDisposeWindow(WindowPtr w) {
    WindowState* st = windowOf(w);
    // This also stops a second disposal of the same window. The loop below relies on
    // TbDisposeControl removing each control from the list, so the state must still be in place.
    if (!st) return;
    while (!st->controls.empty()) TbDisposeControl(st->controls.front());
    WindowList& l = windows();
    l.order.erase(std::remove(l.order.begin(), l.order.end(), w), l.order.end());
    relink();
    l.states.erase(w);
    delete st;
    // Cleared before the record is freed, so that activateFront does not compare against or
    // unhighlight a window that is gone.
    if (l.active == w) l.active = nullptr;
    unregisterPort(w);
    TbDisposePtr(reinterpret_cast<Ptr>(w));
    activateFront();
}

TB_API int TbIsWindow(WindowPtr w) { return windowOf(w) != nullptr; }

TB_API WindowPtr TbGetWindowList(void) {
    WindowList& l = windows();
    return l.order.empty() ? nullptr : l.order.front();
}

TB_API WindowPtr TbFrontWindow(void) {
    for (WindowPtr w : windows().order)
        if (recordOf(w)->visible) return w;
    return nullptr;
}

TB_API void TbSetWTitle(WindowPtr w, const uint8_t* title) {
    if (!title) return;
    if (WindowState* st = windowOf(w)) {
        st->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
        drawFrame(w);
    }
}

TB_API void TbGetWTitle(WindowPtr w, uint8_t* title) {
    title[0] = 0;
    if (WindowState* st = windowOf(w)) {
        // The length byte limits the text to 255 characters, so the caller's buffer needs up to
        // 256 bytes.
        title[0] = static_cast<uint8_t>(std::min<size_t>(255, st->title.size()));
        std::memcpy(title + 1, st->title.data(), title[0]);
    }
}

TB_API void TbShowWindow(WindowPtr w) {
    // Returning for a window already visible keeps a repeated call from marking its whole content
    // for update again.
    if (!windowOf(w) || recordOf(w)->visible) return;
    recordOf(w)->visible = 1;
    invalidateAll(w);
    activateFront();
}

TB_API void TbHideWindow(WindowPtr w) {
    if (!windowOf(w) || !recordOf(w)->visible) return;
    recordOf(w)->visible = 0;
    // The highlight is taken off and the active window forgotten here, so activateFront only has
    // to highlight the successor and does not draw this frame a second time.
    if (windows().active == w) {
        setHilite(w, false);
        windows().active = nullptr;
    }
    activateFront();
}

// Changes only the order; unlike TbSelectWindow it leaves the highlight and the active window
// alone.
TB_API void TbBringToFront(WindowPtr w) {
    if (windowOf(w)) place(w, kInFrontOfAll);
}

TB_API void TbSendBehind(WindowPtr w, WindowPtr behind) {
    // Asking for w behind itself is ignored: place removes w before searching, so it would not be
    // found and w would go last.
    if (windowOf(w) && w != behind) place(w, windowOf(behind) ? behind : kBehindAll);
}

TB_API void TbSelectWindow(WindowPtr w) {
    if (!windowOf(w)) return;
    place(w, kInFrontOfAll);
    WindowList& l = windows();
    if (l.active && l.active != w) setHilite(l.active, false);
    l.active = w;
    // Runs even when w was already active, so selecting it again counts another frame.
    setHilite(w, true);
}

// Sets the flag without changing which window is active.
TB_API void TbHiliteWindow(WindowPtr w, int highlighted) {
    if (windowOf(w)) setHilite(w, highlighted != 0);
}

TB_API void TbSetWindowKind(WindowPtr w, int16_t kind) {
    if (windowOf(w)) recordOf(w)->windowKind = kind;
}

// Only the stored screen position changes; size and update region stay. Bringing to front also
// activates the window.
TB_API void TbMoveWindow(WindowPtr w, int16_t h, int16_t v, int bringToFront) {
    PortState* s = windowOf(w) ? portOf(w) : nullptr;
    if (!s) return;
    s->globalH = h;
    s->globalV = v;
    if (bringToFront) TbSelectWindow(w);
}

// Position plus size: a 320 by 100 window at h 50, v 40 gives top 40, left 50, bottom 140, right
// 370.
TB_API void TbGetWindowBounds(WindowPtr w, Rect* r) {
    PortState* s = windowOf(w) ? portOf(w) : nullptr;
    *r = s ? rectOf(Box{s->globalV, s->globalH, s->globalV + s->height, s->globalH + s->width}) : Rect{0, 0, 0, 0};
}

TB_API WindowPtr TbActiveWindow(void) { return windows().active; }

TB_API void TbGetWindowUpdateRgn(WindowPtr w, RgnHandle dest) {
    PortState* s = windowOf(w) ? portOf(w) : nullptr;
    RectList old;
    // The update region is shifted by the port's origin. Reading `dest` only tests that it is a
    // usable region; its old contents are not used.
    if (s && readRegion(dest, &old)) writeRegion(dest, offset(s->update, s->originH, s->originV));
}

TB_API void TbValidateWindow(WindowPtr w) {
    if (PortState* s = windowOf(w) ? portOf(w) : nullptr) s->update.clear();
}

TB_API void TbBeginUpdate(WindowPtr w) {
    PortState* s = windowOf(w) ? portOf(w) : nullptr;
    // A second begin before the end is ignored; otherwise it would replace the region being
    // updated.
    if (!s || s->updating) return;
    s->updating = true;
    s->updatingRgn = std::move(s->update);
    // A moved-from container has unspecified contents, so it is emptied explicitly. Areas added to
    // it from here on survive TbEndUpdate, which clears only updatingRgn.
    s->update.clear();
}

TB_API void TbEndUpdate(WindowPtr w) {
    PortState* s = windowOf(w) ? portOf(w) : nullptr;
    if (!s) return;
    s->updating = false;
    s->updatingRgn.clear();
}

// Either pointer may be null when that flag is not wanted. The flags are those of the last
// drawFrame, not the record's current ones.
TB_API int32_t TbTestWindowFrame(GrafPtr window, uint8_t* hilited, uint8_t* closeBox) {
    WindowState* st = windowOf(window);
    if (!st) return 0;
    if (hilited) *hilited = st->frameHilited;
    if (closeBox) *closeBox = st->frameCloseBox;
    return st->framesDrawn;
}
