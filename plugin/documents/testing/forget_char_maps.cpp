#include "documents/testing/forget_char_maps.h"

#include "documents/character_map_cache.h"

void ForgetCharMaps() { charMapCache.loadedFlags = 0; }
