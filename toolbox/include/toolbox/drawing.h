// The drawing family: graphics ports (one per window, off-screen world and
// drawing buffer), each with a 32-bit pixel buffer (0x00RRGGBB), an origin,
// a clip region, a pen, text settings and colours; the rectangle, pattern,
// text and invalidation operations that draw into the current port.
// Every operation draws into the current port; without one it does nothing
// and TbQDError reports -109.
#pragma once
#include <stddef.h>

#include "toolbox/regions.h"

#pragma pack(push, 2)
// The first 108 bytes of every port. A window record continues it.
struct GrafPortRecord {
    uint32_t signature;  // kPortSignature while the port lives
    uint16_t portKind;   // kWindowPort, kOffscreenPort, kBufferPort
    uint8_t reserved6[10];
    Rect portRect;  // the port's rectangle in its local coordinates
    uint8_t reserved24[84];
};
#pragma pack(pop)
static_assert(sizeof(struct GrafPortRecord) == 108, "a window record continues at byte 108");
static_assert(offsetof(struct GrafPortRecord, signature) == 0, "signature");
static_assert(offsetof(struct GrafPortRecord, portKind) == 4, "portKind");
static_assert(offsetof(struct GrafPortRecord, reserved6) == 6, "reserved6");
static_assert(offsetof(struct GrafPortRecord, portRect) == 16, "portRect");
static_assert(offsetof(struct GrafPortRecord, reserved24) == 24, "reserved24");

typedef struct GrafPortRecord* GrafPtr;
typedef Handle PixPatHandle;

enum : uint32_t { kPortSignature = 0x506F7274 };  // "Port"
enum : uint16_t { kWindowPort = 1, kOffscreenPort = 2, kBufferPort = 3 };

struct RGBColor {
    uint16_t red, green, blue;
};
static_assert(sizeof(struct RGBColor) == 6, "RGBColor size");
static_assert(offsetof(struct RGBColor, red) == 0, "red");
static_assert(offsetof(struct RGBColor, green) == 2, "green");
static_assert(offsetof(struct RGBColor, blue) == 4, "blue");

struct FontInfo {
    int16_t ascent, descent, widMax, leading;
};
static_assert(sizeof(struct FontInfo) == 8, "FontInfo size");
static_assert(offsetof(struct FontInfo, ascent) == 0, "ascent");
static_assert(offsetof(struct FontInfo, descent) == 2, "descent");
static_assert(offsetof(struct FontInfo, widMax) == 4, "widMax");
static_assert(offsetof(struct FontInfo, leading) == 6, "leading");

// Standard colour numbers.
enum : int32_t {
    kBlackColor = 33,
    kWhiteColor = 30,
    kRedColor = 205,
    kGreenColor = 341,
    kBlueColor = 409,
    kCyanColor = 273,
    kMagentaColor = 137,
    kYellowColor = 69,
};

// Transfer modes: copy replaces the destination; OR lays the source's ink
// over it (each colour component becomes the darker of the two, so black ink
// on white paper behaves as one-bit OR).
enum : int16_t { kSrcCopy = 0, kSrcOr = 1 };

// Text styles.
enum : int16_t { kNormalStyle = 0, kBoldStyle = 1, kItalicStyle = 2, kUnderlineStyle = 4 };

// Justification of TbTextBox.
enum : int16_t { kJustLeft = 0, kJustCenter = 1, kJustRight = -1, kJustSystem = -2 };

// Ports.
TB_API void TbGetPort(GrafPtr* port);
TB_API void TbSetPort(GrafPtr port);  // a value that names no live port is ignored
TB_API int TbIsPort(GrafPtr port);
TB_API void TbGetPortRect(GrafPtr port, Rect* r);
TB_API void TbSetOrigin(int16_t h, int16_t v);  // the local coordinates of the port's top-left pixel
TB_API void TbClipRect(const Rect* r);
TB_API void TbSetClip(RgnHandle rgn);
TB_API void TbGetClip(RgnHandle rgn);
TB_API void TbLocalToGlobal(struct Point* pt);
TB_API void TbGlobalToLocal(struct Point* pt);

// Colours.
TB_API void TbForeColor(int32_t standardColor);
TB_API void TbBackColor(int32_t standardColor);
TB_API void TbRGBForeColor(const struct RGBColor* color);
TB_API void TbRGBBackColor(const struct RGBColor* color);
TB_API void TbGetForeColor(struct RGBColor* color);
TB_API void TbGetBackColor(struct RGBColor* color);

// Pen and text settings.
TB_API void TbMoveTo(int16_t h, int16_t v);
TB_API void TbMove(int16_t dh, int16_t dv);
TB_API void TbGetPen(struct Point* pt);
TB_API void TbLineTo(int16_t h, int16_t v);  // one pixel wide, in the foreground colour
TB_API void TbTextFont(int16_t font);
TB_API void TbTextSize(int16_t size);  // 0 = the font's standard size, 12
TB_API void TbTextFace(int16_t style);
TB_API void TbTextMode(int16_t mode);
TB_API int16_t TbGetPortTextFont(GrafPtr port);
TB_API int16_t TbGetPortTextSize(GrafPtr port);
TB_API int16_t TbGetPortTextMode(GrafPtr port);

// Rectangles and patterns.
TB_API void TbEraseRect(const Rect* r);  // background colour
TB_API void TbPaintRect(const Rect* r);  // foreground colour
TB_API void TbFrameRect(const Rect* r);  // a one-pixel outline inside r, foreground colour
TB_API void TbFillCRect(const Rect* r, PixPatHandle pattern);
// Colour patterns, made from pixels (row by row, 0x00RRGGBB). A pattern
// repeats from the local origin of the port it fills.
TB_API PixPatHandle TbNewPixPatFromPixels(const uint32_t* pixels, int16_t width, int16_t height);
// A pattern from the "ppat" resource of that ID in the resource chain; null
// (TbQDError -192) when there is none or it cannot be read, -108 without memory.
// The pattern is the caller's: dispose of it with TbDisposePixPat.
TB_API PixPatHandle TbGetPixPat(int16_t id);
TB_API void TbDisposePixPat(PixPatHandle pattern);

// Text, in the current port's font, size, style, mode and colours, from the pen.
TB_API void TbDrawString(const uint8_t* pascalString);
TB_API void TbDrawText(const void* text, int16_t first, int16_t count);
TB_API void TbDrawChar(uint8_t c);
TB_API int16_t TbStringWidth(const uint8_t* pascalString);
TB_API int16_t TbTextWidth(const void* text, int16_t first, int16_t count);
TB_API int16_t TbCharWidth(uint8_t c);
TB_API void TbGetFontInfo(struct FontInfo* info);
// Erases the box, then draws the text wrapped at spaces (and at CR or LF)
// into it, one line every ascent + descent + leading pixels, clipped to it.
TB_API void TbTextBox(const void* text, int32_t length, const Rect* box, int16_t justification);

// Invalidation: each window keeps an update region, in its local coordinates.
TB_API void TbInvalRect(const Rect* r);
TB_API void TbInvalRgn(RgnHandle rgn);
TB_API void TbValidRect(const Rect* r);

// Buffered drawing: begins over a rectangle of the current port (a window
// or an off-screen world) and makes a buffer the current port, with the
// target's origin, font, size, style, mode and colours and a copy of its
// pixels. Ending copies the buffer into the target in one step and makes the
// target current again. Buffers nest.
TB_API OSErr TbBeginBufferedDrawing(const Rect* r);
TB_API OSErr TbEndBufferedDrawing(void);
