// Writing, recognising and copying generator blobs.
#include "cipher/generator_blob.h"

#include <cstring>

#include "entry/globals.h"
#include "host/live_object.h"

namespace {

GeneratorBlob& blobOf(Handle h) { return *reinterpret_cast<GeneratorBlob*>(*h); }

}  // namespace

int32_t StoreGeneratorBlob(uint32_t* variable, const GeneratorState& state) {
    // A value that is not one of the memory manager's Handles is taken for an
    // empty variable: it is replaced, never resized or freed. So is the
    // plug-in's own globals Handle: resized in place, the block would shrink
    // below the record that later commands write.
    Handle h = TbIsLiveHandle(*variable) ? asHandle(*variable) : nullptr;
    if (h == currentGlobalsHandle()) h = nullptr;
    if (h) {
        TbSetHandleSize(h, kGeneratorBlobSize);
    } else {
        h = TbNewHandle(kGeneratorBlobSize);
        *variable = handleValue(h);
    }
    OSErr err = TbMemError();
    if (err != kNoErr) return err;

    // The block may have moved while it was resized: it is reached afresh.
    GeneratorBlob& blob = blobOf(h);
    std::memset(blob.reserved, 0, sizeof blob.reserved);
    blob.signature = kGeneratorSignature;
    std::memcpy(blob.state, &state, sizeof state);
    return 0;
}

Handle NativeGeneratorBlob(uint32_t value) {
    Handle h = liveObject(value, kGeneratorSignature, offsetof(GeneratorBlob, signature));
    return h && TbGetHandleSize(h) == kGeneratorBlobSize ? h : nullptr;
}

GeneratorState ReadGeneratorState(Handle blob) {
    GeneratorState state;
    std::memcpy(&state, blobOf(blob).state, sizeof state);
    return state;
}

void WriteGeneratorState(Handle blob, const GeneratorState& state) {
    std::memcpy(blobOf(blob).state, &state, sizeof state);
}
