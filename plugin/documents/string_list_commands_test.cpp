// The string-list commands through the host: arrays of each kind saved as
// "STR#" resources and loaded back, IDs and names, the file worked in, and
// array arguments that would lead a command outside its blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "test_support/temp_folder.h"
#include "lathe/command_params.h"
#include "testing/plugin_fixture.h"
#include "toolbox/resources.h"

namespace lathe {

namespace {


constexpr FourCC kStrList = 0x53545223;
constexpr int32_t kCut = 100002;

enum : uint8_t { kReal = 14, kInteger = 15, kLongint = 16, kText = 18, kString = 21 };

uint32_t value(Handle h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
Handle handle(uint32_t v) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(v)); }

// A 4D array as the host keeps it: the ArrayParam and its element data.
class TestArray {
public:
    TestArray(uint8_t kind, int16_t width = 0) { reset(kind, width); }
    ~TestArray() { dispose(); }

    void reset(uint8_t kind, int16_t width = 0) {
        dispose();
        param.kind = kind;
        param.count = 0;
        param.current = 0;
        width_ = width;
        param.data = TbNewHandleClear(header() + elementSize());
        if (kind == kString) std::memcpy(*param.data, &width_, 2);
    }
    int32_t elementSize() const {
        switch (param.kind) {
        case kInteger: return 2;
        case kLongint: return 4;
        case kText: return 6;
        case kString: return (width_ + 1) & ~1;
        default: return 8;
        }
    }
    int32_t header() const { return param.kind == kString ? 2 : 0; }
    char* element(int32_t j) { return *param.data + header() + elementSize() * j; }

    void push(const std::string& s) {  // texts and strings
        grow();
        char* e = element(param.count);
        if (param.kind == kText) {
            Handle t = nullptr;
            if (!s.empty()) TbPtrToHandle(s.data(), &t, static_cast<int32_t>(s.size()));
            e = element(param.count);
            int16_t length = static_cast<int16_t>(s.size());
            uint32_t v = value(t);
            std::memcpy(e, &length, 2);
            std::memcpy(e + 2, &v, 4);
        } else {
            e[0] = static_cast<char>(s.size());
            std::memcpy(e + 1, s.data(), s.size());
        }
    }
    void push(int32_t n) {  // integers and longints
        grow();
        if (param.kind == kInteger) {
            int16_t v = static_cast<int16_t>(n);
            std::memcpy(element(param.count), &v, 2);
        } else {
            std::memcpy(element(param.count), &n, 4);
        }
    }
    int32_t number(int32_t j) {
        if (param.kind == kInteger) {
            int16_t v;
            std::memcpy(&v, element(j), 2);
            return v;
        }
        int32_t v;
        std::memcpy(&v, element(j), 4);
        return v;
    }
    std::string text(int32_t j) {
        if (param.kind == kText) {
            int16_t length;
            uint32_t v;
            std::memcpy(&length, element(j), 2);
            std::memcpy(&v, element(j) + 2, 4);
            if (!v) return length == 0 ? "" : "<length without text>";
            Handle h = handle(v);
            std::string s(*h, TbGetHandleSize(h));
            return static_cast<int16_t>(s.size()) == length ? s : "<length differs>";
        }
        return std::string(element(j) + 1, static_cast<uint8_t>(element(j)[0]));
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (int32_t j = 1; j <= param.count; ++j) out.push_back(text(j));
        return out;
    }
    int32_t dataSize() const { return TbGetHandleSize(param.data); }
    // A number array of `count` elements of the value 7, sized in one resize.
    void fillNumbers(int32_t count) {
        param.count = count;
        TbSetHandleSize(param.data, elementSize() * (count + 1));
        for (int32_t j = 1; j <= count; ++j) {
            int16_t seven = 7;
            std::memcpy(element(j), &seven, 2);
        }
    }

