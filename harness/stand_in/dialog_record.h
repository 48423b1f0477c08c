// What a file dialog asked the host for, kept so that tests and scripts can
// check where it started and what it offered.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace harness {

struct DialogRecord {
    int32_t kind = 0;  // 1 open, 2 save; 0 before the first dialog
    std::string prompt;
    std::string defaultName;
    std::string startFolder;      // "" for the default place
    int16_t typeCount = 0;        // -1 all files
    std::vector<uint32_t> types;  // four-character codes
    int16_t dialogID = 0;
    int count = 0;  // dialogs shown so far
};

}  // namespace harness
