// The host's desktop over the Toolbox's screen and window families.
#include "forms/desktop.h"

#include <algorithm>
#include <cstdio>

#include "forms/png.h"

namespace harness {

// Opens and closes the host's own windows through the Toolbox and reports on the Toolbox's window
// list. Only windows opened here enter own_, which decides what may be closed here and what is
// labelled as the host's. Searches, listings and update collection walk the whole list by
// nextWindow, so they also meet windows opened elsewhere. The screens belong to the Toolbox, not
// to a Desktop, so they are reset at both ends of its life.
Desktop::Desktop() { TbTestResetScreens(); }

Desktop::~Desktop() {
    closeAll();
    TbTestResetScreens();
}

void Desktop::setScreens(const std::vector<TbScreen>& screens, int16_t mainIndex, int16_t menuBarHeight) {
    TbTestSetScreens(screens.data(), static_cast<int16_t>(screens.size()), mainIndex, menuBarHeight);
}

WindowPtr Desktop::openWindow(const HostWindowOptions& o) {
    uint8_t title[256];
    // The title becomes a length byte and at most 255 characters; a longer one is cut, and
    // findWindow no longer matches its full text.
    size_t n = std::min<size_t>(255, o.title.size());
    title[0] = static_cast<uint8_t>(n);
    std::copy(o.title.begin(), o.title.begin() + n, title + 1);
    // Created hidden, so that the kind is already set when the window is shown.
    WindowPtr w = TbNewWindow(&o.bounds, title, 0, 0, o.inFront ? kInFrontOfAll : kBehindAll, 1, 0);
    if (!w) return nullptr;
    TbSetWindowKind(w, o.kind);
    if (o.visible) TbShowWindow(w);
    own_.push_back(w);
    return w;
}

bool Desktop::closeWindow(WindowPtr w) {
    // The pointer is only compared until it is found in own_, so a stray value is refused without
    // being used as a window.
    auto it = std::find(own_.begin(), own_.end(), w);
    if (it == own_.end()) return false;
    own_.erase(it);
    TbDisposeWindow(w);
    return true;
}

void Desktop::closeAll() {
    while (!own_.empty()) closeWindow(own_.back());
}

bool Desktop::ownsWindow(WindowPtr w) const { return std::find(own_.begin(), own_.end(), w) != own_.end(); }

WindowPtr Desktop::findWindow(const std::string& title) const {
    for (WindowPtr w = TbGetWindowList(); w;
         w = reinterpret_cast<WindowPtr>(reinterpret_cast<WindowRecord*>(w)->nextWindow)) {
        uint8_t t[256];
        TbGetWTitle(w, t);
        if (std::string(reinterpret_cast<char*>(t + 1), t[0]) == title) return w;
    }
    return nullptr;
}

std::vector<WindowPtr> Desktop::takeUpdates() {
    std::vector<WindowPtr> owed;
    RgnHandle update = TbNewRgn();
    // Without a region nothing has been cleared yet, so the updates stay owed for a later call.
    if (!update) return owed;
    for (WindowPtr w = TbGetWindowList(); w;
         w = reinterpret_cast<WindowPtr>(reinterpret_cast<WindowRecord*>(w)->nextWindow)) {
        // A hidden window keeps its region and is reported once it is shown.
        if (!reinterpret_cast<WindowRecord*>(w)->visible) continue;
        TbGetWindowUpdateRgn(w, update);
        if (TbEmptyRgn(update)) continue;
        owed.push_back(w);
        TbValidateWindow(w);
    }
    TbDisposeRgn(update);
    return owed;
}

std::string Desktop::describeWindowList() const {
    std::string text;
    for (WindowPtr w = TbGetWindowList(); w;
         w = reinterpret_cast<WindowPtr>(reinterpret_cast<WindowRecord*>(w)->nextWindow)) {
        const WindowRecord* r = reinterpret_cast<const WindowRecord*>(w);
        uint8_t t[256];
        TbGetWTitle(w, t);
        // The longest line fits: 255 title characters, 11 for the number and 37 of fixed text make
        // 303, and the terminator 304.
        char line[360];
        std::snprintf(line, sizeof line, "\"%.*s\" kind %d, %s%s%s\n", t[0], reinterpret_cast<char*>(t + 1),
                      r->windowKind, r->visible ? "visible" : "hidden", r->hilited ? ", highlighted" : "",
                      ownsWindow(w) ? ", host" : "");
        text += line;
    }
    return text;
}

bool Desktop::snapshot(GrafPtr port, const std::string& path, std::string* error) const {
    int32_t width, height;
    TbTestPortSize(port, &width, &height);
    if (!TbIsPort(port)) {
        *error = "not a window or port";
        return false;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    TbTestCopyPortPixels(port, pixels.data(), static_cast<int32_t>(pixels.size()));
    std::string png = encodePng(width, height, pixels);
    if (png.empty()) {
        *error = "no memory to compress the snapshot";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = path + ": cannot create the file";
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Buffered bytes may reach the disk only here, so a full disk can first show in fclose. It
    // stands left of && so that the file is closed after a short write too.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) *error = path + ": cannot write the file";
    return ok;
}

}  // namespace harness
