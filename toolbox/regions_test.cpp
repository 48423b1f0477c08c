// Regions as rectangle sets: the operations, insetting, failures and the
// desktop region.
#include "toolbox/regions.h"

#include <string>

#include "toolbox/screens.h"
#include "toolbox_fixture.h"

using toolbox::testing::ToolboxTest;

namespace {

// The region's rectangles as "top,left,bottom,right" joined by spaces.
std::string describe(RgnHandle rgn) {
    // The rectangles are taken in the region's own numbering, so comparing this text checks their
    // canonical order as well as their edges. An empty region gives an empty string.
    std::string out;
    for (int32_t i = 0; i < TbRegionRectCount(rgn); ++i) {
        Rect r;
        TbGetRegionRect(rgn, i, &r);
        if (!out.empty()) out += ' ';
        out += std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
               std::to_string(r.right);
    }
    return out;
}

// The fixture owns what make() returns and disposes of it in TearDown, so a test may change such a
// region but must not dispose of it itself.
class Regions : public ToolboxTest {
protected:
    // Adds the rectangles to r one at a time through a scratch region, with r as both operand and
    // destination. The parts may touch or overlap, and an empty list gives the new region as it
    // came.
    RgnHandle make(std::initializer_list<Rect> parts) {
        RgnHandle r = TbNewRgn(), part = TbNewRgn();
        for (const Rect& p : parts) {
            TbRectRgn(part, &p);
            TbUnionRgn(r, part, r);
        }
        TbDisposeRgn(part);
        made_.push_back(r);
        return r;
    }
    void TearDown() override {
        for (RgnHandle r : made_) TbDisposeRgn(r);
        ToolboxTest::TearDown();
    }
    std::vector<RgnHandle> made_;
};

// The squares share 5,5 to 10,10, so the union needs three bands: rows 0 to 5 hold only a, rows 5
// to 10 run from a's left edge 0 to b's right edge 15, and rows 10 to 15 hold only b. The
// difference keeps columns 0 to 5 of the middle band.
TEST_F(Regions, SetOperations) {
    const Rect a{0, 0, 10, 10}, b{5, 5, 15, 15};
    const struct {
        const char* name;
        void (*op)(RgnHandle, RgnHandle, RgnHandle);
        const char* expected;
    } cases[] = {
        {"intersection", TbSectRgn, "5,5,10,10"},
        {"union", TbUnionRgn, "0,0,5,10 5,0,10,15 10,5,15,15"},
        {"difference", TbDiffRgn, "0,0,5,10 5,0,10,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RgnHandle ra = make({a}), rb = make({b}), out = make({});
        c.op(ra, rb, out);
        EXPECT_EQ(describe(out), c.expected);
        EXPECT_EQ(TbQDError(), 0);
        // Overwrites ra, so it has to come after the call that needs ra intact.
        c.op(ra, rb, ra);  // the destination may be an operand
        EXPECT_EQ(describe(ra), c.expected);
    }
    RgnHandle apart = make({}), x = make({a}), y = make({{20, 20, 30, 30}});
    TbSectRgn(x, y, apart);
    EXPECT_TRUE(TbEmptyRgn(apart));
    Rect bounds;
    TbGetRegionBounds(apart, &bounds);
    EXPECT_EQ(bounds.bottom - bounds.top, 0) << "an empty region's box is empty";
}

// The same square is built from a left and a right half, then from a top and a bottom half. The
// first pair must join within a band and the second across bands for both to end as one rectangle.
TEST_F(Regions, EqualSetsGiveEqualRegions) {
    RgnHandle one = make({{0, 0, 10, 5}, {0, 5, 10, 10}}), other = make({{0, 0, 5, 10}, {5, 0, 10, 10}});
    EXPECT_TRUE(TbEqualRgn(one, other));
    EXPECT_EQ(describe(one), "0,0,10,10");
}

// dh moves the left and right edges and dv the top and bottom ones. In "grown", dv = -3 takes rows
// 10 to 20 to 7 to 23, and dh = -2 takes columns 10 to 20 to 8 to 22. "Touching" fails if each
// part is inset alone, since that would leave a gap from column 6 to 14.
TEST_F(Regions, Inset) {
    const struct {
        const char* name;
        std::initializer_list<Rect> parts;
        int16_t dh, dv;
        const char* expected;
    } cases[] = {
        {"a rectangle", {{0, 0, 100, 200}}, 4, 4, "4,4,96,196"},
        {"grown", {{10, 10, 20, 20}}, -2, -3, "7,8,23,22"},
        {"to nothing", {{0, 0, 8, 100}}, 4, 4, ""},
        // An L shape: its corner shrinks on both arms.
        {"an L", {{0, 0, 10, 30}, {10, 0, 30, 10}}, 2, 2, "2,2,8,28 8,2,28,8"},
        // Two touching rectangles inset as one.
        {"touching", {{0, 0, 20, 10}, {0, 10, 20, 20}}, 4, 4, "4,4,16,16"},
        // Parts a pixel apart stay apart.
        {"apart", {{0, 0, 10, 10}, {0, 11, 10, 21}}, 1, 1, "1,1,9,9 1,12,9,20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RgnHandle r = make(c.parts);
        TbInsetRgn(r, c.dh, c.dv);
        EXPECT_EQ(describe(r), c.expected);
    }
}

// The widest rectangle is 65535 pixels on a side. Inset by 32767 it runs from -32768 + 32767 = -1
// to 32767 - 32767 = 0, which is one pixel. Moved by 32767, its far edge would be 65534 and is cut
// to 32767. In the case moved off the corner both edges are cut to 32767, so nothing remains.
TEST_F(Regions, ExtremeRectanglesStayInSixteenBits) {
    // Results past the 16-bit limits are cut at them, never wrapped around.
    const Rect widest{-32768, -32768, 32767, 32767};
    const struct {
        const char* name;
        Rect r;
        // A plain function pointer, so the lambdas cannot capture and each writes its own
        // distances.
        void (*op)(RgnHandle);
        const char* expected;
    } cases[] = {
        {"grown past the limits", widest, [](RgnHandle r) { TbInsetRgn(r, -32768, -32768); },
         "-32768,-32768,32767,32767"},
        {"inset to its middle pixel", widest, [](RgnHandle r) { TbInsetRgn(r, 32767, 32767); }, "-1,-1,0,0"},
        {"moved toward the far corner", widest, [](RgnHandle r) { TbOffsetRgn(r, 32767, 32767); }, "-1,-1,32767,32767"},
        {"moved off the far corner",
         {32000, 32000, 32767, 32767},
         [](RgnHandle r) { TbOffsetRgn(r, 32767, 32767); },
         ""},
        {"moved toward the near corner", widest, [](RgnHandle r) { TbOffsetRgn(r, -32768, -32768); },
         "-32768,-32768,-1,-1"},
        {"inverted", {10, 10, 0, 0}, [](RgnHandle) {}, ""},
        {"a hole in the widest", widest,
         [](RgnHandle r) {
             RgnHandle hole = TbNewRgn();
             // The hole is the single pixel 0,0. It splits row 0 into two rectangles and leaves
             // one full-width band above and one below.
             TbSetRectRgn(hole, 0, 0, 1, 1);
             TbDiffRgn(r, hole, r);
             TbDisposeRgn(hole);
         },
         "-32768,-32768,0,32767 0,-32768,1,0 0,1,1,32767 1,-32768,32767,32767"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RgnHandle r = make({});
        TbRectRgn(r, &c.r);
        c.op(r);
        EXPECT_EQ(describe(r), c.expected);
        // An empty expected text must go with an empty region, so the two ways of asking are
        // checked against each other.
        EXPECT_EQ(TbEmptyRgn(r) != 0, std::string(c.expected).empty());
    }
    Rect r = widest;
    TbInsetRect(&r, -32768, -32768);
    EXPECT_EQ(r.top, -32768);
    EXPECT_EQ(r.right, 32767);
    Rect moved{0, 0, 10, 10};
    // The top becomes 32767, and the bottom, 10 + 32767 = 32777, is cut to the same value, which
    // leaves no height.
    TbOffsetRect(&moved, 32767, 32767);
    EXPECT_TRUE(TbEmptyRect(&moved)) << "moved past the limit: cut, not wrapped to negative";
}

// Every operation against a pixel-by-pixel computation on a small grid, for
// many pseudo-random regions of up to four rectangles.
TEST_F(Regions, AgreeWithPixelSets) {
    // Grids are stored row by row, with pixel x,y at y * kSide + x.
    constexpr int kSide = 16;
    using Grid = std::vector<bool>;
    // The fixed seed gives the same regions on each run, so a failing round can be repeated.
    uint32_t seed = 12345;
    // Answers 0 to n - 1, and n must be above zero. The upper half of the seed is used because the
    // low bits of such a generator repeat after a short cycle.
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>((seed >> 16) % n);
    };
    // Draws the same one to four rectangles into the region and into the grid, clearing both
    // first. The grid never goes through the region code, so it can serve as the reference.
    auto randomRegion = [&](RgnHandle rgn, Grid* grid) {
        grid->assign(kSide * kSide, false);
        TbSetEmptyRgn(rgn);
        RgnHandle part = TbNewRgn();
        for (int k = next(4) + 1; k > 0; --k) {
            // The far edges depend on t and l, which must be drawn first. They lie between one
            // past the near edge and kSide: t = 15 leaves next(1) = 0 and b = 16. No rectangle is
            // empty or leaves the grid.
            int16_t t = next(kSide), l = next(kSide), b = static_cast<int16_t>(t + next(kSide - t) + 1),
                    r = static_cast<int16_t>(l + next(kSide - l) + 1);
            TbSetRectRgn(part, l, t, r, b);
            TbUnionRgn(rgn, part, rgn);
            for (int y = t; y < b; ++y)
                for (int x = l; x < r; ++x) (*grid)[y * kSide + x] = true;
        }
        TbDisposeRgn(part);
    };
    // Pixels off the grid count as outside the region, so callers may probe past its edges.
    auto at = [](const Grid& g, int y, int x) {
        return y >= 0 && x >= 0 && y < kSide && x < kSide && g[y * kSide + x];
    };
    RgnHandle a = make({}), b = make({}), out = make({});
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Grid ga, gb;
        randomRegion(a, &ga);
        randomRegion(b, &gb);
        const struct {
            void (*op)(RgnHandle, RgnHandle, RgnHandle);
            bool (*in)(bool, bool);
        } ops[] = {
            {TbUnionRgn, [](bool x, bool y) { return x || y; }},
            {TbSectRgn, [](bool x, bool y) { return x && y; }},
            {TbDiffRgn, [](bool x, bool y) { return x && !y; }},
        };
        for (const auto& o : ops) {
            o.op(a, b, out);
            // Goes one pixel beyond the grid on each side, to catch a result that spills over.
            for (int y = -1; y <= kSide; ++y)
                for (int x = -1; x <= kSide; ++x)
                    ASSERT_EQ(TbPtInRgn(Point{static_cast<int16_t>(y), static_cast<int16_t>(x)}, out) != 0,
                              o.in(at(ga, y, x), at(gb, y, x)))
                        << x << "," << y;
        }
        // Insetting by d keeps exactly the pixels whose (2d+1)-square lies in
        // the region; a negative inset grows by the square.
        int16_t d = static_cast<int16_t>(next(5) - 2);
        // d is between -2 and 2. TbInsetRgn changes its region in place, so it is given a copy.
        TbCopyRgn(a, out);
        TbInsetRgn(out, d, d);
        // Growing by 2 can reach pixels -2 to 17, and the scan from -3 to 18 also sees the first
        // pixel beyond.
        for (int y = -3; y < kSide + 3; ++y)
            for (int x = -3; x < kSide + 3; ++x) {
                bool expected;
                if (d >= 0) {
                    // Each pixel of the square must be set, and the search stops at the first that
                    // is not. With d = 0 the square is the pixel itself.
                    expected = true;
                    for (int dy = -d; dy <= d && expected; ++dy)
                        for (int dx = -d; dx <= d && expected; ++dx) expected = at(ga, y + dy, x + dx);
                } else {
                    expected = false;
                    // d is negative here, so the loops run from d up to -d, and one set pixel is
                    // enough.
                    for (int dy = d; dy <= -d && !expected; ++dy)
                        for (int dx = d; dx <= -d && !expected; ++dx) expected = at(ga, y + dy, x + dx);
                }
                ASSERT_EQ(TbPtInRgn(Point{static_cast<int16_t>(y), static_cast<int16_t>(x)}, out) != 0, expected)
                    << "inset " << d << " at " << x << "," << y;
            }
    }
}

TEST_F(Regions, CopyRectAndPoints) {
    RgnHandle r = make({}), copy = make({});
    // The arguments start with left, while Rect and describe() start with top, so 10, 20, 30, 40
    // reads back as 20,10,40,30. Point takes the row first as well.
    TbSetRectRgn(r, 10, 20, 30, 40);  // left, top, right, bottom
    EXPECT_EQ(describe(r), "20,10,40,30");
    TbCopyRgn(r, copy);
    EXPECT_TRUE(TbEqualRgn(r, copy));
    EXPECT_TRUE(TbPtInRgn(Point{20, 10}, r));
    EXPECT_FALSE(TbPtInRgn(Point{40, 10}, r)) << "the bottom edge is outside";
    TbSetRectRgn(r, 10, 20, 5, 40);
    EXPECT_TRUE(TbEmptyRgn(r)) << "an empty rectangle gives an empty region";
}

// With these edges rows 10 to 29 and columns 20 to 39 are inside. Apart from the bottom-right
// corner, each outside point misses in one direction only, so a wrong comparison on one edge shows
// up by itself.
TEST_F(Regions, APointOnTheTopOrLeftEdgeIsInsideOnTheBottomOrRightOutside) {
    const Rect r{10, 20, 30, 40};  // top, left, bottom, right
    const struct {
        const char* what;
        int16_t v, h;
        bool inside;
    } cases[] = {
        {"top-left corner", 10, 20, true},
        {"top edge", 10, 30, true},
        {"left edge", 20, 20, true},
        {"last row and column", 29, 39, true},
        {"bottom edge", 30, 30, false},
        {"right edge", 20, 40, false},
        {"bottom-right corner", 30, 40, false},
        {"above the top edge", 9, 30, false},
        {"left of the left edge", 20, 19, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TbPtInRect(Point{c.v, c.h}, &r) != 0, c.inside);
    }
    const Rect empty{10, 20, 10, 40};
    EXPECT_FALSE(TbPtInRect(Point{10, 20}, &empty)) << "an empty rectangle holds no point";
}

TEST_F(Regions, FailedOperationsLeaveTheDestination) {
    // out starts with a rectangle that is neither operand nor their union, so a partly stored
    // result could not pass for the old contents.
    RgnHandle a = make({{0, 0, 10, 10}}), b = make({{5, 5, 15, 15}}), out = make({{1, 1, 2, 2}});
    // The failure is set up after make() has built the regions, so that it strikes the union and
    // not the preparation.
    TbTestFailAllocation(1);
    TbUnionRgn(a, b, out);
    EXPECT_EQ(TbQDError(), kMemFullErr);
    EXPECT_EQ(describe(out), "1,1,2,2");
    TbTestFailAllocation(1);
    EXPECT_EQ(TbNewRgn(), nullptr);
    EXPECT_EQ(TbQDError(), kMemFullErr);
}

TEST_F(Regions, UnusableHandlesAreRefused) {
    Handle notARegion = TbNewHandleClear(4);
    // A null, a live Handle of 4 bytes, too small for the 10-byte region header, and an address
    // that is no Handle at all.
    for (RgnHandle bad : {static_cast<RgnHandle>(nullptr), notARegion, reinterpret_cast<RgnHandle>(0x12345678)}) {
        EXPECT_TRUE(TbEmptyRgn(bad));
        TbSetRectRgn(bad, 0, 0, 10, 10);
        EXPECT_EQ(TbQDError(), kNilHandleErr);
        TbDisposeRgn(bad);  // not a region: left alone
    }
    // The size is still readable, which shows that TbDisposeRgn did not free the Handle. The test
    // disposes of it itself.
    EXPECT_EQ(TbGetHandleSize(notARegion), 4);
    TbDisposeHandle(notARegion);
}

TEST_F(Regions, DesktopRegionLeavesOutTheMenuBar) {
    TbTestResetScreens();
    EXPECT_EQ(describe(TbGetGrayRgn()), "20,0,768,1024");
    EXPECT_EQ(TbGetMBarHeight(), 20);

    // The second screen stands to the right, from row -100 to 900. Only it covers rows -100 to 20,
    // because the menu bar takes the first 20 rows of the main screen. Both cover rows 20 to 768,
    // and the second alone goes on to 900.
    TbScreen two[] = {{{0, 0, 768, 1024}, 32, 1, 1}, {{-100, 1024, 900, 2304}, 16, 1, 1}};
    TbTestSetScreens(two, 2, 0, 20);
    EXPECT_EQ(describe(TbGetGrayRgn()), "-100,1024,20,2304 20,0,768,2304 768,1024,900,2304");
    GDHandle main = TbGetMainDevice(), second = TbGetNextDevice(TbGetDeviceList());
    EXPECT_EQ(main, TbGetDeviceList());
    EXPECT_TRUE(TbTestDeviceAttribute(main, kMainScreenAttribute));
    EXPECT_FALSE(TbTestDeviceAttribute(second, kMainScreenAttribute));
    EXPECT_EQ(TbGetDeviceDepth(second), 16);
    EXPECT_EQ(TbGetNextDevice(second), nullptr);

    // The main screen is now the second one, which is inactive and adds no area. The first screen
    // therefore keeps its top 20 rows.
    TbScreen inactive[] = {{{0, 0, 768, 1024}, 32, 1, 1}, {{0, 1024, 768, 2048}, 32, 0, 1}};
    TbTestSetScreens(inactive, 2, 1, 22);
    EXPECT_EQ(describe(TbGetGrayRgn()), "0,0,768,1024") << "the menu bar is on the inactive main screen";

    TbDisposeHandle(TbGetGrayRgn());
    EXPECT_EQ(TbMemError(), kMemWZErr) << "the desktop region is not the caller's to dispose of";
    EXPECT_FALSE(TbEmptyRgn(TbGetGrayRgn()));
    // second was obtained under the two-screen desktop, which has since been replaced, so its
    // rectangle must come back zeroed.
    TbTestResetScreens();
    Rect r;
    TbGetDeviceRect(second, &r);
    EXPECT_EQ(r.right, 0) << "a device of an earlier desktop names nothing";
}

}  // namespace
