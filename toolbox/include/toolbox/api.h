// Shared definitions of the stand-in Toolbox library: the export macro and the
// basic types that host and plug-in exchange (Handles, result codes, rectangles).
#pragma once
#include <stdint.h>

// The stand-in's exports are decided by its generated export list alone
// (toolbox/binding.table): the plug-in's operations by ordinal, no name.
#ifdef TOOLBOX_BUILD
#define TB_API extern "C"
#else
#define TB_API extern "C" __declspec(dllimport)
#endif

typedef char* Ptr;
typedef Ptr* Handle;     // address of a master pointer; a null master pointer is a purged block
typedef int16_t OSErr;   // 0 = success
typedef uint32_t FourCC; // big-endian reading gives the four characters

// Toolbox result codes that callers compare with.
enum : OSErr {
    kNoErr = 0,
    kMemFullErr = -108,
    kNilHandleErr = -109,
    kMemWZErr = -111,      // operation on a free or invalid block
    kMemPurgedErr = -112,  // operation on a purged (empty) block
    kMemLockedErr = -117,
};

struct Rect {
    int16_t top, left, bottom, right;
};
