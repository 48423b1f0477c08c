// The transfer writer commands through the stand-in host: the files of whole
// sets, state and context checks, failures of file creation, of allocation
// and of the disk, and the conversion table resource. The checker runs on every set written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "faults/io_faults.h"
#include "lathe/result_codes.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"
#include "testing/plugin_fixture.h"
#include "toolbox/resources.h"
#include "tools/transfer_check/set_checker.h"

namespace lathe {

namespace {

using toolbox::testing::TempFolder;
using toolbox::testing::valueOf;

// Command names as the tests hand them to callNamed. A set goes through kOpen, then any mix of
// Begin, Add and End for the plain and the summed kind, then kClose. The two kinds keep separate
// streams in the context, so one file of each may be open at once, while both take their numbers
// from the one counter in the head record.
constexpr const char *kOpen = "TransferOpen", *kBegin = "TransferBeginFile", *kAdd = "TransferAddRecord",
                     *kEnd = "TransferEndFile", *kBeginSum = "TransferBeginSumFile", *kAddSum = "TransferAddSumRecord",
                     *kEndSum = "TransferEndSumFile", *kClose = "TransferClose";
// The commands that work on an open set.
constexpr const char* kOnASet[] = {kBegin, kAdd, kEnd, kBeginSum, kAddSum, kEndSum, kClose};

// Pascal string arguments: what lies past the text must not matter.
using Str = toolbox::testing::PaddedPascalString;

// Gives the padding runs that expected file images are built from, so that a field's width stands
// in the test as a number.
std::string spaces(size_t n) { return std::string(n, ' '); }
// Builds the run from a count, since a literal of zero bytes would end at its first one.
std::string zeros(size_t n) { return std::string(n, '\0'); }
// File texts with a digit where the receiving system reads one (character 18
// of a plain file's text, 30 of a summed one's), as a set that passes needs.
std::string plainText(const std::string& text) { return (text + spaces(17)).substr(0, 17) + "1"; }
// Pads with 29 spaces before cutting to 29, so that short and long texts alike end with the digit
// at character 30. "S" becomes "S", 28 spaces and "1".
std::string sumText(const std::string& text) { return (text + spaces(29)).substr(0, 29) + "1"; }

// Runs the commands against a folder of its own. The variable "set" carries the context from one
// command to the next: TransferOpen fills it, and disposing of the context clears it.
class TransferCommands : public harness::PluginTest {
protected:
    void TearDown() override {
        // Comes before the base class's TearDown, because callNamed still needs the host. A set
        // that was closed through this variable has left it 0 and is skipped.
        if (set) callNamed(kClose, {&set});  // a test that stopped early leaves no open file behind
        PluginTest::TearDown();
    }

    // An empty path stands for the test's own folder, so an empty folder path cannot be passed to
    // TransferOpen through this helper.
    int32_t open(const std::string& head = "ABC", const std::string& path = "") {
        Str h(head), p(path.empty() ? folder.path() : path);
        return callNamed(kOpen, {&set, h.bytes, p.bytes});
    }
    // Passes the address of the variable, not its value, since TransferClose has to clear it. The
    // End commands get an empty text, which endFile does not use.
    int32_t run(const char* command, const std::string& text = "") {
        Str t(text);
        return callNamed(command, {&set, t.bytes});
    }
    int32_t close() { return callNamed(kClose, {&set}); }
    std::string file(const std::string& name) const { return TempFolder::readFile(folder / name); }

    // The checker's verdict on the folder; its report on failure.
    void expectSound() {
        // Looks at the test's own folder only. Tests that write their set to another TempFolder
        // call the checker themselves.
        std::ostringstream report;
        transfer_check::Finding finding;
        EXPECT_TRUE(transfer_check::checkTransferSet(folder.path(), report, &finding)) << report.str();
    }

