// A generator state as it travels through the host: a 2,078-byte Handle with a
// header and the state's bytes. Cipher contexts and saved random states share
// this form, so either is accepted where the other is expected.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cipher/twin_generator.h"
#include "host/live_object.h"
#include "host/records.h"
#include "host/toolbox.h"

namespace lathe {

#pragma pack(push, 2)
struct GeneratorBlob {
    uint8_t reserved[10];                   // written as zero, never read
    uint32_t signature;                     // kGeneratorSignature in the machine's byte order
    uint8_t state[sizeof(GeneratorState)];  // only 2-byte aligned: copied out and in, never used in place
};
#pragma pack(pop)
static_assert(offsetof(GeneratorBlob, reserved) == 0);
static_assert(offsetof(GeneratorBlob, signature) == 10);
static_assert(offsetof(GeneratorBlob, state) == 14);
static_assert(sizeof(GeneratorBlob) == 2078);

constexpr uint32_t kGeneratorSignature = fourCC("ZQrg");
// Written over the signature of a disposed context, so a stale copy of its
// Handle is never again taken for one.
constexpr uint32_t kGeneratorDeadMarker = ~kGeneratorSignature;
static_assert(kGeneratorDeadMarker == 0xA5AE8D98u);
constexpr int32_t kGeneratorBlobSize = sizeof(GeneratorBlob);

// A blob of exactly the blob's size whose signature is in the machine's own
// byte order: a cipher context, or a saved random state in native order.
constexpr ObjectKind kGeneratorBlobKind{kGeneratorSignature, offsetof(GeneratorBlob, signature), kGeneratorBlobSize,
                                        true, Tracking::Checked};
// A block that carries the signature at its place, whatever its size: what
// disposal of a cipher context accepts.
constexpr ObjectKind kSignedGeneratorBlobKind{kGeneratorSignature, offsetof(GeneratorBlob, signature), 0, false,
                                              Tracking::Checked};

// Makes the Handle in *variable a blob holding `state`: resizes the Handle the
// variable holds, or allocates a new one and stores it there when it holds
// none (the plug-in's own globals Handle counts as none). Answers 0 or the
// memory error; on failure no byte is written and the
// variable keeps its old Handle, or holds 0 when the allocation failed.
int32_t storeGeneratorBlob(uint32_t* variable, const GeneratorState& state);

// Copies of the state part of a blob whose size was checked.
GeneratorState readGeneratorState(Handle blob);
void writeGeneratorState(Handle blob, const GeneratorState& state);

}  // namespace lathe
