// The 256-byte table through which every character taken from a 4D text
// passes on its way into a transfer set: byte b is written as map[b].
#pragma once
#include <cstdint>

namespace lathe::transfer {

struct ConversionTable {
    uint8_t map[256];
};
static_assert(sizeof(ConversionTable) == 256);

// Entry i = i: text is written unchanged.
void setIdentity(ConversionTable& table);
// The table from a resource's bytes when there are exactly 256 of them; the
// identity table for any other size (a null or empty resource included).
void setFromResource(ConversionTable& table, const uint8_t* bytes, int32_t size);
// Whether every entry maps a byte to itself, so that text may be copied as it is.
bool isIdentity(const ConversionTable& table);

}  // namespace lathe::transfer