    TempFolder folder;
    // The context's handle value, 0 while no set is open. A failed TransferOpen sets it back to 0
    // too.
    uint32_t set = 0;
};

TEST_F(TransferCommands, OpenAndCloseAtOnce) {
    ASSERT_EQ(open("ABCDEFGHIJKLMNOPQRSTUV"), 0);
    EXPECT_NE(set, 0u);
    EXPECT_EQ(host->document, folder / "DV01") << "DOCUMENT names the summary file";
    // The record is 64 bytes: 3 + 3 + 16 characters, the mark, 4 counter bytes and 37 spaces.
    // Characters 4 to 6 of the text, "DEF", do not reach the file; spaces stand there instead.
    EXPECT_EQ(file("DV01"), "ABC   GHIJKLMNOPQRSTUV*" + zeros(4) + spaces(37)) << "the provisional head record";
    {
        std::ostringstream report;
        transfer_check::Finding finding;
        // The set is still open, so the checker has to reject it: the "*" goes only when closeSet
        // puts a space in openMark and writes the summary again.
        EXPECT_FALSE(transfer_check::checkTransferSet(folder.path(), report, &finding));
        EXPECT_EQ(describe(finding), "DV01: the set was never closed: DV01 holds only its provisional head record");
    }
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(set, 0u);
    // Behind the head lie two records of 64 bytes, the plain file's at 64 and the summed file's at
    // 128. Both stay zero when no data file was created.
    EXPECT_EQ(file("DV01"), "ABC   GHIJKLMNOPQRSTUV " + zeros(4) + spaces(37) + zeros(128));
    expectSound();
    // The variable is 0 by now, so the refusal comes from liveObject, before any state is looked
    // at.
    for (const char* command : kOnASet)
        EXPECT_EQ(run(command, "x"), kBadParameter) << command << " after the set was closed";
}

TEST_F(TransferCommands, EmptyPlainFile) {
    ASSERT_EQ(open("ABC"), 0);
    ASSERT_EQ(run(kBegin, "DEFGHIJKLMNOPQRST5VWXYZ"), 0);
    EXPECT_EQ(host->document, folder / "DE001");
    EXPECT_EQ(run(kEnd), 0);
    ASSERT_EQ(close(), 0);
    // The head takes 65 bytes: 3 + 3 + 4 + 7 + 11 + 4 + 32, then "y". With no records the end mark
    // "z" follows at offset 65, and 190 zeros fill the block of 256. "ABC" is a literal of its own
    // because its letters are hex digits and would otherwise be read into the escape before it.
    EXPECT_EQ(file("DE001"),
              "\x1D\x18\x31"
              "ABC"
              "DEFG" +
                  spaces(7) +
                  "HIJKLMNOPQR"
                  "VWXY" +
                  spaces(32) + "yz" + zeros(190));
    std::string dv01 = file("DV01");
    // Bytes 48 to 51 of a summary record are two numbers, low byte first: the count of 256-byte
    // blocks and the offset of the final "z" in the last one. Here that is 1 block and 0x41, which
    // is 65. The literals need explicit lengths because they contain zero bytes.
    EXPECT_EQ(dv01.substr(64, 64), std::string("V\x01\x00"
                                               "DEFG",
                                               7) +
                                       spaces(7) + "HIJKLMNOPQR" + spaces(19) + "VWXY" +
                                       std::string("\x01\x00\x41\x00", 4) + std::string(1, 5) + zeros(1) + spaces(9) +
                                       "1");
    // Two numbers of two bytes at offset 23, low byte first. Both read 1 after a single Begin.
    EXPECT_EQ(dv01.substr(23, 4), std::string("\x01\x00\x01\x00", 4));
    expectSound();
}

TEST_F(TransferCommands, RecordsByTheBlockRule) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(run(kBegin, plainText("PLAIN")), 0);
    // A record goes into the current block when its length is at most 250 - r, r being the offset
    // reached; otherwise zeros fill the block first. After the 65-byte head, 185 a's fit exactly
    // (250 - 65) and end at r = 250. The "b" then needs a new block. After 251 d's r is 251, so
    // 250 - r is -1 and even an empty record fills the block.
    for (const std::string& r : {std::string(185, 'a'), std::string("b"), std::string(250, 'c'), std::string(251, 'd'),
                                 std::string(), std::string(), std::string(255, 'e'), std::string()})
        ASSERT_EQ(run(kAdd, r), 0);
    ASSERT_EQ(run(kEnd), 0);
    ASSERT_EQ(close(), 0);
    std::string f = file("DE001");
    // The head is copied from the file itself, so this comparison covers only what follows it;
    // EmptyPlainFile tests the head.
    std::string expected = f.substr(0, 65) + std::string(185, 'a') + zeros(6) +  // block 0
                           "b" + zeros(255) +                                    // 250 c's do not fit after b
                           std::string(250, 'c') + zeros(6) +                    //
                           std::string(251, 'd') + zeros(5) +                    // the first empty record fills it
                           zeros(256) +                                          // 255 e's at r = 0: a zero block first
                           std::string(255, 'e') + zeros(1) +                    // the last empty record fills it
                           "z" + zeros(255);
    EXPECT_EQ(f.size(), expected.size());
    // Compared as a truth value, so that a mismatch prints this sentence and not two strings of
    // 1792 bytes.
    EXPECT_TRUE(f == expected) << "the records do not lie as the block rule places them";
    // Seven blocks, with the "z" at offset 0 of the last one.
    EXPECT_EQ(file("DV01").substr(64 + 48, 4), std::string("\x07\x00\x00\x00", 4));
    expectSound();
}

TEST_F(TransferCommands, SumTrailers) {
    // The trailer is a sign letter, 12 digits and "yz", 15 bytes in all. Only the whole part of a
    // record's number counts: 12.25, -3 and "abc" give 12 - 3 + 0 = 9, and -2.4 gives -2, written
    // as "w" with the digits of 2. The case without records follows a nonzero sum, so it also
    // shows that each Begin starts again from 0.
    const struct {
        std::vector<std::string> records;
        const char* trailer;
    } cases[] = {
        {{"12.25", "-3", "abc"}, "x000000000009yz"},
        {{"-2.4"}, "w000000000002yz"},
        {{}, "x000000000000yz"},
    };
    ASSERT_EQ(open(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trailer);
        ASSERT_EQ(run(kBeginSum, sumText("SUMMED")), 0);
        std::string records;
        for (const std::string& r : c.records) {
            ASSERT_EQ(run(kAddSum, r), 0);
            records += r;
        }
        ASSERT_EQ(run(kEndSum), 0);
        // The last five characters of the path are the file's name. It changes with each case, as
        // the counter runs on through the set.
        std::string name = host->document.substr(host->document.size() - 5);
        std::string f = file(name);
        // Records start at offset 80 in a summed file, against 65 in a plain one.
        EXPECT_EQ(f.substr(80), records + c.trailer + zeros(256 - 80 - records.size() - 15));
    }
    ASSERT_EQ(close(), 0);
    expectSound();
}

// Tests the trailer's edge: it needs 15 bytes before offset 250. The record here is 156
// characters, so r is 80 + 156 = 236 and 14 bytes are left. With one character less, 15 would be
// left and the trailer would stay in the first block.
TEST_F(TransferCommands, TrailerStartsANewBlock) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(run(kBeginSum, sumText("S")), 0);
    ASSERT_EQ(run(kAddSum, "7" + std::string(155, ' ')), 0);  // ends at 235: 14 bytes left before offset 250
    ASSERT_EQ(run(kEndSum), 0);
    ASSERT_EQ(close(), 0);
    std::string f = file("DE001");
    ASSERT_EQ(f.size(), 512u);
    EXPECT_EQ(f.substr(236, 20), zeros(20));
    EXPECT_EQ(f.substr(256, 16), "x000000000007yz" + zeros(1));
    // Two blocks, with the "z" at offset 14, the last of the trailer's 15 bytes. The summed file's
    // record starts at 128.
    EXPECT_EQ(file("DV01").substr(128 + 48, 4), std::string("\x02\x00\x0E\x00", 4));
    expectSound();
}

