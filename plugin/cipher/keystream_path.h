// Which of the cipher's keystream loops runs: the one-step loop, or a block
// path in SSE2 or AVX2 lanes. All give the same bytes and states; the best
// one the processor has is chosen once, when the plug-in is loaded.
#pragma once

namespace lathe {

enum class KeystreamPath { Reference, Sse2, Avx2 };

// Whether this processor, and the system for AVX2's registers, can run the path.
bool processorHas(KeystreamPath path);

// The fastest path this processor has.
KeystreamPath bestKeystreamPath();

const char* keystreamPathName(KeystreamPath path);

// The path the cipher uses: bestKeystreamPath() from the library's load on;
// only tests change it (cipher/testing/keystream_path_control.h).
extern KeystreamPath keystreamPathInUse;

}  // namespace lathe
