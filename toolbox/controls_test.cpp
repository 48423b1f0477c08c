// Push buttons: finding, tracking, drawing and disposal.
#include "toolbox/controls.h"

#include "toolbox_fixture.h"

using toolbox::testing::ToolboxTest;

namespace {

class Controls : public ToolboxTest {
protected:
    // The title is a length byte, 2, followed by its characters. The Rect is given as top, left,
    // bottom, right.
    ControlHandle button(WindowPtr w, Rect r, bool visible = true) {
        return TbNewControl(w, &r, reinterpret_cast<const uint8_t*>("\x02OK"), visible, 0, 0, 1, kPushButtonProc, 7);
    }
};

TEST_F(Controls, FindSkipsDimmedAndHiddenButtons) {
    WindowPtr w = window(100, 60);
    ControlHandle a = button(w, {10, 10, 30, 50});
    ControlHandle hidden = button(w, {10, 60, 30, 90}, false);
    ASSERT_NE(a, nullptr);
    ControlHandle found;
    EXPECT_EQ(TbFindControl(Point{20, 20}, w, &found), kButtonPart);
    EXPECT_EQ(found, a);
    // The point misses both buttons, and found, still holding the button from the call before, has
    // to be reset to null.
    EXPECT_EQ(TbFindControl(Point{5, 5}, w, &found), kNoPart);
    EXPECT_EQ(found, nullptr);
    // Points are vertical first: 20 down and 70 across lies within the hidden button's 60 to 90,
    // so only its visibility keeps it from being found.
    EXPECT_EQ(TbFindControl(Point{20, 70}, w, &found), kNoPart) << "hidden";
    TbHiliteControl(a, kControlDimmed);
    EXPECT_EQ(TbFindControl(Point{20, 20}, w, &found), kNoPart) << "dimmed";
    EXPECT_EQ(found, nullptr);
    TbHiliteControl(a, kControlActive);
    TbShowControl(hidden);
    EXPECT_EQ(TbFindControl(Point{20, 70}, w, &found), kButtonPart);
    TbHideWindow(w);
    EXPECT_EQ(TbFindControl(Point{20, 20}, w, &found), kNoPart) << "a hidden window has no controls to find";
    EXPECT_EQ(reinterpret_cast<ControlRecord*>(*a)->contrlRfCon, 7);
    TbDisposeControl(a);
    TbDisposeControl(hidden);
}

TEST_F(Controls, TrackingEndsWhereTheMouseIsReleased) {
    WindowPtr w = window(100, 60);
    ControlHandle a = button(w, {10, 10, 30, 50});
    const struct {
        int inside;
        int16_t part;
    } cases[] = {{1, kButtonPart}, {0, kNoPart}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inside);
        TbTestSetMouseRelease(c.inside);
        EXPECT_EQ(TbTrackControl(a, Point{20, 20}, nullptr), c.part);
    }
    // The setting is shared by the whole program and would carry over into later tests. With the
    // release inside again, the kNoPart below can come only from the dimming.
    TbTestSetMouseRelease(1);
    TbHiliteControl(a, kControlDimmed);
    EXPECT_EQ(TbTrackControl(a, Point{20, 20}, nullptr), kNoPart);
    // An arbitrary number must be refused by its value alone; reading through it could crash.
    EXPECT_EQ(TbTrackControl(reinterpret_cast<ControlHandle>(0x12345678), Point{0, 0}, nullptr), kNoPart);
    TbDisposeControl(a);
}

TEST_F(Controls, DrawingAndDisposal) {
    // The button fills the window exactly, so the picture shows nothing but the button.
    WindowPtr w = window(12, 6);
    ControlHandle a = button(w, {0, 0, 6, 12});
    std::string drawn = picture(w);
    // Thirteen characters are the first row: 12 pixels and the line end.
    EXPECT_EQ(drawn.substr(0, 13), ".##########.\n") << "a frame with its corners left out";
    TbHiliteControl(a, kControlDimmed);
    EXPECT_NE(picture(w), drawn) << "a dimmed button looks different";
    TbDisposeControl(a);
    // The window is back to its background everywhere, the frame included.
    EXPECT_EQ(picture(w),
              rows({"............", "............", "............", "............", "............", "............"}));
    EXPECT_FALSE(TbIsControl(a));
    TbHiliteControl(a, 0);  // a disposed control: nothing happens
    // Disposing of a window disposes of its controls.
    WindowPtr other = window(20, 20);
    ControlHandle b = button(other, {0, 0, 10, 10});
    TbDisposeWindow(other);
    forget(other);
    EXPECT_FALSE(TbIsControl(b));
    // With the allocation failing, TbNewControl gives up before it registers or draws anything,
    // and the memory error stays readable afterwards.
    TbTestFailAllocation(1);
    EXPECT_EQ(button(w, {0, 0, 6, 12}), nullptr);
    EXPECT_EQ(TbMemError(), kMemFullErr);
}

}  // namespace
