// Reading a resource's bytes for the drawing families: a copy of the data of
// the resource of that type and ID found through the resource chain. A
// resource that was not loaded before is released again afterwards; one that
// was loaded stays as it was, for whoever holds it.
#pragma once
#include <string>

#include "toolbox/api.h"

namespace toolbox {
bool copyResource(FourCC type, int16_t id, std::string* bytes);
}