    ArrayParam param{};

private:
    void grow() {
        ++param.count;
        TbSetHandleSize(param.data, header() + elementSize() * (param.count + 1));
        std::memset(element(param.count), 0, static_cast<size_t>(elementSize()));
    }
    void dispose() {
        if (!param.data) return;
        if (param.kind == kText && TbIsLiveHandle(value(param.data))) {
            for (int32_t j = 0; j <= param.count && (j + 1) * 6 <= TbGetHandleSize(param.data); ++j) {
                uint32_t v;
                std::memcpy(&v, *param.data + 6 * j + 2, 4);
                if (TbIsLiveHandle(v)) TbDisposeHandle(handle(v));
            }
        }
        if (TbIsLiveHandle(value(param.data))) TbDisposeHandle(param.data);
        param.data = nullptr;
    }
    int16_t width_ = 0;
};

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
    TestArray& array(uint8_t kind, int16_t width = 0) {
        arrays.push_back(std::make_unique<TestArray>(kind, width));
        return *arrays.back();
    }
    int32_t save(TestArray& a, int16_t id, int32_t inFile) { return call(54, {&a.param, &id, &inFile}); }
    int32_t save(TestArray& a, int16_t id) { return save(a, id, file); }
    int32_t load(int16_t id, TestArray& a, int32_t inFile) { return call(56, {&id, &a.param, &inFile}); }
    int32_t load(int16_t id, TestArray& a) { return load(id, a, file); }
    std::string item(int16_t id, int16_t n, int32_t inFile) {
        uint8_t result[256];
        std::memset(result, 'Z', sizeof result);
        call(55, {&id, &n, &inFile}, static_cast<int32_t>(reinterpret_cast<uintptr_t>(result)));
        return std::string(reinterpret_cast<char*>(result + 1), result[0]);
    }
    // The list's bytes as the file holds them.
    std::string listBytes(int16_t id) {
        int16_t was = TbCurResFile();
        TbUseResFile(file);
        Handle h = TbGet1Resource(kStrList, id);
        TbUseResFile(was);
        return h && *h ? std::string(*h, TbGetHandleSize(h)) : "<none>";
    }

    toolbox::testing::TempFolder folder;
    std::string path;
    int16_t file = -1;
    std::vector<std::unique_ptr<TestArray>> arrays;
};

TEST_F(StringLists, NumbersRoundTrip) {
    const struct { uint8_t kind; std::vector<int32_t> values; std::string list; } cases[] = {
        {kInteger, {-5, 300}, std::string("\x02\x00\x02-5\x03" "300", 9)},
        {kLongint, {2147483647, -2147483647 - 1, 0},
         std::string("\x03\x00\x0a" "2147483647\x0b-2147483648\x01" "0", 27)},
    };
    int16_t id = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        TestArray& out = array(c.kind);
        for (int32_t v : c.values) out.push(v);
        EXPECT_EQ(save(out, id), 0);
        EXPECT_EQ(listBytes(id), c.list);
        TestArray& in = array(c.kind);
        in.push(77);
        EXPECT_EQ(load(id, in), 0);
        ASSERT_EQ(in.param.count, static_cast<int32_t>(c.values.size()));
        EXPECT_EQ(in.number(0), 0) << "element 0 holds no data";
        for (size_t j = 0; j < c.values.size(); ++j) EXPECT_EQ(in.number(static_cast<int32_t>(j + 1)), c.values[j]);
        ++id;
    }
}

TEST_F(StringLists, IntegersKeepTheLowHalfOfLongNumbers) {
    TestArray& longs = array(kLongint);
    longs.push(70000);
    longs.push(-1);
    ASSERT_EQ(save(longs, 210), 0);
    TestArray& shorts = array(kInteger);
    EXPECT_EQ(load(210, shorts), 0);
    EXPECT_EQ(shorts.number(1), 70000 - 65536);
    EXPECT_EQ(shorts.number(2), -1);
}

TEST_F(StringLists, TextsAreCutAt255) {
    TestArray& out = array(kText);
    out.push("");
    out.push("abc");
    out.push(std::string(300, 'x'));
    EXPECT_EQ(save(out, 220), kCut);
    std::string list = listBytes(220);
    ASSERT_EQ(list.size(), 2u + 1 + 4 + 256);
    EXPECT_EQ(static_cast<uint8_t>(list[7]), 255);

    TestArray& in = array(kText);
    in.push("old text");  // its Handle goes when the array is emptied
    EXPECT_EQ(load(220, in), 0);
    EXPECT_EQ(in.texts(), (std::vector<std::string>{"", "abc", std::string(255, 'x')}));
    uint32_t first;
    std::memcpy(&first, in.element(1) + 2, 4);
    EXPECT_EQ(first, 0u) << "an empty string gives no Handle";
}

