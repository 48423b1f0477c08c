// A lathe-server process run in the background, for tests and method
// scripts: started with its standard input and output on pipes, its port
// read from the line it prints, stopped by closing its input (it then shuts
// its plug-in down and reports leaks in its exit code) or killed outright to
// play a server that has gone.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();  // stops it when it still runs
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts lathe-server (beside the running program) with `arguments`
    // and "--check"; false with a message when it does not start listening
    // within a bound.
    bool start(const std::vector<std::string>& arguments, std::string* error);
    uint16_t port() const { return port_; }
    bool running() const { return process_ != nullptr; }

    // Closes its input and waits for it to end; answers its exit code, or
    // -1 when it had to be killed.
    int stop();
    // Ends it at once, without a shut-down.
    void kill();

private:
    void release();

    HANDLE process_ = nullptr;
    HANDLE input_ = nullptr;   // our end of its standard input
    HANDLE output_ = nullptr;  // our end of its standard output
    uint16_t port_ = 0;
};

}  // namespace harness
