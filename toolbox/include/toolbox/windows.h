// The window family: window records (a port, then the window's fields at
// fixed places), the window list front to back with hidden windows in it,
// and the operations on windows. A window's content is its port: local
// coordinates start at 0, 0 in its top-left pixel unless the origin moves.
#pragma once
#include <stddef.h>

#include "toolbox/drawing.h"

struct ControlRecord;
#pragma pack(push, 2)
struct WindowRecord {
    struct GrafPortRecord port;
    int16_t windowKind;
    uint8_t visible;
    uint8_t hilited;
    uint8_t goAwayFlag;  // whether the frame shows a close box; callers may change it
    uint8_t spareFlag;
    RgnHandle strucRgn;     // not used by the stand-in
    RgnHandle contRgn;      // not used by the stand-in
    RgnHandle updateRgn;    // not used: the update region is kept inside (TbGetWindowUpdateRgn)
    int32_t windowDefProc;  // the procID the window was made with
    Handle dataHandle;
    Handle titleHandle;  // not used: TbGetWTitle answers the title
    int16_t titleWidth;
    Handle controlList;  // not used: controls are found with TbFindControl
    struct WindowRecord* nextWindow;
    Handle windowPic;
    int32_t refCon;
};
#pragma pack(pop)
static_assert(sizeof(struct WindowRecord) == 156, "window record size");
static_assert(offsetof(struct WindowRecord, port) == 0, "port");
static_assert(offsetof(struct WindowRecord, windowKind) == 108, "windowKind");
static_assert(offsetof(struct WindowRecord, visible) == 110, "visible");
static_assert(offsetof(struct WindowRecord, hilited) == 111, "hilited");
static_assert(offsetof(struct WindowRecord, goAwayFlag) == 112, "goAwayFlag");
static_assert(offsetof(struct WindowRecord, spareFlag) == 113, "spareFlag");
static_assert(offsetof(struct WindowRecord, strucRgn) == 114, "strucRgn");
static_assert(offsetof(struct WindowRecord, contRgn) == 118, "contRgn");
static_assert(offsetof(struct WindowRecord, updateRgn) == 122, "updateRgn");
static_assert(offsetof(struct WindowRecord, windowDefProc) == 126, "windowDefProc");
static_assert(offsetof(struct WindowRecord, dataHandle) == 130, "dataHandle");
static_assert(offsetof(struct WindowRecord, titleHandle) == 134, "titleHandle");
static_assert(offsetof(struct WindowRecord, titleWidth) == 138, "titleWidth");
static_assert(offsetof(struct WindowRecord, controlList) == 140, "controlList");
static_assert(offsetof(struct WindowRecord, nextWindow) == 144, "nextWindow");
static_assert(offsetof(struct WindowRecord, windowPic) == 148, "windowPic");
static_assert(offsetof(struct WindowRecord, refCon) == 152, "refCon");

typedef GrafPtr WindowPtr;
#define kInFrontOfAll ((WindowPtr)(intptr_t)-1)
#define kBehindAll ((WindowPtr)0)

enum : int16_t { kDialogWindowKind = 2, kUserWindowKind = 8 };

// A window at `bounds` (global coordinates of its content), in front of all
// windows (kInFrontOfAll), behind all (kBehindAll) or behind a given one.
// Null when there is no memory (TbMemError tells). Its kind is kUserWindowKind.
TB_API WindowPtr TbNewWindow(const Rect* bounds, const uint8_t* title, int visible, int16_t procID, WindowPtr behind,
                             int goAwayFlag, int32_t refCon);
// A window from the "WIND" template of that ID in the resource chain; null
// when there is none (TbQDError -192) or no memory (TbMemError -108).
TB_API WindowPtr TbGetNewWindow(int16_t id, WindowPtr behind);
TB_API void TbDisposeWindow(WindowPtr w);  // with its controls
TB_API int TbIsWindow(WindowPtr w);        // whether w is in the window list
TB_API WindowPtr TbGetWindowList(void);    // the first window, hidden or not
TB_API WindowPtr TbFrontWindow(void);      // the frontmost visible window, or null
TB_API void TbSetWTitle(WindowPtr w, const uint8_t* title);
TB_API void TbGetWTitle(WindowPtr w, uint8_t* title);  // 256 bytes
TB_API void TbShowWindow(WindowPtr w);
TB_API void TbHideWindow(WindowPtr w);
TB_API void TbBringToFront(WindowPtr w);  // the list order only; highlighting is left alone
TB_API void TbSendBehind(WindowPtr w, WindowPtr behind);
// Brings the window to the front, highlights it and makes it the active
// window; the window that was active is unhighlighted.
TB_API void TbSelectWindow(WindowPtr w);
// Sets the highlight state and redraws the frame (with or without a close box
// as goAwayFlag says).
TB_API void TbHiliteWindow(WindowPtr w, int highlighted);
TB_API void TbSetWindowKind(WindowPtr w, int16_t kind);
TB_API void TbMoveWindow(WindowPtr w, int16_t h, int16_t v, int bringToFront);
TB_API void TbGetWindowBounds(WindowPtr w, Rect* globalContent);
TB_API WindowPtr TbActiveWindow(void);
// The host side of updates: the window's update region (local coordinates),
// and clearing it once the window has been redrawn.
TB_API void TbGetWindowUpdateRgn(WindowPtr w, RgnHandle dest);
TB_API void TbValidateWindow(WindowPtr w);
// An update, as the host brackets it: TbBeginUpdate empties the update region
// and limits all drawing into the window to what it held, until TbEndUpdate.
// Invalidations in between collect for the next update.
TB_API void TbBeginUpdate(WindowPtr w);
TB_API void TbEndUpdate(WindowPtr w);
