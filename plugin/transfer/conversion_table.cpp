// The conversion table: a resource of the right size, else the identity.
#include "transfer/conversion_table.h"

#include <cstring>

namespace lathe::transfer {

void setIdentity(ConversionTable& table) {
    for (int i = 0; i < 256; ++i) table.map[i] = static_cast<uint8_t>(i);
}

void setFromResource(ConversionTable& table, const uint8_t* bytes, int32_t size) {
    if (bytes && size == static_cast<int32_t>(sizeof table.map)) std::memcpy(table.map, bytes, sizeof table.map);
    else setIdentity(table);
}

bool isIdentity(const ConversionTable& table) {
    for (int i = 0; i < 256; ++i)
        if (table.map[i] != i) return false;
    return true;
}

}  // namespace lathe::transfer
