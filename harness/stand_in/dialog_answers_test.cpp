// File dialog answers: in order, cancels, and what happens when none is queued.
#include "stand_in/dialog_answers.h"

#include <gtest/gtest.h>

namespace {

using harness::DialogAnswer;
using harness::DialogAnswers;

TEST(DialogAnswers, AreGivenInTheOrderQueued) {
    DialogAnswers d;
    d.answer("C:\\a.txt");
    d.cancel();
    d.answer("C:\\b.txt");
    EXPECT_EQ(d.pending(), 3u);
    DialogAnswer a = d.next("Open");
    EXPECT_FALSE(a.cancelled);
    EXPECT_EQ(a.path, "C:\\a.txt");
    EXPECT_TRUE(d.next("Open").cancelled);
    EXPECT_EQ(d.next("Save").path, "C:\\b.txt");
    EXPECT_EQ(d.pending(), 0u);
}

TEST(DialogAnswers, NoneQueuedCancelsAndSaysSo) {
    DialogAnswers d;
    std::string told;
    d.notice = [&](const std::string& m) { told = m; };
    EXPECT_TRUE(d.next("Open a document").cancelled);
    EXPECT_EQ(told, "file dialog \"Open a document\" had no answer queued: cancelled");
}

}  // namespace
