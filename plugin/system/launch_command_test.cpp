// LaunchCommand: starts and returns at once; the writing map applies to the
// command text; the interpreter is COMSPEC or the platform's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lathe/result_codes.h"
#include "testing/system_fixture.h"

namespace lathe {

namespace {

using harness::testing::TextArgument;

// Runs LaunchCommand through the host call and judges it by its answer and by what the started
// process leaves in the test folder. That is either a marker file written by the shell, or a
// recording in which the tests' child program notes its own command line. The command does not
// wait for the process, so waitForFile comes before a file's content is read. COMSPEC and
// LATHE_RECORDING are changed for the whole test process, so TearDown clears the recording and
// puts COMSPEC back.
class LaunchCommand : public testing::SystemTest {
protected:
    int32_t launch(const std::string& command) {
        TextArgument p(command);
        return callNamed("LaunchCommand", {&p});
    }
    void TearDown() override {
        testing::setEnvironment("LATHE_RECORDING", nullptr);
        testing::setEnvironment("COMSPEC", savedComspec.c_str());
        SystemTest::TearDown();
    }
    // Read while the fixture is constructed, before a test body can change COMSPEC.
    std::string savedComspec = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
};

TEST_F(LaunchCommand, AnswersAtOnceAndTheCommandRuns) {
    std::string marker = folder + "launched.txt";
    int before = host->callCount(kHostIdle);
    // The sleep comes before the echo, so the marker appears some time after the answer.
    EXPECT_EQ(launch(testing::childProgram() + " sleep 200 & echo ran> " + marker), 0);
    EXPECT_EQ(host->callCount(kHostIdle), before) << "the plug-in does not wait";
    EXPECT_TRUE(testing::waitForFile(marker)) << "the command did not run";
    EXPECT_EQ(launch("exit 7"), 0) << "the child's own failure is not the answer";
}

TEST_F(LaunchCommand, RefusesMissingText) {
    TextArgument none, empty(""), garbage(4, 0x10);
    EXPECT_EQ(callNamed("LaunchCommand", {nullptr}), kBadParameter);
    for (TextArgument* p : {&none, &empty, &garbage}) EXPECT_EQ(callNamed("LaunchCommand", {p}), kBadParameter);
}

TEST_F(LaunchCommand, BuildsTheLineFromComspecAndTheWritingMap) {
    // The writing map turns host 0x8E into 0x41 ('A'); the reading map is absent.
    std::string writing(128, '\0');
    for (int i = 0; i < 128; ++i) writing[i] = static_cast<char>(128 + i);
    // The map is indexed by character minus 128, so this is entry 14; 0xE9 keeps its own value and
    // shows an unchanged character.
    writing[0x8E - 128] = 'A';
    testing::ResourceFile maps(folder + "maps.rsrc", {{129, writing}});
    std::string recording = folder + "recording.txt";
    testing::setEnvironment("LATHE_RECORDING", recording.c_str());
    // As the interpreter, the child program receives the whole line and records it instead of
    // running dir.
    testing::setEnvironment("COMSPEC", testing::childProgram().c_str());
    EXPECT_EQ(launch("dir \x8E\xE9"), 0);
    ASSERT_TRUE(testing::waitForFile(recording));
    EXPECT_EQ(testing::readFile(recording), testing::childProgram() + " /c dir A\xE9")
        << "interpreter, \" /c \", the mapped text; no quoting";
}

TEST_F(LaunchCommand, WithoutComspecUsesThePlatformsInterpreter) {
    testing::setEnvironment("COMSPEC", nullptr);
    ASSERT_EQ(std::getenv("COMSPEC"), nullptr);
    std::string marker = folder + "fallback.txt";
    EXPECT_EQ(launch("echo ran> " + marker), 0) << "cmd.exe on the NT platform";
    EXPECT_TRUE(testing::waitForFile(marker));
}

TEST_F(LaunchCommand, ProcessThatCannotBeCreatedAnswersItsError) {
    testing::setEnvironment("COMSPEC", (folder + "missing.exe").c_str());
    EXPECT_EQ(launch("dir"), 2) << "file not found";
}

TEST_F(LaunchCommand, OutOfMemoryAnswersMinus108) {
    TextArgument p("exit 0");
    // Armed after the argument is built, so that the failing allocation is the one for the command
    // line.
    TbTestFailAllocation(1);
    EXPECT_EQ(callNamed("LaunchCommand", {&p}), kOutOfMemory);
    TbTestFailAllocation(0);
}

}  // namespace

}  // namespace lathe
