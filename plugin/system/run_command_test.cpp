// RunCommand: real command lines through the interpreter, with input fed and
// output and errors captured through temporary files.
#include <gtest/gtest.h>

#include <cstring>

#include "faults/io_faults.h"
#include "lathe/result_codes.h"
#include "testing/system_fixture.h"
#include "toolbox/testing.h"

namespace lathe {

namespace {

using harness::testing::TextArgument;

using testing::childProgram;

// Runs runCommand on real processes and compares exit code, captured texts and the files left in
// the temporary folder. Most tests go through run(), which hands `out` and `err` over fresh, so a
// null text afterwards means that nothing was captured. In the services word, 1 feeds the input, 2
// captures output and 4 captures errors. The fixture's host counts its idle calls, which shows
// whether a call waited, and its idleHook lets a test act in the middle of a wait. The later tests
// make allocations and file calls fail one after the other.
class RunCommand : public testing::SystemTest {
protected:
    // Runs with the given services and answers the exit code; the captured
    // texts land in `out` and `err`.
    int32_t run(const std::string& command, int32_t services = 0, const std::string& input = "", int32_t noWait = 0) {
        TextArgument c(command), in(input);
        out = TextArgument();
        err = TextArgument();
        return runCommand(&c, services, &in, &out, &err, noWait);
    }
    void expectNoTemporaryFiles() {
        EXPECT_TRUE(testing::filesIn(temporary).empty())
            << "left behind: " << (testing::filesIn(temporary).empty() ? "" : testing::filesIn(temporary)[0]);
    }
    void TearDown() override {
        out = TextArgument();  // before the leak check
        err = TextArgument();
        SystemTest::TearDown();
    }
    TextArgument out, err;
};

// An answer of 3 can only come from a finished process, while the unwaited run answers 0 long
// before its two seconds are over. The host's call count is the second witness, and it must not
// move when nothing is waited for.
TEST_F(RunCommand, AnswersTheExitCodeOrZeroWithoutWaiting) {
    EXPECT_EQ(run("exit 3"), 3);
    EXPECT_GE(host->callCount(kHostIdle), 1) << "the host runs while the plug-in waits";
    int before = host->callCount(kHostIdle);
    EXPECT_EQ(run(childProgram() + " sleep 2000", 0, "", 1), 0) << "not waited for";
    EXPECT_EQ(host->callCount(kHostIdle), before) << "no wait, no host call";
    expectNoTemporaryFiles();
}

TEST_F(RunCommand, CapturesOutputAndErrors) {
    const struct {
        const char* command;
        int32_t services;
        const char* output;
        const char* errors;
    } cases[] = {
        {"echo hello", 2, "hello\n", ""},
        {"echo oops>&2", 4, "", "oops\n"},
        {"echo one&echo two>&2", 6, "one\n", "two\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(run(c.command, c.services), 0);
        if (c.services & 2) {
            EXPECT_EQ(out.str(), c.output);
            EXPECT_EQ(out.length, static_cast<int16_t>(std::strlen(c.output))) << "length field";
        } else {
            EXPECT_EQ(out.text, nullptr) << "output not asked for";
        }
        if (c.services & 4) {
            EXPECT_EQ(err.str(), c.errors);
        } else {
            EXPECT_EQ(err.text, nullptr) << "errors not asked for";
        }
    }
    expectNoTemporaryFiles();
}

TEST_F(RunCommand, FeedsTheInputText) {
    EXPECT_EQ(run(childProgram() + " cat", 1 | 2, "line 1\nline 2"), 0);
    // The last line has no line end, and none may be added on the way through the input file, the
    // child and the capture.
    EXPECT_EQ(out.str(), "line 1\nline 2");
    expectNoTemporaryFiles();

    // An empty input drops the service; with nothing else asked the
    // command runs as without services, and the no-wait word counts again.
    EXPECT_EQ(run("exit 4", 1, ""), 4);
    // The count is taken again after the waited run above, so that only the next command is
    // measured.
    int before = host->callCount(kHostIdle);
    EXPECT_EQ(run(childProgram() + " sleep 2000", 1, "", 1), 0);
    EXPECT_EQ(host->callCount(kHostIdle), before) << "not waited for";
    expectNoTemporaryFiles();
}

// Three paths carry text and each is tried by itself: input file, captured output and command
// line. The child's hex-in and write commands work on hexadecimal digits, so the bytes on the
// Windows side can be checked without another conversion hiding a mistake.
TEST_F(RunCommand, ConvertsCharactersOnTheWayInAndOut) {
    // Host 0x8E (e acute) is Windows 0xE9.
    EXPECT_EQ(run(childProgram() + " hex-in", 1 | 2, "a\x8E"), 0);
    EXPECT_EQ(out.str(), "61E9") << "the input file holds Windows characters";
    EXPECT_EQ(run(childProgram() + " write 41E9", 2), 0);
    EXPECT_EQ(out.str(), "A\x8E") << "captured output comes back in the host's characters";
    std::string recording = folder + "recording.txt";
    // The variable has to be set before the run, because a process gets its environment when it is
    // created. The child then leaves its own command line in the named file.
    testing::setEnvironment("LATHE_RECORDING", recording.c_str());
    EXPECT_EQ(run(childProgram() + " \x8E"), 0);
    testing::setEnvironment("LATHE_RECORDING", nullptr);
    EXPECT_EQ(testing::readFile(recording), childProgram() + " \xE9") << "the command text is converted";
}

// A capture ends at 32000 bytes, which still fits the signed 16-bit length field (at most 32767),
// and the rest of the 40000 is dropped without an error.
TEST_F(RunCommand, CutsCaptureAtItsLimitAndHandlesLineEnds) {
    EXPECT_EQ(run(childProgram() + " fill 40000", 2), 0);
    ASSERT_EQ(out.length, 32000);
    // The step of 997 ends in 7, so the samples meet changing digits: byte 997 must be '7', byte
    // 1994 '4' and byte 2991 '1'. A step that is a multiple of ten would see '0' each time and
    // miss a shifted text.
    for (int i = 0; i < 32000; i += 997) ASSERT_EQ(out.str()[i], '0' + i % 10) << "byte " << i;
    // Lone carriage returns stay; only those ending a line go.
    EXPECT_EQ(run(childProgram() + " write 610D620D0A0D", 2), 0);
    // Of the bytes 61 0D 62 0D 0A 0D, the second 0D stands before 0A and goes. The first is
    // followed by a letter and the last by nothing, so both stay.
    EXPECT_EQ(out.str(), "a\rb\n\r");
    expectNoTemporaryFiles();
}

// An output argument may come in with an old text or with a value that was never a Handle. The
// first must keep its Handle, since the caller may hold a copy of it, and the second must be
// recognised before anything is done through it.
TEST_F(RunCommand, FillsOutputArgumentsThatHoldHandles) {
    TextArgument c("echo hi");
    TextArgument held("a much longer old text than the output");
    Handle original = held.text;
    TextArgument garbage(5, 0x12345678);
    EXPECT_EQ(runCommand(&c, 2 | 4, nullptr, &held, &garbage), 0);
    EXPECT_EQ(held.text, original) << "the Handle is resized, not replaced";
    EXPECT_EQ(held.str(), "hi\n");
    EXPECT_EQ(held.length, 3);
    EXPECT_NE(toolbox::testing::valueOf(garbage.text), 0x12345678u) << "a value that is no Handle gets a new one";
    EXPECT_EQ(garbage.str(), "");
    EXPECT_EQ(garbage.length, 0) << "empty errors: a Handle of size 0";
}

TEST_F(RunCommand, RefusesMissingAndOversizedTexts) {
    TextArgument none, empty(""), huge(std::string(32768, 'x'));
    TextArgument garbage(3, 0x0BADF00D);
    for (TextParam* command : {static_cast<TextArgument*>(nullptr), &none, &empty, &huge, &garbage}) {
        out = TextArgument();
        EXPECT_EQ(runCommand(command, 2, nullptr, &out, nullptr), kBadParameter);
        EXPECT_EQ(out.text, nullptr) << "nothing run, nothing captured";
    }
    TextArgument c("echo never");
    TextArgument bigInput(std::string(32768, 'y'));
    out = TextArgument();
    EXPECT_EQ(runCommand(&c, 1 | 2, &bigInput, &out, nullptr), kBadParameter)
        << "an input beyond the 16-bit length field";
    EXPECT_EQ(out.text, nullptr);
    // A command line longer than the command-line buffer starts nothing.
    TextArgument longCommand("echo " + std::string(32000, 'z'));
    EXPECT_EQ(runCommand(&longCommand, 2, nullptr, &out, nullptr), kBadParameter);
    EXPECT_EQ(out.str(), "");
    expectNoTemporaryFiles();
}

TEST_F(RunCommand, ServicesAreAlwaysWaitedFor) {
    // Without the wait the answer would be 0, so 6 proves that the no-wait word was overruled. A
    // capture could not be read before its process has ended.
    EXPECT_EQ(run("exit 6", 2, "", 1), 6) << "the no-wait word counts only without services";
    expectNoTemporaryFiles();
}

TEST_F(RunCommand, InputFileThatCannotBeCreatedEndsWithItsError) {
    // A temporary folder whose files' paths are too long for Windows: the
    // failure is not an existing name, so it ends the attempts at once.
    std::string deep = folder + std::string(246 - folder.size(), 'd');  // its files: 262 characters
    // The folder itself, at 246 characters, is still short enough to be created. A file in it adds
    // a backslash and 15 characters such as lep00000000.sin, which makes 262 and exceeds the
    // Windows limit of 260.
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << GetLastError();
    // Windows consults TMP before TEMP for the temporary folder, so both point to the deep one.
    testing::setEnvironment("TMP", deep.c_str());
    testing::setEnvironment("TEMP", deep.c_str());
    int32_t answer = run("echo never", 2);
    EXPECT_GT(answer, 0) << "a Windows error code";
    EXPECT_EQ(out.text, nullptr) << "nothing run";
    EXPECT_TRUE(testing::filesIn(deep + "\\").empty());
}

TEST_F(RunCommand, ServicesWithoutArgumentsAreDropped) {
    TextArgument c("exit 5");
    int before = host->callCount(kHostIdle);
    // With both services dropped, the no-wait word counts again, so the answer is 0 and not the
    // exit code 5.
    EXPECT_EQ(runCommand(&c, 2 | 4, nullptr, nullptr, nullptr, 1), 0) << "no target: no service, no wait";
    EXPECT_EQ(host->callCount(kHostIdle), before);
    EXPECT_EQ(runCommand(&c, 8 | 16, nullptr, nullptr, nullptr, 0), 5) << "unknown bits are ignored";
    expectNoTemporaryFiles();
}

TEST_F(RunCommand, NamesTemporaryFilesFromTheCounter) {
    testing::writeFile(temporary + "lep00000000.sin", "someone else's");
    std::vector<std::string> seen;
    host->idleHook = [&] {
        if (seen.empty()) seen = testing::filesIn(temporary);
    };
    EXPECT_EQ(run(childProgram() + " sleep 50", 2 | 4), 0);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"lep00000000.sin", "lep00000001.serr", "lep00000001.sin", "lep00000001.sout"}));
    EXPECT_EQ(testing::filesIn(temporary), std::vector<std::string>{"lep00000000.sin"});
    EXPECT_EQ(testing::readFile(temporary + "lep00000000.sin"), "someone else's") << "an existing file is left alone";
    seen.clear();
    EXPECT_EQ(run(childProgram() + " sleep 50", 1, "x"), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"lep00000000.sin", "lep00000002.sin"})) << "the counter never goes back";
}

