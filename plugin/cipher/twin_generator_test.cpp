// The twin generator's arithmetic, step by step, and golden values that guard
// the format: saved states and enciphered data depend on every bit.
#include "cipher/twin_generator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lathe {

namespace {

constexpr uint64_t kTop = (uint64_t(1) << 35) - 1;

// Seeding writes every word of the record, so it can start out uninitialized.
GeneratorState seeded(uint32_t a, uint32_t b) {
    GeneratorState s;
    twin::seed(s, a, b);
    return s;
}

// Comparing bytes is comparing values here: the record is 516 32-bit words with no padding between
// them.
bool sameState(const GeneratorState& a, const GeneratorState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Starting from 2^35 - 1, which is -1 modulo 2^35, a step gives the increment minus the
// multiplier: for X -423310824, which wraps to 33936427544.
TEST(TwinGenerator, CongruentialSteps) {
    const struct {
        const char* name;
        // This type selects the uint64_t overloads of stepX and stepY.
        uint64_t (*step)(uint64_t);
        uint64_t from, to;
    } cases[] = {
        {"X from 0 gives the increment", twin::stepX, 0, 2718281829u},
        {"Y from 0 gives the increment", twin::stepY, 0, 3141592653u},
        {"X from 1 gives the sum of both constants", twin::stepX, 1, 5859874482u},
        {"Y from 1 gives the sum of both constants", twin::stepY, 1, 5859874482u},
        // (2718281829 - 3141592653) mod 2^35
        {"X from 2^35 - 1", twin::stepX, kTop, 33936427544u},
        // (3141592653 - 2718281829) mod 2^35
        {"Y from 2^35 - 1", twin::stepY, kTop, 423310824u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.step(c.from), c.to);
    }

    // advance() steps X and Y once each, from their own values only.
    GeneratorState s = seeded(0, 0);
    GeneratorState before = s;
    twin::advance(s);
    EXPECT_EQ(twin::get(s.x), twin::stepX(twin::get(before.x)));
    EXPECT_EQ(twin::get(s.y), twin::stepY(twin::get(before.y)));
    EXPECT_EQ(std::memcmp(s.v, before.v, sizeof s.v), 0) << "advance leaves the table alone";
}

// The steps work on word halves; they must equal the definition
// (a·v + c) mod 2^64 mod 2^35 for every value, including high words that
// only a state from outside can hold.
TEST(TwinGenerator, StepsOnWordHalvesMatchTheDefinition) {
    uint64_t v = 0x123456789ABCDEFu;
    for (int i = 0; i < 100000; ++i) {
        v = v * 6364136223846793005u + 1442695040888963407u;  // any 64-bit values
        // Each value is tried twice, cut to 35 bits as in a valid state and with its high word
        // whole.
        for (uint64_t x : {v & twin::kMask35, v}) {
            // The product on the right wraps modulo 2^64, which does no harm because 2^35 divides
            // 2^64. The step itself reaches the same bits with high·5, as both multipliers are 5
            // modulo 8.
            ASSERT_EQ(twin::stepX(x), (twin::kPi * x + twin::kE) & twin::kMask35) << std::hex << x;
            ASSERT_EQ(twin::stepY(x), (twin::kE * x + twin::kPi) & twin::kMask35) << std::hex << x;
        }
    }
}

TEST(TwinGenerator, SeedFillsTheTableWithTheFirstValuesOfX) {
    GeneratorState s = seeded(7, 9);
    GeneratorState origin = seeded(0, 0);
    EXPECT_EQ(twin::get(s.v[0]), twin::get(origin.v[0]) + 7) << "X starts at X0 + a";
    for (int i = 1; i < 256; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(twin::get(s.v[i]), twin::stepX(twin::get(s.v[i - 1])));
    }
    // Each slot is filled before the step, so X ends one step past the last slot, 256 steps from
    // its start.
    EXPECT_EQ(twin::get(s.x), twin::stepX(twin::get(s.v[255])));
    EXPECT_EQ(twin::get(s.y), twin::get(seeded(0, 9).y)) << "a does not feed Y";
    EXPECT_EQ(twin::get(s.x), twin::get(seeded(7, 0).x)) << "b does not feed X";
}

// Golden values of the format; they must never change.
TEST(TwinGenerator, GoldenStateAndOutputs) {
    GeneratorState s = seeded(0, 0);
    EXPECT_EQ(twin::get(s.v[0]), 0x1D2B3C4E5u);
    EXPECT_EQ(twin::get(s.v[1]), 0x7053DA746u);
    EXPECT_EQ(twin::get(s.v[255]), 0x4C9968D80u);
    EXPECT_EQ(twin::get(s.x), 0x6676F3FE5u);
    EXPECT_EQ(twin::get(s.y), 0x48AC355E1u);

    const uint32_t first[] = {0xD654DD32, 0x9C77E1F9, 0x81B757E9, 0x9DE5A655, 0x055E3F9C, 0x1E74C857};
    // The first draw shows the path: Y is 0x48AC355E1, so its bits 29-34 are 4·8 + 4 = 36, and the
    // top 32 bits of V[36] are answered. V[36] then takes X, and both generators step.
    for (uint32_t expected : first) EXPECT_EQ(twin::next32(s), expected);

    GeneratorState t = seeded(0xDEADBEEF, 0x12345678);
    const uint32_t other[] = {0x8558F7CC, 0x17EFEEA8, 0x90F8BA15, 0x8AAD1658};
    for (uint32_t expected : other) EXPECT_EQ(twin::next32(t), expected);
}

TEST(TwinGenerator, NextBelowScalesTheTop32Bits) {
    // The same outputs as above, scaled: n is unsigned, 0 and 1 give 0.
    GeneratorState s = seeded(0, 0);
    // The order of the cases matters, as each takes the next output. The third is 0x81B757E9,
    // about 0.507 of 2^32, which a bound of 10 scales to 5.
    const struct {
        uint32_t n, expected;
    } cases[] = {
        {0, 0}, {1, 0}, {10, 5}, {1000, 616}, {0x80000000u, 0x055E3F9Cu >> 1}, {0xFFFFFFFFu, 0x1E74C857u - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(twin::nextBelow(s, c.n), c.expected);
    }
}

TEST(TwinGenerator, EveryOutputTakesExactlyOneStep) {
    GeneratorState a = seeded(1, 2), b = seeded(1, 2);
    twin::next32(a);
    // Bounds of 0 and 1 have a fixed answer, yet they must consume an output like any other, or
    // sequences drawn with them would shift.
    twin::nextBelow(a, 0);
    twin::nextBelow(a, 1);
    twin::nextUnit(a);
    for (int i = 0; i < 4; ++i) twin::shuffle(b);
    EXPECT_TRUE(sameState(a, b));
}

TEST(TwinGenerator, SeedingRestartsTheSequenceWhateverTheRecordHeld) {
    GeneratorState clean = seeded(11, 22);
    GeneratorState dirty;
    // A fill unlike the seeded state: a word that seeding left unwritten or took from the old
    // record would show.
    std::memset(&dirty, 0xA5, sizeof dirty);
    twin::seed(dirty, 11, 22);
    EXPECT_TRUE(sameState(clean, dirty));

    uint32_t first[20];
    for (int i = 0; i < 20; ++i) first[i] = i % 3 == 0 ? twin::next32(dirty) : twin::nextBelow(dirty, 1000 + i);
    twin::seed(dirty, 11, 22);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i % 3 == 0 ? twin::next32(dirty) : twin::nextBelow(dirty, 1000 + i), first[i]);
    }
}

TEST(TwinGenerator, ShuffleTakesItsIndexFromBits29To34OfY) {
    const struct {
        uint64_t y;
        unsigned index;
    } cases[] = {
        {0, 0},
        {uint64_t(1) << 29, 1},
        {(uint64_t(5) << 29) | 0x1FFFFFFF, 5},  // bits below 29 play no part
        {kTop, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        GeneratorState s = seeded(0, 0);
        // Each slot holds 1000 plus its index, so the value drawn names the slot it came from.
        for (int i = 0; i < 256; ++i) twin::put(s.v[i], 1000 + i);
        twin::put(s.x, 77);
        twin::put(s.y, c.y);
        EXPECT_EQ(twin::shuffle(s), 1000u + c.index);
        EXPECT_EQ(twin::get(s.v[c.index]), 77u) << "the slot takes the old X";
        EXPECT_EQ(twin::get(s.x), twin::stepX(77));
        EXPECT_EQ(twin::get(s.y), twin::stepY(c.y));
    }
}

TEST(TwinGenerator, UpperTableNeverChanges) {
    GeneratorState s = seeded(3, 4);
    GeneratorState fill = s;
    for (int i = 0; i < 20000; ++i) twin::shuffle(s);
    EXPECT_EQ(std::memcmp(&s.v[64], &fill.v[64], 192 * sizeof(GeneratorSlot)), 0);
    EXPECT_NE(std::memcmp(&s.v[0], &fill.v[0], 64 * sizeof(GeneratorSlot)), 0);
}

TEST(TwinGenerator, NextUnitStaysBelowOne) {
    const struct {
        uint64_t slot;
        double expected;
    } cases[] = {
        {kTop, 1.0 - 1.0 / 34359738368.0},
        {0, 0.0},
        {1, 1.0 / 34359738368.0},
        {uint64_t(1) << 34, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        GeneratorState s = seeded(0, 0);
        // With the same value in each slot, the index that Y picks does not matter.
        for (auto& slot : s.v) twin::put(slot, c.slot);
        double u = twin::nextUnit(s);
        EXPECT_EQ(u, c.expected);
        EXPECT_LT(u, 1.0);
    }
}

TEST(TwinGenerator, NormalizeReducesModulo2To35) {
    GeneratorState s = seeded(0, 0);
    GeneratorState valid = s;
    // Only bits above the low three are set, so masking with 7 brings back the original high word.
    for (auto& slot : s.v) slot.high |= 0xFFFFFFF8u;
    s.x.high |= 0x10;
    // Here the original low bits are lost, so the expected high word is 7, not the seeded 4.
    s.y.high = 0xFFFFFFFFu;
    twin::normalize(s);
    valid.y.high = 7;
    EXPECT_TRUE(sameState(s, valid));
    twin::normalize(valid);
    EXPECT_TRUE(sameState(s, valid)) << "a valid state is left as it is";
}

}  // namespace

}  // namespace lathe
