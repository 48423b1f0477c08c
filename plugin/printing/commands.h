// Print settings and the scrolling picture area: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

// Print settings, on the host's current print record (host selector 130).
int32_t PrintSettingsToBlob(uint32_t* variable);  // the BLOB variable's address
int32_t PrintSettingsFromBlob(uint32_t blob);     // the BLOB variable's value
int32_t PrintSetMargins(int16_t top, int16_t left, int16_t bottom, int16_t right);

// The picture area: commands 57 (the area procedure, with the host's area
// events) and 58 (its picture) share one entry, which gets the operation.
enum PictureAreaOperation : int32_t {
    kPictureAreaProc = 1,
    kPictureAreaSetPicture = 2,
};
int32_t PictureAreaCommand(int32_t operation, CommandParams params);

}  // namespace lathe
