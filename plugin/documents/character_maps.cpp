// The two character maps, kept in static data shared by every process of the
// host. Each is copied out of its resource, so no resource Handle is held.
#include "documents/character_maps.h"

#include <cstring>

#include "documents/character_map_cache.h"

#include "host/records.h"
#include "host/toolbox.h"

namespace lathe {

namespace {

constexpr FourCC kCharMapType = fourCC("MapC");
constexpr int32_t kMapSize = kCharMapSize;

struct MapSource {
    int16_t first, next;  // resource IDs, tried in this order
};
constexpr MapSource kSources[2] = {{128, 1128}, {129, 1129}};

enum class MapCopy { Copied, None, Unavailable };

// Copies the first 128 bytes of the map resource `id` into `table`. A resource
// shorter than a map is not one. A map that exists but cannot be had now (no
// memory to load it) is unavailable: the next resource must not stand in for
// it for the rest of the library's life.
MapCopy copyMap(int16_t id, uint8_t* table) {
    Handle h = TbGetResource(kCharMapType, id);
    if (!h) {
        OSErr e = TbResError();
        return e == kResNotFound || e == kResFileNotOpen ? MapCopy::None : MapCopy::Unavailable;
    }
    if (!*h) TbLoadResource(h);
    if (!*h) return MapCopy::Unavailable;
    if (TbGetHandleSize(h) < kMapSize) return MapCopy::None;
    std::memcpy(table, *h, kMapSize);
    return MapCopy::Copied;
}

void convert(const uint8_t* table, uint8_t* bytes, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (bytes[i] >= 128) bytes[i] = table[bytes[i] - 128];
}

}  // namespace

CharMapCache charMapCache;

bool findCharMap(uint32_t direction, const uint8_t** map) {
    int which = direction != 0 ? 1 : 0;
    uint16_t bit = static_cast<uint16_t>(1u << which);
    uint8_t* table = charMapCache.tables[which];
    *map = nullptr;
    if (charMapCache.loadedFlags & bit) {
        *map = table;
        return true;
    }
    const MapSource& source = kSources[which];
    MapCopy copy = copyMap(source.first, table);
    if (copy == MapCopy::None) copy = copyMap(source.next, table);
    if (copy != MapCopy::Copied) return copy == MapCopy::None;
    charMapCache.loadedFlags |= bit;
    *map = table;
    return true;
}

const uint8_t* getCharMap(uint32_t direction) {
    const uint8_t* map;
    findCharMap(direction, &map);
    return map;
}

void mapPascalString(uint8_t* string, uint8_t flag) {
    if (!string || string[0] == 0) return;
    if (const uint8_t* table = getCharMap(flag)) convert(table, string + 1, string[0]);
}

const uint8_t* mapBytes(void* buffer, int32_t count, uint8_t flag) {
    if (!buffer || count <= 0) return nullptr;
    const uint8_t* table = getCharMap(flag);
    if (table) convert(table, static_cast<uint8_t*>(buffer), count);
    return table;
}

}  // namespace lathe