TEST_F(StringLists, StringsAreCutToTheArrayWidth) {
    TestArray& out = array(kString, 31);
    out.push("short");
    out.push("exactly 10");
    out.push("longer than ten");
    EXPECT_EQ(save(out, 230), 0);
    TestArray& in = array(kString, 11);
    in.param.current = 5;
    EXPECT_EQ(load(230, in), kCut);
    EXPECT_EQ(in.texts(), (std::vector<std::string>{"short", "exactly 10", "longer tha"}));
    EXPECT_EQ(in.param.current, 0) << "a current element beyond the count is reset";
    EXPECT_EQ(in.dataSize(), 2 + 12 * 4);
    EXPECT_EQ(in.text(0), "");
}

TEST_F(StringLists, EmptyArraysAndMissingLists) {
    TestArray& empty = array(kString, 11);
    EXPECT_EQ(save(empty, 240), 0);
    EXPECT_EQ(listBytes(240), std::string("\x00\x00", 2));
    TestArray& in = array(kText);
    in.push("x");
    EXPECT_EQ(load(240, in), 0);
    EXPECT_EQ(in.param.count, 0);

    TestArray& seven = array(kText);
    seven.push("7");
    ASSERT_EQ(save(seven, 241), 0);

    for (uint8_t kind : {kInteger, kLongint, kText, kString}) {
        SCOPED_TRACE(int(kind));
        TestArray& a = array(kind, 9);
        if (kind == kText || kind == kString) a.push("kept?");
        else a.push(5);
        a.param.current = 1;
        EXPECT_EQ(load(999, a), -192);
        EXPECT_EQ(a.param.count, 0) << "a failed load leaves the array empty";
        EXPECT_EQ(a.dataSize(), kind == kString ? 2 : 0);

        // Emptied, its data holds no element 0; it is still an empty array.
        EXPECT_EQ(save(a, 242), 0);
        EXPECT_EQ(listBytes(242), std::string("\x00\x00", 2));
        EXPECT_EQ(load(999, a), -192);
        EXPECT_EQ(load(241, a), 0);
        ASSERT_EQ(a.param.count, 1);
        if (kind == kText || kind == kString) EXPECT_EQ(a.text(1), "7");
        else EXPECT_EQ(a.number(1), 7);
    }
}

TEST_F(StringLists, NewIdsAndKeptNames) {
    TestArray& a = array(kInteger);
    a.push(1);
    EXPECT_EQ(save(a, -1), 0);
    EXPECT_EQ(save(a, -1), 0);
    EXPECT_EQ(listBytes(128), std::string("\x01\x00\x01" "1", 4)) << "-1 chooses an unused ID";
    EXPECT_EQ(listBytes(129), std::string("\x01\x00\x01" "1", 4));

    // A list named by someone else keeps its name when it is replaced.
    Handle named = makeHandle(std::string("\x00\x00", 2));
    owned.pop_back();
    uint8_t name[] = "\x06Months";
    TbUseResFile(file);
    TbAddResource(named, kStrList, 300, name);
    ASSERT_EQ(TbResError(), 0);
    a.push(2);
    EXPECT_EQ(save(a, 300), 0);
    EXPECT_EQ(listBytes(300), std::string("\x02\x00\x01" "1\x01" "2", 6));
    TbUseResFile(file);
    uint8_t stored[256] = {0};
    TbGetResInfo(TbGet1Resource(kStrList, 300), nullptr, nullptr, stored);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stored + 1), stored[0]), "Months");
    EXPECT_EQ(TbCount1Resources(kStrList), 3);
}

TEST_F(StringLists, FindResourceIdByName) {
    Handle named = makeHandle(std::string("\x00\x00", 2));
    owned.pop_back();
    uint8_t months[] = "\x06Months";
    TbUseResFile(file);
    TbAddResource(named, kStrList, 4321, months);
    ASSERT_EQ(TbResError(), 0);

    uint8_t type[256] = "\x04STR#";
    uint8_t name[256] = "\x06MONTHS";
    int16_t id = 0;
    int32_t in = file;
    EXPECT_EQ(call(50, {type, name, &id, &in}), 0);
    EXPECT_EQ(id, 4321);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Months") << "the name as stored";

    uint8_t other[256] = "\x05Weeks";
    EXPECT_EQ(call(50, {type, other, &id, &in}), 0);
    EXPECT_EQ(id, 128) << "an ID the file does not use yet";

    uint8_t shortType[256] = "\x03STR";  // the type "STR " with its space
    EXPECT_EQ(call(50, {shortType, name, &id, &in}), 0);
    EXPECT_EQ(id, 128);
}

