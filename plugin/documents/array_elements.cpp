// Array element layout and emptying.
#include "documents/array_elements.h"

#include <cstring>

#include "host/handle_lock.h"
#include "host/live_object.h"
#include "host/toolbox.h"

namespace lathe {

int32_t elementSizeOf(uint8_t kind, int16_t width) {
    switch (kind) {
        case kIntegerArray: return 2;
        case kLongintArray: return 4;
        case kTextArray: return static_cast<int32_t>(sizeof(TextElement));
        case kStringArray: return stringElementSize(width);
        default: return 0;
    }
}

int16_t stringArrayWidth(Handle data) {
    int16_t width;
    std::memcpy(&width, *data, 2);
    return width;
}

// Checks run in the order the reads need them: the Handle before its size, the size before the
// width word inside the block.
Handle usableArrayData(const ArrayParam& array, int64_t elements) {
    Handle data = liveHandle(handleValue(array.data));
    if (!data || array.count < 0) return nullptr;
    int64_t size = TbGetHandleSize(data);
    int16_t width = 0;
    if (array.kind == kStringArray) {
        if (size < kStringArrayWidthSize) return nullptr;
        width = stringArrayWidth(data);
        if (width < 1) return nullptr;
        size -= kStringArrayWidthSize;
    }
    int32_t elementSize = elementSizeOf(array.kind, width);
    // The product is formed in 64 bits and cannot wrap for a count up to 2^31 - 1. An unknown kind
    // has size 0 and is refused.
    if (elementSize == 0 || size < elements * elementSize) return nullptr;
    return data;
}

void clearArray(ArrayParam& array, uint8_t kind) {
    Handle data = array.data;
    if (kind == kTextArray) {
        // `elements` points straight into the block, which must not move while other Handles are
        // disposed of. The lock ends before the resize below.
        HandleLock lock(data);
        TextElement* elements = reinterpret_cast<TextElement*>(*data);
        int64_t stored = TbGetHandleSize(data) / static_cast<int32_t>(sizeof(TextElement));
        // Elements run from 0 to count inclusive. An emptied array may hold no bytes at all, so
        // the bound by `stored` keeps the loop out of it.
        for (int32_t j = 0; j <= array.count && j < stored; ++j) {
            // Only the memory manager's own Handles are disposed of; anything
            // else in an element is left alone.
            if (callerHandle(elements[j].text)) TbDisposeHandle(asHandle(elements[j].text));
            elements[j].text = 0;
            elements[j].length = 0;
        }
    }
    TbSetHandleSize(data, kind == kStringArray ? kStringArrayWidthSize : 0);
    array.count = 0;
}

}  // namespace lathe
