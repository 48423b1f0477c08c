// Answers of the print settings and picture area commands besides 0, the
// Toolbox's memory codes, the printing layer's codes and the host's codes
// from selector 130, which pass through unchanged.
#pragma once
#include <cstdint>

constexpr int32_t kPrintRecordChanged = 1;   // validation had to change the record for the current printer
constexpr int32_t kNoBlobVariable = -1;      // PrintSettingsToBlob got no variable
constexpr int32_t kNoPrintData = -2;         // the Windows print data or its device-mode block is missing or unusable
constexpr int32_t kOtherDeviceMode = -3;     // the BLOB was saved for a device-mode block of another size
constexpr int32_t kNotAPictureArea = -50;    // the variable holds no live picture area
constexpr int32_t kMissingHandle = -109;     // the host gave no print record, or the BLOB variable holds no Handle
