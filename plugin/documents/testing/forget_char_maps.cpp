/*
 * Zeroes only the cache's loaded flags; its other contents stay.
 */
#include "documents/testing/forget_char_maps.h"

#include "documents/character_map_cache.h"

namespace lathe {

void forgetCharMaps() { charMapCache.loadedFlags = 0; }

}  // namespace lathe
