// putResource: replace, add, mark purgeable and changed, write, release.
#include "documents/put_resource.h"

namespace lathe {

OSErr putResource(Handle data, FourCC type, int16_t* id, const uint8_t* name) {
    int wasLoading = TbGetResLoad();
    TbSetResLoad(0);
    Handle existing = nullptr;
    if (*id != -1) existing = TbGet1Resource(type, *id);
    else if (name && name[0]) existing = TbGet1NamedResource(type, name);
    TbSetResLoad(wasLoading);

    uint8_t keptName[256] = {0};
    if (existing) {
        if (!name) {
            TbGetResInfo(existing, nullptr, nullptr, keptName);
            name = keptName;
        }
        TbRemoveResource(existing);
        if (OSErr e = TbResError()) {
            // Nothing changed: a file open for reading only, a protected resource.
            TbDisposeHandle(data);
            return e;
        }
        TbDisposeHandle(existing);
    }
    if (*id == -1) *id = TbUnique1ID(type);

    TbAddResource(data, type, *id, name);
    if (OSErr e = TbResError()) {
        TbDisposeHandle(data);
        return e;
    }
    TbSetResAttrs(data, kResPurgeable);
    if (OSErr e = TbResError()) return e;
    TbChangedResource(data);
    if (OSErr e = TbResError()) return e;
    TbUpdateResFile(TbCurResFile());
    if (OSErr e = TbResError()) return e;  // the resource waits in the map, the file is as it was
    TbReleaseResource(data);
    return 0;
}

}  // namespace lathe
