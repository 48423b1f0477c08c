// The blob cipher and the random number commands: the handlers the command table calls.
#pragma once
#include <cstdint>

#include "cipher/twin_generator.h"
#include "host/records.h"

namespace lathe {

// Blob cipher. A context is a generator blob kept in the 4D variable whose
// address the commands receive.
int32_t CipherNew(uint32_t* context, const uint8_t* key);  // key: a Pascal string
void CipherApplyText(uint32_t* context, const TextParam* text);
void CipherApplyBlob(uint32_t* context, const uint32_t* blob);
void CipherDispose(uint32_t* context);

// Random numbers, on the generator state in the plug-in's globals.
int32_t RandomSaveState(const GeneratorState& random, uint32_t* variable);
int32_t RandomRestoreState(GeneratorState& random, uint32_t blob);
void RandomSeed(GeneratorState& random, uint32_t a, uint32_t b);
int32_t RandomStep(GeneratorState& random, int16_t n);
int32_t RandomBelow(GeneratorState& random, uint32_t n);
void RandomReal(GeneratorState& random, void* target);  // writes a double at target

}  // namespace lathe
