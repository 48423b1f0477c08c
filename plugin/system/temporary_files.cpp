// Naming and creating the temporary files of command runs.
#include "system/temporary_files.h"

#include <cstring>

namespace {
// Rises by one with every attempt to create a file; never goes back.
uint32_t counter = 0;
}  // namespace

void writeCounter(char* dest, uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i, value >>= 4) dest[i] = kDigits[value & 0xF];
}

OSErr temporaryTemplatePath(char* dest, int32_t capacity) {
    // TODO(files family): the Toolbox's special-folder look-up.
    DWORD n = GetTempPathA(static_cast<DWORD>(capacity), dest);
    if (n == 0 || n + sizeof kTemporaryTemplate > static_cast<DWORD>(capacity)) return -43;
    std::memcpy(dest + n, kTemporaryTemplate, sizeof kTemporaryTemplate);
    return 0;
}

HANDLE createNumberedFile(char* path) {
    char* dot = std::strrchr(path, '.');
    if (!dot || dot - path < 8) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    for (;;) {
        writeCounter(dot - 8, counter++);
        HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
}
