// Locking and reading the Windows print data of a print record.
#include "printing/print_data.h"

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstring>

#include "printing/print_settings_blob.h"

namespace lathe {

static_assert(offsetof(PRINTDLGA, hDevMode) == 8);
static_assert(offsetof(PRINTDLGA, Flags) == kDialogFieldsOffset);
// The saved fields run from Flags through the end of nCopies, 20 + 14 = 34, so they can be copied
// as one run of bytes.
static_assert(offsetof(PRINTDLGA, nCopies) + sizeof(WORD) == kDialogFieldsOffset + kDialogFieldsSize);
static_assert(offsetof(DEVMODEA, dmSize) == 36);
static_assert(offsetof(DEVMODEA, dmDriverExtra) == 38);

namespace {

constexpr SIZE_T kDialogBytesUsed = kDialogFieldsOffset + kDialogFieldsSize;
constexpr SIZE_T kDevModeSizeFieldsEnd = offsetof(DEVMODEA, dmDriverExtra) + sizeof(WORD);

// Copies the bytes, so the address need not be aligned.
uint16_t word16(const uint8_t* p) {
    uint16_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Added in 32 bits: two 16-bit sizes can total 131070, which would wrap in 16.
uint32_t declaredSize(const uint8_t* devMode) {
    return uint32_t(word16(devMode + offsetof(DEVMODEA, dmSize))) + word16(devMode + offsetof(DEVMODEA, dmDriverExtra));
}

}  // namespace

// Compares both size fields in one go, bytes 36 to 39. The saved copy must hold at least 40 bytes,
// and ok() must be true.
bool LockedPrintData::sameSizes(const uint8_t* savedDevMode) const {
    return std::memcmp(savedDevMode + offsetof(DEVMODEA, dmSize), devMode_ + offsetof(DEVMODEA, dmSize),
                       kDevModeSizeFieldsEnd - offsetof(DEVMODEA, dmSize)) == 0;
}

LockedPrintData::LockedPrintData(Handle record) {
    HGLOBAL dialog = static_cast<HGLOBAL>(TbGetPrintData(record));
    if (!dialog) return;
    dialog_ = static_cast<uint8_t*>(GlobalLock(dialog));
    if (!dialog_) return;
    // Noted only once the lock has succeeded, so the destructor unlocks exactly what was locked.
    dialogBlock_ = dialog;
    if (GlobalSize(dialog) < kDialogBytesUsed) return;

    HGLOBAL devMode;
    std::memcpy(&devMode, dialog_ + offsetof(PRINTDLGA, hDevMode), sizeof devMode);
    if (!devMode) return;
    auto* bytes = static_cast<uint8_t*>(GlobalLock(devMode));
    if (!bytes) return;
    devModeBlock_ = devMode;
    // A block shorter than the sizes it declares would be read past its end.
    SIZE_T held = GlobalSize(devMode);
    // Must come before declaredSize(), which reads up to byte 39.
    if (held < kDevModeSizeFieldsEnd) return;
    uint32_t size = declaredSize(bytes);
    if (size < kDevModeSizeFieldsEnd || size > held) return;
    // Set only after every check, since ok() tests this pointer.
    devMode_ = bytes;
    devModeSize_ = size;
}

LockedPrintData::~LockedPrintData() {
    if (devModeBlock_) GlobalUnlock(devModeBlock_);
    if (dialogBlock_) GlobalUnlock(dialogBlock_);
}

// Call only when ok() is true; otherwise dialog_ may be null.
uint8_t* LockedPrintData::dialogFields() const { return dialog_ + kDialogFieldsOffset; }

}  // namespace lathe
