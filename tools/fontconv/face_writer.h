// Writes faces as the C++ source of the Toolbox's font table (the records of
// toolbox/font_faces.h). The same faces always give the same text.
#pragma once
#include <string>
#include <vector>

#include "glyph_set.h"

namespace fontconv {

// `sources` names the fonts the faces came from, for the file's header.
// False with a reason when a value does not fit its record field.
bool writeFaceTable(const std::vector<HostFace>& faces, const std::string& sources, std::string* out,
                    std::string* error);

}  // namespace fontconv
