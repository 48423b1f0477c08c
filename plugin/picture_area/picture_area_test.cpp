// The picture area through the entry point, in a form of the stand-in host:
// its passes checked on the window's pixels step by step, its pictures,
// clicks and events, and its failures. The step arithmetic is checked on its
// own first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lathe/result_codes.h"
#include "picture_area/picture_area.h"
#include "picture_area/picture_steps.h"
#include "testing/plugin_fixture.h"
#include "toolbox/pictures.h"

namespace lathe {

namespace {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

std::string describe(const Rect& r) {
    return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
           std::to_string(r.right);
}

// A pass has as many steps as the area and the picture have rows together, and the last of them
// only ends it: 300 + 100 gives 400, so step value 399 ends the pass.
TEST(PictureSteps, EnterMoveLeaveAndEnd) {
    const Rect area{10, 20, 310, 120};  // 300 rows, 100 columns
    const Rect shortNarrow{0, 0, 100, 40}, tall{0, 0, 500, 40}, wide{0, 0, 100, 150};
    const struct {
        const char* name;
        Rect area, frame;
        // The count of steps already made, so a call with step s shows s + 1 rows' worth of
        // movement. With s = 100 the picture's top row is at 310 - 101 = 209.
        uint16_t step;
        bool ended;
        const char *source, *dest, *stepRect;
    } cases[] = {
        {"first step: the top row on the bottom line", area, shortNarrow, 0, false, "0 0 1 40", "309 20 310 60",
         "308 20 310 60"},
        {"the whole picture in", area, shortNarrow, 99, false, "0 0 100 40", "210 20 310 60", "209 20 310 60"},
        {"moving up, leaving its bottom row behind", area, shortNarrow, 100, false, "0 0 100 40", "209 20 309 60",
         "208 20 309 60"},
        {"at the top", area, shortNarrow, 299, false, "0 0 100 40", "10 20 110 60", "10 20 110 60"},
        {"leaving through the top", area, shortNarrow, 300, false, "1 0 100 40", "10 20 109 60", "10 20 109 60"},
        {"the last row at the top line", area, shortNarrow, 398, false, "99 0 100 40", "10 20 11 60", "10 20 11 60"},
        {"the pass ends", area, shortNarrow, 399, true, "0 0 0 0", "0 0 0 0", "309 20 310 60"},
        {"a taller picture fills the area", area, tall, 299, false, "0 0 300 40", "10 20 310 60", "10 20 310 60"},
        {"and moves through it", area, tall, 300, false, "1 0 301 40", "10 20 310 60", "10 20 310 60"},
        {"until its bottom comes up", area, tall, 500, false, "201 0 500 40", "10 20 309 60", "10 20 309 60"},
        {"and its pass ends", area, tall, 799, true, "0 0 0 0", "0 0 0 0", "309 20 310 60"},
        {"a wider picture is cut at the area's right edge", area, wide, 150, false, "0 0 100 100", "159 20 259 120",
         "158 20 259 120"},
        {"past 32767 steps", Rect{-16000, 0, 16000, 10}, Rect{0, 0, 32000, 10}, 32767, false, "768 0 32000 10",
         "-16000 0 15232 10", "-16000 0 15232 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the case past 32767 steps the top row would be at 16000 - 32768 = -16768, which is
        // 768 rows above the area, so the source starts at row 768 and the destination at -16000.
        // A signed 16-bit step could not count that far.
        PictureStep next = nextPictureStep(c.area, c.frame, c.step);
        EXPECT_EQ(next.ended, c.ended);
        // An ended pass goes back to 0, from where the next one starts.
        EXPECT_EQ(next.step, c.ended ? 0 : c.step + 1);
        // Nothing is copied when a pass ends, so the zero rectangles in those table rows are
        // placeholders that are not compared.
        if (!c.ended) {
            EXPECT_EQ(describe(next.source), c.source);
            EXPECT_EQ(describe(next.dest), c.dest);
        }
        // Checked for an ended pass too: the rectangle is then the area's bottom line, where the
        // next pass comes in.
        EXPECT_EQ(describe(next.stepRect), c.stepRect);
    }
}

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kClockStart = 100000;

// A picture's pixel: its row and column in two components, never white.
uint32_t pictureColour(int row, int column) {
    // Row 3, column 5 gives 0x030520. The fixed low byte keeps a pixel from being white, and
    // colours repeat only after 200 rows or columns, more than the pictures made here have, so a
    // shift by one pixel shows.
    return (uint32_t(row % 200) << 16) | (uint32_t(column % 200) << 8) | 0x20;
}

// Holds the current form and the size of the last picture made. expected() relies on both, so a
// test that uses several pictures must set pictureSize to the one on show.
class PictureAreaTest : public harness::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        TbTestSetManualClock(1, kClockStart);
    }
    void TearDown() override {
        // Forms are closed while the base fixture's host still exists, including those left open
        // when a fatal assertion ended a test early.
        host->forms.closeAll();
        PluginTest::TearDown();
        TbTestSetManualClock(0, 0);
    }

