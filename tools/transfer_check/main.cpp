// transfer-check: checks a transfer set before it is sent.
//   transfer-check [--quiet] FOLDER
//   transfer-check --help
// Prints the summary records and each data file (with --quiet, without the
// record bytes); exits 0 when the set is sound, 1 at the first broken rule
// (named on the last line with its file and offset), 2 on a usage error.
#include <cstring>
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
    "with its file and offset on the last line), 2 on a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    transfer_check::CheckOptions options;
    const char* folder = nullptr;
    int folders = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return 0;
        }
        if (std::strcmp(argv[i], "--quiet") == 0 || std::strcmp(argv[i], "-q") == 0) {
            options.showRecords = false;
        } else if (argv[i][0] == '-') {
            std::cerr << "transfer-check: unknown option " << argv[i] << "\n" << kUsage;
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
    return transfer_check::checkTransferSet(folder, std::cout, nullptr, options) ? 0 : 1;
}
