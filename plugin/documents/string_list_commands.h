// The string-list commands: arrays saved as "STR#" resources and loaded back,
// one string of a list, and resource IDs found by name.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

// 50: `type` is a Pascal string whose first four characters are the type;
// `name` (256 bytes) receives the name as stored; `id` the resource's ID or
// an ID the file does not use yet.
int32_t FindResourceID(const uint8_t* type, uint8_t* name, int16_t* id, int32_t file);
// 51, 54.
int32_t ArrayToStringList(ArrayParam* array, int16_t id, int32_t file);
// 52, 56.
int32_t StringListToArray(int16_t id, ArrayParam* array, int32_t file);
// 55: the string goes to `result` (the host's 256-byte string storage).
void GetStringFromList(int16_t id, int16_t item, uint8_t* result, int32_t file);

}  // namespace lathe