    // A form whose area lies at `area` in a window 20 pixels larger each way.
    harness::Form* openForm(Rect area = Rect{10, 20, 310, 120}) {
        harness::FormOptions o;
        o.title = "pictures";
        o.command = 57;
        o.area = area;
        // The default area gives a window of 330 rows and 140 columns. The margin around the area
        // lets differences() notice drawing outside it.
        o.bounds = Rect{60, 60, static_cast<int16_t>(60 + area.bottom + 20),
                        static_cast<int16_t>(60 + area.right + 20)};
        // Replaces the current form without closing the earlier one; a test that needs both keeps
        // its own pointer.
        form = host->forms.open(o);
        EXPECT_NE(form, nullptr);
        // Handled now, while the area has no picture. Once it scrolls, an update event moves it a
        // step and would upset the count.
        if (form) host->forms.updates();  // the new window's first update
        return form;
    }

    // Takes the width first, whereas Rect has the bottom before the right edge. pictureSize
    // follows the newest picture, even if the area is never given it.
    Handle picture(int width, int height) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) pixels[static_cast<size_t>(r) * width + c] = pictureColour(r, c);
        PicHandle p = TbNewDirectPicture(pixels.data(), static_cast<int16_t>(width), static_cast<int16_t>(height), 1);
        owned.push_back(valueOf(p));
        pictureSize = Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
        return p;
    }

    // Takes the variable's address, so that a test can also name something that is not a live
    // area.
    int32_t setPicture(uint32_t* variable, Handle pic, int16_t flag = 0) {
        uint32_t value = valueOf(pic);
        return callNamed("PictureAreaSetPicture", {variable, &value, &flag});
    }
    int32_t setPicture(Handle pic, int16_t flag = 0) { return setPicture(&form->ownVariable, pic, flag); }

    // Follows the Handle afresh at each call, because the block may move between events. Do not
    // keep the reference across a call into the host.
    PictureArea& fields() { return *reinterpret_cast<PictureArea*>(*handleOf(form->ownVariable)); }
    uint32_t pixel(int x, int y) { return TbTestPortPixel(form->window, x, y); }
    // Clicks one pixel inside the area's top left corner. The step that a starting click makes due
    // is on the window when this returns, which is why the loops in the tests count from step 2. A
    // failed assertion here leaves only this helper, not the calling test.
    void click() {
        ASSERT_TRUE(host->forms.click(
            *form, Point{static_cast<int16_t>(form->area.top + 1), static_cast<int16_t>(form->area.left + 1)}));
    }

    // What the window shows at step k of a pass (0: nothing), at a point.
    uint32_t expected(int x, int y, int k) const {
        const Rect& a = form->area;
        if (k == 0 || y < a.top || y >= a.bottom || x < a.left || x >= a.right) return kWhite;
        int row = y - a.bottom + k, column = x - a.left;
        if (row < 0 || row >= pictureSize.bottom || column >= pictureSize.right) return kWhite;
        return pictureColour(row, column);
    }
    // Compares the window's pixels with step k on the given columns (all of
    // the window's when none are given) and every row; answers the first
    // difference, empty when there is none.
    std::string differences(int k, std::vector<int> columns = {}) {
        int32_t width, height;
        TbTestPortSize(form->window, &width, &height);
        if (columns.empty())
            for (int x = 0; x < width; ++x) columns.push_back(x);
        // Goes from the top down, so the difference reported is the topmost one.
        for (int y = 0; y < height; ++y)
            for (int x : columns) {
                uint32_t want = expected(x, y, k), got = pixel(x, y);
                if (want != got) {
                    char text[120];
                    std::snprintf(text, sizeof text, "step %d: at %d, %d expected 0x%06X, got 0x%06X", k, x, y, want,
                                  got);
                    return text;
                }
            }
        return {};
    }

    harness::Form* form = nullptr;
    Rect pictureSize{};
};

