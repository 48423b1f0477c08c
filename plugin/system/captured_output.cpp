// Reading back captured output.
#include "system/captured_output.h"

#include <windows.h>

#include <cstring>

#include "lathe/result_codes.h"
#include "system/temporary_files.h"
#include "system/text_argument.h"
#include "system/work_buffers.h"

namespace lathe {

static_assert(kCaptureLimit <= kCommandLineBufferSize, "converted captures pass through the command-line buffer");
static_assert(kCaptureLimit <= 32767, "a capture's length goes into a 16-bit length field");

int32_t removeLineEndReturns(char* bytes, int32_t length, bool fullRead) {
    int32_t kept = 0;
    for (int32_t i = 0; i < length; ++i) {
        bool lineEnd = bytes[i] == '\r' && (i + 1 < length ? bytes[i + 1] == '\n' : fullRead);
        if (!lineEnd) bytes[kept++] = bytes[i];
    }
    return kept;
}

OSErr collectCapture(const char* path, TextParam* target) {
    char* bytes = workBuffer();
    int32_t length = 0;
    // A missing file is an empty capture (the command never started); one
    // that is there but cannot be read back would pass for an empty output.
    bool readBack = false;
    HANDLE file = openFinishedFile(path);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD read = 0;
        readBack = ReadFile(file, bytes, kCaptureLimit, &read, nullptr) != 0;
        if (readBack) length = static_cast<int32_t>(read);
        CloseHandle(file);
    } else {
        readBack = GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    deleteFinishedFile(path);
    if (!readBack) return kIOError;
    length = removeLineEndReturns(bytes, length, length == kCaptureLimit);
    char* converted = commandLineBuffer();
    std::memcpy(converted, bytes, static_cast<size_t>(length));
    TbWindowsToHostText(converted, length);
    return storeText(target, converted, length);
}

}  // namespace lathe
