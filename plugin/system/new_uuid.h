// UUIDs in their text form.
#pragma once
#include <rpc.h>

#include <cstdint>

namespace lathe {

using UuidMaker = RPC_STATUS(RPC_ENTRY*)(UUID*);

// Stores a new UUID made by `make` as a Pascal string at `out` (36
// characters, 8-4-4-4-12 hexadecimal digits as Windows writes them). Any
// status but success, the local-only warning included, leaves it empty.
void storeNewUuid(UuidMaker make, uint8_t* out);

}  // namespace lathe
