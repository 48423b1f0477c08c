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

constexpr uint32_t kSignature = 0x5A517262;
constexpr ObjectKind kChecked{kSignature, 0, 0, false, Tracking::Checked};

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
    TbEmptyHandle(empty);
    Handle disposed = object(kSignature, 16);
    uint32_t stale = handleValue(disposed);
    TbDisposeHandle(disposed);

    const struct {
        uint32_t value;
        bool accepted;
        const char* name;
    } cases[] = {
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
        EXPECT_EQ(liveObject(c.value, kChecked) != nullptr, c.accepted);
    }
    const struct {
        ObjectKind kind;
        bool accepted;
        const char* name;
    } kinds[] = {
        {{kSignature, 12, 0, false, Tracking::Checked}, false, "another place of the signature"},
        {{kSignature, 13, 0, false, Tracking::Checked}, false, "signature past the end"},
        {{kSignature, -4, 0, false, Tracking::Checked}, false, "negative offset"},
        {{kSignature, 0, 16, false, Tracking::Checked}, true, "at least its size"},
        {{kSignature, 0, 17, false, Tracking::Checked}, false, "shorter than the least size"},
        {{kSignature, 0, 16, true, Tracking::Checked}, true, "exactly its size"},
        {{kSignature, 0, 15, true, Tracking::Checked}, false, "longer than the exact size"},
        {{kSignature, 0, 16, false, Tracking::Lent}, false, "never lent"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(liveObject(handleValue(good), k.kind) != nullptr, k.accepted);
    }
    for (Handle h : {good, wrong, shortOne, empty}) TbDisposeHandle(h);
}

TEST(LiveObject, RandomValuesNeverCrash) {
    std::mt19937 random(20261220);
    for (int i = 0; i < 200000; ++i) {
        uint32_t v = random();
        ObjectKind kind{kSignature, static_cast<int32_t>(v % 64), 0, false, i % 2 ? Tracking::Lent : Tracking::Checked};
        ASSERT_EQ(liveObject(v, kind), nullptr) << std::hex << v;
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
        EXPECT_EQ(liveObject(handleValue(own), kChecked), nullptr);
    }
    releaseHandle(second);
    EXPECT_FALSE(callerHandle(handleValue(first))) << "releasing one instance's block keeps the other protected";
    EXPECT_TRUE(callerHandle(handleValue(second)));
    releaseHandle(first);
    EXPECT_TRUE(callerHandle(handleValue(first)));
    TbDisposeHandle(first);
    TbDisposeHandle(second);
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

constexpr ObjectKind kLent{kSignature, 0, 16, false, Tracking::Lent};
constexpr ObjectKind kOtherLent{0x5A516162, 0, 16, false, Tracking::Lent};

TEST(LentObject, IsFoundUntilTakenBackAndIsNoCallersHandle) {
    Handle lent = object(kSignature, 16);
    ASSERT_TRUE(lendObject(lent, kLent));
    EXPECT_EQ(liveObject(handleValue(lent), kLent), lent);
    EXPECT_EQ(liveObject(handleValue(lent), kOtherLent), nullptr) << "lent as another kind";
    EXPECT_FALSE(callerHandle(handleValue(lent))) << "no command resizes or disposes of it";
    EXPECT_EQ(liveHandle(handleValue(lent)), nullptr);
    EXPECT_EQ(liveObject(handleValue(lent), kChecked), nullptr);

    uint32_t other = ~kSignature;
    std::memcpy(*lent, &other, 4);
    EXPECT_EQ(liveObject(handleValue(lent), kLent), nullptr) << "its signature overwritten";
    std::memcpy(*lent, &kSignature, 4);
    TbEmptyHandle(lent);
    EXPECT_EQ(liveObject(handleValue(lent), kLent), nullptr) << "purged";
    TbReallocateHandle(lent, 16);
    std::memcpy(*lent, &kSignature, 4);

    Handle notLent = object(kSignature, 16);
    const uint32_t refused[] = {0, 1, handleValue(lent) + 2, handleValue(notLent), 0x12345678};
    for (uint32_t value : refused) EXPECT_EQ(liveObject(value, kLent), nullptr) << std::hex << value;

    takeBackObject(lent);
    EXPECT_EQ(liveObject(handleValue(lent), kLent), nullptr) << "taken back";
    EXPECT_TRUE(callerHandle(handleValue(lent)));
    for (Handle h : {lent, notLent}) TbDisposeHandle(h);
}

TEST(LentObject, LendingIsRefusedOnceTheListIsFull) {
    std::vector<Handle> blocks;
    for (int i = 0; i < kMaxLentObjects; ++i) {
        blocks.push_back(object(kSignature, 16));
        ASSERT_TRUE(lendObject(blocks.back(), kLent)) << i;
    }
    Handle extra = object(kSignature, 16);
    EXPECT_FALSE(lendObject(extra, kLent));
    EXPECT_EQ(liveObject(handleValue(extra), kLent), nullptr);
    takeBackObject(blocks[7]);
    EXPECT_TRUE(lendObject(extra, kLent)) << "a place given back is used again";
    for (Handle h : blocks) EXPECT_EQ(liveObject(handleValue(h), kLent), h == blocks[7] ? nullptr : h);
    EXPECT_EQ(liveObject(handleValue(extra), kLent), extra);
    blocks[7] = extra;
    for (Handle h : blocks) {
        takeBackObject(h);
        TbDisposeHandle(h);
    }
}

}  // namespace

}  // namespace lathe
