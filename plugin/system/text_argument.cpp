// Reading and filling text arguments.
#include "lathe/result_codes.h"
#include "system/text_argument.h"

#include <cassert>
#include <cstring>

#include "host/live_object.h"

namespace lathe {

Handle liveText(const TextParam* p) {
    if (!p) return nullptr;
    return liveHandle(handleValue(p->text));
}

int32_t liveTextSize(const TextParam* p) {
    Handle h = liveText(p);
    return h ? TbGetHandleSize(h) : 0;
}

bool copyTextToWindows(const TextParam* p, int32_t count, char* dest) {
    Handle text = liveText(p);
    if (count > 0 && (!text || TbGetHandleSize(text) < count)) return false;
    // Nothing here allocates, so the block cannot move while it is read.
    if (count > 0) std::memcpy(dest, *text, static_cast<size_t>(count));
    TbHostToWindowsText(dest, count);
    dest[count] = 0;
    return true;
}

OSErr storeText(TextParam* target, const char* bytes, int32_t count) {
    assert(count >= 0 && count <= 32767 && "the length field holds 16 bits");
    uint32_t value = handleValue(target->text);
    Handle h;
    if (callerHandle(value)) {
        h = target->text;
        if (*h) TbSetHandleSize(h, count);
        else TbReallocateHandle(h, count);  // an emptied Handle gets a block again
        OSErr err = TbMemError();
        if (err != kNoErr) return err;
    } else {
        // No Handle, or a value that is not one of ours: the argument gets a
        // new Handle and the old value is not touched.
        h = TbNewHandle(count);
        if (!h) return kOutOfMemory;
        target->text = h;
    }
    target->length = static_cast<int16_t>(count);
    if (count > 0) std::memcpy(*h, bytes, static_cast<size_t>(count));
    return kNoErr;
}

}  // namespace lathe
