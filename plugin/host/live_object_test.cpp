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

Handle object(uint32_t signature, int32_t size) {
    Handle h = TbNewHandleClear(size);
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
    EXPECT_EQ(liveObject(handleValue(good), kSignature, 13), nullptr) << "signature past the end";
    EXPECT_EQ(liveObject(handleValue(good), kSignature, -4), nullptr) << "negative offset";
    for (Handle h : {good, wrong, shortOne, empty}) TbDisposeHandle(h);
}

TEST(LiveObject, RandomValuesNeverCrash) {
    std::mt19937 random(20261220);
    for (int i = 0; i < 200000; ++i) {
        uint32_t v = random();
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
    EXPECT_TRUE(callerHandle(handleValue(extra)));
    releaseHandle(blocks.front());
    EXPECT_TRUE(protectHandle(extra)) << "a released place is used again";
    releaseHandle(extra);
    TbDisposeHandle(extra);
    for (Handle h : blocks) {
        releaseHandle(h);
        TbDisposeHandle(h);
    }
}

}  // namespace

}  // namespace lathe
