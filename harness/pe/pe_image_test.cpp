// Reading modules' export and import tables: a real module's tables, and
// damaged files refused or read without a byte read outside them (each one
// ends at a no-access page).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pe/pe_image.h"
#include "stand_in/stand_in_host.h"
#include "test_support/guarded_bytes.h"

namespace {

std::string echoPlugin() {
    std::ifstream in(harness::programDirectory() + "echo\\Lathe.4DX", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool readGuarded(const std::string& bytes, harness::PeTables* tables, std::string* error) {
    toolbox::testing::GuardedBytes guarded(bytes);
    EXPECT_TRUE(guarded.ok()) << "no guarded memory";
    return guarded.ok() && harness::readPeTables(guarded.view(), tables, error);
}

struct Region {
    size_t start, size;
};

// Reads `rounds` copies of `file`, each with up to `maxEdits` random bytes in
// one of the regions (in turn); answers how many were read, not refused.
int readMutated(const std::string& file, const std::vector<Region>& regions, int maxEdits, int rounds, uint32_t seed) {
    toolbox::testing::Mutator m(seed);
    int read = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes = file;
        const Region& region = regions[static_cast<size_t>(round) % regions.size()];
        for (int edits = 1 + static_cast<int>(m.below(static_cast<uint32_t>(maxEdits))); edits > 0; --edits) {
            size_t at = region.start + m.below(static_cast<uint32_t>(region.size));
            if (at < bytes.size()) bytes[at] = static_cast<char>(m.next());
        }
        SCOPED_TRACE("round " + std::to_string(round));
        harness::PeTables tables;
        std::string error;
        read += readGuarded(bytes, &tables, &error);
        if (::testing::Test::HasFailure()) break;
    }
    return read;
}

TEST(PeImage, ReadsAModulesExportsAndImports) {
    std::string file = echoPlugin();
    ASSERT_FALSE(file.empty());
    harness::PeTables tables;
    std::string error;
    ASSERT_TRUE(readGuarded(file, &tables, &error)) << error;
    bool entry = false, kernel = false;
    for (const auto& e : tables.exports) entry |= e.name == "DaziDIzod" && e.address != 0;
    for (const auto& l : tables.libraries) kernel |= l == "KERNEL32.dll";
    EXPECT_TRUE(entry) << "DaziDIzod among the exports";
    EXPECT_TRUE(kernel) << "KERNEL32.dll among the imported libraries";
    for (const auto& i : tables.imports) EXPECT_TRUE(i.byOrdinal || !i.name.empty()) << i.library;
    EXPECT_TRUE(tables.versionInfo.empty()) << "the echo plug-in has no version resource";
    bool text = false;
    for (const auto& s : tables.sections) {
        text |= s.name == ".text";
        EXPECT_NE(s.name[0], '/') << s.name << ": a long name is read from the string table";
    }
    EXPECT_TRUE(text) << ".text among the sections";
}

TEST(PeImage, RefusesFilesThatAreNoModule) {
    std::string file = echoPlugin();
    ASSERT_GT(file.size(), 0x200u);
    std::string farHeader = file;
    farHeader[0x3C] = '\xF0';  // e_lfanew past the end
    farHeader[0x3F] = '\x7F';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"DOS signature alone", "MZ"},
        {"cut inside the DOS header", file.substr(0, 0x30)},
        {"cut inside the PE header", file.substr(0, 0x90)},
        {"PE header past the end", farHeader},
        {"text", std::string(4096, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::PeTables tables;
        std::string error;
        EXPECT_FALSE(readGuarded(c.bytes, &tables, &error));
        EXPECT_FALSE(error.empty()) << "a refusal gives its reason";
    }
}

// Seeded mutations of the headers and of the bytes around the export and
// import tables, and cuts at every length up to past the import table.
TEST(PeImage, DamagedTablesNeverReadOutsideTheFile) {
    std::string file = echoPlugin();
    size_t imports = file.find("KERNEL32.dll"), exports = file.find("DaziDIzod");
    ASSERT_NE(imports, std::string::npos);
    ASSERT_NE(exports, std::string::npos);
    const std::vector<Region> regions = {{0, 0x400},
                                         {exports - std::min<size_t>(exports, 0x200), 0x400},
                                         {imports - std::min<size_t>(imports, 0x400), 0x800}};
    EXPECT_GT(readMutated(file, regions, 6, 3000, 104729), 0)
        << "no mutation got past the checks: the fuzzing reaches nothing";
    if (::testing::Test::HasFailure()) return;
    for (size_t cut = 0; cut < std::min(file.size(), imports + 0x800); cut += 7) {
        harness::PeTables tables;
        std::string error;
        readGuarded(file.substr(0, cut), &tables, &error);
        if (::testing::Test::HasFailure()) return;
    }
}

// The packaged plug-in's resource directory and version resource, damaged:
// read or refused, never a byte outside the file.
TEST(PeImage, DamagedResourcesNeverReadOutsideTheFile) {
    std::ifstream in(harness::programDirectory() + "Lathe\\Lathe.4DX", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char key[] = "V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0";
    size_t version = file.find(std::string(key, sizeof key - 1));
    ASSERT_NE(version, std::string::npos) << "the plug-in has a version resource";
    const std::vector<Region> regions = {{version - std::min<size_t>(version, 0x100), 0x400}};
    EXPECT_GT(readMutated(file, regions, 4, 2000, 7919), 0)
        << "no mutation got past the checks: the fuzzing reaches nothing";
}

}  // namespace
