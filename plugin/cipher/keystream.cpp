// The keystream through the path chosen at start-up.
#include "cipher/keystream.h"

#include "cipher/keystream_path.h"

namespace lathe {

void applyKeystream(GeneratorState& s, uint8_t* p, int32_t n) {
    switch (keystreamPathInUse) {
        case KeystreamPath::Avx2: return applyKeystreamAvx2(s, p, n);
        case KeystreamPath::Sse2: return applyKeystreamSse2(s, p, n);
        case KeystreamPath::Reference: break;
    }
    applyKeystreamOneStep(s, p, n);
}

}  // namespace lathe
