// The processor check behind the choice of the keystream loop.
#include "cipher/keystream_path.h"

#include <cpuid.h>

#include <cstdint>

namespace lathe {

namespace {

constexpr uint32_t kSse2 = 1u << 26;     // leaf 1, EDX
constexpr uint32_t kOsXsave = 1u << 27;  // leaf 1, ECX: the system saves extended state
constexpr uint32_t kAvx = 1u << 28;      // leaf 1, ECX
constexpr uint32_t kAvx2 = 1u << 5;      // leaf 7, EBX
constexpr uint64_t kXmmYmmState = 0x6;   // XCR0: the system saves the XMM and YMM registers

// XCR0, the extended state the system saves at a switch. Only called where
// CPUID reports that the system set it up (OSXSAVE), so the instruction exists.
uint64_t enabledState() {
    uint32_t low, high;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (uint64_t(high) << 32) | low;
}

bool hasSse2() {
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (d & kSse2);
}

// AVX2 needs the instructions (leaf 7) and the system's saving of the YMM
// registers; without the latter the upper halves would be lost at every
// thread switch.
bool hasAvx2() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || (c & (kOsXsave | kAvx)) != (kOsXsave | kAvx)) return false;
    if ((enabledState() & kXmmYmmState) != kXmmYmmState) return false;
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & kAvx2) != 0;
}

}  // namespace

bool processorHas(KeystreamPath path) {
    switch (path) {
        case KeystreamPath::Reference: return true;
        case KeystreamPath::Sse2: return hasSse2();
        case KeystreamPath::Avx2: return hasSse2() && hasAvx2();
    }
    return false;
}

KeystreamPath bestKeystreamPath() {
    if (processorHas(KeystreamPath::Avx2)) return KeystreamPath::Avx2;
    if (processorHas(KeystreamPath::Sse2)) return KeystreamPath::Sse2;
    return KeystreamPath::Reference;
}

const char* keystreamPathName(KeystreamPath path) {
    switch (path) {
        case KeystreamPath::Reference: return "one step";
        case KeystreamPath::Sse2: return "SSE2";
        case KeystreamPath::Avx2: return "AVX2";
    }
    return "?";
}

KeystreamPath keystreamPathInUse = bestKeystreamPath();

}  // namespace lathe
