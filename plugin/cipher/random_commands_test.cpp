// The random number commands through the entry point: one reproducible
// sequence, saved to and restored from BLOBs.
#include <cstring>

#include "cipher/generator_blob.h"
#include "lathe/init_block.h"
#include "lathe/result_codes.h"
#include "testing/plugin_fixture.h"

namespace lathe {

namespace {

using harness::Host;

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

// 64-bit FNV-1a, with multiplication wrapping modulo 2^64, so that a whole saved state can be
// checked against one golden number. Bytes are taken as unsigned char: a sign-extended byte above
// 0x7F would change the upper bits of the hash.
uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 0xCBF29CE484222325u;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3u;
    return h;
}

uint32_t reversed(uint32_t w) { return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24); }

// Calls each command by name through the plug-in's entry point, passing the addresses of the
// arguments. The generator state lives in the plug-in between calls, so the order of calls within
// a test decides what the draws answer.
class RandomCommands : public harness::PluginTest {
protected:
    int32_t save(uint32_t& variable) { return callNamed("RandomSaveState", {&variable}); }
    int32_t restore(uint32_t blob) { return callNamed("RandomRestoreState", {&blob}); }
    int32_t restore(Handle blob) { return restore(valueOf(blob)); }
    void seed(uint32_t a, uint32_t b) { callNamed("RandomSeed", {&a, &b}); }
    int32_t step(int16_t n) { return callNamed("RandomStep", {&n}); }
    // The bound is passed as a signed long but the command reads it as unsigned, so -1 asks for a
    // bound of 2^32 - 1.
    int32_t below(int32_t n) { return callNamed("RandomBelow", {&n}); }
    double real() {
        // No draw is negative, so a result that was never stored would show as -1.
        double d = -1;
        EXPECT_EQ(callNamedInto("RandomReal", {}, &d), static_cast<int32_t>(valueOf(&d))) << "the slot keeps R*";
        return d;
    }
    // The generator state as a saved blob's bytes; the state is not changed.
    std::string saved() {
        // Starting from an empty variable makes each call save into a new BLOB, so earlier ones
        // stay as they were.
        uint32_t v = 0;
        EXPECT_EQ(save(v), 0);
        owned.push_back(v);
        return bytesOf(handleOf(v));
    }
    // Ten draws, integers and reals mixed, as comparable numbers.
    std::vector<double> draws() {
        std::vector<double> out;
        // Even turns draw an integer below 7, 2007, 4007, 6007 and 8007, odd turns a real. Each
        // turn takes one step, so the state moves by ten.
        for (int i = 0; i < 10; ++i) out.push_back(i % 2 ? real() : below(1000 * i + 7));
        return out;
    }
};

TEST_F(RandomCommands, StartUpStateIsSeedZeroZero) {
    std::string fresh = saved();
    ASSERT_EQ(fresh.size(), size_t(kGeneratorBlobSize));
    // A golden saved state: the format's starting values and header.
    EXPECT_EQ(fnv1a(fresh), 0x8E83ECABA1E4A639u);
    EXPECT_EQ(fresh.substr(0, 14), std::string(10, '\0') + "grQZ")
        << "ten zero bytes, then \"ZQrg\" in the machine's order";

    // The draws move the state away from its start; without them the next comparison would hold
    // even if seeding did nothing.
    draws();
    seed(0, 0);
    EXPECT_EQ(saved(), fresh);
    host->shutDown();
    ASSERT_EQ(host->startUp(), kStartUpAnswer);
    EXPECT_EQ(saved(), fresh) << "every start begins the same sequence";
}

TEST_F(RandomCommands, GoldenDrawsAfterStartUp) {
    // The first shuffled values of the start-up state: reals show all 35 bits.
    const uint64_t shuffled[] = {0x6B2A6E991u, 0x4E3BF0FCFu, 0x40DBABF4Cu, 0x4EF2D32AEu};
    // A 35-bit value over 2^35 is exact in a double, so equality checks each bit. The first value,
    // 0x6B2A6E991, shifted right by 3 is 0xD654DD32, the word an integer draw would scale.
    for (uint64_t v : shuffled) EXPECT_EQ(real(), static_cast<double>(v) / 34359738368.0);
    seed(0xFFFFFFFFu, 0xFFFFFFFEu);  // seed words are unsigned
    // A bound of 2^32 - 1 answers the top 32 bits minus one, read as signed.
    const uint32_t top[] = {0xDE796C9A, 0xD240D928, 0xC6770DBA};
    // u·(2^32 - 1) is u·2^32 - u, whose upper word is u - 1 for u above 0. 0xDE796C9A thus gives
    // 0xDE796C99, negative as a signed long.
    for (uint32_t u : top) EXPECT_EQ(below(-1), static_cast<int32_t>(u - 1));
}

