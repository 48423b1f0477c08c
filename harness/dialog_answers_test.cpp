// File dialog answers: in order, cancels, and what happens when none is queued.
#include "dialog_answers.h"

#include <gtest/gtest.h>

namespace {

using harness::DialogAnswer;
using harness::DialogAnswers;

// Checks that queued answers and cancels come out first in, first out, one for each call to next,
// and that an empty queue gives a cancel and a notice.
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
    // The cancel used up a place of its own, so the second path is still waiting here.
    EXPECT_EQ(d.next("Save").path, "C:\\b.txt");
    EXPECT_EQ(d.pending(), 0u);
}

TEST(DialogAnswers, NoneQueuedCancelsInATestRunAndSaysSo) {
    DialogAnswers d;
    std::string told;
    d.notice = [&](const std::string& m) { told = m; };
    d.ask = [](const std::string&) { return DialogAnswer{false, "asked"}; };
    EXPECT_TRUE(d.next("Open a document").cancelled);
    EXPECT_EQ(told, "file dialog \"Open a document\" had no answer queued: cancelled");
}

TEST(DialogAnswers, NoneQueuedAsksInAnInteractiveRun) {
    DialogAnswers d;
    d.interactive = true;
    std::string asked;
    d.ask = [&](const std::string& prompt) {
        asked = prompt;
        return DialogAnswer{false, "C:\\chosen.txt"};
    };
    d.answer("C:\\queued.txt");
    EXPECT_EQ(d.next("first").path, "C:\\queued.txt") << "a queued answer comes first";
    EXPECT_EQ(d.next("second").path, "C:\\chosen.txt");
    EXPECT_EQ(asked, "second");
}

}  // namespace
