// GetPluginPath: the library's own path, through the reading map, cached.
// The plug-in is loaded from a copy in a folder whose name has a Windows
// character above 127 (0xE9, e acute), so the map has something to convert.
#include <gtest/gtest.h>

#include "test_support/pascal_string.h"
#include "testing/system_fixture.h"

namespace lathe {

namespace {

class PluginPath : public testing::SystemTest {
protected:
    void configure(harness::HostOptions& options) override {
        std::string from = harness::programDirectory() + "Lathe\\";
        std::string to = folder + "caf\xE9\\";
        CreateDirectoryA(to.c_str(), nullptr);
        for (const char* name : {"Lathe.4DX", "Lathe.commands"})
            CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
        options.pluginPath = to + "Lathe.4DX";
    }
    std::string pluginPath() {
        auto result = toolbox::testing::PascalString::filledWith(0xCC);
        callNamedInto("GetPluginPath", {}, result.bytes);
        return result.str();
    }
    // The path as Windows gives it, with 0xE9 replaced by `e`.
    std::string expected(char e) {
        std::string path = folder + "caf" + e + "\\Lathe.4DX";
        return path;
    }
    // A reading map that turns Windows 0xE9 into host 0x8E. A member, not a
    // function's result: GCC 12 warns (-Warray-bounds, wrongly) about moving
    // a returned string into the map list.
    const std::string readingMap = [] {
        std::string map(128, '\0');
        for (int i = 0; i < 128; ++i) map[i] = static_cast<char>(128 + i);
        map[0xE9 - 128] = '\x8E';
        return map;
    }();
};

TEST_F(PluginPath, IsTheLibrarysOwnFileThroughTheReadingMap) {
    testing::ResourceFile maps(folder + "maps.rsrc", {{128, readingMap}});
    EXPECT_EQ(pluginPath(), expected('\x8E'));
    EXPECT_EQ(pluginPath(), expected('\x8E')) << "the second call gives the same string";
}

TEST_F(PluginPath, IsAskedOnceAndKept) {
    EXPECT_EQ(pluginPath(), expected('\xE9')) << "no map: nothing converted";
    testing::ResourceFile maps(folder + "maps.rsrc", {{128, readingMap}});
    EXPECT_EQ(pluginPath(), expected('\xE9')) << "the kept path is not asked for or converted again";
}

}  // namespace

}  // namespace lathe
