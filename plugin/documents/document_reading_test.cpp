// Reading tab-separated lines into string arrays: line ends, empty lines,
// field counts against the array's size, cutting, the space rules, the line's
// text, and allocation failures.
#include "documents/document_test_support.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

using namespace testing;
using toolbox::testing::TempFolder;
using Lines = std::vector<std::vector<std::string>>;

// Each test writes bytes to a temporary file, opens it and compares what the read commands leave
// in a string array. An array of size 0 grows to the line's field count, while an array that
// already has elements keeps its size, so the choice of array decides what a test can observe.
class DocumentReading : public DocumentTest {
protected:
    // Every line of a file read into an empty array of width 80, until -39.
    Lines readAll(const std::string& bytes, int16_t mode = 0, std::vector<int32_t>* codes = nullptr) {
        uint32_t doc = openWith(bytes, mode);
        Lines lines;
        // The bound ends the loop if -39 never comes. Other codes are reported but do not stop the
        // reading.
        for (int i = 0; i < 100; ++i) {
            // A fresh array for each line: the first read fixes an empty array's size, so reading
            // "a\tb" and then "c" into the same one would give {"c", ""} instead of {"c"}.
            ArrayArgument& a = array(80);
            int32_t r = readLine(doc, a);
            // Stored before the end test, so a list that reaches the end of the file finishes with
            // -39.
            if (codes) codes->push_back(r);
            if (r == kEndOfFile) break;
            EXPECT_EQ(r, 0) << "line " << i;
            lines.push_back(a.texts());
        }
        return lines;
    }
};

