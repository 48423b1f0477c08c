// What the document tests share: a started plug-in, a temporary folder, and
// the commands called as a 4D method calls them, with Pascal strings, texts
// and string arrays laid out as the host lays them out.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "lathe/command_params.h"
#include "testing/array_argument.h"
#include "testing/plugin_fixture.h"
#include "testing/text_argument.h"
#include "test_support/pascal_string.h"
#include "test_support/temp_folder.h"

namespace lathe::testing {

using Pascal = toolbox::testing::PascalString;

using harness::testing::ArrayArgument;
using harness::testing::TextArgument;

// Mode bits as 4D methods pass them.
enum : int16_t {
    // The values must match DocumentMode bit for bit. kCreatedForWriting has no counterpart
    // because the writing commands add it themselves.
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

// Tests hold plain copies of the references and borrowed arrays, while the fixture owns the
// variables and arrays behind them and releases them in TearDown, even after a failed assertion.
class DocumentTest : public harness::PluginTest {
protected:
    // Closing a document is itself a command call, so it has to come before the base class takes
    // the fixture down.
    void TearDown() override {
        arrays.clear();
        for (auto& v : ownedVariables) closeIfOpen(*v);
        harness::PluginTest::TearDown();
    }

    int32_t create(uint32_t& variable, const std::string& path, int16_t mode = 0) {
        Pascal name(""), where(path);
        // This bit makes the fourth parameter a path. Without it the same parameter carries the
        // dialog's prompt, as in createByDialog.
        mode |= kByPath;
        return callNamed("DocumentCreate", {&variable, name.bytes, &mode, where.bytes});
    }
    int32_t createByDialog(uint32_t& variable, int16_t mode, const std::string& defaultName = "",
                           const std::string& prompt = "") {
        Pascal name(defaultName), text(prompt);
        return callNamed("DocumentCreate", {&variable, name.bytes, &mode, text.bytes});
    }
    int32_t open(uint32_t& variable, const std::string& path, int16_t mode = 0) {
        Pascal types(""), where(path);
        mode |= kByPath;
        return callNamed("DocumentOpen", {&variable, types.bytes, &mode, where.bytes});
    }
    // Leaves kByPath out, so the types list and an empty fourth parameter go to the same command
    // that `open` calls with a path.
    int32_t openByDialog(uint32_t& variable, const std::string& types, int16_t mode = 0) {
        Pascal list(types), where("");
        return callNamed("DocumentOpen", {&variable, list.bytes, &mode, where.bytes});
    }
    int32_t createIn(uint32_t& variable, const std::string& suffix, int16_t mode = 0) {
        Pascal s(suffix);
        return callNamed("DocumentCreateIn", {&variable, s.bytes, &mode});
    }
    int32_t openIn(uint32_t& variable, const std::string& suffix, int16_t mode = 0) {
        Pascal s(suffix);
        return callNamed("DocumentOpenIn", {&variable, s.bytes, &mode});
    }
    int32_t close(uint32_t& variable) { return callNamed("DocumentClose", {&variable}); }
    int32_t writeLine(uint32_t document, ArrayArgument& array) {
        return callNamed("DocumentWriteLine", {&document, &array});
    }
    int32_t writeText(uint32_t document, const std::string& text) {
        TextArgument t = text.empty() ? TextArgument() : TextArgument(text);  // "" as no Handle at all
        return callNamed("DocumentWriteText", {&document, &t});
    }
    int32_t options(uint32_t document, int32_t action, int32_t& mode) {
        return callNamed("DocumentOptions", {&document, &action, &mode});
    }
    int32_t getPosition(uint32_t document, int32_t& position) {
        return callNamed("DocumentGetPosition", {&document, &position});
    }
    int32_t setPosition(uint32_t document, int32_t offset, int16_t origin) {
        return callNamed("DocumentSetPosition", {&document, &offset, &origin});
    }
    // Calls the command without a text parameter. readLineText is the variant that also fetches
    // the line's text.
    int32_t readLine(uint32_t document, ArrayArgument& array) {
        return callNamed("DocumentReadLine", {&document, &array});
    }
    int32_t readLineText(uint32_t document, ArrayArgument& array, TextArgument& text) {
        return callNamed("DocumentReadLineText", {&document, &array, &text});
    }

    // A string array of `width` with the given elements, which the test
    // fixture owns.
    ArrayArgument& array(int16_t width, const std::vector<std::string>& elements = {}) {
        // Held by pointer so that the returned reference stays valid when the vector grows: tests
        // keep using one array after asking for another.
        arrays.push_back(std::make_unique<ArrayArgument>(kStringArray, width, elements));
        return *arrays.back();
    }

    // Writes a file and opens it for reading.
    uint32_t openWith(const std::string& bytes, int16_t mode = 0, std::string name = "") {
        // Numbered names, in1.txt, in2.txt and so on, keep a second document in the same test from
        // overwriting the first one's file.
        if (name.empty()) name = "in" + std::to_string(++files) + ".txt";
        toolbox::testing::TempFolder::writeFile(dir / name, bytes);
        auto* v = new uint32_t(0);
        ownedVariables.emplace_back(v);
        // An expectation, not an assertion, because a function that returns a value cannot use
        // ASSERT. After a failed open the test goes on with whatever the variable holds.
        EXPECT_EQ(open(*v, dir / name, mode), 0) << "opening " << name;
        // The caller gets a copy. TearDown closes through the fixture's own variable, so changing
        // the copy does not affect it.
        return *v;
    }
    uint32_t createFor(const std::string& name, int16_t mode = 0) {
        auto* v = new uint32_t(0);
        ownedVariables.emplace_back(v);
        EXPECT_EQ(create(*v, dir / name, mode), 0) << "creating " << name;
        return *v;
    }
    // A zero variable was never opened, and without a host or its data no command can be called.
    // The result is ignored, since a test may already have closed the document.
    void closeIfOpen(uint32_t& v) {
        if (v && host && host->dataHandle()) callNamed("DocumentClose", {&v});
    }

    // Members are destroyed after TearDown has run, so the folder outlives the documents opened in
    // it.
    toolbox::testing::TempFolder dir;
    int files = 0;
    std::vector<std::unique_ptr<ArrayArgument>> arrays;
    std::vector<std::unique_ptr<uint32_t>> ownedVariables;
};

}  // namespace lathe::testing
