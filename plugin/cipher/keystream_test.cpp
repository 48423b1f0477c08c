// The keystream's paths against the one-step loop, in this program (the
// paths are forced here, whatever the plug-in chose): the same bytes and the
// same state for every length, start and state, over consecutive
// applications with random commands between them; and the key set-up by
// jumps against the one by single advances. A path this processor lacks is
// skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "cipher/commands.h"
#include "cipher/generator_blob.h"
#include "cipher/keystream.h"
#include "cipher/keystream_blocks.h"
#include "cipher/keystream_path.h"
#include "cipher/testing/keystream_path_control.h"
#include "cipher/twin_jump.h"
#include "test_support/handle_value.h"
#include "test_support/pascal_string.h"
#include "toolbox/memory.h"

namespace lathe {

namespace {

using toolbox::testing::handleOf;
using toolbox::testing::PascalString;
using toolbox::testing::valueOf;

bool sameState(const GeneratorState& a, const GeneratorState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// States as the cipher meets them: seeded and moved on, or any bytes from
// outside, normalized as the commands do first.
std::vector<GeneratorState> someStates() {
    std::mt19937 random(2718);
    std::vector<GeneratorState> states;
    for (uint32_t a : {0u, 0xFFFFFFFFu, 12345u}) {
        GeneratorState s;
        twin::seed(s, a, ~a);
        for (uint32_t n = random() % 1000; n > 0; --n) twin::shuffle(s);
        states.push_back(s);
    }
    for (int i = 0; i < 3; ++i) {
        GeneratorState s;
        uint32_t* words = reinterpret_cast<uint32_t*>(&s);
        for (size_t k = 0; k < sizeof s / 4; ++k) words[k] = random();
        twin::normalize(s);
        states.push_back(s);
    }
    return states;
}

std::string someBytes(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
}

std::string pathName(const ::testing::TestParamInfo<KeystreamPath>& info) {
    switch (info.param) {
        case KeystreamPath::Reference: return "OneStep";
        case KeystreamPath::Sse2: return "Sse2";
        case KeystreamPath::Avx2: return "Avx2";
    }
    return "Unknown";
}

}  // namespace

// GoogleTest names the parameter of a failed test by this.
void PrintTo(KeystreamPath path, std::ostream* out) { *out << keystreamPathName(path); }

namespace {

// Each test runs with its path forced, and puts the best one back after it.
class KeystreamPaths : public ::testing::TestWithParam<KeystreamPath> {
protected:
    void SetUp() override {
        if (!testing::useKeystreamPath(GetParam()))
            GTEST_SKIP() << "this processor has no " << keystreamPathName(GetParam());
    }
    void TearDown() override { testing::useKeystreamPath(bestKeystreamPath()); }
};

using BlockPaths = KeystreamPaths;
using AllPaths = KeystreamPaths;

// Every length from 0 to 4,099 bytes (at least three stretches of steps drawn
// ahead and two groups more), so each stretch and group boundary and every
// 4k+1, 4k+2 and 4k+3 piece rule is crossed; the start moves through the four
// alignments, independently of the length's remainder.
TEST_P(BlockPaths, SameBytesAndStateAsTheOneStepLoop) {
    const int32_t ahead = std::max(keystream::kSse2Ahead, keystream::kAvx2Ahead);
    const int32_t longest = std::max(4099, 3 * ahead * 4 + 2 * 16 * 4 + 3);
    std::string plain = someBytes(longest + 3, 1);
    int32_t checked = 0;
    for (const GeneratorState& start : someStates()) {
        for (int32_t n = 0; n <= longest; ++n) {
            const int32_t offset = (n / 4) % 4;
            std::string expected = plain, got = plain;
            GeneratorState expectedState = start, gotState = start;
            applyKeystreamOneStep(expectedState, reinterpret_cast<uint8_t*>(&expected[offset]), n);
            applyKeystream(gotState, reinterpret_cast<uint8_t*>(&got[offset]), n);
            ASSERT_EQ(got, expected) << n << " bytes from offset " << offset;
            ASSERT_TRUE(sameState(gotState, expectedState)) << n << " bytes from offset " << offset;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// A long run in one call: a thousand blocks, and the state after them.
TEST_P(BlockPaths, LongRunGivesTheSameBytesAndState) {
    std::string expected = someBytes(2000003, 2), got = expected;
    GeneratorState expectedState = someStates().back(), gotState = expectedState;
    applyKeystreamOneStep(expectedState, reinterpret_cast<uint8_t*>(&expected[1]), 2000001);
    applyKeystream(gotState, reinterpret_cast<uint8_t*>(&got[1]), 2000001);
    EXPECT_TRUE(got == expected);
    EXPECT_TRUE(sameState(gotState, expectedState));
}

// The commands on one context in a row, the same stream continued, with
// random commands on the context's state between the applications and the
// state saved after each: run once on the forced path and once on the one-step
// loop, every saved state, draw and byte must agree.
struct Transcript {
    std::vector<std::string> data;
    std::vector<std::string> saved;
    std::vector<int32_t> draws;
};

Transcript runCommands() {
    Transcript t;
    std::mt19937 random(31415);
    uint32_t context = 0;
    PascalString key("a key longer than seven characters");
    EXPECT_EQ(CipherNew(&context, key), 0);
    GeneratorState randomState;
    twin::seed(randomState, 0, 0);
    uint32_t saved = 0;
    for (int round = 0; round < 40; ++round) {
        const int32_t length = static_cast<int32_t>(random() % 5000);
        std::string bytes = someBytes(static_cast<size_t>(length), static_cast<uint32_t>(round));
        Handle h = nullptr;
        EXPECT_EQ(TbPtrToHandle(bytes.data(), &h, length), 0);
        uint32_t blob = valueOf(h);
        if (round % 3 == 0) {
            TextParam text{static_cast<int16_t>(length), h};
            CipherApplyText(&context, &text);
        } else {
            CipherApplyBlob(&context, &blob);
        }
        t.data.emplace_back(*h, static_cast<size_t>(length));
        TbDisposeHandle(h);

        // The context as the random state: drawn from, saved, and handed back
        // to the cipher where the draws left it.
        EXPECT_EQ(RandomRestoreState(randomState, context), 0);
        EXPECT_EQ(RandomSaveState(randomState, &saved), 0);
        t.saved.emplace_back(*handleOf(saved), kGeneratorBlobSize);
        for (uint32_t n = random() % 4; n > 0; --n) {
            t.draws.push_back(RandomBelow(randomState, random()));
            t.draws.push_back(RandomStep(randomState, 3));
        }
        EXPECT_EQ(RandomSaveState(randomState, &context), 0);
    }
    CipherDispose(&context);
    TbDisposeHandle(handleOf(saved));
    return t;
}

TEST_P(BlockPaths, ConsecutiveCommandsContinueTheSameStream) {
    Transcript got = runCommands();
    ASSERT_TRUE(testing::useKeystreamPath(KeystreamPath::Reference));
    Transcript expected = runCommands();
    ASSERT_EQ(got.data.size(), expected.data.size());
    for (size_t i = 0; i < got.data.size(); ++i) {
        ASSERT_TRUE(got.data[i] == expected.data[i]) << "application " << i;
        ASSERT_TRUE(got.saved[i] == expected.saved[i]) << "state saved after application " << i;
    }
    EXPECT_EQ(got.draws, expected.draws);
}

INSTANTIATE_TEST_SUITE_P(Keystream, BlockPaths, ::testing::Values(KeystreamPath::Sse2, KeystreamPath::Avx2), pathName);

// Golden bytes on every path, in this program: the 4,099 zero bytes
// enciphered with "Lathe" that the plug-in's own golden test hashes.
TEST_P(AllPaths, GoldenKeystream) {
    uint32_t context = 0;
    PascalString key("Lathe");
    ASSERT_EQ(CipherNew(&context, key), 0);
    Handle h = TbNewHandleClear(4099);
    uint32_t blob = valueOf(h);
    CipherApplyBlob(&context, &blob);
    uint64_t hash = 0xCBF29CE484222325u;
    for (int32_t i = 0; i < 4099; ++i) hash = (hash ^ static_cast<uint8_t>((*h)[i])) * 0x100000001B3u;
    EXPECT_EQ(hash, 0x346A2991B1629883u);
    TbDisposeHandle(h);
    CipherDispose(&context);
}

INSTANTIATE_TEST_SUITE_P(Keystream, AllPaths,
                         ::testing::Values(KeystreamPath::Reference, KeystreamPath::Sse2, KeystreamPath::Avx2),
                         pathName);

// The key set-up by one jump per character against one advance per unit of
// the character's byte value, for keys of every length a string holds.
TEST(KeySetUp, JumpsGiveTheStateOfSingleAdvances) {
    std::mt19937 random(42);
    for (int length = 0; length <= 255; ++length) {
        PascalString key(someBytes(static_cast<size_t>(length), random()));
        GeneratorState expected;
        const uint8_t* k = key.bytes;
        twin::seed(expected, (uint32_t(k[0]) << 24) | (uint32_t(k[1]) << 16) | (uint32_t(k[2]) << 8) | k[3],
                   (uint32_t(k[4]) << 24) | (uint32_t(k[5]) << 16) | (uint32_t(k[6]) << 8) | k[7]);
        for (int i = 8; i <= length; ++i)
            for (int n = k[i]; n > 0; --n) twin::advance(expected);

        uint32_t context = 0;
        ASSERT_EQ(CipherNew(&context, key), 0);
        GeneratorState got = readGeneratorState(handleOf(context));
        CipherDispose(&context);
        ASSERT_TRUE(sameState(got, expected)) << "key of " << length << " characters";
    }
}

// Every jump of 0 to 255 steps, and a run of 32,767 of them (the longest text
// a method holds), against single advances.
TEST(KeySetUp, EveryJumpIsItsNumberOfAdvances) {
    GeneratorState jumped, stepped;
    twin::seed(jumped, 7, 9);
    stepped = jumped;
    for (int n = 0; n <= 255; ++n) {
        twin::advanceBy(jumped, static_cast<uint8_t>(n));
        for (int i = 0; i < n; ++i) twin::advance(stepped);
        ASSERT_TRUE(sameState(jumped, stepped)) << n << " steps";
    }
    std::string values = someBytes(32767, 5);
    for (char c : values) {
        twin::advanceBy(jumped, static_cast<uint8_t>(c));
        for (int i = static_cast<uint8_t>(c); i > 0; --i) twin::advance(stepped);
    }
    EXPECT_TRUE(sameState(jumped, stepped));
}

}  // namespace

}  // namespace lathe
