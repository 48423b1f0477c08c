// Windows from "WIND" templates, in their classic big-endian layout: the
// content rectangle (global coordinates), procID, visible and close-box
// flags (words, non-zero = true), reference value and title.
#include <string>

#include "qd_error.h"
#include "resource_data.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {
constexpr FourCC kWindowTemplateType = 0x57494E44;  // "WIND"
constexpr size_t kFixedPart = 18;                   // up to the title's length byte

int16_t be16(const std::string& s, size_t at) { return static_cast<int16_t>(uint8_t(s[at]) << 8 | uint8_t(s[at + 1])); }
}  // namespace

TB_API WindowPtr TbGetNewWindow(int16_t id, WindowPtr behind) {
    std::string t;
    if (!toolbox::copyResource(kWindowTemplateType, id, &t)) {
        toolbox::setQDError(kResNotFound);
        return nullptr;
    }
    if (t.size() < kFixedPart + 1 || t.size() < kFixedPart + 1 + uint8_t(t[kFixedPart])) {
        toolbox::setQDError(kResNotFound);  // a template too short for what it says it holds
        return nullptr;
    }
    Rect bounds{be16(t, 0), be16(t, 2), be16(t, 4), be16(t, 6)};
    int16_t procID = be16(t, 8);
    bool visible = be16(t, 10) != 0, goAway = be16(t, 12) != 0;
    int32_t refCon = int32_t(uint32_t(uint16_t(be16(t, 14))) << 16 | uint16_t(be16(t, 16)));
    uint8_t title[256];
    title[0] = uint8_t(t[kFixedPart]);
    t.copy(reinterpret_cast<char*>(title + 1), title[0], kFixedPart + 1);
    return TbNewWindow(&bounds, title, visible, procID, behind, goAway, refCon);
}
