// runProcess and the interpreter choice, called directly: the command line
// it builds, the standard handles it gives the child and its answers.
#include "system/run_process.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "lathe/result_codes.h"
#include "system/shell_path.h"
#include "system/work_buffers.h"
#include "testing/system_fixture.h"

namespace lathe {

namespace {

using testing::childProgram;
using testing::readFile;

TEST(ShellPath, InterpreterOfEachPlatform) {
    const struct {
        uint32_t platform;
        const char* interpreter;
    } cases[] = {
        {0, "command.com"}, {1, "command.com"}, {2, "cmd.exe"}, {3, nullptr}, {0xFFFFFFFF, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        const char* got = interpreterForPlatform(c.platform);
        EXPECT_STREQ(got, c.interpreter);
    }
}

// COMSPEC wins even when it names a file that need not exist, as choosing the interpreter does not
// start it. The platform's default is used only once the variable is removed.
TEST(ShellPath, ComspecFirstThenThePlatform) {
    std::string saved = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
    testing::setEnvironment("COMSPEC", "X:\\shell.exe");
    EXPECT_STREQ(shellPath(), "X:\\shell.exe");
    testing::setEnvironment("COMSPEC", nullptr);
    EXPECT_STREQ(shellPath(), "cmd.exe") << "Wine is an NT platform";
    testing::setEnvironment("COMSPEC", saved.c_str());
}

TEST(ShellPath, SeesComspecSetThroughWindowsAfterStart) {
    // The host changes its environment through Windows, which the C runtime's
    // copy of it does not follow.
    std::string saved = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
    ASSERT_TRUE(SetEnvironmentVariableA("COMSPEC", "Y:\\host-shell.exe"));
    EXPECT_STREQ(shellPath(), "Y:\\host-shell.exe");
    ASSERT_TRUE(SetEnvironmentVariableA("COMSPEC", ""));
    // Reading an empty variable returns length 0, just as a missing one does, and only the last
    // error tells them apart. An old error code must therefore not be mistaken for the result of
    // this read.
    SetLastError(ERROR_ACCESS_DENIED);  // left over from an earlier call
    EXPECT_STREQ(shellPath(), "") << "set, though empty";
    ASSERT_TRUE(SetEnvironmentVariableA("COMSPEC", nullptr));
    EXPECT_STREQ(shellPath(), "cmd.exe");
    testing::setEnvironment("COMSPEC", saved.c_str());
}

TEST(CommandLine, FitsOrIsRefusedWhole) {
    char line[16];
    std::memset(line, '*', sizeof line);
    EXPECT_TRUE(buildCommandLine("sh", "abcdefghi", line, sizeof line));  // 2 + 4 + 9 + 1 = 16
    EXPECT_STREQ(line, "sh /c abcdefghi");
    // Filled again, since the successful call above has overwritten the stars.
    std::memset(line, '*', sizeof line);
    // One character more needs 2 + 4 + 10 + 1 = 17 bytes. The prefix would be written first, so a
    // look at the first byte is enough to notice a partial write.
    EXPECT_FALSE(buildCommandLine("sh", "abcdefghij", line, sizeof line));
    EXPECT_EQ(line[0], '*') << "nothing written";
}

class RunProcess : public testing::SystemTest {
protected:
    void TearDown() override {
        testing::setEnvironment("LATHE_RECORDING", nullptr);
        testing::setEnvironment("COMSPEC", savedComspec.c_str());
        SystemTest::TearDown();
    }
    // Read when the fixture object is constructed, before a test body can change COMSPEC.
    std::string savedComspec = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
    std::string recording() { return folder + "recording.txt"; }
    // Makes the child program the interpreter, so it receives the complete line with " /c "
    // instead of a command already taken apart by the real interpreter.
    void recordWithChildAsInterpreter() {
        testing::setEnvironment("LATHE_RECORDING", recording().c_str());
        testing::setEnvironment("COMSPEC", childProgram().c_str());
    }
};

TEST_F(RunProcess, CommandLineIsInterpreterSwitchAndCommand) {
    recordWithChildAsInterpreter();
    EXPECT_EQ(lathe::runProcess("dir", INVALID_HANDLE_VALUE, nullptr, nullptr, true), 0);
    // The command follows the switch as it is, with no quotes added.
    EXPECT_EQ(readFile(recording()), childProgram() + " /c dir");
}

TEST_F(RunProcess, AnswersOfEachKind) {
    EXPECT_EQ(lathe::runProcess("exit 3", INVALID_HANDLE_VALUE, nullptr, nullptr, true), 3);
    EXPECT_EQ(lathe::runProcess("exit 3", INVALID_HANDLE_VALUE, nullptr, nullptr, false), 0);
    EXPECT_EQ(lathe::runProcess("", INVALID_HANDLE_VALUE, nullptr, nullptr, true), kRefused);
    EXPECT_EQ(lathe::runProcess(nullptr, INVALID_HANDLE_VALUE, nullptr, nullptr, true), kRefused);

    recordWithChildAsInterpreter();
    std::string interpreter = childProgram();
    std::string longest(kCommandLineBufferSize - interpreter.size() - 4 - 1, 'x');
    EXPECT_EQ(lathe::runProcess((longest + "x").c_str(), INVALID_HANDLE_VALUE, nullptr, nullptr, true), kBadParameter);
    EXPECT_FALSE(testing::fileExists(recording())) << "a command line beyond the buffer starts nothing";
    EXPECT_EQ(lathe::runProcess(longest.c_str(), INVALID_HANDLE_VALUE, nullptr, nullptr, true), 0)
        << "the longest that fits";
    EXPECT_EQ(readFile(recording()).size(), static_cast<size_t>(kCommandLineBufferSize - 1));
}

TEST_F(RunProcess, StandardHandlesDefaultToNul) {
    // A child that reads its input to the end returns: it reads NUL.
    std::string out = folder + "out.txt";
    EXPECT_EQ(lathe::runProcess((childProgram() + " cat").c_str(), INVALID_HANDLE_VALUE, out.c_str(), nullptr, true),
              0);
    EXPECT_EQ(readFile(out), "");
    EXPECT_EQ(lathe::runProcess("echo lost & echo lost too>&2", INVALID_HANDLE_VALUE, nullptr, "", true), 0)
        << "no output path and an empty error path: both to NUL";
}

TEST_F(RunProcess, OutputFilesAreWrittenFromTheirStartWithoutShortening) {
    std::string out = folder + "out.txt", err = folder + "err.txt";
    testing::writeFile(out, "0123456789ABCDEF");
    EXPECT_EQ(lathe::runProcess("echo hi& echo oh>&2", INVALID_HANDLE_VALUE, out.c_str(), err.c_str(), true), 0);
    // "hi" with CR LF is four bytes and replaces "0123". The CR is still there because runProcess
    // leaves the child's bytes alone; removing it belongs to the capture in runCommand.
    EXPECT_EQ(readFile(out), "hi\r\n456789ABCDEF") << "the old bytes beyond the new output stay";
    EXPECT_EQ(readFile(err), "oh\r\n");
}

TEST_F(RunProcess, AnOutputFileThatCannotBeOpenedStartsNothing) {
    // Its output would go to NUL, and the caller read the empty file as the
    // command's output.
    recordWithChildAsInterpreter();
    std::string missingFolder = folder + "no\\such\\out.txt";
    EXPECT_EQ(lathe::runProcess("echo x", INVALID_HANDLE_VALUE, missingFolder.c_str(), nullptr, true),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(lathe::runProcess("echo x", INVALID_HANDLE_VALUE, nullptr, missingFolder.c_str(), true),
              ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(testing::fileExists(recording()));
}

TEST_F(RunProcess, InputIsADuplicateTheCallerKeeps) {
    std::string in = folder + "in.txt", out = folder + "out.txt";
    testing::writeFile(in, "fed text");
    // Opened without security attributes, hence not inheritable; the child can read it only
    // through the inheritable duplicate that runProcess makes.
    HANDLE h = CreateFileA(in.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(lathe::runProcess((childProgram() + " cat").c_str(), h, out.c_str(), nullptr, true), 0);
    EXPECT_EQ(readFile(out), "fed text");
    DWORD flags;
    EXPECT_TRUE(GetHandleInformation(h, &flags)) << "the caller's handle is still open";
    EXPECT_FALSE(flags & HANDLE_FLAG_INHERIT) << "and was not made inheritable";
    CloseHandle(h);
}

TEST_F(RunProcess, InputThatCannotBeDuplicatedStartsNothing) {
    recordWithChildAsInterpreter();
    // A value other than INVALID_HANDLE_VALUE is needed, because that one asks for NUL and would
    // start the command.
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FFC));
    EXPECT_EQ(lathe::runProcess("cat", bogus, nullptr, nullptr, true), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(testing::fileExists(recording()));
}

}  // namespace

}  // namespace lathe
