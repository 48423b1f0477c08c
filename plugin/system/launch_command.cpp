// LaunchCommand (80): starts a command line through the interpreter and
// returns as soon as the process exists; the plug-in keeps nothing of it.
#include <windows.h>

#include <cstring>

#include "documents/character_maps.h"
#include "system/commands.h"
#include "lathe/result_codes.h"
#include "system/run_process.h"
#include "system/shell_path.h"
#include "system/text_argument.h"
#include "system/windows_error.h"

namespace lathe {

namespace {
constexpr uint8_t kWritingMap = 1;
}  // namespace

int32_t LaunchCommand(const TextParam* command) {
    int32_t length = liveTextSize(command);
    if (length <= 0) return kBadParameter;
    const char* interpreter = shellPath();
    if (!interpreter) return kFailed;  // no command interpreter found
    size_t prefix = commandLinePrefixLength(interpreter);
    Ptr line = TbNewPtr(static_cast<int32_t>(prefix + static_cast<size_t>(length) + 1));
    if (!line) return kOutOfMemory;
    char* text = writeCommandLinePrefix(interpreter, line);
    // The text is read only now: the allocation above may have moved it.
    std::memcpy(text, *liveText(command), static_cast<size_t>(length));
    mapBytes(text, length, kWritingMap);  // the interpreter's path stays as Windows gave it
    text[length] = 0;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    int32_t answer = 0;
    if (CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, kChildCreationFlags, nullptr, nullptr, &startup,
                       &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        answer = lastWindowsError();
    }
    TbDisposePtr(line);
    return answer;
}

}  // namespace lathe
