// A BLOB variable given a Handle of the size a command's answer needs, the
// one way commands that fill BLOBs treat what the variable held before.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// Resizes the Handle the variable holds to `size` bytes, or allocates one and
// stores it there when the variable holds none. A value that is not a Handle
// the variable may own (garbage, or the plug-in's own globals) counts as none:
// it is replaced, never resized or freed. Answers the Handle, or null with
// the memory error in *error; the variable then keeps its old Handle and its
// bytes, or holds 0 when it held none. The bytes of a resized Handle are kept
// up to the new size; those of a new one are undefined.
Handle sizeBlobVariable(uint32_t* variable, int32_t size, OSErr* error);

}  // namespace lathe
