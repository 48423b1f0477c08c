// The blob cipher: contexts made from a key, and the keystream of a context's
// generator laid over texts and BLOBs in place. Applying is an exclusive-or,
// so the same commands encipher and decipher.
#include <cstring>

#include "cipher/commands.h"
#include "cipher/generator_blob.h"
#include "host/live_object.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

// The context's state after seeding from the key: the length byte and the
// first seven characters as two big-endian seed words (missing characters are
// zero), then one advance per unit of byte value of every later character.
GeneratorState keyedState(const uint8_t* key) {
    uint8_t length = key[0];
    uint8_t k[8] = {length};
    for (int i = 1; i < 8 && i <= length; ++i) k[i] = key[i];
    uint32_t a = (uint32_t(k[0]) << 24) | (uint32_t(k[1]) << 16) | (uint32_t(k[2]) << 8) | k[3];
    uint32_t b = (uint32_t(k[4]) << 24) | (uint32_t(k[5]) << 16) | (uint32_t(k[6]) << 8) | k[7];
    GeneratorState s;
    twin::seed(s, a, b);
    for (int i = 8; i <= length; ++i)
        for (int n = key[i]; n > 0; --n) twin::advance(s);
    return s;
}

// The value whose bytes in memory read as u in big-endian order.
inline uint32_t bigEndian(uint32_t u) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap32(u);
#else
    return u;
#endif
}

// Lays one output over four bytes in big-endian order: one 32-bit exclusive-or.
inline void xorBigEndian(uint8_t* p, uint32_t u) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    w ^= bigEndian(u);
    std::memcpy(p, &w, 4);
}

// Lays the keystream of the context in `blob` over n bytes at p: four bytes
// per output, big-endian, then a two-byte and a one-byte piece for the rest;
// every piece takes a whole output. Then moves the context on by one advance.
//
// The state is worked on in a copy: the blob's state is not 4-byte aligned,
// and the data may be the context itself. A blob that these commands did not
// write may hold values of 2^35 or more; they are reduced first. The copy is
// a local of this function, which holds the loop: its table is then reached
// from the stack pointer, and on i686 the register that a pointer to the
// table would take is left to the loop (a tenth faster than with the copy in
// the caller). Kept out of line so that the register allocation of the loop
// does not depend on the code around the call.
__attribute__((noinline)) void applyKeystream(Handle blob, uint8_t* p, int32_t n) {
    GeneratorState s = readGeneratorState(blob);
    twin::normalize(s);
    {
        twin::Run run(s);
        // Outputs are drawn a block at a time and then laid over the data: on
        // i686 the drawing loop keeps X and Y in registers only when it does
        // not also carry the data pointer. Unrolled, the drawing writes each
        // output to a fixed place in the block, without a pointer of its own.
        constexpr int kBlock = 16;
        for (; n >= 4 * kBlock; p += 4 * kBlock, n -= 4 * kBlock) {
            uint32_t block[kBlock];
#pragma GCC unroll 16
            for (int k = 0; k < kBlock; ++k) block[k] = run.next32();
            for (int k = 0; k < kBlock; ++k) xorBigEndian(p + 4 * k, block[k]);
        }
        for (; n >= 4; p += 4, n -= 4) xorBigEndian(p, run.next32());
        if (n >= 2) {
            uint32_t u = run.next32();
            p[0] ^= static_cast<uint8_t>(u >> 8);
            p[1] ^= static_cast<uint8_t>(u);
            p += 2;
            n -= 2;
        }
        if (n == 1) p[0] ^= static_cast<uint8_t>(run.next32());
        run.advance();
    }
    writeGeneratorState(blob, s);
}

// Applies the context in *context to the data Handle, then moves the context
// on by one advance. An invalid context changes nothing; a missing data
// Handle only moves the context.
void applyContext(uint32_t* context, Handle data) {
    if (!context) return;
    Handle h = nativeGeneratorBlob(*context);
    if (!h) return;
    applyKeystream(h, data ? reinterpret_cast<uint8_t*>(*data) : nullptr, data ? TbGetHandleSize(data) : 0);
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
    Handle h = liveObject(*context, kGeneratorSignature, offsetof(GeneratorBlob, signature));
    if (!h) return;
    // Only the signature is known to be there: the size is not checked here.
    const uint32_t dead = kGeneratorDeadMarker;
    std::memcpy(*h + offsetof(GeneratorBlob, signature), &dead, sizeof dead);
    TbDisposeHandle(h);
    *context = 0;
}

}  // namespace lathe
