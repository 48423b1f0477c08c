// The print settings commands: the host's print record and its Windows print
// data saved into a BLOB and restored from one, and page margins.
#include <cstring>

#include "host/blob_variable.h"
#include "host/live_object.h"
#include "printing/commands.h"
#include "printing/print_data.h"
#include "printing/print_record.h"
#include "printing/print_settings_blob.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

TPrint& recordOf(Handle record) { return *reinterpret_cast<TPrint*>(*record); }

}  // namespace

int32_t PrintSettingsToBlob(uint32_t* variable) {
    if (!variable) return kFailed;  // no BLOB variable given
    Handle record;
    if (int32_t err = getHostPrintRecord(&record)) return err;
    LockedPrintData data(record);
    if (!data.ok()) return kNoPrintData;

    uint32_t size = data.devModeSize();
    OSErr err;
    Handle blob = sizeBlobVariable(variable, static_cast<int32_t>(kDeviceModeOffset + size), &err);
    if (!blob) return err;
    // Resizing may have moved the print record (the BLOB could even be it):
    // both are reached afresh, and the record is copied as overlapping bytes.
    auto* bytes = reinterpret_cast<uint8_t*>(*blob);
    std::memmove(bytes + offsetof(PrintSettingsBlob, record), *record, sizeof(TPrint));
    std::memcpy(bytes + offsetof(PrintSettingsBlob, dialogFields), data.dialogFields(), kDialogFieldsSize);
    std::memcpy(bytes + kDeviceModeOffset, data.devMode(), size);
    return 0;
}

int32_t PrintSettingsFromBlob(uint32_t value) {
    Handle blob = liveHandle(value);
    if (!blob) return kMissingHandle;
    Handle record;
    if (int32_t err = getHostPrintRecord(&record)) return err;
    {
        LockedPrintData data(record);
        if (!data.ok()) return kNoPrintData;
        uint32_t size = data.devModeSize();
        if (static_cast<uint32_t>(TbGetHandleSize(blob)) != kDeviceModeOffset + size) return kOtherDeviceMode;
        const auto* saved = reinterpret_cast<const uint8_t*>(*blob);
        // A BLOB of the right length whose device-mode block declares other
        // sizes was saved for another printer (or damaged): copied in, it
        // would make the block claim bytes it does not hold.
        if (!data.sameSizes(saved + kDeviceModeOffset)) return kOtherDeviceMode;

        auto* current = reinterpret_cast<uint8_t*>(*record);
        std::memmove(current, saved, kJobBytesFirst);
        std::memmove(current + kJobBytesEnd, saved + kJobBytesEnd, sizeof(TPrint) - kJobBytesEnd);
        std::memcpy(data.dialogFields(), saved + offsetof(PrintSettingsBlob, dialogFields), kDialogFieldsSize);
        std::memcpy(data.devMode(), saved + kDeviceModeOffset, size);
    }
    return validatePrintRecord(record);
}

int32_t PrintSetMargins(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    Handle record;
    if (int32_t err = getHostPrintRecord(&record)) return err;
    TPrint& p = recordOf(record);
    p.rPage.bottom = wrap16(p.rPage.bottom - wrap16(top + bottom));
    p.rPage.right = wrap16(p.rPage.right - wrap16(left + right));
    p.rPaper.top = wrap16(p.rPaper.top - top);
    p.rPaper.left = wrap16(p.rPaper.left - left);
    p.rPaper.bottom = wrap16(p.rPaper.bottom - top);
    p.rPaper.right = wrap16(p.rPaper.right - left);
    p.rPagePT = p.rPage;
    return validatePrintRecord(record);
}

}  // namespace lathe
