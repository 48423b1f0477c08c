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
    EXPECT_EQ(
        told,
        "file dialog \"Open a document\" had no answer queued: cancelled; queue its answer with HOST ANSWER "
        "DIALOG(path) or HOST CANCEL DIALOG before the command, or name the document by its path with mode bit 256");
}

// An interactive host shows the Windows dialog, and says how a script
// answers it instead.
TEST(DialogAnswers, AnInteractiveHostSaysSoWhenItShowsTheDialog) {
    DialogAnswers d;
    std::string told;
    d.notice = [&](const std::string& m) { told = m; };
    d.showing("Save as");
    EXPECT_EQ(
        told.rfind("file dialog \"Save as\" had no answer queued: shown as the Windows dialog; queue its answer with ",
                   0),
        0u)
        << told;
}

}  // namespace
