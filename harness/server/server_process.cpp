// Starting and ending the server process.
#include "server/server_process.h"

#include <cstdio>
#include <cstring>

#include "stand_in/stand_in_host.h"

namespace harness {
namespace {

constexpr DWORD kStartMs = 20000;  // a cold Wine may take a while to start a process
constexpr DWORD kStopMs = 10000;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

ServerProcess::~ServerProcess() {
    if (process_) stop();
}

bool ServerProcess::start(const std::vector<std::string>& arguments, std::string* error) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childInput = nullptr, childOutput = nullptr;
    if (!CreatePipe(&childInput, &input_, &inherit, 0) || !CreatePipe(&output_, &childOutput, &inherit, 0)) {
        *error = "cannot create pipes";
        return false;
    }
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);

    std::string program = programDirectory() + "lathe-server.exe";
    std::string line = quoted(program) + " --check";
    for (const std::string& a : arguments) line += " " + quoted(a);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');
    BOOL created = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &startup, &info);
    CloseHandle(childInput);
    CloseHandle(childOutput);
    if (!created) {
        *error = program + ": cannot start (Windows error " + std::to_string(GetLastError()) + ")";
        release();
        return false;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;

    // Its first line names the port.
    std::string text;
    DWORD startedAt = GetTickCount();
    while (text.find('\n') == std::string::npos) {
        DWORD available = 0;
        if (!PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr)) break;  // it ended
        if (available == 0) {
            if (GetTickCount() - startedAt > kStartMs) break;
            Sleep(5);
            continue;
        }
        char buffer[256];
        DWORD n = 0;
        if (!ReadFile(output_, buffer, available < sizeof buffer ? available : sizeof buffer, &n, nullptr)) break;
        text.append(buffer, n);
    }
    unsigned port = 0;
    if (std::sscanf(text.c_str(), "listening on 127.0.0.1:%u", &port) != 1 || port == 0 || port > 65535) {
        *error = "lathe-server did not start listening; it printed \"" + text + "\"";
        kill();
        return false;
    }
    port_ = static_cast<uint16_t>(port);
    return true;
}

int ServerProcess::stop() {
    if (!process_) return -1;
    CloseHandle(input_);
    input_ = nullptr;
    if (WaitForSingleObject(process_, kStopMs) != WAIT_OBJECT_0) {
        kill();
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    release();
    return static_cast<int>(code);
}

void ServerProcess::kill() {
    if (process_) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, kStopMs);
    }
    release();
}

void ServerProcess::release() {
    for (HANDLE* h : {&process_, &input_, &output_}) {
        if (*h) CloseHandle(*h);
        *h = nullptr;
    }
}

}  // namespace harness
