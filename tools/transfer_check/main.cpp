// transfer-check: checks a transfer set before it is sent.
//   transfer-check [--quiet] [--table FILE] FOLDER
//   transfer-check --help
// Prints the summary records and each data file (with --quiet, without the
// record bytes; with --table, the sums read through the conversion table
// the set was written with, a file of its 256 bytes); exits 0 when the set is sound, 1 at the first broken rule
// (named on the last line with its file and offset), 2 on a usage error, 3
// when the folder cannot be checked (missing, its path outside the ANSI code
// page or too long, a read that failed, a sum the table leaves unknown).
// The arguments are taken in UTF-16, so that a folder named outside the ANSI
// code page is named as such rather than as another, missing, folder.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <vector>
#include <iostream>

#include "tools/transfer_check/set_checker.h"

namespace {

const char kUsage[] =
    "usage: transfer-check [--quiet] [--table FILE] FOLDER\n"
    "       transfer-check --help\n"
    "Reads the transfer set in FOLDER (its summary file DV01 and the data files\n"
    "DE001, DE002, ...) as the receiving system does, and prints the summary\n"
    "records and every data file: kind, number, blocks, last offset, sum and,\n"
    "without --quiet (-q), the record bytes of each block. A set written through\n"
    "a conversion table (resource \"CONV\" 15000) has its sums checked with\n"
    "--table FILE, FILE holding the table's 256 bytes.\n"
    "Exit status: 0 when every rule holds, 1 at the first broken rule (named\n"
    "with its file and offset on the last line), 2 on a usage error, 3 when the\n"
    "folder cannot be checked (missing, not a folder, its path outside the ANSI\n"
    "code page or too long, a read that failed, a sum the table leaves unknown).\n";

std::string narrow(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// The conversion table from its file: a disk file of exactly 256 bytes
// (a pipe or a device is never read), else a message.
std::string readTable(const wchar_t* path, std::vector<uint8_t>* table) {
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "the table " + narrow(path) + " cannot be opened";
    LARGE_INTEGER size{};
    const bool disk = GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size);
    uint8_t bytes[256];
    DWORD done = 0;
    const bool read = disk && size.QuadPart == 256 && ReadFile(h, bytes, sizeof bytes, &done, nullptr) && done == 256;
    CloseHandle(h);
    if (!disk) return "the table " + narrow(path) + " is not a regular file";
    if (!read) return "the table " + narrow(path) + " is not 256 bytes long";
    table->assign(bytes, bytes + 256);
    return "";
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) {
        std::cerr << kUsage;
        return 2;
    }
    transfer_check::CheckOptions options;
    const wchar_t* folder = nullptr;
    int folders = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--help") == 0 || std::wcscmp(argv[i], L"-h") == 0) {
            std::cout << kUsage;
            return 0;
        }
        if (std::wcscmp(argv[i], L"--quiet") == 0 || std::wcscmp(argv[i], L"-q") == 0) {
            options.showRecords = false;
        } else if (std::wcscmp(argv[i], L"--table") == 0) {
            std::string fault = i + 1 < argc ? readTable(argv[++i], &options.table) : "--table needs the table's file";
            if (!fault.empty()) {
                std::cerr << "transfer-check: " << fault << "\n";
                return 2;
            }
        } else if (argv[i][0] == L'-') {
            std::cerr << "transfer-check: unknown option " << narrow(argv[i]) << "\n" << kUsage;
            return 2;
        } else {
            folder = argv[i];
            ++folders;
        }
    }
    if (folders != 1) {
        std::cerr << kUsage;
        return 2;
    }
    transfer_check::Finding finding;
    if (transfer_check::checkTransferSet(std::wstring(folder), std::cout, &finding, options)) return 0;
    return finding.unchecked ? 3 : 1;
}
