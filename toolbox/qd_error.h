// The drawing families' last error, which TbQDError reports.
#pragma once
#include "toolbox/api.h"

namespace toolbox {
void setQDError(OSErr err);
}
