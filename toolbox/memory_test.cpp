// Behaviour of the stand-in memory manager that host and plug-in rely on.
#include "toolbox/memory.h"
#include "toolbox/testing.h"
#include "test_support/handle_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using toolbox::testing::handleOf;
using toolbox::testing::valueOf;

// Exercises the memory manager through its public calls, with scramble mode and injected failures
// switched on where a test needs them. The heap is shared by the whole process, so SetUp records
// how many blocks are live already and TearDown compares against that number, not against zero.
// TearDown first switches scrambling and injection off so neither leaks into the next test, then
// fails any test that damaged a guard or left a block behind. Each test must therefore dispose of
// all it allocates.
class Memory : public ::testing::Test {
protected:
    void SetUp() override {
        TbTestSetScramble(0);
        TbTestFailAllocation(0);
        live = TbTestLiveBlocks();
    }
    void TearDown() override {
        TbTestSetScramble(0);
        TbTestFailAllocation(0);
        EXPECT_EQ(TbTestCheckHeap(), 0) << "guard bytes damaged";
        EXPECT_EQ(TbTestLiveBlocks(), live) << "blocks leaked by the test";
    }
    int32_t live = 0;
};

TEST_F(Memory, AllocatesResizesAndKeepsContents) {
    Handle h = TbNewHandle(10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(TbMemError(), 0);
    EXPECT_EQ(TbGetHandleSize(h), 10);
    std::memcpy(*h, "0123456789", 10);
    // 10 bytes have a capacity of 16, so growing to 5000 cannot happen in place and the contents
    // must be copied.
    TbSetHandleSize(h, 5000);
    EXPECT_EQ(TbMemError(), 0);
    EXPECT_EQ(TbGetHandleSize(h), 5000);
    EXPECT_EQ(std::memcmp(*h, "0123456789", 10), 0);
    // Shrinking happens in place here; only the first three bytes are still promised.
    TbSetHandleSize(h, 3);
    EXPECT_EQ(std::memcmp(*h, "012", 3), 0);
    TbDisposeHandle(h);
    EXPECT_FALSE(TbIsLiveHandle(valueOf(h)));
}

TEST_F(Memory, ClearAllocationIsZeroFilled) {
    Handle h = TbNewHandleClear(64);
    for (int i = 0; i < 64; ++i) ASSERT_EQ((*h)[i], 0) << "byte " << i;
    TbDisposeHandle(h);
}

TEST_F(Memory, ValidityQueryAcceptsOnlyLiveHandles) {
    Handle h = TbNewHandle(4);
    uint32_t value = valueOf(h);
    // Near misses: value + 4 lies inside the slot, and *h is the address of the block, not of its
    // slot.
    const uint32_t others[] = {0, 1, 0xFFFFFFFF, 0x80000000, value + 1, value + 2, value + 4, valueOf(*h)};
    EXPECT_TRUE(TbIsLiveHandle(value));
    for (uint32_t v : others) EXPECT_FALSE(TbIsLiveHandle(v)) << std::hex << v;
    TbDisposeHandle(h);
    EXPECT_FALSE(TbIsLiveHandle(value));
}

TEST_F(Memory, InvalidHandlesReportNilHandleError) {
    Handle bogus = handleOf(0x12345678);
    TbSetHandleSize(bogus, 10);
    EXPECT_EQ(TbMemError(), kNilHandleErr);
    // The size 0 alone would also fit an empty Handle, so the error is checked as well.
    EXPECT_EQ(TbGetHandleSize(nullptr), 0);
    EXPECT_EQ(TbMemError(), kNilHandleErr);
    TbDisposeHandle(bogus);
    EXPECT_EQ(TbMemError(), kNilHandleErr);
}

TEST_F(Memory, LockedBlocksStayAndUnlockedMoveInScrambleMode) {
    TbTestSetScramble(1);
    Handle locked = TbNewHandle(8);
    Handle loose = TbNewHandle(8);
    std::memcpy(*loose, "abcdefgh", 8);
    TbLockHandle(locked);
    // Noted after both allocations, since the second one already moved the first block.
    Ptr lockedAt = *locked;
    Ptr looseAt = *loose;
    Handle other = TbNewHandle(1);  // any allocation moves every unlocked block
    EXPECT_EQ(*locked, lockedAt);
    EXPECT_NE(*loose, looseAt);
    EXPECT_EQ(std::memcmp(*loose, "abcdefgh", 8), 0);
    EXPECT_EQ(TbGetHandleState(locked) & kHandleLocked, kHandleLocked);
    TbUnlockHandle(locked);
    EXPECT_EQ(TbGetHandleState(locked) & kHandleLocked, 0);
    TbDisposeHandle(other);
    TbDisposeHandle(locked);
    TbDisposeHandle(loose);
}

TEST_F(Memory, UnlockedPurgeableBlocksArePurgedInScrambleMode) {
    TbTestSetScramble(1);
    Handle purgeable = TbNewHandle(8), lockedPurgeable = TbNewHandle(8), kept = TbNewHandle(8);
    // Marked only after all three exist; marking earlier would let the next allocation purge them.
    TbMarkPurgeable(purgeable);
    TbMarkPurgeable(lockedPurgeable);
    TbLockHandle(lockedPurgeable);
    Handle other = TbNewHandle(1);
    EXPECT_EQ(*purgeable, nullptr) << "purged at the allocation";
    // Reading the size of a purged Handle is no error; it just holds no bytes.
    EXPECT_EQ(TbGetHandleSize(purgeable), 0);
    EXPECT_TRUE(TbIsLiveHandle(valueOf(purgeable))) << "the Handle itself stays";
    EXPECT_NE(*lockedPurgeable, nullptr) << "a locked block is never purged";
    EXPECT_NE(*kept, nullptr) << "a block not marked purgeable is only moved";
    TbReallocateHandle(purgeable, 8);
    EXPECT_NE(*purgeable, nullptr) << "its owner can load it again";
    TbUnlockHandle(lockedPurgeable);
    for (Handle h : {purgeable, lockedPurgeable, kept, other}) TbDisposeHandle(h);
}

TEST_F(Memory, StateRestoreKeepsKnownFlags) {
    Handle h = TbNewHandle(1);
    TbLockHandle(h);
    int8_t state = TbGetHandleState(h);
    TbUnlockHandle(h);
    TbMarkPurgeable(h);
    // Puts back the whole saved state, so the purgeable flag set in between must vanish and the
    // lock return.
    TbSetHandleState(h, state);
    EXPECT_EQ(TbGetHandleState(h), static_cast<int8_t>(kHandleLocked));
    TbUnlockHandle(h);
    TbDisposeHandle(h);
}

TEST_F(Memory, InjectedFailuresHitTheNthAllocation) {
    // The countdown goes from 3 to 2 for a, to 1 for b and to 0 at the resize.
    TbTestFailAllocation(3);
    Handle a = TbNewHandle(1);
    Handle b = TbNewHandle(1);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    TbSetHandleSize(a, 100);  // the third: fails, the block stays as it was
    EXPECT_EQ(TbMemError(), kMemFullErr);
    EXPECT_EQ(TbGetHandleSize(a), 1);
    Handle c = TbNewHandle(1);  // injection is spent
    EXPECT_NE(c, nullptr);
    TbTestFailAllocation(1);
    EXPECT_EQ(TbNewHandle(1), nullptr);
    EXPECT_EQ(TbMemError(), kMemFullErr);
    TbTestFailAllocation(1);
    // Relocatable and non-relocatable blocks share the one countdown.
    EXPECT_EQ(TbNewPtr(4), nullptr);
    for (Handle h : {a, b, c}) TbDisposeHandle(h);
}

TEST_F(Memory, EmptyAndReallocate) {
    Handle h = TbNewHandle(16);
    TbEmptyHandle(h);
    EXPECT_EQ(*h, nullptr);
    EXPECT_TRUE(TbIsLiveHandle(valueOf(h)));
    EXPECT_EQ(TbGetHandleSize(h), 0);
    // TbSetHandleSize would refuse the empty Handle; this call gives it a new block.
    TbReallocateHandle(h, 32);
    EXPECT_NE(*h, nullptr);
    EXPECT_EQ(TbGetHandleSize(h), 32);
    TbDisposeHandle(h);
    Handle e = TbNewEmptyHandle();
    EXPECT_EQ(*e, nullptr);
    TbDisposeHandle(e);
}

TEST_F(Memory, CopiesIntoNewHandles) {
    Handle copy = nullptr;
    EXPECT_EQ(TbPtrToHandle("xyz", &copy, 3), 0);
    Handle second = nullptr;
    // Makes the allocation inside TbCopyHandle move the source, so a pointer kept across it would
    // copy poison.
    TbTestSetScramble(1);
    EXPECT_EQ(TbCopyHandle(copy, &second), 0);
    EXPECT_EQ(std::memcmp(*second, "xyz", 3), 0);
    EXPECT_EQ(TbGetHandleSize(second), 3);
    TbDisposeHandle(copy);
    TbDisposeHandle(second);
}

TEST_F(Memory, NonRelocatableBlocks) {
    Ptr p = TbNewPtrClear(4);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(TbIsLivePtr(valueOf(p)));
    EXPECT_EQ(TbGetPtrSize(p), 4);
    TbDisposePtr(p);
    EXPECT_FALSE(TbIsLivePtr(valueOf(p)));
    // The address has left the map, so the second disposal is refused without touching the memory.
    TbDisposePtr(p);
    EXPECT_EQ(TbMemError(), kMemWZErr);
}

TEST_F(Memory, GuardDamageIsReported) {
    Handle h = TbNewHandle(5);
    (*h)[5] = 0;  // one byte past the end
    // Byte 5 is the first guard byte, and it lies within the 16-byte capacity, so the write itself
    // harms nothing else.
    EXPECT_EQ(TbTestCheckHeap(), 1);
    (*h)[5] = static_cast<char>(0xFD);
    // The guard byte had to be put back first, or this disposal would count the damage again and
    // TearDown would fail.
    TbDisposeHandle(h);
}

// The peak follows every way a block's size changes, moved blocks and
// non-relocatable ones too, and stays when the blocks go.
TEST_F(Memory, PeakLiveBytesSinceAReset) {
    const int32_t before = TbTestResetPeakLiveBytes();
    Handle h = TbNewHandle(1000);
    Ptr p = TbNewPtr(300);
    EXPECT_EQ(TbTestPeakLiveBytes(), before + 1300);
    // The live bytes fall from 1300 to 400 above the base, but the peak stays at 1300.
    TbSetHandleSize(h, 100);  // shrinks in place
    TbTestSetScramble(1);
    TbSetHandleSize(h, 5000);  // moves
    TbTestSetScramble(0);
    // 5000 for the Handle and 300 for the pointer; the old 100 bytes are not counted beside the
    // new place.
    EXPECT_EQ(TbTestPeakLiveBytes(), before + 5300);
    TbEmptyHandle(h);
    TbDisposePtr(p);
    EXPECT_EQ(TbTestResetPeakLiveBytes(), before) << "an empty Handle holds no bytes";
    // After the reset the peak starts at the base, so 64 bytes are enough to raise it.
    TbReallocateHandle(h, 64);
    TbDisposeHandle(h);
    EXPECT_EQ(TbTestPeakLiveBytes(), before + 64);
    EXPECT_EQ(TbTestResetPeakLiveBytes(), before);
}

TEST_F(Memory, DescribesBlocksAllocatedSinceAMark) {
    // Only blocks with a serial above this mark are described, which hides whatever was live
    // before.
    uint32_t mark = TbTestAllocationCount();
    Handle h = TbNewHandle(2);
    char text[256];
    EXPECT_EQ(TbTestDescribeBlocks(mark, text, sizeof text), 1);
    EXPECT_NE(std::strstr(text, "2 bytes"), nullptr) << text;
    TbDisposeHandle(h);
    EXPECT_EQ(TbTestDescribeBlocks(mark, text, sizeof text), 0);
}

TEST_F(Memory, LiveSerialsAreThoseOfTheBlocksStillHeldSinceAMark) {
    uint32_t mark = TbTestAllocationCount();
    Handle first = TbNewHandle(2);
    Ptr second = TbNewPtr(3);
    Handle third = TbNewHandle(4);
    TbDisposePtr(second);
    uint32_t serials[4] = {};
    // The serials run mark + 1, + 2 and + 3; the pointer had the middle one and is gone.
    ASSERT_EQ(TbTestLiveSerials(mark, serials, 4), 2);
    // The order follows the slots and the pointer map, not the time of allocation, so it must not
    // be relied on.
    std::sort(serials, serials + 2);
    EXPECT_EQ(serials[0], mark + 1);
    EXPECT_EQ(serials[1], mark + 3);
    EXPECT_EQ(TbTestLiveSerials(mark + 1, serials, 4), 1) << "only blocks made after the mark";
    EXPECT_EQ(TbTestLiveSerials(mark, serials, 1), 2) << "the count, whatever fits";
    TbDisposeHandle(first);
    TbDisposeHandle(third);
    // A null array asks for the count alone.
    EXPECT_EQ(TbTestLiveSerials(mark, nullptr, 0), 0);
}

}  // namespace
