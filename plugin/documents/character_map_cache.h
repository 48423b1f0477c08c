// The character maps loaded so far, in the library's static data: shared by
// every process of the host and kept for the library's life.
#pragma once
#include <cstdint>

namespace lathe {

constexpr int32_t kCharMapSize = 128;

struct CharMapCache {
    uint8_t tables[2][kCharMapSize];  // the reading map, then the writing map
    uint16_t loadedFlags = 0;         // bit 0: reading map, bit 1: writing map
};

extern CharMapCache charMapCache;

}  // namespace lathe