TEST_F(TransferCommands, PlainAndSummedOpenTogether) {
    // The numbers follow the order of the Begins, not of the Ends, so the plain file is DE001 and
    // the summed one DE002 in both rounds.
    for (bool plainFirst : {true, false}) {
        SCOPED_TRACE(plainFirst ? "plain finished first" : "summed finished first");
        TempFolder other;
        Str h("HEAD"), p(other.path());
        ASSERT_EQ(callNamed(kOpen, {&set, h.bytes, p.bytes}), 0);
        ASSERT_EQ(run(kBegin, plainText("PLAIN")), 0);
        ASSERT_EQ(run(kBeginSum, sumText("SUMMED")), 0);
        ASSERT_EQ(run(kAdd, "plain record"), 0);
        ASSERT_EQ(run(kAddSum, "5 summed"), 0);
        ASSERT_EQ(run(plainFirst ? kEnd : kEndSum), 0);
        ASSERT_EQ(run(plainFirst ? kEndSum : kEnd), 0);
        ASSERT_EQ(close(), 0);
        std::string dv01 = TempFolder::readFile(other / "DV01");
        EXPECT_EQ(dv01.substr(64, 3), std::string("V\x01\x00", 3));
        EXPECT_EQ(dv01.substr(128, 3), std::string("V\x02\x00", 3));
        EXPECT_EQ(TempFolder::readFile(other / "DE001").substr(65, 13), "plain recordz");
        EXPECT_EQ(TempFolder::readFile(other / "DE002").substr(80, 23), "5 summedx000000000005yz");
        std::ostringstream report;
        EXPECT_TRUE(transfer_check::checkTransferSet(other.path(), report, nullptr)) << report.str();
    }
}

// Neither End is called here. closeSet finishes both files before it writes the summary, as the
// finish functions still work on the summary records.
TEST_F(TransferCommands, CloseFinishesOpenDataFiles) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(run(kBegin, plainText("P")), 0);
    ASSERT_EQ(run(kAdd, "kept"), 0);
    ASSERT_EQ(run(kBeginSum, sumText("S")), 0);
    ASSERT_EQ(run(kAddSum, "2.5"), 0);
    ASSERT_EQ(close(), 0);
    EXPECT_EQ(file("DE001").substr(65, 6), "keptz" + zeros(1));
    EXPECT_EQ(file("DE002").substr(80, 18), "2.5x000000000002yz");
    expectSound();
}

