// The log file: line shapes, the open and close states, failing files,
// shut-down, and the viewer started on the log's path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>

#include "faults/io_faults.h"
#include "lathe/init_block.h"
#include "lathe/result_codes.h"
#include "testing/system_fixture.h"

namespace lathe {

namespace {

using harness::testing::TextArgument;

using testing::readFile;

// Exercises LogOpen, LogWrite and LogClose through the host call and compares the file's bytes
// with what each sequence should leave. The commands share one open handle and one kept path, so
// the tests care about order: what a refused or failed open, a close or a shut-down does to the
// next write. Failing file calls are injected with io_faults, armed just before the call under
// test and disarmed before the next step. LogViewer builds on the same helpers and swaps
// notepad.exe for a recording program while a test runs.
class LogFile : public testing::SystemTest {
protected:
    int32_t open(const std::string& path, int32_t options = 0) {
        TextArgument p(path);
        // LogOpen ignores its third argument; a value other than zero would show if it began to
        // matter.
        int32_t unused = 12345;
        return callNamed("LogOpen", {&p, &options, &unused});
    }
    void write(const std::string& line, int32_t flags = 0) {
        TextArgument p(line);
        callNamed("LogWrite", {&p, &flags});
    }
    void close() { callNamed("LogClose"); }
    std::string log() { return folder + "app.log"; }
};

TEST_F(LogFile, WritesLinesOfEachShape) {
    ASSERT_EQ(open(log()), 0);
    write("abc", 1);
    write("", 1);
    write("", 0);
    write("plain", 0);
    write("caf\x8E", 0);  // host e acute, Windows 0xE9
    std::string content = readFile(log());
    const std::string stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d";
    // The second line has no tab, because a stamp without text drops it, and the third is a bare
    // line feed, from empty text without a stamp.
    EXPECT_TRUE(std::regex_match(content, std::regex(stamp + "\tabc\n" + stamp + "\n\nplain\ncaf\xE9\n")))
        << "got: " << content;
    close();
}

TEST_F(LogFile, TimeStampIsTheLocalTime) {
    ASSERT_EQ(open(log()), 0);
    SYSTEMTIME before;
    GetLocalTime(&before);
    write("x", 1);
    close();
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d ", before.wYear, before.wMonth, before.wDay);
    // The first 11 characters are the date and the blank after it. The time of day is left out,
    // since it can move on between GetLocalTime and the write.
    EXPECT_EQ(readFile(log()).substr(0, 11), date) << "(fails only when the day changes during the test)";
}

TEST_F(LogFile, ReopeningKeepsTheOldLines) {
    testing::writeFile(log(), "old line\n");
    ASSERT_EQ(open(log()), 0);
    write("new line");
    // The second open closes the first handle itself, and OPEN_ALWAYS keeps the content already
    // there.
    ASSERT_EQ(open(log(), 2), 0) << "option bit 1 has no meaning";
    write("after reopen");
    close();
    EXPECT_EQ(readFile(log()), "old line\nnew line\nafter reopen\n");
}

TEST_F(LogFile, WritesNothingWhileClosed) {
    write("before any open");
    ASSERT_EQ(open(log()), 0);
    write("one");
    close();
    close();  // harmless the second time
    write("after close");
    EXPECT_EQ(readFile(log()), "one\n");
}

TEST_F(LogFile, RefusedOpensCloseTheOpenLog) {
    const struct {
        const char* name;
        int32_t options;
        bool emptyPath;
        int32_t answer;
    } cases[] = {
        {"option bit 0", 1, false, kRefused},
        {"option bits 0 and 1", 3, false, kRefused},
        {"empty path", 0, true, kRefused},
        {"folder missing", 0, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(log().c_str());
        ASSERT_EQ(open(log()), 0);
        std::string path = c.emptyPath ? "" : std::string(c.options ? log() : folder + "missing\\x.log");
        EXPECT_EQ(open(path, c.options), c.answer);
        write("lost");
        EXPECT_EQ(readFile(log()), "") << "no log is open afterwards";
    }
    TextArgument none;
    int32_t zero = 0;
    EXPECT_EQ(callNamed("LogOpen", {&none, &zero, &zero}), kRefused) << "no Handle";
    EXPECT_EQ(callNamed("LogOpen", {nullptr, &zero, &zero}), kRefused) << "no argument";
}

TEST_F(LogFile, PathLongerThanTheViewersIsRefused) {
    // Padded to 1,024 characters, one more than kViewerPathCapacity.
    std::string name = folder + std::string(1024 - folder.size(), 'n');
    ASSERT_EQ(name.size(), 1024u);
    EXPECT_EQ(open(name), kBadParameter);
    std::string longest = name.substr(0, 1023);
    EXPECT_NE(open(longest), kBadParameter) << "1,023 characters fit (Windows may still refuse the name)";
}

TEST_F(LogFile, AFailedOpenIsAnsweredEvenWithoutAnErrorCode) {
    // The Windows code, or -1 when Windows set none: never 0 for a log that
    // is not open.
    using harness::io_faults::LastError;
    const struct {
        LastError error;
        int32_t answer;
    } cases[] = {
        {LastError::Set, ERROR_GEN_FAILURE},
        {LastError::None, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        harness::io_faults::failAt(1, c.error);
        EXPECT_EQ(open(log()), c.answer);
        EXPECT_TRUE(harness::io_faults::failed());
        harness::io_faults::failAt(0);
        write("not written: no log is open");
        EXPECT_FALSE(testing::fileExists(log()));
    }
}

TEST_F(LogFile, AFailedWriteLosesNoEarlierLine) {
    // Each file call of a line failing in turn: the lines before stay whole,
    // the line is lost or whole, and the next line is written as usual.
    using harness::io_faults::LastError;
    for (LastError error : {LastError::Set, LastError::None}) {
        DeleteFileA(log().c_str());
        ASSERT_EQ(open(log()), 0);
        write("one");
        // Here n names the file call that fails, counted from the start of the line. It grows
        // until a line is written without meeting the failure, so the test need not know how many
        // calls a line makes; the limit of 10 keeps the loop from running on.
        for (uint32_t n = 1;; ++n) {
            SCOPED_TRACE("file call " + std::to_string(n) + (error == LastError::None ? ", no error code" : ""));
            std::string before = readFile(log());
            harness::io_faults::failAt(n, error);
            write("line " + std::to_string(n));
            bool failed = harness::io_faults::failed();
            harness::io_faults::failAt(0);
            write("next");
            std::string after = readFile(log());
            ASSERT_EQ(after.substr(0, before.size()), before) << "the lines written before";
            std::string added = after.substr(before.size());
            if (!failed) {
                EXPECT_EQ(added, "line " + std::to_string(n) + "\nnext\n");
                EXPECT_GT(n, 1u) << "a line's file calls were failed";
                break;
            }
            // LogWrite goes on to WriteFile whatever SetFilePointerEx answers, so a failure there
            // can still leave the line whole, while a failed write loses it.
            EXPECT_TRUE(added == "next\n" || added == "line " + std::to_string(n) + "\nnext\n") << added;
            ASSERT_LT(n, 10u);
        }
        close();
    }
    // A close that fails closes the log all the same.
    ASSERT_EQ(open(log()), 0);
    // LogClose forgets the handle without looking at CloseHandle's answer. The delete below then
    // shows that no handle is left, because the log is opened without sharing for deletion.
    harness::io_faults::failAt(1);
    close();
    EXPECT_TRUE(harness::io_faults::failed());
    harness::io_faults::failAt(0);
    EXPECT_TRUE(DeleteFileA(log().c_str())) << "the log is closed";
}

TEST_F(LogFile, ShutDownClosesTheLog) {
    ASSERT_EQ(open(log()), 0);
    write("kept");
    EXPECT_FALSE(DeleteFileA(log().c_str())) << "the open log is not shared for deleting";
    host->shutDown();
    EXPECT_TRUE(DeleteFileA(log().c_str())) << "closed at shut-down, got error " << GetLastError();
    ASSERT_EQ(host->startUp(), kStartUpAnswer);
    write("after restart");
    // The file was deleted above, so it would exist again only if the write had found a log open.
    EXPECT_FALSE(testing::fileExists(log())) << "a new start-up has no log open";
}

TEST_F(LogFile, LongLinesAreWrittenWholeOrNotAtAll) {
    ASSERT_EQ(open(log()), 0);
    // A stamped line needs 20 characters for date, time and tab and one for the line feed. This
    // text of 96,011 therefore makes a line of exactly 96,032 bytes, and one more w takes it past
    // the buffer.
    std::string longest(96032 - 21, 'w');
    write(longest, 1);
    write(longest + "w", 1);
    write("next");
    close();
    std::string content = readFile(log());
    // The stamp, the text and its line feed, then the 5 bytes of "next" with its own.
    ASSERT_EQ(content.size(), 20 + longest.size() + 1 + 5);
    EXPECT_EQ(content.substr(20, longest.size() + 1), longest + "\n");
    EXPECT_EQ(content.substr(content.size() - 5), "next\n") << "the line beyond the work buffer is not written";
}

// The viewer: the test prefix's notepad.exe is replaced by the tests' child
// program, which records how it was started. Wine runs the replacement only
// with WINEDLLOVERRIDES=notepad.exe=n in the environment of the test process
// from its start (the ctest entry sets it).
class LogViewer : public LogFile {
protected:
    void SetUp() override {
        LogFile::SetUp();
        const char* overrides = std::getenv("WINEDLLOVERRIDES");
        if (!overrides || !std::strstr(overrides, "notepad.exe=n")) {
            // Skipping here leaves `saved` empty, which tells TearDown that notepad.exe was not
            // touched.
            GTEST_SKIP() << "needs WINEDLLOVERRIDES=notepad.exe=n from the start: run it through ctest";
        }
        char system[MAX_PATH];
        GetSystemDirectoryA(system, sizeof system);
        notepad = std::string(system) + "\\notepad.exe";
        saved = notepad + ".lathe-original";
        // The real editor is set aside once. If a run ended before TearDown, notepad.exe is still
        // the child program, and copying it again would lose the original.
        if (!testing::fileExists(saved)) {
            ASSERT_TRUE(CopyFileA(notepad.c_str(), saved.c_str(), TRUE));
        }
        ASSERT_TRUE(CopyFileA(testing::childProgram().c_str(), notepad.c_str(), FALSE)) << GetLastError();
        recording = folder + "recording.txt";
        testing::setEnvironment("LATHE_RECORDING", recording.c_str());
    }
    void TearDown() override {
        testing::setEnvironment("LATHE_RECORDING", nullptr);
        if (!saved.empty()) CopyFileA(saved.c_str(), notepad.c_str(), FALSE);
        LogFile::TearDown();
    }
    // The command line the editor was started with.
    std::string viewerCommandLine() {
        EXPECT_TRUE(testing::waitForFile(recording)) << "the viewer was not started";
        std::string s = readFile(recording);
        // Deleted so that a second call waits for a new recording and does not read the old one.
        DeleteFileA(recording.c_str());
        return s;
    }
    std::string notepad, saved, recording;
};

TEST_F(LogViewer, OpensTheEditorOnTheLogsPath) {
    std::string path = folder + "my log & more.txt";
    ASSERT_EQ(open(path), 0);
    write("shown", 2);
    std::string expected = notepad + " \"" + path + "\"";
    EXPECT_EQ(viewerCommandLine(), expected) << "quoted, so blanks and & stay in the name";
    EXPECT_EQ(readFile(path), "shown\n");

    close();
    write("", 2);
    EXPECT_EQ(viewerCommandLine(), expected) << "the viewer opens on the last path while the log is closed";
}

TEST_F(LogViewer, PathWithAQuoteOpensNoViewer) {
    // The open fails, but LogOpen has already stored the path for the viewer by then, so the write
    // below does reach openViewer's check for a quote.
    EXPECT_NE(open(folder + "a\" & echo injected > \"" + folder + "x.txt"), 0) << "no valid name";
    write("", 2);
    // There is no file to wait for when nothing should start, so a wrongly started process gets
    // half a second to show itself.
    Sleep(500);
    EXPECT_FALSE(testing::fileExists(recording));
    EXPECT_FALSE(testing::fileExists(folder + "x.txt"));
}

}  // namespace

}  // namespace lathe
