// What the document tests share: a started plug-in, a temporary folder, and
// the commands called as a 4D method calls them, with Pascal strings, texts
// and string arrays laid out as the host lays them out.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "lathe/command_params.h"
#include "testing/plugin_fixture.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"

namespace lathe::testing {

using Pascal = toolbox::testing::PascalString;

// The host's text and string array arguments, starting empty.
struct Text : TextParam {
    Text() : TextParam{0, nullptr} {}
};
struct StringArray : ArrayParam {
    StringArray() : ArrayParam{kStringArray, 0, 0, nullptr, 0} {}
};
static_assert(sizeof(Text) == sizeof(TextParam) && sizeof(StringArray) == sizeof(ArrayParam));

// Mode bits as 4D methods pass them.
enum : int16_t {
    kLeading = 0x0001,
    kCollapse = 0x0002,
    kTrailing = 0x0004,
    kReferenceOnly = 0x0008,
    kLineFeed = 0x0010,
    kAppend = 0x0020,
    kNoReturn = 0x0040,
    kConvert = 0x0080,
    kByPath = 0x0100,
    kFlushLines = 0x0200,
};

class DocumentTest : public harness::PluginTest {
protected:
    void TearDown() override {
        for (StringArray* a : arrays)
            if (a->data && TbIsLiveHandle(handleValue(a->data))) TbDisposeHandle(a->data);
        for (Text* t : texts)
            if (t->text && TbIsLiveHandle(handleValue(t->text))) TbDisposeHandle(t->text);
        for (auto& v : ownedVariables) closeIfOpen(*v);
        harness::PluginTest::TearDown();
    }
    static uint32_t handleValue(Handle h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }

    // Commands by number.
    int32_t create(uint32_t& variable, const std::string& path, int16_t mode = 0) {
        Pascal name(""), where(path);
        mode |= kByPath;
        return call(15, {&variable, name.bytes, &mode, where.bytes});
    }
    int32_t createByDialog(uint32_t& variable, int16_t mode, const std::string& defaultName = "",
                           const std::string& prompt = "") {
        Pascal name(defaultName), text(prompt);
        return call(15, {&variable, name.bytes, &mode, text.bytes});
    }
    int32_t open(uint32_t& variable, const std::string& path, int16_t mode = 0) {
        Pascal types(""), where(path);
        mode |= kByPath;
        return call(21, {&variable, types.bytes, &mode, where.bytes});
    }
    int32_t openByDialog(uint32_t& variable, const std::string& types, int16_t mode = 0) {
        Pascal list(types), where("");
        return call(21, {&variable, list.bytes, &mode, where.bytes});
    }
    int32_t createIn(uint32_t& variable, const std::string& suffix, int16_t mode = 0) {
        Pascal s(suffix);
        return call(16, {&variable, s.bytes, &mode});
    }
    int32_t openIn(uint32_t& variable, const std::string& suffix, int16_t mode = 0) {
        Pascal s(suffix);
        return call(22, {&variable, s.bytes, &mode});
    }
    int32_t close(uint32_t& variable) { return call(17, {&variable}); }
    int32_t writeLine(uint32_t document, StringArray& array) { return call(18, {&document, &array}); }
    int32_t writeText(uint32_t document, const std::string& text) {
        Text t = makeText(text);
        int32_t r = call(19, {&document, &t});
        if (t.text) TbDisposeHandle(t.text);
        return r;
    }
    int32_t options(uint32_t document, int32_t action, int32_t& mode) { return call(20, {&document, &action, &mode}); }
    int32_t getPosition(uint32_t document, int32_t& position) { return call(24, {&document, &position}); }
    int32_t setPosition(uint32_t document, int32_t offset, int16_t origin) {
        return call(25, {&document, &offset, &origin});
    }
    int32_t readLine(uint32_t document, StringArray& array) { return call(26, {&document, &array}); }
    int32_t readLineText(uint32_t document, StringArray& array, Text& text) {
        return call(27, {&document, &array, &text});
    }

