// Print settings: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

// Print settings, on the host's current print record (host selector 130).
int32_t PrintSettingsToBlob(uint32_t* variable);  // the BLOB variable's address
int32_t PrintSettingsFromBlob(uint32_t blob);     // the BLOB variable's value
int32_t PrintSetMargins(int16_t top, int16_t left, int16_t bottom, int16_t right);

}  // namespace lathe