TEST_F(PictureAreaTest, APassOfAShortPictureStepByStep) {
    ASSERT_TRUE(openForm());
    ASSERT_EQ(setPicture(picture(40, 100)), 0);
    host->forms.idle();
    EXPECT_EQ(fields().state, kPictureStill) << "rendered at the next idle event";
    EXPECT_EQ(differences(0), "") << "a still picture is not drawn";
    host->forms.idle();
    EXPECT_EQ(differences(0), "") << "nor does it move before a click";

    const Rect& a = form->area;
    // The columns just outside the area, first and last of the picture, first past the picture,
    // and last of the area. Five columns keep 399 comparisons quick; the whole window is compared
    // at chosen steps.
    const std::vector<int> columns = {a.left - 1, a.left, a.left + 39, a.left + 40, a.right - 1};
    click();
    for (int k = 1; k <= 399; ++k) {
        // The click has already drawn step 1.
        if (k > 1) host->forms.idle();
        std::string diff = differences(k, columns);
        ASSERT_EQ(diff, "");
        ASSERT_EQ(fields().step, k);
    }
    EXPECT_EQ(differences(399), "") << "the last row at the top line";
    host->forms.idle();
    EXPECT_EQ(differences(0), "") << "step 400 ends the pass";
    EXPECT_EQ(fields().step, 0);
    // The clock has not moved since the pass ended, so the tick count here is the one the pause
    // was added to.
    EXPECT_EQ(fields().dueTime, TbTickCount() + 180);

    host->forms.idle();
    // One tick short of the pause. The next tick makes the difference 0, which counts as due.
    TbTestAdvanceTicks(179);
    host->forms.idle();
    EXPECT_EQ(differences(0), "") << "three seconds' pause";
    TbTestAdvanceTicks(1);
    host->forms.idle();
    EXPECT_EQ(differences(1), "") << "the next pass begins";
}

TEST_F(PictureAreaTest, WidthsAgainstTheArea) {
    const struct {
        const char* name;
        int width;
    } cases[] = {{"narrower: drawn only as wide as the picture", 40},
                 {"as wide as the area", 100},
                 {"wider: cut at the area's right edge", 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openForm());
        ASSERT_EQ(setPicture(picture(c.width, 100)), 0);
        host->forms.idle();
        click();
        for (int k = 2; k <= 150; ++k) host->forms.idle();
        EXPECT_EQ(differences(150), "");
        host->forms.close(form);
    }
}

TEST_F(PictureAreaTest, ClicksStopAndStartAgainFromTheBottom) {
    ASSERT_TRUE(openForm());
    ASSERT_EQ(setPicture(picture(40, 100)), 0);
    host->forms.idle();
    click();
    for (int k = 2; k <= 50; ++k) host->forms.idle();
    ASSERT_EQ(differences(50), "");
    // Stopping invalidates the step's rectangle, which covers all that is visible of the picture.
    // The update that follows erases it and draws nothing, as the area no longer scrolls.
    click();
    EXPECT_EQ(fields().state, kPictureStill);
    EXPECT_EQ(differences(0), "") << "the form's background comes back where the picture was";
    host->forms.idle();
    EXPECT_EQ(differences(0), "") << "stopped";
    // Starting sets the step back to 0, so a stopped pass is not resumed where it was.
    click();
    EXPECT_EQ(differences(1), "") << "a new pass from the bottom";
}

