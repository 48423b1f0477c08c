// The TransferContext: the writer's state from TransferOpen to TransferClose,
// in a zero-filled Handle that the 4D method keeps in a longint variable and
// that the plug-in lends to it. It stays locked from TransferOpen to its
// disposal, so pointers into it stay valid across the allocations that
// opening and writing files make, and a record costs no call of the memory
// manager.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/live_object.h"
#include "host/records.h"
#include "transfer/conversion_table.h"
#include "transfer/document_sink.h"
#include "transfer/transfer_records.h"

namespace lathe::transfer {

constexpr uint32_t kTransferSignature = fourCC("DATV");
static_assert(~kTransferSignature == 0xBBBEABA9u);

struct TransferContext {
    uint32_t signature;  // kTransferSignature while the set is open, its complement after
    int16_t volume;      // the target folder
    int32_t directory;
    DocumentStream* summary;  // "DV01"
    DocumentStream* plain;    // the open plain data file; null when none is open
    DocumentStream* summed;   // the open summed data file; null when none is open
    SummaryFile records;      // summary records 1 to 3; record 1 holds the file counter
    double sum;               // the open summed data file's running sum
    ConversionTable table;
    uint8_t tableIsIdentity;  // records are then written as they are, not byte by byte through the table
    uint8_t namesUsedUp;      // DE001..DE999 and DE000 are all taken: later Begins are refused
};
static_assert(offsetof(TransferContext, signature) == 0);
static_assert(sizeof(SummaryFile) == 3 * kRecordSize);

// Only a context the plug-in made and lent is found: a BLOB that merely
// starts with the signature, or a set already closed, is not.
constexpr ObjectKind kTransferSetKind{kTransferSignature, 0, sizeof(TransferContext), false, Tracking::Lent};

}  // namespace lathe::transfer
