// transfer-check: checks a transfer set before it is sent.
//   transfer-check [--quiet] FOLDER
//   transfer-check --help
// Prints the summary records and each data file (with --quiet, without the
// record bytes); exits 0 when the set is sound, 1 at the first broken rule
// (named on the last line with its file and offset), 2 on a usage error, 3
// when the folder cannot be checked (missing, its path outside the ANSI code
// page or too long, a read that failed).
// The arguments are taken in UTF-16, so that a folder named outside the ANSI
// code page is named as such rather than as another, missing, folder.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <iostream>

#include "tools/transfer_check/set_checker.h"

namespace {

const char kUsage[] =
    "usage: transfer-check [--quiet] FOLDER\n"
    "       transfer-check --help\n"
    "Reads the transfer set in FOLDER (its summary file DV01 and the data files\n"
    "DE001, DE002, ...) as the receiving system does, and prints the summary\n"
    "records and every data file: kind, number, blocks, last offset, sum and,\n"
    "without --quiet (-q), the record bytes of each block.\n"
    "Exit status: 0 when every rule holds, 1 at the first broken rule (named\n"
    "with its file and offset on the last line), 2 on a usage error, 3 when the\n"
    "folder cannot be checked (missing, not a folder, its path outside the ANSI\n"
    "code page or too long, a read that failed).\n";

std::string narrow(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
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
