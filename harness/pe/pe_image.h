// The export and import tables, the sections and the version resource of a
// 32-bit Windows module, read from the file's bytes. Every offset is checked against the file, so a damaged or
// hostile file gives an error instead of a crash.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct PeExport {
    uint16_t ordinal = 0;
    uint32_t address = 0;  // the function's relative virtual address
    std::string name;      // empty for an export by ordinal only
};

struct PeImport {
    std::string library;  // as the import table spells it
    bool byOrdinal = false;
    uint16_t ordinal = 0;  // when byOrdinal
    std::string name;      // otherwise
};

struct PeSection {
    std::string name;
    uint32_t virtualSize = 0;  // the bytes the section holds when loaded
    uint32_t rawSize = 0;      // the bytes it takes in the file (0: none, as for .bss)
};

struct PeTables {
    std::vector<PeExport> exports;
    std::vector<PeImport> imports;
    std::vector<std::string> libraries;  // every library imported from, in table order
    std::vector<PeSection> sections;
    std::string versionInfo;  // the first version resource's bytes, empty when there is none
};

// Reads the module at `path`; false, with the reason in `error`, when the
// file cannot be read or is not a well-formed 32-bit module.
bool readPeTables(const std::string& path, PeTables* tables, std::string* error);
bool readPeTables(std::string_view file, PeTables* tables, std::string* error);

}  // namespace harness
