// Getting the host's print record and validating it in the host's bracket.
#include "printing/print_record.h"

#include "host/call_host.h"
#include "host/live_object.h"
#include "lathe/result_codes.h"

namespace lathe {

int32_t getHostPrintRecord(Handle* record) {
    HostBlock block{};
    callHost(kHostPrintRecord, block);
    *record = nullptr;
    if (block.result != 0) return block.result;
    Handle h = liveHandle(block.handle);
    // The null test comes first, so the size is asked only of a live Handle. A larger record is
    // accepted.
    if (!h || TbGetHandleSize(h) < static_cast<int32_t>(sizeof(TPrint))) return kMissingHandle;
    *record = h;
    return 0;
}

int32_t validatePrintRecord(Handle record) {
    HostBlock block{};
    callHost(kHostPrintingBegin, block);
    TbPrOpen();
    int32_t result = TbPrError();
    // The layer is closed only if it opened. Its close stays inside the host's bracket, and the
    // end call below is reached on both paths.
    if (result == 0) {
        result = TbPrValidate(record) ? kPrintRecordChanged : 0;
        TbPrClose();
    }
    callHost(kHostPrintingEnd, block);
    return result;
}

}  // namespace lathe
