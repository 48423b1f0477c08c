// The packaged plug-in's import table, read from the file: the system
// libraries it needs and the binding table's Toolbox library, and from that
// library exactly the table's operations, every one by ordinal. The table
// never holds a test control, so the plug-in imports none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "pe/pe_image.h"
#include "stand_in/stand_in_host.h"
#include "toolbox_binding.h"

namespace lathe {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

harness::PeTables pluginTables() {
    harness::PeTables tables;
    std::string path = harness::programDirectory() + "Lathe\\Lathe.4DX", error;
    EXPECT_TRUE(harness::readPeTables(path, &tables, &error)) << path << ": " << error;
    return tables;
}

TEST(ToolboxImports, TheSystemLibrariesAndTheTablesLibraryOnly) {
    std::set<std::string> libraries;
    for (const std::string& l : pluginTables().libraries) libraries.insert(lower(l));
    std::set<std::string> expected = {"kernel32.dll", "msvcrt.dll", "rpcrt4.dll", lower(TOOLBOX_BINDING_LIBRARY)};
    EXPECT_EQ(libraries, expected);
}

TEST(ToolboxImports, ExactlyTheTablesOperationsByOrdinal) {
    std::set<int> imported;
    for (const harness::PeImport& i : pluginTables().imports) {
        if (lower(i.library) != lower(TOOLBOX_BINDING_LIBRARY)) continue;
        if (!i.byOrdinal) {
            ADD_FAILURE() << i.name << " is imported by name";
            continue;
        }
        EXPECT_TRUE(imported.insert(i.ordinal).second) << "ordinal " << i.ordinal << " imported twice";
    }
#define LATHE_BINDING_ORDINAL(ordinal, name) {ordinal, #name},
    const std::pair<int, const char*> table[] = {TOOLBOX_BINDING_OPERATIONS(LATHE_BINDING_ORDINAL)};
#undef LATHE_BINDING_ORDINAL
    for (const auto& [ordinal, name] : table) {
        EXPECT_EQ(imported.erase(ordinal), 1u)
            << name << " (ordinal " << ordinal << ") is in the table but the plug-in does not import it";
    }
    for (int ordinal : imported) ADD_FAILURE() << "ordinal " << ordinal << " is imported but not in the table";
}

}  // namespace

}  // namespace lathe
