// The host's character set (Mac Roman) as Unicode code points, so that a
// font in any Unicode-based encoding can give each host code its glyph.
#pragma once
#include <cstdint>

namespace fontconv {

// The code point of host character c; codes below 128 are ASCII.
uint32_t hostCharToUnicode(uint8_t c);

}  // namespace fontconv
