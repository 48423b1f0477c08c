// Buffered drawing: a stack of buffer ports, each over a rectangle of its
// target, in the target's own local coordinates.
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
    forEachPixel(to, area, [&from](int32_t h, int32_t v, uint32_t& p) {
        int32_t x = h - from.originH, y = v - from.originV;
        if (x >= 0 && y >= 0 && x < from.width && y < from.height) p = from.pixels[static_cast<size_t>(y) * from.width + x];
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
    PortState* b = registerPort(record, kBufferPort, *r);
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
    copyArea(*target, *b, boxOf(*r));  // the buffer's clip is still wide open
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