// No .sin of number 0 exists, so that number is used although its .sout is already there.
// runProcess does not shorten an existing file: "new" with CR LF would replace just the first five
// bytes and leave " output that is longer" behind it.
TEST_F(RunCommand, StaleCompanionsDoNotLeakIntoTheCapture) {
    testing::writeFile(temporary + "lep00000000.sout", "stale output that is longer");
    EXPECT_EQ(run("echo new", 2), 0);
    EXPECT_EQ(out.str(), "new\n");
    expectNoTemporaryFiles();
}

TEST_F(RunCommand, ProcessThatCannotStartLeavesEmptyCaptures) {
    // A missing interpreter: the process cannot be created.
    std::string saved = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
    testing::setEnvironment("COMSPEC", (folder + "no-such-interpreter.exe").c_str());
    int32_t answer = run("echo hi", 2 | 4);
    // COMSPEC is put back before the checks, so that a failing check cannot leave the missing
    // interpreter to later tests.
    testing::setEnvironment("COMSPEC", saved.c_str());
    EXPECT_EQ(answer, 2) << "the Windows error code: file not found";
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.text, nullptr) << "the asked-for outputs are set, to empty texts";
    expectNoTemporaryFiles();
}

TEST_F(RunCommand, MissingTemporaryFolderIsCreated) {
    // Windows removes a directory only when it is empty; the assertion below catches a removal
    // that did not work.
    RemoveDirectoryA(temporary.c_str());
    ASSERT_FALSE(testing::fileExists(temporary));
    EXPECT_EQ(run("echo back", 2), 0);
    EXPECT_EQ(out.str(), "back\n");
    EXPECT_TRUE(testing::fileExists(temporary));
    expectNoTemporaryFiles();
}