TEST_F(TransferCommands, WrongStatesChangeNothing) {
    ASSERT_EQ(open(), 0);
    // With no data file open, stateAllows refuses these four before an operation could write
    // through a null stream.
    for (const char* command : {kAdd, kEnd, kAddSum, kEndSum}) EXPECT_EQ(run(command, "1"), kBadParameter) << command;
    ASSERT_EQ(run(kBegin, plainText("P")), 0);
    ASSERT_EQ(run(kBeginSum, sumText("S")), 0);
    EXPECT_EQ(run(kBegin, plainText("P")), kBadParameter) << "a second plain file while one is open";
    EXPECT_EQ(run(kBeginSum, sumText("S")), kBadParameter);
    EXPECT_EQ(run(kEnd), 0);
    EXPECT_EQ(run(kAdd, "late"), kBadParameter);
    EXPECT_EQ(run(kEnd), kBadParameter);
    EXPECT_EQ(run(kEndSum), 0);
    EXPECT_EQ(run(kAddSum, "9"), kBadParameter);
    ASSERT_EQ(close(), 0);
    std::string dv01 = file("DV01");
    // The state is checked before beginFile advances the counter, so only the two accepted Begins
    // count.
    EXPECT_EQ(dv01.substr(23, 2), std::string("\x02\x00", 2)) << "refused Begins do not move the counter";
    EXPECT_EQ(file("DE001").size(), 256u);
    EXPECT_FALSE(TempFolder::exists(folder / "DE003"));
    expectSound();
}

TEST_F(TransferCommands, InvalidContextsAreRefused) {
    Handle other = makeHandle("FILE and more bytes");
    Handle shortOne = makeHandle("DATV");                        // the signature, but not a context
    Handle forged = makeHandle("DATV" + std::string(600, 'A'));  // a BLOB that starts like one
    // BLOBs whose first word is the signature as the machine stores it ("DATV"
    // read as a 32-bit integer): too short for a context, or with streams that
    // are garbage or null.
    const uint32_t signature = 0x44415456;
    // Copies the integer's bytes in the machine's own order, unlike the text "DATV" above, so that
    // a signature read as an integer would match.
    const std::string signed4(reinterpret_cast<const char*>(&signature), 4);
    Handle signedShort = makeHandle(signed4 + "more");
    Handle signedGarbage = makeHandle(signed4 + std::string(600, 'A'));
    Handle signedNull = makeHandle(signed4 + std::string(600, '\0'));
    ASSERT_EQ(open(), 0);
    uint32_t stale = set;
    {
        // Closing through a copy clears only the copy. The variable "set" keeps the value of a
        // context that is gone.
        uint32_t copy = set;
        ASSERT_EQ(callNamed(kClose, {&copy}), 0);
        EXPECT_EQ(copy, 0u);
    }
    const uint32_t values[] = {0,
                               1,
                               0x12345679,
                               0x12345678,
                               0xFFFFFFFF,
                               stale,
                               valueOf(other),
                               valueOf(shortOne),
                               valueOf(forged),
                               valueOf(signedShort),
                               valueOf(signedGarbage),
                               valueOf(signedNull)};
    for (uint32_t value : values) {
        for (const char* command : kOnASet) {
            // A fresh variable for each command, so that one which wrongly cleared it could not
            // hide what the next one does.
            uint32_t variable = value;
            Str text("1");
            EXPECT_EQ(callNamed(command, {&variable, text.bytes}), kBadParameter) << command << ", value " << value;
            EXPECT_EQ(variable, value) << "the variable is left alone";
        }
    }
    // The variable still holds the stale value, which TearDown would otherwise pass to
    // TransferClose.
    set = 0;
    EXPECT_EQ(bytesOf(other), "FILE and more bytes");
    EXPECT_EQ(bytesOf(signedGarbage), signed4 + std::string(600, 'A'));
    EXPECT_EQ(bytesOf(signedNull), signed4 + std::string(600, '\0'));
    expectSound();
}

TEST_F(TransferCommands, MissingFolderCreatesNothing) {
    for (const std::string& path : {folder / "missing", folder / "missing" + "\\deeper"}) {
        SCOPED_TRACE(path);
        // Starts from a value other than 0, so that the 0 expected below can only come from the
        // failed open.
        set = 0x12345678;
        Str h("ABC"), p(path);
        EXPECT_EQ(callNamed(kOpen, {&set, h.bytes, p.bytes}), kFolderNotFound);
        EXPECT_EQ(set, 0u);
    }
    // The path exists, but its catalog entry lacks the folder attribute, so resolveFolder answers
    // as for a missing folder. It runs before the summary file is opened, which is why no DV01
    // appears.
    TempFolder::writeFile(folder / "plainfile", "x");
    EXPECT_EQ(open("ABC", folder / "plainfile"), kFolderNotFound) << "a file is no folder";
    EXPECT_EQ(set, 0u);
    EXPECT_FALSE(TempFolder::exists(folder / "DV01"));
}

