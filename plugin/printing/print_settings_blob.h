// The BLOB that PrintSettingsToBlob writes and PrintSettingsFromBlob reads: the
// host's print record, the page-range and copy fields of the Windows print
// dialog structure, then the whole device-mode block. Plain bytes in the
// machine's order, exactly sizeof(PrintSettingsBlob) + S long, where S is the
// device-mode block's structure size plus its driver-extra size.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/toolbox.h"

namespace lathe {

// Bytes 20 to 33 of the print dialog structure (PRINTDLG): the flags word, then
// the from, to, minimum and maximum page and the copy count.
constexpr size_t kDialogFieldsOffset = 20;
constexpr size_t kDialogFieldsSize = 14;

#pragma pack(push, 2)
struct PrintSettingsBlob {
    uint8_t record[sizeof(TPrint)];           // the print record, byte for byte
    uint8_t dialogFields[kDialogFieldsSize];  // bytes 20 to 33 of the print dialog structure
    // The device-mode block follows, S bytes.
};
#pragma pack(pop)
static_assert(offsetof(PrintSettingsBlob, record) == 0);
static_assert(offsetof(PrintSettingsBlob, dialogFields) == 120);
static_assert(sizeof(PrintSettingsBlob) == 134);
constexpr size_t kDeviceModeOffset = sizeof(PrintSettingsBlob);

// Bytes 66 to 73 of the print record belong to the job under way (its copy
// count, document loop and "from user" bytes and the address of its idle
// routine, which means nothing in another session): restoring settings keeps
// the current record's.
constexpr size_t kJobBytesFirst = offsetof(TPrint, iCopies);
constexpr size_t kJobBytesEnd = offsetof(TPrint, pFileName);
static_assert(kJobBytesFirst == 66 && kJobBytesEnd == 74);

}  // namespace lathe
