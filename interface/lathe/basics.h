// What every record of the host interface builds on: 32-bit addresses (the
// records hold addresses and Handles at fixed offsets) and four- and
// two-character codes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toolbox/api.h"

static_assert(sizeof(void*) == 4, "the host's records hold 32-bit addresses: build for 32-bit Windows");
static_assert(sizeof(Handle) == 4 && sizeof(uintptr_t) == 4);

// A four-character code as a 32-bit integer whose big-endian reading is the text.
constexpr uint32_t fourCC(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

// A two-character code as a 16-bit integer whose big-endian reading is the text.
constexpr int16_t twoCC(const char (&s)[3]) {
    return static_cast<int16_t>((uint16_t(uint8_t(s[0])) << 8) | uint16_t(uint8_t(s[1])));
}
