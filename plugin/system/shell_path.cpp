// Choosing the command interpreter.
#include "system/shell_path.h"

#include <windows.h>

namespace lathe {

const char* interpreterForPlatform(uint32_t platformId) {
    switch (platformId) {
        case VER_PLATFORM_WIN32s:
        case VER_PLATFORM_WIN32_WINDOWS: return "command.com";
        case VER_PLATFORM_WIN32_NT: return "cmd.exe";
        default: return nullptr;
    }
}

const char* shellPath() {
    // Read from the process environment itself, not the C runtime's copy of
    // it, which does not see what the host sets through Windows after start.
    static char comspec[32768];  // the longest value a variable can hold, and its zero
    SetLastError(0);             // an empty value answers 0 without setting an error
    DWORD n = GetEnvironmentVariableA("COMSPEC", comspec, sizeof comspec);
    if (n > 0 && n < sizeof comspec) return comspec;
    if (n == 0 && GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
        comspec[0] = 0;  // set, with an empty value
        return comspec;
    }
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    static_assert(sizeof(OSVERSIONINFOA) == 148);
    if (!GetVersionExA(&version)) return nullptr;
    return interpreterForPlatform(version.dwPlatformId);
}

}  // namespace lathe
