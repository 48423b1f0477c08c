// NewUUID (83): a random or a sequential UUID as text.
#include "system/new_uuid.h"

#include <cstring>

#include "system/commands.h"

namespace lathe {

// NewUUID picks the maker, random for any nonzero flag, and storeNewUuid copies the text behind a
// length byte. That byte is zeroed first, so a failure at either step leaves an empty string.
void storeNewUuid(UuidMaker make, uint8_t* out) {
    out[0] = 0;
    UUID uuid;
    if (make(&uuid) != RPC_S_OK) return;
    RPC_CSTR text = nullptr;
    if (UuidToStringA(&uuid, &text) != RPC_S_OK) return;
    size_t n = std::strlen(reinterpret_cast<const char*>(text));
    if (n > 255) n = 255;
    std::memcpy(out + 1, text, n);
    out[0] = static_cast<uint8_t>(n);
    // UuidToStringA allocated the text, so it is freed once copied.
    RpcStringFreeA(&text);
}

void NewUUID(uint8_t* result, int32_t random) {
    if (!result) return;
    storeNewUuid(random ? UuidCreate : UuidCreateSequential, result);
}

}  // namespace lathe
