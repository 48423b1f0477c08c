// Commands over the host's windows: fitting a window rectangle back onto a
// screen, hiding, showing and selecting a window by its 32-bit reference.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// The window a reference names: for 0 the frontmost window, passing over
// windows of kind 14 (null when none is left); for any other value the value
// itself when it is in the window list, else kNoWindow.
WindowPtr resolveWindow(uint32_t reference);
extern const WindowPtr kNoWindow;

void WindowRectOnScreen(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom);
void WindowHide(uint32_t reference);
void WindowShow(uint32_t reference);
void WindowSelect(uint32_t reference);

}  // namespace lathe
