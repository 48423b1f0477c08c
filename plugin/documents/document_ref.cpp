// The validity test of document references and their disposal.
#include "documents/document_ref.h"

#include <cassert>

#include "host/live_object.h"
#include "lathe/result_codes.h"

namespace lathe {

Handle documentHandle(uint32_t value) {
    Handle h = liveObject(value, kDocumentKind);
    if (!h) return nullptr;
    const DocumentRefBlock& d = documentBlock(h);
    if (d.mode & kReferenceOnly) {
        // The kind check guarantees only the 10 bytes of an open document, so the longer form is
        // measured before anyone reads its location. A stream beside this bit is a contradiction
        // and is refused.
        if (TbGetHandleSize(h) < kReferenceOnlySize || d.stream != 0) return nullptr;
    } else if (!isLiveStream(d.stream)) {
        return nullptr;
    }
    return h;
}

bool isDocumentRef(uint32_t value) { return documentHandle(value) != nullptr; }

// `code` is written only on failure, so callers set it beforehand.
Stream* documentStream(uint32_t value, int32_t& code, uint16_t* mode) {
    Handle h = documentHandle(value);
    if (!h) {
        code = kBadParameter;
        return nullptr;
    }
    if (mode) *mode = documentBlock(h).mode;
    Stream* s = streamOf(h);
    if (!s) code = kFileNotOpen;
    return s;
}

void disposeDocumentRef(Handle h) {
    assert(documentBlock(h).signature == kDocumentSignature && "only a live DocumentRef is disposed of");
    // Done while the block is still ours, so a leftover copy of the reference fails the signature
    // test.
    documentBlock(h).signature = ~kDocumentSignature;
    TbDisposeHandle(h);
}

}  // namespace lathe
