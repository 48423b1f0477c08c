// Pictures: the version-2 picture form, big-endian as it is stored. Bytes 0-1
// hold the low 16 bits of the size, bytes 2-9 the frame (top, left, bottom,
// right, each a big-endian 16-bit value); then opcodes. The stand-in draws
// pictures that hold direct-pixel images (opcodes 0x009A and 0x009B, 32-bit
// pixels, unpacked or packed by component) with the header, clip, comment,
// highlight and end opcodes around them.
#pragma once
#include "toolbox/drawing.h"

typedef Handle PicHandle;

// The picture's frame, in the machine's byte order; 0 for a Handle too short
// to hold one.
TB_API int TbGetPictureFrame(PicHandle picture, Rect* frame);
// Draws the picture's frame scaled into the rectangle of the current port.
// Answers 0, or -50 (also through TbQDError) for a picture it cannot read
// whole, which draws nothing; -109 for a Handle that is not a live picture.
TB_API OSErr TbDrawPicture(PicHandle picture, const Rect* dest);
// A picture of one image, row by row 0x00RRGGBB, framed at (0, 0, height,
// width); packed by component unless `packed` is 0 or the image is narrower
// than 2 pixels. Null without memory (TbMemError) or for a bad size.
TB_API PicHandle TbNewDirectPicture(const uint32_t* pixels, int16_t width, int16_t height, int packed);
