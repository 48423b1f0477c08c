// The blob cipher: contexts made from a key, and the keystream of a context's
// generator laid over texts and BLOBs in place. Applying is an exclusive-or,
// so the same commands encipher and decipher.
#include <cstring>

#include "cipher/commands.h"
#include "cipher/generator_blob.h"
#include "cipher/keystream.h"
#include "cipher/twin_jump.h"
#include "host/live_object.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

// The context's state after seeding from the key: the length byte and the
// first seven characters as two big-endian seed words (missing characters are
// zero), then one advance per unit of byte value of every later character,
// taken for each character as one jump.
GeneratorState keyedState(const uint8_t* key) {
    uint8_t length = key[0];
    uint8_t k[8] = {length};
    for (int i = 1; i < 8 && i <= length; ++i) k[i] = key[i];
    uint32_t a = (uint32_t(k[0]) << 24) | (uint32_t(k[1]) << 16) | (uint32_t(k[2]) << 8) | k[3];
    uint32_t b = (uint32_t(k[4]) << 24) | (uint32_t(k[5]) << 16) | (uint32_t(k[6]) << 8) | k[7];
    GeneratorState s;
    twin::seed(s, a, b);
    for (int i = 8; i <= length; ++i) twin::advanceBy(s, key[i]);
    return s;
}

// Applies the context in *context to the data Handle, then moves the context
// on by one advance. An invalid context changes nothing; a missing data
// Handle only moves the context.
void applyContext(uint32_t* context, Handle data) {
    if (!context) return;
    Handle h = liveObject(*context, kGeneratorBlobKind);
    if (!h) return;
    // The state is worked on in a copy: the blob's state is not 4-byte
    // aligned, and the data may be the context itself. A blob that these
    // commands did not write may hold values of 2^35 or more; they are
    // reduced first.
    GeneratorState s = readGeneratorState(h);
    twin::normalize(s);
    applyKeystream(s, data ? reinterpret_cast<uint8_t*>(*data) : nullptr, data ? TbGetHandleSize(data) : 0);
    writeGeneratorState(h, s);
}

}  // namespace

int32_t CipherNew(uint32_t* context, const uint8_t* key) {
    if (!context || !key) return kBadParameter;
    return storeGeneratorBlob(context, keyedState(key));
}

void CipherApplyText(uint32_t* context, const TextParam* text) {
    applyContext(context, text ? liveHandle(handleValue(text->text)) : nullptr);
}

void CipherApplyBlob(uint32_t* context, const uint32_t* blob) {
    applyContext(context, blob ? liveHandle(*blob) : nullptr);
}

void CipherDispose(uint32_t* context) {
    if (!context) return;
    Handle h = liveObject(*context, kSignedGeneratorBlobKind);
    if (!h) return;
    // Only the signature is known to be there: the size is not checked here.
    const uint32_t dead = kGeneratorDeadMarker;
    std::memcpy(*h + offsetof(GeneratorBlob, signature), &dead, sizeof dead);
    TbDisposeHandle(h);
    *context = 0;
}

}  // namespace lathe
