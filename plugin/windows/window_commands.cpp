// The window commands. Window references come from 4D variables and may hold
// anything: a reference is used only once it is found in the window list,
// and the list is walked through the records' next-window links.
#include "windows/window_commands.h"

namespace lathe {

namespace {

constexpr int16_t kPassedOverKind = 14;  // host windows that a 0 reference passes over
constexpr int16_t kScreenMargin = 4;

const WindowRecord* recordOf(WindowPtr w) { return reinterpret_cast<const WindowRecord*>(w); }
WindowPtr next(WindowPtr w) { return reinterpret_cast<WindowPtr>(recordOf(w)->nextWindow); }

bool inWindowList(uint32_t reference) {
    for (WindowPtr w = TbGetWindowList(); w; w = next(w))
        if (reinterpret_cast<uintptr_t>(w) == reference) return true;
    return false;
}

int16_t wrap(int32_t v) { return static_cast<int16_t>(v); }

int32_t overlapArea(const Rect& a, const Rect& b) {
    Rect s;
    if (!TbSectRect(&a, &b, &s)) return 0;
    return int32_t(s.bottom - s.top) * (s.right - s.left);
}

// The screen area a rectangle off the desktop is fitted to: the active screen
// it overlaps most (the first of equals), else the main screen; the main
// screen without its menu bar. `scratch` is a region the caller owns. False
// when a region operation failed.
bool chooseScreenArea(const Rect& r, RgnHandle scratch, Rect* area) {
    GDHandle best = nullptr;
    int32_t bestArea = 0;
    for (GDHandle d = TbGetDeviceList(); d; d = TbGetNextDevice(d)) {
        if (!TbTestDeviceAttribute(d, kScreenDeviceAttribute) || !TbTestDeviceAttribute(d, kScreenActiveAttribute))
            continue;
        Rect bounds;
        TbGetDeviceRect(d, &bounds);
        int32_t area = overlapArea(bounds, r);
        if (area > bestArea) {
            best = d;
            bestArea = area;
        }
    }
    if (!best) best = TbGetMainDevice();
    TbGetDeviceRect(best, area);
    if (best != TbGetMainDevice()) return true;
    TbRectRgn(scratch, area);
    if (TbQDError() != kNoErr) return false;
    TbSectRgn(scratch, TbGetGrayRgn(), scratch);
    if (TbQDError() != kNoErr) return false;
    TbGetRegionBounds(scratch, area);
    return true;
}

}  // namespace

const WindowPtr kNoWindow = reinterpret_cast<WindowPtr>(static_cast<intptr_t>(-1));

WindowPtr resolveWindow(uint32_t reference) {
    if (reference == 0) {
        WindowPtr w = TbFrontWindow();
        while (w && recordOf(w)->windowKind == kPassedOverKind) w = next(w);
        return w;
    }
    return inWindowList(reference) ? reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(reference)) : kNoWindow;
}

// All sums are 16-bit, as the 4D integer variables hold them. After a move the
// inset rectangle lies against the inner side of the screen area's edge.
void WindowRectOnScreen(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) {
    if (!left || !top || !right || !bottom) return;
    RgnHandle a = TbNewRgn();
    RgnHandle b = a ? TbNewRgn() : nullptr;
    if (!b) {
        if (a) TbDisposeRgn(a);
        return;
    }
    Rect r{wrap(*top + kScreenMargin), wrap(*left + kScreenMargin), wrap(*bottom - kScreenMargin),
           wrap(*right - kScreenMargin)};
    // A region operation that fails for want of memory leaves the variables
    // alone rather than moving a window that may well be on a screen.
    bool ok = true;
    TbRectRgn(a, &r);
    ok = ok && TbQDError() == kNoErr;
    TbCopyRgn(TbGetGrayRgn(), b);
    ok = ok && TbQDError() == kNoErr;
    TbInsetRgn(b, kScreenMargin, kScreenMargin);
    ok = ok && TbQDError() == kNoErr;
    TbSectRgn(a, b, b);
    ok = ok && TbQDError() == kNoErr;
    Rect s;
    if (ok && TbEmptyRgn(b) && chooseScreenArea(r, a, &s)) {
        int16_t dv = 0, dh = 0;
        if (r.top < s.top) dv = wrap(s.top - r.top);
        else if (r.top > s.bottom) dv = wrap(s.bottom - r.bottom);
        if (r.left < s.left) dh = wrap(s.left - r.left);
        else if (r.left > s.right) dh = wrap(s.right - r.right);
        *top = wrap(*top + dv);
        *bottom = wrap(*bottom + dv);
        *left = wrap(*left + dh);
        *right = wrap(*right + dh);
    }
    TbDisposeRgn(a);
    TbDisposeRgn(b);
}

void WindowHide(uint32_t reference) {
    WindowPtr w = resolveWindow(reference);
    if (w && w != kNoWindow) TbHideWindow(w);
}

void WindowShow(uint32_t reference) {
    if (reference != 0 && inWindowList(reference))
        TbShowWindow(reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(reference)));
}

void WindowSelect(uint32_t reference) {
    if (reference != 0 && inWindowList(reference))
        TbSelectWindow(reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(reference)));
}

}  // namespace lathe