    // A string array of `width` with the given elements (element 0 empty).
    StringArray& array(int16_t width, const std::vector<std::string>& elements = {}) {
        auto* a = new StringArray;
        ownedArrays.emplace_back(a);
        arrays.push_back(a);
        int32_t stride = (width + 1) & ~1;
        int32_t size = 2 + stride * static_cast<int32_t>(elements.size() + 1);
        a->data = TbNewHandleClear(size);
        std::memcpy(*a->data, &width, 2);
        a->count = static_cast<int32_t>(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            uint8_t* e = reinterpret_cast<uint8_t*>(*a->data) + 2 + stride * static_cast<int32_t>(i + 1);
            e[0] = static_cast<uint8_t>(elements[i].size());
            std::memcpy(e + 1, elements[i].data(), elements[i].size());
        }
        return *a;
    }
    // Sets the elements of an array made by array() with at least as many.
    static void fill(StringArray& a, const std::vector<std::string>& values) {
        int16_t width;
        std::memcpy(&width, *a.data, 2);
        int32_t stride = (width + 1) & ~1;
        for (size_t i = 0; i < values.size() && static_cast<int32_t>(i) < a.count; ++i) {
            uint8_t* e = reinterpret_cast<uint8_t*>(*a.data) + 2 + stride * static_cast<int32_t>(i + 1);
            e[0] = static_cast<uint8_t>(values[i].size());
            std::memcpy(e + 1, values[i].data(), values[i].size());
        }
    }
    static std::vector<std::string> elements(const StringArray& a) {
        std::vector<std::string> out;
        int16_t width;
        std::memcpy(&width, *a.data, 2);
        int32_t stride = (width + 1) & ~1;
        for (int32_t i = 1; i <= a.count; ++i) {
            const uint8_t* e = reinterpret_cast<const uint8_t*>(*a.data) + 2 + stride * i;
            out.emplace_back(reinterpret_cast<const char*>(e + 1), e[0]);
        }
        return out;
    }
    Text makeText(const std::string& s) {
        Text t;
        t.length = static_cast<int16_t>(s.size());
        if (!s.empty()) TbPtrToHandle(s.data(), &t.text, static_cast<int32_t>(s.size()));
        return t;
    }
    Text& text(const std::string& s) {
        auto* t = new Text(makeText(s));
        ownedTexts.emplace_back(t);
        texts.push_back(t);
        return *t;
    }
    std::string textOf(const Text& t) { return t.text && *t.text ? std::string(*t.text, TbGetHandleSize(t.text)) : ""; }

    // Writes a file and opens it for reading.
    uint32_t openWith(const std::string& bytes, int16_t mode = 0, std::string name = "") {
        if (name.empty()) name = "in" + std::to_string(++files) + ".txt";
        toolbox::testing::TempFolder::writeFile(dir / name, bytes);
        auto* v = new uint32_t(0);
        ownedVariables.emplace_back(v);
        EXPECT_EQ(open(*v, dir / name, mode), 0) << "opening " << name;
        return *v;
    }
    uint32_t createFor(const std::string& name, int16_t mode = 0) {
        auto* v = new uint32_t(0);
        ownedVariables.emplace_back(v);
        EXPECT_EQ(create(*v, dir / name, mode), 0) << "creating " << name;
        return *v;
    }
    void closeIfOpen(uint32_t& v) {
        if (v && host && host->dataHandle()) call(17, {&v});
    }

    toolbox::testing::TempFolder dir;
    int files = 0;
    std::vector<StringArray*> arrays;
    std::vector<Text*> texts;
    std::vector<std::unique_ptr<StringArray>> ownedArrays;
    std::vector<std::unique_ptr<Text>> ownedTexts;
    std::vector<std::unique_ptr<uint32_t>> ownedVariables;
};

}  // namespace lathe::testing
