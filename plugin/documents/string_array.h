// A string array's element data as the document commands walk it: a 16-bit
// element width w, then elements 0..n of d bytes each (w rounded up to even),
// each a Pascal string of at most d - 1 characters (and 255).
#pragma once
#include <cstdint>
#include "documents/array_elements.h"
#include "host/handle_lock.h"
#include "host/records.h"
#include "host/toolbox.h"

namespace lathe {

struct StringArrayLayout {
    int32_t stride = 0;     // d
    int32_t maxLength = 0;  // characters an element holds

    // Reads the layout of a string array's data; false when the data is no
    // live Handle, has no width, or is too short for elements 0..n (an empty
    // array may hold only its width).
    bool read(const ArrayParam& array) {
        Handle data = usableArrayData(array, array.count == 0 ? 0 : int64_t(array.count) + 1);
        if (!data) return false;
        stride = elementSizeOf(kStringArray, stringArrayWidth(data));
        maxLength = stride - 1 > 255 ? 255 : stride - 1;
        return true;
    }
    // The data size for `count` elements; in 64 bits, as a long line of
    // fields in a wide array can ask for more than a 32-bit size holds.
    int64_t sizeFor(int32_t count) const { return (int64_t(count) + 1) * stride + kStringArrayWidthSize; }
    uint8_t* element(Handle data, int32_t i) const {
        return reinterpret_cast<uint8_t*>(*data) + kStringArrayWidthSize + i * stride;
    }
};

}  // namespace lathe
