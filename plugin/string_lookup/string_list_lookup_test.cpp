// getIndexedString: items by number, the file looked in, and lists whose
// count or lengths run past their resource.
#include "string_lookup/string_list_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/toolbox.h"
#include "string_lookup/string_list.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"
#include "toolbox/testing.h"

namespace lathe {

namespace {

// Looks up strings in two resource files built in a temporary folder. Both files hold a list 300
// with different texts, so the string found tells which file was read; the damaged list 301 is in
// the first file only. Adding a resource makes its file current, so the second file is current
// after set-up, and tests that depend on the current file choose it themselves. Tear-down closes
// both files before it checks the heap.
class StringLookup : public ::testing::Test {
protected:
    void SetUp() override {
        TbTestSetScramble(1);
        first = openNew("first.rsrc");
        add(first, 300,
            std::string("\x03\x00\x05"
                        "Pause\x04"
                        "Stop\x00",
                        13));
        // The count claims 4 strings, but after "a" the next length is 9 with only two characters
        // left, so the reader stops after one string.
        add(first, 301,
            std::string("\x04\x00\x01"
                        "a\x09"
                        "bc",
                        7));  // count and a length past the end
        second = openNew("second.rsrc");
        // The size is given because the high byte of the count is zero, and a plain C string would
        // end there.
        add(second, 300,
            std::string("\x01\x00\x06"
                        "Second",
                        9));
    }
    void TearDown() override {
        TbCloseResFile(second);
        TbCloseResFile(first);
        EXPECT_EQ(TbTestCheckHeap(), 0);
        TbTestSetScramble(0);
    }
    int16_t openNew(const std::string& name) {
        std::string path = folder.file(name);
        TbCreateResFile(path.c_str());
        int16_t ref = TbOpenResFile(path.c_str(), kResReadWritePermission);
        EXPECT_GT(ref, 0);
        return ref;
    }
    void add(int16_t file, int16_t id, const std::string& bytes) {
        // TbAddResource adds to the current file, so the target must be made current first.
        TbUseResFile(file);
        Handle h = nullptr;
        TbPtrToHandle(bytes.data(), &h, static_cast<int32_t>(bytes.size()));
        // From here the Handle belongs to the resource file, so the helper does not dispose of it.
        TbAddResource(h, kStringListType, id, nullptr);
        ASSERT_EQ(TbResError(), 0);
    }
    std::string lookUp(int16_t list, int16_t item, int16_t file, bool expectFound) {
        // Filled with a visible character, so an empty result proves that the lookup wrote the
        // length byte.
        auto buffer = toolbox::testing::PascalString::filledWith('Z');
        EXPECT_EQ(getIndexedString(buffer.bytes, list, item, file), expectFound);
        return buffer.str();
    }

    toolbox::testing::TempFolder folder;
    int16_t first = -1, second = -1;
};

TEST_F(StringLookup, ItemsByNumber) {
    // The found column tells a missing item from a missing list: item 4 of list 300 gives true and
    // an empty string, while items below 1 give false before any file is looked in.
    const struct {
        int16_t list, item;
        bool found;
        const char* expected;
    } cases[] = {
        {300, 1, true, "Pause"}, {300, 2, true, "Stop"}, {300, 3, true, ""},  // an empty item
        {300, 4, true, ""},  // beyond the count: the list is still found
        {300, 0, false, ""},     {300, -2, false, ""},   {999, 1, false, ""},  // no such list
        {301, 1, true, "a"},     {301, 2, true, ""},                           // its length runs past the resource
        {301, 4, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + " item " + std::to_string(c.item));
        EXPECT_EQ(lookUp(c.list, c.item, first, c.found), c.expected);
    }
}

TEST_F(StringLookup, TheFileLookedInAndTheCurrentFileAfterwards) {
    // The lookup in the other file must now really switch files and then switch back.
    TbUseResFile(second);
    EXPECT_EQ(lookUp(300, 1, first, true), "Pause");
    EXPECT_EQ(TbCurResFile(), second) << "the previously current file is current again";
    EXPECT_EQ(lookUp(300, 1, -1, true), "Second") << "-1 looks in the current file";
    EXPECT_EQ(TbCurResFile(), second);
    EXPECT_EQ(lookUp(301, 1, -1, false), "") << "only the current file, not the chain";
    // Looking in the current file instead would have found "Second", so the empty string shows
    // that the lookup stopped at the error.
    EXPECT_EQ(lookUp(300, 1, 999, false), "") << "a file that is not open is not looked in";
    EXPECT_EQ(TbCurResFile(), second);
}

TEST_F(StringLookup, PurgedListsAreLoadedAgain) {
    // Writes the list to disk first; otherwise its bytes could not be read back after the purge.
    TbUpdateResFile(first);
    TbUseResFile(first);
    Handle list = TbGet1Resource(kStringListType, 300);
    TbEmptyHandle(list);
    EXPECT_EQ(lookUp(300, 2, first, true), "Stop");
    // Drops the list from memory, so the next lookup has to allocate it again and meets the
    // failure set up below.
    TbReleaseResource(list);
    TbTestFailAllocation(1);
    EXPECT_EQ(lookUp(300, 2, first, false), "") << "a list that cannot be loaded is not found";
    // Clears the failure setting so that it cannot reach a later test.
    TbTestFailAllocation(0);
}

}  // namespace

}  // namespace lathe
