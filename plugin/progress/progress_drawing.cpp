// Drawing of the progress area and of the bars that the host progress window
// shares with it.
#include "progress/progress_drawing.h"

#include <cstdio>
#include <cstring>

#include "host/handle_lock.h"
#include "progress/progress_module.h"

namespace lathe {

using namespace progress_layout;

void beginPanelDrawing(PanelDrawing& state, bool buffered) {
    TbGetPort(&state.port);
    TbGetPortRect(state.port, &state.rect);
    // A buffer takes the window's origin, font and size with it.
    state.buffered = buffered && TbBeginBufferedDrawing(&state.rect) == kNoErr;
    TbTextFace(kNormalStyle);
    TbTextMode(kSrcOr);
    TbForeColor(kBlackColor);
    // TbEraseRect paints in the background colour, so the grey is set before it; the later erases
    // in drawTime and drawBar rely on it too.
    TbRGBBackColor(&kPanelGrey);
    TbEraseRect(&state.rect);
}

void endPanelDrawing(const PanelDrawing& state) {
    if (state.buffered) TbEndBufferedDrawing();
}

void percentLabel(int32_t n, uint8_t* label) {
    char text[16];
    // The longest int32_t needs 14 characters and the terminator, so the text is never cut and
    // count is its true length; 42 gives a length byte of 5.
    int count = std::snprintf(text, sizeof text, " %d%% ", n);
    label[0] = static_cast<uint8_t>(count);
    std::memcpy(label + 1, text, static_cast<size_t>(count));
}

void drawAligned(const uint8_t* text, const Rect& r, int16_t justification) {
    if (text[0] == 0) return;
    int32_t w = TbStringWidth(text), a = r.right - r.left;
    int32_t h = r.left;
    // A text 50 wide in a rectangle 200 wide starts 75 in when centred and 150 in when
    // right-aligned.
    if (w < a) {
        if (justification == kJustCenter) h += (a - w) / 2;
        else if (justification == kJustRight) h += a - w;
    }
    FontInfo font;
    TbGetFontInfo(&font);
    // The pen sits on the baseline, so adding the ascent puts the top of the text at the
    // rectangle's top.
    TbMoveTo(static_cast<int16_t>(h), static_cast<int16_t>(r.top + font.ascent));
    TbDrawString(text);
}

void drawTime(const Rect& r, int32_t ticks, int16_t justification) {
    TbEraseRect(&r);
    if (ticks < 0) return;
    // At 60 ticks a second, 219660 ticks give 1 hour, 1 minute and 1 second, drawn as 1:01:01.
    int32_t hours = ticks / 216000, minutes = ticks / 3600 % 60, seconds = ticks / 60 % 60;
    char text[32];
    int count = hours ? std::snprintf(text, sizeof text, "%u:%02d:%02d", static_cast<unsigned>(hours), minutes, seconds)
                      : std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    uint8_t label[32];
    label[0] = static_cast<uint8_t>(count);
    std::memcpy(label + 1, text, static_cast<size_t>(count));
    drawAligned(label, r, justification);
}

void drawBar(const Rect& r, int32_t length, const Rect* percent) {
    if (length == kNoBar) {
        TbEraseRect(&r);
        if (percent) TbEraseRect(percent);
        return;
    }
    ProgressModule& m = progressModule();
    TbFrameRect(&r);
    // Inside the outline: a 1-pixel gap, then the done part, one column of
    // background, and the remaining part.
    Rect done{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 2),
              static_cast<int16_t>(r.left + 2 + length)};
    Rect remaining{done.top, static_cast<int16_t>(done.right + 1), done.bottom, static_cast<int16_t>(r.right - 2)};
    if (m.donePattern && done.right > done.left) TbFillCRect(&done, m.donePattern);
    if (m.remainingPattern && remaining.right > remaining.left) TbFillCRect(&remaining, m.remainingPattern);
    uint8_t label[16];
    // The percentage comes from the pixel length, rounded down, so it cannot change while the
    // length stays the same; setValueQuickly can therefore skip such steps.
    percentLabel(length * 100 / kBarInside, label);
    if (percent) {
        drawAligned(label, *percent, kJustCenter);
        return;
    }
    // Copy mode on white gives the label an opaque ground over the patterns. Both settings are put
    // back below for the texts and erases that follow.
    TbBackColor(kWhiteColor);
    TbTextMode(kSrcCopy);
    Rect inside = r;
    inside.top = static_cast<int16_t>(inside.top + 2);
    drawAligned(label, inside, kJustCenter);
    TbTextMode(kSrcOr);
    TbRGBBackColor(&kPanelGrey);
}

void timeRefresh(ProgressArea& area) {
    if (area.hostMode != kNoHostOperation) return;
    uint32_t now = TbTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF6 to 10 is 20
    // ticks.
    if (now - area.timeRefreshTick < kTimeRefreshTicks) return;
    area.timeRefreshTick = now;
    TbInvalRect(&kTimeRow);
}

void drawProgressArea(ProgressArea& area) {
    TbTextFont(area.textFont);
    TbTextSize(area.textSize);
    // The whole port is erased in panel grey first, so the rows are drawn on
    // it without erasing each again.
    PanelDrawing panel;
    beginPanelDrawing(panel, true);
    drawAligned(area.title, kTitleRow, kJustCenter);
    drawBar(kTimeRow, barLengthOf(area.hostMode, area.hostCurrent, area.hostTotal), nullptr);
    bool ownTimes = area.hostMode == kNoHostOperation;
    if (ownTimes) {
        uint32_t until = area.pauseTick ? area.pauseTick : TbTickCount();
        drawTime(kElapsed, static_cast<int32_t>(until - area.startTick), kJustLeft);
        drawTime(kRemaining, area.remainingTicks, kJustRight);
    }
    area.barLength = barLengthOf(area.total ? 1 : kNoBar, area.current, area.total);
    drawBar(kBarRow, area.barLength, ownTimes ? &kPercent : nullptr);
    drawAligned(ownTimes ? area.message : area.hostTitle, kMessageRow, kJustCenter);
    drawAligned(area.detail, kDetailRow, kJustLeft);
    if (area.noteLength && area.note && *area.note) {
        HandleLock lock(area.note);
        TbTextBox(*area.note, area.noteLength, &kNoteBox, kJustLeft);
    }
    endPanelDrawing(panel);
    TbDraw1Control(area.pauseButton);
    TbDraw1Control(area.stopButton);
    TbDraw1Control(area.continueButton);
}

}  // namespace lathe
