// Choosing the command interpreter.
#include "system/shell_path.h"

#include <windows.h>

#include <cstdlib>

const char* interpreterForPlatform(uint32_t platformId) {
    switch (platformId) {
        case VER_PLATFORM_WIN32s:
        case VER_PLATFORM_WIN32_WINDOWS: return "command.com";
        case VER_PLATFORM_WIN32_NT: return "cmd.exe";
        default: return nullptr;
    }
}

const char* ShellPath() {
    if (const char* comspec = std::getenv("COMSPEC")) return comspec;
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    static_assert(sizeof(OSVERSIONINFOA) == 148);
    if (!GetVersionExA(&version)) return nullptr;
    return interpreterForPlatform(version.dwPlatformId);
}
