// The string-list commands through the host: arrays of each kind saved as
// "STR#" resources and loaded back, IDs and names, the file worked in, and
// array arguments that would lead a command outside its blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lathe/command_params.h"
#include "lathe/init_block.h"
#include "lathe/result_codes.h"
#include "string_lookup/string_list.h"
#include "test_support/handle_value.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"
#include "testing/array_argument.h"
#include "testing/plugin_fixture.h"
#include "toolbox/resources.h"

namespace lathe {

namespace {

using harness::testing::ArrayArgument;
using toolbox::testing::handleOf;
using toolbox::testing::PascalString;

// A number array of `count` elements of the value 7, sized in one resize.
void fillNumbers(ArrayArgument& a, int32_t count) {
    // `count` leaves element 0 out, while the data block holds it, so the block is sized for one
    // element more: 32767 numbers need room for 32768.
    a.count = count;
    TbSetHandleSize(a.data, a.elementSize() * (count + 1));
    for (int32_t j = 1; j <= count; ++j) {
        // Two bytes are copied per element, which fills an element completely only in an integer
        // array, the kind the callers pass.
        int16_t seven = 7;
        std::memcpy(a.element(j), &seven, 2);
    }
}

class StringLists : public harness::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        path = folder.file("lists.rsrc");
        TbCreateResFile(path.c_str());
        file = TbOpenResFile(path.c_str(), kResReadWritePermission);
        ASSERT_GT(file, 0);
    }
    void TearDown() override {
        if (file > 0) TbCloseResFile(file);
        arrays.clear();
        PluginTest::TearDown();
    }
    ArrayArgument& array(uint8_t kind, int16_t width = 0) {
        arrays.push_back(std::make_unique<ArrayArgument>(kind, width));
        return *arrays.back();
    }
    int32_t save(ArrayArgument& a, int16_t id, int32_t inFile) {
        return callNamed("ArrayToStringListResult", {&a, &id, &inFile});
    }
    int32_t save(ArrayArgument& a, int16_t id) { return save(a, id, file); }
    int32_t load(int16_t id, ArrayArgument& a, int32_t inFile) {
        return callNamed("StringListToArrayResult", {&id, &a, &inFile});
    }
    int32_t load(int16_t id, ArrayArgument& a) { return load(id, a, file); }
    std::string item(int16_t id, int16_t n, int32_t inFile) {
        auto result = PascalString::filledWith('Z');
        callNamedInto("GetStringFromList", {&id, &n, &inFile}, result.bytes);
        return result.str();
    }
    // The list's bytes as the file holds them.
    std::string listBytes(int16_t id) {
        int16_t was = TbCurResFile();
        TbUseResFile(file);
        Handle h = TbGet1Resource(kStringListType, id);
        TbUseResFile(was);
        return h && *h ? std::string(*h, TbGetHandleSize(h)) : "<none>";
    }

    toolbox::testing::TempFolder folder;
    std::string path;
    int16_t file = -1;
    std::vector<std::unique_ptr<ArrayArgument>> arrays;
};

TEST_F(StringLists, NumbersRoundTrip) {
    const struct {
        uint8_t kind;
        std::vector<int32_t> values;
        std::string list;
    } cases[] = {
        {kIntegerArray,
         {-5, 300},
         std::string("\x02\x00\x02-5\x03"
                     "300",
                     9)},
        {kLongintArray,
         {2147483647, -2147483647 - 1, 0},
         std::string("\x03\x00\x0a"
                     "2147483647\x0b-2147483648\x01"
                     "0",
                     27)},
    };
    int16_t id = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        ArrayArgument& out = array(c.kind);
        for (int32_t v : c.values) out.push(v);
        EXPECT_EQ(save(out, id), 0);
        EXPECT_EQ(listBytes(id), c.list);
        ArrayArgument& in = array(c.kind);
        in.push(77);
        EXPECT_EQ(load(id, in), 0);
        ASSERT_EQ(in.count, static_cast<int32_t>(c.values.size()));
        EXPECT_EQ(in.number(0), 0) << "element 0 holds no data";
        for (size_t j = 0; j < c.values.size(); ++j) EXPECT_EQ(in.number(static_cast<int32_t>(j + 1)), c.values[j]);
        ++id;
    }
}

