// Off-screen worlds and pixel copies.
#include "toolbox/offscreen.h"

#include <map>

#include "port_state.h"
#include "qd_error.h"
#include "region_store.h"
#include "toolbox/memory.h"

using namespace toolbox;

namespace {

struct World {
    PixMapHandle pixmap;
    int16_t depth;
};

// The map is allocated once and never destroyed, so it stays usable while other static objects are
// being torn down.
std::map<GrafPtr, World>& worlds() {
    static auto* m = new std::map<GrafPtr, World>;
    return *m;
}

// May name a device that has since left the device list, so TbGetGWorld checks it before handing
// it out.
GDHandle currentDevice = nullptr;

// The pointer refers to the map's own entry. Adding other worlds leaves it valid, but erasing this
// world ends it.
World* worldOf(GrafPtr port) {
    auto it = worlds().find(port);
    return it == worlds().end() ? nullptr : &it->second;
}

// Compares the handle with those of the known worlds before dereferencing it, so an unknown or
// null handle simply finds nothing.
PixMap* pixmapOf(PixMapHandle pm) {
    for (auto& w : worlds())
        if (w.second.pixmap == pm && *pm) return reinterpret_cast<PixMap*>(*pm);
    return nullptr;
}

}  // namespace

TB_API OSErr TbNewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, int32_t flags) {
    *world = nullptr;
    // Depth 0 means the depth of the main device.
    if (depth == 0) depth = TbGetDeviceDepth(TbGetMainDevice());
    bool known = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
    // Rows of 4 bytes a pixel must fit the pixel map's 14-bit row bytes.
    bool describable = int32_t(bounds->right) - bounds->left <= 0x3FFF / 4;
    if (!known || TbEmptyRect(bounds) || !describable) {
        setQDError(kParamErr);
        return kParamErr;
    }
    GrafPtr record = reinterpret_cast<GrafPtr>(TbNewPtrClear(sizeof(GrafPortRecord)));
    if (!record) return TbMemError();
    PixMapHandle pm = TbNewHandleClear(sizeof(PixMap));
    // A failure of either the handle or the port leaves s null, so one branch undoes whatever was
    // allocated.
    PortState* s = pm ? registerPort(record, kOffscreenPort, *bounds) : nullptr;
    if (!s) {
        if (pm) TbDisposeHandle(pm);
        TbDisposePtr(reinterpret_cast<Ptr>(record));
        setQDError(kMemFullErr);
        return kMemFullErr;
    }
    PixMap* p = reinterpret_cast<PixMap*>(*pm);
    // Points straight into the port's pixel vector, so it holds only while that vector keeps its
    // storage.
    p->baseAddr = reinterpret_cast<Ptr>(s->pixels.data());
    // The low 14 bits hold the row's bytes and the top bit is set as a flag: a width of 4095 gives
    // 16380, stored as 0xBFFC.
    p->rowBytes = static_cast<int16_t>(0x8000 | ((s->width * 4) & 0x3FFF));
    p->bounds = *bounds;
    p->pixelSize = depth;
    worlds()[record] = World{pm, depth};
    *world = record;
    setQDError(kNoErr);
    return kNoErr;
}

TB_API void TbDisposeGWorld(GWorldPtr world) {
    World* w = worldOf(world);
    if (!w) return;
    // The handle is read through w, which the erase below invalidates, so it must be disposed of
    // first. The record is freed last, once no table refers to it.
    TbDisposeHandle(w->pixmap);
    worlds().erase(world);
    unregisterPort(world);
    TbDisposePtr(reinterpret_cast<Ptr>(world));
}

TB_API void TbGetGWorld(GrafPtr* port, GDHandle* device) {
    TbGetPort(port);
    GDHandle main = TbGetMainDevice();
    bool listed = false;
    // A device that is no longer listed, or was never set, matches nothing here, and the main
    // device is answered instead.
    for (GDHandle d = TbGetDeviceList(); d; d = TbGetNextDevice(d)) listed = listed || d == currentDevice;
    *device = listed ? currentDevice : main;
}

TB_API void TbSetGWorld(GrafPtr port, GDHandle device) {
    if (!portOf(port)) {
        setQDError(kNilHandleErr);
        return;
    }
    TbSetPort(port);
    // An off-screen world is paired with the main device whatever the caller passes.
    currentDevice = worldOf(port) || !device ? TbGetMainDevice() : device;
}

TB_API PixMapHandle TbGetGWorldPixMap(GWorldPtr world) {
    World* w = worldOf(world);
    return w ? w->pixmap : nullptr;
}

// Locking sets a flag and does not count, so a single unlock undoes several locks.
TB_API int TbLockPixels(PixMapHandle pixmap) {
    PixMap* p = pixmapOf(pixmap);
    if (!p) return 0;
    p->locked = 1;
    return 1;
}

TB_API void TbUnlockPixels(PixMapHandle pixmap) {
    if (PixMap* p = pixmapOf(pixmap)) p->locked = 0;
}

TB_API int16_t TbGetPixelDepth(GWorldPtr world) {
    World* w = worldOf(world);
    return w ? w->depth : 0;
}

TB_API void TbCopyBits(GrafPtr source, GrafPtr dest, const Rect* sourceRect, const Rect* destRect, int16_t mode,
                       RgnHandle mask) {
    PortState* from = portOf(source);
    PortState* to = portOf(dest);
    if (!from || !to) {
        setQDError(kNilHandleErr);
        return;
    }
    Box src = boxOf(*sourceRect), dst = boxOf(*destRect);
    // Beyond having nothing to draw, an empty destination would make dw or dh zero in the
    // divisions below.
    if (src.empty() || dst.empty()) return;
    RectList maskParts;
    if (mask && !readRegion(mask, &maskParts)) return;
    // A copy of the source pixels first, so that copying within one port is safe.
    std::vector<uint32_t> pixels = from->pixels;
    int32_t fw = from->width, fh = from->height, fh0 = from->originH, fv0 = from->originV;
    int64_t sw = src.right - src.left, sh = src.bottom - src.top, dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    RectList savedClip = to->clip;
    // The mask narrows the port's own clip for the length of this copy; the saved clip is put back
    // afterwards.
    if (mask) to->clip = combine(to->clip, maskParts, SetOp::Intersect);
    forEachPixel(*to, dst, [&](int32_t h, int32_t v, uint32_t& p) {
        // Scales by truncating division: with 3 source columns over 6 destination columns, column
        // 3 reads 3 * 3 / 6 = 1. Subtracting the origin turns port coordinates into an index into
        // the pixels.
        int32_t x = static_cast<int32_t>(src.left + (h - dst.left) * sw / dw) - fh0;
        int32_t y = static_cast<int32_t>(src.top + (v - dst.top) * sh / dh) - fv0;
        if (x < 0 || y < 0 || x >= fw || y >= fh) return;
        uint32_t value = pixels[static_cast<size_t>(y) * fw + x];
        p = mode == kSrcOr ? ink(value, p) : value;
    });
    to->clip = savedClip;
    setQDError(kNoErr);
}