TEST_F(TransferCommands, SummaryFileThatCannotBeCreated) {
    // A folder of that name stands in the way, so the stream is null and TransferOpen disposes of
    // the context with no file to close.
    ASSERT_TRUE(TempFolder::makeFolder(folder / "DV01"));
    EXPECT_EQ(open(), kFileNotOpen);
    EXPECT_EQ(set, 0u);
}

TEST_F(TransferCommands, DataFileThatCannotBeCreated) {
    ASSERT_TRUE(TempFolder::makeFolder(folder / "DE001"));
    ASSERT_EQ(open(), 0);
    // The counter moves before the file is opened, so the failed Begin uses up DE001. The stream
    // stays null, and the summary record is not taken over.
    EXPECT_EQ(run(kBeginSum, sumText("S")), kFileNotOpen);
    EXPECT_EQ(run(kAddSum, "1"), kBadParameter) << "no summed file is open";
    EXPECT_EQ(run(kBeginSum, sumText("T")), 0) << "the next Begin uses the next number";
    EXPECT_EQ(host->document, folder / "DE002");
    ASSERT_EQ(run(kEndSum), 0);
    ASSERT_EQ(close(), 0);
    EXPECT_EQ(file("DV01").substr(128, 4), std::string("V\x02\x00T", 4));
    std::ostringstream report;
    transfer_check::Finding finding;
    EXPECT_FALSE(transfer_check::checkTransferSet(folder.path(), report, &finding));
    EXPECT_EQ(describe(finding), "DE001: the data file is a folder, not a regular file") << "what stood in its way";
    // With the folder gone the set passes, although its only data file is DE002: a number used up
    // by a failed Begin is no fault.
    RemoveDirectoryA((folder / "DE001").c_str());
    expectSound();
}

TEST_F(TransferCommands, DiskFailuresAreAnsweredAndSpareTheFinishedFiles) {
    // A set with one finished data file; then each file call of the rest of
    // the set fails in turn (as on a full disk, and as a driver that sets no
    // error code). The finished file stays as it was, and a set whose
    // commands all answered 0 is sound and whole.
    using harness::io_faults::LastError;
    for (LastError error : {LastError::Set, LastError::None}) {
        // The loop tries n = 1, 2, 3 and so on until a round ends without the fault being reached,
        // which means that n has passed the last file call.
        for (uint32_t n = 1;; ++n) {
            SCOPED_TRACE("file call " + std::to_string(n) + (error == LastError::None ? ", no error code" : ""));
            TempFolder target;
            Str h("ABC"), p(target.path());
            ASSERT_EQ(callNamed(kOpen, {&set, h.bytes, p.bytes}), 0);
            ASSERT_EQ(run(kBegin, plainText("P")), 0);
            ASSERT_EQ(run(kAdd, "first"), 0);
            ASSERT_EQ(run(kEnd), 0);
            std::string finished = TempFolder::readFile(target / "DE001");
            // Set only after DE001 is finished, so the opening and the first file are never hit.
            harness::io_faults::failAt(n, error);
            // A braced list is evaluated from left to right, so the commands run in the order
            // written. As arguments of a function call they would have no fixed order.
            int32_t answers[] = {
                run(kBegin, plainText("Q")), run(kAdd, "second"), run(kEnd), run(kBeginSum, sumText("S")),
                run(kAddSum, "1.5 third"),   run(kEndSum),        close()};
            bool failed = harness::io_faults::failed();
            harness::io_faults::failAt(0);
            // TransferCommand disposes of the context whatever closeSet answers.
            EXPECT_EQ(set, 0u) << "closing ends the set whatever failed";
            EXPECT_EQ(TempFolder::readFile(target / "DE001"), finished);
            bool allZero = true;
            for (int32_t a : answers) {
                // kBadParameter comes from the Add and End that follow a Begin answered with
                // kFileNotOpen, as no stream is open for them.
                EXPECT_TRUE(a == 0 || a == kIOError || a == kFileNotOpen || a == kBadParameter) << "answered " << a;
                allZero = allZero && a == 0;
            }
            if (allZero) {
                // Only a failure that lost nothing (the close of a file just
                // created, still empty) may go unanswered.
                std::ostringstream report;
                EXPECT_TRUE(transfer_check::checkTransferSet(target.path(), report, nullptr)) << report.str();
                EXPECT_TRUE(TempFolder::exists(target / "DE002") && TempFolder::exists(target / "DE003"));
            }
            if (!failed) {
                EXPECT_TRUE(allZero);
                EXPECT_GT(n, 1u) << "the file calls were failed";
                break;
            }
            // Stops the test if the fault were reported in round after round, which would keep the
            // loop going for ever.
            ASSERT_LT(n, 40u);
        }
    }
}

