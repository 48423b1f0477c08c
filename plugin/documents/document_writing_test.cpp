// Writing lines and texts, the line-end bits, the options, and the character
// map in both directions.
#include "documents/document_test_support.h"
#include "lathe/result_codes.h"

#include "host/records.h"
#include "toolbox/resources.h"

namespace lathe {

namespace {

using namespace testing;
using toolbox::testing::TempFolder;

// Runs the writing commands on new documents and compares the bytes of the closed files. `written`
// carries most of this: it creates a file, hands the document to a lambda, closes it and returns
// the content. Other tests follow the option bits and the position, or read the lines back through
// the reading commands. The map fixture adds two character maps with different shifts, so that
// using the wrong one shows in the bytes.
class DocumentWriting : public DocumentTest {
protected:
    // What a document created with `mode` holds after `write` ran on it.
    template <class Write>
    std::string written(int16_t mode, Write write) {
        // The counter gives each call its own file, so no output of an earlier call can appear in
        // a later result.
        std::string name = "out" + std::to_string(++files) + ".txt";
        uint32_t doc = 0;
        EXPECT_EQ(create(doc, dir / name, mode), 0);
        write(doc);
        // The close has to come before the file is read, since characters may still wait in the
        // stream's buffer.
        EXPECT_EQ(close(doc), 0);
        return TempFolder::readFile(dir / name);
    }
};

TEST_F(DocumentWriting, LinesOfFieldsAreWrittenAndEmptied) {
    // The empty middle element gives the two adjacent tabs: an empty field keeps its place in the
    // line.
    ArrayArgument& a = array(20, {"a", "", "b"});
    EXPECT_EQ(written(0, [&](uint32_t d) { EXPECT_EQ(writeLine(d, a), 0); }), "a\t\tb\r");
    EXPECT_EQ(a.texts(), (std::vector<std::string>{"", "", ""})) << "every written element is left empty";
    ArrayArgument& none = array(20);
    EXPECT_EQ(written(0, [&](uint32_t d) { EXPECT_EQ(writeLine(d, none), 0); }), "\r") << "an empty array";
    ArrayArgument& text = array(20, {"x"});
    // Only the kind differs from a valid array, so the refusal comes from the kind; the file stays
    // empty, without even a line end.
    text.kind = kTextArray;
    EXPECT_EQ(written(0, [&](uint32_t d) { EXPECT_EQ(writeLine(d, text), kBadParameter); }), "");
}

TEST_F(DocumentWriting, LineEndBits) {
    const struct {
        int16_t mode;
        const char* end;
    } cases[] = {
        {0, "\r"},
        {kLineFeed, "\r\n"},
        {kNoReturn | kLineFeed, "\n"},
        {kNoReturn, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(written(c.mode, [&](uint32_t d) { EXPECT_EQ(writeText(d, "t"), 0); }), std::string("t") + c.end);
    }
}

TEST_F(DocumentWriting, SpaceRulesAndControlCharacters) {
    const int16_t all = kLeading | kCollapse | kTrailing;
    // In the third case the space ending the first element is still the last character written
    // when the second begins, so the space before "b" is dropped. In the fourth, a tab inside an
    // element is dropped like other control characters, which leaves only the tabs between
    // elements.
    const struct {
        const char* what;
        int16_t mode;
        std::vector<std::string> fields;
        const char* line;
    } cases[] = {
        {"as they are", 0, {" a  b ", "c"}, " a  b \tc\r"},
        {"all rules", all, {"  a   b  ", "c"}, "a b\tc\r"},
        {"a run goes on across the tab", kCollapse, {"a ", " b"}, "a \tb\r"},
        {"control characters are dropped", 0, {"a\x01\tb", "c"}, "ab\tc\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArrayArgument& a = array(20, c.fields);
        EXPECT_EQ(written(c.mode, [&](uint32_t d) { EXPECT_EQ(writeLine(d, a), 0); }), c.line);
    }
}

TEST_F(DocumentWriting, TextsDropLineFeedsAndKeepReturnsAndTabs) {
    // The line feed and the code 1 disappear, the inner return and tab stay, and the last return
    // is the line end of mode 0.
    EXPECT_EQ(written(0, [&](uint32_t d) { EXPECT_EQ(writeText(d, "a\nb\rc\td\x01"), 0); }), "ab\rc\td\r");
    EXPECT_EQ(
        written(kCollapse | kLeading | kTrailing, [&](uint32_t d) { EXPECT_EQ(writeText(d, "  a \t b  c  "), 0); }),
        "a \tb c\r")
        << "a tab between two spaces does not break the run";
    EXPECT_EQ(written(0,
                      [&](uint32_t d) {
                          TextArgument empty;
                          EXPECT_EQ(callNamed("DocumentWriteText", {&d, &empty}), 0);
                      }),
              "\r")
        << "a null text writes only the line end";
}

TEST_F(DocumentWriting, OptionsChangeOnlyTheChangeableBits) {
    uint32_t doc = createFor("o.txt", kAppend);
    int32_t mode = 0;
    EXPECT_EQ(options(doc, 0, mode), 0);
    EXPECT_EQ(mode, 0x8120) << "created for writing, append, named by path";
    // Asks for every bit at once; only those in 0x02D7 may be taken over, which gives 0x83F7
    // together with the document's own bits.
    mode = 0xFFFF;
    EXPECT_EQ(options(doc, 1, mode), 0);
    EXPECT_EQ(options(doc, 0, mode), 0);
    EXPECT_EQ(mode, 0x02D7 | 0x8120);
    // Asking for no bits clears the changeable ones and must leave the document's own bits, so the
    // mode is back at its first value.
    mode = 0;
    EXPECT_EQ(options(doc, 1, mode), 0);
    EXPECT_EQ(options(doc, 0, mode), 0);
    EXPECT_EQ(mode, 0x8120);
    EXPECT_EQ(options(doc, 2, mode), kBadParameter);
}

TEST_F(DocumentWriting, WritingAndReadingBackManyLines) {
    // The second field runs from 0 to 29 characters, so rows 0, 30, 60 and so on end in an empty
    // field.
    auto row = [](int i) { return std::vector<std::string>{"row" + std::to_string(i), std::string(i % 30, 'y')}; };
    uint32_t doc = createFor("many.txt", kLineFeed);
    ArrayArgument& a = array(40, {"", ""});
    int32_t expected = 0;
    for (int i = 0; i < 5000; ++i) {
        // Both elements are set again for each line, because writing leaves them empty.
        a.set(1, row(i)[0]);
        a.set(2, row(i)[1]);
        ASSERT_EQ(writeLine(doc, a), 0);
        // The 3 covers the tab, the return and the line feed: row 0 is "row0" and an empty field,
        // 7 bytes.
        expected += static_cast<int32_t>(row(i)[0].size() + row(i)[1].size() + 3);
    }
    int32_t position = 0;
    EXPECT_EQ(getPosition(doc, position), 0);
    EXPECT_EQ(position, expected) << "the position counts what waits in the buffer";
    uint32_t copy = doc;
    EXPECT_EQ(close(copy), 0);
    EXPECT_EQ(static_cast<int32_t>(TempFolder::readFile(dir / "many.txt").size()), expected);
    uint32_t in = openWith(TempFolder::readFile(dir / "many.txt"));
    ArrayArgument& r = array(40);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(readLine(in, r), 0);
        // The line feed after each return must not turn up in the first field of the next row, and
        // an empty second field must still count as a field.
        ASSERT_EQ(r.texts(), row(i));
    }
}

// The character maps of documents: the writing map for documents created for
// writing, the reading map otherwise, only with mode bit 7.
class DocumentMaps : public DocumentWriting {
protected:
    // The resource file stays open during the test so that the commands can find the maps in it;
    // TearDown closes it before the base fixture ends.
    void SetUp() override {
        DocumentWriting::SetUp();
        std::string path = dir / "maps.rsrc";
        TbCreateResFile(path.c_str());
        file = TbOpenResFile(path.c_str(), kResReadWritePermission);
        ASSERT_GT(file, 0);
        // Resource 129 is the writing map and 128 the reading map: 0x80 is written as 0xA0 but
        // read as 0xC0.
        addMap(129, 0x20);  // writing: 128 + i becomes 0x20 + i... shifted into visible codes
        addMap(128, 0x40);
    }
    void TearDown() override {
        TbCloseResFile(file);
        DocumentWriting::TearDown();
    }
    void addMap(int16_t id, uint8_t shift) {
        std::string m(128, '\0');
        // Entry i belongs to code 128 + i, and the mask keeps the result from 128 to 255. With
        // shift 0x40, code 0xFF has i = 127, which gives 128 + 63, or 0xBF.
        for (int i = 0; i < 128; ++i) m[static_cast<size_t>(i)] = static_cast<char>(128 + ((i + shift) & 0x7F));
        Handle h = nullptr;
        TbPtrToHandle(m.data(), &h, 128);
        TbAddResource(h, fourCC("MapC"), id, nullptr);
    }
    int16_t file = -1;
};

TEST_F(DocumentMaps, ConvertsBothWaysOnlyWithBit7) {
    // The "z" lies below 128, where the maps have no entry, and so must come through unchanged.
    const std::string high = "\x80\x81z";
    EXPECT_EQ(written(0, [&](uint32_t d) { writeText(d, high); }), high + "\r") << "bit 7 clear: unchanged";
    EXPECT_EQ(written(kConvert, [&](uint32_t d) { writeText(d, high); }), "\xA0\xA1z\r") << "the writing map";
    ArrayArgument& a = array(20, {high});
    EXPECT_EQ(written(kConvert, [&](uint32_t d) { writeLine(d, a); }), "\xA0\xA1z\r");

    // The tab still separates the fields when the map is in use, and the text receives the mapped
    // line without its return.
    uint32_t in = openWith(high + "\t\xFF\r", kConvert);
    ArrayArgument& r = array(20);
    TextArgument t;
    EXPECT_EQ(readLineText(in, r, t), 0);
    EXPECT_EQ(r.texts(), (std::vector<std::string>{"\xC0\xC1z", "\xBF"})) << "the reading map";
    EXPECT_EQ(t.str(), "\xC0\xC1z\t\xBF");
    uint32_t plain = openWith(high + "\r");
    ArrayArgument& p = array(20);
    EXPECT_EQ(readLine(plain, p), 0);
    EXPECT_EQ(p.texts(), std::vector<std::string>{high});
}

TEST_F(DocumentMaps, AMapThatCannotBeLoadedIsAnErrorNotSkipped) {
    // Written or read without the map, the characters from 128 up would be
    // wrong bytes behind a success.
    // The maps are on disk and not in memory, so they must be loaded.
    TbUpdateResFile(file);
    // Emptying the handles drops the data from memory but keeps the resources, so the next use of
    // a map has to allocate memory, which the tests below make fail.
    for (int16_t id : {128, 129}) TbEmptyHandle(TbGet1Resource(fourCC("MapC"), id));
    ArrayArgument& a = array(20, {"\x80"});
    EXPECT_EQ(written(kConvert,
                      [&](uint32_t d) {
                          TbTestFailAllocation(1);
                          EXPECT_EQ(writeLine(d, a), kOutOfMemory);
                          TbTestFailAllocation(0);
                          EXPECT_EQ(a.texts(), std::vector<std::string>{"\x80"}) << "nothing was taken from the array";
                          // The same array is written again once allocation works. The file then
                          // holds one line only, so the refused call wrote nothing, not even a
                          // line end.
                          EXPECT_EQ(writeLine(d, a), 0);
                      }),
              "\xA0\r");

    uint32_t in = openWith("\x80\r", kConvert);
    ArrayArgument& r = array(20);
    // Reading follows the same rule: the map is needed before the line is taken, so the second
    // read still finds it.
    TbTestFailAllocation(1);
    EXPECT_EQ(readLine(in, r), kOutOfMemory);
    TbTestFailAllocation(0);
    EXPECT_EQ(readLine(in, r), 0) << "the line was not consumed";
    EXPECT_EQ(r.texts(), std::vector<std::string>{"\xC0"});
}

}  // namespace

}  // namespace lathe
