// The window list, highlighting and frames.
#include "toolbox/windows.h"

#include <cstring>
#include <string>

#include "test_support/pascal_string.h"
#include "toolbox_fixture.h"

using toolbox::testing::ToolboxTest;

namespace {

// The fixture tracks the windows its tests make: make() notes each new window in made_, and
// TearDown() disposes of those still noted before the base fixture is torn down. A test that
// disposes of such a window itself must also take it out of made_, or it would be disposed of a
// second time.
class Windows : public ToolboxTest {
protected:
    static WindowRecord* rec(WindowPtr w) { return reinterpret_cast<WindowRecord*>(w); }
    // The titles of the window list, front to back, walked through the links.
    static std::string order() {
        // Titles are joined without a separator, so one-letter titles read as the order itself:
        // "badc" has b in front and c at the back. Hidden windows appear too.
        std::string out;
        for (WindowPtr w = TbGetWindowList(); w; w = reinterpret_cast<WindowPtr>(rec(w)->nextWindow)) {
            toolbox::testing::PascalString t;
            TbGetWTitle(w, t.bytes);
            out += t.str();
        }
        return out;
    }
    WindowPtr make(const char* title, bool visible, WindowPtr behind = kInFrontOfAll) {
        toolbox::testing::PascalString t(title);
        // Top, left, bottom, right: a content area 200 wide and 100 high.
        Rect r{50, 50, 150, 250};
        WindowPtr w = TbNewWindow(&r, t.bytes, visible, 0, behind, 1, 0);
        made_.push_back(w);
        return w;
    }
    void TearDown() override {
        for (WindowPtr w : made_) TbDisposeWindow(w);
        ToolboxTest::TearDown();
    }
    std::vector<WindowPtr> made_;
};

TEST_F(Windows, ListFrontToBackWithHiddenWindows) {
    WindowPtr a = make("a", true);
    WindowPtr b = make("b", false);
    // New windows go in front, so b, a is the list so far; c goes to the back and d between a and
    // c, which gives b, a, d, c.
    WindowPtr c = make("c", true, kBehindAll);
    WindowPtr d = make("d", true, a);  // right behind a
    EXPECT_EQ(order(), "badc");
    EXPECT_EQ(TbFrontWindow(), a) << "the front window is the first visible one";
    EXPECT_TRUE(rec(a)->hilited);
    EXPECT_EQ(rec(a)->windowKind, kUserWindowKind);
    TbBringToFront(c);
    EXPECT_EQ(order(), "cbad");
    TbSendBehind(c, d);
    EXPECT_EQ(order(), "badc");
    TbDisposeWindow(d);
    // d is gone already, so TearDown() must not find it here.
    made_.erase(std::find(made_.begin(), made_.end(), d));
    EXPECT_EQ(order(), "bac");
    EXPECT_FALSE(TbIsWindow(d));
    TbShowWindow(d);  // a disposed window: nothing happens
    EXPECT_EQ(order(), "bac");
    (void)b;
}

TEST_F(Windows, SelectShowAndHideMoveTheHighlight) {
    WindowPtr a = make("a", true);
    WindowPtr b = make("b", true);
    EXPECT_TRUE(rec(b)->hilited);
    EXPECT_FALSE(rec(a)->hilited);
    // Selecting moves a to the front of the list and passes it the highlight.
    TbSelectWindow(a);
    EXPECT_EQ(order(), "ab");
    EXPECT_TRUE(rec(a)->hilited);
    EXPECT_FALSE(rec(b)->hilited);
    EXPECT_EQ(TbActiveWindow(), a);
    TbHideWindow(a);
    EXPECT_FALSE(rec(a)->visible);
    EXPECT_FALSE(rec(a)->hilited);
    EXPECT_TRUE(rec(b)->hilited) << "the next visible window becomes active";
    // Showing a takes the highlight back from b without another TbSelectWindow.
    TbShowWindow(a);
    EXPECT_TRUE(rec(a)->hilited);
    EXPECT_FALSE(rec(b)->hilited);
}

TEST_F(Windows, FrameFollowsHighlightAndCloseBox) {
    WindowPtr a = make("a", true);
    uint8_t hilited, closeBox;
    // The answer is a running count of frame drawings, so the test compares it with an earlier
    // value and not with a fixed one.
    int32_t before = TbTestWindowFrame(a, &hilited, &closeBox);
    EXPECT_EQ(closeBox, 1);
    rec(a)->goAwayFlag = 0;  // callers change the flag, then have the frame redrawn
    // Two toggles draw the frame twice and leave the highlight as it was, so in the end only the
    // close box differs.
    TbHiliteWindow(a, !rec(a)->hilited);
    TbHiliteWindow(a, !rec(a)->hilited);
    EXPECT_EQ(TbTestWindowFrame(a, &hilited, &closeBox), before + 2);
    EXPECT_EQ(closeBox, 0);
    EXPECT_EQ(hilited, 1);
    EXPECT_EQ(TbTestWindowFrame(reinterpret_cast<GrafPtr>(0x4000), &hilited, &closeBox), 0);
}

TEST_F(Windows, ContentTallerOrWiderThan16BitsIsCutAtTheLimit) {
    // Local coordinates start at 0 and are 16-bit, so a content rectangle
    // spanning more than 32767 pixels gives a port of 32767, not a size that
    // wrapped to nothing.
    const struct {
        // The first case is 30000 - -30000 = 60000 high and the second 32767 - -32768 = 65535
        // wide; both are cut to 32767. In the third the bottom, 5, lies above the top, 10, which
        // gives height 0 and not -5.
        Rect bounds;
        int32_t width, height;
    } cases[] = {
        {{-30000, 0, 30000, 2}, 2, 32767},
        {{0, -32768, 1, 32767}, 32767, 1},
        {{10, 20, 5, 30}, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bounds.top) + "," + std::to_string(c.bounds.left));
        WindowPtr w = TbNewWindow(&c.bounds, nullptr, 0, 0, kInFrontOfAll, 0, 0);
        ASSERT_NE(w, nullptr);
        int32_t width, height;
        TbTestPortSize(w, &width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        TbDisposeWindow(w);
    }
}

TEST_F(Windows, TitlesBoundsAndFailures) {
    WindowPtr a = make("first", false);
    // The first byte is the length of the Pascal string, 6 for "second".
    TbSetWTitle(a, reinterpret_cast<const uint8_t*>("\x06second"));
    EXPECT_EQ(order(), "second");
    Rect r;
    TbGetWindowBounds(a, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 250);
    // The window moves to left 10, top 30 and keeps its width of 200, hence right 210.
    TbMoveWindow(a, 10, 30, 0);
    TbGetWindowBounds(a, &r);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 210);
    TbTestFailAllocation(1);
    Rect big{0, 0, 100, 100};
    EXPECT_EQ(TbNewWindow(&big, nullptr, 1, 0, kInFrontOfAll, 0, 0), nullptr);
    EXPECT_EQ(TbMemError(), kMemFullErr);
    // Each side fits in 16 bits; it is the product, 1,024,000,000 pixels, that is refused.
    Rect huge{0, 0, 32000, 32000};
    EXPECT_EQ(TbNewWindow(&huge, nullptr, 1, 0, kInFrontOfAll, 0, 0), nullptr) << "too many pixels";
    EXPECT_EQ(order(), "second");
}

}  // namespace