// Every name DE001 ... DE999 and one DE000: the 256th file carries the bytes
// 00 01, the 1000th is DE000, and a later one would empty it, so is refused.
TEST_F(TransferCommands, FileNamesAndCounterOverAThousandFiles) {
    ASSERT_EQ(open(), 0);
    for (int n = 1; n <= 1000; ++n) {
        // Only file 256 is summed. The summary keeps one record for each kind, so this one
        // survives to the end and can be compared below.
        bool summed = n == 256;
        ASSERT_EQ(run(summed ? kBeginSum : kBegin, summed ? sumText("F") : plainText("F")), 0) << "file " << n;
        ASSERT_EQ(run(summed ? kAddSum : kAdd, std::to_string(n)), 0);
        ASSERT_EQ(run(summed ? kEndSum : kEnd), 0);
    }
    EXPECT_EQ(host->document, folder / "DE000");
    // The test for 1001 matches a single time and sets namesUsedUp. The summed Begin after it has
    // number 1002 and is refused by that flag.
    EXPECT_EQ(run(kBegin, plainText("F")), kFileNotOpen) << "file 1001 would empty DE000";
    EXPECT_EQ(run(kBeginSum, sumText("F")), kFileNotOpen);
    ASSERT_EQ(close(), 0);
    std::string dv01 = file("DV01");
    // 0x03EA is 1002: the 1000 files and the two refused Begins.
    EXPECT_EQ(dv01.substr(23, 4), std::string("\xEA\x03\xEA\x03", 4)) << "the counter still counts every Begin";
    // 0x03E8 is 1000, the last plain file created. A refused Begin returns before a record is
    // built, so it does not replace this one.
    EXPECT_EQ(dv01.substr(64, 3), std::string("V\xE8\x03", 3));
    EXPECT_EQ(dv01.substr(128, 3), std::string("V\x00\x01", 3));
    EXPECT_EQ(file("DE000").substr(65, 5), "1000z");
    EXPECT_EQ(file("DE256").substr(80, 3), "256");
    EXPECT_EQ(file("DE999").substr(65, 4), "999z");
    std::ostringstream report;
    transfer_check::CheckOptions quiet;
    quiet.showRecords = false;
    EXPECT_TRUE(transfer_check::checkTransferSet(folder.path(), report, nullptr, quiet)) << report.str();
}

// A data file as the block rule builds it, from the records alone: the
// model against which random sets are compared byte for byte.
struct DataFileModel {
    bool open = false;
    bool summed = false;
    std::string name;
    std::string bytes;  // from the end of the head on; the head is tested on its own
    // 65 for a plain file, 80 for a summed one.
    size_t headSize = 0;
    long long sum = 0;

    // The offset in the current block of 256. The head counts, since blocks are measured from the
    // start of the file.
    size_t r() const { return (headSize + bytes.size()) % 256; }
    // At r() = 0 this adds a whole block of zeros. add() relies on that for records over 250
    // bytes; finish() has to guard against it.
    void fillBlock() { bytes.append(256 - r(), '\0'); }
    void add(const std::string& record) {
        // The casts matter: for r from 251 to 255 the room is negative, and in unsigned arithmetic
        // it would wrap to a huge value that any record fits.
        if (static_cast<int>(record.size()) > 250 - static_cast<int>(r())) fillBlock();
        bytes += record;
        // atoll stops at the first character that is no digit and gives 0 for an empty record, so
        // "-42qq" adds -42.
        if (summed) sum += std::atoll(record.c_str());
    }
    void finish() {
        if (summed) {
            // Only the 15-byte trailer needs this check. The single "z" of a plain file always
            // fits, as r() is at most 255.
            if (250 - static_cast<int>(r()) < 15) fillBlock();
            char trailer[32];
            std::snprintf(trailer, sizeof trailer,
                          "%c%012lld"
                          "yz",
                          sum < 0 ? 'w' : 'x', std::llabs(sum));
            bytes += trailer;
        } else {
            bytes += 'z';
        }
        // Without the test, a file that ends exactly on a block boundary would get an extra block
        // of zeros.
        if (r() != 0) fillBlock();
        open = false;
    }
};