// A line stops after one ending character. In "a\r\r\r\nb\r" the first read stops at position 2,
// and the second moves its start over the three empty lines at 2, 3 and 4 to find "b" at 5. The
// same rule makes the LF of a CR+LF pair an empty line before the next one.
TEST_F(DocumentReading, LineEndsAndEmptyLines) {
    const struct {
        const char* what;
        // The last case splits its literal because \x takes every hexadecimal digit after it:
        // "\x01b" would be the single character 0x1B.
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR", "a\tb\rc\r", {{"a", "b"}, {"c"}}},
        {"LF", "a\tb\nc\n", {{"a", "b"}, {"c"}}},
        {"CR+LF", "a\tb\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"empty lines between", "a\r\r\r\nb\r", {{"a"}, {"b"}}},
        {"last line without an end", "a\rlast", {{"a"}, {"last"}}},
        {"only empty lines", "\r\n\r\r\n", {}},
        {"empty file", "", {}},
        {"a line of tabs is a record of empty fields", "\t\t\rx\r", {{"", "", ""}, {"x"}}},
        {"a line of spaces alone is a record", "   \rx\r", {{"   "}, {"x"}}},
        {"a line of control characters alone is skipped", "\x01\x02\rx\ty\r", {{"x", "y"}}},
        {"control characters inside fields are dropped",
         "a\x01"
         "b\tc\r",
         {{"ab", "c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readAll(c.bytes), c.lines);
    }
}

TEST_F(DocumentReading, EndOfFileAfterTheLastLine) {
    uint32_t doc = openWith("only");
    ArrayArgument& a = array(20);
    // The end of the file closes the field here. It gives -39 only when it comes before the line's
    // last field, and this line has just one.
    EXPECT_EQ(readLine(doc, a), 0);
    EXPECT_EQ(readLine(doc, a), kEndOfFile);
    EXPECT_EQ(readLine(doc, a), kEndOfFile);
}

TEST_F(DocumentReading, FieldCountsAgainstTheArraySize) {
    // The line has three fields. Size 0 grows to 3, size 5 has its elements 4 and 5 emptied, and
    // size 2 drops "C" with code 0, so that only `current` tells of the missing field.
    const struct {
        int32_t size;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"A", "B", "C"}},
        {5, {"A", "B", "C", "", ""}},
        {2, {"A", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        uint32_t doc = openWith("A\tB\tC\r", 0, "fields" + std::to_string(c.size));
        // "old" in every element would show through if an element past the line's last field were
        // left as it was.
        ArrayArgument& a = array(20, std::vector<std::string>(static_cast<size_t>(c.size), "old"));
        EXPECT_EQ(readLine(doc, a), 0);
        EXPECT_EQ(a.current, 3) << "the line's field count";
        EXPECT_EQ(a.count, c.size ? c.size : 3);
        EXPECT_EQ(a.texts(), c.expected);
        // The next line is read next, also when fields were not stored.
        EXPECT_EQ(readLine(doc, a), kEndOfFile);
    }
}

TEST_F(DocumentReading, LongFieldsAreCut) {
    uint32_t doc = openWith("abcdefghij\tok\rnext\r");
    ArrayArgument& a = array(5);  // 5 characters a field
    // All ten characters are consumed but only five stored, so the next field still starts after
    // the tab. The code reports the loss although the array is completely filled.
    EXPECT_EQ(readLine(doc, a), kDoneButCut);
    EXPECT_EQ(a.texts(), (std::vector<std::string>{"abcde", "ok"}));
    ArrayArgument& b = array(5);
    EXPECT_EQ(readLine(doc, b), 0) << "the rest of the cut field was passed over";
    EXPECT_EQ(b.texts(), std::vector<std::string>{"next"});
}

// Collapsing alone keeps one space at each end. Those go only with the leading and trailing rules,
// which is why the three bits together give "a b".
TEST_F(DocumentReading, SpaceRules) {
    const struct {
        int16_t mode;
        const char* field;
    } cases[] = {
        {0, "  a   b  "},
        {kLeading, "a   b  "},
        {kTrailing, "  a   b"},
        {kCollapse, " a b "},
        {kLeading | kCollapse | kTrailing, "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(readAll("  a   b  \tx\r", c.mode), (Lines{{c.field, "x"}}));
    }
}

TEST_F(DocumentReading, LineTextHoldsTheLineAsItStands) {
    uint32_t doc = openWith("a \tb\x01\r\rsecond\r\n\r\n");
    ArrayArgument& a = array(20);
    // Longer than both lines, so the existing Handle has to shrink to 5 bytes and then grow to 6.
    TextArgument t("previous contents that are longer");
    EXPECT_EQ(readLineText(doc, a, t), 0);
    // The text keeps the control character that the array's field drops, and its length of 5
    // counts it.
    EXPECT_EQ(t.str(), "a \tb\x01");
    EXPECT_EQ(t.length, 5);
    EXPECT_EQ(readLineText(doc, a, t), 0);
    EXPECT_EQ(t.str(), "second");
    // Only line ends remain, so the search for a line fails before the array or the text is
    // touched.
    EXPECT_EQ(readLineText(doc, a, t), kEndOfFile);

    uint32_t tabs = openWith("\t\r", 0, "tabs.txt");
    // Starts without a Handle, so this read has to allocate one. A lone tab is content: one byte
    // of text, two empty fields.
    TextArgument empty;
    EXPECT_EQ(readLineText(tabs, a, empty), 0);
    EXPECT_EQ(empty.str(), "\t");
}

TEST_F(DocumentReading, PositionsMoveLineByLine) {
    uint32_t doc = openWith("one\r\ntwo\r\n");
    ArrayArgument& a = array(20);
    int32_t position = -1;
    EXPECT_EQ(readLine(doc, a), 0);
    EXPECT_EQ(getPosition(doc, position), 0);
    // Position 4 is still before the LF, which the next read skips as an empty line.
    EXPECT_EQ(position, 4) << "after the line's ending character";
    EXPECT_EQ(setPosition(doc, 0, 0), 0);
    EXPECT_EQ(readLine(doc, a), 0);
    EXPECT_EQ(a.texts(), std::vector<std::string>{"one"});
    // Origin 2 counts from the end: the file has 10 bytes, so -5 lands on the "t" of "two" at 5.
    EXPECT_EQ(setPosition(doc, -5, 2), 0);
    EXPECT_EQ(readLine(doc, a), 0);
    EXPECT_EQ(a.texts(), std::vector<std::string>{"two"});
    // With 10 bytes in the file, -100 falls before the start from any position in it.
    EXPECT_EQ(setPosition(doc, -100, 1), kBadParameter) << "before the start";
    EXPECT_EQ(setPosition(doc, 0, 7), kBadParameter) << "no such origin";
}

TEST_F(DocumentReading, ALineTooWideForAnyArrayIsNotStored) {
    // 131,072 fields of 32,768 bytes need more than 4 GB: the size must not
    // wrap around to a small block that the fields would then overrun.
    uint32_t doc = openWith(std::string(131071, '\t') + "\rnext\r");
    ArrayArgument& wide = array(32767);
    // The size is compared as a 64-bit number before the Handle is resized. Taking 2 bytes plus
    // elements 0 to 131,072 of 32,768 bytes gives 4,295,000,066, which cut to 32 bits would be
    // 32,770, exactly the empty array's present size.
    EXPECT_EQ(readLine(doc, wide), kOutOfMemory);
    EXPECT_EQ(wide.count, 0) << "the array keeps its size";
    EXPECT_EQ(TbGetHandleSize(wide.data), 2 + 32768);
    // One element is enough: an array with a size is not resized, so the width of the line no
    // longer matters.
    ArrayArgument& a = array(20, {"old"});
    EXPECT_EQ(readLine(doc, a), 0) << "the line is still there for an array of fixed size";
    // 131,072 fields do not fit the 16-bit `current`, which stops at its maximum.
    EXPECT_EQ(a.current, 32767);
    EXPECT_EQ(a.texts(), std::vector<std::string>{""});
    ArrayArgument& b = array(20);
    EXPECT_EQ(readLine(doc, b), 0);
    EXPECT_EQ(b.texts(), std::vector<std::string>{"next"});
}

TEST_F(DocumentReading, LinesBeyondTwoGigabytes) {
    // A sparse file whose last lines start past the reach of 32-bit positions:
    // each line must still be read from its own start, once.
    const std::string path = dir / "large.txt";
    HANDLE h = CreateFileW(TempFolder::longWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    // Just above 2,147,483,647, the largest signed 32-bit position.
    at.QuadPart = 0x80000010LL;
    const char tail[] = "a\tb\rc\r";
    DWORD done = 0;
    // Six bytes leave out the literal's terminating zero. Writing beyond the end extends the file
    // up to there.
    bool written = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && WriteFile(h, tail, 6, &done, nullptr) && done == 6;
    // Opened with share mode 0, the file must be closed before the plug-in can open it. Closing
    // ahead of the assertion also keeps a failed write from leaking the handle.
    CloseHandle(h);
    ASSERT_TRUE(written);
    uint32_t doc = 0;
    // openWith would write its own file, so this test registers a variable itself. It stays 0
    // until the open has succeeded, which leaves TearDown nothing to close after a failure.
    ownedVariables.emplace_back(new uint32_t(0));
    ASSERT_EQ(open(doc, path), 0);
    *ownedVariables.back() = doc;
    // A signed 32-bit offset cannot reach the tail from the start of the file, so its 6 bytes are
    // counted back from the end.
    ASSERT_EQ(setPosition(doc, -6, 2), 0);
    ArrayArgument& a = array(20);
    EXPECT_EQ(readLine(doc, a), 0);
    EXPECT_EQ(a.texts(), (std::vector<std::string>{"a", "b"}));
    ArrayArgument& b = array(20);
    EXPECT_EQ(readLine(doc, b), 0);
    EXPECT_EQ(b.texts(), std::vector<std::string>{"c"});
    EXPECT_EQ(readLine(doc, b), kEndOfFile);
}

TEST_F(DocumentReading, RefusesOtherArraysAndReferenceOnlyDocuments) {
    uint32_t doc = openWith("x\r");
    ArrayArgument& a = array(20);
    // The array is otherwise valid, so the kind alone causes the refusal.
    a.kind = kTextArray;
    EXPECT_EQ(readLine(doc, a), kBadParameter);
    ArrayArgument& broken = array(20, {"a", "b"});
    broken.count = 1000;  // more elements than its data holds
    EXPECT_EQ(readLine(doc, broken), kBadParameter);
    uint32_t place = 0;
    // A reference-only document is a valid reference without a stream, hence kFileNotOpen below
    // and not kBadParameter. Its variable is local, so the test closes it itself.
    ASSERT_EQ(open(place, dir.folder(), kReferenceOnly), 0);
    ArrayArgument& b = array(20);
    EXPECT_EQ(readLine(place, b), kFileNotOpen);
    EXPECT_EQ(close(place), 0);
}

TEST_F(DocumentReading, LargeFilesAcrossTheBuffer) {
    std::string bytes;
    // Second fields of 0 to 49 characters keep shifting where lines begin, so the seek back to
    // each line's start happens at many different offsets. When i is a multiple of 50 the second
    // field is empty.
    for (int i = 0; i < 20000; ++i) bytes += "field" + std::to_string(i) + "\t" + std::string(i % 50, 'x') + "\r\n";
    uint32_t doc = openWith(bytes);
    // One array serves all the lines because each has exactly two fields.
    ArrayArgument& a = array(80);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(readLine(doc, a), 0) << i;
        ASSERT_EQ(a.texts(), (std::vector<std::string>{"field" + std::to_string(i), std::string(i % 50, 'x')})) << i;
    }
    EXPECT_EQ(readLine(doc, a), kEndOfFile);
}

TEST_F(DocumentReading, AllocationFailures) {
    // Step 1 strikes the growth of the empty array and step 2 the text's new Handle. A step beyond
    // the last allocation stays pending, and that read must succeed.
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        uint32_t doc = openWith("a\tb\r", 0, "fail" + std::to_string(step));
        ArrayArgument& a = array(20);
        TextArgument t;
        TbTestFailAllocation(step);
        int32_t r = readLineText(doc, a, t);
        bool failed = TbTestPendingFailure() == 0;
        // Disarmed before anything else runs, so that a pending failure cannot strike a later call
        // or the next round.
        TbTestFailAllocation(0);
        if (!failed) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(t.str(), "a\tb");
            continue;
        }
        EXPECT_EQ(r, kOutOfMemory);
        if (step == 1) {
            EXPECT_EQ(a.count, 0) << "the array keeps its size";
            // The array grows before any field is read, with the document back at the line's
            // start. When the text fails instead, the fields are already stored and the document
            // has moved past the line.
            EXPECT_EQ(readLine(doc, a), 0) << "the line is still there";
        } else {
            EXPECT_EQ(t.text, nullptr) << "the text is left null";
            EXPECT_EQ(t.length, 0);
        }
    }
}

}  // namespace

}  // namespace lathe
