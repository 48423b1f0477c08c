// The transfer set checker: reads a folder with ordinary file I/O, reports
// the summary records and every data file, and stops at the first rule a
// receiving system relies on that the set breaks.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace transfer_check {

// The first broken rule: the file, the byte offset in it (-1 when the rule
// concerns the file as a whole) and what is wrong. `unchecked` marks a set
// that could not be read at all (its folder missing, unnamable or too deep,
// a read that failed, or a sum the conversion table leaves unknown): what
// that rule holds is not known then.
struct Finding {
    std::string file;
    int64_t offset = -1;
    std::string rule;
    bool unchecked = false;
};

struct CheckOptions {
    bool showRecords = true;  // print each block's record bytes
    // The 256-byte conversion table the set was written through (the "CONV"
    // 15000 resource); empty when the records were written as they are. The
    // sums are read from the texts the table was given, not its output.
    std::vector<uint8_t> table;
};

// Checks the set in `folder`, writing the report to `report`. Answers true
// when every rule holds; otherwise false, with the first broken rule in *broken.
// The folder's path is in the ANSI code page, or in UTF-16.
bool checkTransferSet(const std::string& folder, std::ostream& report, Finding* broken,
                      const CheckOptions& options = {});
bool checkTransferSet(const std::wstring& folder, std::ostream& report, Finding* broken,
                      const CheckOptions& options = {});

// "DE001, offset 511: rule" (without the offset when it is -1).
std::string describe(const Finding& finding);

}  // namespace transfer_check
