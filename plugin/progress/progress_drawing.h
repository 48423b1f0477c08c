// How a progress area looks: the panel, the bars with their percentages, the
// aligned texts and times, and the whole area. Everything draws into the
// current port, which the callers make the area's window and restore.
#pragma once
#include <cstdint>

#include "host/toolbox.h"
#include "progress/progress_area.h"

namespace lathe {

// Panel grey, in which every full drawing first erases the window.
constexpr RGBColor kPanelGrey{0xF7DE, 0xF7DE, 0xF7DE};

// What beginPanelDrawing notes for endPanelDrawing.
struct PanelDrawing {
    GrafPtr port = nullptr;
    Rect rect{};
    bool buffered = false;
};

// Buffered: the drawing goes to a buffer over the whole port, copied to the
// window in one step at the end (unbuffered when there is no memory for it).
// Either way the port is then set for panel drawing and erased in panel grey.
void beginPanelDrawing(PanelDrawing& state, bool buffered);
void endPanelDrawing(const PanelDrawing& state);

// " N% ": a space, the digits, the percent sign, a space.
void percentLabel(int32_t n, uint8_t* label);
// Justification 1 centres, -1 right-aligns, others left-align; a string as
// wide as the rectangle or wider starts at its left edge. Nothing is erased
// or clipped.
void drawAligned(const uint8_t* text, const Rect& r, int16_t justification);
// Erases the rectangle and draws the ticks as MM:SS, or H:MM:SS from an hour
// on; negative ticks leave it empty.
void drawTime(const Rect& r, int32_t ticks, int16_t justification);
// A framed bar of `length` pixels (-1: the rectangle and the percentage
// rectangle only erased) with its percentage in `percent`, or inside the bar
// when there is none.
void drawBar(const Rect& r, int32_t length, const Rect* percent);

void drawProgressArea(ProgressArea& area);
// Schedules the time row for redrawing once a second while no host
// operation is shown.
void timeRefresh(ProgressArea& area);

}  // namespace lathe
