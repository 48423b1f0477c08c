// The scrolling picture area: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

// The picture area: commands 57 (the area procedure, with the host's area
// events) and 58 (its picture) share one entry, which gets the operation.
enum PictureAreaOperation : int32_t {
    kPictureAreaProc = 1,
    kPictureAreaSetPicture = 2,
};
int32_t PictureAreaCommand(int32_t operation, CommandParams params);

}  // namespace lathe
