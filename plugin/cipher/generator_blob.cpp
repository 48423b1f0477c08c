// Writing, recognising and copying generator blobs.
#include "cipher/generator_blob.h"

#include <cstring>

#include "host/blob_variable.h"
#include "host/live_object.h"

namespace lathe {

namespace {

// Moves generator states between plain records and Handles as raw bytes. Storing sizes the
// variable's Handle first and writes afterwards, while the two copying functions at the end check
// nothing and rely on being given a block of exactly the blob's size.
GeneratorBlob& blobOf(Handle h) { return *reinterpret_cast<GeneratorBlob*>(*h); }

}  // namespace

int32_t storeGeneratorBlob(uint32_t* variable, const GeneratorState& state) {
    OSErr err;
    Handle h = sizeBlobVariable(variable, kGeneratorBlobSize, &err);
    if (!h) return err;

    // The block may have moved while it was resized: it is reached afresh.
    GeneratorBlob& blob = blobOf(h);
    std::memset(blob.reserved, 0, sizeof blob.reserved);
    blob.signature = kGeneratorSignature;
    std::memcpy(blob.state, &state, sizeof state);
    return 0;
}

GeneratorState readGeneratorState(Handle blob) {
    GeneratorState state;
    std::memcpy(&state, blobOf(blob).state, sizeof state);
    return state;
}

void writeGeneratorState(Handle blob, const GeneratorState& state) {
    std::memcpy(blobOf(blob).state, &state, sizeof state);
}

}  // namespace lathe
