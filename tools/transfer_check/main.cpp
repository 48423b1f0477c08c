// transfer-check: checks a transfer set before it is sent.
//   transfer-check [--quiet] FOLDER
// Prints the summary records and each data file (with --quiet, without the
// record bytes); exits 0 when the set is sound, 1 at the first broken rule
// (named on the last line with its file and offset), 2 on a usage error.
#include <cstring>
#include <iostream>

#include "tools/transfer_check/set_checker.h"

int main(int argc, char** argv) {
    transfer_check::CheckOptions options;
    const char* folder = nullptr;
    int folders = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quiet") == 0 || std::strcmp(argv[i], "-q") == 0) {
            options.showRecords = false;
        } else {
            folder = argv[i];
            ++folders;
        }
    }
    if (folders != 1) {
        std::cerr << "usage: transfer-check [--quiet] FOLDER\n";
        return 2;
    }
    return transfer_check::checkTransferSet(folder, std::cout, nullptr, options) ? 0 : 1;
}