// Fails the first allocation, then the second and so on, until a run ends with the failure still
// pending. That run made fewer than n allocations, so every one has had its turn, and it must
// succeed completely.
TEST_F(RunCommand, EveryAllocationFailureIsCleanAndAnswered) {
    for (int32_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        TextArgument c("echo hi"), in("input");
        out = TextArgument();
        err = TextArgument();
        uint32_t before = TbTestAllocationCount();
        // Armed after the arguments are built, so that their own allocations are not counted.
        TbTestFailAllocation(n);
        int32_t answer = runCommand(&c, 1 | 2 | 4, &in, &out, &err);
        bool failed = TbTestPendingFailure() == 0;
        // Disarmed before the checks, which must not meet the failure themselves.
        TbTestFailAllocation(0);
        expectNoTemporaryFiles();
        if (!failed) {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(out.str(), "hi\n");
            break;
        }
        EXPECT_TRUE(answer == kOutOfMemory || answer == 0) << "answer " << answer;
        if (answer == 0) {
            EXPECT_EQ(out.str(), "hi\n") << "0 means both captures arrived";
            EXPECT_NE(err.text, nullptr) << "0 means both captures arrived";
        } else if (out.text) {
            EXPECT_EQ(out.str(), "hi\n") << "a capture that arrived is whole";
        }
        // Ends the loop if the failure is used up on every round, which would otherwise go on
        // forever.
        ASSERT_LT(n, 50) << "allocations since " << before;
    }
}

