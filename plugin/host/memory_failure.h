// What a command answers when an allocation failed.
#pragma once
#include "host/toolbox.h"
#include "lathe/result_codes.h"

namespace lathe {

// The memory manager's code for the failed allocation, or -108 when it gives
// none: a failure is never answered as 0, which 4D methods read as success.
inline OSErr memoryFailure() {
    OSErr err = TbMemError();
    return err ? err : static_cast<OSErr>(kOutOfMemory);
}

}  // namespace lathe
