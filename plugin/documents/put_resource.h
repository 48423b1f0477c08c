// Saving a Handle as a resource of the current resource file, replacing the
// one of the same type and ID (or name), and writing the file's changes.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// `id` -1 asks for an ID unused for the type, written back to `id`. With no
// name given, a replaced resource's name is kept. The Handle belongs to the
// resource system in every case: released once written, disposed of when it
// could not be added. Answers 0 or the resource result code.
OSErr putResource(Handle data, FourCC type, int16_t* id, const uint8_t* name);

}  // namespace lathe
