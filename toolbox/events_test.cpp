// The event queue.
#include "toolbox/events.h"

#include <gtest/gtest.h>

namespace {

// Drives the queue through posting, masked fetching, overflow and flushing. The queue outlives the
// test, so it is emptied both before and after.
TEST(Events, PostedEventsComeOutInOrderByMask) {
    TbFlushEvents(kEveryEvent);
    EXPECT_EQ(TbPostEvent(kMouseDown, 1), 0);
    EXPECT_EQ(TbPostEvent(kKeyDown, 0), 0);
    EXPECT_EQ(TbPostEvent(0, 0), 1) << "null events are not queued";
    EventRecord e;
    ASSERT_TRUE(TbGetNextEvent(1 << kKeyDown, &e));
    EXPECT_EQ(e.what, kKeyDown);
    EXPECT_EQ(e.message, 0);
    ASSERT_TRUE(TbGetNextEvent(kEveryEvent, &e));
    EXPECT_EQ(e.what, kMouseDown);
    EXPECT_FALSE(TbGetNextEvent(kEveryEvent, &e));
    EXPECT_EQ(e.what, kNullEvent);
    // Posting 0 to 69 into 64 places pushes out 0 to 5, so 6 is now oldest.
    for (int i = 0; i < 70; ++i) TbPostEvent(kKeyDown, i);
    ASSERT_TRUE(TbGetNextEvent(kEveryEvent, &e));
    EXPECT_EQ(e.message, 6) << "a full queue drops its oldest";
    TbFlushEvents(kEveryEvent);
}

}  // namespace
