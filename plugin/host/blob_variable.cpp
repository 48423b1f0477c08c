// Giving a BLOB variable a Handle of a wanted size.
#include "host/blob_variable.h"

#include "host/live_object.h"
#include "host/memory_failure.h"

namespace lathe {

Handle sizeBlobVariable(uint32_t* variable, int32_t size, OSErr* error) {
    Handle h = callerHandle(*variable) ? asHandle(*variable) : nullptr;
    if (h) {
        TbSetHandleSize(h, size);
    } else {
        h = TbNewHandle(size);
        *variable = handleValue(h);
    }
    if (!h || TbMemError() != kNoErr) {
        *error = memoryFailure();
        return nullptr;
    }
    *error = kNoErr;
    return h;
}

}  // namespace lathe
