// The control family: push buttons (and other kinds drawn as buttons) in a
// window. A ControlHandle is a Handle of a ControlRecord; the Toolbox reads
// the record at every call, so callers may look at it but change it only
// through these operations.
#pragma once
#include <stddef.h>

#include "toolbox/windows.h"

#pragma pack(push, 2)
struct ControlRecord {
    Handle nextControl;  // not used by the stand-in
    WindowPtr contrlOwner;
    Rect contrlRect;       // the owner's local coordinates
    uint8_t contrlVis;     // 255 shown, 0 hidden
    uint8_t contrlHilite;  // 0 active, 1-253 pressed (that part), 255 dimmed
    int16_t contrlValue;
    int16_t contrlMin;
    int16_t contrlMax;
    int32_t contrlDefProc;  // the procID: 0 push button
    Handle contrlData;
    int32_t contrlAction;
    int32_t contrlRfCon;
    uint8_t contrlTitle[256];
};
#pragma pack(pop)
static_assert(sizeof(struct ControlRecord) == 296, "ControlRecord size");
static_assert(offsetof(struct ControlRecord, nextControl) == 0, "nextControl");
static_assert(offsetof(struct ControlRecord, contrlOwner) == 4, "contrlOwner");
static_assert(offsetof(struct ControlRecord, contrlRect) == 8, "contrlRect");
static_assert(offsetof(struct ControlRecord, contrlVis) == 16, "contrlVis");
static_assert(offsetof(struct ControlRecord, contrlHilite) == 17, "contrlHilite");
static_assert(offsetof(struct ControlRecord, contrlValue) == 18, "contrlValue");
static_assert(offsetof(struct ControlRecord, contrlMin) == 20, "contrlMin");
static_assert(offsetof(struct ControlRecord, contrlMax) == 22, "contrlMax");
static_assert(offsetof(struct ControlRecord, contrlDefProc) == 24, "contrlDefProc");
static_assert(offsetof(struct ControlRecord, contrlData) == 28, "contrlData");
static_assert(offsetof(struct ControlRecord, contrlAction) == 32, "contrlAction");
static_assert(offsetof(struct ControlRecord, contrlRfCon) == 36, "contrlRfCon");
static_assert(offsetof(struct ControlRecord, contrlTitle) == 40, "contrlTitle");

typedef Handle ControlHandle;

enum : int16_t { kPushButtonProc = 0, kCheckBoxProc = 1, kRadioButtonProc = 2 };
enum : int16_t { kNoPart = 0, kButtonPart = 10, kCheckBoxPart = 11 };
enum : uint8_t { kControlActive = 0, kControlDimmed = 255 };

// Null when the window is not a window or there is no memory (TbMemError).
TB_API ControlHandle TbNewControl(WindowPtr owner, const Rect* bounds, const uint8_t* title, int visible, int16_t value,
                                  int16_t min, int16_t max, int16_t procID, int32_t refCon);
TB_API void TbDisposeControl(ControlHandle c);  // erases it from its window
TB_API int TbIsControl(ControlHandle c);
TB_API void TbShowControl(ControlHandle c);
TB_API void TbHideControl(ControlHandle c);
TB_API void TbHiliteControl(ControlHandle c, int16_t state);
TB_API void TbDraw1Control(ControlHandle c);
TB_API void TbDrawControls(WindowPtr w);
TB_API int16_t TbGetControlHilite(ControlHandle c);
TB_API int16_t TbGetControlValue(ControlHandle c);
TB_API void TbSetControlValue(ControlHandle c, int16_t value);
// The visible, not dimmed control under a point of the window (local
// coordinates) and its part code; kNoPart and null when there is none, and
// in a hidden window.
TB_API int16_t TbFindControl(struct Point local, WindowPtr w, ControlHandle* which);
// Follows the mouse from a press in the control until it is released: the
// part code when it is released inside, kNoPart otherwise. The stand-in's
// mouse decides where it is released (TbTestSetMouseRelease).
TB_API int16_t TbTrackControl(ControlHandle c, struct Point start, void* actionProc);