TEST_F(StringLists, IntegersKeepTheLowHalfOfLongNumbers) {
    ArrayArgument& longs = array(kLongintArray);
    // Only the low 16 bits survive in an integer array: 70000 becomes 4464, while -1 stays -1. The
    // load still answers 0, so this loss is not reported as a cut.
    longs.push(70000);
    longs.push(-1);
    ASSERT_EQ(save(longs, 210), 0);
    ArrayArgument& shorts = array(kIntegerArray);
    EXPECT_EQ(load(210, shorts), 0);
    EXPECT_EQ(shorts.number(1), 70000 - 65536);
    EXPECT_EQ(shorts.number(2), -1);
}

TEST_F(StringLists, TextsAreCutAt255) {
    ArrayArgument& out = array(kTextArray);
    out.push("");
    out.push("abc");
    out.push(std::string(300, 'x'));
    // The cut is reported but does not stop the save: the list is written with the first 255
    // characters of the long text.
    EXPECT_EQ(save(out, 220), kDoneButCut);
    std::string list = listBytes(220);
    // The sum is the count, the empty string's length byte, "abc" with its length byte, and 255
    // characters with theirs. The last string therefore starts at 2 + 1 + 4 = 7, the byte checked
    // next.
    ASSERT_EQ(list.size(), 2u + 1 + 4 + 256);
    EXPECT_EQ(static_cast<uint8_t>(list[7]), 255);

    ArrayArgument& in = array(kTextArray);
    in.push("old text");  // its Handle goes when the array is emptied
    EXPECT_EQ(load(220, in), 0);
    EXPECT_EQ(in.texts(), (std::vector<std::string>{"", "abc", std::string(255, 'x')}));
    uint32_t first;
    std::memcpy(&first, in.element(1) + offsetof(TextElement, text), 4);
    EXPECT_EQ(first, 0u) << "an empty string gives no Handle";
}

TEST_F(StringLists, StringsAreCutToTheArrayWidth) {
    // At width 31 all three strings fit, so saving cuts nothing. The cut comes from loading into
    // width 11, which has room for 10 characters: the second string just fits and the third loses
    // its end.
    ArrayArgument& out = array(kStringArray, 31);
    out.push("short");
    out.push("exactly 10");
    out.push("longer than ten");
    EXPECT_EQ(save(out, 230), 0);
    ArrayArgument& in = array(kStringArray, 11);
    // Only three strings are loaded, so 5 is no longer a possible current element.
    in.current = 5;
    EXPECT_EQ(load(230, in), kDoneButCut);
    EXPECT_EQ(in.texts(), (std::vector<std::string>{"short", "exactly 10", "longer tha"}));
    EXPECT_EQ(in.current, 0) << "a current element beyond the count is reset";
    // The data starts with the two-byte width, followed by four elements of 12 bytes: element 0
    // and the three strings.
    EXPECT_EQ(in.dataSize(), 2 + 12 * 4);
    EXPECT_EQ(in.text(0), "");
}

TEST_F(StringLists, EmptyArraysAndMissingLists) {
    ArrayArgument& empty = array(kStringArray, 11);
    EXPECT_EQ(save(empty, 240), 0);
    EXPECT_EQ(listBytes(240), std::string("\x00\x00", 2));
    ArrayArgument& in = array(kTextArray);
    in.push("x");
    EXPECT_EQ(load(240, in), 0);
    EXPECT_EQ(in.count, 0);

    // The text "7" can be loaded into all four kinds below, as a number or as a string, so one
    // list serves every pass of the loop.
    ArrayArgument& seven = array(kTextArray);
    seven.push("7");
    ASSERT_EQ(save(seven, 241), 0);

    for (uint8_t kind : {kIntegerArray, kLongintArray, kTextArray, kStringArray}) {
        SCOPED_TRACE(int(kind));
        ArrayArgument& a = array(kind, 9);
        if (kind == kTextArray || kind == kStringArray) a.push("kept?");
        else a.push(5);
        a.current = 1;
        EXPECT_EQ(load(999, a), kResourceNotFound);
        EXPECT_EQ(a.count, 0) << "a failed load leaves the array empty";
        // An emptied string array keeps the two bytes of its width, without which it could not be
        // filled again; the other kinds keep no data at all.
        EXPECT_EQ(a.dataSize(), kind == kStringArray ? 2 : 0);

        // Emptied, its data holds no element 0; it is still an empty array.
        EXPECT_EQ(save(a, 242), 0);
        EXPECT_EQ(listBytes(242), std::string("\x00\x00", 2));
        // This second failed load starts from an array that is already empty, and the load after
        // it must still build a complete array, element 0 included.
        EXPECT_EQ(load(999, a), kResourceNotFound);
        EXPECT_EQ(load(241, a), 0);
        ASSERT_EQ(a.count, 1);
        if (kind == kTextArray || kind == kStringArray) EXPECT_EQ(a.text(1), "7");
        else EXPECT_EQ(a.number(1), 7);
    }
}

