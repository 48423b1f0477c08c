// Off-screen graphics worlds: ports whose pixels no window shows, the current
// world and device, their pixel maps, and copying pixels between ports.
#pragma once
#include <stddef.h>

#include "toolbox/drawing.h"
#include "toolbox/screens.h"

typedef GrafPtr GWorldPtr;
typedef Handle PixMapHandle;

#pragma pack(push, 2)
// What a world's pixel map tells about its pixels. They stay where baseAddr
// says for the world's life; lock them while reading them through it.
struct PixMap {
    Ptr baseAddr;       // 32-bit pixels 0x00RRGGBB, row by row
    int16_t rowBytes;   // bytes per row, with the pixel-map flag 0x8000
    Rect bounds;        // the world's rectangle
    int16_t pixelSize;  // the depth the world was made at
    int16_t locked;     // 1 while locked
};
#pragma pack(pop)
static_assert(sizeof(struct PixMap) == 18, "PixMap size");
static_assert(offsetof(struct PixMap, baseAddr) == 0, "baseAddr");
static_assert(offsetof(struct PixMap, rowBytes) == 4, "rowBytes");
static_assert(offsetof(struct PixMap, bounds) == 6, "bounds");
static_assert(offsetof(struct PixMap, pixelSize) == 14, "pixelSize");
static_assert(offsetof(struct PixMap, locked) == 16, "locked");

// A world of the rectangle's size whose local coordinates are the
// rectangle's; depth 0 takes the main screen's. 0, -50 for a depth other
// than 0, 1, 2, 4, 8, 16 or 32 or an empty rectangle, -108 without memory.
// Its pixels start white.
TB_API OSErr TbNewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, int32_t flags);
TB_API void TbDisposeGWorld(GWorldPtr world);
TB_API void TbGetGWorld(GrafPtr* port, GDHandle* device);
// Makes the port current; for a window port also the device (the main one
// when null), for a world the main device.
TB_API void TbSetGWorld(GrafPtr port, GDHandle device);
TB_API PixMapHandle TbGetGWorldPixMap(GWorldPtr world);
TB_API int TbLockPixels(PixMapHandle pixmap);  // 1 when the pixels can be used
TB_API void TbUnlockPixels(PixMapHandle pixmap);
TB_API int16_t TbGetPixelDepth(GWorldPtr world);
// Copies a rectangle of one port (its local coordinates) into a rectangle of
// another (or the same), scaled to fit, with kSrcCopy or kSrcOr, inside the
// destination's clip and, when given, the mask region (destination
// coordinates). Other modes copy.
TB_API void TbCopyBits(GrafPtr source, GrafPtr dest, const Rect* sourceRect, const Rect* destRect, int16_t mode,
                       RgnHandle mask);
