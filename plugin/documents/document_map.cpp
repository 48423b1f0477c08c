// Chooses the map for a document's mode.
#include "documents/document_map.h"

#include "documents/character_maps.h"
#include "documents/document_ref.h"

const uint8_t* documentMap(uint16_t mode) {
    if (!(mode & kConvertCharacters)) return nullptr;
    return GetCharMap(mode & kCreatedForWriting);
}
