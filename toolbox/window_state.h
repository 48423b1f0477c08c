// The Toolbox's side of a window: title, controls and frame.
#pragma once
#include <string>
#include <vector>

#include "toolbox/windows.h"

namespace toolbox {

struct WindowState {
    std::string title;
    std::vector<Handle> controls;  // most recent first, the order in which they are found
    int32_t framesDrawn = 0;
    uint8_t frameHilited = 0, frameCloseBox = 0;  // as the frame was last drawn
};

// The state of a window in the window list, or null.
WindowState* windowOf(WindowPtr w);
WindowRecord* recordOf(WindowPtr w);

}  // namespace toolbox
