// The text description of a resource file that the resource compiler reads.
//
//   # a comment
//   resource "STR#" 16666 "Progress texts" purgeable
//       strings
//           "Pause"
//           "Stop"
//       end
//   end
//
// A resource names its type (four characters), its ID, optionally its name,
// then any of the attributes sysheap, purgeable, locked, protected, preload.
// Its data is the items that follow, in order, up to its "end":
//   byte N ...       8-bit numbers
//   int16 N ...      16-bit numbers in the machine's byte order (as the plug-in
//   int32 N ...      reads integers in memory); int16be and int32be are big-endian
//   hex 0A FF ...    bytes in hexadecimal
//   text "..."       the characters, without a length
//   pstring "..."    a Pascal string: a length byte, then the characters
//   strings ... end  a string list: a 16-bit count, then each quoted line as a
//                    Pascal string
//   charmap windows-to-host | host-to-windows
//                    the 128 bytes of a character map through the Toolbox's
//                    conversion: entry i is the image of code 128 + i
// Numbers are decimal or 0x hexadecimal, negative where the width allows.
// Quoted texts are in the host's character set; \" \\ \n \r \t and \xHH escape.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct ResourceSpec {
    uint32_t type = 0;
    int16_t id = 0;
    bool named = false;
    std::string name;
    uint8_t attributes = 0;
    std::vector<uint8_t> data;
    int line = 0;  // where it was described, for messages
};

// Parses a description; on failure answers false with "SOURCE:LINE: message".
bool parseDescription(const std::string& text, const std::string& source, std::vector<ResourceSpec>& resources,
                      std::string* error);

}  // namespace rescomp
