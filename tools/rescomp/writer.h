// Writes described resources into a resource file through the Toolbox's
// resource family, replacing any file at the path only once the new one is whole.
#pragma once
#include <string>
#include <vector>

#include "description.h"

namespace rescomp {

bool writeResourceFile(const std::string& path, const std::vector<ResourceSpec>& resources, std::string* error);

}  // namespace rescomp
