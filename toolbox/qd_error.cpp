// The drawing families' last error.
#include "qd_error.h"

#include "toolbox/regions.h"

namespace {
OSErr lastError = 0;
}

namespace toolbox {
void setQDError(OSErr err) { lastError = err; }
}  // namespace toolbox

TB_API OSErr TbQDError(void) { return lastError; }
