// A string array's element data as the host lays it out: a 16-bit element
// width w, then elements 0..n of d bytes each (w rounded up to even), each a
// Pascal string of at most d - 1 characters (and 255).
#pragma once
#include <cstdint>
#include <cstring>

#include "host/live_object.h"
#include "host/records.h"

struct StringArrayLayout {
    int32_t stride = 0;       // d
    int32_t maxLength = 0;    // characters an element holds

    // Reads the width of `data`; false when it is no live Handle, has no width,
    // or is too short for `count` elements after element 0.
    bool read(Handle data, int32_t count) {
        if (!liveHandle(handleValue(data)) || count < 0) return false;
        int32_t size = TbGetHandleSize(data);
        if (size < 2) return false;
        int16_t width;
        std::memcpy(&width, *data, 2);
        if (width <= 0) return false;
        stride = (width + 1) & ~1;
        maxLength = stride - 1 > 255 ? 255 : stride - 1;
        return count == 0 || (size - 2) / stride > count;
    }
    int32_t sizeFor(int32_t count) const { return (count + 1) * stride + 2; }
    uint8_t* element(Handle data, int32_t i) const { return reinterpret_cast<uint8_t*>(*data) + 2 + i * stride; }
};

// Keeps a Handle locked for a scope and gives back its former state.
class HandleLock {
public:
    explicit HandleLock(Handle h) : h_(h), state_(TbGetHandleState(h)) { TbLockHandle(h); }
    ~HandleLock() { TbSetHandleState(h_, state_); }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;

private:
    Handle h_;
    int8_t state_;
};
