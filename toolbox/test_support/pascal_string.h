// For tests: a Pascal string (a length byte, then up to 255 characters) made
// from and read back as a std::string, in the 256-byte buffer a string
// argument or result occupies.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace toolbox::testing {

struct PascalString {
    uint8_t bytes[256] = {0};
    PascalString() = default;
    // `unused` fills the bytes past the text, so that a reader going past the
    // length byte's count shows.
    explicit PascalString(const std::string& s, uint8_t unused = 0) {
        std::memset(bytes, unused, sizeof bytes);
        set(s);
    }
    // Longer texts keep their first 255 characters.
    void set(const std::string& s) {
        bytes[0] = static_cast<uint8_t>(s.size() > 255 ? 255 : s.size());
        std::memcpy(bytes + 1, s.data(), bytes[0]);
    }
    // Every byte `fill`, the length byte too: a result buffer in which a
    // result that was never written shows.
    static PascalString filledWith(uint8_t fill) {
        PascalString p;
        std::memset(p.bytes, fill, sizeof p.bytes);
        return p;
    }
    std::string str() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
    operator const uint8_t*() const { return bytes; }
};

// A Pascal string whose unused bytes hold '#' rather than zeros, so that a
// reader going past the length byte's count shows.
struct PaddedPascalString : PascalString {
    explicit PaddedPascalString(const std::string& s) : PascalString(s, '#') {}
};

}  // namespace toolbox::testing
