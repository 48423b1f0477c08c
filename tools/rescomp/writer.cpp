// The compiler's output: the file is built under a temporary name beside the
// target and moved into its place when it is complete.
#include "writer.h"

#include <windows.h>

#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace rescomp {
namespace {

// Each resource is copied into a handle, added to the new file and given its attributes; closing
// the file then writes it out. The first failure is kept in one flag, which later steps test, so
// that closing, restoring the current file and deleting the partial file happen on one path. The
// message helper answers true to set that flag directly, and the early returns negate it.
bool failed(const std::string& what, OSErr code, std::string* error) {
    *error = what + " (error " + std::to_string(code) + ")";
    return true;
}

}  // namespace

bool writeResourceFile(const std::string& path, const std::vector<ResourceSpec>& resources, std::string* error) {
    std::string building = path + ".~build";
    // Clears what an interrupted run may have left. Usually there is nothing to delete, so the
    // result is ignored.
    DeleteFileA(building.c_str());
    TbCreateResFile(building.c_str());
    if (OSErr e = TbResError()) return !failed(building + ": cannot create the file", e, error);
    int16_t previous = TbCurResFile();
    int16_t file = TbOpenResFile(building.c_str(), kResReadWritePermission);
    if (file < 0) {
        OSErr e = TbResError();
        DeleteFileA(building.c_str());
        return !failed(building + ": cannot open the file", e, error);
    }
    bool bad = false;
    for (const ResourceSpec& r : resources) {
        Handle h = nullptr;
        OSErr e = TbPtrToHandle(r.data.data(), &h, static_cast<int32_t>(r.data.size()));
        if (e) {
            bad = failed("out of memory", e, error);
            break;
        }
        uint8_t name[256];
        // The length byte and the array allow a name of at most 255 bytes.
        name[0] = static_cast<uint8_t>(r.name.size());
        for (size_t i = 0; i < r.name.size(); ++i) name[1 + i] = static_cast<uint8_t>(r.name[i]);
        // A null name means unnamed, which differs from a name that is empty.
        TbAddResource(h, r.type, r.id, r.named ? name : nullptr);
        if ((e = TbResError())) {
            // The handle passes to the resource file only when the add succeeds; until then it
            // must be disposed of here.
            TbDisposeHandle(h);
            bad = failed("resource " + std::to_string(r.id) + " of line " + std::to_string(r.line) + " cannot be added",
                         e, error);
            break;
        }
        TbSetResAttrs(h, r.attributes);
    }
    if (bad) {
        // Nothing of a failed build is written.
        TbSetResFileAttrs(file, kMapReadOnly);
    }
    TbCloseResFile(file);
    // Read at once, because the next resource call sets its own error.
    OSErr closed = TbResError();
    if (previous > 0) TbUseResFile(previous);
    if (!bad && closed) bad = failed(building + ": cannot write the file", closed, error);
    // Write-through makes the call wait until the move has reached the disk.
    if (!bad && !MoveFileExA(building.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        bad = failed(path + ": cannot replace the file", kIOErr, error);
    if (bad) DeleteFileA(building.c_str());
    return !bad;
}

}  // namespace rescomp
