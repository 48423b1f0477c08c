// The screen-device family: the list of screens, their attributes, rectangles
// (global coordinates) and depths, the main device and the desktop region.
#pragma once
#include "toolbox/regions.h"

typedef struct TbDevice* GDHandle;  // opaque; accessors refuse values that name no device

// Attribute bit numbers for TbTestDeviceAttribute.
enum : int16_t {
    kMainScreenAttribute = 11,
    kScreenDeviceAttribute = 13,
    kScreenActiveAttribute = 15,
};

TB_API GDHandle TbGetDeviceList(void);
TB_API GDHandle TbGetNextDevice(GDHandle device);  // null after the last
TB_API GDHandle TbGetMainDevice(void);
TB_API int TbTestDeviceAttribute(GDHandle device, int16_t attribute);
TB_API void TbGetDeviceRect(GDHandle device, Rect* r);  // all zero for an unknown device
TB_API int16_t TbGetDeviceDepth(GDHandle device);
// The desktop region: the union of the active screens' rectangles less the
// menu bar across the top of the main screen. The Toolbox owns it: callers
// read or copy it and never change or dispose of it.
TB_API RgnHandle TbGetGrayRgn(void);
TB_API int16_t TbGetMBarHeight(void);
