// Between the memory family and the resource family, inside toolbox.dll only.
#pragma once
#include "toolbox/api.h"

namespace toolbox {

// Called by the memory manager when a Handle marked as a resource is disposed
// of: the resource map forgets it, so no map keeps a dead Handle.
void resourceHandleDisposed(Handle h);

}  // namespace toolbox
