// A test program that crashes fails at once with its backtrace: this program
// runs one of its own tests that crashes on purpose in a child process, and
// reads what the child printed.
#include "test_support/crash_report.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/child_process.h"
#include "test_support/temp_folder.h"

namespace {

using toolbox::testing::TempFolder;

constexpr DWORD kGivenTicks = 30000;  // a debugger waiting for someone takes far longer

int* volatile nowhere = nullptr;  // volatile: the compiler cannot see the null write coming

__attribute__((noinline)) void writeThroughANullPointer() { *nowhere = 1; }
const std::string kCrashLine = "crash_report_test.cpp:" + std::to_string(__LINE__ - 1);

// Run only by the test below, in its child process.
TEST(CrashReport, DISABLED_CrashesOnPurpose) { writeThroughANullPointer(); }

TEST(CrashReport, ACrashFailsTheTestAtOnceWithItsBacktrace) {
    TempFolder folder;
    std::string outputPath = folder / "output.txt";
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
    std::string command = std::string("\"") + self +
                          "\" --gtest_also_run_disabled_tests --gtest_filter=CrashReport.DISABLED_CrashesOnPurpose";
    toolbox::testing::ChildRun run = toolbox::testing::runChild(command, outputPath, outputPath, kGivenTicks);
    ASSERT_TRUE(run.started) << "cannot start " << command;
    std::string printed = TempFolder::readFile(outputPath);

    ASSERT_TRUE(run.ended) << "the crashing test was still running after " << kGivenTicks << " ms:\n" << printed;
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)) << "the exit code is the exception's";
    EXPECT_NE(printed.find("crash: access violation (exception 0xC0000005)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("writing 0x00000000"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Backtrace:"), std::string::npos) << printed;
    // The first frame names the function and the line that crashed; the
    // walk goes on out to the program's main.
    EXPECT_NE(printed.find("#0  "), std::string::npos) << printed;
    EXPECT_NE(printed.find("in writeThroughANullPointer at"), std::string::npos) << printed;
    EXPECT_NE(printed.find(kCrashLine), std::string::npos) << printed;
    EXPECT_NE(printed.find(" in main at "), std::string::npos) << printed;
    RecordProperty("milliseconds", static_cast<int>(run.milliseconds));
}

}  // namespace
