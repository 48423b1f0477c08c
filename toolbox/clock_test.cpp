// The tick count: its arithmetic from milliseconds, and the manual clock that
// tests and method scripts move.
#include "clock_ticks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>

#include "toolbox/clock.h"
#include "toolbox/testing.h"

namespace toolbox {
namespace {

uint32_t divided(uint64_t ms) { return static_cast<uint32_t>(ms * 3 / 50); }  // exact below 2^62

TEST(ClockTicks, AreMillisecondsTimesSixtyOverAThousand) {
    const uint64_t cases[] = {
        0,
        16,
        17,
        49,
        50,
        999,
        1000,
        0xFFFFFFFFull,
        0x100000000ull,
        0x100000000ull + 16,
        0x100000000ull + 17,  // the low word's wrap
        3 * 0x100000000ull + 7,
        0x2A00000000ull,
        99999999ull << 32 | 0xFFFFFFFF,
        100000000ull << 32,  // either side of the shortcut's end
        (1ull << 62) - 1,
    };
    for (uint64_t ms : cases) EXPECT_EQ(ticksOfMilliseconds(ms), divided(ms)) << ms;
    std::mt19937_64 random(20261220);
    for (int i = 0; i < 200000; ++i) {
        uint64_t ms = random() >> (2 + i % 30);
        ASSERT_EQ(ticksOfMilliseconds(ms), divided(ms)) << ms;
    }
}

TEST(ClockTicks, TheManualClockIsTheTickCount) {
    TbTestSetManualClock(1, 0xFFFFFFF0);
    EXPECT_EQ(TbTickCount(), 0xFFFFFFF0u);
    TbTestAdvanceTicks(0x20);
    EXPECT_EQ(TbTickCount(), 0x10u) << "the tick count wraps";
    TbTestSetManualClock(0, 0);
    uint32_t before = divided(GetTickCount64());
    uint32_t now = TbTickCount();
    EXPECT_LE(now - before, 1u) << "the real clock again";
}

}  // namespace
}  // namespace toolbox
