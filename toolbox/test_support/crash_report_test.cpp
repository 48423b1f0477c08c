// A test program that crashes fails at once with its backtrace: this program
// runs one of its own tests that crashes on purpose in a child process, and
// reads what the child printed.
#include "test_support/crash_report.h"

#include <gtest/gtest.h>

#include <string>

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
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
    std::string command = std::string("\"") + self +
                          "\" --gtest_also_run_disabled_tests --gtest_filter=CrashReport.DISABLED_CrashesOnPurpose";
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = output;
    start.hStdError = output;
    PROCESS_INFORMATION child{};
    DWORD began = GetTickCount();
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child);
    CloseHandle(output);
    ASSERT_TRUE(started) << "cannot start " << command;
    DWORD waited = WaitForSingleObject(child.hProcess, kGivenTicks);
    DWORD took = GetTickCount() - began;
    if (waited != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    std::string printed = TempFolder::readFile(outputPath);

    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the crashing test was still running after " << kGivenTicks << " ms:\n" << printed;
    EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)) << "the exit code is the exception's";
    EXPECT_NE(printed.find("crash: access violation (exception 0xC0000005)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("writing 0x00000000"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Backtrace:"), std::string::npos) << printed;
    // The first frame names the function and the line that crashed; the
    // walk goes on out to the program's main.
    EXPECT_NE(printed.find("#0  "), std::string::npos) << printed;
    EXPECT_NE(printed.find("in writeThroughANullPointer at"), std::string::npos) << printed;
    EXPECT_NE(printed.find(kCrashLine), std::string::npos) << printed;
    EXPECT_NE(printed.find(" in main at "), std::string::npos) << printed;
    RecordProperty("milliseconds", static_cast<int>(took));
}

}  // namespace
