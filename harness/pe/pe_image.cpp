// Reads a module's export and import tables, sections and version resource through a view that refuses any
// read outside the file: relative addresses are mapped through the section
// table and every record is checked before it is copied out.
#include "pe/pe_image.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace harness {
namespace {

// A hostile table could list millions of entries; real modules have far fewer.
constexpr size_t kMaxEntries = 65536;
// A string read by stringAt needs its ending null within this many bytes, so 4095 characters is
// the longest it accepts. A long section name is cut at 4096 characters instead of refused.
constexpr size_t kMaxName = 4096;

// Holds a view of the file's bytes, not a copy, so the bytes must outlive it. readHeaders must run
// first: until it has filled the section list, offsetOf finds nothing and every read by relative
// address fails.
class View {
public:
    explicit View(std::string_view file) : file_(file) {}

    template <typename T>
    bool at(size_t offset, T* out) const {
        // Subtracting from the size avoids the overflow that offset + sizeof(T) could have. In a
        // 100-byte file, a 4-byte read at 98 leaves 2 bytes and is refused.
        if (offset > file_.size() || file_.size() - offset < sizeof(T)) return false;
        // Copied because a record may lie at any alignment in the file.
        std::memcpy(out, file_.data() + offset, sizeof(T));
        return true;
    }

    // The file offset of a relative address inside a section's bytes.
    bool offsetOf(uint32_t rva, size_t* offset) const {
        for (const IMAGE_SECTION_HEADER& s : sections_) {
            // The test uses the raw size, so an address in a section's zero-filled tail, which has
            // no bytes in the file, is not found. With VirtualAddress 0x1000, raw size 0x200 and
            // raw data at 0x400, 0x1010 maps to 0x410 and 0x1200 is refused.
            if (rva >= s.VirtualAddress && rva - s.VirtualAddress < s.SizeOfRawData) {
                *offset = size_t(s.PointerToRawData) + (rva - s.VirtualAddress);
                // The section's file position is itself unchecked input. Only the first byte is
                // vetted here; the caller still has to check the length.
                return *offset < file_.size();
            }
        }
        return false;
    }

    template <typename T>
    bool atRva(uint32_t rva, T* out) const {
        size_t offset;
        return offsetOf(rva, &offset) && at(offset, out);
    }

    bool bytesAt(size_t offset, size_t size, std::string* out) const {
        if (offset > file_.size() || file_.size() - offset < size) return false;
        out->assign(file_.data() + offset, size);
        return true;
    }

    bool stringAt(uint32_t rva, std::string* out) const {
        size_t offset;
        if (!offsetOf(rva, &offset)) return false;
        out->clear();
        for (size_t i = offset; i < file_.size() && out->size() < kMaxName; ++i) {
            if (file_[i] == 0) return true;
            out->push_back(file_[i]);
        }
        // The file or the length limit ended before a null did; `out` then holds the partial text.
        return false;
    }