TEST_F(StringLists, GetStringFromList) {
    TestArray& a = array(kText);
    a.push("one");
    a.push("two");
    ASSERT_EQ(save(a, 250), 0);
    const struct { int16_t item; const char* expected; } cases[] = {{1, "one"}, {2, "two"}, {0, ""}, {3, ""}, {-1, ""}};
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
    TestArray& a = array(kInteger);
    a.push(9);
    EXPECT_EQ(save(a, 260), 0);
    EXPECT_EQ(TbCurResFile(), own) << "the previously current file is current again";
    EXPECT_EQ(listBytes(260), std::string("\x01\x00\x01" "9", 4));

    // The plug-in's own file is open for reading only: nothing is written to it.
    EXPECT_EQ(save(a, 261, 0), kResWritePermErr);
    EXPECT_EQ(TbCurResFile(), own);
    // A file that is not open is refused; the current file is not used instead.
    TbUseResFile(file);
    EXPECT_EQ(save(a, 262, 999), kResFileNotOpen);
    EXPECT_EQ(listBytes(262), "<none>");
    TestArray& b = array(kInteger);
    EXPECT_EQ(load(260, b, 999), kResFileNotOpen);
    EXPECT_EQ(load(260, b, file), 0);
    EXPECT_EQ(b.number(1), 9);
}

