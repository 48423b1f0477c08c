// Windows file handles for the stream layer. Devices (a full disk under Wine,
// printer ports) have no file pointer: moving one answers position 0.
#include "host/os_files.h"

#include <windows.h>

namespace lathe::os {

// Wraps Win32 file calls so that each answers true or false and passes its count, position or
// length back through a pointer. Reaching the end of a file counts as a successful read, so the
// caller must look at the count.
bool readFile(FileHandle h, void* buffer, uint32_t count, uint32_t* done) {
    DWORD n = 0;
    BOOL ok = ReadFile(h, buffer, count, &n, nullptr);
    *done = n;
    return ok || GetLastError() == ERROR_HANDLE_EOF;
}

bool writeFile(FileHandle h, const void* buffer, uint32_t count, uint32_t* done) {
    DWORD n = 0;
    BOOL ok = WriteFile(h, buffer, count, &n, nullptr);
    *done = n;
    // A short write fails even when WriteFile succeeds: 100 of 512 bytes answers false with 100 in
    // the count.
    return ok && n == count;
}

bool moveFilePointer(FileHandle h, int64_t offset, int origin, int64_t* position) {
    if (GetFileType(h) != FILE_TYPE_DISK) {
        *position = 0;
        return true;
    }
    LARGE_INTEGER by, at;
    by.QuadPart = offset;
    // An origin other than 0 or 1 means the end.
    DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(h, by, &at, method)) return false;
    *position = at.QuadPart;
    return true;
}

bool fileLength(FileHandle h, int64_t* length) {
    if (GetFileType(h) != FILE_TYPE_DISK) {
        *length = 0;
        return true;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size)) return false;
    *length = size.QuadPart;
    return true;
}

bool closeFile(FileHandle h) { return CloseHandle(h) != 0; }

uint32_t lastError() { return GetLastError(); }

}  // namespace lathe::os
