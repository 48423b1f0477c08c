// For tests: pixels decoded from a file, made into a picture and drawn into a
// fresh off-screen world at its frame and scaled, as a user's picture is.
#pragma once
#include <cstdint>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/offscreen.h"
#include "toolbox/pictures.h"

namespace toolbox::testing {

// Answers the first error: of the world, the picture or a drawing.
inline OSErr drawPixelsOffscreen(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    if (width <= 0 || height <= 0 || static_cast<size_t>(width) * height != pixels.size()) return kParamErr;
    GrafPtr savedPort;
    GDHandle savedDevice;
    TbGetGWorld(&savedPort, &savedDevice);
    GWorldPtr world = nullptr;
    Rect bounds{0, 0, 16, 16};
    OSErr err = TbNewGWorld(&world, 32, &bounds, 0);
    if (err) return err;
    TbSetGWorld(world, nullptr);
    PicHandle pic = TbNewDirectPicture(pixels.data(), static_cast<int16_t>(width), static_cast<int16_t>(height), 1);
    if (!pic) {
        err = TbQDError();
    } else {
        Rect frame;
        TbGetPictureFrame(pic, &frame);
        const Rect dests[] = {frame, {-3, -5, 20, 9}};
        for (const Rect& dest : dests)
            if (OSErr e = TbDrawPicture(pic, &dest); !err) err = e;
        TbDisposeHandle(pic);
    }
    TbSetGWorld(savedPort, savedDevice);
    TbDisposeGWorld(world);
    return err;
}

}  // namespace toolbox::testing
