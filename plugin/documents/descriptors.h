// The stream layer's descriptor table: 256 slots, each holding the Windows
// handle of an open document. Slots 0-2 stand for the standard streams and
// are never handed out or closed here.
#pragma once
#include <cstdint>

#include "host/os_files.h"

namespace lathe {

constexpr int kDescriptorCount = 256;

// Enters a handle; answers its descriptor, or -1 when every slot is taken.
int openDescriptor(os::FileHandle handle, bool append);

// The slot's handle and append flag; false for a descriptor outside the table or an empty slot.
bool descriptorHandle(int descriptor, os::FileHandle* handle, bool* append);

// The plug-in's close routine: -1 for a descriptor outside 0-255 or an empty
// slot. A handle that a Toolbox file reference owns is closed through the
// Toolbox (its code is the answer), so that the Toolbox forgets the file;
// another is closed directly, and a failure answers -1 and keeps Windows'
// error code as lastCloseError(). The slot is freed in every case.
int closeDescriptor(int descriptor);
uint32_t lastCloseError();

}  // namespace lathe
