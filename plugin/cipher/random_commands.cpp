// The random number commands: one reproducible sequence on the generator
// state inside the plug-in's globals, which can be saved to and restored
// from a BLOB.
#include <cstring>

#include "cipher/commands.h"
#include "cipher/generator_blob.h"
#include "host/live_object.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

uint32_t byteSwapped(uint32_t w) { return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24); }

// A state written on a machine of the other byte order: every 32-bit word is
// reversed in place; the low word stays first in each slot in both orders.
void swapWords(GeneratorState& s) {
    auto swap = [](GeneratorSlot& slot) {
        slot.low = byteSwapped(slot.low);
        slot.high = byteSwapped(slot.high);
    };
    for (auto& slot : s.v) swap(slot);
    swap(s.x);
    swap(s.y);
}

}  // namespace

int32_t RandomSaveState(const GeneratorState& random, uint32_t* variable) {
    if (!variable) return kBadParameter;
    return storeGeneratorBlob(variable, random);
}

int32_t RandomRestoreState(GeneratorState& random, uint32_t blob) {
    Handle h = liveHandle(blob);
    if (!h) return kMissingHandle;
    if (TbGetHandleSize(h) != kGeneratorBlobSize) return kBadParameter;
    const GeneratorBlob& header = *reinterpret_cast<const GeneratorBlob*>(*h);
    bool foreign = header.signature == byteSwapped(kGeneratorSignature);
    if (header.signature != kGeneratorSignature && !foreign) return kBadParameter;

    GeneratorState s = readGeneratorState(h);
    if (foreign) swapWords(s);
    // Values of 2^35 or more can only come from outside; they are reduced so
    // that every later draw is what a valid state gives.
    twin::normalize(s);
    random = s;
    return 0;
}

void RandomSeed(GeneratorState& random, uint32_t a, uint32_t b) { twin::seed(random, a, b); }

// Callers of this command rely on its answer 35 - n, the shift that would
// take a 35-bit value down to its top n bits; the step's value is dropped.
int32_t RandomStep(GeneratorState& random, int16_t n) {
    twin::shuffle(random);
    return 35 - n;
}

int32_t RandomBelow(GeneratorState& random, uint32_t n) { return static_cast<int32_t>(twin::nextBelow(random, n)); }

void RandomReal(GeneratorState& random, void* target) {
    double value = twin::nextUnit(random);
    if (target) std::memcpy(target, &value, sizeof value);  // the host's storage need not be aligned
}

}  // namespace lathe
