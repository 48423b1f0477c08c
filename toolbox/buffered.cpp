// Buffered drawing: a stack of buffer ports, each over a rectangle of its
// target, in the target's own local coordinates.
#include <algorithm>
#include <cstring>
#include <vector>

#include "port_state.h"
#include "toolbox/memory.h"

using namespace toolbox;

namespace {

struct Buffer {
    GrafPtr target;
    GrafPtr buffer;
};

std::vector<Buffer>& buffers() {
    static auto* stack = new std::vector<Buffer>;
    return *stack;
}

// Copies the pixels of `from` that lie in `area` (local coordinates shared by
// both ports) into `to`, within the destination's port and clip.
void copyArea(PortState& from, PortState& to, const Box& area) {
    forEachRun(to, area, [&from](int32_t v, int32_t left, int32_t right, uint32_t* row) {
        int32_t y = v - from.originV;
        int32_t first = std::max(left, from.originH), end = std::min(right, from.originH + from.width);
        if (y < 0 || y >= from.height || first >= end) return;
        std::memcpy(row + (first - left), &from.pixels[static_cast<size_t>(y) * from.width + (first - from.originH)],
                    4 * static_cast<size_t>(end - first));
    });
}

}  // namespace

namespace toolbox {
GrafPtr drawingTarget(GrafPtr port) {
    for (auto it = buffers().rbegin(); it != buffers().rend(); ++it)
        if (it->buffer == port) port = it->target;
    return port;
}
}  // namespace toolbox

TB_API OSErr TbBeginBufferedDrawing(const Rect* r) {
    PortState* target = current();
    if (!target) return kNilHandleErr;
    if (TbEmptyRect(r)) {
        setQDError(kParamErr);
        return kParamErr;
    }
    GrafPtr record = reinterpret_cast<GrafPtr>(TbNewPtrClear(sizeof(GrafPortRecord)));
    if (!record) {
        setQDError(TbMemError());
        return TbMemError();
    }
    // A buffer inside its target's pixels takes every pixel from the target.
    Box area = boxOf(*r);
    bool inside = area.top >= target->originV && area.left >= target->originH &&
                  area.bottom <= target->originV + target->height && area.right <= target->originH + target->width;
    PortState* b = registerPort(record, kBufferPort, *r, inside ? FirstPixels::Unwritten : FirstPixels::White);
    if (!b) {
        TbDisposePtr(reinterpret_cast<Ptr>(record));
        setQDError(kMemFullErr);
        return kMemFullErr;
    }
    b->fg = target->fg;
    b->bg = target->bg;
    b->font = target->font;
    b->size = target->size;
    b->face = target->face;
    b->mode = target->mode;
    b->penH = target->penH;
    b->penV = target->penV;
    b->globalH = target->globalH + (r->left - target->originH);
    b->globalV = target->globalV + (r->top - target->originV);
    copyArea(*target, *b, area);  // the buffer's clip is still wide open
    b->clip = target->clip;
    buffers().push_back({target->record, record});
    setCurrentPort(record);
    setQDError(kNoErr);
    return kNoErr;
}

TB_API OSErr TbEndBufferedDrawing(void) {
    if (buffers().empty()) {
        setQDError(kParamErr);
        return kParamErr;
    }
    Buffer top = buffers().back();
    buffers().pop_back();
    PortState* b = portOf(top.buffer);
    PortState* target = portOf(top.target);
    if (b && target) {
        Box area{b->originV, b->originH, b->originV + b->height, b->originH + b->width};
        copyArea(*b, *target, area);
    }
    setCurrentPort(target ? top.target : nullptr);
    unregisterPort(top.buffer);
    TbDisposePtr(reinterpret_cast<Ptr>(top.buffer));
    setQDError(kNoErr);
    return kNoErr;
}
