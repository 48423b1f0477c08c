// The layout of a string list ("STR#"): a 16-bit count, an integer in memory,
// then that many Pascal strings one after the other. The reader stays inside
// the bytes it is given: a count or a length that runs past them ends the list
// at the last whole string.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

constexpr uint32_t kStringListType = fourCC("STR#");

class StringListReader {
public:
    StringListReader(const uint8_t* bytes, int32_t size);
    // The next string (its length byte), or null at the end of the list.
    const uint8_t* next();
    // How many strings the list holds within its bytes.
    int32_t count() const;

private:
    const uint8_t* bytes_;
    int32_t size_;
    int32_t declared_;
    int32_t offset_ = 2;
    int32_t taken_ = 0;
};

}  // namespace lathe
