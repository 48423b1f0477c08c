// The drawing families' last error.
#include "qd_error.h"

#include "toolbox/regions.h"

namespace {
OSErr lastError = 0;
}

namespace tb {
void setQDError(OSErr err) { lastError = err; }
}  // namespace tb

TB_API OSErr TbQDError(void) { return lastError; }
