// For tests: a Pascal string (a length byte, then up to 255 characters) made
// from and read back as a std::string.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace toolbox::testing {

struct PascalString {
    uint8_t bytes[256] = {0};
    PascalString() = default;
    explicit PascalString(const std::string& s) { set(s); }
    // Longer texts keep their first 255 characters.
    void set(const std::string& s) {
        bytes[0] = static_cast<uint8_t>(s.size() > 255 ? 255 : s.size());
        std::memcpy(bytes + 1, s.data(), bytes[0]);
    }
    std::string str() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

}  // namespace toolbox::testing
