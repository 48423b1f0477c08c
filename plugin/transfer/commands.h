// The transfer set writer commands: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "host/records.h"

namespace lathe {

// Operation codes of the commands that share TransferCommand.
enum TransferOperation : int32_t {
    kTransferBeginFile = 2,      // 8
    kTransferAddRecord = 3,      // 9
    kTransferEndFile = 4,        // 10
    kTransferBeginSumFile = 12,  // 11
    kTransferAddSumRecord = 13,  // 12
    kTransferEndSumFile = 14,    // 13
    kTransferClose = 99,         // 14
};

// Command 7: a new set in the folder the path names; the context goes to *variable.
int32_t TransferOpen(uint32_t* variable, const uint8_t* headText, const uint8_t* folderPath);
// Commands 8 to 14 on the context in *variable; text is the file or record
// text (a Pascal string) of the operations that take one.
int32_t TransferCommand(int32_t operation, uint32_t* variable, const uint8_t* text);

}  // namespace lathe