TEST_F(PictureAreaTest, HostUpdatesMoveTheScrollByOneStep) {
    ASSERT_TRUE(openForm());
    ASSERT_EQ(setPicture(picture(40, 100)), 0);
    host->forms.idle();
    click();
    for (int k = 2; k <= 120; ++k) host->forms.idle();
    GrafPtr saved;
    TbGetPort(&saved);
    // TbInvalRect works on the current port, so the window is made current for it and the earlier
    // port is put back.
    TbSetPort(form->window);
    Rect all;
    TbGetPortRect(form->window, &all);
    TbInvalRect(&all);  // uncovered, say
    TbSetPort(saved);
    // An update event draws a step without looking at the due time, so a redraw asked for by the
    // host moves the picture from step 120 to 121.
    host->forms.updates();
    EXPECT_EQ(differences(121), "");
}

TEST_F(PictureAreaTest, SettingAPicture) {
    ASSERT_TRUE(openForm());
    Handle first = picture(40, 100);
    Handle second = picture(60, 30);

    // None: the area stays empty, clicks do nothing.
    ASSERT_EQ(setPicture(nullptr, 5), 0);
    EXPECT_EQ(fields().flag, 1) << "any non-zero flag is kept as 1";
    host->forms.idle();
    // Without a rendered picture a click changes no state.
    click();
    host->forms.idle();
    EXPECT_EQ(fields().state, kPictureNotRendered);
    EXPECT_EQ(differences(0), "");

    // While scrolling: it stops; the new picture shows after a further click.
    pictureSize = Rect{0, 0, 100, 40};
    ASSERT_EQ(setPicture(first, 0), 0);
    EXPECT_EQ(fields().flag, 0);
    host->forms.idle();
    click();
    for (int k = 2; k <= 10; ++k) host->forms.idle();
    ASSERT_EQ(differences(10), "");
    // Setting a picture drops the rendering but invalidates nothing, so the old pixels stay on the
    // window.
    ASSERT_EQ(setPicture(second), 0);
    EXPECT_EQ(fields().state, kPictureNotRendered);
    host->forms.idle();
    EXPECT_EQ(fields().state, kPictureStill);
    host->forms.idle();
    EXPECT_EQ(fields().step, 0) << "no longer scrolling";
    EXPECT_EQ(differences(10), "") << "nothing moves";
    click();
    // The old picture stays where it stopped until the host redraws there;
    // the new one comes in at the bottom line, 60 columns wide.
    EXPECT_EQ(pixel(20, 309), pictureColour(0, 0));
    // Column 59 exists only in the second picture, as the first is 40 wide, so this pixel proves
    // which one is drawn.
    EXPECT_EQ(pixel(79, 309), pictureColour(0, 59));
    EXPECT_EQ(pixel(80, 309), kWhite);

    // The area keeps a copy: the caller's picture may go.
    ASSERT_EQ(setPicture(first), 0);
    // Disposed of before the idle event, since rendering is what reads the picture.
    TbDisposeHandle(first);
    host->forms.idle();
    EXPECT_EQ(fields().state, kPictureStill);
}

TEST_F(PictureAreaTest, RefusedAreasAndPictures) {
    ASSERT_TRUE(openForm());
    uint32_t disposed = form->ownVariable;
    Handle pic = picture(10, 10);
    harness::Form* other = form;
    // The second form is opened before the first is closed, so form names a live area throughout
    // the checks below.
    ASSERT_TRUE(openForm());
    host->forms.close(other);  // its area is disposed of: the old value is stale
    // The last block has the area's exact size, 4 + 40 = 44 bytes, and its signature in
    // little-endian order. It is refused because it was never lent by a creation event, so content
    // alone does not make an area.
    const struct {
        const char* name;
        uint32_t value;
    } areas[] = {{"0", 0},
                 {"a disposed area", disposed},
                 {"odd garbage", 0x12345679},
                 {"a picture, not an area", valueOf(pic)},
                 // Its picture and world fields would lead anywhere.
                 {"a block that only starts like an area", valueOf(makeHandle("baQZ" + std::string(40, '\x5A')))}};
    for (const auto& c : areas) {
        SCOPED_TRACE(c.name);
        uint32_t v = c.value;
        EXPECT_EQ(setPicture(&v, pic), kBadParameter);
    }

    Handle purged = picture(10, 10);
    // The Handle stays but its data is gone. The command tries to load it as a resource, and when
    // that brings nothing it answers the missing Handle code.
    TbEmptyHandle(purged);
    EXPECT_EQ(setPicture(purged), kMissingHandle) << "purged, and no resource to load it from";
    // An odd value is refused before it is followed as a Handle.
    uint32_t garbage = 0x12345679;
    int16_t flag = 0;
    EXPECT_EQ(callNamed("PictureAreaSetPicture", {&form->ownVariable, &garbage, &flag}), kMissingHandle);
    // The area gives up its former picture before it looks at the new one, so a refused picture
    // leaves it empty.
    EXPECT_EQ(fields().picture, nullptr);
    EXPECT_EQ(setPicture(makeHandle("")), 0) << "an empty picture empties the area";
    EXPECT_EQ(fields().picture, nullptr);
}