TEST_F(StringLists, WithoutADefaultFile) {
    // The host named no resource file: file 0 means the current one, except
    // for FindResourceID, which refuses.
    host->shutDown();
    host->options().ownResourceFile = -1;
    ASSERT_EQ(host->startUp(), 1022);
    TbUseResFile(file);
    TestArray& a = array(kInteger);
    a.push(3);
    EXPECT_EQ(save(a, 270, 0), 0);
    EXPECT_EQ(listBytes(270), std::string("\x01\x00\x01" "3", 4));
    uint8_t type[256] = "\x04STR#";
    uint8_t name[256] = "\x01x";
    int16_t id = 5;
    int32_t none = 0;
    EXPECT_EQ(call(50, {type, name, &id, &none}), -51);
    EXPECT_EQ(id, 5);

    // Only the default is missing: a -1 given as the argument is the current
    // file, for FindResourceID as for the other commands.
    const struct { int32_t argument; int32_t answer; int16_t id; } cases[] = {
        {0, -51, 5},
        {70000, -51, 5},
        {-1, 0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        int32_t argument = c.argument;
        id = 5;
        EXPECT_EQ(call(50, {type, name, &id, &argument}), c.answer);
        EXPECT_EQ(id, c.id);
    }
    EXPECT_EQ(save(a, 271, -1), 0);
    EXPECT_EQ(listBytes(271), std::string("\x01\x00\x01" "3", 4));
}

TEST_F(StringLists, UnsupportedKindsAndUnsafeArrays) {
    TestArray& reals = array(kReal);
    EXPECT_EQ(save(reals, 280), -9966);
    EXPECT_EQ(load(280, reals), -9966);
    int16_t id = 280;
    int32_t in = file;
    EXPECT_EQ(call(51, {&reals.param, &id, &in}), harness::Host::kUntouchedSlot) << "51 reports nothing";

    // Loading needs only the data block (and a text array's elements, which
    // it empties); saving reads every element.
    struct Case {
        const char* what;
        uint8_t kind;
        std::function<void(TestArray&)> spoil;
        int32_t saved, loaded;
    };
    const Case cases[] = {
        {"count beyond the data", kInteger, [](TestArray& a) { a.param.count = 1000; }, -50, -192},
        {"text count beyond the data", kText, [](TestArray& a) { a.param.count = 1000; }, -50, -50},
        {"negative count", kLongint, [](TestArray& a) { a.param.count = -3; }, -50, -50},
        {"data that is no Handle", kInteger, [](TestArray& a) { a.param.data = reinterpret_cast<char**>(0x12345678); }, -50, -50},
        {"a text element that is no Handle", kText, [](TestArray& a) { uint32_t v = 0x00345670; std::memcpy(a.element(1) + 2, &v, 4); }, -50, -192},
        {"string width 0", kString, [](TestArray& a) { std::memset(*a.param.data, 0, 2); }, -50, -50},
        {"string data without its width", kString, [](TestArray& a) { TbSetHandleSize(a.param.data, 1); a.param.count = 0; }, -50, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestArray& a = array(c.kind, 11);
        if (c.kind == kText || c.kind == kString) a.push("x");
        else a.push(1);
        Handle data = a.param.data;
        int32_t count = a.param.count;
        uint32_t firstText = 0;
        if (c.kind == kText) std::memcpy(&firstText, a.element(1) + 2, 4);
        c.spoil(a);
        EXPECT_EQ(save(a, 281), c.saved);
        EXPECT_EQ(listBytes(281), "<none>") << "nothing is saved";
        EXPECT_EQ(load(250, a), c.loaded);
        // Back as the test made it, so that its clean-up finds its own blocks.
        a.param.data = data;
        if (c.loaded == -50) {
            a.param.count = count;
            if (c.kind == kText) std::memcpy(a.element(1) + 2, &firstText, 4);
        } else if (firstText) {
            TbDisposeHandle(handle(firstText));  // the load emptied an element it did not own
        }
    }
}

TEST_F(StringLists, AListHoldsAtMost32767Items) {
    // The list's count is a signed 16-bit integer: one item more would save
    // a list whose count reads as negative.
    TestArray& largest = array(kInteger);
    largest.fillNumbers(32767);
    EXPECT_EQ(save(largest, 295), 0);
    TestArray& back = array(kInteger);
    EXPECT_EQ(load(295, back), 0);
    EXPECT_EQ(back.param.count, 32767);
    EXPECT_EQ(back.number(32767), 7);

    TestArray& tooMany = array(kInteger);
    tooMany.fillNumbers(32768);
    EXPECT_EQ(save(tooMany, 296), -50);
    EXPECT_EQ(listBytes(296), "<none>") << "nothing is saved";
}

TEST_F(StringLists, AllocationFailuresLoseNothing) {
    TestArray& source = array(kText);
    source.push("alpha");
    source.push("beta");
    source.push("gamma");
    ASSERT_EQ(save(source, 290), 0);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        TestArray& out = array(kText);
        out.push("new one");
        TbTestFailAllocation(n);
        int32_t saved = save(out, 291);
        TbTestFailAllocation(0);
        EXPECT_TRUE(saved == 0 || saved == -108) << saved;

        TestArray& in = array(kText);
        in.push("x");
        TbTestFailAllocation(n);
        int32_t loaded = load(290, in);
        TbTestFailAllocation(0);
        EXPECT_TRUE(loaded == 0 || loaded == -108) << loaded;
        if (loaded == 0) {
            EXPECT_EQ(in.texts(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
        }
        for (const std::string& t : in.texts()) EXPECT_TRUE(t == "" || t == "alpha" || t == "beta" || t == "gamma") << t;
    }
    TestArray& check = array(kText);
    EXPECT_EQ(load(290, check), 0);
    EXPECT_EQ(check.texts(), (std::vector<std::string>{"alpha", "beta", "gamma"})) << "the saved list is whole";
}

// A list saved by one run of the host is read by the next, from the file.
TEST_F(StringLists, ListsOutliveTheHost) {
    TestArray& out = array(kLongint);
    out.push(42);
    out.push(-42);
    ASSERT_EQ(save(out, 300), 0);
    TbCloseResFile(file);
    host.reset();

    host = std::make_unique<harness::Host>();
    std::string error;
    ASSERT_TRUE(host->load(&error)) << error;
    ASSERT_EQ(host->startUp(), 1022);
    file = TbOpenResFile(path.c_str(), kResReadPermission);
    ASSERT_GT(file, 0);
    TestArray& in = array(kLongint);
    EXPECT_EQ(load(300, in), 0);
    ASSERT_EQ(in.param.count, 2);
    EXPECT_EQ(in.number(1), 42);
    EXPECT_EQ(in.number(2), -42);
}

}  // namespace

}  // namespace lathe
