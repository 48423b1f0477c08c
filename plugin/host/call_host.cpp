// The host callback address, kept from start-up, and the one way to call it.
#include "host/call_host.h"

#include <cstring>

#include "lathe/result_codes.h"

namespace lathe {

namespace {
CallHostProc hostProc = nullptr;
}

void setCallHost(CallHostProc proc) { hostProc = proc; }

void callHost(int32_t selector, HostBlock& block) {
    if (!hostProc) {
        block.result = kFailed;
        return;
    }
    hostProc(selector, &block);
}

void setPascalName(uint8_t (&field)[256], const char* text) {
    size_t n = std::strlen(text);
    if (n > 255) n = 255;
    field[0] = static_cast<uint8_t>(n);
    std::memcpy(field + 1, text, n);
}

}  // namespace lathe
