// Shared definitions of the stand-in Toolbox library: the export macro and the
// basic types that host and plug-in exchange (Handles, result codes, rectangles).
#pragma once
#include <stddef.h>
#include <stdint.h>

// The stand-in's exports are decided by its generated export list alone
// (toolbox/binding.table): the plug-in's operations by ordinal, no name.
#ifdef TOOLBOX_BUILD
#define TB_API extern "C"
#else
#define TB_API extern "C" __declspec(dllimport)
#endif

typedef char* Ptr;
typedef Ptr* Handle;      // address of a master pointer; a null master pointer is a purged block
typedef int16_t OSErr;    // 0 = success
typedef uint32_t FourCC;  // big-endian reading gives the four characters

// The Toolbox's result codes, for every family: each is named here once.
enum : OSErr {
    kNoErr = 0,
    kDirFullErr = -33,
    kDiskFullErr = -34,
    kNoSuchVolumeErr = -35,
    kIOErr = -36,
    kBadNameErr = -37,
    kFileNotOpenErr = -38,
    kEndOfFileErr = -39,  // also: a file shorter than a resource file header
    kPositionErr = -40,
    kTooManyFilesErr = -42,
    kFileNotFoundErr = -43,
    kWriteProtectErr = -44,
    kFileLockedErr = -45,
    kFileBusyErr = -47,
    kDuplicateFileErr = -48,
    kParamErr = -50,
    kBadRefNumErr = -51,
    kPermissionErr = -54,       // the file cannot be opened for writing
    kWritePermissionErr = -61,  // the file was opened for reading only
    kMemFullErr = -108,
    kNilHandleErr = -109,
    kMemWZErr = -111,      // operation on a free or invalid block
    kMemPurgedErr = -112,  // operation on a purged (empty) block
    kMemLockedErr = -117,
    kDirNotFoundErr = -120,
    kUserCanceledErr = -128,
    kAccessDeniedErr = -5000,
};

struct Rect {
    int16_t top, left, bottom, right;
};
static_assert(sizeof(struct Rect) == 8, "Rect size");
static_assert(offsetof(struct Rect, top) == 0, "top");
static_assert(offsetof(struct Rect, left) == 2, "left");
static_assert(offsetof(struct Rect, bottom) == 4, "bottom");
static_assert(offsetof(struct Rect, right) == 6, "right");
