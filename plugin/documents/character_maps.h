// The character maps: two 128-byte tables, loaded once from "MapC" resources,
// that convert the codes 128-255 of text between the host and documents,
// command lines and paths. Codes 0-127 always pass unchanged.
#pragma once
#include <cstdint>

namespace lathe {

// The reading map (direction 0: bytes coming into the host) or the writing map
// (any other direction: bytes going out), or null when no resource of the map
// exists in the resource chain. Entry i replaces the code 128 + i. A map once
// loaded is kept for the library's life; a missing one is looked for again.
const uint8_t* getCharMap(uint32_t direction);
// As getCharMap, telling a missing map (true, *map null) from one that exists
// but cannot be loaded now for lack of memory (false): converting nothing
// then would write or read wrong characters.
bool findCharMap(uint32_t direction, const uint8_t** map);

// Converts the characters of a Pascal string in place (not its length byte);
// a nonzero flag chooses the writing map.
void mapPascalString(uint8_t* string, uint8_t flag);

// Converts count bytes in place; answers the table used, or null when nothing
// was converted (no buffer, no bytes, or no map).
const uint8_t* mapBytes(void* buffer, int32_t count, uint8_t flag);

}  // namespace lathe
