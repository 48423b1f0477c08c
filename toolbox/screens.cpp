// The screens the stand-in desktop shows. One 1024 × 768 screen of depth 32
// with a 20-pixel menu bar until the host configures others
// (TbTestSetScreens). The desktop region is rebuilt into the same Handle at
// every change.
#include "toolbox/screens.h"

#include <vector>

#include "region_store.h"
#include "system_blocks.h"
#include "toolbox/testing.h"

// Keeps a list of simulated screens and answers questions about them from one Desktop, built at
// first use. configure replaces the list, the main index and the menu bar height together, then
// has rebuildGray derive the desktop region; first use and both TbTest setters go through it. A
// GDHandle is the address of a TbDevice, and known looks it up in the current list before its
// setup is read, so a replaced device gets 0 or an empty rectangle.
struct TbDevice {
    TbScreen setup;
};

namespace {

struct Desktop {
    std::vector<TbDevice*> devices;  // never freed while listed; replaced devices are kept
    std::vector<TbDevice*> retired;  // so that a stale GDHandle stays harmless memory
    // An index into devices, kept in range by configure; it is 0 when the list is empty, so
    // readers test for that first.
    size_t main = 0;
    int16_t menuBar = 20;
    RgnHandle gray = nullptr;
};

Desktop& desktop();

void rebuildGray(Desktop& d) {
    if (!d.gray) {
        d.gray = toolbox::newSystemHandle(toolbox::kRegionHeader);
        // gray stays null then, and the next configure tries again.
        if (!d.gray) return;
        toolbox::writeRegion(d.gray, {});
    }
    toolbox::RectList screens;
    for (TbDevice* dev : d.devices)
        if (dev->setup.active && dev->setup.screen) screens.push_back(toolbox::boxOf(dev->setup.bounds));
    if (!d.devices.empty() && d.menuBar > 0) {
        const Rect& m = d.devices[d.main]->setup.bounds;
        // The bar is cut from the main screen only: the standard screen with a bar of 20 leaves
        // rows 20 to 768 across columns 0 to 1024.
        screens = toolbox::combine(screens, {toolbox::Box{m.top, m.left, m.top + d.menuBar, m.right}},
                                   toolbox::SetOp::Difference);
    }
    toolbox::writeRegion(d.gray, screens);
}

void configure(Desktop& d, const TbScreen* screens, int16_t count, int16_t mainIndex, int16_t menuBar) {
    for (TbDevice* dev : d.devices) d.retired.push_back(dev);
    d.devices.clear();
    for (int16_t i = 0; i < count; ++i) d.devices.push_back(new TbDevice{screens[i]});
    // An index out of range falls back to the first screen.
    d.main = mainIndex >= 0 && mainIndex < count ? static_cast<size_t>(mainIndex) : 0;
    d.menuBar = menuBar < 0 ? 0 : menuBar;
    rebuildGray(d);
}

Desktop& desktop() {
    static Desktop* d = [] {
        Desktop* fresh = new Desktop;
        TbScreen standard{{0, 0, 768, 1024}, 32, 1, 1};
        // Given the new object directly, since calling desktop() here would enter its own
        // unfinished initialization.
        configure(*fresh, &standard, 1, 0, 20);
        return fresh;
    }();
    return *d;
}

TbDevice* known(GDHandle device) {
    // Compares addresses only and never reads through the pointer passed in.
    for (TbDevice* dev : desktop().devices)
        if (dev == device) return dev;
    return nullptr;
}

}  // namespace

TB_API GDHandle TbGetDeviceList(void) {
    Desktop& d = desktop();
    return d.devices.empty() ? nullptr : d.devices.front();
}

TB_API GDHandle TbGetNextDevice(GDHandle device) {
    Desktop& d = desktop();
    for (size_t i = 0; i < d.devices.size(); ++i)
        if (d.devices[i] == device) return i + 1 < d.devices.size() ? d.devices[i + 1] : nullptr;
    // A device no longer listed ends the caller's walk, just as the last one does.
    return nullptr;
}

TB_API GDHandle TbGetMainDevice(void) {
    Desktop& d = desktop();
    return d.devices.empty() ? nullptr : d.devices[d.main];
}

TB_API int TbTestDeviceAttribute(GDHandle device, int16_t attribute) {
    TbDevice* dev = known(device);
    if (!dev) return 0;
    switch (attribute) {
        case kMainScreenAttribute: return dev == TbGetMainDevice();
        case kScreenDeviceAttribute: return dev->setup.screen != 0;
        case kScreenActiveAttribute: return dev->setup.active != 0;
        default: return 0;
    }
}

TB_API void TbGetDeviceRect(GDHandle device, Rect* r) {
    TbDevice* dev = known(device);
    *r = dev ? dev->setup.bounds : Rect{0, 0, 0, 0};
}

TB_API int16_t TbGetDeviceDepth(GDHandle device) {
    TbDevice* dev = known(device);
    return dev ? dev->setup.depth : 0;
}

TB_API RgnHandle TbGetGrayRgn(void) { return desktop().gray; }

TB_API int16_t TbGetMBarHeight(void) { return desktop().menuBar; }

TB_API void TbTestSetScreens(const TbScreen* screens, int16_t count, int16_t mainIndex, int16_t menuBarHeight) {
    // With a count of 0 screens is not read, the device list is empty and so is the desktop
    // region.
    if (count < 0) count = 0;
    configure(desktop(), screens, count, mainIndex, menuBarHeight);
}

TB_API void TbTestResetScreens(void) {
    TbScreen standard{{0, 0, 768, 1024}, 32, 1, 1};
    configure(desktop(), &standard, 1, 0, 20);
}
