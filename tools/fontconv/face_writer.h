// Writes faces as the C++ source of the Toolbox's font table (the records of
// toolbox/font_faces.h). The same faces always give the same text.
#pragma once
#include <string>
#include <vector>

#include "glyph_set.h"

namespace fontconv {

// `header` is the file's opening comment, a line each: the fonts the faces
// came from and their copyright notices. False with a reason when a value
// does not fit its record field.
bool writeFaceTable(const std::vector<HostFace>& faces, const std::vector<std::string>& header, std::string* out,
                    std::string* error);

}  // namespace fontconv