TEST_F(PictureAreaTest, CommandsOnHandlesLeaveALiveAreaAlone) {
    ASSERT_TRUE(openForm());
    Handle pic = picture(10, 10);
    ASSERT_EQ(setPicture(pic), 0);
    // The picture is still waiting, as no idle event has come since it was set. That lets the
    // callback check that the area kept its private copy as well as its size and signature.
    callHandleTakers(form->ownVariable, [&](const std::string& command) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(TbIsLiveHandle(form->ownVariable));
        EXPECT_EQ(TbGetHandleSize(handleOf(form->ownVariable)), static_cast<int32_t>(sizeof(PictureArea)));
        EXPECT_EQ(fields().signature, kPictureAreaSignature);
        EXPECT_NE(fields().picture, nullptr);
    });
    uint32_t own = form->ownVariable;
    int16_t flag = 0;
    EXPECT_EQ(callNamed("PictureAreaSetPicture", {&form->ownVariable, &own, &flag}), kMissingHandle)
        << "the area is no picture to copy";
}

TEST_F(PictureAreaTest, MalformedPicturesDrawNothing) {
    ASSERT_TRUE(openForm());
    // The lengths are given because the bytes contain zeros, at which a plain C string would end.
    std::string frameOnly = std::string("\0\x20\0\0\0\0\0\x64\0\x28", 10) + std::string(22, '\x9A');
    const struct {
        const char* name;
        std::string bytes;
        uint8_t state;  // after an idle event
    } cases[] = {
        {"a frame and garbage opcodes: rendered blank", frameOnly, kPictureStill},
        {"too short for a frame: never rendered", std::string("\0\x05\0\0\0", 5), kPictureNotRendered},
        {"an inverted frame", std::string("\0\x0A\0\x64\0\0\0\0\0\x28", 10), kPictureNotRendered},
        {"a frame wider than a world", std::string("\0\x0A\0\0\0\0\0\x10\x7F\xFF", 10), kPictureNotRendered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Accepted in each case: the command copies the bytes without examining them, and only
        // rendering finds out what they hold.
        ASSERT_EQ(setPicture(makeHandle(c.bytes)), 0);
        host->forms.idle();
        EXPECT_EQ(fields().state, c.state);
        // Starts the blank rendering scrolling and does nothing for the pictures never rendered.
        // Either way the window must stay white.
        click();
        for (int k = 0; k < 5; ++k) host->forms.idle();
        EXPECT_EQ(differences(0), "");
    }
}

TEST_F(PictureAreaTest, AllocationFailures) {
    // Creation.
    AreaEvent created{};
    created.what = kAreaCreated;
    Rect area{0, 0, 50, 50};
    int32_t unused = 0;
    uint32_t variable = 0;
    // Makes the nth allocation from here fail; 0 switches this off again.
    TbTestFailAllocation(1);
    EXPECT_EQ(call(57, {&created, &area, &unused, &variable}), kOutOfMemory) << "the memory error of the creation";
    TbTestFailAllocation(0);
    EXPECT_EQ(variable, 0u);

    ASSERT_TRUE(openForm());
    // A creation that fails leaves no area named, also in a variable that
    // named another form's area (a process variable two forms share): that
    // form's area would get this one's events and its disposal.
    variable = form->ownVariable;
    TbTestFailAllocation(1);
    EXPECT_EQ(call(57, {&created, &area, &unused, &variable}), kOutOfMemory);
    TbTestFailAllocation(0);
    EXPECT_EQ(variable, 0u);
    // Only the shared variable was cleared. The form's own variable still names its area, which
    // must be untouched.
    EXPECT_EQ(fields().signature, kPictureAreaSignature);

    // The copy of the picture.
    Handle pic = picture(40, 100);
    TbTestFailAllocation(1);
    EXPECT_EQ(setPicture(pic), kOutOfMemory);
    TbTestFailAllocation(0);
    EXPECT_EQ(fields().picture, nullptr);

    // The world: the picture waits for the next idle event.
    ASSERT_EQ(setPicture(pic), 0);
    // Fails the first allocation of the rendering, then the second, and so on, until a rendering
    // succeeds, so each point where memory can run out is tried.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        TbTestFailAllocation(n);
        host->forms.idle();
        // Read before the failure is switched off. Zero means that it was delivered, the only
        // accepted reason for a picture not yet rendered.
        bool reached = TbTestPendingFailure() == 0;
        TbTestFailAllocation(0);
        if (fields().state == kPictureStill) break;
        ASSERT_TRUE(reached) << "not rendered, though no allocation failed";
        EXPECT_NE(fields().picture, nullptr) << "still waiting";
        // Ends the loop should rendering never succeed.
        ASSERT_LT(n, 200);
    }
    click();
    EXPECT_EQ(differences(1), "");
}

