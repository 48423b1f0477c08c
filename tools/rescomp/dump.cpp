// Lists a resource file through the Toolbox's resource family, without loading
// any resource's data.
#include "dump.h"

#include "toolbox/resources.h"

namespace rescomp {
namespace {

// A quoted text with everything outside printable ASCII escaped.
std::string quote(const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "\"";
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = bytes[i];
        // These two would end or alter the quoted text, so they get a backslash in front.
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 32 || c > 126) {
            // Always two digits, high half first: 0x8E gives \x8E, the form a description accepts.
            s += "\\x";
            s += digits[c >> 4];
            s += digits[c & 15];
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + "\"";
}

std::string attributeWords(uint8_t a) {
    // The order of this table fixes the order of the words, however a description listed them.
    // Bits that are not in it are passed over.
    const std::pair<uint8_t, const char*> known[] = {
        {kResSysHeap, "sysheap"},     {kResPurgeable, "purgeable"}, {kResLocked, "locked"},
        {kResProtected, "protected"}, {kResPreload, "preload"},
    };
    std::string words;
    for (const auto& k : known)
        if (a & k.first) words += std::string(" ") + k.second;
    return words;
}

}  // namespace

bool dumpResourceFile(const std::string& path, std::string& listing, std::string* error) {
    listing.clear();
    // The current file and the loading switch are shared by the whole process, so both are noted
    // here and put back at the end.
    int16_t previous = TbCurResFile();
    int wasLoading = TbGetResLoad();
    int16_t file = TbOpenResFile(path.c_str(), kResReadPermission);
    if (file < 0) {
        *error = path + ": not a readable resource file (error " + std::to_string(TbResError()) + ")";
        return false;
    }
    // With loading off the handles below come without their data, which is why the size is asked
    // of the file and not of the handle.
    TbSetResLoad(0);
    // Toolbox indexes start at 1, and the calls with a 1 in their names look only in the current
    // file, the one just opened.
    for (int16_t t = 1, types = TbCount1Types(); t <= types; ++t) {
        FourCC type = TbGet1IndType(t);
        uint8_t typeBytes[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
        for (int16_t i = 1, n = TbCount1Resources(type); i <= n; ++i) {
            Handle h = TbGet1IndResource(type, i);
            int16_t id = 0;
            // A Pascal string: the length byte and up to 255 characters. It stays 0 for a resource
            // without a name, and then no name is listed.
            uint8_t name[256] = {0};
            TbGetResInfo(h, &id, nullptr, name);
            listing += quote(typeBytes, 4) + " " + std::to_string(id) + " size " +
                       std::to_string(TbGetResourceSizeOnDisk(h)) + attributeWords(TbGetResAttrs(h));
            if (name[0]) listing += " " + quote(name + 1, name[0]);
            listing += "\n";
        }
    }
    TbSetResLoad(wasLoading);
    TbCloseResFile(file);
    // Without an open file the current one is -1, and there is nothing to go back to.
    if (previous > 0) TbUseResFile(previous);
    return true;
}

}  // namespace rescomp
