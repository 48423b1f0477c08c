// The string list lookup. The list's resource is neither released nor locked:
// it stays with the resource chain for the next lookup.
#include "string_lookup/string_list_lookup.h"

#include <cstring>

#include "host/toolbox.h"
#include "string_lookup/resource_file_choice.h"
#include "string_lookup/string_list.h"

namespace lathe {

bool getIndexedString(uint8_t* buffer, int16_t listID, int16_t item, int16_t file) {
    if (!buffer) return false;
    buffer[0] = 0;
    if (item < 1) return false;
    CurrentResourceFile use(file);
    if (use.error()) return false;
    Handle list = TbGet1Resource(kStringListType, listID);
    if (!list) return false;
    if (!*list) TbLoadResource(list);
    if (!*list) return true;  // the list exists but its bytes cannot be had
    // No allocation happens from here on, so the list's bytes stay in place.
    StringListReader reader(reinterpret_cast<const uint8_t*>(*list), TbGetHandleSize(list));
    const uint8_t* string = nullptr;
    for (int16_t i = 0; i < item; ++i)
        if (!(string = reader.next())) break;
    if (string) std::memcpy(buffer, string, 1u + string[0]);
    return true;
}

}  // namespace lathe