TEST_F(PictureAreaTest, OtherEventsAnswer112) {
    ASSERT_TRUE(openForm());
    for (int16_t code : {int16_t(2), int16_t(3), int16_t(4), int16_t(5), int16_t(7), int16_t(15), int16_t(18),
                         int16_t(99), int16_t(-1)}) {
        SCOPED_TRACE(code);
        AreaEvent e{};
        e.what = code;
        host->forms.send(*form, e);
        EXPECT_EQ(e.message, kUnhandledAreaEvent);
        // With 0 in the variable the procedure returns before it looks at the event code, so the
        // message stays 0.
        uint32_t none = 0;
        AreaEvent lost{};
        lost.what = code;
        Rect area = form->area;
        int32_t unused = 0;
        call(57, {&lost, &area, &unused, &none});
        EXPECT_EQ(lost.message, 0) << "an event on no area does nothing";
    }
    // Kept because disposal clears the variable, and the old value is needed to check that the
    // Handle itself is gone.
    uint32_t before = form->ownVariable;
    host->forms.send(*form, 17);
    EXPECT_EQ(form->ownVariable, 0u) << "disposed of";
    EXPECT_FALSE(TbIsLiveHandle(before));
}

TEST_F(PictureAreaTest, ThePauseHoldsAcrossTheTickCountsWrap) {
    // Sixteen ticks before the count wraps to 0, so the pause of 180 ends at tick 164. A plain
    // comparison would take the present count as already past that.
    TbTestSetManualClock(1, 0xFFFFFFF0u);
    // Two lines and a picture of one row make a pass of three steps: the click draws the first,
    // and the loop draws the second and ends the pass.
    ASSERT_TRUE(openForm(Rect{0, 0, 2, 4}));
    ASSERT_EQ(setPicture(picture(4, 1)), 0);
    host->forms.idle();
    click();
    for (int k = 2; k <= 3; ++k) host->forms.idle();
    host->forms.idle();
    ASSERT_EQ(fields().step, 0) << "the pass has ended";
    EXPECT_EQ(fields().dueTime, 0xFFFFFFF0u + 180u);
    host->forms.idle();
    EXPECT_EQ(fields().step, 0) << "before the wrap, the pause is not over";
    TbTestAdvanceTicks(180);
    host->forms.idle();
    EXPECT_EQ(fields().step, 1);
}

}  // namespace

}  // namespace lathe
