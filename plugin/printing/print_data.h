// The Windows print data beside a print record, locked for the length of one
// command: the print dialog structure (PRINTDLG) in a Windows global block and
// the device-mode block (DEVMODE) its field at byte 8 names. The blocks are
// locked with GlobalLock, the dialog first, and unlocked in the reverse order
// when the object goes, on every path.
#pragma once
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

class LockedPrintData {
public:
    // Locks the print data of `record`. ok() is false when the record has
    // none, when either block cannot be locked, or when a block is shorter
    // than the fields read from it (the dialog's first 34 bytes; the device
    // mode's size fields and the S bytes they declare).
    explicit LockedPrintData(Handle record);
    ~LockedPrintData();
    LockedPrintData(const LockedPrintData&) = delete;
    LockedPrintData& operator=(const LockedPrintData&) = delete;

    bool ok() const { return devMode_ != nullptr; }
    uint8_t* dialogFields() const;  // bytes 20 to 33 of the dialog structure
    uint8_t* devMode() const { return devMode_; }
    uint32_t devModeSize() const { return devModeSize_; }  // S: structure size + driver-extra size
    // Whether a saved copy of a device-mode block declares the same structure
    // and driver-extra sizes as the locked block.
    bool sameSizes(const uint8_t* savedDevMode) const;

private:
    void* dialogBlock_ = nullptr;
    void* devModeBlock_ = nullptr;
    uint8_t* dialog_ = nullptr;
    uint8_t* devMode_ = nullptr;
    uint32_t devModeSize_ = 0;
};

}  // namespace lathe