TEST_F(RunCommand, EveryFileCallFailureIsAnswered) {
    // Each open, write, seek, flush and close of the call failing in turn, as
    // on a full disk, and as a driver that sets no error code: 0 is answered
    // only when the input reached the command and its output came back. A
    // file that cannot be opened answers the Windows code, or -1 without one.
    using harness::io_faults::LastError;
    const struct {
        LastError error;
        int32_t openFailure;
    } modes[] = {
        {LastError::Set, ERROR_GEN_FAILURE},
        {LastError::None, -1},
    };
    for (const auto& mode : modes) {
        for (uint32_t n = 1;; ++n) {
            SCOPED_TRACE("file call " + std::to_string(n) + (mode.error == LastError::None ? ", no error code" : ""));
            harness::io_faults::failAt(n, mode.error);
            int32_t answer = run(childProgram() + " cat", 1 | 2, "fed");
            bool failed = harness::io_faults::failed();
            harness::io_faults::failAt(0);
            expectNoTemporaryFiles();
            if (!failed) {
                EXPECT_EQ(answer, 0);
                EXPECT_EQ(out.str(), "fed");
                break;
            }
            if (answer == 0) {
                EXPECT_EQ(out.str(), "fed") << "0 answered, so the command read its input";
            } else if (answer != mode.openFailure) {
                EXPECT_EQ(answer, kIOError) << "an input/output error";
            }
            ASSERT_LT(n, 50u);
        }
    }
}

// The host may call the plug-in again while a command is being waited for. The inner call runs a
// complete command with its own capture, and neither its files nor its text may mix with those of
// the outer call.
TEST_F(RunCommand, ReentersFromInsideItsWait) {
    std::string innerOutput;
    std::string log = folder + "log.txt";
    TextArgument logPath(log);
    int32_t zero = 0, two = 0;
    ASSERT_EQ(callNamed("LogOpen", {&logPath, &zero, &zero}), 0);
    // Marks that the inner call has not answered yet. It differs from the expected 0, so a hook
    // that never ran fails the test.
    int32_t innerAnswer = -999;
    host->idleHook = [&] {
        if (innerAnswer != -999) return;
        TextArgument c("echo inner"), o;
        innerAnswer = runCommand(&c, 2, nullptr, &o, nullptr);
        innerOutput = o.str();
        TextArgument line("from the wait");
        callNamed("LogWrite", {&line, &two});
    };
    // The sleep keeps the outer command running during the inner one, and its echo writes
    // afterwards, into a capture file that must still be the outer call's own.
    EXPECT_EQ(run(childProgram() + " sleep 100 & echo outer", 2), 0);
    EXPECT_EQ(out.str(), "outer\n");
    EXPECT_EQ(innerAnswer, 0);
    EXPECT_EQ(innerOutput, "inner\n");
    callNamed("LogClose");
    EXPECT_EQ(testing::readFile(log), "from the wait\n");
    expectNoTemporaryFiles();
}

TEST_F(RunCommand, AChildStartedDuringTheWaitDoesNotInheritTheTemporaryFiles) {
    // The host may start a process from inside the wait (or call the plug-in,
    // which starts one); that process inherits every inheritable handle of
    // this process, so the plug-in must hold none of the capture files then.
    PROCESS_INFORMATION sleeper{};
    host->idleHook = [&] {
        if (sleeper.hProcess) return;
        std::string line = childProgram() + " sleep 1500";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                   &startup, &sleeper));
    };
    EXPECT_EQ(run(childProgram() + " sleep 200 & echo done", 1 | 2 | 4, "fed"), 0);
    ASSERT_NE(sleeper.hProcess, nullptr) << "the host ran during the wait";
    EXPECT_EQ(out.str(), "done\n");
    expectNoTemporaryFiles();
    WaitForSingleObject(sleeper.hProcess, 10000);
    CloseHandle(sleeper.hThread);
    CloseHandle(sleeper.hProcess);
}

}  // namespace

}  // namespace lathe
