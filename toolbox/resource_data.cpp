// Copies resource data without disturbing other holders of the resource.
#include "resource_data.h"

#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace toolbox {

bool copyResource(FourCC type, int16_t id, std::string* bytes) {
    int wasLoading = TbGetResLoad();
    TbSetResLoad(0);
    Handle h = TbGetResource(type, id);
    TbSetResLoad(wasLoading);
    if (!h) return false;
    bool loadedHere = !*h;
    if (loadedHere) {
        TbLoadResource(h);
        if (!*h) return false;
    }
    bytes->assign(*h, static_cast<size_t>(TbGetHandleSize(h)));
    if (loadedHere) TbReleaseResource(h);
    return true;
}

}  // namespace toolbox