TEST_F(RandomCommands, SaveDrawRestoreRepeats) {
    uint32_t blob = 0;
    ASSERT_EQ(save(blob), 0);
    owned.push_back(blob);
    std::vector<double> first = draws();
    ASSERT_EQ(restore(blob), 0);
    EXPECT_EQ(draws(), first);
    ASSERT_EQ(restore(blob), 0);
    std::string before = saved();
    EXPECT_EQ(saved(), before) << "saving leaves the state alone";
    EXPECT_EQ(draws(), first);
}

TEST_F(RandomCommands, UpperTableNeverChanges) {
    std::string fresh = saved();
    for (int i = 0; i < 500; ++i) below(i), real(), step(3);
    std::string later = saved();
    // Byte ranges inside the BLOB: the table starts at 14, after the header; V[0]..V[63] take 512
    // bytes and V[64]..V[255] the other 1,536.
    const size_t table = offsetof(GeneratorBlob, state) + offsetof(GeneratorState, v);
    const size_t lower = 64 * sizeof(GeneratorSlot), upper = sizeof(GeneratorState::v) - lower;
    EXPECT_EQ(later.substr(table + lower, upper), fresh.substr(table + lower, upper));
    EXPECT_NE(later.substr(table, lower), fresh.substr(table, lower));
}

TEST_F(RandomCommands, SaveMakesOrResizesTheBlob) {
    const struct {
        const char* name;
        // -1 means that no Handle is made; 0 is taken by the empty BLOB.
        int32_t size;
        bool garbage;
    } cases[] = {
        {"empty variable", -1, false}, {"value that is no Handle", -1, true}, {"empty BLOB", 0, false},
        {"smaller BLOB", 5, false},    {"larger BLOB", 3000, false},
    };
    std::string expected = saved();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Handle h = c.size >= 0 ? makeHandle(std::string(static_cast<size_t>(c.size), 'q')) : nullptr;
        uint32_t variable = c.garbage ? 0x12345678u : valueOf(h);
        ASSERT_EQ(save(variable), 0);
        owned.push_back(variable);
        if (h) {
            EXPECT_EQ(variable, valueOf(h)) << "the BLOB's own Handle is reused";
        }
        EXPECT_EQ(bytesOf(handleOf(variable)), expected);
    }
}

TEST_F(RandomCommands, SaveFailureWritesNothing) {
    std::string state = saved();
    uint32_t empty = 0;
    TbTestFailAllocation(1);
    EXPECT_EQ(save(empty), kOutOfMemory);
    EXPECT_EQ(empty, 0u) << "the variable holds no Handle";

    Handle small = makeHandle("abc");
    uint32_t variable = valueOf(small);
    // Armed only after makeHandle, so the failure meets the save, which has to grow the BLOB from
    // 3 to 2,078 bytes.
    TbTestFailAllocation(1);
    EXPECT_EQ(save(variable), kOutOfMemory);
    EXPECT_EQ(variable, valueOf(small)) << "the variable keeps its old Handle";
    EXPECT_EQ(bytesOf(small), "abc");
    EXPECT_EQ(saved(), state) << "the generator is untouched";
}

// Several cases below carry the bytes of `good` intact or nearly so. The draw keeps the current
// state different from them, so a wrongly accepted BLOB would show in the final comparison.
TEST_F(RandomCommands, RestoreRefusesWhatIsNoSavedState) {
    std::string good = saved();
    below(5);  // the state now differs from `good`
    std::string current = saved();

    Handle disposed = makeHandle(good);
    uint32_t stale = valueOf(disposed);
    TbDisposeHandle(disposed);
    Handle purged = makeHandle(good);
    TbEmptyHandle(purged);
    std::string dead = good;
    const uint32_t marker = kGeneratorDeadMarker;
    std::memcpy(&dead[10], &marker, 4);
    std::string otherSignature = good;
    // One flipped bit turns the Q of the signature into P, which matches neither byte order.
    otherSignature[12] ^= 1;

    const struct {
        const char* name;
        uint32_t blob;
        int32_t expected;
    } cases[] = {
        {"empty variable", 0, kMissingHandle},
        {"value that is no Handle", 0x12345678u, kMissingHandle},
        {"odd value", valueOf(makeHandle(good)) | 1, kMissingHandle},
        {"disposed Handle", stale, kMissingHandle},
        {"purged Handle", valueOf(purged), kMissingHandle},
        {"2,077 bytes", valueOf(makeHandle(good.substr(0, 2077))), kBadParameter},
        {"2,079 bytes", valueOf(makeHandle(good + "x")), kBadParameter},
        {"empty BLOB", valueOf(makeHandle("")), kBadParameter},
        {"disposed cipher context", valueOf(makeHandle(dead)), kBadParameter},
        {"other signature", valueOf(makeHandle(otherSignature)), kBadParameter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restore(c.blob), c.expected);
        EXPECT_EQ(saved(), current) << "the generator is untouched";
    }
}

