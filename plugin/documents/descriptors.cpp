// The descriptor table and the plug-in's close routine.
#include "documents/descriptors.h"

#include "host/toolbox.h"

namespace lathe {

namespace {

// Maps small descriptor numbers to file handles in a static table. openDescriptor takes the lowest
// free slot, descriptorHandle reads it and closeDescriptor empties it.
constexpr int kFirstFreeDescriptor = 3;  // 0-2: the standard streams

struct Slot {
    os::FileHandle handle;
    bool used;
    bool append;
};

Slot slots[kDescriptorCount];
uint32_t closeError = 0;

}  // namespace

int openDescriptor(os::FileHandle handle, bool append) {
    for (int d = kFirstFreeDescriptor; d < kDescriptorCount; ++d) {
        if (!slots[d].used) {
            slots[d] = Slot{handle, true, append};
            return d;
        }
    }
    return -1;
}

bool descriptorHandle(int descriptor, os::FileHandle* handle, bool* append) {
    if (descriptor < kFirstFreeDescriptor || descriptor >= kDescriptorCount || !slots[descriptor].used) return false;
    *handle = slots[descriptor].handle;
    *append = slots[descriptor].append;
    return true;
}

int closeDescriptor(int descriptor) {
    if (descriptor < kFirstFreeDescriptor || descriptor >= kDescriptorCount || !slots[descriptor].used) return -1;
    os::FileHandle handle = slots[descriptor].handle;
    // Emptied before either close is tried, so a failed close still frees the number, and closing
    // it again answers -1 unless it has been reused.
    slots[descriptor] = Slot{};
    int16_t ref = TbGetFileRefOfHandle(handle);
    if (ref != -1) return TbCloseFile(ref);
    if (os::closeFile(handle)) return 0;
    // Set only when a direct close fails; a later success leaves the old code in place.
    closeError = os::lastError();
    return -1;
}

uint32_t lastCloseError() { return closeError; }

}  // namespace lathe