TEST_F(TransferCommands, RandomSetsFollowTheBlockRule) {
    // The seed is fixed and the values are reduced with %, so a failing round comes back the same
    // on the next run.
    std::mt19937 random(20261220);
    // Lengths on both sides of the rule's edges: 185 just fits behind a plain head and 186 does
    // not; 235 from a block's start leaves exactly the 15 bytes of a trailer and 236 leaves 14;
    // 250 is the most a block takes without filling first.
    const int lengths[] = {0, 1, 2, 14, 15, 80, 184, 185, 186, 235, 236, 249, 250, 251, 254, 255};
    auto pickLength = [&] {
        // Two draws in three take an edge length, the rest any length from 0 to 255, the most a
        // Pascal string holds.
        return random() % 3 ? lengths[random() % (sizeof lengths / sizeof *lengths)] : static_cast<int>(random() % 256);
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder target;
        Str h("RND"), p(target.path());
        ASSERT_EQ(callNamed(kOpen, {&set, h.bytes, p.bytes}), 0);
        DataFileModel kinds[2];
        kinds[1].summed = true;
        std::vector<DataFileModel> finished;
        // One number for both kinds, as in the context.
        int sequence = 0;
        for (int step = 0; step < 80; ++step) {
            DataFileModel& m = kinds[random() % 2];
            if (!m.open) {
                ASSERT_EQ(run(m.summed ? kBeginSum : kBegin, m.summed ? sumText("F") : plainText("F")), 0);
                char name[8];
                std::snprintf(name, sizeof name, "DE%03d", ++sequence);
                // Starts the model afresh but keeps its kind; the right side is built whole before
                // it replaces m.
                m = DataFileModel{true, m.summed, name, "", m.summed ? 80u : 65u, 0};
            } else if (random() % 12 == 0) {
                ASSERT_EQ(run(m.summed ? kEndSum : kEnd), 0);
                m.finish();
                finished.push_back(m);
            } else {
                int length = pickLength();
                std::string record;
                if (m.summed) {
                    std::string number = std::to_string(static_cast<int>(random() % 20001) - 10000);
                    // A number that does not fit the length is dropped, not cut, so the record
                    // then counts as 0.
                    record = static_cast<int>(number.size()) <= length ? number : "";
                }
                // The padding is a letter, so it ends the number without changing its value.
                record.resize(static_cast<size_t>(length), 'q');
                ASSERT_EQ(run(m.summed ? kAddSum : kAdd, record), 0);
                m.add(record);
            }
        }
        ASSERT_EQ(close(), 0);  // finishes what is still open
        // The order does not matter here, as each model describes a file of its own.
        for (DataFileModel& m : kinds)
            if (m.open) {
                m.finish();
                finished.push_back(m);
            }
        for (const DataFileModel& m : finished) {
            std::string actual = TempFolder::readFile(target / m.name);
            // Has to stop the test: substr throws when the file is shorter than its head.
            ASSERT_GE(actual.size(), m.headSize) << m.name;
            EXPECT_TRUE(actual.substr(m.headSize) == m.bytes) << m.name << " differs from the block rule's bytes";
        }
        std::ostringstream report;
        EXPECT_TRUE(transfer_check::checkTransferSet(target.path(), report, nullptr)) << report.str();
    }
}

// Adds a resource file with a conversion table. TransferOpen loads the table once, so a test calls
// useTable before opening the set if the table is to count.
class TransferConversion : public TransferCommands {
protected:
    void useTable(const std::string& bytes) {
        std::string path = folder / "tables.rsrc";
        TbCreateResFile(path.c_str());
        resFile = TbOpenResFile(path.c_str(), kResReadWritePermission);
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_GT(resFile, 0);
        Handle h = nullptr;
        TbPtrToHandle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
        TbAddResource(h, 0x434F4E56 /* CONV */, 15000, nullptr);
        ASSERT_EQ(TbResError(), 0);
    }
    void TearDown() override {
        // The set is closed while the resource file is still open. That clears the variable, so
        // the base class does not close it again.
        if (set) callNamed(kClose, {&set});
        if (resFile > 0) TbCloseResFile(resFile);
        TransferCommands::TearDown();
    }
    // Any value above 0 is a file that TearDown has to close. Tests that close it themselves set
    // it back to -1.
    int16_t resFile = -1;
};

TEST_F(TransferConversion, A256ByteTableConvertsTheTexts) {
    std::string table(256, '\0');
    for (int i = 0; i < 256; ++i) table[i] = static_cast<char>(i);
    // Maps small letters to capitals, 32 places lower in ASCII. Spaces become "_", so a converted
    // space can be told from one the writer put in.
    for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<char>(c - 32);
    table[' '] = '_';
    useTable(table);
    ASSERT_EQ(open("abc d"), 0);
    ASSERT_EQ(run(kBegin, plainText("defg hijklmnop")), 0);
    ASSERT_EQ(run(kAdd, "rec ord"), 0);
    ASSERT_EQ(run(kEnd), 0);
    ASSERT_EQ(close(), 0);
    EXPECT_EQ(file("DV01").substr(0, 6), "ABC   ") << "the head's characters converted, the writer's spaces not";
    std::string f = file("DE001");
    EXPECT_EQ(f.substr(3, 7), "ABCDEFG");
    EXPECT_EQ(f.substr(10, 7), std::string(7, '_')) << "record 1's spaces converted once into record 2";
    EXPECT_EQ(f.substr(17, 11), "_HIJKLMNOP_") << "the text's own spaces converted too";
    // The table would turn "z" into "Z", so the small "z" shows that the end mark is written
    // unconverted.
    EXPECT_EQ(f.substr(65, 8), "REC_ORDz");
    expectSound();
}

