// Naming and creating the temporary files of command runs.
#include "system/temporary_files.h"

#include <cstring>

namespace lathe {

namespace {

// Rises by one with every attempt to create a file; never goes back.
uint32_t counter = 0;

// The pauses add up to 200 * 10 = 2,000 ms; the time the calls themselves take comes on top.
constexpr int kReleaseTries = 200;
constexpr DWORD kReleaseStepMs = 10;

// Must run straight after the failed call, before another Windows call can replace the last error.
// A file denied for good counts as in use too, so it costs the full wait.
bool stillInUse() {
    DWORD err = GetLastError();
    return err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED;
}

}  // namespace

HANDLE openFinishedFile(const char* path) {
    for (int i = 0;; ++i) {
        HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        // A missing file is answered at once, without a pause.
        if (h != INVALID_HANDLE_VALUE || !stillInUse() || i == kReleaseTries) return h;
        Sleep(kReleaseStepMs);
    }
}

void deleteFinishedFile(const char* path) {
    // The conditions run in this order because stillInUse reads the error DeleteFileA has just
    // left. A final failure is not reported.
    for (int i = 0; !DeleteFileA(path) && stillInUse() && i < kReleaseTries; ++i) Sleep(kReleaseStepMs);
}

void writeCounter(char* dest, uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    // The lowest four bits go to the rightmost place: 0x1A2B becomes "00001A2B". No zero byte is
    // added, so the text after the digits survives.
    for (int i = 7; i >= 0; --i, value >>= 4) dest[i] = kDigits[value & 0xF];
}

OSErr temporaryTemplatePath(char* dest, int32_t capacity) {
    int16_t volume = 0;
    int32_t directory = 0;
    OSErr err = TbFindFolder(kOnSystemDisk, kTemporaryFolder, 1, &volume, &directory);
    if (err != kNoErr) return err;
    // A Pascal string: the length byte takes the room of the terminating zero, 1 + 15 = 16 bytes.
    uint8_t name[sizeof kTemporaryTemplate];
    name[0] = sizeof kTemporaryTemplate - 1;
    std::memcpy(name + 1, kTemporaryTemplate, sizeof kTemporaryTemplate - 1);
    return TbGetFullPath(directory, volume, name, dest, capacity);
}

HANDLE createNumberedFile(char* path) {
    char* dot = std::strrchr(path, '.');
    // With fewer than eight characters before the dot, the digits would land in front of the
    // buffer.
    if (!dot || dot - path < 8) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    for (;;) {
        writeCounter(dot - 8, counter++);
        // CREATE_NEW tests and creates in one step, so two processes at the same count cannot both
        // get the file.
        HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
}

}  // namespace lathe
