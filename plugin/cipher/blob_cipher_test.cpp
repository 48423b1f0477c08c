// The blob cipher through the entry point: contexts from keys, the keystream
// over texts and BLOBs, and contexts that are not valid.
#include <algorithm>
#include <cstring>

#include "cipher/generator_blob.h"
#include "lathe/result_codes.h"
#include "test_support/pascal_string.h"
#include "testing/plugin_fixture.h"
#include "testing/text_argument.h"

namespace lathe {

namespace {

using toolbox::testing::handleOf;
using toolbox::testing::PascalString;
using toolbox::testing::valueOf;

std::string fromHex(const char* hex) {
    std::string out;
    for (; hex[0] && hex[1]; hex += 2) out += static_cast<char>(std::stoi(std::string(hex, 2), nullptr, 16));
    return out;
}

// Bytes that are not all alike, so a wrong keystream position shows.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 37 + 11);
    return s;
}

class BlobCipher : public harness::PluginTest {
protected:
    int32_t cipherNew(uint32_t& context, const std::string& key) {
        PascalString keyString(key);
        return callNamed("CipherNew", {&context, keyString.bytes});
    }
    uint32_t context(const std::string& key) {
        uint32_t c = 0;
        EXPECT_EQ(cipherNew(c, key), 0);
        owned.push_back(c);
        return c;
    }
    void applyBlob(uint32_t& context, uint32_t& blob) { callNamed("CipherApplyBlob", {&context, &blob}); }
    void applyText(uint32_t& context, Handle text) {
        TextParam param = harness::testing::textOver(text);
        callNamed("CipherApplyText", {&context, &param});
    }
    void dispose(uint32_t& context) { callNamed("CipherDispose", {&context}); }
    // Data after one application of a fresh context made from `key`.
    std::string enciphered(const std::string& key, const std::string& data) {
        uint32_t c = context(key);
        Handle h = makeHandle(data);
        uint32_t blob = valueOf(h);
        applyBlob(c, blob);
        return bytesOf(h);
    }
    // The same through `selector`, one of the numbers the two commands are
    // offered under: 2 and 3 for texts, 4 and 5 for BLOBs.
    std::string encipheredThrough(int32_t selector, const std::string& key, const std::string& data) {
        uint32_t c = context(key);
        Handle h = makeHandle(data);
        uint32_t blob = valueOf(h);
        TextParam text = harness::testing::textOver(h);
        call(selector, {&c, selector <= 3 ? static_cast<void*>(&text) : &blob});
        return bytesOf(h);
    }
    std::string stateOf(uint32_t context) { return bytesOf(handleOf(context)).substr(offsetof(GeneratorBlob, state)); }
    std::string randomState() {
        uint32_t v = 0;
        EXPECT_EQ(callNamed("RandomSaveState", {&v}), 0);
        owned.push_back(v);
        return bytesOf(handleOf(v)).substr(offsetof(GeneratorBlob, state));
    }
};

// Golden keystream bytes: they guard the format against any change.
TEST_F(BlobCipher, GoldenKeystream) {
    const struct {
        const char* key;
        size_t length;
        const char* hex;
    } cases[] = {
        {"Lathe", 1, "ff"},  // a one-byte piece takes the low byte of an output
        {"Lathe", 2, "ccff"},
        {"Lathe", 3, "ccff83"},  // a two-byte piece, then a one-byte piece
        {"Lathe", 4, "0f80ccff"},
        {"Lathe", 5, "0f80ccff83"},
        {"Lathe", 6, "0f80ccffb683"},
        {"Lathe", 7, "0f80ccffb683cb"},
        {"Lathe", 16, "0f80ccff2affb6833b0004cbf28a6064"},
        {"a longer key, 8+ chars", 8, "4cb06f6edeef0e22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ", " + std::to_string(c.length) + " bytes");
        EXPECT_EQ(enciphered(c.key, std::string(c.length, '\0')), fromHex(c.hex));
    }
}

// Longer golden runs, as FNV-1a hashes of the enciphered zero bytes: whole
// blocks of outputs, single outputs and the short pieces after them.
TEST_F(BlobCipher, GoldenKeystreamOverLongerData) {
    const struct {
        size_t length;
        uint64_t hash;
    } cases[] = {
        {71, 0x407C26419BB55287u},
        {4099, 0x346A2991B1629883u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string bytes = enciphered("Lathe", std::string(c.length, '\0'));
        uint64_t h = 0xCBF29CE484222325u;
        for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3u;
        EXPECT_EQ(h, c.hash);
    }
}

TEST_F(BlobCipher, FreshContextFromTheSameKeyRestoresTheData) {
    for (size_t length : {0, 1, 2, 3, 4, 5, 6, 7, 4099}) {
        SCOPED_TRACE(length);
        std::string plain = pattern(length);
        std::string secret = enciphered("open sesame", plain);
        if (length) {
            EXPECT_NE(secret, plain);
        }
        EXPECT_EQ(enciphered("open sesame", secret), plain);
    }
}

TEST_F(BlobCipher, TextAndBlobGiveTheSameBytes) {
    for (size_t length : {5, 4099}) {
        SCOPED_TRACE(length);
        std::string plain = pattern(length);
        std::string expected = encipheredThrough(4, "k", plain);
        for (int32_t selector : {2, 3, 5}) {
            SCOPED_TRACE(selector);
            EXPECT_EQ(encipheredThrough(selector, "k", plain), expected);
        }
    }
}

TEST_F(BlobCipher, PiecesMustBeRepeatedInTheSameOrder) {
    std::string a = pattern(5), b = pattern(6);
    uint32_t writer = context("key");
    Handle ha = makeHandle(a), hb = makeHandle(b);
    uint32_t va = valueOf(ha), vb = valueOf(hb);
    applyBlob(writer, va);
    applyBlob(writer, vb);
    std::string joined = enciphered("key", a + b);
    EXPECT_NE(bytesOf(ha) + bytesOf(hb), joined) << "one call over the joined data differs";

    uint32_t reader = context("key");
    applyBlob(reader, va);
    applyBlob(reader, vb);
    EXPECT_EQ(bytesOf(ha), a);
    EXPECT_EQ(bytesOf(hb), b);
}

TEST_F(BlobCipher, KeysWithTheSameLengthHeadAndTailSumAreEquivalent) {
    // Length, first seven characters and the sum of the rest make the context.
    std::string tail1 = "abcdefg" + std::string("\x10\x20", 2);
    std::string tail2 = "abcdefg" + std::string("\x2F\x01", 2);
    EXPECT_EQ(stateOf(context(tail1)), stateOf(context(tail2)));
    EXPECT_EQ(stateOf(context("abcdefgXY")), stateOf(context("abcdefgYX")));

    const struct {
        const char* name;
        std::string a, b;
    } different[] = {
        {"trailing NUL", "abc", std::string("abc\0", 4)},
        {"same sum, other length", "abcdefg" + std::string("\x30", 1), tail1},
        {"other head", "abcdefh" + std::string("\x10\x20", 2), tail1},
    };
    for (const auto& c : different) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(stateOf(context(c.a)), stateOf(context(c.b)));
    }
}

TEST_F(BlobCipher, EmptyKeyGivesTheStartUpState) { EXPECT_EQ(stateOf(context("")), randomState()); }

TEST_F(BlobCipher, LaterCharactersEachAdvanceByTheirValue) {
    // With an all-NUL tail the context is the state right after seeding.
    uint32_t a = (10u << 24) | ('a' << 16) | ('b' << 8) | 'c';
    uint32_t b = ('d' << 24) | ('e' << 16) | ('f' << 8) | 'g';
    callNamed("RandomSeed", {&a, &b});
    EXPECT_EQ(stateOf(context("abcdefg" + std::string(3, '\0'))), randomState());

    // Applying to an empty BLOB is the one final advance: three of them are a
    // tail character of value 3.
    uint32_t stepped = context("abcdefg" + std::string(1, '\0'));
    Handle empty = makeHandle("");
    uint32_t blob = valueOf(empty);
    for (int i = 0; i < 3; ++i) applyBlob(stepped, blob);
    EXPECT_EQ(stateOf(stepped), stateOf(context("abcdefg\x03")));
}

TEST_F(BlobCipher, InvalidContextsLeaveTheDataAlone) {
    std::string good = bytesOf(handleOf(context("key")));
    uint32_t gone = context("key");
    uint32_t stale = gone;
    dispose(gone);
    std::string foreign = good;
    // The signature in the other machine order is not valid here.
    std::reverse(foreign.begin() + offsetof(GeneratorBlob, signature),
                 foreign.begin() + offsetof(GeneratorBlob, state));
    Handle purged = makeHandle(good);
    TbEmptyHandle(purged);

    const struct {
        const char* name;
        uint32_t value;
    } cases[] = {
        {"no Handle", 0},
        {"value that is no Handle", 0x12345678u},
        {"2,077 bytes", valueOf(makeHandle(good.substr(0, 2077)))},
        {"2,079 bytes", valueOf(makeHandle(good + "x"))},
        {"disposed context", stale},
        {"purged Handle", valueOf(purged)},
        {"other byte order", valueOf(makeHandle(foreign))},
    };
    const std::string plain = pattern(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before = bytesOf(handleOf(c.value));
        uint32_t variable = c.value;
        Handle data = makeHandle(plain);
        uint32_t blob = valueOf(data);
        applyBlob(variable, blob);
        applyText(variable, data);
        EXPECT_EQ(bytesOf(data), plain);
        EXPECT_EQ(variable, c.value);
        EXPECT_EQ(bytesOf(handleOf(c.value)), before) << "the context itself is untouched";
    }
    Handle data = makeHandle(plain);
    uint32_t blob = valueOf(data);
    callNamed("CipherApplyBlob", {nullptr, &blob});
    EXPECT_EQ(bytesOf(data), plain) << "no variable address";
}

TEST_F(BlobCipher, ContextValuesAreReducedModulo2To35) {
    // A context from outside whose slots all hold garbage above bit 34 works
    // as the same context with those bits cleared, and is stored reduced.
    std::string header = bytesOf(handleOf(context(""))).substr(0, offsetof(GeneratorBlob, state));
    std::string wild = header + std::string(sizeof(GeneratorState), '\xFF');
    std::string reduced = wild;
    const uint32_t high = 7;
    for (size_t slot = 0; slot < sizeof(GeneratorState) / sizeof(GeneratorSlot); ++slot)
        std::memcpy(&reduced[header.size() + slot * sizeof(GeneratorSlot) + offsetof(GeneratorSlot, high)], &high, 4);
    uint32_t a = valueOf(makeHandle(wild)), b = valueOf(makeHandle(reduced));
    Handle da = makeHandle(pattern(300)), db = makeHandle(pattern(300));
    uint32_t va = valueOf(da), vb = valueOf(db);
    applyBlob(a, va);
    applyBlob(b, vb);
    EXPECT_EQ(bytesOf(da), bytesOf(db));
    EXPECT_EQ(stateOf(a), stateOf(b));
}

TEST_F(BlobCipher, MissingDataOnlyAdvancesTheContext) {
    uint32_t expected = context("k");
    Handle empty = makeHandle("");
    uint32_t emptyBlob = valueOf(empty);
    applyBlob(expected, emptyBlob);

    uint32_t noBlob = 0, garbage = 0x12345678u;
    uint32_t c1 = context("k"), c2 = context("k"), c3 = context("k"), c4 = context("k");
    applyBlob(c1, noBlob);
    applyBlob(c2, garbage);
    applyText(c3, nullptr);
    callNamed("CipherApplyBlob", {&c4, nullptr});
    for (uint32_t c : {c1, c2, c3, c4}) EXPECT_EQ(stateOf(c), stateOf(expected));
}

TEST_F(BlobCipher, DisposeClearsTheVariableOnce) {
    uint32_t c = 0;
    ASSERT_EQ(cipherNew(c, "k"), 0);
    uint32_t copy = c;
    dispose(c);
    EXPECT_EQ(c, 0u);
    EXPECT_FALSE(TbIsLiveHandle(copy));
    dispose(c);
    EXPECT_EQ(c, 0u);

    // Whatever is not a context stays as it was, Handle and variable alike.
    Handle blob = makeHandle(pattern(2078));
    for (uint32_t value : {copy, 0x12345678u, valueOf(blob)}) {
        SCOPED_TRACE(value);
        uint32_t variable = value;
        dispose(variable);
        EXPECT_EQ(variable, value);
    }
    EXPECT_EQ(bytesOf(blob), pattern(2078));
}

TEST_F(BlobCipher, NewOnAHandleReusesIt) {
    uint32_t c = context("first");
    uint32_t before = c;
    ASSERT_EQ(cipherNew(c, "second"), 0);
    EXPECT_EQ(c, before) << "same Handle, re-keyed";
    EXPECT_EQ(stateOf(c), stateOf(context("second")));

    Handle small = makeHandle("tiny");
    uint32_t variable = valueOf(small);
    ASSERT_EQ(cipherNew(variable, "k"), 0);
    EXPECT_EQ(variable, valueOf(small));
    EXPECT_EQ(bytesOf(small), bytesOf(handleOf(context("k"))));

    uint32_t garbage = 0x12345678u;
    ASSERT_EQ(cipherNew(garbage, "k"), 0);
    owned.push_back(garbage);
    EXPECT_EQ(stateOf(garbage), stateOf(context("k"))) << "a value that is no Handle gets a new one";
}

TEST_F(BlobCipher, NewReportsAllocationFailure) {
    uint32_t c = 0;
    TbTestFailAllocation(1);
    EXPECT_EQ(cipherNew(c, "k"), kOutOfMemory);
    EXPECT_EQ(c, 0u);

    Handle small = makeHandle("tiny");
    uint32_t variable = valueOf(small);
    TbTestFailAllocation(1);
    EXPECT_EQ(cipherNew(variable, "k"), kOutOfMemory);
    EXPECT_EQ(variable, valueOf(small));
    EXPECT_EQ(bytesOf(small), "tiny");
}

TEST_F(BlobCipher, ContextsAndSavedStatesAreExchangeable) {
    // A context restored as the random state continues its keystream.
    uint32_t c = context("shared");
    ASSERT_EQ(callNamed("RandomRestoreState", {&c}), 0);
    std::string stream = enciphered("shared", std::string(8, '\0'));
    for (int i = 0; i < 2; ++i) {
        double d = 0;
        callNamedInto("RandomReal", {}, &d);
        uint32_t top = static_cast<uint32_t>(static_cast<uint64_t>(d * 34359738368.0) >> 3);
        const unsigned char* b = reinterpret_cast<const unsigned char*>(stream.data()) + 4 * i;
        EXPECT_EQ(top, (uint32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
    }

    // A saved random state serves as a context: the start-up state is the empty key's.
    uint32_t saved = 0;
    callNamed("RandomSeed", {&saved, &saved});  // seed words 0, 0
    ASSERT_EQ(callNamed("RandomSaveState", {&saved}), 0);
    owned.push_back(saved);
    Handle data = makeHandle(pattern(10));
    uint32_t blob = valueOf(data);
    applyBlob(saved, blob);
    EXPECT_EQ(bytesOf(data), enciphered("", pattern(10)));
}

// A variable holding the plug-in's own globals Handle gets a new blob: the
// globals are neither shrunk nor overwritten, and later commands stay in bounds.
TEST_F(BlobCipher, GlobalsHandleIsNeverMadeABlob) {
    const uint32_t globalsHandle = host->dataHandle();
    const int32_t globalsSize = TbGetHandleSize(handleOf(globalsHandle));
    const std::string globalsBytes = bytesOf(handleOf(globalsHandle));
    for (const std::string command : {"CipherNew", "RandomSaveState"}) {
        SCOPED_TRACE(command);
        uint32_t variable = globalsHandle;
        PascalString key("k");
        ASSERT_EQ(command == "CipherNew" ? callNamed(command, {&variable, key.bytes}) : callNamed(command, {&variable}),
                  0);
        ASSERT_NE(variable, globalsHandle) << "a new Handle replaces the value";
        owned.push_back(variable);
        EXPECT_EQ(TbGetHandleSize(handleOf(variable)), 2078);
        EXPECT_EQ(TbGetHandleSize(handleOf(globalsHandle)), globalsSize);
        EXPECT_EQ(bytesOf(handleOf(globalsHandle)), globalsBytes);
    }
    uint32_t a = 7, b = 9;
    callNamed("RandomSeed", {&a, &b});
    EXPECT_EQ(TbTestCheckHeap(), 0) << "the generator in the globals is written within the block";
}

TEST_F(BlobCipher, ContextAppliedToItselfStaysInBounds) {
    uint32_t c = context("self");
    uint32_t blob = c;
    applyBlob(c, blob);
    EXPECT_EQ(TbGetHandleSize(handleOf(c)), 2078);
    dispose(c);  // whatever the bytes became, the variable and the heap stay sound
}

}  // namespace

}  // namespace lathe
