// Any 32-bit value from a 4D variable must be answered without reading
// memory the memory manager does not vouch for.
#include "host/live_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "toolbox/testing.h"
#include "test_support/handle_value.h"

namespace lathe {

namespace {

// Checks the lookups against real blocks of the memory manager: which values are accepted, and how
// protecting or lending a block changes the answer. The two lists are global and outlive a test,
// so a test that fills one counts on finding it empty, and the tests that protect or lend blocks
// remove those entries before they end.
constexpr uint32_t kSignature = 0x5A517262;

Handle object(uint32_t signature, int32_t size) {
    Handle h = TbNewHandleClear(size);
    // A block shorter than four bytes stays zeroed, since copying the signature would write past
    // its end.
    if (size >= 4) std::memcpy(*h, &signature, 4);
    return h;
}

TEST(LiveObject, RefusesEverythingButALiveSignedHandle) {
    Handle good = object(kSignature, 16);
    Handle wrong = object(~kSignature, 16);
    Handle shortOne = object(kSignature, 3);
    Handle empty = object(kSignature, 16);
    // The Handle stays live but its master pointer becomes null, so this case gets past
    // callerHandle and is stopped by liveHandle.
    TbEmptyHandle(empty);
    Handle disposed = object(kSignature, 16);
    // The value is taken while the Handle is still live, to be tried after its disposal.
    uint32_t stale = handleValue(disposed);
    TbDisposeHandle(disposed);

    const struct { uint32_t value; bool accepted; const char* name; } cases[] = {
        {handleValue(good), true, "live object"},
        {0, false, "zero"},
        {1, false, "one"},
        {0xFFFFFFFF, false, "-1"},
        {handleValue(good) + 1, false, "odd, inside the master pointer"},
        {handleValue(good) + 2, false, "even, inside the master pointer"},
        {toolbox::testing::valueOf(*good), false, "the block's own address"},
        {handleValue(wrong), false, "another signature"},
        {handleValue(shortOne), false, "shorter than the signature"},
        {handleValue(empty), false, "purged block"},
        {stale, false, "disposed of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(liveObject(c.value, kSignature) != nullptr, c.accepted);
    }
    // The word would span bytes 13 to 16, and the last byte of the block is 15.
    EXPECT_EQ(liveObject(handleValue(good), kSignature, 13), nullptr) << "signature past the end";
    EXPECT_EQ(liveObject(handleValue(good), kSignature, -4), nullptr) << "negative offset";
    // The disposed Handle is left out, as it must not be disposed of twice.
    for (Handle h : {good, wrong, shortOne, empty}) TbDisposeHandle(h);
}

TEST(LiveObject, RandomValuesNeverCrash) {
    // The fixed seed gives the same values on every run, so a failing one can be reproduced.
    std::mt19937 random(20261220);
    for (int i = 0; i < 200000; ++i) {
        uint32_t v = random();
        // The offset runs from 0 to 63, so the length check is varied along with the value.
        ASSERT_EQ(liveObject(v, kSignature, static_cast<int32_t>(v % 64)), nullptr) << std::hex << v;
    }
}

}  // namespace

namespace {

TEST(LiveObject, ThePluginsOwnBlocksAreNoCallersHandles) {
    Handle first = object(kSignature, 16), second = object(kSignature, 16);
    ASSERT_TRUE(protectHandle(first));
    ASSERT_TRUE(protectHandle(second));
    for (Handle own : {first, second}) {
        EXPECT_FALSE(callerHandle(handleValue(own)));
        EXPECT_EQ(liveHandle(handleValue(own)), nullptr);
        EXPECT_EQ(liveObject(handleValue(own), kSignature), nullptr);
    }
    releaseHandle(second);
    EXPECT_FALSE(callerHandle(handleValue(first))) << "releasing one instance's block keeps the other protected";
    EXPECT_TRUE(callerHandle(handleValue(second)));
    releaseHandle(first);
    EXPECT_TRUE(callerHandle(handleValue(first)));
    TbDisposeHandle(first);
    TbDisposeHandle(second);
    // No longer protected, the value is now refused because the memory manager does not know it as
    // live.
    EXPECT_FALSE(callerHandle(handleValue(first)));
}

TEST(LiveObject, ProtectionIsRefusedOnceTheTableIsFull) {
    std::vector<Handle> blocks;
    for (int i = 0; i < kMaxPrivateHandles; ++i) {
        blocks.push_back(object(kSignature, 16));
        ASSERT_TRUE(protectHandle(blocks.back())) << i;
    }
    Handle extra = object(kSignature, 16);
    EXPECT_FALSE(protectHandle(extra));
    // A refused protectHandle leaves no entry behind, so the block still counts as a caller's
    // Handle.
    EXPECT_TRUE(callerHandle(handleValue(extra)));
    releaseHandle(blocks.front());
    EXPECT_TRUE(protectHandle(extra)) << "a released place is used again";
    releaseHandle(extra);
    TbDisposeHandle(extra);
    for (Handle h : blocks) {
        // The front block was released above; releasing it again finds no entry and changes
        // nothing.
        releaseHandle(h);
        TbDisposeHandle(h);
    }
}

}  // namespace

namespace {

constexpr uint32_t kOtherSignature = 0x5A516162;

TEST(LentObject, IsFoundUntilTakenBackAndIsNoCallersHandle) {
    Handle lent = object(kSignature, 16);
    ASSERT_TRUE(lendObject(lent, kSignature));
    EXPECT_EQ(lentObject(handleValue(lent), kSignature), lent);
    EXPECT_EQ(lentObject(handleValue(lent), kOtherSignature), nullptr) << "lent as another kind";
    EXPECT_FALSE(callerHandle(handleValue(lent))) << "no command resizes or disposes of it";
    EXPECT_EQ(liveHandle(handleValue(lent)), nullptr);
    // The signature matches, yet liveObject refuses the block because it goes through
    // callerHandle; a lent object is found through lentObject instead.
    EXPECT_EQ(liveObject(handleValue(lent), kSignature), nullptr);

    uint32_t other = ~kSignature;
    // The list entry still matches here, so the refusal comes from comparing the block's own first
    // word.
    std::memcpy(*lent, &other, 4);
    EXPECT_EQ(lentObject(handleValue(lent), kSignature), nullptr) << "its signature overwritten";
    std::memcpy(*lent, &kSignature, 4);
    TbEmptyHandle(lent);
    EXPECT_EQ(lentObject(handleValue(lent), kSignature), nullptr) << "purged";
    // The same Handle gets a block again, and the signature is rewritten because the new block's
    // contents cannot be relied on. The refusals below then depend on the values tried, not on a
    // damaged object.
    TbReallocateHandle(lent, 16);
    std::memcpy(*lent, &kSignature, 4);

    Handle notLent = object(kSignature, 16);
    const uint32_t refused[] = {0, 1, handleValue(lent) + 2, handleValue(notLent), 0x12345678};
    for (uint32_t value : refused) EXPECT_EQ(lentObject(value, kSignature), nullptr) << std::hex << value;

    takeBackObject(lent);
    EXPECT_EQ(lentObject(handleValue(lent), kSignature), nullptr) << "taken back";
    // The block is live and whole, so leaving the list is enough to make it a caller's Handle
    // again.
    EXPECT_TRUE(callerHandle(handleValue(lent)));
    for (Handle h : {lent, notLent}) TbDisposeHandle(h);
}

TEST(LentObject, LendingIsRefusedOnceTheListIsFull) {
    std::vector<Handle> blocks;
    for (int i = 0; i < kMaxLentObjects; ++i) {
        blocks.push_back(object(kSignature, 16));
        ASSERT_TRUE(lendObject(blocks.back(), kSignature)) << i;
    }
    Handle extra = object(kSignature, 16);
    EXPECT_FALSE(lendObject(extra, kSignature));
    EXPECT_EQ(lentObject(handleValue(extra), kSignature), nullptr);
    // Taking back entry 7 moves the last entry into its place, and the extra block then goes to
    // the end. The loop below checks that the moved entry is still found.
    takeBackObject(blocks[7]);
    EXPECT_TRUE(lendObject(extra, kSignature)) << "a place given back is used again";
    for (Handle h : blocks) EXPECT_EQ(lentObject(handleValue(h), kSignature), h == blocks[7] ? nullptr : h);
    EXPECT_EQ(lentObject(handleValue(extra), kSignature), extra);
    blocks[7] = extra;
    for (Handle h : blocks) {
        takeBackObject(h);
        TbDisposeHandle(h);
    }
}

}  // namespace

}  // namespace lathe
