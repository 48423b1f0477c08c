// LaunchCommand: starts and returns at once; the writing map applies to the
// command text; the interpreter is COMSPEC or the platform's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/system_fixture.h"

namespace {

using harness::TextArgument;


class LaunchCommand : public systemtest::SystemTest {
protected:
    int32_t launch(const std::string& command) {
        TextArgument p(command);
        return callNamed("LaunchCommand", {&p});
    }
    void TearDown() override {
        systemtest::setEnvironment("LATHE_RECORDING", nullptr);
        systemtest::setEnvironment("COMSPEC", savedComspec.c_str());
        SystemTest::TearDown();
    }
    std::string savedComspec = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
};

TEST_F(LaunchCommand, AnswersAtOnceAndTheCommandRuns) {
    std::string marker = folder + "launched.txt";
    int before = host->callCount(-122);
    EXPECT_EQ(launch(systemtest::childProgram() + " sleep 200 & echo ran> " + marker), 0);
    EXPECT_EQ(host->callCount(-122), before) << "the plug-in does not wait";
    EXPECT_TRUE(systemtest::waitForFile(marker)) << "the command did not run";
    EXPECT_EQ(launch("exit 7"), 0) << "the child's own failure is not the answer";
}

TEST_F(LaunchCommand, RefusesMissingText) {
    TextArgument none, empty(""), garbage(4, 0x10);
    EXPECT_EQ(callNamed("LaunchCommand", {nullptr}), -50);
    for (TextArgument* p : {&none, &empty, &garbage}) EXPECT_EQ(callNamed("LaunchCommand", {p}), -50);
}

TEST_F(LaunchCommand, BuildsTheLineFromComspecAndTheWritingMap) {
    // The writing map turns host 0x8E into 0x41 ('A'); the reading map is absent.
    std::string writing(128, '\0');
    for (int i = 0; i < 128; ++i) writing[i] = static_cast<char>(128 + i);
    writing[0x8E - 128] = 'A';
    systemtest::ResourceFile maps(folder + "maps.rsrc", {{129, writing}});
    std::string recording = folder + "recording.txt";
    systemtest::setEnvironment("LATHE_RECORDING", recording.c_str());
    systemtest::setEnvironment("COMSPEC", systemtest::childProgram().c_str());
    EXPECT_EQ(launch("dir \x8E\xE9"), 0);
    ASSERT_TRUE(systemtest::waitForFile(recording));
    EXPECT_EQ(systemtest::readFile(recording), systemtest::childProgram() + " /c dir A\xE9")
        << "interpreter, \" /c \", the mapped text; no quoting";
}

TEST_F(LaunchCommand, WithoutComspecUsesThePlatformsInterpreter) {
    systemtest::setEnvironment("COMSPEC", nullptr);
    ASSERT_EQ(std::getenv("COMSPEC"), nullptr);
    std::string marker = folder + "fallback.txt";
    EXPECT_EQ(launch("echo ran> " + marker), 0) << "cmd.exe on the NT platform";
    EXPECT_TRUE(systemtest::waitForFile(marker));
}

TEST_F(LaunchCommand, ProcessThatCannotBeCreatedAnswersItsError) {
    systemtest::setEnvironment("COMSPEC", (folder + "missing.exe").c_str());
    EXPECT_EQ(launch("dir"), 2) << "file not found";
}

TEST_F(LaunchCommand, OutOfMemoryAnswersMinus108) {
    TextArgument p("exit 0");
    TbTestFailAllocation(1);
    EXPECT_EQ(callNamed("LaunchCommand", {&p}), -108);
    TbTestFailAllocation(0);
}

}  // namespace
