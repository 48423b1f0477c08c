// GetPluginPath (82): the full path of the plug-in's own library file.
#include <windows.h>

#include <cstring>

#include "documents/character_maps.h"
#include "system/commands.h"

namespace lathe {

namespace {

// The library's path as a Pascal string, converted for the host; empty until
// the first call, then kept for the library's life.
uint8_t pathCache[256];

constexpr uint8_t kReadingMap = 0;

}  // namespace

void GetPluginPath(uint8_t* result, void* module) {
    if (pathCache[0] == 0) {
        char path[255];
        DWORD n = GetModuleFileNameA(static_cast<HMODULE>(module), path, sizeof path);
        // A path too long for the buffer comes back cut by Windows, with or
        // without its terminating zero.
        n = static_cast<DWORD>(strnlen(path, n));
        std::memcpy(pathCache + 1, path, n);
        pathCache[0] = static_cast<uint8_t>(n);
        mapPascalString(pathCache, kReadingMap);
    }
    if (result) std::memcpy(result, pathCache, static_cast<size_t>(pathCache[0]) + 1);
}

}  // namespace lathe
