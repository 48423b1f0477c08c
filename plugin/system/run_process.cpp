// runProcess: the one way the plug-in starts a process with standard handles.
#include "system/run_process.h"

#include <cstring>
#include <initializer_list>

#include "host/call_host.h"
#include "system/shell_path.h"
#include "system/work_buffers.h"

namespace lathe {

namespace {

constexpr char kSwitch[] = " /c ";

// The three standard handles of a child; whichever are open are closed when
// the set goes out of scope.
struct StandardHandles {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    HANDLE error = INVALID_HANDLE_VALUE;
    void close() {
        for (HANDLE* h : {&input, &output, &error}) {
            if (*h != INVALID_HANDLE_VALUE) CloseHandle(*h);
            *h = INVALID_HANDLE_VALUE;
        }
    }
    ~StandardHandles() { close(); }
};

HANDLE openForChild(const char* path, DWORD access, DWORD share, DWORD disposition, SECURITY_ATTRIBUTES& inherit) {
    return CreateFileA(path, access, share, &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void waitForExit(HANDLE process) {
    do {
        HostBlock block;
        callHost(kHostIdle, block);
    } while (WaitForSingleObject(process, 10) == WAIT_TIMEOUT);
}

}  // namespace

size_t commandLinePrefixLength(const char* interpreter) { return std::strlen(interpreter) + sizeof kSwitch - 1; }

char* writeCommandLinePrefix(const char* interpreter, char* dest) {
    size_t n = std::strlen(interpreter);
    std::memcpy(dest, interpreter, n);
    std::memcpy(dest + n, kSwitch, sizeof kSwitch - 1);
    return dest + n + sizeof kSwitch - 1;
}

bool buildCommandLine(const char* interpreter, const char* command, char* dest, size_t capacity) {
    size_t n = std::strlen(command);
    if (commandLinePrefixLength(interpreter) + n + 1 > capacity) return false;
    std::memcpy(writeCommandLinePrefix(interpreter, dest), command, n + 1);
    return true;
}

int32_t runProcess(const char* command, HANDLE input, const char* outputPath, const char* errorPath, bool wait) {
    if (!command || !*command) return kRefused;
    const char* interpreter = shellPath();
    if (!interpreter) return kFailed;  // no command interpreter found
    // A command line that does not fit is refused whole: a cut one would run
    // a different command.
    char* commandLine = commandLineBuffer();
    if (!buildCommandLine(interpreter, command, commandLine, kCommandLineBufferSize)) return kBadParameter;

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    static_assert(sizeof(SECURITY_ATTRIBUTES) == 12);
    StandardHandles child;
    if (input != INVALID_HANDLE_VALUE) {
        HANDLE self = GetCurrentProcess();
        // Without its input the command would read "NUL" and run on wrong
        // data, so a failed duplication starts nothing.
        if (!DuplicateHandle(self, input, self, &child.input, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
            child.input = INVALID_HANDLE_VALUE;
            return lastWindowsError();
        }
    }
    // OPEN_ALWAYS: an existing file is written from its start and not shortened.
    // A capture file that cannot be opened starts nothing: the command's
    // output would go to NUL and its caller take the empty file for it.
    if (outputPath && *outputPath) {
        child.output = openForChild(outputPath, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, inherit);
        if (child.output == INVALID_HANDLE_VALUE) return lastWindowsError();
    }
    if (errorPath && *errorPath) {
        child.error = openForChild(errorPath, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, inherit);
        if (child.error == INVALID_HANDLE_VALUE) return lastWindowsError();
    }
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (child.input == INVALID_HANDLE_VALUE)
        child.input = openForChild("NUL", GENERIC_READ, kShareAll, OPEN_EXISTING, inherit);
    if (child.output == INVALID_HANDLE_VALUE)
        child.output = openForChild("NUL", GENERIC_WRITE, kShareAll, OPEN_EXISTING, inherit);
    if (child.error == INVALID_HANDLE_VALUE)
        child.error = openForChild("NUL", GENERIC_WRITE, kShareAll, OPEN_EXISTING, inherit);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    static_assert(sizeof(STARTUPINFOA) == 68);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child.input;
    startup.hStdOutput = child.output;
    startup.hStdError = child.error;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, kChildCreationFlags, nullptr, nullptr, &startup,
                        &process))
        return lastWindowsError();
    // The child has its own copies now. Ours are closed before the wait:
    // a process started from inside the wait (the host may call the plug-in
    // again) would otherwise inherit them and keep these files open.
    child.close();

    int32_t answer = 0;
    if (wait) {
        waitForExit(process.hProcess);
        DWORD code = 0;
        answer = GetExitCodeProcess(process.hProcess, &code) ? static_cast<int32_t>(code) : lastWindowsError();
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return answer;
}

}  // namespace lathe