TEST_F(TransferConversion, OtherSizesLeaveTextsUnchanged) {
    for (size_t size : {255u, 257u, 0u}) {
        SCOPED_TRACE(size);
        // Filled with "Q", so that a table of the wrong size, if it were used at all, would show
        // in the record.
        useTable(std::string(size, 'Q'));
        TempFolder other;
        Str h("abc"), p(other.path());
        ASSERT_EQ(callNamed(kOpen, {&set, h.bytes, p.bytes}), 0);
        ASSERT_EQ(run(kBegin, plainText("f")), 0);
        ASSERT_EQ(run(kAdd, "rec"), 0);
        ASSERT_EQ(close(), 0);
        EXPECT_EQ(TempFolder::readFile(other / "DE001").substr(65, 4), "recz");
        std::ostringstream report;
        EXPECT_TRUE(transfer_check::checkTransferSet(other.path(), report, nullptr)) << report.str();
        // The next round creates a file of the same name, so this one is closed and deleted first.
        TbCloseResFile(resFile);
        resFile = -1;
        DeleteFileA((folder / "tables.rsrc").c_str());
    }
}

// A table that maps every byte to itself lets records be written as they
// are; one that differs from it in a single byte, at either end of the
// range, still converts that byte. A table added once the set is open does
// not change it.
TEST_F(TransferConversion, TablesNearTheIdentityConvertExactlyTheirOwnBytes) {
    struct Case {
        const char* name;
        int changed;  // the byte the table maps elsewhere; -1 for none
        bool addedAfterOpen;
    };
    const Case cases[] = {
        {"the identity itself", -1, false},
        {"all but byte 0", 0x00, false},
        {"all but byte 1", 0x01, false},
        {"all but byte 255", 0xFF, false},
        {"a table added to the open set", 0xFF, true},
    };
    // Holds both ends of the byte range. The length is given because the first byte is zero, and
    // the literal is split because "a" and "b" would be read as part of the escape \x01.
    const std::string record(
        "\x00\x01"
        "ab\xFE\xFF",
        6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string table(256, '\0');
        for (int i = 0; i < 256; ++i) table[i] = static_cast<char>(i);
        if (c.changed >= 0) table[c.changed] = '#';
        TempFolder other;
        Str h("abc"), p(other.path());
        if (!c.addedAfterOpen) useTable(table);
        ASSERT_EQ(callNamed(kOpen, {&set, h.bytes, p.bytes}), 0);
        // The open set has already copied its table into the context, so this one must have no
        // effect and the record is expected unchanged.
        if (c.addedAfterOpen) useTable(table);
        ASSERT_EQ(run(kBegin, plainText("f")), 0);
        ASSERT_EQ(run(kAdd, record), 0);
        ASSERT_EQ(close(), 0);
        std::string expected = record;
        // The bytes are compared as uint8_t below, since a signed char holds 0xFF as -1 and would
        // never equal 255.
        if (c.changed >= 0 && !c.addedAfterOpen)
            for (char& ch : expected)
                if (static_cast<uint8_t>(ch) == c.changed) ch = '#';
        EXPECT_EQ(TempFolder::readFile(other / "DE001").substr(65, record.size() + 1), expected + "z");
        TbCloseResFile(resFile);
        resFile = -1;
        DeleteFileA((folder / "tables.rsrc").c_str());
    }
}

// Every allocation of a whole set's writing fails in turn: each command
// answers a code, nothing crashes and, once the set is closed, nothing leaks.
TEST_F(TransferCommands, AllocationFailures) {
    for (int32_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        TempFolder target;
        TbTestFailAllocation(n);
        Str h("ABC"), p(target.path());
        int32_t opened = callNamed(kOpen, {&set, h.bytes, p.bytes});
        if (opened != 0) {
            EXPECT_EQ(set, 0u);
        } else {
            // The answers are not checked, since any command may be the one that fails; what
            // counts is that the closed set is sound.
            run(kBegin, plainText("P"));
            run(kAdd, "record");
            run(kBeginSum, sumText("S"));
            run(kAddSum, "1.5");
            run(kEnd);
            callNamed(kClose, {&set});
            std::ostringstream report;
            EXPECT_TRUE(transfer_check::checkTransferSet(target.path(), report, nullptr)) << report.str();
        }
        // Read before the next line disarms the failure. If the n-th allocation was never reached,
        // the writing has fewer than n and the loop ends.
        bool injected = TbTestPendingFailure() == 0;
        TbTestFailAllocation(0);
        // A close that itself ran into the failure leaves the variable set, so it is repeated with
        // allocation working again.
        if (set) callNamed(kClose, {&set});
        EXPECT_EQ(set, 0u);
        if (!injected) break;
    }
}

}  // namespace

}  // namespace lathe
