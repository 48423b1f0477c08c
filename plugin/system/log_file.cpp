// The log file's state (the open file and the viewer's path) and its commands.
#include "system/log_file.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "lathe/result_codes.h"
#include "system/run_process.h"
#include "system/text_argument.h"
#include "system/windows_error.h"
#include "system/work_buffers.h"

namespace lathe {

namespace {

HANDLE logFile = INVALID_HANDLE_VALUE;
// The path LogOpen was last given, converted, zero-terminated; empty at load.
char viewerPath[kViewerPathCapacity + 1];

constexpr char kViewer[] = "%SystemRoot%\\system32\\notepad.exe";

// Writes "YYYY-MM-DD hh:mm:ss\t" of the local time to dest; answers its length.
int32_t writeTimeStamp(char* dest, size_t capacity) {
    std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    if (!t) return 0;
    int n = std::snprintf(dest, capacity, "%04d-%02d-%02d %02d:%02d:%02d\t", t->tm_year + 1900, t->tm_mon + 1,
                          t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec);
    return n > 0 && static_cast<size_t>(n) < capacity ? n : 0;
}

void appendLine(const TextParam* text, bool timeStamp) {
    char* line = workBuffer();
    int32_t length = 0;
    char stamp[48];
    if (timeStamp) length = writeTimeStamp(stamp, sizeof stamp);
    int32_t textLength = liveTextSize(text);
    // A line that does not fit the work buffer is not written at all: a cut
    // line would pass for the whole one.
    if (length + textLength + 1 > kWorkBufferSize) return;
    std::memcpy(line, stamp, static_cast<size_t>(length));
    if (textLength > 0) {
        copyTextToWindows(text, textLength, line + length);  // measured just now: it holds the characters
        length += textLength;
    } else if (length > 0) {
        --length;  // a time stamp alone drops its tab
    }
    line[length] = '\n';
    // The end of the file as it is now, so that lines follow whatever another
    // writer added; one write, so the line is in the file when this returns.
    LARGE_INTEGER end{};
    SetFilePointerEx(logFile, end, nullptr, FILE_END);
    DWORD written;
    WriteFile(logFile, line, static_cast<DWORD>(length + 1), &written, nullptr);
}

// Starts the text editor on the viewer's path. The path is quoted, so that
// the interpreter takes blanks and characters such as & | < > in it as part
// of the name; a path with a quote of its own (never a valid Windows name)
// could end the quoted name early, so it opens no viewer.
void openViewer() {
    if (!viewerPath[0] || std::strchr(viewerPath, '"')) return;
    int n = std::snprintf(workBuffer(), kWorkBufferSize, "%s \"%s\"", kViewer, viewerPath);
    if (n < 0 || n >= kWorkBufferSize) return;
    runProcess(workBuffer(), INVALID_HANDLE_VALUE, nullptr, nullptr, false);
}

}  // namespace

int32_t LogOpen(const TextParam* path, int32_t options, int32_t) {
    LogClose();
    if (options & kLogRefusedOption) return kRefused;
    int32_t length = liveTextSize(path);
    if (length <= 0) return kRefused;
    if (length > kViewerPathCapacity) return kBadParameter;
    char* converted = workBuffer();
    copyTextToWindows(path, length, converted);
    std::memcpy(viewerPath, converted, static_cast<size_t>(length) + 1);
    logFile = CreateFileA(converted, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    return logFile == INVALID_HANDLE_VALUE ? lastWindowsError() : 0;
}

void LogWrite(const TextParam* text, int32_t flags) {
    if (logFile != INVALID_HANDLE_VALUE) appendLine(text, (flags & kLogTimeStamp) != 0);
    if (flags & kLogOpenViewer) openViewer();
}

void LogClose() {
    if (logFile == INVALID_HANDLE_VALUE) return;
    CloseHandle(logFile);
    logFile = INVALID_HANDLE_VALUE;
}

}  // namespace lathe
