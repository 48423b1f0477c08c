// The transfer writer commands 7 to 14: TransferOpen creates the context and
// "DV01"; the others share one entry that checks the context and the state
// of the data file kind before running their operation.
#include <cassert>
#include <cstring>

#include "host/live_object.h"
#include "host/memory_failure.h"
#include "host/toolbox.h"
#include "lathe/result_codes.h"
#include "transfer/commands.h"
#include "transfer/conversion_resource.h"
#include "transfer/transfer_context.h"
#include "transfer/transfer_format.h"

namespace lathe {

namespace transfer {
namespace {

const uint8_t kEmptyText[1] = {0};

const uint8_t* textOrEmpty(const uint8_t* text) { return text ? text : kEmptyText; }

// Opens a file of the set in the set's folder, created when missing and
// emptied otherwise; null when it cannot be.
DocumentStream* openSetFile(const TransferContext& context, const char* name) {
    uint8_t pascalName[8];
    size_t n = std::strlen(name);
    pascalName[0] = static_cast<uint8_t>(n);
    std::memcpy(pascalName + 1, name, n);
    return openDocumentAt(context.volume, context.directory, pascalName, kOpenCreateEmptyReadWrite).stream;
}

// The folder the path names: its volume and its own directory ID. Only an
// existing folder will do, so that a mistyped path cannot send the set's
// files into the folder above it or into the current folder.
OSErr resolveFolder(const uint8_t* path, int16_t* volume, int32_t* directory) {
    FileSpec location;
    std::memset(&location, 0, sizeof location);
    OSErr made = TbMakeFileSpec(0, 0, path, &location);
    if (made == kFileNotFound) return kFolderNotFound;
    if (made != 0) return made;
    uint8_t name[256];
    std::memcpy(name, location.name, sizeof name);
    CatalogQuery query;
    std::memset(&query, 0, sizeof query);
    query.name = name;
    query.volume = location.volume;
    query.directory = location.directory;
    query.index = 0;
    if (TbGetCatalogInfo(&query) != 0 || !(query.attributes & kCatalogFolder)) return kFolderNotFound;
    *volume = location.volume;
    *directory = query.directory;
    return 0;
}

// Opens a data file and writes its head. Its summary record is taken over
// only once the file exists, so that "DV01" never names a file that was not
// created.
template <typename Record>
int32_t openDataFile(TransferContext& c, DocumentStream*& stream, Record& kept, const Record& built, const char* name,
                     void (*writeHead)(ByteSink&, const HeadRecord&, const Record&)) {
    stream = openSetFile(c, name);
    if (!stream) return kFileNotOpen;
    kept = built;
    DocumentSink sink(stream);
    writeHead(sink, c.records.head, kept);
    return sink.failed() ? kIOError : 0;
}

int32_t beginFile(TransferContext& c, bool summed, const uint8_t* fileText) {
    uint16_t sequence = advanceCounter(c.records.head);
    // A set holds the names DE001 to DE999 and one DE000: a later file would
    // empty the one of that name, so it is refused as a file that cannot be created.
    if (sequence == 1001) c.namesUsedUp = 1;
    if (summed) c.sum = 0;
    if (c.namesUsedUp) return kFileNotOpen;
    char name[6];
    dataFileName(sequence, name);
    if (summed) {
        SumFileRecord record;
        buildSumFileRecord(record, fileText, c.records.head, sequence, c.table);
        return openDataFile(c, c.summed, c.records.sum, record, name, writeSumFileHead);
    }
    PlainFileRecord record;
    buildPlainFileRecord(record, fileText, c.records.head, sequence, c.table);
    return openDataFile(c, c.plain, c.records.plain, record, name, writePlainFileHead);
}

int32_t addRecord(TransferContext& c, bool summed, const uint8_t* recordText) {
    DocumentSink sink(summed ? c.summed : c.plain);
    if (c.tableIsIdentity) writeRecord(sink, recordText);
    else writeRecord(sink, recordText, c.table);
    if (summed) c.sum += readRecordNumber(recordText);
    return sink.failed() ? kIOError : 0;
}

int32_t endFile(TransferContext& c, bool summed) {
    DocumentStream*& stream = summed ? c.summed : c.plain;
    {
        DocumentSink sink(stream);
        if (summed) finishSumFile(sink, c.records.sum, c.sum);
        else finishPlainFile(sink, c.records.plain);
    }
    return closeFailed(stream) ? kIOError : 0;
}

// Ends the set. Data files still open are finished first, as their End
// commands would, so that their records and summary counts are not lost.
int32_t closeSet(TransferContext& c) {
    int32_t result = 0;
    if (c.plain && endFile(c, false) != 0) result = kIOError;
    if (c.summed && endFile(c, true) != 0) result = kIOError;
    c.records.head.openMark = ' ';
    {
        DocumentSink sink(c.summary);
        writeSummaryFile(sink, c.records);
    }
    if (closeFailed(c.summary)) result = kIOError;
    return result;
}

// Ends the context's life: the signature is complemented so that a stale
// copy of the handle value is refused, and the variable is cleared.
void disposeContext(Handle h, uint32_t* variable) {
    assert(reinterpret_cast<TransferContext*>(*h)->signature == kTransferSignature);
    assert((TbGetHandleState(h) & kHandleLocked) && "the context is locked while a command works on it");
    reinterpret_cast<TransferContext*>(*h)->signature = ~kTransferSignature;
    takeBackObject(h);
    TbUnlockHandle(h);
    TbDisposeHandle(h);
    *variable = 0;
}

// Whether the streams the context names are open ones: a block that merely
// starts with the signature (a BLOB, say) must not lead anywhere.
bool streamsAreLive(const TransferContext& c) {
    auto liveOrNone = [](DocumentStream* s) { return !s || isLiveStream(reinterpret_cast<uintptr_t>(s)); };
    return c.summary && liveOrNone(c.summary) && liveOrNone(c.plain) && liveOrNone(c.summed);
}

// Whether the operation may run in the context's present state.
bool stateAllows(const TransferContext& c, int32_t operation) {
    switch (operation) {
        case kTransferBeginFile: return c.plain == nullptr;
        case kTransferAddRecord:
        case kTransferEndFile: return c.plain != nullptr;
        case kTransferBeginSumFile: return c.summed == nullptr;
        case kTransferAddSumRecord:
        case kTransferEndSumFile: return c.summed != nullptr;
        case kTransferClose: return true;
        default: return false;
    }
}

}  // namespace
}  // namespace transfer

using namespace transfer;

int32_t TransferOpen(uint32_t* variable, const uint8_t* headText, const uint8_t* folderPath) {
    Handle h = TbNewHandleClear(sizeof(TransferContext));
    if (!h) {
        *variable = 0;
        return memoryFailure();
    }
    // A set the list of lent objects has no room for (all its places taken
    // by open sets and areas) is one there is no memory for.
    if (!lendObject(h, kTransferSetKind)) {
        TbDisposeHandle(h);
        *variable = 0;
        return kOutOfMemory;
    }
    *variable = handleValue(h);
    TbLockHandle(h);
    TransferContext& c = *reinterpret_cast<TransferContext*>(*h);
    c.signature = kTransferSignature;

    int32_t result = resolveFolder(textOrEmpty(folderPath), &c.volume, &c.directory);
    if (result == 0) {
        loadConversionTable(c.table);
        c.tableIsIdentity = isIdentity(c.table);
        c.summary = openSetFile(c, "DV01");
        if (!c.summary) result = kFileNotOpen;
    }
    if (result == 0) {
        buildHeadRecord(c.records.head, textOrEmpty(headText), c.table);
        DocumentSink sink(c.summary);
        sink.write(&c.records.head, sizeof c.records.head);
        // On disk at once: while the set is open, a receiver finds the
        // provisional record with its "*" rather than an empty file.
        c.summary->flush();
        if (sink.failed()) result = kIOError;
    }
    if (result != 0) {
        if (c.summary) closeFailed(c.summary);
        disposeContext(h, variable);
        return result;
    }
    return 0;  // the context stays locked until its disposal
}

int32_t TransferCommand(int32_t operation, uint32_t* variable, const uint8_t* text) {
    Handle h = liveObject(*variable, kTransferSetKind);
    if (!h) return kBadParameter;
    TransferContext& c = *reinterpret_cast<TransferContext*>(*h);
    if (!streamsAreLive(c) || !stateAllows(c, operation)) return kBadParameter;
    text = textOrEmpty(text);
    int32_t result = 0;
    switch (operation) {
        case kTransferBeginFile: result = beginFile(c, false, text); break;
        case kTransferAddRecord: result = addRecord(c, false, text); break;
        case kTransferEndFile: result = endFile(c, false); break;
        case kTransferBeginSumFile: result = beginFile(c, true, text); break;
        case kTransferAddSumRecord: result = addRecord(c, true, text); break;
        case kTransferEndSumFile: result = endFile(c, true); break;
        case kTransferClose:
            result = closeSet(c);
            disposeContext(h, variable);
            return result;
    }
    return result;
}

}  // namespace lathe