    bool readHeaders(IMAGE_NT_HEADERS32* nt, std::string* error) {
        IMAGE_DOS_HEADER dos;
        if (!at(0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return fail(error, "no DOS header");
        // e_lfanew is signed: going through uint32_t turns a negative value into a large offset,
        // which at() then refuses as past the end.
        size_t ntOffset = static_cast<uint32_t>(dos.e_lfanew);
        if (!at(ntOffset, nt) || nt->Signature != IMAGE_NT_SIGNATURE) return fail(error, "no PE header");
        if (nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) return fail(error, "not a 32-bit module");
        // The section headers follow the optional header at the size the file declares for it,
        // which need not be that of the Windows structure.
        size_t sectionOffset = ntOffset + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                               nt->FileHeader.SizeOfOptionalHeader;
        for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER s;
            if (!at(sectionOffset + i * sizeof s, &s)) return fail(error, "a section header past the end of the file");
            sections_.push_back(s);
        }
        return true;
    }

    const std::vector<IMAGE_SECTION_HEADER>& sections() const { return sections_; }

    static bool fail(std::string* error, const char* what) {
        *error = what;
        return false;
    }

private:
    std::string_view file_;
    std::vector<IMAGE_SECTION_HEADER> sections_;
};

bool readExports(const View& view, const IMAGE_DATA_DIRECTORY& dir, PeTables* tables, std::string* error) {
    if (dir.VirtualAddress == 0) return true;
    IMAGE_EXPORT_DIRECTORY exp;
    if (!view.atRva(dir.VirtualAddress, &exp)) return View::fail(error, "an export directory outside the file");
    // Checked before the counts are used, since the next line allocates one string per function.
    if (exp.NumberOfFunctions > kMaxEntries || exp.NumberOfNames > kMaxEntries)
        return View::fail(error, "an export table too long");
    std::vector<std::string> names(exp.NumberOfFunctions);
    for (uint32_t i = 0; i < exp.NumberOfNames; ++i) {
        uint32_t nameRva;
        uint16_t index;
        std::string name;
        // The name and ordinal tables run in parallel. `index` counts from 0 without Base, and
        // must be checked before it selects a slot in `names`.
        if (!view.atRva(exp.AddressOfNames + 4 * i, &nameRva) ||
            !view.atRva(exp.AddressOfNameOrdinals + 2 * i, &index) || !view.stringAt(nameRva, &name) ||
            index >= names.size())
            return View::fail(error, "an export name outside the file");
        names[index] = name;
    }
    for (uint32_t i = 0; i < exp.NumberOfFunctions; ++i) {
        uint32_t address;
        if (!view.atRva(exp.AddressOfFunctions + 4 * i, &address))
            return View::fail(error, "an export address outside the file");
        // Skipping the entry still advances `i`, so later functions keep their ordinals: with Base
        // 5, the entry at i = 2 is ordinal 7 even when i = 1 is a gap.
        if (address == 0) continue;  // a gap in the numbering
        tables->exports.push_back({static_cast<uint16_t>(exp.Base + i), address, names[i]});
    }
    return true;
}

bool readImports(const View& view, const IMAGE_DATA_DIRECTORY& dir, PeTables* tables, std::string* error) {
    if (dir.VirtualAddress == 0) return true;
    for (size_t d = 0;; ++d) {
        IMAGE_IMPORT_DESCRIPTOR desc;
        if (d >= kMaxEntries || !view.atRva(dir.VirtualAddress + d * sizeof desc, &desc))
            return View::fail(error, "an import directory outside the file");
        // The table carries no count; this empty descriptor ends it.
        if (desc.Name == 0 && desc.FirstThunk == 0) return true;
        std::string library;
        if (!view.stringAt(desc.Name, &library))
            return View::fail(error, "an imported library's name outside the file");
        // Added before its list is read, so a library with an empty import list is still recorded.
        tables->libraries.push_back(library);
        // Binding may overwrite the FirstThunk list with addresses, so the original list is
        // preferred; some linkers leave that one out.
        uint32_t thunks = desc.OriginalFirstThunk ? desc.OriginalFirstThunk : desc.FirstThunk;
        for (size_t t = 0;; ++t) {
            uint32_t thunk;
            if (t >= kMaxEntries || !view.atRva(thunks + 4 * t, &thunk))
                return View::fail(error, "an import list outside the file");
            if (thunk == 0) break;
            PeImport import;
            import.library = library;
            // The top bit marks an import by ordinal: 0x80000011 is ordinal 17. Otherwise the
            // value is the relative address of a hint and name.
            if (thunk & IMAGE_ORDINAL_FLAG32) {
                import.byOrdinal = true;
                import.ordinal = static_cast<uint16_t>(thunk & 0xFFFF);
            } else if (!view.stringAt(thunk + 2, &import.name)) {  // after the 16-bit hint
                return View::fail(error, "an imported name outside the file");
            }
            tables->imports.push_back(import);
        }
    }
}

// The first entry of the resource directory at `directory` (an offset from
// the start of the resources) with the identifier `id`, or the first of all
// when `id` is 0: its data offset in `entryData`, or `found` false.
bool findResourceEntry(const View& view, uint32_t base, uint32_t directory, uint16_t id, bool* found,
                       uint32_t* entryData) {
    IMAGE_RESOURCE_DIRECTORY dir;
    if (!view.atRva(base + directory, &dir)) return false;
    size_t count = size_t(dir.NumberOfNamedEntries) + dir.NumberOfIdEntries;
    if (count > kMaxEntries) return false;
    *found = false;
    // `entryData` is overwritten by each entry examined, so it means something only when `found`
    // is true. Finding no match is not a failure: the function still returns true.
    for (size_t i = 0; i < count && !*found; ++i) {
        IMAGE_RESOURCE_DIRECTORY_ENTRY entry;
        if (!view.atRva(base + directory + sizeof dir + i * sizeof entry, &entry)) return false;
        *found = id == 0 || (!entry.NameIsString && entry.Id == id);
        *entryData = entry.OffsetToData;
    }
    return true;
}

// The version resource: type 16, its first name, its first language.
bool readVersionInfo(const View& view, const IMAGE_DATA_DIRECTORY& dir, PeTables* tables, std::string* error) {
    if (dir.VirtualAddress == 0) return true;
    uint32_t offset = 0;  // the root directory: types, then names, then languages
    for (int depth = 0; depth < 3; ++depth) {
        bool found;
        // `offset` goes in by value as the directory to search and comes back as the entry chosen,
        // ready for the next level.
        if (!findResourceEntry(view, dir.VirtualAddress, offset, depth == 0 ? 16 : 0, &found, &offset))
            return View::fail(error, "a resource directory outside the file");
        // A module without a version type is fine and leaves versionInfo empty; an empty level
        // below that type is an error.
        if (!found) return depth == 0 ? true : View::fail(error, "an empty resource directory");
        bool isDirectory = offset & IMAGE_RESOURCE_DATA_IS_DIRECTORY;
        // The first two levels must lead to directories and the third to data. The fixed depth
        // also keeps a directory that points back to itself from looping.
        if (isDirectory != (depth < 2)) return View::fail(error, "a resource directory of the wrong depth");
        offset &= ~IMAGE_RESOURCE_DATA_IS_DIRECTORY;
    }
    IMAGE_RESOURCE_DATA_ENTRY data;
    size_t at;
    // The data entry is found by an offset from the start of the resources, but its own
    // OffsetToData is a relative address in the module, so no base is added.
    if (!view.atRva(dir.VirtualAddress + offset, &data) || data.Size > (1u << 20) ||
        !view.offsetOf(data.OffsetToData, &at) || !view.bytesAt(at, data.Size, &tables->versionInfo))
        return View::fail(error, "a version resource outside the file");
    return true;
}

}  // namespace

// On failure `tables` may hold whatever was read before the error.
bool readPeTables(std::string_view file, PeTables* tables, std::string* error) {
    *tables = PeTables();
    View view(file);
    IMAGE_NT_HEADERS32 nt;
    if (!view.readHeaders(&nt, error)) return false;
    const auto& dirs = nt.OptionalHeader.DataDirectory;
    uint32_t count = nt.OptionalHeader.NumberOfRvaAndSizes;
    // Stands in for a directory beyond the declared count; its zero address makes each reader
    // return true with nothing read.
    IMAGE_DATA_DIRECTORY none{};
    // A name longer than 8 characters is "/N": N is its offset in the string
    // table after the symbols.
    size_t strings = size_t(nt.FileHeader.PointerToSymbolTable) + size_t(nt.FileHeader.NumberOfSymbols) * 18;
    for (const IMAGE_SECTION_HEADER& s : view.sections()) {
        const char* name = reinterpret_cast<const char*>(s.Name);
        // An 8-character name fills the field with no null, hence the bounded length.
        PeSection section{std::string(name, strnlen(name, sizeof s.Name)), s.Misc.VirtualSize, s.SizeOfRawData};
        if (section.name.size() > 1 && section.name[0] == '/' && nt.FileHeader.PointerToSymbolTable != 0) {
            // With the symbol table at 2048 and 10 symbols of 18 bytes, the strings start at 2228
            // and "/4" is read from 2232.
            size_t at = strings + std::strtoul(section.name.c_str() + 1, nullptr, 10);
            std::string longName;
            for (; at < file.size() && file[at] != 0 && longName.size() < kMaxName; ++at) longName.push_back(file[at]);
            // If the file ends before the name does, the section keeps its "/N" form and the
            // module is not refused.
            if (at < file.size()) section.name = longName;
        }
        tables->sections.push_back(section);
    }
    return readExports(view, count > IMAGE_DIRECTORY_ENTRY_EXPORT ? dirs[IMAGE_DIRECTORY_ENTRY_EXPORT] : none, tables,
                       error) &&
           readImports(view, count > IMAGE_DIRECTORY_ENTRY_IMPORT ? dirs[IMAGE_DIRECTORY_ENTRY_IMPORT] : none, tables,
                       error) &&
           readVersionInfo(view, count > IMAGE_DIRECTORY_ENTRY_RESOURCE ? dirs[IMAGE_DIRECTORY_ENTRY_RESOURCE] : none,
                           tables, error);
}

bool readPeTables(const std::string& path, PeTables* tables, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the file";
        return false;
    }
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The explicit string_view selects the overload that parses bytes; passing the string itself
    // would call this function again with the contents as a path.
    return readPeTables(std::string_view(file), tables, error);
}

}  // namespace harness
