// lathe-server: a stand-in 4D server. Loads the plug-in as a server host
// (host flag bit 25), listens on 127.0.0.1 and answers its clients' requests
// until its standard input ends (when that is a pipe) or Ctrl-C.
//
//   lathe-server [--port N] [--identifier N] [--identifier-fails] [--bound-ms N]
//                [--greet-ms N] [--idle-ms N] [--session-ms N] [--check] [--plugin PATH]
//
// Prints "listening on 127.0.0.1:PORT" once it accepts connections. The
// bounds (harness::ServerOptions): a message must arrive whole within
// --bound-ms (3000), a connection must greet within --greet-ms (1000), a
// greeted connection silent between requests for --idle-ms (30000) is closed,
// and a session with no connection for --session-ms (600000) ends. With
// --check (used by tests) the memory manager scrambles unlocked blocks at
// every allocation, and the exit code is 1 when blocks leaked or guard bytes
// were damaged by the time the plug-in has shut down.
#include "server/socket.h"  // before windows.h
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "server/server.h"
#include "stand_in/stand_in_host.h"
#include "toolbox/testing.h"

namespace {

std::atomic<bool> stopRequested{false};

BOOL WINAPI onConsoleEvent(DWORD) {
    stopRequested = true;
    return TRUE;
}

// Ends the server when the parent closes the pipe of its standard input.
void watchStandardInput() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE || GetFileType(in) != FILE_TYPE_PIPE) return;
    std::thread([in] {
        char buffer[256];
        DWORD n = 0;
        while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        }
        stopRequested = true;
    }).detach();
}

bool parseNumber(const char* text, long long low, long long high, long long* value) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 0);
    if (!*text || *end || v < low || v > high) return false;
    *value = v;
    return true;
}

int usage(const char* message) {
    std::fprintf(stderr,
                 "lathe-server: %s\nusage: lathe-server [--port N] [--identifier N] [--identifier-fails] "
                 "[--bound-ms N] [--greet-ms N] [--idle-ms N] [--session-ms N] [--check] [--plugin PATH]\n",
                 message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    harness::HostOptions hostOptions;
    hostOptions.flags = 1u << 25;
    harness::ServerOptions serverOptions;
    bool identifierFails = false, check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        long long v = 0;
        bool hasValue = i + 1 < argc;
        if (a == "--port" && hasValue && parseNumber(argv[i + 1], 0, 65535, &v)) {
            serverOptions.port = static_cast<uint16_t>(v);
            ++i;
        } else if (a == "--identifier" && hasValue && parseNumber(argv[i + 1], INT32_MIN, UINT32_MAX, &v)) {
            hostOptions.hostIdentifier = static_cast<int32_t>(static_cast<uint32_t>(v));
            ++i;
        } else if (a == "--bound-ms" && hasValue && parseNumber(argv[i + 1], 1, 600000, &v)) {
            serverOptions.boundMs = static_cast<int>(v);
            ++i;
        } else if (a == "--greet-ms" && hasValue && parseNumber(argv[i + 1], 1, 600000, &v)) {
            serverOptions.greetMs = static_cast<int>(v);
            ++i;
        } else if (a == "--idle-ms" && hasValue && parseNumber(argv[i + 1], 1, 3600000, &v)) {
            serverOptions.idleMs = static_cast<int>(v);
            ++i;
        } else if (a == "--session-ms" && hasValue && parseNumber(argv[i + 1], 1, 86400000, &v)) {
            serverOptions.sessionMs = static_cast<int>(v);
            ++i;
        } else if (a == "--plugin" && hasValue) {
            hostOptions.pluginPath = argv[++i];
        } else if (a == "--identifier-fails") {
            identifierFails = true;
        } else if (a == "--check") {
            check = true;
        } else {
            return usage(("bad argument " + a).c_str());
        }
    }

    if (check) TbTestSetScramble(1);
    int32_t liveBefore = TbTestLiveBlocks();
    int exitCode = 0;
    {
        harness::Host host(hostOptions);
        host.identifierFails = identifierFails;
        std::string error;
        if (!host.load(&error)) return usage(error.c_str());
        if (host.startUp() != kStartUpAnswer) return usage("the plug-in did not start");
        {
            harness::Server server(host, serverOptions);
            if (!server.listen(&error)) return usage(error.c_str());
            std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.port()));
            std::fflush(stdout);
            SetConsoleCtrlHandler(onConsoleEvent, TRUE);
            watchStandardInput();
            server.run([] { return stopRequested.load(); });
        }
        host.shutDown();
        if (!host.unservedSelectors().empty()) {
            std::fprintf(stderr, "lathe-server: the plug-in called host selector %d, which is not served\n",
                         static_cast<int>(host.unservedSelectors().front()));
            exitCode = 1;
        }
    }
    if (check) {
        int32_t damaged = TbTestCheckHeap();
        int32_t leaked = TbTestLiveBlocks() - liveBefore;
        if (damaged || leaked) {
            std::fprintf(stderr, "lathe-server: %d block(s) damaged, %d leaked\n", static_cast<int>(damaged),
                         static_cast<int>(leaked));
            exitCode = 1;
        }
    }
    return exitCode;
}
