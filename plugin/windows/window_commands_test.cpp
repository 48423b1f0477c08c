// The window commands through the host: fitting rectangles onto the screens,
// and hiding, showing and selecting windows by reference.
#include <cstring>

#include "testing/plugin_fixture.h"
#include "toolbox/windows.h"

namespace lathe {

namespace {

struct Box4 {
    int16_t left, top, right, bottom;
};
bool operator==(const Box4& a, const Box4& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& o, const Box4& b) {
    return o << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

class WindowCommands : public harness::PluginTest {
protected:
    Box4 fit(Box4 b) {
        callNamed("WindowRectOnScreen", {&b.left, &b.top, &b.right, &b.bottom});
        return b;
    }
    void hide(uint32_t w) { callNamed("WindowHide", {&w}); }
    void show(uint32_t w) { callNamed("WindowShow", {&w}); }
    void select(uint32_t w) { callNamed("WindowSelect", {&w}); }
    WindowPtr open(const char* title, int16_t kind, bool visible = true) {
        harness::HostWindowOptions o;
        o.title = title;
        o.kind = kind;
        o.visible = visible;
        return host->desktop.openWindow(o);
    }
    static uint32_t ref(WindowPtr w) { return toolbox::testing::valueOf(w); }
    static bool visible(WindowPtr w) { return reinterpret_cast<WindowRecord*>(w)->visible != 0; }
    static bool hilited(WindowPtr w) { return reinterpret_cast<WindowRecord*>(w)->hilited != 0; }
};

// The standard desktop: one 1024 × 768 screen under a 20-pixel menu bar.
TEST_F(WindowCommands, RectOnScreenOnTheStandardDesktop) {
    const struct {
        const char* name;
        Box4 given, expected;
    } cases[] = {
        {"well inside", {100, 100, 300, 300}, {100, 100, 300, 300}},
        {"overlapping by 9 pixels on the left", {-191, 100, 9, 300}, {-191, 100, 9, 300}},
        {"overlapping by 8 pixels on the left", {-192, 100, 8, 300}, {-4, 100, 196, 300}},
        // Outside, but its inset top is still above the bottom edge: only a top
        // beyond the edge moves a rectangle up.
        {"overlapping by 8 pixels at the bottom", {100, 760, 300, 900}, {100, 760, 300, 900}},
        {"left of all screens", {-500, 100, -400, 200}, {-4, 100, 96, 200}},
        {"right of all screens", {1500, 100, 1700, 200}, {828, 100, 1028, 200}},
        {"below the screens", {100, 900, 300, 1000}, {100, 672, 300, 772}},
        {"above the screens", {100, -300, 300, -100}, {100, 16, 300, 216}},
        {"under the menu bar", {100, 0, 300, 16}, {100, 16, 300, 32}},
        {"inset top exactly on the bottom edge", {100, 764, 300, 864}, {100, 764, 300, 864}},
        {"inset left exactly on the right edge", {1020, 100, 1220, 300}, {1020, 100, 1220, 300}},
        {"far off in both directions", {-3000, -3000, -2900, -2950}, {-4, 16, 96, 66}},
        {"empty after the inset", {100, 100, 104, 300}, {100, 100, 104, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit(c.given), c.expected);
    }
}

TEST_F(WindowCommands, RectOnScreenFromTheLimitsOf16Bits) {
    EXPECT_EQ(fit({32000, 32000, 32766, 32766}), (Box4{262, 6, 1028, 772}));
}

TEST_F(WindowCommands, RectOnScreenChoosesTheScreenOverlappedMost) {
    // A second screen below the main one; the rectangle sits in the 4-pixel
    // margin along their right edges, more beside the second screen.
    host->desktop.setScreens({{{0, 0, 768, 1024}, 32, 1, 1}, {{768, 0, 1536, 1024}, 32, 1, 1}}, 0, 20);
    EXPECT_EQ(fit({1019, 700, 1219, 1100}), (Box4{1019, 764, 1219, 1164})) << "fitted to the second screen";

    // An inactive screen is not part of the desktop and is never chosen.
    host->desktop.setScreens({{{0, 0, 768, 1024}, 32, 1, 1}, {{0, 1024, 768, 2048}, 32, 0, 1}}, 0, 20);
    EXPECT_EQ(fit({1200, 100, 1400, 300}), (Box4{828, 100, 1028, 300}));

    // The main screen need not be the first device, and keeps its menu bar.
    host->desktop.setScreens({{{0, -1280, 1024, 0}, 32, 1, 1}, {{0, 0, 768, 1024}, 32, 1, 1}}, 1, 20);
    EXPECT_EQ(fit({100, 0, 300, 10}), (Box4{100, 16, 300, 26}));
    EXPECT_EQ(fit({-500, 0, -300, 10}), (Box4{-500, 0, -300, 10})) << "under no menu bar on the other screen";
}

// Two screens side by side, the main one (with the menu bar) second in the
// device list, so that the choice of screen shows in where a rectangle goes.
TEST_F(WindowCommands, RectOnScreenTiesAndMisses) {
    host->desktop.setScreens({{{0, 0, 768, 1024}, 32, 1, 1}, {{0, 1024, 768, 2048}, 32, 1, 1}}, 1, 20);
    const struct {
        const char* name;
        Box4 given, expected;
    } cases[] = {
        // Its inset rectangle overlaps each screen by 4 × 50 pixels above the
        // desktop: the first device wins, and is not reduced by a menu bar.
        {"equal overlaps: the earlier device", {970, -20, 1078, 8}, {970, -4, 1078, 24}},
        {"overlapping no screen: the main one", {3000, 100, 3200, 300}, {1852, 100, 2052, 300}},
        {"overlapping no screen, above: below the main menu bar", {1500, -500, 1600, -400}, {1500, 16, 1600, 116}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit(c.given), c.expected);
    }
}

TEST_F(WindowCommands, RectOnScreenLeavesTheVariablesWhenMemoryRunsOut) {
    // Whatever allocation fails, the rectangle either stays or is moved right.
    const Box4 outside{-500, 100, -400, 200}, moved{-4, 100, 96, 200};
    for (int32_t n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        TbTestFailAllocation(n);
        Box4 b = fit(outside);
        EXPECT_TRUE(b == outside || b == moved) << b;
        if (n <= 2) {
            EXPECT_EQ(b, outside) << "no region could be made";
        }
    }
    TbTestFailAllocation(0);
}

TEST_F(WindowCommands, HideWithZeroPassesOverKind14) {
    WindowPtr document = open("document", 8);
    WindowPtr palette = open("palette", 14);  // in front of the document
    hide(0);
    EXPECT_FALSE(visible(document)) << host->desktop.describeWindowList();
    EXPECT_TRUE(visible(palette));
    hide(0);  // the document is the first not of kind 14 though hidden: nothing else goes
    EXPECT_TRUE(visible(palette));
}

TEST_F(WindowCommands, HideWithZeroWhenOnlyKind14IsLeft) {
    WindowPtr palette = open("palette", 14);
    hide(0);
    EXPECT_TRUE(visible(palette));
}

TEST_F(WindowCommands, ReferencesNotInTheWindowListAreIgnored) {
    WindowPtr a = open("a", 8), b = open("b", 8, false);
    WindowPtr gone = open("gone", 8, false);
    uint32_t stale = ref(gone);
    host->desktop.closeWindow(gone);
    Handle notAWindow = makeHandle(std::string(200, '\0'));
    for (uint32_t bad : {0u, stale, 0xFFFFFFFFu, 1u, 0x12345678u, ref(a) + 2, toolbox::testing::valueOf(notAWindow)}) {
        SCOPED_TRACE(bad);
        show(bad);
        select(bad);
        if (bad != 0) hide(bad);
        EXPECT_TRUE(visible(a));
        EXPECT_FALSE(visible(b));
        EXPECT_EQ(TbGetWindowList(), b) << "b was opened last, in front";
    }
}

TEST_F(WindowCommands, ShowHideAndSelectAWindow) {
    WindowPtr a = open("a", 8);
    WindowPtr b = open("b", 8, false);
    show(ref(b));
    EXPECT_TRUE(visible(b));
    EXPECT_TRUE(hilited(b)) << "shown in front, it becomes the active window";
    EXPECT_FALSE(hilited(a));
    select(ref(a));
    EXPECT_EQ(TbGetWindowList(), a);
    EXPECT_EQ(TbFrontWindow(), a);
    EXPECT_TRUE(hilited(a));
    EXPECT_FALSE(hilited(b));
    hide(ref(a));
    EXPECT_FALSE(visible(a));
    EXPECT_EQ(TbGetWindowList(), a) << "hidden windows stay in the list";
    EXPECT_TRUE(hilited(b)) << "the window behind becomes the active one";
    // A hidden window can be selected: it comes to the front of the list.
    select(ref(b));
    hide(ref(b));
    select(ref(a));
    EXPECT_EQ(TbGetWindowList(), a);
    EXPECT_FALSE(visible(a)) << "selecting does not show";
}

}  // namespace

}  // namespace lathe