TEST_F(RandomCommands, ByteReversedBlobRestoresTheSameState) {
    for (int i = 0; i < 40; ++i) below(i);
    std::string native = saved();
    std::string foreign = native;
    // Words start at offset 10: the signature, then the 516 words of the state. The ten bytes
    // before them are zero and stay as they are.
    for (size_t offset = 10; offset < foreign.size(); offset += 4) {
        uint32_t w;
        std::memcpy(&w, &foreign[offset], 4);
        w = reversed(w);
        std::memcpy(&foreign[offset], &w, 4);
    }
    seed(1, 1);
    ASSERT_EQ(restore(makeHandle(foreign)), 0);
    EXPECT_EQ(saved(), native);
}

TEST_F(RandomCommands, RestoredValuesAreReducedModulo2To35) {
    // Every value 2^35 - 1 with garbage above bit 34: each slot reads as the
    // largest valid value, and no real reaches 1.0.
    std::string blob = saved();
    std::memset(&blob[offsetof(GeneratorBlob, state)], 0xFF, sizeof(GeneratorState));
    ASSERT_EQ(restore(makeHandle(blob)), 0);
    EXPECT_EQ(real(), 1.0 - 1.0 / 34359738368.0);
    for (int i = 0; i < 1000; ++i) ASSERT_LT(real(), 1.0);

    std::string again = saved();
    // 258 slots: the table, X and Y. Draws never rewrite V[64]..V[255], so their high words still
    // show what restoring made of the 0xFFFFFFFF put in.
    for (size_t slot = 0; slot < sizeof(GeneratorState) / sizeof(GeneratorSlot); ++slot) {
        GeneratorSlot s;
        std::memcpy(&s, &again[offsetof(GeneratorBlob, state) + slot * sizeof s], sizeof s);
        ASSERT_LE(s.high, 7u) << "slot " << slot;
    }
}

TEST_F(RandomCommands, SeedRestartsTheSequence) {
    // These come first because they need the start-up state, which the last seed must reproduce.
    std::vector<double> startUp = draws();
    seed(123, 456);
    std::vector<double> seeded = draws();
    EXPECT_NE(seeded, startUp);
    seed(123, 456);
    EXPECT_EQ(draws(), seeded);
    seed(0, 0);
    EXPECT_EQ(draws(), startUp);
}

TEST_F(RandomCommands, EveryDrawTakesOneStep) {
    std::vector<double> plain;
    for (int i = 0; i < 4; ++i) plain.push_back(real());
    seed(0, 0);
    // Three steps whose answers do not depend on the sequence, then a fourth draw to show where it
    // stands.
    EXPECT_EQ(below(0), 0);
    EXPECT_EQ(below(1), 0);
    step(8);
    EXPECT_EQ(real(), plain[3]) << "0 and 1 bounds and a step each move the sequence by one";

    // Bounds up to 2^31 - 1 stay in range.
    for (int32_t n : {2, 3, 1000, 0x7FFFFFFF})
        for (int i = 0; i < 200; ++i) {
            int32_t r = below(n);
            ASSERT_TRUE(r >= 0 && r < n) << r << " for a bound of " << n;
        }
}

// The answer is worked out in 32 bits: 35 - (-32768) is 32803, which a 16-bit integer could not
// hold.
TEST_F(RandomCommands, StepAnswers35MinusItsCount) {
    const struct {
        int16_t n;
        int32_t expected;
    } cases[] = {
        {0, 35}, {1, 34}, {32, 3}, {35, 0}, {36, -1}, {-1, 36}, {32767, -32732}, {-32768, 32803},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(step(c.n), c.expected);
    }
}

}  // namespace

}  // namespace lathe
