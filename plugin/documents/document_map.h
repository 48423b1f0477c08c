// The character map a document uses: the writing map for documents created
// for writing, the reading map otherwise, and only when the mode asks for
// conversion. Bytes below 128 never change.
#pragma once
#include <cstdint>

namespace lathe {

// Sets *map to the 128-byte table, or null when nothing is converted (mode
// bit 7 clear, or no map resource). False when the map exists but no memory
// is left to load it: the command answers -108 before it reads or writes.
bool documentMap(uint16_t mode, const uint8_t** map);

inline int mapByte(const uint8_t* map, int c) { return map && c >= 128 ? map[c - 128] : c; }
inline void mapBuffer(const uint8_t* map, uint8_t* bytes, int32_t count) {
    if (!map) return;
    for (int32_t i = 0; i < count; ++i)
        if (bytes[i] >= 128) bytes[i] = map[bytes[i] - 128];
}

}  // namespace lathe
