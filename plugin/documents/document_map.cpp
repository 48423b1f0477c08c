// Chooses the map for a document's mode.
#include "documents/document_map.h"

#include "documents/character_maps.h"
#include "documents/document_ref.h"

namespace lathe {

bool documentMap(uint16_t mode, const uint8_t** map) {
    *map = nullptr;
    if (!(mode & kConvertCharacters)) return true;
    return findCharMap(mode & kCreatedForWriting, map);
}

}  // namespace lathe
