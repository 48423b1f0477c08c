// The command runs kept for the leak report: as many as the blocks still
// live, however many commands ran, and each leak still told as the command
// that made it.
#include "script/command_runs.h"

#include <gtest/gtest.h>

#include <string>

#include "script/leak_report.h"
#include "toolbox/memory.h"
#include "toolbox/testing.h"

namespace {

using harness::script::CommandRuns;

// A command that allocates a block; the block is kept when `keep`.
Handle runCommand(CommandRuns& runs, int line, const char* name, bool keep) {
    uint32_t before = TbTestAllocationCount();
    Handle h = TbNewHandle(6);
    runs.record(before, line, name);
    if (keep) return h;
    TbDisposeHandle(h);
    return nullptr;
}

TEST(CommandRuns, KeepOnlyTheRunsWhoseBlocksAreStillLive) {
    const uint32_t start = TbTestAllocationCount();
    CommandRuns runs;
    Handle early = nullptr, middle = nullptr;
    const int total = 10 * static_cast<int>(CommandRuns::kSiftEvery);
    for (int line = 1; line <= total; ++line) {
        bool keep = line == 2 || line == total / 2;
        Handle h = runCommand(runs, line, keep ? "Keeper" : "Spender", keep);
        if (line == 2) early = h;
        if (line == total / 2) middle = h;
        ASSERT_LE(runs.runs().size(), CommandRuns::kSiftEvery + 3) << "after " << line << " commands";
    }
    char blocks[1000];
    ASSERT_EQ(TbTestDescribeBlocks(start, blocks, sizeof blocks), 2);
    harness::script::LeakReport report = harness::script::describeLeaks(blocks, runs.runs());
    EXPECT_EQ(report.line, 2) << report.message;
    EXPECT_NE(report.message.find("made by Keeper at line 2 "), std::string::npos) << report.message;
    EXPECT_NE(report.message.find("made by Keeper at line " + std::to_string(total / 2) + " "), std::string::npos)
        << report.message;
    TbDisposeHandle(early);
    TbDisposeHandle(middle);
}

TEST(CommandRuns, TheLastRunAnswersForBlocksMadeAfterIt) {
    const uint32_t start = TbTestAllocationCount();
    CommandRuns runs;
    for (int line = 1; line <= static_cast<int>(CommandRuns::kSiftEvery) - 2; ++line)
        runCommand(runs, line, "Spender", false);
    runCommand(runs, 5000, "Last", false);
    Handle afterwards = TbNewHandle(3);  // the host's, between commands
    runCommand(runs, 5001, "Spender", false);
    runCommand(runs, 5002, "Spender", false);  // sifts with "Last" no longer the last run
    EXPECT_EQ(runs.runs().size(), 3u) << "the run holding the block, the last before the sift, the new one";
    char blocks[1000];
    ASSERT_EQ(TbTestDescribeBlocks(start, blocks, sizeof blocks), 1);
    harness::script::LeakReport report = harness::script::describeLeaks(blocks, runs.runs());
    EXPECT_NE(report.message.find("made by Last at line 5000 "), std::string::npos) << report.message;
    TbDisposeHandle(afterwards);
}

}  // namespace