TEST_F(StringLists, NewIdsAndKeptNames) {
    ArrayArgument& a = array(kIntegerArray);
    a.push(1);
    EXPECT_EQ(save(a, -1), 0);
    EXPECT_EQ(save(a, -1), 0);
    EXPECT_EQ(listBytes(128), std::string("\x01\x00\x01"
                                          "1",
                                          4))
        << "-1 chooses an unused ID";
    EXPECT_EQ(listBytes(129), std::string("\x01\x00\x01"
                                          "1",
                                          4));

    // A list named by someone else keeps its name when it is replaced.
    Handle named = makeHandle(std::string("\x00\x00", 2));
    owned.pop_back();
    uint8_t name[] = "\x06Months";
    TbUseResFile(file);
    TbAddResource(named, kStringListType, 300, name);
    ASSERT_EQ(TbResError(), 0);
    a.push(2);
    EXPECT_EQ(save(a, 300), 0);
    EXPECT_EQ(listBytes(300), std::string("\x02\x00\x01"
                                          "1\x01"
                                          "2",
                                          6));
    TbUseResFile(file);
    PascalString stored;
    TbGetResInfo(TbGet1Resource(kStringListType, 300), nullptr, nullptr, stored.bytes);
    EXPECT_EQ(stored.str(), "Months");
    EXPECT_EQ(TbCount1Resources(kStringListType), 3);
}

TEST_F(StringLists, FindResourceIdByName) {
    Handle named = makeHandle(std::string("\x00\x00", 2));
    owned.pop_back();
    uint8_t months[] = "\x06Months";
    TbUseResFile(file);
    TbAddResource(named, kStringListType, 4321, months);
    ASSERT_EQ(TbResError(), 0);

    // The name is given in capitals to show that the search ignores case, and the same buffer then
    // receives the stored spelling.
    PascalString type("STR#"), name("MONTHS");
    int16_t id = 0;
    int32_t in = file;
    EXPECT_EQ(callNamed("FindResourceID", {type.bytes, name.bytes, &id, &in}), 0);
    EXPECT_EQ(id, 4321);
    EXPECT_EQ(name.str(), "Months") << "the name as stored";

    PascalString other("Weeks");
    // A name that is not found is no error: the command answers 0 with a free ID, so the caller
    // cannot tell from the answer alone whether the resource exists.
    EXPECT_EQ(callNamed("FindResourceID", {type.bytes, other.bytes, &id, &in}), 0);
    EXPECT_EQ(id, 128) << "an ID the file does not use yet";

    PascalString shortType("STR");  // the type "STR " with its space
    // `name` holds "Months" by now, which exists only under "STR#". Getting 128 and not 4321 shows
    // that the three-character type was taken as a different type.
    EXPECT_EQ(callNamed("FindResourceID", {shortType.bytes, name.bytes, &id, &in}), 0);
    EXPECT_EQ(id, 128);
}

