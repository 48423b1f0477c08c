// The stand-in host's desktop: its screens, the windows the host itself
// opens (its own windows, among them windows of kind 14), the window list as
// text, and snapshots of a window's pixels as PNG files.
#pragma once
#include <string>
#include <vector>

#include "toolbox/screens.h"
#include "toolbox/testing.h"
#include "toolbox/windows.h"

namespace harness {

struct HostWindowOptions {
    std::string title;
    Rect bounds{60, 40, 260, 360};  // global coordinates of the content
    int16_t kind = 8;
    bool visible = true;
    bool inFront = true;  // else behind all windows
};

class Desktop {
public:
    Desktop();   // the standard screen: 1024 × 768, 20-pixel menu bar
    ~Desktop();  // closes the host's own windows
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    void setScreens(const std::vector<TbScreen>& screens, int16_t mainIndex, int16_t menuBarHeight);

    // Null when the Toolbox has no memory for it.
    WindowPtr openWindow(const HostWindowOptions& options);
    // Closes a window the host opened; false for any other value.
    bool closeWindow(WindowPtr w);
    void closeAll();
    const std::vector<WindowPtr>& hostWindows() const { return own_; }
    bool ownsWindow(WindowPtr w) const;
    // The window with this title, front to back, or null.
    WindowPtr findWindow(const std::string& title) const;

    // The visible windows, front to back, whose update region is not empty:
    // each is owed an update event. Taking them clears their regions (the
    // host redraws what it owns and hands the rest to the window's areas).
    std::vector<WindowPtr> takeUpdates();

    // One line a window, front to back: "title" kind K, visible or hidden,
    // highlighted or not, and "host" for the host's own windows.
    std::string describeWindowList() const;

    // Writes the window's (or any port's) pixels as a PNG file.
    bool snapshot(GrafPtr port, const std::string& path, std::string* error) const;

private:
    std::vector<WindowPtr> own_;
};

}  // namespace harness
