// A reference to a document: the Handle a 4D method keeps in a longint. An
// open document has a 10-byte block and a stream; a reference-only one has a
// 272-byte block that keeps the FileSpec of a chosen item and no stream.
#pragma once
#include <cstddef>
#include <cstdint>

#include "documents/stream.h"
#include "host/live_object.h"
#include "host/toolbox.h"

namespace lathe {

constexpr uint32_t kDocumentSignature = 0x46494C45;  // "FILE" as an integer in the machine's byte order

#pragma pack(push, 2)
struct DocumentRefBlock {
    uint32_t signature;  // kDocumentSignature while alive, its complement once disposed
    uint32_t stream;     // the document's Stream, 0 for a reference-only document
    uint16_t mode;       // DocumentMode bits
    FileSpec location;   // reference-only form only
};
#pragma pack(pop)
static_assert(offsetof(DocumentRefBlock, signature) == 0);
static_assert(offsetof(DocumentRefBlock, stream) == 4);
static_assert(offsetof(DocumentRefBlock, mode) == 8);
static_assert(offsetof(DocumentRefBlock, location) == 10);
static_assert(sizeof(DocumentRefBlock) == 272);

constexpr int32_t kOpenDocumentSize = 10;
constexpr int32_t kReferenceOnlySize = 272;

// A live Handle whose block is at least an open document's size and starts
// with the signature; documentHandle checks the rest of its form.
constexpr ObjectKind kDocumentKind{kDocumentSignature, 0, kOpenDocumentSize, false, Tracking::Checked};

// DocumentMode bits.
enum DocumentMode : uint16_t {
    kStripLeadingSpaces = 0x0001,
    kCollapseSpaces = 0x0002,
    kStripTrailingSpaces = 0x0004,
    kReferenceOnly = 0x0008,
    kEndWithLineFeed = 0x0010,
    kAppend = 0x0020,
    kNoCarriageReturn = 0x0040,
    kConvertCharacters = 0x0080,
    kNamedByPath = 0x0100,
    kFlushEachLine = 0x0200,
    kCreatedForWriting = 0x8000,
};

// The bits of its mode argument that each command keeps in the DocumentRef
// (the writing ones then add kCreatedForWriting). Bits 10-14 are never kept;
// a document opened for reading keeps only the bits reading uses; the
// commands that open beside a reference make no reference-only document.
constexpr uint16_t kCreateKeeps = 0x03FF | kCreatedForWriting;
constexpr uint16_t kCreateInKeeps = kCreateKeeps & ~kReferenceOnly;
constexpr uint16_t kOpenKeeps = kStripLeadingSpaces | kCollapseSpaces | kStripTrailingSpaces | kReferenceOnly |
                                kConvertCharacters | kNamedByPath;
constexpr uint16_t kOpenInKeeps = kOpenKeeps & ~kReferenceOnly;
static_assert(kCreateKeeps == 0x83FF && kCreateInKeeps == 0x83F7 && kOpenKeeps == 0x018F && kOpenInKeeps == 0x0187);

// Whether a 32-bit value is a live DocumentRef: a live Handle whose block
// starts with the signature. A reference-only document must also be long
// enough to hold its FileSpec, and an open one must point at a live stream,
// so that no field of a forged or stale block is ever trusted.
bool isDocumentRef(uint32_t value);

// The Handle of a live DocumentRef, or null.
Handle documentHandle(uint32_t value);
inline DocumentRefBlock& documentBlock(Handle h) { return *reinterpret_cast<DocumentRefBlock*>(*h); }

inline Stream* streamOf(Handle h) { return reinterpret_cast<Stream*>(static_cast<uintptr_t>(documentBlock(h).stream)); }

// The stream of a live open document, with its mode when `mode` is not null;
// null with `code` -50 (not a DocumentRef) or -38 (reference-only).
Stream* documentStream(uint32_t value, int32_t& code, uint16_t* mode = nullptr);

// Complements the signature and disposes of the Handle.
void disposeDocumentRef(Handle h);

}  // namespace lathe
