// A child program for the tests of process starting. When LATHE_RECORDING
// names a file, it first writes its own command line there (as a replacement
// for another program, it shows how that program was started). Then it does
// what its first argument says:
//   cat        copies standard input to standard output
//   cat-err    copies standard input to standard error
//   hex-in     writes standard input as upper-case hexadecimal digits
//   write HEX  writes the bytes given in hexadecimal to standard output
//   fill N     writes N bytes "0123456789" repeated, no line ends
//   sleep MS   waits MS milliseconds
//   exit N     ends with exit code N
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string readAll(HANDLE in) {
    std::string s;
    char buffer[4096];
    DWORD n;
    while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0) s.append(buffer, n);
    return s;
}

void writeAll(HANDLE out, const std::string& s) {
    DWORD n;
    if (!s.empty()) WriteFile(out, s.data(), static_cast<DWORD>(s.size()), &n, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    char recording[MAX_PATH];
    if (GetEnvironmentVariableA("LATHE_RECORDING", recording, sizeof recording)) {
        HANDLE f = CreateFileA(recording, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        writeAll(f, GetCommandLineA());
        CloseHandle(f);
    }
    if (argc < 2) return 0;
    std::string mode = argv[1];
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (mode == "cat") writeAll(out, readAll(in));
    if (mode == "cat-err") writeAll(GetStdHandle(STD_ERROR_HANDLE), readAll(in));
    if (mode == "hex-in") {
        std::string s = readAll(in), hex;
        char two[3];
        for (unsigned char c : s) {
            std::snprintf(two, sizeof two, "%02X", c);
            hex += two;
        }
        writeAll(out, hex);
    }
    if (mode == "write" && argc > 2) {
        std::string bytes;
        for (const char* p = argv[2]; p[0] && p[1]; p += 2)
            bytes += static_cast<char>(std::strtol(std::string(p, 2).c_str(), nullptr, 16));
        writeAll(out, bytes);
    }
    if (mode == "fill" && argc > 2) {
        long n = std::strtol(argv[2], nullptr, 10);
        std::string s;
        for (long i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
        writeAll(out, s);
    }
    if (mode == "sleep" && argc > 2) Sleep(static_cast<DWORD>(std::strtol(argv[2], nullptr, 10)));
    if (mode == "exit" && argc > 2) return static_cast<int>(std::strtol(argv[2], nullptr, 10));
    return 0;
}