TEST_F(StringLists, GetStringFromList) {
    ArrayArgument& a = array(kTextArray);
    a.push("one");
    a.push("two");
    ASSERT_EQ(save(a, 250), 0);
    const struct {
        int16_t item;
        const char* expected;
    } cases[] = {{1, "one"}, {2, "two"}, {0, ""}, {3, ""}, {-1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(item(250, c.item, file), c.expected);
    }
    EXPECT_EQ(item(16666, 1, 0), "Pause") << "file 0 is the plug-in's own";
    EXPECT_EQ(item(16666, 5, 70000), "Stop") << "a file beyond 16 bits is the plug-in's own too";
    EXPECT_EQ(item(16666, 1, file), "") << "the plug-in's list is not in this file";
}

TEST_F(StringLists, TheFileWorkedInAndTheCurrentFileAfterwards) {
    int16_t own = host->pluginResourceFile();
    TbUseResFile(own);
    ArrayArgument& a = array(kIntegerArray);
    a.push(9);
    EXPECT_EQ(save(a, 260), 0);
    EXPECT_EQ(TbCurResFile(), own) << "the previously current file is current again";
    EXPECT_EQ(listBytes(260), std::string("\x01\x00\x01"
                                          "9",
                                          4));

    // The plug-in's own file is open for reading only: nothing is written to it.
    EXPECT_EQ(save(a, 261, 0), kWritePermissionErr);
    EXPECT_EQ(TbCurResFile(), own);
    // A file that is not open is refused; the current file is not used instead.
    TbUseResFile(file);
    EXPECT_EQ(save(a, 262, 999), kResFileNotOpen);
    EXPECT_EQ(listBytes(262), "<none>");
    ArrayArgument& b = array(kIntegerArray);
    EXPECT_EQ(load(260, b, 999), kResFileNotOpen);
    EXPECT_EQ(load(260, b, file), 0);
    EXPECT_EQ(b.number(1), 9);
}

TEST_F(StringLists, WithoutADefaultFile) {
    // The host named no resource file: file 0 means the current one, except
    // for FindResourceID, which refuses.
    host->shutDown();
    host->options().ownResourceFile = -1;
    ASSERT_EQ(host->startUp(), kStartUpAnswer);
    TbUseResFile(file);
    ArrayArgument& a = array(kIntegerArray);
    a.push(3);
    EXPECT_EQ(save(a, 270, 0), 0);
    EXPECT_EQ(listBytes(270), std::string("\x01\x00\x01"
                                          "3",
                                          4));
    PascalString type("STR#"), name("x");
    int16_t id = 5;
    int32_t none = 0;
    EXPECT_EQ(callNamed("FindResourceID", {type.bytes, name.bytes, &id, &none}), kNoResourceFile);
    EXPECT_EQ(id, 5);

    // Only the default is missing: a -1 given as the argument is the current
    // file, for FindResourceID as for the other commands.
    const struct {
        int32_t argument;
        int32_t answer;
        int16_t id;
    } cases[] = {
        {0, kNoResourceFile, 5},
        {70000, kNoResourceFile, 5},
        {-1, 0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        int32_t argument = c.argument;
        id = 5;
        EXPECT_EQ(callNamed("FindResourceID", {type.bytes, name.bytes, &id, &argument}), c.answer);
        EXPECT_EQ(id, c.id);
    }
    EXPECT_EQ(save(a, 271, -1), 0);
    EXPECT_EQ(listBytes(271), std::string("\x01\x00\x01"
                                          "3",
                                          4));
}

TEST_F(StringLists, UnsupportedKindsAndUnsafeArrays) {
    ArrayArgument& reals = array(kRealArray);
    EXPECT_EQ(save(reals, 280), kArrayKindNotSupported);
    EXPECT_EQ(load(280, reals), kArrayKindNotSupported);
    int16_t id = 280;
    int32_t in = file;
    EXPECT_EQ(callNamed("ArrayToStringList", {&reals, &id, &in}), harness::Host::kUntouchedSlot)
        << "51 reports nothing";

    // Loading needs only the data block (and a text array's elements, which
    // it empties); saving reads every element.
    struct Case {
        const char* what;
        uint8_t kind;
        std::function<void(ArrayArgument&)> spoil;
        int32_t saved, loaded;
    };
    const Case cases[] = {
        {"count beyond the data", kIntegerArray, [](ArrayArgument& a) { a.count = 1000; }, kBadParameter,
         kResourceNotFound},
        {"text count beyond the data", kTextArray, [](ArrayArgument& a) { a.count = 1000; }, kBadParameter,
         kBadParameter},
        {"negative count", kLongintArray, [](ArrayArgument& a) { a.count = -3; }, kBadParameter, kBadParameter},
        {"data that is no Handle", kIntegerArray, [](ArrayArgument& a) { a.data = handleOf(0x12345678); },
         kBadParameter, kBadParameter},
        {"a text element that is no Handle", kTextArray,
         [](ArrayArgument& a) {
             uint32_t v = 0x00345670;
             std::memcpy(a.element(1) + offsetof(TextElement, text), &v, 4);
         },
         kBadParameter, kResourceNotFound},
        {"string width 0", kStringArray, [](ArrayArgument& a) { std::memset(*a.data, 0, 2); }, kBadParameter,
         kBadParameter},
        {"string data without its width", kStringArray,
         [](ArrayArgument& a) {
             TbSetHandleSize(a.data, 1);
             a.count = 0;
         },
         kBadParameter, kBadParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArrayArgument& a = array(c.kind, 11);
        if (c.kind == kTextArray || c.kind == kStringArray) a.push("x");
        else a.push(1);
        Handle data = a.data;
        int32_t count = a.count;
        uint32_t firstText = 0;
        if (c.kind == kTextArray) std::memcpy(&firstText, a.element(1) + offsetof(TextElement, text), 4);
        c.spoil(a);
        EXPECT_EQ(save(a, 281), c.saved);
        EXPECT_EQ(listBytes(281), "<none>") << "nothing is saved";
        EXPECT_EQ(load(250, a), c.loaded);
        // Back as the test made it, so that its clean-up finds its own blocks.
        a.data = data;
        if (c.loaded == kBadParameter) {
            a.count = count;
            if (c.kind == kTextArray) std::memcpy(a.element(1) + offsetof(TextElement, text), &firstText, 4);
        } else if (firstText) {
            TbDisposeHandle(handleOf(firstText));  // the load emptied an element it did not own
        }
    }
}

TEST_F(StringLists, AListHoldsAtMost32767Items) {
    // The list's count is a signed 16-bit integer: one item more would save
    // a list whose count reads as negative.
    ArrayArgument& largest = array(kIntegerArray);
    fillNumbers(largest, 32767);
    // 32767 is the largest count a list can carry. Reading the last element back shows that the
    // final item survives as well.
    EXPECT_EQ(save(largest, 295), 0);
    ArrayArgument& back = array(kIntegerArray);
    EXPECT_EQ(load(295, back), 0);
    EXPECT_EQ(back.count, 32767);
    EXPECT_EQ(back.number(32767), 7);

    ArrayArgument& tooMany = array(kIntegerArray);
    // As a signed 16-bit count, 32768 would read as -32768, so the save is refused.
    fillNumbers(tooMany, 32768);
    EXPECT_EQ(save(tooMany, 296), kBadParameter);
    EXPECT_EQ(listBytes(296), "<none>") << "nothing is saved";
}

TEST_F(StringLists, AllocationFailuresLoseNothing) {
    ArrayArgument& source = array(kTextArray);
    source.push("alpha");
    source.push("beta");
    source.push("gamma");
    ASSERT_EQ(save(source, 290), 0);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        ArrayArgument& out = array(kTextArray);
        out.push("new one");
        TbTestFailAllocation(n);
        int32_t saved = save(out, 291);
        TbTestFailAllocation(0);
        EXPECT_TRUE(saved == 0 || saved == kOutOfMemory) << saved;

        ArrayArgument& in = array(kTextArray);
        in.push("x");
        TbTestFailAllocation(n);
        int32_t loaded = load(290, in);
        TbTestFailAllocation(0);
        EXPECT_TRUE(loaded == 0 || loaded == kOutOfMemory) << loaded;
        if (loaded == 0) {
            EXPECT_EQ(in.texts(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
        }
        for (const std::string& t : in.texts())
            EXPECT_TRUE(t == "" || t == "alpha" || t == "beta" || t == "gamma") << t;
    }
    ArrayArgument& check = array(kTextArray);
    EXPECT_EQ(load(290, check), 0);
    EXPECT_EQ(check.texts(), (std::vector<std::string>{"alpha", "beta", "gamma"})) << "the saved list is whole";
}

// A list saved by one run of the host is read by the next, from the file.
TEST_F(StringLists, ListsOutliveTheHost) {
    ArrayArgument& out = array(kLongintArray);
    out.push(42);
    out.push(-42);
    ASSERT_EQ(save(out, 300), 0);
    // The file is closed before the host goes, so the second run can get the list only from what
    // is stored on disk.
    TbCloseResFile(file);
    // The old host is destroyed first; assigning the new one directly would construct it while the
    // old one still existed.
    host.reset();

    host = std::make_unique<harness::Host>();
    std::string error;
    ASSERT_TRUE(host->load(&error)) << error;
    ASSERT_EQ(host->startUp(), kStartUpAnswer);
    file = TbOpenResFile(path.c_str(), kResReadPermission);
    ASSERT_GT(file, 0);
    ArrayArgument& in = array(kLongintArray);
    EXPECT_EQ(load(300, in), 0);
    ASSERT_EQ(in.count, 2);
    EXPECT_EQ(in.number(1), 42);
    EXPECT_EQ(in.number(2), -42);
}

}  // namespace

}  // namespace lathe
