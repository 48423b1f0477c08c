// Chooses the map for a document's mode.
#include "documents/document_map.h"

#include "documents/document_ref.h"

const uint8_t* documentMap(uint16_t mode) {
    if (!(mode & kConvertCharacters)) return nullptr;
    // The maps come with the character-map routines; until they are built in, nothing is converted.
    return nullptr;
}
